#!/usr/bin/env node
// Makes the site's hmerologio-wasm.js: the program's WebAssembly in base64 in
// a script, for a page opened from disk, where a browser fetches no file but
// runs the scripts beside the page. Over http the .wasm itself is fetched, so
// this copy is never sent; it stays uncompressed, so that its unpacking needs
// nothing a browser may lack.
//   node pack-program.cjs <linked .wasm> <site's hmerologio-wasm.js>
'use strict';
const fs = require('node:fs');

const [wasm, packed] = process.argv.slice(2);
fs.writeFileSync(packed, `var hmerologioWasm = '${fs.readFileSync(wasm).toString('base64')}';\n`);

#!/usr/bin/env node
// Makes the site's hmerologio.js: the program's script with its WebAssembly
// inside, gzip-compressed and in base64, so that the page starts where a
// browser fetches no file (from disk) and one visit stays small.
//   node pack-program.cjs <linked .js> <linked .wasm> <site's .js>
'use strict';
const fs = require('node:fs');
const zlib = require('node:zlib');

const [script, wasm, packed] = process.argv.slice(2);
const inside = zlib.gzipSync(fs.readFileSync(wasm), {level: 9}).toString('base64');
fs.writeFileSync(packed, `var hmerologioWasm = '${inside}';\n${fs.readFileSync(script, 'utf8')}`);

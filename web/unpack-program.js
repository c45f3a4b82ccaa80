// The program's WebAssembly comes in its own script (hmerologioWasm, gzip in
// base64), since a page opened from disk may fetch no file; it is unpacked
// with the browser's own gzip and started here instead of fetched.
Module['instantiateWasm'] = (imports, started) => {
  const packed = Uint8Array.from(atob(hmerologioWasm), (letter) => letter.charCodeAt(0));
  const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  new Response(unpacked)
      .arrayBuffer()
      .then((wasm) => WebAssembly.instantiate(wasm, imports))
      .then((program) => started(program.instance, program.module));
  return {};
};

// The program's WebAssembly comes in its own script (hmerologioWasm, gzip in
// base64), since a page opened from disk may fetch no file; it is unpacked
// with the browser's own gzip and compiled as it unpacks, instead of fetched.
Module['instantiateWasm'] = (imports, started) => {
  const packed = Uint8Array.fromBase64 ?
      Uint8Array.fromBase64(hmerologioWasm) :
      Uint8Array.from(atob(hmerologioWasm), (letter) => letter.charCodeAt(0));
  const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
  WebAssembly
      .instantiateStreaming(
          new Response(unpacked, {headers: {'Content-Type': 'application/wasm'}}), imports)
      .then((program) => started(program.instance, program.module));
  return {};
};

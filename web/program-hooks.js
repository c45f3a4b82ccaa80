// The page's hooks into the program's runtime. Over http, start.js has
// fetched hmerologio.wasm and compiled it as it streamed (hmerologioCompiled);
// where it could not, the runtime does so itself. A page opened from disk may
// fetch no file, so there the WebAssembly comes in a script of its own
// (hmerologioWasm, in base64), added only then. Whatever fails on the way is
// a rejected promise, which the page hears of (start.js): the runtime would
// swallow an error thrown here. An abort tells the page that the program stopped.
if (typeof hmerologioCompiled !== 'undefined') {
  Module['instantiateWasm'] = (imports, started) => {
    hmerologioCompiled.then(
        (program) => WebAssembly.instantiate(program, imports)
                         .then((instance) => started(instance, program)));
    return {};
  };
} else if (location.protocol === 'file:') {
  Module['instantiateWasm'] = (imports, started) => {
    new Promise((loaded, failed) => {
      const script = document.createElement('script');
      script.src = 'hmerologio-wasm.js';
      script.addEventListener('load', loaded);
      script.addEventListener('error', () => failed(new Error('hmerologio-wasm.js did not load')));
      document.head.append(script);
    })
        .then(() => {
          const bytes = Uint8Array.fromBase64 ?
              Uint8Array.fromBase64(hmerologioWasm) :
              Uint8Array.from(atob(hmerologioWasm), (letter) => letter.charCodeAt(0));
          return WebAssembly.instantiate(bytes, imports);
        })
        .then((program) => started(program.instance, program.module));
    return {};
  };
}
Module['onAbort'] = () => document.dispatchEvent(new Event('hmerologio-stopped'));

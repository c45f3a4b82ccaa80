// The page's hooks into the program's runtime: the WebAssembly that start.js
// compiled over http, or from disk (where a page may fetch no file) the copy in
// a script of its own, added only then; the program's start; and the program's
// abort, told to the page. A failure on the way is a rejected promise, which
// start.js hears of: the runtime would swallow an error thrown here.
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
// The program's main, called as a function that returns when the program
// first waits: the runtime's own call would take that return for the
// program's end and throw to say so.
Module['onRuntimeInitialized'] = () => Module['_main']();
Module['onAbort'] = () => document.dispatchEvent(new Event('hmerologio-stopped'));

// The page's start, run before the program's script (both deferred, in
// order) so that it hears of whatever fails: until the first screen, a program
// that cannot start is said in one line in the screen's place; after it, the
// screen stays, and only the program's own stop is said, below it. It sets
// the zoom in effect at load, before the first paint (the page waits for it to
// render). Over http it also starts on the WebAssembly, names the manifest
// and, once the first screen is drawn, hands the site to the offline worker.
(() => {
  'use strict';
  const manifest = document.currentScript.dataset.manifest;
  // The program's WebAssembly, fetched first, before anything else here can
  // hold up its request, and compiled as it streams while the browser still
  // reads the program's script (program-hooks.js takes it); from a server that
  // gives it another type, fetched whole. A page opened from disk reads it
  // from a script instead.
  const overHttp = location.protocol !== 'file:';
  if (overHttp && typeof WebAssembly !== 'undefined' && WebAssembly.compileStreaming) {
    window.hmerologioCompiled = WebAssembly.compileStreaming(fetch('hmerologio.wasm'))
                                    .catch(
                                        () => fetch('hmerologio.wasm')
                                                  .then((response) => response.arrayBuffer())
                                                  .then((bytes) => WebAssembly.compile(bytes)));
  }

  // A browser keeps its zoom for a site from one visit to the next: at load,
  // the window's outer width is in the screen's pixels and its inner width in
  // CSS pixels. Their ratio counts only where it is one of the browsers' zoom
  // steps above 100%, and only on a desktop (an emulated window or a phone's
  // may have any ratio, which is no zoom); below 100% the screen stays the
  // window's size. The page's layout script follows the zoom from here on.
  const zoomSteps = [1.1, 1.2, 1.25, 1.33, 1.5, 1.7, 1.75, 2, 2.4, 2.5, 3, 4, 5];
  const stepTolerance = 0.015;  // a window's frame, a few pixels wide
  const ratio = outerWidth / innerWidth;
  const zoomStep = zoomSteps.find((step) => Math.abs(ratio / step - 1) <= stepTolerance);
  if (zoomStep && matchMedia('(pointer: fine)').matches) {
    document.documentElement.style.setProperty('--zoom', zoomStep);
  }
  const loading = document.getElementById('loading');
  const firstScreenDrawn = () => loading.hidden;  // the page hides the loading line as it draws

  const sayFailed = () => {
    document.getElementById('screen').hidden = true;
    document.getElementById('failed').hidden = false;
  };
  const failed = (event) => {
    const fatal = event.type === 'unhandledrejection' || event instanceof ErrorEvent ||
        event.target instanceof HTMLScriptElement;
    if (fatal && !firstScreenDrawn()) {
      sayFailed();
    }
  };
  // A script that does not load tells only its own element: the error is caught on its way down.
  window.addEventListener('error', failed, true);
  window.addEventListener('unhandledrejection', failed);
  // A browser may tell of the program's script missing before this one runs,
  // and a script cut short between two statements runs with no error: once
  // every script has run, a program whose script did not run whole has failed
  // (program-whole.js).
  window.addEventListener('load', () => {
    const cameWhole = typeof Module !== 'undefined' && Module['cameWhole'] === true;
    if (!cameWhole && !firstScreenDrawn()) {
      sayFailed();
    }
  });

  // The program stopped (program-hooks.js): its screen stays as it was drawn,
  // no key reaches it any more, and the line below it offers to load it again.
  const stopped = document.getElementById('stopped');
  const sayStopped = () => {
    if (!firstScreenDrawn()) {
      sayFailed();
      return;
    }
    page.keys.detach();  // which disables the touch keys and the Break button too
    document.getElementById('ended').hidden = true;
    stopped.hidden = false;
    document.getElementById('reload').focus();
  };
  document.addEventListener('hmerologio-stopped', sayStopped);
  document.getElementById('reload').addEventListener('click', () => location.reload());

  if (!overHttp) {
    return;
  }
  const link = document.createElement('link');
  link.rel = 'manifest';
  link.href = manifest;
  document.head.append(link);

  // A page served by a worker comes from its cache, which is the last build's
  // when a new one has been published: the new build's worker then takes over
  // this page, and the page says that the next load shows the new build.
  const handToWorker = () => {
    const servedByWorker = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      document.getElementById('updated').hidden = !servedByWorker;
    });
    // Without the worker (refused, or the browser keeps no storage) the page still runs.
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  };
  if (!('serviceWorker' in navigator)) {
    return;
  }
  // The worker's install fetches the whole site again: not while the program starts.
  if (firstScreenDrawn()) {
    handToWorker();
  } else {
    const drawing = new MutationObserver(() => {
      if (firstScreenDrawn()) {
        drawing.disconnect();
        handToWorker();
      }
    });
    drawing.observe(loading, {attributes: true, attributeFilter: ['hidden']});
  }
})();

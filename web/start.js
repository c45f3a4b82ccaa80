// Runs before the page is read on, so that it hears of whatever fails from
// then on. Where the page comes from a server, it names the page's manifest
// and hands the site to the offline worker (a page from disk has neither: a
// browser may refuse to read them there). Until the program draws its first
// screen, it waits for a sign that it cannot start: its script missing or
// broken, or a browser that lacks what it needs; the page then says so in one
// line in the screen's place instead of staying black.
(() => {
  'use strict';
  const manifest = document.currentScript.dataset.manifest;
  const sayFailed = () => {
    const screen = document.getElementById('screen');
    if (![...screen.children].some((row) => row.textContent.trim() !== '')) {
      screen.hidden = true;
      document.getElementById('failed').hidden = false;
    }
  };
  const failed = (event) => {
    const fatal = event.type === 'unhandledrejection' || event instanceof ErrorEvent ||
        event.target instanceof HTMLScriptElement;
    if (!fatal) {
      return;
    }
    if (document.readyState === 'loading') {
      document.addEventListener('DOMContentLoaded', sayFailed, {once: true});
    } else {
      sayFailed();
    }
  };
  // A script that does not load tells only its own element: the error is caught on its way down.
  window.addEventListener('error', failed, true);
  window.addEventListener('unhandledrejection', failed);

  if (location.protocol === 'file:') {
    return;
  }
  const link = document.createElement('link');
  link.rel = 'manifest';
  link.href = manifest;
  document.head.append(link);
  if ('serviceWorker' in navigator) {
    // Without the worker (refused, or the browser keeps no storage) the page still runs.
    navigator.serviceWorker.register('service-worker.js').catch(() => {});
  }
})();

// The screen's size as the window and the browser's zoom have it.
page.layout = (() => {
  'use strict';
  // The screen's size follows the window (hmerologio.css) times --zoom, the
  // browser's zoom, so that zoom enlarges it as it enlarges a page of text:
  // start.js sets the zoom in effect at load, before the first paint, and
  // this follows its changes. Browser zoom changes the CSS pixels per device
  // pixel and keeps the window's width in device pixels; a window moved to a
  // screen of another density keeps its width in CSS pixels instead.
  const root = document.documentElement;
  const zoom = {
    factor: Number(getComputedStyle(root).getPropertyValue('--zoom')) || 1,
    ratio: devicePixelRatio,
    deviceWidth: innerWidth * devicePixelRatio
  };
  addEventListener('resize', () => {
    const ratio = devicePixelRatio;
    const deviceWidth = innerWidth * ratio;
    if (ratio !== zoom.ratio && Math.abs(deviceWidth - zoom.deviceWidth) <= 2 * ratio) {
      zoom.factor *= ratio / zoom.ratio;
      root.style.setProperty('--zoom', zoom.factor);
    }
    zoom.ratio = ratio;
    zoom.deviceWidth = deviceWidth;
  });
  return {};
})();

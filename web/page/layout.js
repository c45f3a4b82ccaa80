// The screen's size as the window and the browser's zoom have it.
page.layout = (() => {
  'use strict';
  // The screen's size follows the window (hmerologio.css) times --zoom, the
  // browser's zoom, so that zoom enlarges it as it enlarges a page of text.
  // A browser keeps its zoom for a site from one visit to the next: at load,
  // the window's outer width is in the screen's pixels and its inner width in
  // CSS pixels. Their ratio counts only where it is one of the browsers' zoom
  // steps above 100%, and only on a desktop: an emulated window or a phone's
  // may have any ratio, which is no zoom. Below 100% the screen stays the
  // window's size.
  const zoomSteps = [1.1, 1.2, 1.25, 1.33, 1.5, 1.7, 1.75, 2, 2.4, 2.5, 3, 4, 5];
  const stepTolerance = 0.015;  // a window's frame, a few pixels wide
  const zoomAtLoad = () => {
    const ratio = outerWidth / innerWidth;
    const step = zoomSteps.find((zoomStep) => Math.abs(ratio / zoomStep - 1) <= stepTolerance);
    return step && matchMedia('(pointer: fine)').matches ? step : 1;
  };
  // Browser zoom changes the CSS pixels per device pixel and keeps the
  // window's width in device pixels; a window moved to a screen of another
  // density keeps its width in CSS pixels instead.
  const zoom = {
    factor: zoomAtLoad(),
    ratio: devicePixelRatio,
    deviceWidth: innerWidth * devicePixelRatio
  };
  document.documentElement.style.setProperty('--zoom', zoom.factor);
  addEventListener('resize', () => {
    const ratio = devicePixelRatio;
    const deviceWidth = innerWidth * ratio;
    if (ratio !== zoom.ratio && Math.abs(deviceWidth - zoom.deviceWidth) <= 2 * ratio) {
      zoom.factor *= ratio / zoom.ratio;
      document.documentElement.style.setProperty('--zoom', zoom.factor);
    }
    zoom.ratio = ratio;
    zoom.deviceWidth = deviceWidth;
  });
  return {};
})();

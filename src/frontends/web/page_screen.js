// The picture. The game's pixels go, as they are, into a canvas of their own (640x480, or 640x400
// for the text screen); the canvas on the page shows them in the largest 4:3 rectangle of whole
// device pixels that its room holds, scaled as the desktop window scales: a nearest-neighbour
// scale to the whole multiple at or above the size shown, then a linear scale down to it, so that
// whole pixels stay sharp and a block edge gets at most a one-pixel blend; below 1x a plain
// linear scale. The text screen is stretched over the same 4:3 picture, each row 1.2 times as
// tall, as a VGA monitor showed it. A new screen is scaled by the browser, whole; after a key the
// game's own sharp scaler gives just the canvas pixels that show the change, which are put on
// the canvas, so that no canvas is copied onto another for a key.
vemla.screen = (() => {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const shown = canvas.getContext('2d', {alpha: false});
  const picture = document.createElement('canvas');
  picture.width = 640;
  picture.height = 480;
  const pictureContext = picture.getContext('2d', {alpha: false});
  const prescaled = document.createElement('canvas');
  const prescaledContext = prescaled.getContext('2d', {alpha: false});
  let screensShown = 0;
  let firstScreenAt = null;

  // The whole multiple at or above a scale; never below 1.
  const wholeAbove = (scale) => Math.max(1, Math.ceil(scale - 1e-9));

  function paint() {
    if (screensShown === 0) return;  // nothing to show yet: the start is not slowed for nothing
    const width = canvas.width;
    const height = canvas.height;
    const columns = wholeAbove(width / picture.width);
    const rows = wholeAbove(height / picture.height);
    let source = picture;
    if (columns > 1 || rows > 1) {
      const w = picture.width * columns;
      const h = picture.height * rows;
      if (prescaled.width !== w || prescaled.height !== h) {
        prescaled.width = w;
        prescaled.height = h;
      }
      prescaledContext.imageSmoothingEnabled = false;
      prescaledContext.drawImage(picture, 0, 0, w, h);
      source = prescaled;
    }
    shown.imageSmoothingEnabled = true;
    shown.imageSmoothingQuality = 'low';  // linear
    shown.drawImage(source, 0, 0, width, height);
    if (firstScreenAt === null) firstScreenAt = performance.now();
  }

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = Math.floor(stage.clientWidth * ratio);
    const roomHeight = Math.floor(stage.clientHeight * ratio);
    // A width divisible by 4 makes the height of 3/4 of it whole.
    const width = Math.max(4, Math.floor(Math.min(roomWidth, roomHeight * 4 / 3) / 4) * 4);
    const height = width * 3 / 4;
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    paint();
  }
  // Only changes of the room call back: nothing runs while nothing changes.
  new ResizeObserver(fit).observe(stage);
  window.addEventListener('resize', fit);  // a new device pixel ratio (zoom) as well
  fit();

  // Rectangles [x, y, w, h] of an RGBA picture in the game's memory, put on a canvas.
  function put(context, rgba, width, height, rects) {
    const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, width * height * 4);
    const image = new ImageData(pixels, width, height);
    for (let i = 0; i < rects.length; i += 4) {
      context.putImageData(image, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
    }
  }

  return {
    // The game's own picture, its changed rectangles.
    show(rgba, width, height, changed) {
      if (picture.width !== width || picture.height !== height) {
        picture.width = width;
        picture.height = height;
      }
      const rects = [];
      for (const rect of changed) rects.push(rect[0], rect[1], rect[2], rect[3]);
      put(pictureContext, rgba, width, height, rects);
      ++screensShown;
    },
    paint,
    // The canvas's size in device pixels, width << 16 | height, for the game's scaler.
    canvasSize: () => canvas.width << 16 | canvas.height,
    // The scaled picture's changed rectangles.
    putOnCanvas(rgba, width, height, rects) {
      if (width !== canvas.width || height !== canvas.height) return;
      put(shown, rgba, width, height, rects);
      if (firstScreenAt === null) firstScreenAt = performance.now();
    },
    picture: () => picture,
    screensShown: () => screensShown,
    firstScreenAt: () => firstScreenAt,
  };
})();

// The picture. The game's pixels go, as they are, into a canvas of their own (640x480, or 640x400
// for the text screen); the canvas on the page shows them in the largest 4:3 rectangle of whole
// device pixels that its room holds, scaled as the desktop window scales: a nearest-neighbour
// scale to the whole multiple at or above the size shown, then a linear scale down to it, so that
// whole pixels stay sharp and a block edge gets at most a one-pixel blend; below 1x a plain
// linear scale. The text screen is stretched over the same 4:3 picture, each row 1.2 times as
// tall, as a VGA monitor showed it.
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

  // Draws the shown canvas again where the picture's rectangle [x, x + w) x [y, y + h) shows, or
  // all of it. A part is drawn with the same scales as the whole, from a few more of the picture's
  // pixels than it shows, and cut to the canvas pixels whose linear samples reach into the
  // rectangle: the pixels of a whole draw, the blends at its edges with the pixels around it
  // included.
  function paint(part) {
    if (screensShown === 0) return;  // nothing to show yet: the start is not slowed for nothing
    const width = canvas.width;
    const height = canvas.height;
    const columns = wholeAbove(width / picture.width);
    const rows = wholeAbove(height / picture.height);
    const whole = {x: 0, y: 0, w: picture.width, h: picture.height};
    const r = part || whole;
    let source = picture;
    let k = {x: 1, y: 1};
    if (columns > 1 || rows > 1) {
      const w = picture.width * columns;
      const h = picture.height * rows;
      if (prescaled.width !== w || prescaled.height !== h) {
        prescaled.width = w;
        prescaled.height = h;
      }
      prescaledContext.imageSmoothingEnabled = false;
      // Whole multiples: each picture pixel is a block of its own, the same drawn alone.
      prescaledContext.drawImage(picture, r.x, r.y, r.w, r.h, r.x * columns, r.y * rows,
                                 r.w * columns, r.h * rows);
      source = prescaled;
      k = {x: columns, y: rows};
    }
    shown.imageSmoothingEnabled = true;
    shown.imageSmoothingQuality = 'low';  // linear
    if (!part) {
      shown.drawImage(source, 0, 0, width, height);
      return;
    }
    const sx = width / source.width;
    const sy = height / source.height;
    // The source's pixels of the rectangle, and two more on each side for the samples at its
    // edges.
    const x0 = Math.max(0, r.x * k.x - 2);
    const y0 = Math.max(0, r.y * k.y - 2);
    const x1 = Math.min(source.width, (r.x + r.w) * k.x + 2);
    const y1 = Math.min(source.height, (r.y + r.h) * k.y + 2);
    // The canvas pixels whose samples read a pixel of the rectangle.
    const left = Math.max(0, Math.floor((r.x * k.x - 1) * sx));
    const top = Math.max(0, Math.floor((r.y * k.y - 1) * sy));
    const right = Math.min(width, Math.ceil(((r.x + r.w) * k.x + 1) * sx));
    const bottom = Math.min(height, Math.ceil(((r.y + r.h) * k.y + 1) * sy));
    shown.save();
    shown.beginPath();
    shown.rect(left, top, right - left, bottom - top);
    shown.clip();
    shown.drawImage(source, x0, y0, x1 - x0, y1 - y0, x0 * sx, y0 * sy, (x1 - x0) * sx,
                    (y1 - y0) * sy);
    shown.restore();
  }

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const roomWidth = Math.floor(stage.clientWidth * ratio);
    const roomHeight = Math.floor(stage.clientHeight * ratio);
    // A width divisible by 4 makes the height of 3/4 of it whole.
    const width = Math.max(4, Math.floor(Math.min(roomWidth, roomHeight * 4 / 3) / 4) * 4);
    const height = width * 3 / 4;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
    paint();
  }
  // Only changes of the room call back: nothing runs while nothing changes.
  new ResizeObserver(fit).observe(stage);
  window.addEventListener('resize', fit);  // a new device pixel ratio (zoom) as well
  fit();

  return {
    // The game's pixels as RGBA bytes in its memory, and the rectangles [x, y, w, h] of them that
    // changed: only those are put on the canvases.
    show(rgba, width, height, changed) {
      let all = screensShown === 0;
      if (picture.width !== width || picture.height !== height) {
        picture.width = width;
        picture.height = height;
        all = true;
      }
      const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, width * height * 4);
      const image = new ImageData(pixels, width, height);
      ++screensShown;
      if (all) {
        pictureContext.putImageData(image, 0, 0);
        paint();
      } else {
        for (const rect of changed) {
          const part = {x: rect[0], y: rect[1], w: rect[2], h: rect[3]};
          pictureContext.putImageData(image, 0, 0, part.x, part.y, part.w, part.h);
          paint(part);
        }
      }
      if (firstScreenAt === null) firstScreenAt = performance.now();
    },
    picture: () => picture,
    screensShown: () => screensShown,
    firstScreenAt: () => firstScreenAt,
  };
})();

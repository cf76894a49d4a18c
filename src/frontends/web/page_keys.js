// The keys: those typed while the game's canvas has the focus, and, for touch screens, the page's
// own keys, which hand the game exactly what the keyboard's keydown for the same key would.
// Only the keys the game takes are kept from the browser.
vemla.keys = (() => {
  const canvas = document.getElementById('screen');
  const pad = document.querySelectorAll('.keys');
  const toggle = document.getElementById('toggle-keys');
  const hint = document.getElementById('hint');
  const encoder = new TextEncoder();
  // The modifier bits the game's side reads (key_translation.hpp).
  const ctrl = 1;
  const alt = 2;
  const meta = 4;
  const altGraph = 8;
  const numLockOn = 16;
  // A held key repeats as a PC keyboard's does by default: after half a second, 30 times a second.
  const repeatDelay = 500;
  const repeatInterval = 33;
  let numLock = false;  // as the keyboard last told
  let repeat = null;

  function writeText(text, at, size) {
    const heap = Module.HEAPU8;
    const written = encoder.encodeInto(text, heap.subarray(at, at + size - 1)).written;
    heap[at + written] = 0;
  }

  // Hands a keydown to the game; returns whether the game took it.
  function keyDown(key, code, modifiers) {
    if (!vemla.page.ready() || !vemla.turn.playing()) return false;
    const size = Module._vemla_key_text_size();
    const buffer = Module._vemla_key_buffer();
    writeText(key, buffer, size);
    writeText(code, buffer + size, size);
    if (!Module._vemla_key_down(modifiers)) return false;
    vemla.page.wake();
    return true;
  }

  canvas.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    numLock = event.getModifierState('NumLock');
    const modifiers = (event.ctrlKey ? ctrl : 0) | (event.altKey ? alt : 0) |
                      (event.metaKey ? meta : 0) |
                      (event.getModifierState('AltGraph') ? altGraph : 0) |
                      (numLock ? numLockOn : 0);
    if (keyDown(event.key, event.code, modifiers)) event.preventDefault();
  });
  // --- The pointer on the picture ---------------------------------------------------------------
  // A tap or a click goes to the game as the point of its screen under it, which the game's side
  // turns into keys (the arrows to a cell, an answer, any key on the title); the wheel steps
  // through the clues, a notch at a time.
  function point(x, y, kind) {
    if (!vemla.page.ready() || !vemla.turn.playing()) return;
    Module._vemla_point(x, y, kind);
    vemla.page.wake();
  }
  canvas.addEventListener('pointerdown', (event) => {
    canvas.focus();
    if (!event.isPrimary || event.button > 0) return;
    const box = canvas.getBoundingClientRect();
    const screen = vemla.screen.picture();
    const x = Math.floor((event.clientX - box.left) / box.width * screen.width);
    const y = Math.floor((event.clientY - box.top) / box.height * screen.height);
    if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return;
    point(x, y, 0);
  });
  const wheelNotch = {0: 100, 1: 3, 2: 1};  // pixels, lines or pages to a notch, by deltaMode
  let wheelTurned = 0;
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    wheelTurned += event.deltaY / (wheelNotch[event.deltaMode] ?? 100);
    while (Math.abs(wheelTurned) >= 1) {
      const down = wheelTurned > 0;
      wheelTurned += down ? -1 : 1;
      point(0, 0, down ? 2 : 1);
    }
  }, {passive: false});

  // --- The page's keys ------------------------------------------------------------------------
  const press = (button) => keyDown(button.dataset.key, button.dataset.code, numLock ? numLockOn : 0);
  function stopRepeat() {
    if (repeat) clearTimeout(repeat.timer);
    repeat = null;
  }
  for (const half of pad) {
    half.addEventListener('pointerdown', (event) => {
      const button = event.target.closest('button[data-key]');
      if (!button || event.button > 0) return;
      // No focus moves, no text is selected, and no mouse events follow.
      event.preventDefault();
      stopRepeat();
      press(button);
      if (!('repeat' in button.dataset)) return;
      button.setPointerCapture(event.pointerId);
      const again = () => {
        press(button);
        repeat.timer = setTimeout(again, repeatInterval);
      };
      repeat = {timer: setTimeout(again, repeatDelay)};
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      half.addEventListener(type, stopRepeat);
    }
    // A key pressed from the keyboard or a screen reader: a click with no pointer behind it.
    half.addEventListener('click', (event) => {
      const button = event.target.closest('button[data-key]');
      if (button && event.detail === 0) press(button);
    });
  }

  function showPad(show) {
    document.body.classList.toggle('with-keys', show);
    toggle.setAttribute('aria-pressed', String(show));
    hint.hidden = show || document.activeElement === canvas;
  }
  // Shown where the device's first input is a touch screen; the button shows or hides them.
  showPad(window.matchMedia('(pointer: coarse)').matches);
  toggle.addEventListener('click', () => showPad(!document.body.classList.contains('with-keys')));
  canvas.addEventListener('focus', () => { hint.hidden = true; });
  canvas.addEventListener('blur', () => {
    hint.hidden = document.body.classList.contains('with-keys');
  });

  return {};
})();

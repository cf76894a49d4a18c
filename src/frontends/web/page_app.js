// The page as an app: full screen, the screen reader's view of the game, and the offline copy
// that the service worker (sw.js) keeps of the page's files.
vemla.app = (() => {
  const canvas = document.getElementById('screen');
  const fullscreen = document.getElementById('fullscreen');
  const speech = document.getElementById('speech');
  const status = document.getElementById('status');

  // The game keeps the focus when a link or button under it is pressed: one that took it would
  // show the page's hint, which moves the links under the pointer between press and release, so
  // that the click would be lost; and the player types on at once.
  for (const control of document.querySelectorAll('#links a, #links button')) {
    control.addEventListener('mousedown', (event) => event.preventDefault());
  }

  // --- Full screen (F11 stays the browser's own) ----------------------------------------------
  if (!document.fullscreenEnabled) fullscreen.hidden = true;
  fullscreen.addEventListener('click', () => {
    const done = document.fullscreenElement ? document.exitFullscreen()
                                            : document.documentElement.requestFullscreen();
    done.catch(() => {}).then(() => canvas.focus());
  });
  document.addEventListener('fullscreenchange', () => {
    const on = document.fullscreenElement !== null;
    fullscreen.textContent = on ? 'Leave full screen' : 'Full screen';
    fullscreen.setAttribute('aria-pressed', String(on));
  });

  // --- The live region --------------------------------------------------------------------------
  // Says, politely, where the game waits: the clue and cell in play, a question, a screen. It is
  // the canvas's fallback content, which screen readers read and the browser never lays out: new
  // words after a key cost a style update, where a region on the page cost a layout of the page.
  function speak(text) {
    if (speech.textContent !== text) speech.textContent = text;
  }

  // --- The status line --------------------------------------------------------------------------
  // A word outside the picture when every cell holds its letter; the live region says it too.
  function showSolved(solved) {
    const text = solved ? 'Solved: every cell holds its letter.' : '';
    if (status.textContent !== text) status.textContent = text;
  }

  // --- Offline ----------------------------------------------------------------------------------
  // Registered once the game is up, so that it never slows the start. A new build's worker
  // installs its own cache beside the old one while this page runs; this page has all its files
  // by then, so the new worker may take over at once, and the next visit runs the new build.
  // Over plain http from an address other than loopback the browser gives the page no service
  // worker (nor Web Locks, for which page_claim.js stands in).
  if (!window.isSecureContext) {
    vemla.notice("Offline play needs https or this computer's own address (localhost); here " +
                 'the page plays only online.');
  }
  function keepOffline() {
    // A page opened from the disk (the page in one file) is there offline already.
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').then((registration) => {
      const takeOver = (worker) => {
        if (worker && navigator.serviceWorker.controller) worker.postMessage('take-over');
      };
      // The browser looks for a new worker as the page loads, so one may be installing, or done,
      // before this registration answers.
      const once = (worker) => {
        if (!worker) return;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed') takeOver(worker);
        });
      };
      takeOver(registration.waiting);
      once(registration.installing);
      registration.addEventListener('updatefound', () => once(registration.installing));
    }).catch(() => {});  // no offline copy; the page plays on
  }

  return {speak, showSolved, keepOffline};
})();

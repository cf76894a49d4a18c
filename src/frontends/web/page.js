// The game's side of the page: Module.vemlaPage is what page_host.cpp calls. While the game waits
// for a key it sleeps on a promise that the next key (or the end of the run) settles: nothing
// runs meanwhile.
vemla.page = (() => {
  let ready = false;    // the game's side is up and its folder set
  let waiting = false;  // the game waits for a key
  let wakeGame = null;

  function wake() {
    const resolve = wakeGame;
    wakeGame = null;
    if (resolve) resolve();
  }

  // Stops the game at its next wait for a key; the next game starts when this tab may.
  function endRun() {
    if (!ready) return;
    Module._vemla_end_run();
    wake();
  }

  // The progress file the game would write now, or null while no grid is on the screen.
  function live() {
    const size = Module._vemla_live_progress();
    if (!size) return null;
    const at = Module._vemla_live_progress_data();
    return Module.HEAPU8.slice(at, at + size);
  }

  Module.vemlaPage = {
    setUpFiles(folder, name, errors) {
      vemla.progress.setUp(folder, name, errors);
      ready = true;
    },
    // Resolves to 1 when the game waited for the turn or for an answer, else 0.
    async awaitTurn() {
      const waited = !vemla.turn.playing();
      await vemla.turn.awaitTurn();
      return (await vemla.unsaved.settle()) || waited ? 1 : 0;
    },
    async bringProgress() {
      await vemla.progress.bring();
      document.getElementById('screen').focus();
    },
    showScreen(rgba, width, height, rects, count) {
      const first = vemla.screen.screensShown() === 0;
      const changed = [];
      for (let i = 0; i < count; ++i) {
        const at = rects / 4 + 4 * i;
        changed.push(Module.HEAP32.subarray(at, at + 4));
      }
      vemla.screen.show(rgba, width, height, changed);
      if (first) {
        vemla.app.keepOffline();
        Module.vemlaExports.prepare();
      }
    },
    canvasSize: () => vemla.screen.canvasSize(),
    paintCanvas: () => vemla.screen.paint(),
    putOnCanvas(rgba, width, height, rects, count) {
      vemla.screen.putOnCanvas(rgba, width, height, Module.HEAP32.subarray(rects / 4, rects / 4 + 4 * count));
    },
    setWaiting(value) {
      waiting = value;
      if (!value) return;
      vemla.app.speak(UTF8ToString(Module._vemla_describe()));
      vemla.unsaved.changed();
    },
    keyWanted: () => new Promise((resolve) => { wakeGame = resolve; }),
    gameEnded(failure, stopped) {
      // A store the browser refused has been told already; any other failed save is told here.
      // The console gets the reason as the desktop game's standard error does.
      if (failure) console.warn(`vemla: ${failure}`);
      if (failure && !document.getElementById('note').textContent) {
        vemla.tell(`${failure[0].toUpperCase()}${failure.slice(1)}.`);
      }
      vemla.unsaved.ended(stopped, !!failure);
    },
    // For tests: the game waits for a key and has none queued, its screen shown.
    idle: () => waiting && Module._vemla_keys_pending() === 0,
    screensShown: () => vemla.screen.screensShown(),
    firstScreenAt: () => vemla.screen.firstScreenAt(),
    picture: () => vemla.screen.picture(),
    // For tests: the stored game as this tab last read or heard of it.
    storedProgress: () => vemla.progress.stored(),
    // For the exports: the letters on the screen, else those of the stored game, as the progress
    // file's bytes; or null.
    gameProgress: () => live() || vemla.progress.latest(),
  };

  return {ready: () => ready, wake, endRun, live};
})();

Module.onAbort = (what) => {
  vemla.tell(`The game stopped: ${what}`);
};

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

  Module.vemlaPage = {
    setUpFiles(folder, name, errors) {
      vemla.progress.setUp(folder, name, errors);
      ready = true;
    },
    awaitTurn: () => vemla.turn.awaitTurn(),
    bringProgress() {
      vemla.progress.bring();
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
      if (first) vemla.app.keepOffline();
    },
    canvasSize: () => vemla.screen.canvasSize(),
    paintCanvas: () => vemla.screen.paint(),
    putOnCanvas(rgba, width, height, rects, count) {
      vemla.screen.putOnCanvas(rgba, width, height, Module.HEAP32.subarray(rects / 4, rects / 4 + 4 * count));
    },
    setWaiting(value) {
      waiting = value;
      if (value) vemla.app.speak(UTF8ToString(Module._vemla_describe()));
    },
    keyWanted: () => new Promise((resolve) => { wakeGame = resolve; }),
    gameEnded(failure) {
      // A store the browser refused has been told already; any other failed save is told here.
      if (failure && !document.getElementById('note').textContent) {
        vemla.tell(`${failure[0].toUpperCase()}${failure.slice(1)}.`);
      }
    },
    // For tests: the game waits for a key and has none queued, its screen shown.
    idle: () => waiting && Module._vemla_keys_pending() === 0,
    screensShown: () => vemla.screen.screensShown(),
    firstScreenAt: () => vemla.screen.firstScreenAt(),
    picture: () => vemla.screen.picture(),
    // For the exports: the latest saved game's bytes (the one the download link gives), or null.
    storedProgress: () => vemla.progress.latest(),
  };

  return {ready: () => ready, wake, endRun};
})();

Module.onAbort = (what) => {
  vemla.tell(`The game stopped: ${what}`);
};

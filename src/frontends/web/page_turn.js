// The turn to play: one tab of the page plays at a time, so that two copies of a game never race
// to the one saved game. The tab that plays holds a Web Lock; another tab shows "Play here",
// which takes the lock over (the first tab then stops where it stands), and a waiting tab takes
// its turn by itself when the playing one goes. Each game starts from the latest stored game.
// Where the browser has no Web Locks, every tab plays.
vemla.turn = (() => {
  const lockName = 'vemla-play';
  const elsewhere = document.getElementById('elsewhere');
  const playHereButton = document.getElementById('play-here');
  const canvas = document.getElementById('screen');
  const locks = navigator.locks;
  let playing = !locks;
  let queued = false;   // a request waits for the lock to come free
  let waiters = [];     // the game's side, waiting to start a game

  function showElsewhere(show) {
    elsewhere.hidden = !show;
    canvas.classList.toggle('elsewhere', show);
  }

  function granted() {
    playing = true;
    showElsewhere(false);
    for (const wake of waiters) wake();
    waiters = [];
  }

  // Another tab took the turn: this one stops, and waits to have it back.
  function lost() {
    playing = false;
    showElsewhere(true);
    vemla.page.endRun();
    queue();
  }

  function request(options) {
    return locks.request(lockName, options, (lock) => {
      if (!options.ifAvailable && !options.steal) queued = false;
      if (!lock) {  // another tab plays
        showElsewhere(true);
        queue();
        return undefined;
      }
      if (playing) return undefined;  // this tab plays already: the lock goes again
      granted();
      return new Promise(() => {});   // held while this tab is open, or until taken over
    }).catch((error) => {
      if (error.name === 'AbortError' && playing) lost();
    });
  }
  function queue() {
    if (queued) return;
    queued = true;
    request({});
  }

  if (locks) request({ifAvailable: true});

  function playHere() {
    if (playing) {
      vemla.page.endRun();  // the game starts again
    } else if (locks) {
      request({steal: true});
    }
  }
  playHereButton.addEventListener('click', () => {
    playHere();
    canvas.focus();
  });

  return {
    playing: () => playing,
    // Resolves when this tab may start a game.
    awaitTurn: () => (playing ? Promise.resolve() : new Promise((wake) => waiters.push(wake))),
    playHere,
  };
})();

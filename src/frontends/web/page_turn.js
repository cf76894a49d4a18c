// The turn to play: one tab of the page plays at a time, so that two copies of a game never race
// to the one saved game. The tab that plays holds a Web Lock, or where the browser has none (an
// address that is not a secure context) the claim of page_claim.js; another tab shows "Play
// here", which takes the turn over (the first tab then stops where it stands, its letters not
// saved kept for the tab that plays next), and a waiting tab takes its turn by itself when the
// playing one goes. Each game starts from the latest stored game. Where neither can be had (no
// storage the page may use), every tab plays.
vemla.turn = (() => {
  const lockName = 'vemla-play';
  const elsewhere = document.getElementById('elsewhere');
  const playHereButton = document.getElementById('play-here');
  const canvas = document.getElementById('screen');
  let locks = navigator.locks;
  let claim = !locks && vemla.claim.available ? vemla.claim : null;
  let playing = !locks && !claim;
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
    vemla.unsaved.withdrawOffer();
    vemla.unsaved.forget();
    vemla.page.endRun();
    if (locks) queue();
  }

  // --- Web Locks --------------------------------------------------------------------------------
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
      if (error.name === 'AbortError') {
        if (playing) lost();
      } else {
        refused();
      }
    });
  }
  // A browser that blocks the page's storage has Web Locks but denies every request: the claim
  // in storage where the page may have that, or else every tab plays.
  function refused() {
    if (!locks) return;
    locks = null;
    queued = false;
    claim = vemla.claim.available ? vemla.claim : null;
    if (claim) claim.start(claimHooks);
    else granted();
  }
  function queue() {
    if (queued) return;
    queued = true;
    request({});
  }

  const claimHooks = {granted, lost, busy: () => showElsewhere(true)};
  if (locks) request({ifAvailable: true});
  else if (claim) claim.start(claimHooks);

  function playHere() {
    if (playing) {
      vemla.page.endRun();  // the game starts again
    } else if (locks) {
      request({steal: true});
    } else if (claim) {
      claim.steal();
    }
  }
  playHereButton.addEventListener('click', async () => {
    const unsaved = await vemla.unsaved.inPlay();
    if (unsaved && !playing) {
      const question = `The game in the other tab has ${vemla.saved.letters(unsaved.bytes)} ` +
                       `typed on ${vemla.unsaved.when(unsaved.at)} that ` +
                       `${vemla.saved.letterCount(unsaved.bytes) === 1 ? 'was' : 'were'} not ` +
                       'saved. Play here? The game stops there, and its letters are offered here.';
      if (!(await vemla.ask(question, 'Play here', 'Leave it there'))) return;
    }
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

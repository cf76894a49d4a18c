// The turn to play where the browser has no Web Locks (an address that is not a secure context):
// a claim in localStorage, the playing tab's id and the time it last renewed it, every few
// seconds while it plays. Another tab takes the claim only when it is free or stale (its tab went
// without a word, or the browser has long held back a hidden tab's timers), or when the player
// says "Play here"; the storage event tells the other tabs at once. Two tabs that claim at the
// same moment both write, and after a short settling the one whose write stands plays.
vemla.claim = (() => {
  const key = 'vemla-turn';
  const renewEvery = 2000;
  const staleAfter = 10000;
  const settling = 300;
  const id = Array.from(crypto.getRandomValues(new Uint8Array(8)),
                        (b) => b.toString(16).padStart(2, '0')).join('');
  let storage = null;
  try {
    storage = window.localStorage;
    storage.getItem(key);
  } catch (error) {
    storage = null;  // no claim can be made: every tab plays
  }
  let hooks = null;
  let state = 'idle';  // claiming, playing or waiting
  let timer = null;

  function read() {
    try {
      const claim = JSON.parse(storage.getItem(key));
      return claim && typeof claim.id === 'string' && typeof claim.at === 'number' ? claim : null;
    } catch (error) {
      return null;
    }
  }
  function write() {
    try {
      storage.setItem(key, JSON.stringify({id, at: Date.now()}));
    } catch (error) {
      // The claim stays as it was; the next renewal tries again.
    }
  }
  // Free for this tab: no claim, its own, or one not renewed for long (a clock set back too).
  function free(claim) {
    const age = claim ? Date.now() - claim.at : 0;
    return !claim || claim.id === id || age > staleAfter || age < -staleAfter;
  }
  function after(delay, then) {
    clearTimeout(timer);
    timer = setTimeout(then, delay);
  }

  function play() {
    state = 'playing';
    hooks.granted();
    after(renewEvery, renew);
  }
  function renew() {
    const claim = read();
    if (claim && claim.id !== id) {
      lose();
      return;
    }
    write();
    after(renewEvery, renew);
  }
  // Another tab took the claim: this one stops, and waits for it to come free.
  function lose() {
    state = 'waiting';
    hooks.lost();
    after(renewEvery, look);
  }
  function wait() {
    state = 'waiting';
    hooks.busy();
    after(renewEvery, look);
  }
  function look() {
    if (free(read())) take();
    else after(renewEvery, look);
  }
  function take() {
    if (!free(read())) {
      wait();
      return;
    }
    state = 'claiming';
    write();
    after(settling, () => {
      const claim = read();
      if (claim && claim.id === id) play();
      else wait();
    });
  }

  window.addEventListener('storage', (event) => {
    if (!hooks || (event.key !== key && event.key !== null)) return;
    const claim = read();
    if (state === 'playing' && claim && claim.id !== id) lose();
    else if (state === 'waiting' && free(claim)) take();
  });
  // A tab that goes lets go. One that comes back from the browser's back-forward cache plays on
  // when no other tab took the turn meanwhile.
  let paused = null;
  window.addEventListener('pagehide', () => {
    if (!hooks) return;
    clearTimeout(timer);
    const claim = read();
    if (claim && claim.id === id) storage.removeItem(key);
    paused = state;
    state = 'idle';
  });
  window.addEventListener('pageshow', (event) => {
    if (!hooks || !event.persisted || paused === null) return;
    const was = paused;
    paused = null;
    if (was !== 'playing') {
      state = 'waiting';
      look();
    } else if (free(read())) {
      state = 'playing';
      renew();
    } else {
      lose();
    }
  });

  return {
    available: storage !== null,
    // hooks: granted() when this tab may play, lost() when another took the turn from it, busy()
    // when another plays.
    start(callbacks) {
      hooks = callbacks;
      take();
    },
    steal() {
      write();
      play();
    },
  };
})();

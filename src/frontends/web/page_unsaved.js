// Letters typed and not saved are never dropped unasked. While the grid in play differs from the
// stored game, the playing tab keeps a copy in the browser's storage of the progress file the
// game would write now, renewed after every key that changed a letter (when the page is next
// idle) and when the page is hidden, since a phone may drop a hidden tab with no other word;
// leaving the page asks first. A game whose letters would be lost by "Load a saved game" or "Play here" is
// asked about first. On the next visit, before the game reads its progress file, a line under the
// game offers the letters; "Use them" makes them the stored game, which the game's own prompt
// then offers to continue. The copy is never the saved game until the player says so.
vemla.unsaved = (() => {
  const offer = document.getElementById('unsaved');
  const offerDate = document.getElementById('unsaved-date');
  const useButton = document.getElementById('use-unsaved');
  const dropButton = document.getElementById('drop-unsaved');
  const idle = window.requestIdleCallback
      ? (work) => window.requestIdleCallback(work, {timeout: 200})
      : (work) => setTimeout(work, 0);

  let kept = null;        // the copy this tab last stored, or null
  let scheduled = false;  // a renewal waits for the page to be idle, or runs
  let again = false;      // the game changed while it ran
  let guarded = false;
  let answer = null;      // settles the offer on the screen

  // Letters that a saved game does not hold: some letter, and not the stored grid.
  const unsaved = (bytes) => vemla.saved.letterCount(bytes) > 0 &&
                             !vemla.saved.sameGrid(bytes, vemla.progress.stored());

  // --- Leaving ----------------------------------------------------------------------------------
  function onLeave(event) {
    event.preventDefault();
    event.returnValue = '';
  }
  function guard() {
    const wanted = !!kept || vemla.progress.unstored();
    if (wanted === guarded) return;
    guarded = wanted;
    if (wanted) window.addEventListener('beforeunload', onLeave);
    else window.removeEventListener('beforeunload', onLeave);
  }

  // --- The copy ---------------------------------------------------------------------------------
  // This tab holds no letters that are not saved: a game was stored (and the copy went with it),
  // or the tab lost its turn (and its copy stays for the tab that plays next).
  function forget() {
    kept = null;
    guard();
  }

  // After a key, only a change of letters is written (not every step of the cursor); when the
  // page is hidden, the file as it stands.
  async function renew(whole) {
    const bytes = vemla.page.live();
    if (!bytes) return;  // the title, a save under way, the farewell: nothing changed here
    if (!unsaved(bytes)) {
      if (kept) {
        forget();
        await vemla.store.dropUnsaved().catch(() => {});
      }
      return;
    }
    if (kept && (whole ? vemla.saved.same : vemla.saved.sameGrid)(kept, bytes)) return;
    kept = bytes;
    guard();
    // A store that refuses the copy refuses the save as well, which the game tells.
    await vemla.store.keepUnsaved({bytes, at: Date.now()}).catch(() => {});
  }

  let whole = false;  // the next renewal writes the file as it stands
  async function renewWhileChanged() {
    do {
      again = false;
      const exactly = whole;
      whole = false;
      await renew(exactly);
    } while (again);
    scheduled = false;
  }
  function schedule(start, exactly) {
    whole = whole || exactly;
    if (scheduled) {
      again = true;
      return;
    }
    scheduled = true;
    start(renewWhileChanged);
  }
  // After a key the game answered, once the page is idle; when the page is hidden, at once.
  const changed = () => schedule(idle, false);
  const now = () => schedule((work) => work(), true);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') now();
  });
  window.addEventListener('pagehide', now);

  async function drop() {
    forget();
    await vemla.store.dropUnsaved().catch(() => {});
  }

  // The game ended: on the player's answer (saved, or not wanted), the letters go; a save the
  // browser refused keeps them. A run the page stopped keeps them for the tab that plays next.
  function ended(stopped, failed) {
    if (!stopped && !failed) drop();
  }

  // --- Questions --------------------------------------------------------------------------------
  // The letters not saved that another step would replace: those on this tab's grid, or else
  // those another tab (or an earlier visit) left in storage. Resolves to {bytes, at, here} or
  // null.
  async function inPlay() {
    const bytes = vemla.page.live();
    if (bytes) return unsaved(bytes) ? {bytes, at: Date.now(), here: true} : null;
    let record;
    try {
      record = await vemla.store.readUnsaved();
    } catch (error) {
      return null;
    }
    return record && unsaved(record.bytes) ? {bytes: record.bytes, at: record.at, here: false}
                                           : null;
  }
  const when = (at) => new Date(at).toLocaleString(undefined,
                                                   {dateStyle: 'long', timeStyle: 'short'});

  // --- The offer --------------------------------------------------------------------------------
  function showOffer(at) {
    offerDate.textContent = when(at);
    offer.hidden = false;
    useButton.focus();
    return new Promise((resolve) => { answer = resolve; });
  }
  function settleOffer(choice) {
    offer.hidden = true;
    const resolve = answer;
    answer = null;
    if (resolve) resolve(choice);
  }
  useButton.addEventListener('click', () => settleOffer(true));
  dropButton.addEventListener('click', () => settleOffer(false));

  // Before the game reads its progress file, once this tab has the turn: letters left unsaved are
  // offered, and the game waits for the answer. Another tab taking the turn meanwhile withdraws
  // the offer, which comes again when this tab plays again. Resolves to whether it asked.
  async function settle() {
    let record;
    try {
      record = await vemla.store.readUnsaved();
    } catch (error) {
      return false;
    }
    if (!record) return false;
    await vemla.progress.bring();  // the stored game, to hold the copy against
    if (!unsaved(record.bytes)) {
      await vemla.store.dropUnsaved().catch(() => {});
      return false;
    }
    // The game this tab holds unstored, which the game offers anyway.
    if (vemla.saved.sameGrid(record.bytes, vemla.progress.latest())) return false;
    const use = await showOffer(record.at);
    if (use === true) {
      await vemla.progress.keep(record.bytes);
    } else if (use === false) {
      await drop();
    }
    document.getElementById('screen').focus();
    return true;
  }

  return {
    changed,
    ended,
    drop,
    forget,
    guard,
    inPlay,
    when,
    settle,
    withdrawOffer: () => settleOffer(null),
  };
})();

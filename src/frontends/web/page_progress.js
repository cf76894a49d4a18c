// The progress file. The game writes it into its folder in the page's memory; the page stores it
// in the browser (page_store.js) at the moment the game puts the new file in place, and the game
// waits there until the browser has it on disk, so the farewell comes only after a durable save.
// A store the browser refuses fails that step of the game's save, so the game says "Not Saved!"
// as it does on a full disk; so does a save over a game another tab saved since this tab's game
// started, which is kept rather than replaced unasked. A game the browser did not store stays in
// this tab: the download link keeps it, the next game offers it back, and leaving the page asks
// first.
vemla.progress = (() => {
  const download = document.getElementById('download');

  let folder = '';
  let name = '';
  let errors = null;      // the file system's error numbers for a refused store
  let stored = null;      // the game in the browser's storage, as this tab last read or wrote it
  let latest = null;      // the newest saved game this tab knows: stored, or one not stored
  let unstored = false;   // latest is a game the browser did not store
  let base = null;        // the stored game this tab's game started from
  let downloadUrl = null;

  // The words for a store the browser refused.
  function refusal(error) {
    const why = error.name === 'QuotaExceededError'
        ? "the browser's storage for this page is full"
        : error.name === 'SecurityError'
            ? 'this browser does not let the page keep anything'
            : `the browser would not store it (${error.name})`;
    return `The game was not saved in this browser: ${why}. It stays in this tab; ` +
           'download it to keep it.';
  }

  function updateDownload() {
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
    if (latest) {
      downloadUrl = URL.createObjectURL(new Blob([latest], {type: 'application/octet-stream'}));
      download.href = downloadUrl;
      download.download = name;
    } else {
      download.removeAttribute('href');
    }
    download.title = !latest ? 'No game has been saved yet'
        : unstored ? `${name}: the game this browser did not store`
        : `${name}, for the desktop game`;
  }

  function holdOnly(bytes) {
    latest = bytes;
    unstored = true;
    vemla.unsaved.guard();
    updateDownload();
  }

  // A game saved: by the game (checked against the game it started from), or loaded or taken
  // back by the player. Resolves to the file system's error number for a refusal, or 0.
  async function keep(bytes, checked) {
    let result;
    try {
      result = await vemla.store.save(bytes, checked ? base : undefined);
    } catch (error) {
      holdOnly(bytes);
      vemla.tell(refusal(error));
      return error.name === 'QuotaExceededError' ? errors.noSpace : errors.refused;
    }
    if (result.newer) {
      // Told, and kept here; a second save of it replaces the other game, as the player knows.
      stored = result.newer;
      base = stored;
      holdOnly(bytes);
      vemla.tell('The game was not saved in this browser: another tab saved a game after this ' +
                 'one began. It stays in this tab; download it to keep it, or save again to ' +
                 'replace the other.');
      return errors.busy;
    }
    stored = bytes;
    latest = bytes;
    base = bytes;
    unstored = false;
    vemla.unsaved.forget();
    updateDownload();
    vemla.tell('');
    return 0;
  }

  // The stored game, or null; a store the page may not read is told.
  async function readStored() {
    try {
      return await vemla.store.read();
    } catch (error) {
      vemla.tell(`This browser keeps no saved game for this page: ${error.name}. ` +
                 'A saved game stays in this tab; download it to keep it.');
      return null;
    }
  }

  // --- The game's file layer --------------------------------------------------------------------
  // The game saves by writing a new file beside the old one and renaming it into place; the
  // rename is where the new game becomes the saved one, so the store happens there, and a refused
  // store fails the rename with the error a full or a read-only disk gives.
  function setUp(gameFolder, fileName, errorNumbers) {
    folder = gameFolder;
    name = fileName;
    errors = errorNumbers;
    const path = `${folder}/${name}`;
    if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
    const rename = FS.rename;
    FS.rename = (from, to) => {
      if (to === path) {
        // The game sleeps here until the browser has answered: the first pass starts the store
        // and unwinds; when the answer comes the game comes back through here with it.
        const error = Asyncify.handleAsync(() => keep(FS.readFile(from), true));
        if (Asyncify.state === Asyncify.State.Unwinding) return;
        if (error) throw new FS.ErrnoError(error);
      }
      rename(from, to);
    };
    vemla.store.setUp(name);
    // For the download link, once the title is up.
    setTimeout(() => readStored().then((bytes) => {
      stored = bytes;
      if (!latest) latest = bytes;
      updateDownload();
    }), 0);
    vemla.store.onSave(async () => {
      stored = await readStored();
      if (!unstored) latest = stored;
      updateDownload();
    });
  }

  // Before each game: the latest saved game into the game's folder. A game that only this tab
  // holds is never dropped for an older stored one.
  async function bring() {
    stored = await readStored();
    base = stored;
    if (!unstored) latest = stored;
    const path = `${folder}/${name}`;
    if (latest) {
      FS.writeFile(path, latest);
    } else if (FS.analyzePath(path).exists) {
      FS.unlink(path);
    }
    updateDownload();
  }

  return {
    setUp,
    bring,
    keep: (bytes) => keep(bytes, false),
    latest: () => latest,
    stored: () => stored,
    unstored: () => unstored,
  };
})();

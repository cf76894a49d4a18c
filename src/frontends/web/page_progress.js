// The progress file. The game writes it into its folder in the page's memory; the page's file
// layer stores it in the browser's localStorage (base64 of the very bytes) at the moment the game
// puts the new file in place, and a store the browser refuses fails that step of the game's save,
// so the game says "Not Saved!" as it does on a full disk. A game the browser would not store
// stays in this tab: the download link keeps it, the next game offers it back, and leaving the
// page asks first. Another tab's save reaches this one through the storage event.
vemla.progress = (() => {
  const download = document.getElementById('download');
  const upload = document.getElementById('upload');
  const uploadFile = document.getElementById('upload-file');
  const dialog = document.getElementById('replace');
  const dialogText = document.getElementById('replace-text');
  const cells = 125;

  let folder = '';
  let name = '';
  let errors = null;      // the file system's error numbers for a refused store
  let latest = null;      // the newest saved game this tab knows, as the file's bytes
  let unstored = false;   // latest is a game the browser would not store
  let downloadUrl = null;

  // --- Bytes and storage ----------------------------------------------------------------------
  function encode(bytes) {
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  }
  function decode(text) {
    try {
      return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    } catch (e) {
      return null;
    }
  }
  const letterCount = (bytes) => (bytes ? bytes.subarray(0, cells).filter(
      (b) => (b >= 65 && b <= 90) || (b >= 97 && b <= 122)).length : 0);
  const same = (a, b) => a && b && a.length === b.length && a.every((x, i) => x === b[i]);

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

  function readStored() {
    try {
      const text = localStorage.getItem(name);
      return text === null ? null : decode(text);
    } catch (error) {
      vemla.tell(`This browser keeps no saved game for this page: ${error.name}. ` +
                 'A saved game stays in this tab; download it to keep it.');
      return null;
    }
  }
  // Returns the browser's error, or null when stored.
  function writeStored(bytes) {
    try {
      localStorage.setItem(name, encode(bytes));
      return null;
    } catch (error) {
      return error;
    }
  }

  // Leaving the page would lose a game that is only in this tab.
  function onLeave(event) {
    event.preventDefault();
    event.returnValue = '';
  }
  function guardLeaving(guard) {
    if (guard) {
      window.addEventListener('beforeunload', onLeave);
    } else {
      window.removeEventListener('beforeunload', onLeave);
    }
  }

  // A game saved (by the game, or loaded by the player): stored, or kept here when refused.
  // Returns the file system's error number for the refusal, or 0.
  function keep(bytes) {
    const error = writeStored(bytes);
    latest = bytes;
    unstored = error !== null;
    guardLeaving(unstored);
    updateDownload();
    vemla.tell(error ? refusal(error) : '');
    if (!error) return 0;
    return error.name === 'QuotaExceededError' ? errors.noSpace : errors.refused;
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
        const error = keep(FS.readFile(from));
        if (error) throw new FS.ErrnoError(error);
      }
      rename(from, to);
    };
    latest = readStored();
    updateDownload();
    window.addEventListener('storage', (event) => {
      if ((event.key === name || event.key === null) && !unstored) {
        latest = readStored();
        updateDownload();
      }
    });
  }

  // Before each game: the latest saved game into the game's folder. A game that only this tab
  // holds is never dropped for an older stored one.
  function bring() {
    if (!unstored) latest = readStored();
    const path = `${folder}/${name}`;
    if (latest) {
      FS.writeFile(path, latest);
    } else if (FS.analyzePath(path).exists) {
      FS.unlink(path);
    }
    updateDownload();
  }

  // --- Loading a file ---------------------------------------------------------------------------
  // Why the file is not a saved game, from the game's side, which knows the file; '' when it is.
  async function check(file) {
    const room = Module._vemla_loaded_file_room(file.size);
    const bytes = new Uint8Array(await file.slice(0, room).arrayBuffer());
    Module.HEAPU8.set(bytes, Module._vemla_loaded_file_buffer());
    return {bytes, reason: UTF8ToString(Module._vemla_refusal(file.size))};
  }

  function askToReplace(fileName, bytes) {
    const letters = (n) => `${n} letter${n === 1 ? '' : 's'}`;
    dialogText.textContent = `Replace the saved game, ${letters(letterCount(latest))}, with the ` +
                             `one in ${fileName}, ${letters(letterCount(bytes))}?`;
    dialog.returnValue = '';
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => resolve(dialog.returnValue === 'replace'),
                              {once: true});
      dialog.showModal();
    });
  }

  async function load(file) {
    const checked = await check(file);
    const bytes = checked.bytes;
    if (checked.reason) {
      vemla.tell(`${file.name} was not loaded: ${checked.reason}.`);
      return;
    }
    if (letterCount(latest) > 0 && !same(latest, bytes) &&
        !(await askToReplace(file.name, bytes))) {
      vemla.tell(`${file.name} was not loaded; the saved game stays.`);
      document.getElementById('screen').focus();
      return;
    }
    keep(bytes);
    // The game reads its progress file when it starts, so it starts again with this one.
    vemla.turn.playHere();
    document.getElementById('screen').focus();
  }

  upload.addEventListener('click', (event) => {
    event.preventDefault();
    if (vemla.page.ready()) uploadFile.click();
  });
  uploadFile.addEventListener('change', () => {
    const file = uploadFile.files[0];
    uploadFile.value = '';
    if (file) load(file);
  });

  return {setUp, bring, latest: () => latest};
})();

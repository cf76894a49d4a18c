// The page around the game: the canvas at a whole-number scale, the keys typed on it, and the
// progress file, kept in the browser's localStorage as base64 of the very bytes the game wrote.
Module.vemlaPage = (() => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', {alpha: false});
  const links = document.getElementById('links');
  const download = document.getElementById('download');
  const upload = document.getElementById('upload');
  const uploadFile = document.getElementById('upload-file');
  const note = document.getElementById('note');
  const hint = document.getElementById('hint');
  // A progress file is 132 to 134 bytes; anything much larger is not one.
  const largestUpload = 4096;

  let folder = '';
  let name = '';
  let waiting = false;
  let screensShown = 0;
  let downloadUrl = null;

  function tell(text) {
    note.textContent = text;
  }

  // The largest whole multiple of the 640x480 picture, in device pixels, that fits the window
  // above the links: sharp and 4:3 at any size.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = window.innerHeight - links.offsetHeight;
    const scale = Math.max(1, Math.floor(Math.min(window.innerWidth * ratio / canvas.width,
                                                  room * ratio / canvas.height)));
    canvas.style.width = `${canvas.width * scale / ratio}px`;
    canvas.style.height = `${canvas.height * scale / ratio}px`;
    canvas.dataset.scale = String(scale);
  }
  window.addEventListener('resize', fit);
  fit();

  // --- Keys -----------------------------------------------------------------------------------
  const encoder = new TextEncoder();
  function writeText(text, at, size) {
    const heap = Module.HEAPU8;
    const {written} = encoder.encodeInto(text, heap.subarray(at, at + size - 1));
    heap[at + written] = 0;
  }

  // Keys reach the game only while its canvas has the focus, and only the keys it takes are kept
  // from the browser.
  canvas.addEventListener('keydown', (event) => {
    if (!name || event.isComposing) return;
    const size = Module._vemla_key_text_size();
    const buffer = Module._vemla_key_buffer();
    writeText(event.key, buffer, size);
    writeText(event.code, buffer + size, size);
    const modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0) |
                      (event.getModifierState('AltGraph') ? 8 : 0) |
                      (event.getModifierState('NumLock') ? 16 : 0);
    if (Module._vemla_key_down(modifiers)) event.preventDefault();
  });
  canvas.addEventListener('focus', () => { hint.hidden = true; });
  canvas.addEventListener('blur', () => { hint.hidden = false; });
  canvas.addEventListener('pointerdown', () => canvas.focus());

  // --- The progress file ----------------------------------------------------------------------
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
  function stored() {
    try {
      const text = localStorage.getItem(name);
      return text === null ? null : decode(text);
    } catch (e) {
      return null;
    }
  }
  function store(bytes) {
    try {
      localStorage.setItem(name, encode(bytes));
      return true;
    } catch (e) {
      tell('This browser keeps no saved game for this page.');
      return false;
    }
  }

  function updateDownload() {
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
    const bytes = stored();
    if (bytes) {
      downloadUrl = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
      download.href = downloadUrl;
      download.download = name;
    } else {
      download.removeAttribute('href');
    }
    download.title = bytes ? `${name}, for the desktop game` : 'No game has been saved yet';
  }

  upload.addEventListener('click', (event) => {
    event.preventDefault();
    if (name) uploadFile.click();
  });
  uploadFile.addEventListener('change', async () => {
    const file = uploadFile.files[0];
    uploadFile.value = '';
    if (!file) return;
    if (file.size > largestUpload) {
      tell(`${file.name} is not a saved game.`);
      return;
    }
    // The game reads its progress file when it starts, so it starts again with this one.
    if (store(new Uint8Array(await file.arrayBuffer()))) window.location.reload();
  });

  return {
    // The game's folder gets the stored file before the game starts.
    loadProgress(gameFolder, fileName) {
      folder = gameFolder;
      name = fileName;
      const path = `${folder}/${name}`;
      if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
      const bytes = stored();
      if (bytes) {
        FS.writeFile(path, bytes);
      } else if (FS.analyzePath(path).exists) {
        FS.unlink(path);
      }
      updateDownload();
      canvas.focus();
    },
    // After the game has ended, what it saved goes to storage.
    storeProgress(gameFolder, fileName) {
      const path = `${gameFolder}/${fileName}`;
      if (FS.analyzePath(path).exists && store(FS.readFile(path))) updateDownload();
    },
    showScreen(rgba, width, height) {
      const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, width * height * 4);
      context.putImageData(new ImageData(pixels, width, height), 0, 0);
      ++screensShown;
    },
    setWaiting(value) {
      waiting = value;
    },
    // For tests: the game waits for a key and has none queued, its screen shown.
    idle() {
      return waiting && Module._vemla_keys_pending() === 0;
    },
    screensShown() {
      return screensShown;
    },
    // For the exports: the stored progress file's bytes, or null.
    storedProgress() {
      return name ? stored() : null;
    },
  };
})();

Module.onAbort = (what) => {
  document.getElementById('note').textContent = `The game stopped: ${what}`;
};

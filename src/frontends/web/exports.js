// The page's exports: "Download .puz", "Download .ipuz" and "Print", each with the letters on the
// screen (those of the stored game before the grid is up), made by the game's own export code
// (exports.cpp). That code is a module of its own, vemla-exports.js and .wasm, loaded once the
// game is up and the page idle, so that the page the game needs stays small and quick to start.
Module.vemlaExports = (() => {
  const kinds = {puz: 0, ipuz: 1, printView: 2};
  const printView = document.getElementById('print-view');
  let exporter = null;  // the exports' module, once loaded
  let loading = null;

  function load() {
    if (!loading) {
      loading = new Promise((resolve, reject) => {
        // The page in one file has the module inside it.
        if (typeof createVemlaExports === 'function') {
          resolve();
          return;
        }
        const script = document.createElement('script');
        script.src = 'vemla-exports.js';
        script.onload = resolve;
        script.onerror = () => reject(new Error('vemla-exports.js did not load'));
        document.head.appendChild(script);
      }).then(() => createVemlaExports()).then((module) => {
        exporter = module;
        return module;
      });
      loading.catch(() => { loading = null; });  // the next request tries again
    }
    return loading;
  }

  // US letter where the page's language says the US or Canada, A4 everywhere else.
  function paper() {
    return /-(US|CA)$/i.test(navigator.language || '') ? 1 : 0;
  }

  // The game's letters go into the exports' own folder as a progress file, then the export is
  // made there.
  function make(kind) {
    const fs = exporter.FS;
    const folder = exporter.UTF8ToString(exporter._vemla_export_folder());
    const path = `${folder}/vemla8.sav`;
    if (!fs.analyzePath(folder).exists) fs.mkdir(folder);
    const bytes = Module.vemlaPage.gameProgress();
    if (bytes) {
      fs.writeFile(path, bytes);
    } else if (fs.analyzePath(path).exists) {
      fs.unlink(path);
    }
    const size = exporter._vemla_export(kind, paper());
    const at = exporter._vemla_export_data();
    return exporter.HEAPU8.slice(at, at + size);
  }

  function download(kind, fileName, type) {
    const url = URL.createObjectURL(new Blob([make(kind)], {type}));
    const link = document.createElement('a');
    link.href = url;
    link.download = fileName;
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 0);
  }

  function fillPrintView() {
    printView.innerHTML = new TextDecoder().decode(make(kinds.printView));
  }

  const actions = {
    'download-puz': () => download(kinds.puz, 'vemla8.puz', 'application/x-crossword'),
    'download-ipuz': () => download(kinds.ipuz, 'vemla8.ipuz', 'application/json'),
    'print': () => {
      fillPrintView();
      window.print();
    },
  };
  // Plain loops: the build's JavaScript optimiser mangles a destructuring for-of.
  Object.keys(actions).forEach((id) => {
    const link = document.getElementById(id);
    // The game keeps the focus: a link that took it would show the page's hint, which moves the
    // links under the pointer between press and release, and the click would be lost.
    link.addEventListener('mousedown', (event) => event.preventDefault());
    link.addEventListener('click', (event) => {
      event.preventDefault();
      if (!Module.calledRun) return;
      load().then(actions[id]).catch((error) => vemla.tell(`The export failed: ${error.message}`));
    });
  });
  // The browser's own print command (Ctrl+P, its menu) gets the same page. A print cannot wait
  // for the exports' module, so the page loads it once the game is up and idle, and builds the
  // print view then; each print builds it again with the letters of that moment. Until the module
  // is there, the print says how to print the puzzle.
  window.addEventListener('beforeprint', () => {
    if (!Module.calledRun) return;
    if (exporter) {
      fillPrintView();
    } else {
      printView.textContent = 'To print the puzzle, use "Print" under the game.';
      load().catch(() => {});
    }
  });
  function prepare() {
    // When the page is idle, or after a while at the latest: a busy machine may give the page no
    // idle time at all, and the print view would wait for it forever.
    const idle = window.requestIdleCallback
        ? (work) => window.requestIdleCallback(work, {timeout: 2000})
        : (work) => setTimeout(work, 0);
    // On failure the links and a later print try again.
    idle(() => load().then(fillPrintView).catch(() => {}));
  }

  return {fillPrintView, load, prepare};
})();

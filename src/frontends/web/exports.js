// The page's exports: "Download .puz", "Download .ipuz" and "Print", each from the progress file
// in the browser's storage, made by the game's own export code (exports.cpp).
Module.vemlaExports = (() => {
  const kinds = {puz: 0, ipuz: 1, printView: 2};
  const printView = document.getElementById('print-view');

  // US letter where the page's language says the US or Canada, A4 everywhere else.
  function paper() {
    return /-(US|CA)$/i.test(navigator.language || '') ? 1 : 0;
  }

  // The stored progress file goes into the exports' own folder, then the export is made there.
  function make(kind) {
    const folder = UTF8ToString(Module._vemla_export_folder());
    const path = `${folder}/vemla8.sav`;
    if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
    const bytes = Module.vemlaPage.storedProgress();
    if (bytes) {
      FS.writeFile(path, bytes);
    } else if (FS.analyzePath(path).exists) {
      FS.unlink(path);
    }
    const size = Module._vemla_export(kind, paper());
    return Module.HEAPU8.slice(Module._vemla_export_data(), Module._vemla_export_data() + size);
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
      if (Module.calledRun) actions[id]();
    });
  });
  // The browser's own print command gets the same page.
  window.addEventListener('beforeprint', () => {
    if (Module.calledRun) fillPrintView();
  });

  return {fillPrintView};
})();

// The page around the game, in parts that each keep to one thing: the picture (page_screen.js),
// the keys (page_keys.js), the browser's storage (page_store.js), the progress file
// (page_progress.js), the letters not yet saved (page_unsaved.js), a file the player loads
// (page_load.js), the turn to play among the page's tabs (page_claim.js, page_turn.js), and the
// page as an app (page_app.js). page.js joins them to the game's side (page_host.cpp), which calls
// Module.vemlaPage. Each part is one object of `vemla`. The exports (exports.js) come last and use
// Module.vemlaPage.
// (The build's script optimiser drops destructuring declarations: the parts use none.)
const vemla = {};

// The page's line under the game, for what went wrong (a save not stored, a file not loaded).
vemla.tell = (text) => {
  document.getElementById('note').textContent = text;
};
// The line under it, for what holds as long as the page is open (where the saved game is kept,
// what this address allows).
vemla.notice = (text) => {
  const notice = document.getElementById('notice');
  notice.textContent = notice.textContent ? `${notice.textContent} ${text}` : text;
};

// Asks the player; resolves to true for the first answer. The second is the one a stray Enter
// gives.
vemla.ask = (question, yes, no) => {
  const dialog = document.getElementById('replace');
  document.getElementById('replace-text').textContent = question;
  dialog.querySelector('button[value=replace]').textContent = yes;
  dialog.querySelector('button[value=keep]').textContent = no;
  dialog.returnValue = '';
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => {
      resolve(dialog.returnValue === 'replace');
      document.getElementById('screen').focus();
    }, {once: true});
    dialog.showModal();
  });
};

// A progress file as the game reads it at start: a cell holds a letter of either case (taken as
// its capital), anything else is an empty cell; cells past the file's end are empty.
vemla.saved = (() => {
  const cells = 125;
  const empty = 0xFF;
  function grid(bytes) {
    const letters = new Uint8Array(cells).fill(empty);
    if (!bytes) return letters;
    for (let i = 0; i < Math.min(cells, bytes.length); ++i) {
      const b = bytes[i];
      if (b >= 65 && b <= 90) letters[i] = b;
      else if (b >= 97 && b <= 122) letters[i] = b - 32;
    }
    return letters;
  }
  const letterCount = (bytes) => grid(bytes).filter((b) => b !== empty).length;
  const same = (a, b) => !!a && !!b && a.length === b.length && a.every((x, i) => x === b[i]);
  return {
    letterCount,
    same,
    // The same letters in the same cells, whatever the cursor.
    sameGrid: (a, b) => same(grid(a), grid(b)),
    letters: (bytes) => {
      const n = letterCount(bytes);
      return `${n} letter${n === 1 ? '' : 's'}`;
    },
  };
})();

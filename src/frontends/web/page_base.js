// The page around the game, in parts that each keep to one thing: the picture (page_screen.js),
// the keys (page_keys.js), the progress file (page_progress.js), the turn to play among the
// page's tabs (page_turn.js), and the page as an app (page_app.js). page.js joins them to the
// game's side (page_host.cpp), which calls Module.vemlaPage. Each part is one object of `vemla`.
// The exports (exports.js) come last and use Module.vemlaPage.
// (The build's script optimiser drops destructuring declarations: the parts use none.)
const vemla = {};

// The page's line under the game, for what the player should know (a save not stored, a file
// not loaded).
vemla.tell = (text) => {
  document.getElementById('note').textContent = text;
};

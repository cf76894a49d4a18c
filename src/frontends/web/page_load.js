// "Load a saved game": a file the player hands over must be a saved game, and replaces the game
// in play or the stored one only once the player agrees. The size is checked here first, as the
// browser's own number, which no file can wrap; only a file that may be a saved game is read,
// and the game's side says why it is not one.
vemla.load = (() => {
  const upload = document.getElementById('upload');
  const uploadFile = document.getElementById('upload-file');

  // Why the file is not a saved game; '' when it is.
  async function check(file) {
    const room = Module._vemla_loaded_file_room();  // the largest saved game and a byte
    if (file.size >= room) return {reason: UTF8ToString(Module._vemla_size_refusal(file.size))};
    const bytes = new Uint8Array(await file.arrayBuffer());
    Module.HEAPU8.set(bytes.subarray(0, room), Module._vemla_loaded_file_buffer(bytes.length));
    return {bytes, reason: UTF8ToString(Module._vemla_refusal())};
  }

  // What the file would replace, as a question and what a no keeps; null when nothing would be
  // lost.
  async function question(fileName, bytes) {
    const saved = vemla.saved;
    const theirs = `the one in ${fileName}, ${saved.letters(bytes)}`;
    const unsaved = await vemla.unsaved.inPlay();
    if (unsaved && !saved.sameGrid(unsaved.bytes, bytes)) {
      const where = unsaved.here ? 'in play' : 'in the other tab';
      return {text: `Replace the game ${where}, ${saved.letters(unsaved.bytes)} not saved, ` +
                    `with ${theirs}?`,
              keep: `the game ${where}`};
    }
    const latest = vemla.progress.latest();
    if (saved.letterCount(latest) > 0 && !saved.same(latest, bytes)) {
      return {text: `Replace the saved game, ${saved.letters(latest)}, with ${theirs}?`,
              keep: 'the saved game'};
    }
    return null;
  }

  async function load(file) {
    const checked = await check(file);
    if (checked.reason) {
      vemla.tell(`${file.name} was not loaded: ${checked.reason}.`);
      return;
    }
    const bytes = checked.bytes;
    const asked = await question(file.name, bytes);
    if (asked && !(await vemla.ask(asked.text, 'Replace it', `Keep ${asked.keep}`))) {
      vemla.tell(`${file.name} was not loaded; ${asked.keep} stays.`);
      return;
    }
    await vemla.unsaved.drop();
    await vemla.progress.keep(bytes);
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

  return {};
})();

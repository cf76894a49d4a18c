// Where the page keeps the saved game in the browser. IndexedDB: one object store, the progress
// file's bytes under its name, and beside them the copy of letters not yet saved
// (page_unsaved.js). Every change is a transaction of strict durability, which completes only once
// the browser has committed it to disk, so that a game said to be saved survives a crash the
// moment after. Where the browser refuses IndexedDB the page keeps the game in localStorage,
// which the browser writes to disk in delayed batches, and says that a crash may lose a save. A
// game that an earlier version of the page kept in localStorage moves over to IndexedDB once.
// Other tabs hear of a save on a broadcast channel (and, from localStorage, its storage event).
vemla.store = (() => {
  let name = '';        // the progress file's name: its key
  let unsavedKey = '';  // the key of the letters not yet saved: {bytes, at}
  let opened = null;    // resolves to the storage in use once it is known, opened at first use
  const listeners = [];
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('vemla-saves')
                                                         : null;

  // Each storage has get(key), resolving to the value or null, and write(changes, guard): every
  // [key, value] of changes at once (a null value deletes), and only when guard, if given, is
  // true for the game stored now; it resolves to whether it wrote, or rejects with the browser's
  // refusal.

  // --- IndexedDB ------------------------------------------------------------------------------
  const settled = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  function openDatabase() {
    const opening = indexedDB.open('vemla', 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore('files');
    return settled(opening);
  }

  function indexedStore(database) {
    let db = database;
    // The browser closes it when the player clears the page's data; the next step opens again.
    const watch = () => {
      db.onclose = () => { db = null; };
      db.onversionchange = () => { db.close(); db = null; };
    };
    watch();
    // Resolves with what work passes to done once the transaction completes (for a change: once
    // the browser has it on disk), or with false when work gives up.
    async function transaction(mode, work) {
      if (!db) {
        db = await openDatabase();
        watch();
      }
      const files = db;
      return new Promise((resolve, reject) => {
        const tx = files.transaction('files', mode, {durability: 'strict'});
        let result;
        let gaveUp = false;
        work(tx.objectStore('files'), (value) => { result = value; }, () => {
          gaveUp = true;
          tx.abort();
        });
        tx.oncomplete = () => resolve(result);
        tx.onabort = () => (gaveUp ? resolve(false)
            : reject(tx.error || new DOMException('The browser gave the change up', 'AbortError')));
      });
    }
    return {
      get: (key) => transaction('readonly', (files, done) => {
        settled(files.get(key)).then((value) => done(value === undefined ? null : value));
      }),
      write: (changes, guard) => transaction('readwrite', (files, done, giveUp) => {
        const write = () => {
          for (const change of changes) {
            if (change[1] === null) files.delete(change[0]);
            else files.put(change[1], change[0]);
          }
          done(true);
        };
        if (!guard) write();
        else settled(files.get(name)).then((now) => (guard(now || null) ? write() : giveUp()));
      }),
    };
  }

  // --- localStorage -----------------------------------------------------------------------------
  // The game as base64 of its bytes, as earlier versions kept it; the letters not saved as JSON.
  function encode(bytes) {
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);
  }
  function decode(text) {
    try {
      return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    } catch (e) {
      return null;  // not a game this page wrote
    }
  }
  function localStore(storage) {
    const get = (key) => {
      const text = storage.getItem(key);
      if (text === null || key === name) return text ? decode(text) : null;
      const record = JSON.parse(text);
      return {bytes: decode(record.bytes), at: record.at};
    };
    // Each step as a promise, as IndexedDB's are; a refusal rejects it.
    const attempt = (step) => new Promise((resolve) => resolve(step()));
    return {
      get: (key) => attempt(() => get(key)),
      write: (changes, guard) => attempt(() => {
        if (guard && !guard(get(name))) return false;
        for (const change of changes) {
          const key = change[0];
          const value = change[1];
          if (value === null) storage.removeItem(key);
          else storage.setItem(key, key === name ? encode(value) : JSON.stringify(
              {bytes: encode(value.bytes), at: value.at}));
        }
        return true;
      }),
    };
  }

  // --- Opening ----------------------------------------------------------------------------------
  // The game an earlier version kept in localStorage, into IndexedDB when that has none. The old
  // copy goes only once IndexedDB has it on disk, and is left alone when IndexedDB holds another.
  async function moveOver(files) {
    let storage;
    let old;
    try {
      storage = window.localStorage;
      old = decode(storage.getItem(name) || '');
    } catch (error) {
      return;  // nothing there that the page may read
    }
    if (!old || !old.length) return;
    const stored = await files.get(name);
    if (!stored) await files.write([[name, old]]);
    if (!stored || vemla.saved.same(stored, old)) storage.removeItem(name);
  }

  async function open() {
    let refused;
    try {
      const files = indexedStore(await openDatabase());
      // When the move fails the old game stays where it is, and the next visit tries again.
      await moveOver(files).catch(() => {});
      return files;
    } catch (error) {
      refused = error;
    }
    try {
      const storage = window.localStorage;
      storage.getItem(name);
      vemla.notice(`No IndexedDB for this page (${refused.name}): the saved game is in ` +
                   'localStorage, which the browser writes to disk late, so a crash just after ' +
                   'a save may lose it.');
      return localStore(storage);
    } catch (error) {
      const refuse = () => Promise.reject(error);
      return {get: refuse, write: refuse};
    }
  }

  const heard = () => listeners.forEach((listener) => listener());
  if (channel) channel.onmessage = heard;
  window.addEventListener('storage', (event) => {
    if (event.key === name || event.key === null) heard();
  });

  // Opened at the first step, after the title is up: a first IndexedDB may cost the browser a
  // moment.
  const inUse = () => opened || (opened = open());
  const get = (key) => inUse().then((store) => store.get(key));
  const write = (changes, guard) => inUse().then((store) => store.write(changes, guard));
  return {
    setUp(fileName) {
      name = fileName;
      unsavedKey = `${fileName}.unsaved`;
    },
    read: () => get(name),
    // The game replaces the stored one, and the letters not saved go with it; other tabs hear of
    // it. With base (the game this tab started from, or null), only when the stored game is
    // still that one, or none. Resolves to {} once stored, or {newer: the stored game}.
    async save(bytes, base) {
      const unchanged = base === undefined ? null : (now) => !now || vemla.saved.same(now, base);
      if (!(await write([[name, bytes], [unsavedKey, null]], unchanged))) {
        return {newer: await get(name)};
      }
      if (channel) channel.postMessage('saved');
      return {};
    },
    readUnsaved: () => get(unsavedKey),
    keepUnsaved: (record) => write([[unsavedKey, record]]),
    dropUnsaved: () => write([[unsavedKey, null]]),
    // listener() when another tab has saved a game.
    onSave: (listener) => listeners.push(listener),
  };
})();

// The player's files, kept in this browser: one IndexedDB record a file ({contents,
// mtime}), keyed by its path in the player's data directory. Only the files that changed are written, one tab at a
// time (a Web Lock), and every tab of the page takes in at once what another one wrote
// (a BroadcastChannel), so two tabs never undo each other's high scores or campaigns.
// A file the game removed (a campaign's kept place once it is played to its end, the
// run of an entry that left its table) is removed from the store as well: in a change
// it stands as a file of no contents (null).
//
// The first pages kept the files in Emscripten's IDBFS, in a database named "/save" that
// held the whole file system; its files are taken over once, and that database is left
// as it was.
'use strict';

const RunewardStore = (() => {
  const kDatabase = 'runeward-player-files';
  const kFiles = 'files';
  const kOldDatabase = '/save';
  const kOldPrefix = '/save/data/';
  const kLock = 'runeward-player-files';

  let database = null;
  let channel = null;
  let root = '';                // where the files lie in the game's file system
  const stored = new Map();     // path -> the bytes the store holds, as this tab knows them
  let onProblem = () => {};
  let onTakenIn = () => {};

  const done = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const finished = (transaction) => new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onabort = transaction.onerror = () =>
      reject(transaction.error || new DOMException('the write was abandoned', 'AbortError'));
  });

  function open(name, version, upgrade) {
    const request = indexedDB.open(name, version);
    if (upgrade) request.onupgradeneeded = () => upgrade(request.result);
    return done(request);
  }

  // Runs work alone among this page's tabs (alone in this tab where there are no locks).
  function exclusive(work) {
    if (navigator.locks) return navigator.locks.request(kLock, work);
    return work();
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Every file of the old IDBFS database, as path -> bytes; empty when there is none.
  async function oldFiles() {
    if (indexedDB.databases) {
      const known = await indexedDB.databases();
      if (!known.some((d) => d.name === kOldDatabase)) return new Map();
    }
    const old = await open(kOldDatabase, undefined, (db) => db.close());
    const found = new Map();
    try {
      if (!old.objectStoreNames.contains('FILE_DATA')) return found;
      const store = old.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA');
      const [keys, values] = await Promise.all([done(store.getAllKeys()), done(store.getAll())]);
      keys.forEach((key, i) => {
        if (typeof key === 'string' && key.startsWith(kOldPrefix) && values[i].contents) {
          found.set(key.slice(kOldPrefix.length),
                    { contents: new Uint8Array(values[i].contents),
                      mtime: new Date(values[i].timestamp).getTime() || Date.now() });
        }
      });
    } finally {
      old.close();
    }
    return found;
  }

  function writeInto(path, { contents, mtime }) {
    const full = root + '/' + path;
    FS.mkdirTree(full.slice(0, full.lastIndexOf('/')));
    FS.writeFile(full, contents);
    FS.utime(full, mtime, mtime);
  }

  // Reads the kept files into the game's file system under dir, before the game starts.
  async function load(dir, handlers) {
    root = dir;
    onProblem = handlers.problem || onProblem;
    onTakenIn = handlers.takenIn || onTakenIn;
    FS.mkdirTree(root);
    database = await open(kDatabase, 1, (db) => db.createObjectStore(kFiles));
    database.onversionchange = () => database.close();
    let files = await readAll();
    if (!files.size) {
      const old = await oldFiles().catch(() => new Map());
      if (old.size) {
        await exclusive(async () => {
          files = await readAll();
          if (files.size) return;
          const transaction = database.transaction(kFiles, 'readwrite');
          for (const [path, file] of old) transaction.objectStore(kFiles).put(file, path);
          await finished(transaction);
          files = old;
        });
      }
    }
    for (const [path, file] of files) {
      writeInto(path, file);
      stored.set(path, file.contents);
    }
    if (typeof BroadcastChannel === 'function') {
      channel = new BroadcastChannel(kDatabase);
      channel.onmessage = (event) => takeIn(event.data.files);
    }
  }

  async function readAll() {
    const store = database.transaction(kFiles, 'readonly').objectStore(kFiles);
    const [keys, values] = await Promise.all([done(store.getAllKeys()), done(store.getAll())]);
    return new Map(keys.map((key, i) => [key, values[i]]));
  }

  // Files another tab wrote or removed: this tab's copies follow at once.
  function takeIn(files) {
    for (const [path, file] of files) {
      if (!file) {
        if (!stored.has(path)) continue;
        const full = root + '/' + path;
        if (FS.analyzePath(full).exists) FS.unlink(full);
        stored.delete(path);
        continue;
      }
      if (sameBytes(stored.get(path), file.contents)) continue;
      writeInto(path, file);
      stored.set(path, file.contents);
    }
    onTakenIn(files.map(([path]) => path));
  }

  // The store's own copies of these files, taken in (for a change made on top of them).
  async function refresh(paths) {
    const store = database.transaction(kFiles, 'readonly').objectStore(kFiles);
    const values = await Promise.all(paths.map((path) => done(store.get(path))));
    takeIn(paths.map((path, i) => [path, values[i]]).filter(([, file]) => file));
  }

  // Every file under the game's directory whose bytes differ from the store's, and
  // (as [path, null]) every file of the store the game has removed since.
  function changedFiles() {
    const changed = [];
    const seen = new Set();
    const walk = (dir, prefix) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const full = dir + '/' + name;
        const mode = FS.stat(full).mode;
        if (FS.isDir(mode)) {
          walk(full, prefix + name + '/');
        } else if (FS.isFile(mode)) {
          seen.add(prefix + name);
          const contents = FS.readFile(full);
          if (!sameBytes(stored.get(prefix + name), contents)) {
            changed.push([prefix + name, { contents, mtime: FS.stat(full).mtime.getTime() }]);
          }
        }
      }
    };
    walk(root, '');
    for (const path of stored.keys()) if (!seen.has(path)) changed.push([path, null]);
    return changed;
  }

  // Writes what changed; the caller holds the lock. A write that fails is said, and the
  // files stay changed, so the next save tries them again.
  async function writeChanged() {
    const changed = changedFiles();
    if (!changed.length) return true;
    try {
      const transaction = database.transaction(kFiles, 'readwrite');
      const store = transaction.objectStore(kFiles);
      for (const [path, file] of changed) {
        if (file) store.put(file, path); else store.delete(path);
      }
      await finished(transaction);
    } catch (error) {
      onProblem(error);
      return false;
    }
    for (const [path, file] of changed) {
      if (file) stored.set(path, file.contents); else stored.delete(path);
    }
    if (channel) channel.postMessage({ files: changed });
    onProblem(null);
    return true;
  }

  // Saves the changed files; saves asked for while one is under way are done by one more.
  let saving = null;
  let again = false;
  function save() {
    if (!database) return Promise.resolve(false);
    if (saving) { again = true; return saving; }
    saving = (async () => {
      let ok;
      do {
        again = false;
        try {
          ok = await exclusive(writeChanged);
        } catch (error) {
          onProblem(error);
          ok = false;
        }
      } while (again);
      saving = null;
      return ok;
    })();
    return saving;
  }

  // A change made on top of the store's latest files, written before any other tab's:
  // the files named are taken in from the store, change() runs, and what changed is saved.
  function change(paths, work) {
    return exclusive(async () => {
      await refresh(paths);
      const result = work();
      if (!(await writeChanged())) throw new Error('it could not be saved');
      return result;
    });
  }

  const idle = () => saving || Promise.resolve(true);

  return { load, save, change, idle };
})();

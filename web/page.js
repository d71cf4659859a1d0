// The page around the game: loading (and what went wrong with it), the picture and its
// scaling, the keyboard (its F9 goes to the sound, sound.js; clicks, touch controls and
// controllers are controls.js's), the player's files (store.js), export and import, and
// the scripted runs of #script=URL.
'use strict';

(function () {
  const picture = document.getElementById('picture');
  const textCanvas = document.getElementById('text');
  const screenBox = document.getElementById('screen');
  const loadingBox = document.getElementById('loading');
  const loadingBar = document.getElementById('loading-bar');
  const loadingText = document.getElementById('loading-text');
  const endedNote = document.getElementById('ended');
  const problemBox = document.getElementById('problem');
  const problemText = document.getElementById('problem-text');
  const retryButton = document.getElementById('retry');
  const dumpBox = document.getElementById('dump');
  const pictureContext = picture.getContext('2d');
  const textContext = textCanvas.getContext('2d');
  const pictureImage = pictureContext.createImageData(320, 200);
  const textImage = textContext.createImageData(640, 400);

  const hash = new URLSearchParams(location.hash.slice(1));
  const scriptUrl = hash.get('script');
  const seed = hash.get('seed');

  // KeyboardEvent.code to the key's USB HID usage (the game's key table is indexed by it).
  const usages = { Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45,
    Equal: 46, BracketLeft: 47, BracketRight: 48, Backslash: 49, IntlHash: 50, Semicolon: 51,
    Quote: 52, Backquote: 53, Comma: 54, Period: 55, Slash: 56, CapsLock: 57, PrintScreen: 70,
    ScrollLock: 71, Pause: 72, Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77,
    PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumLock: 83,
    NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88,
    NumpadDecimal: 99, IntlBackslash: 100, ContextMenu: 101, ControlLeft: 224, ShiftLeft: 225,
    AltLeft: 226, MetaLeft: 227, ControlRight: 228, ShiftRight: 229, AltRight: 230,
    MetaRight: 231 };
  for (let i = 0; i < 26; ++i) usages['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (let i = 1; i <= 9; ++i) usages['Digit' + i] = 29 + i;
  usages.Digit0 = 39;
  for (let i = 1; i <= 12; ++i) usages['F' + i] = 57 + i;
  for (let i = 1; i <= 9; ++i) usages['Numpad' + i] = 88 + i;
  usages.Numpad0 = 98;

  const keyQueue = [];
  const pointerQueue = [];
  let running = false;       // the game is running and takes the keys
  let scripted = !!scriptUrl;
  let firstPictureAt = null;
  let wake = null;           // ends the game's wait for input (WebHost::Poll)

  // --- What went wrong, said on the page ------------------------------------------------
  // A problem of the player's files leaves the game playing; one of loading offers to try
  // again. null takes the problem's word away.
  let problemKind = null;
  function sayProblem(text, kind, retry = false) {
    if (text === null) {
      if (problemKind === kind) { problemBox.hidden = true; problemKind = null; }
      return;
    }
    problemKind = kind;
    problemText.textContent = text;
    retryButton.hidden = !retry;
    problemBox.hidden = false;
  }
  retryButton.addEventListener('click', () => location.reload());

  let started = false;
  function loadFailed(what) {
    if (started || problemKind === 'load') return;
    loadingBox.hidden = true;
    sayProblem('The game could not be loaded (' + what + '). Check the connection and try ' +
               'again.', 'load', true);
  }
  window.runewardLoadFailed = (file) => loadFailed(file + ' did not come');
  if (typeof WebAssembly !== 'object') {
    loadFailed('this browser runs no WebAssembly; a newer browser plays it');
  }
  // The data package's download reports its failure as an uncaught error.
  window.addEventListener('error', (event) => { if (!started) loadFailed(event.message); });

  // --- The picture ----------------------------------------------------------------------
  // 4:3 (320x200 shown as 320x240, as on the original display), scaled by whole numbers.
  function layOut() {
    const full = document.fullscreenElement === screenBox;
    const roomW = full ? screen.width : window.innerWidth - 32;
    const below = document.getElementById('touch').hidden ? 190 : 330;
    const roomH = full ? screen.height : window.innerHeight - below;
    const scale = Math.max(1, Math.floor(Math.min(roomW / 320, roomH / 240)));
    for (const canvas of [picture, textCanvas]) {
      canvas.style.width = 320 * scale + 'px';
      canvas.style.height = 240 * scale + 'px';
    }
    if (!full) {
      screenBox.style.width = 320 * scale + 'px';
      screenBox.style.height = 240 * scale + 'px';
    } else {
      screenBox.style.width = screenBox.style.height = '';
    }
  }
  window.addEventListener('resize', layOut);
  document.addEventListener('fullscreenchange', layOut);
  layOut();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else screenBox.requestFullscreen().catch(() => {});
    screenBox.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // --- The keyboard -----------------------------------------------------------------------
  // The keys held for the game, by KeyboardEvent.code, with the usage each went down as.
  const held = new Map();
  function queueKey(entry) {
    keyQueue.push(entry);
    if (wake) wake();
  }
  function sendKey(code, down, usage = usages[code], character = 0, ctrlOrAlt = false) {
    if (!down) {
      if (!held.has(code)) return;
      usage = held.get(code);
      held.delete(code);
    } else {
      held.set(code, usage);
    }
    queueKey(usage | (down ? 0x100 : 0) | (character << 9) | (ctrlOrAlt ? 0x10000 : 0));
  }
  const editing = () => running && Module._runeward_editor_input() === 1;
  const hooked = () => running && Module._runeward_keyboard_hook() === 1;

  // The usage a key goes to the game as: a letter as the player's layout names it (the key
  // marked C is C, wherever it lies), + and - of the main keys as the keypad's in play.
  function usageOf(event) {
    if (/^Key[A-Z]$/.test(event.code) && /^[a-z]$/i.test(event.key)) {
      return usages['Key' + event.key.toUpperCase()];
    }
    if (!event.code.startsWith('Numpad') && hooked() && !editing()) {
      if (event.key === '+' || event.key === '=') return usages.NumpadAdd;
      if (event.key === '-') return usages.NumpadSubtract;
    }
    return usages[event.code];
  }

  // The page's controls keep their keys while one has the focus; the game has the rest.
  function controlHasFocus() {
    const e = document.activeElement;
    return !!e && e !== document.body && e !== screenBox && !screenBox.contains(e);
  }

  function onKey(event, down) {
    if (event.target instanceof HTMLInputElement) return;
    if (event.code === 'F11') {
      if (down && !event.repeat) toggleFullscreen();
      event.preventDefault();
      return;
    }
    // F9 is the page's as in the window: the sound muted, or heard again.
    if (event.code === 'F9') {
      if (down && !event.repeat) RunewardSound.toggleMute();
      event.preventDefault();
      return;
    }
    if (!running || scripted) return;
    if (!down) {
      if (held.has(event.code)) { sendKey(event.code, false); event.preventDefault(); }
      return;
    }
    if (controlHasFocus()) return;
    // Tab goes round the page's controls, except in the map editor, whose palette it is.
    if (event.code === 'Tab' && !editing()) return;
    // The browser's own keys (reload, developer tools, ...) stay the browser's; the map
    // editor plays its map with F5.
    if (event.metaKey || (event.code === 'F5' && !editing()) || event.code === 'F12') return;
    const usage = usageOf(event);
    if (usage === undefined) return;
    const ctrlOrAlt = event.ctrlKey || event.altKey;
    let character = 0;
    if (event.key.length === 1 && !ctrlOrAlt) {
      const code = event.key.charCodeAt(0);
      if (code >= 32 && code < 127) character = code;
    }
    if (!event.repeat || held.has(event.code)) sendKey(event.code, true, usage, character, ctrlOrAlt);
    // Arrows, Space, Backspace and the rest do nothing else while the game has them.
    event.preventDefault();
  }
  window.addEventListener('keydown', (e) => onKey(e, true));
  window.addEventListener('keyup', (e) => onKey(e, false));

  const releaseControls = RunewardControls.attach({
    key: (code, down) => { if (running && !scripted) sendKey(code, down); },
    // A character typed on a touch screen's keyboard, for the game's typed keys.
    type: (character) => { if (running && !scripted) queueKey(0x100 | (character << 9)); },
    typing: () => running && !scripted && !hooked(),
    pointer: (event) => {
      if (!running || scripted) return;
      pointerQueue.push(event);
      if (wake) wake();
    },
    editing,
    playing: () => running && !scripted,
  });
  // A tab that loses the focus never sees its keys come up: they go up now.
  function releaseAll() {
    for (const code of [...held.keys()]) sendKey(code, false);
    releaseControls();
  }
  window.addEventListener('blur', releaseAll);
  document.addEventListener('visibilitychange', () => { if (document.hidden) releaseAll(); });

  // A button clicked with the mouse hands the keys back to the game.
  for (const button of document.querySelectorAll('nav button')) {
    button.addEventListener('click', (event) => { if (event.detail > 0) screenBox.focus(); });
  }

  // --- The player's files -------------------------------------------------------------------
  const kPlayerFiles = '/save/data';
  function saveProblem(error) {
    if (!error) { sayProblem(null, 'save'); return; }
    const full = error.name === 'QuotaExceededError' || /quota/i.test(error.message || '');
    sayProblem((full ? 'This browser\'s storage for the page is full: '
                     : 'Your files could not be saved (' + (error.message || error.name) + '): ') +
               'the latest high scores and maps are not kept yet. Play goes on; the next save ' +
               'tries again (Export my data keeps a copy).', 'save');
  }
  function saveFiles() {
    if (!scripted) RunewardStore.save();
  }
  const filesSaved = () => RunewardStore.idle();
  window.runewardSaveFiles = () => RunewardStore.save();

  function showEnded(text) {
    endedNote.textContent = text;
    endedNote.hidden = false;
  }

  // --- The game's side of the page ------------------------------------------------------------
  const page = {
    showPicture(rgba) {
      pictureImage.data.set(rgba);
      pictureContext.putImageData(pictureImage, 0, 0);
      if (firstPictureAt === null) {
        for (let i = 0; i < rgba.length; i += 4) {
          if (rgba[i] | rgba[i + 1] | rgba[i + 2]) {
            firstPictureAt = performance.now();
            window.runewardFirstPicture = firstPictureAt;
            break;
          }
        }
      }
    },
    showText(rgba) {
      textImage.data.set(rgba);
      textContext.putImageData(textImage, 0, 0);
      textCanvas.hidden = false;
    },
    hideText() { textCanvas.hidden = true; },
    nextKey() { return keyQueue.length ? keyQueue.shift() : -1; },
    nextPointer() { return pointerQueue.length ? pointerQueue.shift() : -1; },
    // Resolves when there is input for the game, or after ms milliseconds (sooner while a
    // controller is there, since controllers tell nothing by events).
    waitForInput(ms) {
      if (keyQueue.length || pointerQueue.length) return Promise.resolve();
      return new Promise((resolve) => {
        const timer = setTimeout(() => { wake = null; resolve(); },
                                 RunewardControls.padsSeen() && !scripted ? 16 : ms);
        wake = () => { clearTimeout(timer); wake = null; resolve(); };
      });
    },
    readPads: (at) => (scripted ? 0 : RunewardControls.readPads(HEAPF64, at, 4)),
    saveFiles,
    soundStarted: () => RunewardSound.started(),
    renderTune: (id, text) => RunewardSound.renderTune(id, text),
    runEnded(exit, dump) {
      running = false;
      RunewardSound.end();
      // The dump is for the scripted runs' readers; a player's run keeps it out of sight.
      dumpBox.textContent = dump;
      dumpBox.hidden = !scripted;
      document.title = 'runeward: ' + exit;
      if (!scripted) {
        // An error screen's message is also said where a screen reader hears it.
        let error = '';
        try { error = JSON.parse(dump).error || ''; } catch { /* no dump */ }
        if (error) sayProblem('The game stopped: ' + error, 'game');
        filesSaved().then(() => showEnded('The game has ended. Press a key or click to play again.'));
        const again = () => location.reload();
        setTimeout(() => {
          window.addEventListener('keydown', again, { once: true });
          screenBox.addEventListener('click', again, { once: true });
        }, 500);
      }
    },
  };

  // The game's state now, as the state dump has it (null before the game starts).
  window.runewardState = () => {
    if (!running) return null;
    const text = UTF8ToString(Module._runeward_live_dump());
    return text ? JSON.parse(text) : null;
  };

  // What the page has handed to Web Audio so far, and the sound controls' choices.
  window.runewardSound = () => RunewardSound.state();
  window.runewardSoundRecord = (count) => RunewardSound.record(count);
  window.runewardSoundRecording = () => RunewardSound.recording();

  // True while the game waits for input that has not come.
  window.runewardWaiting = () =>
    running && !keyQueue.length && !pointerQueue.length && Module._runeward_waiting_for_input() === 1;
  // True while the game takes raw keys, false while it reads typed characters.
  window.runewardKeyboardHook = () => running && Module._runeward_keyboard_hook() === 1;

  async function start() {
    started = true;
    loadingBox.hidden = true;
    const words = [];
    if (scriptUrl) {
      const response = await fetch(scriptUrl);
      if (!response.ok) {
        document.title = 'runeward: bad-script';
        dumpBox.textContent = 'cannot fetch ' + scriptUrl;
        return;
      }
      FS.mkdirTree('/run');
      FS.writeFile('/run/script.txt', new Uint8Array(await response.arrayBuffer()));
      words.push('--script', '/run/script.txt');
      if (seed !== null) words.push('--seed', seed);
    }
    running = true;
    if (!scripted) RunewardSound.begin(Module);
    screenBox.focus();
    callMain(words);
  }

  window.Module = {
    page,
    preRun: [() => {
      // The player's files, read in before the game starts (a scripted run plays on a
      // copy of the bundle of its own).
      if (scripted) return;
      addRunDependency('runeward-save');
      RunewardStore.load(kPlayerFiles, {
        problem: saveProblem,
      }).catch((error) => {
        sayProblem('Your saved files could not be read (' + (error.message || error.name) +
                   '): this visit plays on a fresh copy and saves nothing.', 'store');
      }).finally(() => removeRunDependency('runeward-save'));
    }],
    onAbort: (what) => {
      if (!started) loadFailed(String(what));
      else sayProblem('The game stopped with an error (' + what + ').', 'load', true);
    },
    onRuntimeInitialized: () => { start(); },
    setStatus(text) {
      const m = text.match(/\((\d+(?:\.\d+)?)\/(\d+)\)/);
      if (m) loadingBar.style.width = (100 * m[1] / m[2]) + '%';
      if (text) loadingText.textContent = text.replace(/\(.*\)/, '').trim() || 'Loading…';
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };

  // --- Export and import ------------------------------------------------------------------------
  // Every file under a directory of the file system, as [path below it, bytes, date].
  function filesUnder(dir, prefix = '') {
    const found = [];
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      const mode = FS.stat(path).mode;
      if (FS.isDir(mode)) found.push(...filesUnder(path, prefix + name + '/'));
      else if (FS.isFile(mode)) found.push([prefix + name, FS.readFile(path), FS.stat(path).mtime]);
    }
    return found;
  }

  document.getElementById('export').addEventListener('click', () => {
    if (typeof FS === 'undefined') return;
    const blob = new Blob([RunewardZip.write(filesUnder(kPlayerFiles, 'runeward/'))],
                          { type: 'application/zip' });
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'runeward-data.zip';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  });

  // A campaign is every folder holding a local.dat; it goes into the data directory under
  // its folder's name (the archive's or folder's own name when local.dat is at its top)
  // and is added to global.dat, with its title from a global.dat that came along.
  function importCampaigns(entries, sourceName) {
    const decoder = new TextDecoder('latin1');
    const titles = {};
    for (const [path, bytes] of entries) {
      if (path.split('/').pop().toLowerCase() !== 'global.dat') continue;
      for (const line of decoder.decode(bytes).split(/\r?\n/)) {
        const comma = line.indexOf(',');
        if (comma > 0) titles[line.slice(0, comma).trim().toLowerCase()] = line.slice(comma + 1).trim();
      }
    }
    const campaigns = entries
      .filter(([path]) => path.split('/').pop().toLowerCase() === 'local.dat')
      .map(([path]) => path.slice(0, path.length - 'local.dat'.length));
    if (!campaigns.length) throw new Error('no campaign in it (no local.dat)');
    const globalPath = kPlayerFiles + '/global.dat';
    let list = decoder.decode(FS.readFile(globalPath));
    const added = [];
    for (const folder of campaigns) {
      const name = (folder.replace(/\/$/, '').split('/').pop() ||
                    sourceName.replace(/\.zip$/i, '')).toLowerCase();
      if (!/^[a-z0-9_-]{1,8}$/.test(name) || name === 'custom') {
        throw new Error('"' + name + '" cannot name a campaign: at most eight letters or digits');
      }
      for (const [path, bytes] of entries) {
        if (!path.startsWith(folder) || path.endsWith('/')) continue;
        const target = kPlayerFiles + '/' + name + '/' + path.slice(folder.length);
        FS.mkdirTree(target.slice(0, target.lastIndexOf('/')));
        FS.writeFile(target, bytes);
      }
      const known = list.split(/\r?\n/).some((line) => line.split(',')[0].trim().toLowerCase() === name);
      if (!known) {
        if (list.length && !list.endsWith('\n')) list += '\r\n';
        list += name + ', ' + (titles[name] || name).slice(0, 24) + '\r\n';
      }
      added.push(name);
    }
    FS.writeFile(globalPath, new TextEncoder().encode(list));
    return added;
  }

  async function finishImport(work) {
    try {
      const [entries, sourceName] = await work;
      // On top of the campaign list as the store has it now: another tab may have
      // imported one since this page was loaded.
      const added = await RunewardStore.change(['global.dat'],
                                               () => importCampaigns(entries, sourceName));
      alert('Imported: ' + added.join(', ') + '. The page starts again to show it in the selector.');
      location.reload();
    } catch (error) {
      alert('Cannot import: ' + error.message);
    }
  }

  for (const which of ['import-zip', 'import-folder']) {
    document.getElementById(which + '-button').addEventListener('click',
      () => document.getElementById(which).click());
  }
  document.getElementById('import-zip').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (!file) return;
    finishImport(file.arrayBuffer().then(async (buffer) =>
      [await RunewardZip.read(new Uint8Array(buffer)), file.name]));
  });
  document.getElementById('import-folder').addEventListener('change', (event) => {
    const files = [...event.target.files];
    if (!files.length) return;
    finishImport(Promise.all(files.map(async (f) =>
      [f.webkitRelativePath || f.name, new Uint8Array(await f.arrayBuffer())]))
      .then((entries) => [entries, files[0].webkitRelativePath.split('/')[0]]));
  });
})();

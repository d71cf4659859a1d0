// The player's files and the page's loading in a real headless Chromium: two tabs that
// save high scores and import campaigns keep every one of them, a campaign left in the
// page is continued after a reload and its run watched from the table, a full storage quota
// is said on the page while the game plays on, and a game that cannot be loaded says so
// and loads on "Try again".
//
//   node page_files_test.js SITE REFERENCES SCRIPTS OUT    (as page_test.js)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const { serve, newProfile, launch } = require('./browser');
const { state, frames, play, openPage, linesOfScript, kToFirstMap, firstPicture } = require('./play');

const [site, references, scripts, out] = process.argv.slice(2).map((p) => path.resolve(p));
const tutorialLines = fs.readFileSync(path.join(scripts, 'tutorial.txt'), 'utf8').split('\n');

let server;
test.before(async () => {
  server = await serve({ '/': site });
  fs.mkdirSync(out, { recursive: true });
});
test.after(() => server.close());

async function withBrowser(work) {
  const profile = newProfile();
  const browser = await launch(profile);
  try {
    await work(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// The player's file as the page's game sees it ('' when there is none).
const fileText = (page, file) => page.evaluate((f) => {
  const full = '/save/data/' + f;
  return FS.analyzePath(full).exists ? new TextDecoder('latin1').decode(FS.readFile(full)) : '';
}, file);

// Leaves the campaign for the table and enters name, on the keyboard or in the field
// where a touch screen's keyboard types.
async function enterHighScore(page, name, byTouch) {
  await play(page, ['tap Esc']);
  await page.waitForFunction(() => !window.runewardKeyboardHook(), { timeout: 20000 });
  if (byTouch) {
    // A tap on the picture gives the field the focus, and ends nothing.
    await page.evaluate(() => {
      const options = { pointerType: 'touch', isPrimary: true, bubbles: true, pointerId: 7 };
      const screen = document.getElementById('screen');
      screen.dispatchEvent(new PointerEvent('pointerdown', options));
      screen.dispatchEvent(new PointerEvent('pointerup', options));
    });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'type-in');
    await page.keyboard.type(name + 'q');
    await page.keyboard.press('Backspace');
    await frames(page, 5);
  } else {
    await page.keyboard.type(name);
  }
  await page.keyboard.press('Enter');
  await frames(page, 10);
  const deadline = Date.now() + 20000;
  while (await page.title() !== 'runeward: program-end') {
    assert.ok(Date.now() < deadline, 'the program ends after the table');
    await page.keyboard.type('x');
    await new Promise((r) => setTimeout(r, 200));
  }
  await page.evaluate(() => window.runewardSaveFiles());
}

async function importCampaign(page, zip) {
  await page.bringToFront();
  page.on('dialog', (dialog) => dialog.accept());
  await Promise.all([page.waitForNavigation({ timeout: 30000 }),
                     page.$('#import-zip').then((input) => input.uploadFile(path.join(references, zip)))]);
  await firstPicture(page);
}

test('two tabs each save a high score (the second typed as on a touch screen) and import a ' +
     'campaign, and a reload keeps all four',
     { timeout: 180000 }, async () => withBrowser(async (browser) => {
  // (A tab behind another runs slowly: each starts in front.)
  const tabs = [];
  for (let i = 0; i < 2; ++i) {
    tabs.push(await openPage(browser, server.url + '/'));
    await firstPicture(tabs[i].page);
  }
  // A table with room for both scores at its bottom, written in A: B takes it in.
  const low = ['Aldric', 'Brenna', 'Corwin', 'Dagny', 'Eamon', 'Freya', 'Gorm', 'Hilde', 'Ivo', 'Jora']
    .map((name, i) => `${name.padEnd(8)}\r\n ${i < 8 ? 900 - 100 * i : 20 - 10 * (i - 8)} \r\n`).join('');
  await tabs[0].page.evaluate((text) => {
    FS.writeFile('/save/data/tutorial/high.txt', new TextEncoder().encode(text));
    return window.runewardSaveFiles();
  }, low);
  await tabs[1].page.waitForFunction((text) => new TextDecoder().decode(
    FS.readFile('/save/data/tutorial/high.txt')) === text, { timeout: 5000 }, low);
  // Both tabs win the first map; then A enters its name, and B after it. (The tab played
  // is the one in front: a browser slows down the timers of the others.)
  const firstMap = [...kToFirstMap, ...linesOfScript(tutorialLines, '# 2D 13R', '# 27R')];
  for (const { page } of tabs) {
    await page.bringToFront();
    await play(page, firstMap);
    assert.equal((await state(page)).state.mapNumber, 2, 'map 1 won');
  }
  for (const [{ page }, name, byTouch] of [[tabs[0], 'Alpha', false], [tabs[1], 'Bravo', true]]) {
    await page.bringToFront();
    await enterHighScore(page, name, byTouch);
  }
  // Each imports a campaign of its own: B's was loaded before A's import.
  await importCampaign(tabs[0].page, 'campaign.zip');
  await importCampaign(tabs[1].page, 'campaign2.zip');

  const { page, errors } = await openPage(browser, server.url + '/');
  await firstPicture(page);
  const table = await fileText(page, 'tutorial/high.txt');
  assert.match(table, /Alpha {3}\r\n/, 'the first tab\'s high score');
  assert.match(table, /Bravo {3}\r\n/, 'the second tab\'s high score');
  const list = await fileText(page, 'global.dat');
  assert.match(list, /\r\nmycamp, My Own Campaign\r\n/);
  assert.match(list, /\r\nyourcamp, Your Campaign\r\n/);
  assert.equal(await fileText(page, 'mycamp/local.dat'), await fileText(page, 'tutorial/local.dat'));
  assert.equal(await fileText(page, 'yourcamp/local.dat'), await fileText(page, 'tutorial/local.dat'));
  for (const tab of [...tabs, { errors }]) assert.deepEqual(tab.errors, []);
}));

// The player's file as the page's store holds it in IndexedDB (null when it holds none).
const storedText = (page, file) => page.evaluate((f) => new Promise((resolve, reject) => {
  const request = indexedDB.open('runeward-player-files');
  request.onerror = () => reject(request.error);
  request.onsuccess = () => {
    const db = request.result;
    const get = db.transaction('files').objectStore('files').get(f);
    get.onsuccess = () => {
      db.close();
      resolve(get.result ? new TextDecoder('latin1').decode(get.result.contents) : null);
    };
    get.onerror = () => { db.close(); reject(get.error); };
  };
}), file);

// Waits until the store's copy of the file passes the check.
async function untilStored(page, file, check, what) {
  const deadline = Date.now() + 20000;
  for (;;) {
    const text = await storedText(page, file);
    if (check(text)) return text;
    assert.ok(Date.now() < deadline, `${what} (${file}: ${JSON.stringify(text)})`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// "tiny", first in the list: four maps each won by three steps east, in the first
// campaign's pictures, with a table of ten entries of 1 point. Saved, for the next load.
const addTinyCampaign = (page) => page.evaluate(() => {
  const dir = '/save/data/';
  const text = (f) => new TextDecoder('latin1').decode(FS.readFile(dir + f));
  const put = (f, t) => FS.writeFile(dir + f, typeof t === 'string' ? new TextEncoder().encode(t) : t);
  const list = text('global.dat');
  const first = list.slice(0, list.indexOf(','));
  const script = text(first + '/local.dat');
  const value = (key) => script.match(new RegExp('^' + key + ', *([^\r\n]*)', 'm'))[1];
  FS.mkdir(dir + 'tiny');
  for (const name of FS.readdir(dir + first)) {
    if (name.endsWith('.bsp')) put('tiny/' + name, FS.readFile(dir + first + '/' + name));
  }
  const wall = 'w'.repeat(30) + '\r\n';
  const inner = 'w' + ' '.repeat(28) + 'w\r\n';
  const map = wall + Array.from({ length: 13 }, (_, i) =>
    (i === 6 ? 'w' + ' '.repeat(25) + '*$  \r\n' : inner)).join('') + wall;
  let local = '';
  for (let m = 1; m <= 4; ++m) {
    local += `[MAP${m}]\r\nfilename, east${m}\r\nobjective, leave_east\r\n` +
      (m === 1 ? `tileset, ${value('tileset')}\r\nscreen-won, ${value('screen-won')}\r\n` +
                 `screen-lost, ${value('screen-lost')}\r\n` : '') + `[/MAP${m}]\r\n\r\n`;
    put(`tiny/east${m}.dat`, map);
  }
  put('tiny/local.dat', local);
  put('tiny/high.txt', Array.from({ length: 10 }, (_, i) => `LOW${i}    \r\n 1 \r\n`).join(''));
  put('global.dat', 'tiny, Tiny Steps\r\n' + list);
  return window.runewardSaveFiles();
});

// One map of "tiny" won: three steps east, then the key after the won picture.
const kSteps = ['tap Right', 'frames 12', 'tap Right', 'frames 12', 'tap Right', 'frames 12'];
const kWinMap = [...kSteps, 'idle', 'tap Enter', 'frames 3'];

test('a campaign left on map 3 is continued there after a reload, and the table\'s W plays its ' +
     'entry\'s run back to its score',
     { timeout: 180000 }, async () => withBrowser(async (browser) => {
  const { page, errors } = await openPage(browser, server.url + '/');
  await firstPicture(page);
  await addTinyCampaign(page);
  await page.reload();
  await firstPicture(page);

  // Two maps won; map 3 is kept as it begins, and the tab is closed there.
  await play(page, [...kToFirstMap, ...kWinMap, ...kWinMap]);
  const left = (await state(page)).state;
  assert.equal(left.mapNumber, 3);
  assert.ok(left.mapStartScore > 0);
  await untilStored(page, 'kept-places/tiny.txt', (t) => t && t.includes('map 3\n') &&
                    t.includes(`score ${left.mapStartScore}\n`), 'the place is saved as map 3 begins');
  await page.reload();
  await firstPicture(page);

  // R on the selector continues on map 3 with its start score; maps 3 and 4 won, and
  // the name goes into the table.
  await play(page, kToFirstMap.slice(0, -2));
  await page.screenshot({ path: path.join(out, 'selector-continue.png') });
  await play(page, ['tap R', 'frames 5']);
  const continued = (await state(page)).state;
  assert.deepEqual([continued.campaignDir, continued.mapNumber, continued.score],
                   ['tiny', 3, left.mapStartScore]);
  await play(page, [...kWinMap, ...kSteps]);
  await page.waitForFunction(() => !window.runewardKeyboardHook(), { timeout: 20000 });
  const finalScore = (await state(page)).state.mapStartScore;
  await page.keyboard.type('Bob');
  await page.keyboard.press('Enter');
  const run = await untilStored(page, 'tiny/run00001.txt', (t) => t !== null, 'the run is kept');
  assert.match(run, new RegExp(`# entry ${finalScore} Bob {5}\n`));
  assert.match(run, new RegExp(`# place tiny map 3\n# place tiny score ${left.mapStartScore}\n`));
  await untilStored(page, 'kept-places/tiny.txt', (t) => t === null,
                    'a campaign played to its end has no place left in the store');

  // The next visit leaves map 1 at once for the table, where W plays Bob's run back
  // (fast, with Space held) to his score.
  await page.reload();
  await firstPicture(page);
  await play(page, [...kToFirstMap, 'tap Esc', 'idle']);
  await page.screenshot({ path: path.join(out, 'table-watch.png') });
  await play(page, ['tap W', 'press Space']);
  await page.waitForFunction(() => (window.runewardState() || {}).playback, { timeout: 60000 });
  await play(page, ['release Space']);
  const { playback } = await state(page);
  assert.deepEqual(playback, { reached: true, score: finalScore, exit: 'table' });
  assert.deepEqual(errors, []);
}));

test('a full storage quota is said on the page while the game plays on, and a later save ' +
     'that succeeds takes the word away', { timeout: 60000 }, async () => withBrowser(async (browser) => {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const cdp = await page.createCDPSession();
  await cdp.send('Storage.overrideQuotaForOrigin', { origin: server.url, quotaSize: 1024 });
  await page.goto(server.url + '/');
  await firstPicture(page);
  // The first visit copies the bundled data, which cannot be kept in 1 KB.
  await page.waitForFunction(() => !document.getElementById('problem').hidden, { timeout: 20000 });
  assert.match(await page.$eval('#problem-text', (e) => e.textContent), /storage for the page is full/);
  assert.equal(await page.$eval('#problem', (e) => e.getAttribute('role')), 'alert');
  await page.screenshot({ path: path.join(out, 'quota-full.png') });
  await play(page, kToFirstMap);
  assert.equal((await state(page)).state.mapNumber, 1, 'the game plays on');

  await cdp.send('Storage.overrideQuotaForOrigin', { origin: server.url });
  assert.equal(await page.evaluate(() => window.runewardSaveFiles()), true);
  assert.equal(await page.$eval('#problem', (e) => e.hidden), true);
  assert.deepEqual(errors, []);
}));

test('a runeward.wasm that does not come, and a browser without WebAssembly, are said on the ' +
     'page, and "Try again" loads the game', { timeout: 60000 }, async () => withBrowser(async (browser) => {
  const page = await browser.newPage();
  await page.setRequestInterception(true);
  let failing = true;
  page.on('request', (request) => {
    if (failing && request.url().endsWith('/runeward.wasm')) request.respond({ status: 404, body: '' });
    else request.continue();
  });
  await page.goto(server.url + '/');
  await page.waitForFunction(() => !document.getElementById('problem').hidden, { timeout: 20000 });
  assert.match(await page.$eval('#problem-text', (e) => e.textContent), /could not be loaded/);
  assert.equal(await page.$eval('#loading', (e) => e.hidden), true, 'no "Downloading" left up');
  await page.screenshot({ path: path.join(out, 'load-failed.png') });
  failing = false;
  await Promise.all([page.waitForNavigation(), page.click('#retry')]);
  await firstPicture(page);
  assert.equal(await page.$eval('#problem', (e) => e.hidden), true);

  const bare = await browser.newPage();
  await bare.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  await bare.goto(server.url + '/');
  await bare.waitForFunction(() => !document.getElementById('problem').hidden, { timeout: 20000 });
  assert.match(await bare.$eval('#problem-text', (e) => e.textContent), /no WebAssembly/);
  assert.equal(await bare.$eval('#retry', (e) => e.hidden), false);
}));

test('the files kept by the first pages (IDBFS, "/save") are taken over, and an export ' +
     'carries the files\' dates', { timeout: 60000 }, async () => withBrowser(async (browser) => {
  const { page, errors } = await openPage(browser, server.url + '/how-to-play.txt');
  const table = 'Oldtimer\r\n 950 \r\n';
  const when = new Date(2024, 4, 17, 10, 30, 20);
  // The old store as IDBFS wrote it: every path of the mount, folders without contents.
  await page.evaluate((text, time) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
    open.onsuccess = () => {
      const t = open.result.transaction('FILE_DATA', 'readwrite');
      const files = t.objectStore('FILE_DATA');
      for (const dir of ['/save/data', '/save/data/tutorial']) {
        files.put({ timestamp: new Date(time), mode: 16877 }, dir);
      }
      files.put({ timestamp: new Date(time), mode: 33188, contents: new TextEncoder().encode(text) },
                '/save/data/tutorial/high.txt');
      t.oncomplete = () => { open.result.close(); resolve(); };
      t.onerror = reject;
    };
    open.onerror = reject;
  }), table, when.getTime());
  await page.goto(server.url + '/');
  await firstPicture(page);
  assert.equal(await fileText(page, 'tutorial/high.txt'), table);
  // The rest of the bundle is copied beside it, and all of it is in the new store.
  assert.ok((await fileText(page, 'tutorial/local.dat')).length > 0);
  await page.evaluate(() => window.runewardSaveFiles());
  await page.reload();
  await firstPicture(page);
  assert.equal(await fileText(page, 'tutorial/high.txt'), table, 'kept after a reload');

  // The export's entries: the table with its own date, in the local header and the
  // central directory, as MS-DOS keeps it.
  const dates = await page.evaluate(async () => {
    let blob = null;
    URL.createObjectURL = (b) => { blob = b; return 'blob:kept'; };
    HTMLAnchorElement.prototype.click = function () {};
    document.getElementById('export').click();
    const zip = new Uint8Array(await blob.arrayBuffer());
    const view = new DataView(zip.buffer);
    const name = new TextEncoder().encode('runeward/tutorial/high.txt');
    const found = [];
    for (let at = 0; at + 46 < zip.length; ++at) {
      const signature = view.getUint32(at, true);
      const nameAt = signature === 0x04034b50 ? at + 30 : signature === 0x02014b50 ? at + 46 : -1;
      if (nameAt < 0 || view.getUint16(at + (signature === 0x04034b50 ? 26 : 28), true) !== name.length) continue;
      if (!name.every((b, i) => zip[nameAt + i] === b)) continue;
      const timeAt = at + (signature === 0x04034b50 ? 10 : 12);
      found.push([view.getUint16(timeAt, true), view.getUint16(timeAt + 2, true)]);
    }
    return found;
  });
  const dos = [(10 << 11) | (30 << 5) | (20 >> 1), ((2024 - 1980) << 9) | (5 << 5) | 17];
  assert.deepEqual(dates, [dos, dos]);
  assert.deepEqual(errors, []);
}));

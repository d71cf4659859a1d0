// The page's other ways of playing, in a real headless Chromium: taps on a phone's touch
// screen (the picture, and the on-screen controls), a game controller through the
// Gamepad API (stubbed at the page's boundary: a headless browser has none), a key held
// while the tab loses the focus, the keyboard's layout and Tab; and the map editor,
// painted with the mouse, saved into the player's files and played.
//
//   node page_controls_test.js SITE REFERENCES SCRIPTS OUT    (as page_test.js)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const { serve, newProfile, launch } = require('./browser');
const { state, frames, idle, play, openPage, firstPicture } = require('./play');

const [site, references, , out] = process.argv.slice(2).map((p) => path.resolve(p));
const selectorHash = JSON.parse(fs.readFileSync(path.join(references, 'selector.json'), 'utf8')).screenHash;

let server;
let browser;
let profile;
test.before(async () => {
  server = await serve({ '/': site });
  fs.mkdirSync(out, { recursive: true });
  profile = newProfile();
  browser = await launch(profile);
});
test.after(async () => {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
  await server.close();
});

const hero = async (page) => {
  const { state: s } = await state(page);
  return [s.heroX, s.heroY];
};
// The names of the sounds the game started since `before` of them.
const soundsSince = async (page, before) => (await state(page)).sounds.slice(before).map((s) => s.name);
const soundCount = async (page) => (await state(page)).sounds.length;
// Lets the game take what was done, and the hero finish his step: twenty frames, or less
// when the game waits for input.
const settle = (page) => frames(page, 20);

// Passes the intro's two pictures with press(), then the selector's Enter, and waits
// until the tutorial's first map is played.
async function toFirstMap(page, press) {
  await idle(page);
  const shown = (await state(page)).screenHash;
  await press();
  await page.waitForFunction((hash) => window.runewardState().screenHash !== hash,
                             { timeout: 10000 }, shown);
  await idle(page);
  await press();
  await page.waitForFunction((hash) => window.runewardState().screenHash === hash,
                             { timeout: 10000 }, selectorHash);
  await press();
  await onFirstMap(page);
  await settle(page);
}
// Waits until the game plays the tutorial's first map.
const onFirstMap = (page) => page.waitForFunction(() => {
  const s = window.runewardState().state;
  return s.campaignDir === 'tutorial' && s.mapNumber === 1 && s.heroX > 0;
}, { timeout: 10000 });

async function tapElement(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await settle(page);
}

test('on a phone a tap passes every "press a key", the on-screen controls walk and strike, ' +
     'and they stay out of a desktop\'s way', { timeout: 90000 }, async () => {
  const { page, errors } = await openPage(browser, 'about:blank');
  await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true,
                                   hasTouch: true },
                       userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  await page.goto(server.url + '/');
  await firstPicture(page);
  assert.equal(await page.$eval('#touch', (e) => e.hidden), false, 'the controls on a phone');
  // The intro's two pictures, then the selector's Enter: three taps on the picture.
  await toFirstMap(page, () => tapElement(page, '#picture'));
  await page.screenshot({ path: path.join(out, 'phone.png') });

  // Strike tapped, then a direction: a blow, and the hero stays where he is.
  const start = await hero(page);
  let before = await soundCount(page);
  await tapElement(page, '#actions [data-key="Space"]');
  assert.equal(await page.$eval('#actions [data-key="Space"]', (e) => e.getAttribute('aria-pressed')),
               'true', 'Strike waits for its direction');
  await tapElement(page, '#pad .right');
  assert.ok((await soundsSince(page, before)).some((n) => n.startsWith('blow')), 'a blow');
  assert.deepEqual(await hero(page), start);
  assert.equal(await page.$eval('#actions [data-key="Space"]', (e) => e.getAttribute('aria-pressed')),
               'false');
  // Two steps down, one right: the tutorial's way to its first key.
  await tapElement(page, '#pad .down');
  await tapElement(page, '#pad .down');
  await tapElement(page, '#pad .right');
  assert.deepEqual(await hero(page), [start[0] + 1, start[1] + 2]);
  assert.deepEqual((await state(page)).keysHeld, [], 'no key left held');
  assert.deepEqual(errors, []);

  // A desktop never sees them.
  const desktop = await browser.newPage();
  await desktop.goto(server.url + '/');
  await firstPicture(desktop);
  assert.equal(await desktop.$eval('#touch', (e) => e.hidden), true);
  await desktop.close();
  await page.close();
});

test('a game controller walks and strikes with the desktop\'s buttons, a key held while the ' +
     'tab loses the focus is let go, letters follow the layout, and Tab reaches the buttons',
     { timeout: 90000 }, async () => {
  const { page, errors } = await openPage(browser, 'about:blank');
  // The Gamepad API at the page's boundary: one standard pad whose buttons and stick the
  // test sets.
  await page.evaluateOnNewDocument(() => {
    const pad = { buttons: new Array(17).fill(0), axes: [0, 0, 0, 0] };
    window.testPad = pad;
    window.testPadReads = 0;
    navigator.getGamepads = () => (++window.testPadReads, [{ index: 0, id: 'test pad', connected: true, mapping: 'standard',
      buttons: pad.buttons.map((v) => ({ pressed: v > 0.5, value: v })), axes: pad.axes.slice() }]);
    window.testPadPress = (button, value) => { pad.buttons[button] = value; };
    window.testPadStick = (x, y) => { pad.axes[0] = x; pad.axes[1] = y; };
  });
  await page.goto(server.url + '/');
  await firstPicture(page);
  // The phone left the tutorial on its first map, and the selector shows so: that place
  // goes, for the selector as the desktop's run draws it.
  await page.evaluate(() => {
    const places = '/save/data/kept-places';
    if (FS.analyzePath(places).exists) {
      for (const name of FS.readdir(places)) if (name.endsWith('.txt')) FS.unlink(places + '/' + name);
    }
    return window.runewardSaveFiles();
  });
  await page.reload();
  await firstPicture(page);
  // The page listens for controllers from the first key or click on: a click beside the
  // picture here, which gives the game no key.
  await page.click('h1');
  assert.equal((await state(page)).keysHeld.length, 0);
  // Each change is read by the game (twice, to be sure) before the next one.
  const pad = async (...steps) => {
    for (const [what, ...values] of steps) {
      const reads = await page.evaluate((w, v) => {
        if (w === 'stick') window.testPadStick(...v); else window.testPadPress(...v);
        return window.testPadReads;
      }, what, values);
      await page.waitForFunction((n) => window.testPadReads >= n + 2, { timeout: 5000 }, reads);
      await frames(page, 2);
    }
    await settle(page);
  };
  // Start is Enter: past the intro and the selector.
  await toFirstMap(page, () => pad(['button', 9, 1], ['button', 9, 0]));
  const start = await hero(page);
  // A held with the d-pad's right: a blow; then the stick down walks a step.
  const before = await soundCount(page);
  await pad(['button', 0, 1], ['button', 15, 1], ['button', 15, 0], ['button', 0, 0]);
  assert.ok((await soundsSince(page, before)).some((n) => n.startsWith('blow')), 'a blow');
  assert.deepEqual(await hero(page), start);
  await pad(['stick', 0, 0.9], ['stick', 0, 0]);
  assert.deepEqual(await hero(page), [start[0], start[1] + 1]);
  assert.deepEqual((await state(page)).keysHeld, [], 'the pad holds nothing');

  // Down held, and the tab loses the focus: the key goes up, the hero stops.
  await page.keyboard.down('ArrowDown');
  await frames(page, 2);
  assert.ok((await state(page)).keysHeld.includes(80), 'Down held');
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await settle(page);
  assert.deepEqual((await state(page)).keysHeld, [], 'the keys let go with the focus');
  const stopped = await hero(page);
  await frames(page, 30);
  assert.deepEqual(await hero(page), stopped, 'the hero stopped');
  await page.keyboard.up('ArrowDown');

  // On a Dvorak keyboard the key marked S lies where QWERTY has O: held with Right, an arrow
  // is shot. The main keys' + switches the fast animation on.
  const shots = await soundCount(page);
  await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { key: 's', code: 'KeyO' })));
  await frames(page, 2);
  assert.ok((await state(page)).keysHeld.includes(31), 'the key marked S is S');
  await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keyup', { key: 's', code: 'KeyO' })));
  await settle(page);
  await page.keyboard.down('Shift');
  await page.keyboard.down('Equal');
  await frames(page, 5);
  await page.keyboard.up('Equal');
  await page.keyboard.up('Shift');
  await settle(page);
  assert.equal((await state(page)).state.fastMode, -1, '+ switches the fast animation on');

  // Tab leaves the game for the page's controls, which work from the keyboard.
  await page.focus('#screen');
  await page.keyboard.press('Tab');
  const focused = await page.evaluate(() => document.activeElement.id);
  assert.notEqual(focused, 'screen');
  assert.ok(focused, 'a control has the focus');
  const muted = (await page.evaluate(() => window.runewardSound())).muted;
  for (let i = 0; i < 6 && (await page.evaluate(() => document.activeElement.id)) !== 'mute'; ++i) {
    await page.keyboard.press('Tab');
  }
  assert.equal(await page.evaluate(() => document.activeElement.id), 'mute', 'Tab reaches Sound');
  await page.keyboard.press('Enter');
  assert.equal((await page.evaluate(() => window.runewardSound())).muted, !muted, 'Enter works it');
  assert.deepEqual(await hero(page), stopped, 'the game did not take those keys');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the map editor on the custom-map setup paints with the mouse, types its codes, saves ' +
     'into the player\'s files and plays the map', { timeout: 90000 }, async () => {
  const { page, errors } = await openPage(browser, server.url + '/');
  await firstPicture(page);
  await play(page, ['idle', 'tap Enter', 'frames 1', 'idle', 'tap Enter', 'frames 3', 'tap C',
                    'frames 5', 'tap E', 'frames 5', 'idle']);
  let editor = (await state(page)).editor;
  assert.ok(editor, 'the editor runs');
  assert.match(editor.file, /^custom\\/i);
  const file = editor.file.replace(/\\/g, '/').toLowerCase();

  // A click on the cell (2, 1) paints it with the code being placed.
  const box = await (await page.$('#picture')).boundingBox();
  const cell = (x, y) => [box.x + (35 + 8 * x + 4) * box.width / 320,
                          box.y + (39 + 8 * y + 4) * box.height / 200];
  assert.equal(editor.rows[1][2], ' ');
  await page.mouse.click(...cell(2, 1));
  await settle(page);
  editor = (await state(page)).editor;
  assert.equal(editor.rows[1][2], editor.code, 'painted');
  assert.equal(editor.dirty, true);
  // A code typed at the cursor: the character counts.
  const [cx, cy] = [editor.cursorX, editor.cursorY];
  await play(page, ['tap t', 'idle']);
  editor = (await state(page)).editor;
  assert.equal(editor.rows[cy][cx], 't', 'a troll typed in');

  // Ctrl+S saves into the player's files, as the store keeps them.
  await page.keyboard.down('Control');
  await page.waitForFunction(() => window.runewardState().keysHeld.includes(29), { timeout: 5000 });
  await page.keyboard.press('KeyS');
  await page.waitForFunction(() => !window.runewardState().editor.dirty, { timeout: 5000 })
    .catch(() => {});
  await page.keyboard.up('Control');
  await settle(page);
  assert.equal((await state(page)).editor.dirty, false, 'saved');
  await page.evaluate(() => window.runewardSaveFiles());
  const kept = await page.evaluate((key) => new Promise((resolve, reject) => {
    const open = indexedDB.open('runeward-player-files');
    open.onsuccess = () => {
      const get = open.result.transaction('files').objectStore('files').get(key);
      get.onsuccess = () => resolve(get.result && new TextDecoder('latin1').decode(get.result.contents));
      get.onerror = reject;
    };
    open.onerror = reject;
  }), file);
  assert.ok(kept, `${file} is kept`);
  assert.deepEqual(kept.split('\r\n').slice(0, 15), editor.rows, 'the map as painted');

  // F5 plays it: the hero walks; Escape comes back to the editor.
  await play(page, ['tap f5', 'frames 20']);
  assert.equal((await state(page)).state.playMode, 1, 'a custom map played');
  const start = await hero(page);
  await play(page, ['tap right', 'frames 10']);
  assert.notDeepEqual(await hero(page), start, 'the hero walks in the test play');
  await page.screenshot({ path: path.join(out, 'editor-test-play.png') });
  await play(page, ['tap esc', 'frames 5', 'idle']);
  assert.equal((await state(page)).editor.message, 'Test play left');
  await page.screenshot({ path: path.join(out, 'editor.png') });
  assert.deepEqual(errors, []);
  await page.close();
});

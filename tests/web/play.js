// Test support: the page played in real time as an input script plays the game, and the
// game's state as the page's tests look at it.
'use strict';

const assert = require('node:assert/strict');

// Script key names to the keys of puppeteer's keyboard.
const keyNames = { esc: 'Escape', enter: 'Enter', space: 'Space', period: 'Period', up: 'ArrowUp',
  down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', kpplus: 'NumpadAdd',
  kpminus: 'NumpadSubtract', f5: 'F5', f9: 'F9' };
function keyOf(name) {
  const key = keyNames[name.toLowerCase()];
  if (key) return key;
  if (/^[a-z]$/i.test(name)) return 'Key' + name.toUpperCase();
  throw new Error('no key for ' + name);
}

const state = (page) => page.evaluate(() => window.runewardState());

// The frames shown so far and whether the game waits for input; null when the game is
// not running.
const progress = (page) => page.evaluate(() => (window.runewardState()
  ? { frames: window.runewardState().frames, waiting: window.runewardWaiting() } : null));

// Waits until the game has shown n more frames or waits for input, as a script's
// "frames n" does, or has ended.
async function frames(page, n) {
  const start = await progress(page);
  if (start === null) return;
  const deadline = Date.now() + 30000;
  for (;;) {
    const now = await progress(page);
    if (now === null || now.frames >= start.frames + n || now.waiting) return;
    if (Date.now() > deadline) {
      const s = (await state(page)).state;
      throw new Error(`${n} frames did not come (map ${s.mapNumber}, playMode ${s.playMode}, ` +
                      `hero at ${s.heroX},${s.heroY}, score ${s.score})`);
    }
    await new Promise((r) => setTimeout(r, 5));
  }
}

// Waits until the game waits for input, as a script's "idle" does.
async function idle(page) {
  await frames(page, Infinity);
}

// Plays lines of an input script in real time, with the page's keyboard.
async function play(page, lines) {
  for (const raw of lines) {
    const line = raw.trim();
    if (!line || line.startsWith('#')) continue;
    const [word, argument = ''] = [line.split(' ')[0], line.slice(line.indexOf(' ') + 1)];
    if (word === 'tap') {
      await page.keyboard.down(keyOf(argument));
      await frames(page, 1);
      await page.keyboard.up(keyOf(argument));
    } else if (word === 'press') {
      await page.keyboard.down(keyOf(argument));
    } else if (word === 'release') {
      await page.keyboard.up(keyOf(argument));
    } else if (word === 'frames') {
      await frames(page, Number(argument));
    } else if (word === 'idle') {
      await idle(page);
    } else {
      throw new Error('cannot play ' + line + ' in real time');
    }
  }
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(url);
  return { page, errors };
}

// The lines from the first one that starts with `from` up to (not with) the one that
// starts with `to`.
function linesOfScript(lines, from, to) {
  const begin = lines.findIndex((l) => l.startsWith(from));
  const end = lines.findIndex((l, i) => i > begin && l.startsWith(to));
  assert.ok(begin >= 0 && end > begin, `the script has ${from} ... ${to}`);
  return lines.slice(begin, end);
}

// From the intro's first picture to the first map of the first campaign in the selector.
const kToFirstMap = ['idle', 'tap Enter', 'frames 1', 'idle', 'tap Enter', 'frames 3', 'tap Enter',
  'frames 5'];

// Waits for the page's game to show its first picture.
const firstPicture = (page) => page.waitForFunction(() => window.runewardFirstPicture,
                                                    { timeout: 30000 });

module.exports = { linesOfScript, kToFirstMap, firstPicture,  keyOf, state, progress, frames, idle, play, openPage };

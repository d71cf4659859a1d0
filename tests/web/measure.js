// Measures the browser build on this machine (not a test: its figures go into notes):
// what a first visit downloads, raw and gzip-compressed; the time from opening the page
// to the intro's first picture; the CPU time of the browser's processes while the game
// waits for a key (the intro's pictures, before the sound and with the title tune); the
// frame rate and the CPU time of the browser's
// processes on the tutorial's first map (idle) and on the quest's first map (rain), with
// the sound on (the first key starts it) and muted, and how the sound kept up.
//
//   node measure.js SITE [SECONDS]
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { serve, newProfile, launch } = require('./browser');

const site = path.resolve(process.argv[2]);
const seconds = Number(process.argv[3] || 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// User and system CPU seconds of a process and all its descendants.
function cpuSeconds(rootPid) {
  const children = {};
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      (children[fields[1]] ||= []).push({ pid: name, ticks: Number(fields[11]) + Number(fields[12]) });
    } catch { /* gone meanwhile */ }
  }
  let total = 0;
  const walk = (pid) => {
    for (const child of children[pid] || []) { total += child.ticks; walk(child.pid); }
  };
  const self = fs.readFileSync(`/proc/${rootPid}/stat`, 'utf8');
  const own = self.slice(self.lastIndexOf(')') + 2).split(' ');
  total += Number(own[11]) + Number(own[12]);
  walk(String(rootPid));
  return total / 100;  // clock ticks of 1/100 s
}

async function keys(page, list) {
  for (const key of list) {
    await page.keyboard.down(key);
    await sleep(60);
    await page.keyboard.up(key);
    await sleep(700);
  }
}

// The browser's CPU while the intro waits for a key: its first picture (no sound yet),
// then its second one, the title tune playing.
async function waitingForKey(browser, page) {
  await page.goto(page.url().split('#')[0] + '#');
  await page.reload();
  await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
  const pid = browser.process().pid;
  for (const label of ['the intro waiting for a key, no sound yet',
                       'the intro waiting for a key, the title tune playing']) {
    if (label.includes('tune')) await keys(page, ['Enter']);
    await page.waitForFunction(() => window.runewardWaiting(), { timeout: 30000 });
    await sleep(1000);
    const framesBefore = (await page.evaluate(() => window.runewardState())).frames;
    const cpuBefore = cpuSeconds(pid);
    const started = Date.now();
    await sleep(seconds * 1000);
    const elapsed = (Date.now() - started) / 1000;
    const cpu = cpuSeconds(pid) - cpuBefore;
    const frames = (await page.evaluate(() => window.runewardState())).frames - framesBefore;
    console.log(`${label}: browser CPU ${(100 * cpu / elapsed).toFixed(1)}% of one core ` +
                `(${frames} frames shown meanwhile)`);
  }
}

async function playScreen(browser, page, label, selectorKeys, muted = false) {
  await page.goto(page.url().split('#')[0] + '#');
  await page.reload();
  await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
  await sleep(500);
  await keys(page, ['Enter', 'Enter', ...selectorKeys, 'Enter']);
  if (muted) await keys(page, ['F9']);
  await sleep(3000);  // the map's reveal, and the pacing settling
  const pid = browser.process().pid;
  const framesBefore = (await page.evaluate(() => window.runewardState())).frames;
  const soundBefore = await page.evaluate(() => window.runewardSound());
  const cpuBefore = cpuSeconds(pid);
  const started = Date.now();
  await sleep(seconds * 1000);
  const elapsed = (Date.now() - started) / 1000;
  const now = await page.evaluate(() => window.runewardState());
  const cpu = cpuSeconds(pid) - cpuBefore;
  const sound = await page.evaluate(() => window.runewardSound());
  console.log(`${label} (${now.state.campaignDir} map ${now.state.mapNumber}, rainy ${now.state.rainy}): ` +
              `${((now.frames - framesBefore) / elapsed).toFixed(1)} frames/s shown, ` +
              `the game counts ${now.state.framesLastSecond} in its last second, ` +
              `browser CPU ${(100 * cpu / elapsed).toFixed(0)}% of one core; sound ${sound.running}` +
              `${sound.muted ? ' (muted)' : ''}, ${sound.callbacks - soundBefore.callbacks} buffers ` +
              `handed, ${sound.late - soundBefore.late} late, the longest gap between two ` +
              `${sound.longestGapMs.toFixed(1)} ms`);
}

// Blows struck in silence (the music turned down on the page): how long each took from
// the game's call to its first sample leaving Web Audio.
async function effectDelays(page) {
  await page.goto(page.url().split('#')[0] + '#');
  await page.reload();
  await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
  await page.evaluate(() => {
    const slider = document.getElementById('music-volume');
    slider.value = 0;
    slider.dispatchEvent(new Event('input'));
  });
  await sleep(500);
  if ((await page.evaluate(() => window.runewardSound())).muted) await keys(page, ['F9']);
  await keys(page, ['Enter', 'Enter', 'Enter']);
  await sleep(3000);
  for (let i = 0; i < 10; ++i) {
    await page.keyboard.down('Space');
    await keys(page, [i % 2 ? 'ArrowLeft' : 'ArrowRight']);
    await page.keyboard.up('Space');
    await sleep(800);
  }
  const { delays, deviceMs } = await page.evaluate(() => window.runewardSound());
  console.log(`effects: ${delays.count} started in silence, from the game's call to their first sample: ` +
              `${(delays.totalMs / delays.count).toFixed(1)} ms on average, at most ` +
              `${delays.longestMs.toFixed(1)} ms; the device adds ${deviceMs.toFixed(1)} ms`);
}

(async () => {
  const server = await serve({ '/': site });
  const profile = newProfile();
  const browser = await launch(profile);
  try {
    const page = await browser.newPage();
    await page.goto(server.url + '/');
    await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
    // The intro asks for its tune at once: the tune renderer's worker comes too.
    await page.waitForFunction(() => window.runewardWaiting(), { timeout: 30000 });
    await sleep(2000);
    const firsts = [await page.evaluate(() => window.runewardFirstPicture)];
    let raw = 0;
    let packed = 0;
    for (const [url, bytes] of Object.entries(server.sent.files)) {
      raw += bytes;
      packed += zlib.gzipSync(fs.readFileSync(path.join(site, url === '/' ? 'index.html' : url)),
                              { level: 9 }).length;
    }
    console.log(`first visit: ${Object.keys(server.sent.files).length} files, ` +
                `${(raw / 1e6).toFixed(2)} MB, ${(packed / 1e6).toFixed(2)} MB gzip-compressed`);
    for (let i = 0; i < 4; ++i) {
      await page.reload();
      await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
      firsts.push(await page.evaluate(() => window.runewardFirstPicture));
    }
    console.log(`the intro's first picture, ms after opening the page: ${firsts.map(Math.round).join(', ')} ` +
                '(the first on a fresh profile, the rest reloads)');
    await waitingForKey(browser, page);
    await playScreen(browser, page, 'idle play screen', []);
    await playScreen(browser, page, 'in the rain', ['ArrowDown']);
    await playScreen(browser, page, 'in the rain', ['ArrowDown'], true);
    await effectDelays(page);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
    await server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });

// Measures the browser build on this machine (not a test: its figures go into notes):
// what a first visit downloads, raw and gzip-compressed; the time from opening the page
// to the intro's first picture; the frame rate and the CPU time of the browser's
// processes on the tutorial's first map (idle) and on the quest's first map (rain).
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

async function playScreen(browser, page, label, selectorKeys) {
  await page.goto(page.url().split('#')[0] + '#');
  await page.reload();
  await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
  await sleep(500);
  await keys(page, ['Enter', 'Enter', ...selectorKeys, 'Enter']);
  await sleep(3000);  // the map's reveal, and the pacing settling
  const pid = browser.process().pid;
  const framesBefore = (await page.evaluate(() => window.runewardState())).frames;
  const cpuBefore = cpuSeconds(pid);
  const started = Date.now();
  await sleep(seconds * 1000);
  const elapsed = (Date.now() - started) / 1000;
  const now = await page.evaluate(() => window.runewardState());
  const cpu = cpuSeconds(pid) - cpuBefore;
  console.log(`${label} (${now.state.campaignDir} map ${now.state.mapNumber}, rainy ${now.state.rainy}): ` +
              `${((now.frames - framesBefore) / elapsed).toFixed(1)} frames/s shown, ` +
              `the game counts ${now.state.framesLastSecond} in its last second, ` +
              `browser CPU ${(100 * cpu / elapsed).toFixed(0)}% of one core`);
}

(async () => {
  const server = await serve({ '/': site });
  const profile = newProfile();
  const browser = await launch(profile);
  try {
    const page = await browser.newPage();
    await page.goto(server.url + '/');
    await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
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
    await playScreen(browser, page, 'idle play screen', []);
    await playScreen(browser, page, 'in the rain', ['ArrowDown']);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
    await server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });

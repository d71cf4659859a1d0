// The browser build in a real headless Chromium: the page played with the keyboard as a
// player plays it, a high score that outlives a reload, the sound it hands to Web Audio,
// and the tutorial's input script played through #script= to the same end as the
// desktop's headless run.
//
//   node page_test.js SITE REFERENCES SCRIPTS OUT
//
// SITE is the built site, REFERENCES holds the desktop headless runs' results
// (selector.json, title.wav, tutorial.json, tutorial.png; see run_tests.sh), SCRIPTS the input
// scripts (tests/e2e/scripts), OUT gets the screenshots.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');
const { serve, newProfile, launch } = require('./browser');
const { state, frames, play, openPage, linesOfScript } = require('./play');

const [site, references, scripts, out] = process.argv.slice(2).map((p) => path.resolve(p));
const tutorialLines = fs.readFileSync(path.join(scripts, 'tutorial.txt'), 'utf8').split('\n');
const reference = (name) => JSON.parse(fs.readFileSync(path.join(references, name), 'utf8'));

const linesBetween = (from, to) => linesOfScript(tutorialLines, from, to);

// The samples of a 16-bit mono WAV file.
function wavSamples(file) {
  const bytes = fs.readFileSync(file);
  for (let at = 12; at + 8 <= bytes.length;) {
    const size = bytes.readUInt32LE(at + 4);
    if (bytes.toString('latin1', at, at + 4) === 'data') {
      return new Int16Array(bytes.buffer.slice(bytes.byteOffset + at + 8,
                                               bytes.byteOffset + at + 8 + size));
    }
    at += 8 + size + (size & 1);
  }
  throw new Error(file + ' has no samples');
}

const sound = (page) => page.evaluate(() => window.runewardSound());

// Waits until the page has handed Web Audio a stretch of silence (half a second).
async function silence(page, what) {
  await page.waitForFunction(() => window.runewardSound().silentRun >= 22050, { timeout: 20000 })
    .catch(() => assert.fail(`silence ${what}`));
}

let server;
test.before(async () => {
  server = await serve({ '/': site, '/test/scripts/': scripts, '/test/ref/': references });
  fs.mkdirSync(out, { recursive: true });
});
test.after(() => server.close());

test('a player reaches the selector, plays the first map, and the high score outlives a reload',
     { timeout: 180000 }, async () => {
  const profile = newProfile();
  const browser = await launch(profile);
  try {
    const { page, errors } = await openPage(browser, server.url + '/');
    await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
    console.log(`the intro's first picture came ${Math.round(
      await page.evaluate(() => window.runewardFirstPicture))} ms after the page was opened`);

    // The intro's two pictures each wait for a key; then the selector comes, as the
    // desktop headless run shows it.
    await play(page, ['idle', 'tap Enter', 'frames 1', 'idle', 'tap Enter', 'frames 3']);
    const selector = reference('selector.json').screenHash;
    await page.waitForFunction((hash) => window.runewardState().screenHash === hash,
                               { timeout: 10000 }, selector)
      .catch(async () => assert.equal((await state(page)).screenHash, selector, 'the selector'));
    await page.screenshot({ path: path.join(out, 'selector.png') });

    await play(page, ['tap Enter', 'frames 5']);
    let now = await state(page);
    assert.equal(now.state.campaignDir, 'tutorial');
    assert.equal(now.state.mapNumber, 1);
    const start = [now.state.heroX, now.state.heroY];
    // Map 1's moves: the comment, then two steps down and one right (7 lines) first.
    const mapOne = linesBetween('# 2D 13R', '# 27R');
    await play(page, mapOne.slice(0, 7));
    now = await state(page);
    // Two steps down and one right from where the hero starts, taking the first key.
    assert.deepEqual([now.state.heroX, now.state.heroY], [start[0] + 1, start[1] + 2]);
    assert.equal(now.state.keys, 1, 'the first key taken');
    await page.screenshot({ path: path.join(out, 'tutorial.png') });

    // The rest of map 1 wins it (100 points and its treasures), the won picture waits
    // for a key; then Escape leaves the campaign for the high-score table.
    await play(page, mapOne.slice(7));
    now = await state(page);
    assert.equal(now.state.mapNumber, 2, 'map 1 won');
    const score = now.state.score;
    assert.ok(score > 50, `a score of ${score} earns a place in the table`);
    await play(page, ['tap Esc']);
    // The table's name entry takes typed characters once the keyboard hook is gone.
    await page.waitForFunction(() => !window.runewardKeyboardHook(), { timeout: 20000 });
    await page.keyboard.type('Webby');
    await page.keyboard.press('Enter');
    await frames(page, 10);
    await page.screenshot({ path: path.join(out, 'high-score.png') });
    // The table stays up until a key is typed; then the program ends.
    const deadline = Date.now() + 20000;
    while (await page.title() !== 'runeward: program-end') {
      assert.ok(Date.now() < deadline, 'the program ends after the table');
      await page.keyboard.type('x');
      await new Promise((r) => setTimeout(r, 200));
    }
    const ended = JSON.parse(await page.$eval('#dump', (e) => e.textContent));
    assert.equal(ended.exit, 'program-end');

    // A reload reads the player's files back from IndexedDB: the name is in the table.
    await page.reload();
    await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
    const table = await page.evaluate(() =>
      new TextDecoder().decode(FS.readFile('/save/data/tutorial/high.txt')));
    assert.match(table, new RegExp(`Webby   \\r\\n ${score} \\r\\n`));
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('the sound starts with the first key and plays the title tune, the effects and F9 as the ' +
     'desktop does', { timeout: 180000 }, async () => {
  const profile = newProfile();
  const browser = await launch(profile);
  try {
    const { page, errors } = await openPage(browser, server.url + '/');
    await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
    await page.evaluate(() => window.runewardSoundRecord(2 * 44100));
    // The intro waits for a key: nothing has been handed to Web Audio, and there is no
    // audio context to hand it to.
    await play(page, ['idle']);
    let heard = await sound(page);
    assert.equal(heard.running, 'none', 'no audio context before a key or click');
    assert.equal(heard.samples, 0, 'samples handed before a key or click');

    // The first key starts it: the title tune from its start, as the desktop's
    // synthesizer renders it (its floating point may round a sample the other way).
    await play(page, ['tap Enter']);
    await page.waitForFunction(() => window.runewardSound().recorded === 2 * 44100,
                               { timeout: 20000 });
    heard = await sound(page);
    assert.equal(heard.running, 'running');
    const shown = await page.evaluate(() => window.runewardSoundRecording());
    const all = wavSamples(path.join(references, 'title.wav'));
    const desktop = all.subarray(all.findIndex((v) => v !== 0));
    const browserStart = shown.findIndex((v) => v !== 0);
    // The tune begins at once, or at a later callback when its worker is still rendering.
    assert.ok(browserStart >= 0 && shown.length - browserStart >= 44100,
              `the tune starts at sample ${browserStart}`);
    assert.ok(desktop.length >= shown.length - browserStart, 'the desktop\'s tune is long enough');
    let far = 0;
    for (let i = browserStart; i < shown.length; ++i) {
      if (Math.abs(shown[i] - desktop[i - browserStart]) > 2) ++far;
    }
    assert.equal(far, 0, 'samples of the title tune unlike the desktop\'s');

    // With the music turned down on the page, the hero standing still is silent and a
    // blow is heard.
    await page.evaluate(() => {
      const slider = document.getElementById('music-volume');
      slider.value = 0;
      slider.dispatchEvent(new Event('input'));
    });
    await play(page, ['frames 1', 'idle', 'tap Enter', 'frames 3', 'tap Enter', 'frames 5']);
    assert.equal((await state(page)).state.mapNumber, 1);
    const strike = async () => {
      const before = (await state(page)).sounds.length;
      await play(page, ['press space', 'tap right', 'release space', 'frames 2']);
      const started = (await state(page)).sounds.slice(before).map((s) => s.name);
      assert.ok(started.some((name) => name.startsWith('blow')), `a blow among ${started}`);
    };
    await silence(page, 'while the hero stands still');
    heard = await sound(page);
    await strike();
    await page.waitForFunction((n) => window.runewardSound().nonZero > n, { timeout: 10000 },
                               heard.nonZero).catch(() => assert.fail('the blow is not heard'));

    // F9 mutes the page, not the game: the next blow is started and not heard.
    await play(page, ['tap f9']);
    await silence(page, 'after the blow');
    heard = await sound(page);
    assert.equal(heard.muted, true);
    await strike();
    await page.waitForFunction((n) => window.runewardSound().samples > n, { timeout: 10000 },
                               heard.samples + 44100);
    assert.equal((await sound(page)).nonZero, heard.nonZero, 'samples heard while muted');
    assert.equal(await page.$eval('#mute', (e) => e.textContent), 'Sound off (F9)');

    // The page keeps the choices: after a reload the sound is still off, the music down.
    await page.reload();
    await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
    heard = await sound(page);
    assert.deepEqual([heard.muted, heard.music, heard.sound], [true, 0, 100]);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('the tutorial script through #script= ends as the desktop headless run does',
     { timeout: 180000 }, async () => {
  const profile = newProfile();
  const browser = await launch(profile);
  try {
    const { page, errors } = await openPage(
      browser, server.url + '/#script=test/scripts/tutorial.txt&seed=11');
    // A key on the page changes nothing of a scripted run, and starts no sound.
    await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /^runeward: (?!running)/.test(document.title),
                               { timeout: 150000, polling: 100 });
    const heard = await page.evaluate(() => window.runewardSound());
    assert.deepEqual([heard.running, heard.samples], ['none', 0], 'a scripted run is silent');
    const dump = JSON.parse(await page.$eval('#dump', (e) => e.textContent));
    assert.deepEqual(dump, reference('tutorial.json'));

    // The canvas holds the pixels of the desktop run's --screen-out PNG.
    const differing = await page.evaluate(async () => {
      const image = new Image();
      image.src = 'test/ref/tutorial.png';
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = 320;
      canvas.height = 200;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const expected = context.getImageData(0, 0, 320, 200).data;
      const shown = document.getElementById('picture').getContext('2d')
        .getImageData(0, 0, 320, 200).data;
      let count = 0;
      for (let i = 0; i < shown.length; i += 4) {
        if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] ||
            shown[i + 2] !== expected[i + 2]) ++count;
      }
      return count;
    });
    assert.equal(differing, 0, 'pixels that differ from the --screen-out picture');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

test('a campaign imported from a ZIP is in the selector, the export holds the player\'s files, ' +
     'and a broken campaign shows its error over the picture', { timeout: 120000 }, async () => {
  const profile = newProfile();
  const browser = await launch(profile);
  try {
    const { page, errors } = await openPage(browser, server.url + '/');
    const said = [];
    page.on('dialog', (dialog) => { said.push(dialog.message()); dialog.accept(); });
    const logged = [];
    page.on('console', (message) => logged.push(message.text()));
    await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
    const input = await page.$('#import-zip');

    // What is not a ZIP, or holds no campaign, is refused with the reason.
    for (const [file, reason] of [['tutorial.png', /not a ZIP archive/],
                                  ['no-campaign.zip', /no campaign in it/]]) {
      said.length = 0;
      await input.uploadFile(path.join(references, file));
      for (const deadline = Date.now() + 10000; !said.length && Date.now() < deadline;) {
        await new Promise((r) => setTimeout(r, 50));
      }
      assert.match(said[0] ?? 'nothing said', reason);
    }

    // The archive holds mycamp/ (the tutorial's files) and a global.dat with its title;
    // importing starts the page again.
    await Promise.all([page.waitForNavigation({ timeout: 30000 }),
                       input.uploadFile(path.join(references, 'campaign.zip'))]);
    await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
    const files = await page.evaluate(() => {
      const text = (p) => new TextDecoder('latin1').decode(FS.readFile(p));
      return { list: text('/save/data/global.dat'), imported: text('/save/data/mycamp/local.dat'),
               original: text('/save/data/tutorial/local.dat') };
    });
    assert.match(files.list, /\r\nmycamp, My Own Campaign\r\n$/);
    assert.equal(files.imported, files.original);

    // In the selector after the bundled campaigns, as many Downs from the first title.
    const bundled = files.list.split('\r\n').filter((line) => line && !line.startsWith('mycamp,')).length;
    const toMycamp = Array(bundled).fill(['tap Down', 'frames 3']).flat();
    await play(page, ['idle', 'tap Enter', 'frames 1', 'idle', 'tap Enter', 'frames 3',
                      ...toMycamp, 'tap Enter', 'frames 5']);
    assert.equal((await state(page)).state.campaignDir, 'mycamp');
    // Its tune cannot be played: one line on the console, and the game goes on.
    for (const deadline = Date.now() + 10000;
      !logged.some((l) => /mycamp\/mycamp\.txt: .*no music/.test(l)) && Date.now() < deadline;) {
      await new Promise((r) => setTimeout(r, 50));
    }
    assert.equal(logged.filter((l) => /mycamp\/mycamp\.txt: .*no music/.test(l)).length, 1,
                 `the broken tune is reported once: ${logged.join(' | ')}`);

    // The export: every file of the player's data directory, under runeward/.
    const exported = await page.evaluate(async () => {
      let blob = null;
      URL.createObjectURL = (b) => { blob = b; return 'blob:kept'; };
      HTMLAnchorElement.prototype.click = function () {};
      document.getElementById('export').click();
      const entries = await RunewardZip.read(new Uint8Array(await blob.arrayBuffer()));
      const same = (name, file) => {
        const entry = entries.find(([n]) => n === name);
        const bytes = FS.readFile(file);
        return !!entry && entry[1].length === bytes.length && entry[1].every((b, i) => b === bytes[i]);
      };
      return { count: entries.length, global: same('runeward/global.dat', '/save/data/global.dat'),
               table: same('runeward/mycamp/high.txt', '/save/data/mycamp/high.txt'),
               picture: same('runeward/selector.bsp', '/save/data/selector.bsp') };
    });
    assert.deepEqual(exported, { count: exported.count, global: true, table: true, picture: true });
    assert.ok(exported.count > 10, `${exported.count} files exported`);

    // A campaign whose first map file is missing: the game's error screen, over the
    // picture, when it is chosen.
    await page.evaluate(async () => {
      const file = '/save/data/mycamp/local.dat';
      const text = new TextDecoder('latin1').decode(FS.readFile(file));
      FS.writeFile(file, new TextEncoder().encode(text.replace('filename, keys', 'filename, nothere')));
      // A file the copy lost comes back from the bundled data at the next start.
      FS.unlink('/save/data/pen.bsp');
      await window.runewardSaveFiles();
    });
    await page.reload();
    await page.waitForFunction(() => window.runewardFirstPicture, { timeout: 30000 });
    assert.ok(await page.evaluate(() => FS.analyzePath('/save/data/pen.bsp').exists),
              'the lost file is copied again');
    await play(page, ['idle', 'tap Enter', 'frames 1', 'idle', 'tap Enter', 'frames 3',
                      ...toMycamp, 'tap Enter']);
    await page.waitForFunction(() => document.title === 'runeward: fatal-stop', { timeout: 20000 });
    const dump = JSON.parse(await page.$eval('#dump', (e) => e.textContent));
    assert.ok(dump.error, 'the error screen has its message');
    assert.ok(dump.textScreen.some((row) => row.includes(dump.error)),
              `the text screen says ${dump.error}`);
    assert.equal(await page.$eval('#text', (e) => e.hidden), false, 'the text lies over the picture');
    assert.equal(await page.$eval('#problem-text', (e) => e.textContent), 'The game stopped: ' + dump.error,
                 'the message in the page\'s live region');
    await page.screenshot({ path: path.join(out, 'error.png') });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

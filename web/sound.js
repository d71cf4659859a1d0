// The page's sound: Web Audio, started by the player's first key or click (a page may
// make no sound before one), fed with the game's mixed samples; the mute key F9 and the
// sound controls under the picture, kept in this browser; and the worker that renders
// the game's tunes.
//
// The samples come from a ScriptProcessor: its callback runs on the page's thread, where
// the game's mixer lives, between the game's turns (the game gives the browser its turn
// at every frame), and takes what the mixer renders there and then. An AudioWorklet runs
// on a thread of its own, which could reach the mixer only through memory shared between
// threads, and browsers give that only to pages served with cross-origin isolation
// headers, which a plain static host does not send.
'use strict';

const RunewardSound = (function () {
  const kRate = 44100;     // the game's one rate
  const kBufferSamples = 1024;  // 23 ms a callback
  const kStored = 'runeward-sound';

  const controls = {
    mute: document.getElementById('mute'),
    sound: document.getElementById('sound-volume'),
    music: document.getElementById('music-volume'),
  };
  // The desktop's defaults until the player changes them.
  const chosen = { sound: 100, music: 100, muted: false };
  try {
    const kept = JSON.parse(localStorage.getItem(kStored) || '{}');
    for (const key of ['sound', 'music']) {
      if (Number.isInteger(kept[key]) && kept[key] >= 0 && kept[key] <= 100) chosen[key] = kept[key];
    }
    if (typeof kept.muted === 'boolean') chosen.muted = kept.muted;
  } catch { /* nothing kept, or not readable: the defaults */ }

  // What has been handed to Web Audio: samples, how many of them were not silent, the
  // silent ones since the last that was not, and the callbacks that came too late to be
  // played in time. A recording keeps the samples themselves, for the tests.
  const handed = { samples: 0, nonZero: 0, silentRun: 0, callbacks: 0, late: 0 };
  let recording = null;
  let recorded = 0;

  let wanted = false;   // the player's game is running: the first gesture starts the sound
  let module = null;    // the game's program, once it runs
  let context = null;
  let worker = null;

  function showChosen() {
    controls.mute.textContent = chosen.muted ? 'Sound off (F9)' : 'Sound on (F9)';
    controls.mute.setAttribute('aria-pressed', String(chosen.muted));
    controls.sound.value = chosen.sound;
    controls.music.value = chosen.music;
  }
  function keep() {
    showChosen();
    try { localStorage.setItem(kStored, JSON.stringify(chosen)); } catch { /* not kept */ }
  }

  function fill(event) {
    const out = event.outputBuffer.getChannelData(0);
    const at = module ? module._runeward_audio_render(out.length, chosen.sound, chosen.music,
                                                      chosen.muted ? 1 : 0) : 0;
    ++handed.callbacks;
    if (event.playbackTime < context.currentTime) ++handed.late;
    if (!at) {
      out.fill(0);
      handed.silentRun += out.length;
    } else {
      const samples = module.HEAP16.subarray(at >> 1, (at >> 1) + out.length);
      for (let i = 0; i < out.length; ++i) {
        out[i] = samples[i] / 32768;
        if (samples[i]) {
          ++handed.nonZero;
          handed.silentRun = 0;
        } else {
          ++handed.silentRun;
        }
      }
      if (recording && recorded < recording.length) {
        const count = Math.min(samples.length, recording.length - recorded);
        recording.set(samples.subarray(0, count), recorded);
        recorded += count;
      }
    }
    handed.samples += out.length;
  }

  function start() {
    if (!wanted || context) return;
    try {
      context = new AudioContext({ sampleRate: kRate, latencyHint: 'interactive' });
    } catch (error) {
      console.error('runeward: no sound: this browser cannot play at 44.1 kHz', error);
      wanted = false;
      return;
    }
    const node = context.createScriptProcessor(kBufferSamples, 0, 1);
    node.onaudioprocess = fill;
    node.connect(context.destination);
    context.resume().catch(() => {});
  }
  window.addEventListener('keydown', start, true);
  window.addEventListener('pointerdown', start, true);

  controls.mute.addEventListener('click', () => toggleMute());
  for (const key of ['sound', 'music']) {
    controls[key].addEventListener('input', () => {
      chosen[key] = Number(controls[key].value);
      keep();
    });
    // The keys go back to the game once the slider is let go.
    controls[key].addEventListener('change', () => document.getElementById('screen').focus());
  }
  showChosen();

  function toggleMute() {
    chosen.muted = !chosen.muted;
    keep();
  }

  // A tune's note text to the worker; its samples go to the game when they come.
  function renderTune(id, text) {
    if (!worker) {
      worker = new Worker('tune_worker.js');
      worker.onerror = (event) => console.error('runeward: no music: the tune renderer failed:',
                                                event.message);
      worker.onmessage = ({ data }) => {
        if (!module) return;
        if (data.samples) {
          const at = module._runeward_audio_tune_samples(data.id, data.samples.length);
          if (!at) return;
          module.HEAP16.set(data.samples, at >> 1);
          module._runeward_audio_tune_ready(data.id, data.loop);
        } else {
          module.ccall('runeward_audio_tune_failed', null, ['number', 'string'],
                       [data.id, data.problem]);
        }
      };
    }
    worker.postMessage({ id, text }, [text.buffer]);
  }

  return {
    // The player's game starts (a scripted run stays silent): the program's calls can be
    // made, and the next gesture starts the sound.
    begin(program) {
      module = program;
      wanted = true;
    },
    end() { module = null; },
    started: () => context !== null,
    toggleMute,
    renderTune,
    // For the tests and the measurements.
    state: () => ({ ...handed, running: context ? context.state : 'none', ...chosen, recorded }),
    // Keeps the next count samples the game's mixer hands over.
    record(count) {
      recording = new Int16Array(count);
      recorded = 0;
    },
    recording: () => Array.from(recording ? recording.subarray(0, recorded) : []),
  };
})();

// Renders the game's tunes away from the game's thread: each message is
// { id, text } (the note text's bytes), each answer { id, samples } (16-bit samples at
// 44.1 kHz, and the loop's start) or { id, problem }.
'use strict';

const waiting = [];
let ready = false;

function render({ id, text }) {
  const at = Module._runeward_tune_text(text.length);
  Module.HEAPU8.set(text, at);
  if (!Module._runeward_tune_render()) {
    postMessage({ id, problem: Module.UTF8ToString(Module._runeward_tune_problem()) });
    return;
  }
  const from = Module._runeward_tune_samples() >> 1;
  const samples = Module.HEAP16.slice(from, from + Module._runeward_tune_length());
  postMessage({ id, samples, loop: Module._runeward_tune_loop() }, [samples.buffer]);
}

onmessage = (event) => {
  if (ready) render(event.data);
  else waiting.push(event.data);
};

self.Module = {
  onRuntimeInitialized() {
    ready = true;
    for (const message of waiting.splice(0)) render(message);
  },
  printErr: (text) => console.error(text),
};
importScripts('runeward-tunes.js');

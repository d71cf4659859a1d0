// The page's other ways of playing than the keyboard: a click or a tap on the picture
// (Enter, which passes every "press a key"; the map editor's mouse while it runs), the
// on-screen controls of a touch screen, and game controllers through the Gamepad API
// (the game reads them, in the desktop's layout: see WebHost::HandlePad).
//
// RunewardControls.attach(input) wires them to the page's input, which has
// key(code, down) for a key by its KeyboardEvent.code, pointer(event) for an event of the
// editor's pointer (WebHost::HandlePointer tells the numbers), type(character) for a
// typed character, editing(), typing() (the game reads typed keys) and playing().
'use strict';

const RunewardControls = (() => {
  // A key of these controls is held at least this long, so that the game, which looks
  // at the keys held, sees it even when the finger was quicker than a frame.
  const kShortestHoldMs = 80;

  function attach(input) {
    const screenBox = document.getElementById('screen');
    const picture = document.getElementById('picture');
    const touch = document.getElementById('touch');

    // A key pressed by these controls: down at once, up no sooner than kShortestHoldMs
    // (a press that comes meanwhile lets the earlier one go first).
    const downAt = new Map();
    const upLater = new Map();
    const press = (code) => {
      if (upLater.has(code)) {
        clearTimeout(upLater.get(code));
        upLater.delete(code);
        input.key(code, false);
      }
      downAt.set(code, performance.now());
      input.key(code, true);
    };
    const release = (code) => {
      if (!downAt.has(code)) return;
      const wait = downAt.get(code) + kShortestHoldMs - performance.now();
      downAt.delete(code);
      if (wait <= 0) { input.key(code, false); return; }
      upLater.set(code, setTimeout(() => { upLater.delete(code); input.key(code, false); }, wait));
    };

    // --- The picture: Enter, or the editor's mouse ------------------------------------
    function pixelOf(event) {
      const r = picture.getBoundingClientRect();
      const x = Math.floor((event.clientX - r.left) * 320 / r.width);
      const y = Math.floor((event.clientY - r.top) * 200 / r.height);
      return x >= 0 && x < 320 && y >= 0 && y < 200 ? [x, y] : [-1, -1];
    }
    const move = (event) => {
      const [x, y] = pixelOf(event);
      input.pointer(((x + 1) << 4) | ((y + 1) << 13));
    };
    const buttonOf = (event) => (event.button === 2 ? 1 : 0);
    let enterByPointer = null;
    screenBox.addEventListener('pointerdown', (event) => {
      if (!input.playing()) return;
      if (input.editing()) {
        move(event);
        input.pointer(1 | 4 | (buttonOf(event) << 3));
        screenBox.setPointerCapture(event.pointerId);
      } else if (event.pointerType === 'touch' && input.typing()) {
        // The name of a high score: the touch screen's keyboard types it.
        typeIn.focus();
        event.preventDefault();
        return;
      } else if (event.isPrimary && enterByPointer === null) {
        enterByPointer = event.pointerId;
        press('Enter');
      }
      screenBox.focus();
      event.preventDefault();
    });
    const up = (event) => {
      if (event.pointerId === enterByPointer) {
        enterByPointer = null;
        release('Enter');
      } else if (input.playing() && input.editing()) {
        move(event);
        input.pointer(1 | (buttonOf(event) << 3));
      }
    };
    screenBox.addEventListener('pointerup', up);
    screenBox.addEventListener('pointercancel', up);
    screenBox.addEventListener('pointermove', (event) => {
      if (input.playing() && input.editing()) move(event);
    });
    screenBox.addEventListener('pointerleave', () => {
      if (input.playing() && input.editing()) input.pointer(0);
    });
    screenBox.addEventListener('wheel', (event) => {
      if (!input.playing() || !input.editing() || !event.deltaY) return;
      input.pointer(2 | ((1024 + (event.deltaY < 0 ? 1 : -1)) << 4));
      event.preventDefault();
    }, { passive: false });
    screenBox.addEventListener('contextmenu', (event) => {
      if (input.editing()) event.preventDefault();
    });

    // --- A touch screen's keyboard, for the typed keys -----------------------------------
    // The field holds one blank, so that even a Backspace on "nothing" deletes something
    // and is seen.
    const typeIn = document.getElementById('type-in');
    const tap = (code) => { press(code); release(code); };
    const refill = () => { typeIn.value = ' '; typeIn.setSelectionRange(1, 1); };
    typeIn.addEventListener('input', (event) => {
      if (event.inputType && event.inputType.startsWith('delete')) tap('Backspace');
      for (const character of typeIn.value.replace(/^ /, '')) {
        const code = character.charCodeAt(0);
        if (code >= 32 && code < 127) input.type(code);
      }
      refill();
    });
    typeIn.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter') return;
      event.preventDefault();
      tap('Enter');
    });
    typeIn.addEventListener('focus', refill);

    // --- The touch screen's controls --------------------------------------------------
    // Shown on a screen whose pointer is a finger, or once a finger has touched the page.
    const showTouch = () => {
      if (!touch.hidden) return;
      touch.hidden = false;
      window.dispatchEvent(new Event('resize'));
    };
    if (matchMedia('(pointer: coarse)').matches) showTouch();
    window.addEventListener('pointerdown', (event) => {
      if (event.pointerType === 'touch') showTouch();
    }, true);

    // Strike, Shoot and Magic go with a direction: held while a direction is pressed,
    // or tapped first, when they stay down until the next direction has been walked.
    const latched = new Set();
    let directionWhileHeld = false;
    const setLatched = (button, on) => {
      if (on) latched.add(button); else latched.delete(button);
      button.setAttribute('aria-pressed', String(on));
    };
    const releaseLatched = () => {
      for (const button of latched) { setLatched(button, false); release(button.dataset.key); }
    };
    const held = new Map();   // pointerId -> button
    for (const button of touch.querySelectorAll('button')) {
      const code = button.dataset.key;
      const isAction = button.hasAttribute('data-with-arrow');
      const isDirection = code.startsWith('Arrow');
      button.addEventListener('pointerdown', (event) => {
        event.preventDefault();
        if (!input.playing()) return;
        button.setPointerCapture(event.pointerId);
        held.set(event.pointerId, button);
        if (isAction && latched.has(button)) {
          setLatched(button, false);
          release(code);
          held.delete(event.pointerId);
          return;
        }
        if (isAction) directionWhileHeld = false;
        if (isDirection) directionWhileHeld = true;
        press(code);
      });
      const lift = (event) => {
        if (held.get(event.pointerId) !== button) return;
        held.delete(event.pointerId);
        if (isAction && !directionWhileHeld) {
          setLatched(button, true);
          return;
        }
        release(code);
        if (isDirection) setTimeout(releaseLatched, kShortestHoldMs);
      };
      button.addEventListener('pointerup', lift);
      button.addEventListener('pointercancel', lift);
      // From the keyboard (Enter or Space on the focused button): a tap.
      button.addEventListener('click', (event) => {
        if (event.detail !== 0 || !input.playing()) return;
        if (isAction) { setLatched(button, true); press(code); return; }
        press(code);
        release(code);
        if (isDirection) setTimeout(releaseLatched, kShortestHoldMs);
      });
      button.addEventListener('contextmenu', (event) => event.preventDefault());
    }

    // Everything these controls hold goes up (the tab lost the focus).
    return () => {
      for (const code of [...downAt.keys()]) release(code);
      for (const button of latched) button.setAttribute('aria-pressed', 'false');
      latched.clear();
      held.clear();
      enterByPointer = null;
      if (input.playing() && input.editing()) {
        input.pointer(1);
        input.pointer(1 | 8);
      }
    };
  }

  // --- Game controllers --------------------------------------------------------------------
  // Whether one has been seen (the Gamepad API tells of a pad only once it is used), and
  // the pads' state for the game: four numbers a pad into HEAPF64 at index at. A page that
  // listens for controllers has the browser look at its devices many times a second,
  // about a percent of a core: the page listens from the player's first key, click or
  // tap on (the one that starts the sound too).
  let padsSeen = false;
  const listen = () => {
    window.removeEventListener('keydown', listen, true);
    window.removeEventListener('pointerdown', listen, true);
    window.addEventListener('gamepadconnected', () => { padsSeen = true; });
    if (navigator.getGamepads && [...navigator.getGamepads()].some((pad) => pad && pad.connected)) {
      padsSeen = true;
    }
  };
  window.addEventListener('keydown', listen, true);
  window.addEventListener('pointerdown', listen, true);
  function readPads(heap, at, count) {
    if (!padsSeen || !navigator.getGamepads) return 0;
    const pads = navigator.getGamepads();
    for (let i = 0; i < count; ++i) {
      const pad = pads[i];
      const out = at + 4 * i;
      if (!pad || !pad.connected) { heap.fill(0, out, out + 4); continue; }
      let buttons = 0;
      pad.buttons.forEach((b, bit) => { if (bit < 31 && (b.pressed || b.value > 0.5)) buttons |= 1 << bit; });
      heap[out] = 1;
      heap[out + 1] = buttons >>> 0;
      heap[out + 2] = pad.axes[0] || 0;
      heap[out + 3] = pad.axes[1] || 0;
    }
    return 1;
  }

  return { attach, readPads, padsSeen: () => padsSeen };
})();

// The page around the program (velmoran.js and velmoran.wasm, which read
// this Module object when they load): the canvas, the keys and the pointer
// handed to the browser front end (DOS/web/front_end.cpp), the speaker on Web Audio,
// the pacing of the program's frames, and the ending.
'use strict';

var Module = (function () {
  const FRAME_WIDTH = 320;
  const FRAME_HEIGHT = 200;
  const KEY_TEXT_SIZE = 32;  // bytes for each of KeyboardEvent.key and .code
  // A visible page wakes the program at each animation frame; should the
  // page be hidden meanwhile, the timer wakes it instead. A hidden page
  // has no animation frames at all, only timers, which the browser slows.
  const FALLBACK_MS = 100;
  const HIDDEN_FRAME_MS = 16;
  const VOLUME = 0.04;  // a speaker's square wave is loud

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const loading = document.getElementById('loading');
  const ending = document.getElementById('ending');
  const startAgain = document.getElementById('start-again');
  const encoder = new TextEncoder();

  let running = false;
  let errorOutput = [];  // bytes the program wrote on standard error
  let image = null;      // ImageData over the program's RGBA picture
  let firstFrameShown = false;
  let audio = null;
  let sound = { sounding: false, hz: 0 };
  const lastPointer = { seen: false, x: 0, y: 0 };  // client coordinates of the last event
  // Time spent in the program between its sleeps, for the benchmarks.
  const stats = { frames: 0, programMs: 0, resumedAt: performance.now() };

  function showRows(pointer, firstRow, endRow) {
    const memory = Module.HEAPU8.buffer;
    if (!image || image.data.buffer !== memory || image.data.byteOffset !== pointer) {
      const pixels = new Uint8ClampedArray(memory, pointer, FRAME_WIDTH * FRAME_HEIGHT * 4);
      image = new ImageData(pixels, FRAME_WIDTH, FRAME_HEIGHT);
    }
    context.putImageData(image, 0, 0, 0, firstRow, FRAME_WIDTH, endRow - firstRow);
    if (!firstFrameShown) {
      firstFrameShown = true;
      performance.mark('velmoran-first-frame');
    }
  }

  function placeCanvas(x, y, width, height) {
    canvas.style.left = x + 'px';
    canvas.style.top = y + 'px';
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
  }

  function showPointer(shown) {
    canvas.style.cursor = shown ? 'default' : 'none';
  }

  function nextFrame() {
    const now = performance.now();
    stats.frames += 1;
    stats.programMs += now - stats.resumedAt;
    return new Promise(resolve => {
      let request = 0;
      let timer = 0;
      const wake = () => {
        cancelAnimationFrame(request);
        clearTimeout(timer);
        stats.resumedAt = performance.now();
        resolve();
      };
      if (document.hidden) {
        timer = setTimeout(wake, HIDDEN_FRAME_MS);
      } else {
        request = requestAnimationFrame(wake);
        timer = setTimeout(wake, FALLBACK_MS);
      }
    });
  }

  // --- speaker -------------------------------------------------------------

  // Browsers refuse sound until the player has pressed a key or clicked, so
  // the audio starts with the first of those.
  function startAudio() {
    if (audio) return;
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    try {
      const audioContext = new AudioContext();
      const oscillator = audioContext.createOscillator();
      oscillator.type = 'square';
      const gain = audioContext.createGain();
      gain.gain.value = 0;
      oscillator.connect(gain).connect(audioContext.destination);
      oscillator.start();
      audio = { context: audioContext, oscillator, gain };
      applySound();
    } catch (error) {
      audio = null;  // no sound on this machine; the program runs on
    }
  }

  function applySound() {
    if (!audio) return;
    const time = audio.context.currentTime;
    // Above half the sample rate a square wave is only aliasing, and a
    // real speaker is inaudible there anyway.
    const audible = sound.sounding && sound.hz > 0 && sound.hz < audio.context.sampleRate / 2;
    if (audible) audio.oscillator.frequency.setValueAtTime(sound.hz, time);
    audio.gain.gain.setValueAtTime(audible ? VOLUME : 0, time);
    // A silent speaker suspends the audio so that it costs nothing.
    if (audible) audio.context.resume().catch(() => {});
    else audio.context.suspend().catch(() => {});
  }

  function speaker(sounding, hz) {
    sound = { sounding, hz };
    applySound();
  }

  // --- keys and pointer ----------------------------------------------------

  function writeText(pointer, text) {
    const room = Module.HEAPU8.subarray(pointer, pointer + KEY_TEXT_SIZE - 1);
    const { written } = encoder.encodeInto(text, room);
    Module.HEAPU8[pointer + written] = 0;
  }

  function onKeyDown(event) {
    if (!running) return;
    startAudio();
    const keyText = Module._dos_web_keyText();
    writeText(keyText, event.key);
    writeText(keyText + KEY_TEXT_SIZE, event.code);
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0) |
                      (event.getModifierState('AltGraph') ? 16 : 0);
    if (Module._dos_web_keyDown(modifiers)) event.preventDefault();
  }

  // Each pointer event goes in as it came, so a press and its release
  // between two polls of the mouse driver are two changes, not none.
  function pointer(clientX, clientY, buttons) {
    lastPointer.seen = true;
    lastPointer.x = clientX;
    lastPointer.y = clientY;
    if (!Module._dos_web_pointer) return;
    const box = stage.getBoundingClientRect();
    Module._dos_web_pointer(clientX - box.left, clientY - box.top, buttons);
  }

  function onPointer(event) {
    pointer(event.clientX, event.clientY, event.buttons);
  }

  function onPointerDown(event) {
    onPointer(event);
    if (!running) return;
    startAudio();
    // Moves and the release still come here once the pointer leaves the page.
    stage.setPointerCapture(event.pointerId);
    // No text selection or dragging; and the keys come to this page even
    // when it is framed in another one, as a click would otherwise do.
    event.preventDefault();
    window.focus();
  }

  // The page lost the pointer or the focus: no button stays held.
  function releaseButtons() {
    if (lastPointer.seen) pointer(lastPointer.x, lastPointer.y, 0);
  }

  function resize() {
    if (Module._dos_web_resize) Module._dos_web_resize(stage.clientWidth, stage.clientHeight);
  }

  // Loading failures (the data package, the WebAssembly file) surface here
  // rather than through onAbort, as does anything that breaks later.
  window.addEventListener('error', event => aborted(event.message));
  window.addEventListener('unhandledrejection', event => aborted(event.reason));

  window.addEventListener('keydown', onKeyDown);
  stage.addEventListener('pointerdown', onPointerDown);
  stage.addEventListener('pointermove', onPointer);
  stage.addEventListener('pointerup', onPointer);
  stage.addEventListener('pointercancel', releaseButtons);
  stage.addEventListener('contextmenu', event => event.preventDefault());
  window.addEventListener('blur', releaseButtons);

  // --- start and end -------------------------------------------------------

  function programStarted() {
    running = true;
    errorOutput = [];
    loading.hidden = true;
    ending.hidden = true;
    stage.classList.remove('ended');
  }

  function showEnding(title, status, outputLabel, output, button) {
    document.getElementById('ending-title').textContent = title;
    document.getElementById('ending-status').textContent = status;
    document.getElementById('ending-output-label').textContent = outputLabel;
    const outputBox = document.getElementById('ending-output');
    outputBox.hidden = output === '';
    outputBox.querySelector('pre').textContent = output;
    startAgain.textContent = button;
    showPointer(true);  // the page's pointer again, to reach the button
    loading.hidden = true;
    ending.hidden = false;
    stage.classList.add('ended');
    startAgain.focus();
  }

  // The program returned from run(): say so, and resolve when the player
  // asks to start it again.
  function ended(status) {
    running = false;
    const output = new TextDecoder().decode(new Uint8Array(errorOutput));
    const label = 'It wrote on its error output:';
    if (status === 0)
      showEnding('VELMORAN has ended', 'The game was quit (exit status 0).', label, output,
                 'Start again');
    else
      showEnding('VELMORAN stopped', `The game could not go on (exit status ${status}).`, label,
                 output, 'Start again');
    return new Promise(resolve => {
      startAgain.onclick = () => {
        startAgain.onclick = null;
        ending.hidden = true;
        resolve();
      };
    });
  }

  // The program could not be loaded, or broke down: only a new page helps.
  // Only the first failure is shown: the rest follow from it.
  let brokenDown = false;
  function aborted(what) {
    if (brokenDown) return;
    brokenDown = true;
    running = false;
    const label = 'The browser reported:';
    if (location.protocol === 'file:')
      showEnding('VELMORAN cannot start', 'Browsers do not load the game from a file: ' +
                 'serve this folder with a web server.', label, '', 'Reload the page');
    else
      showEnding('VELMORAN stopped', 'The game broke down and cannot go on in this page.', label,
                 String(what), 'Reload the page');
    startAgain.onclick = () => location.reload();
  }

  return {
    page: { programStarted, showRows, placeCanvas, showPointer, nextFrame, speaker, ended, stats },
    print: text => console.log(text),
    stderr: byte => { if (byte !== null) errorOutput.push(byte); },
    onRuntimeInitialized: () => {
      resize();
      new ResizeObserver(resize).observe(stage);
    },
    onAbort: aborted,
  };
})();

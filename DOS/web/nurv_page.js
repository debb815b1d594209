// NURV's page: the browser front end's side in the page, for any program
// on NURV. DOS/web/front_end.cpp reaches it through Module.page; a page
// creates the Module object the program reads when it loads with
//
//   var Module = nurvPage({ name: 'SHOW', ... });   // before PROGRAM.js
//
// It shows the frame on the canvas #screen, placed in the stage #stage by
// the front end's rule; takes the keys, the mouse and touch (a tap is a
// click where it lands, a drag is arrow keys, never a held button); shows
// the page's on-screen keys (button[data-key]) and legend (#legend) while
// the program reads the keyboard; plays the speaker on Web Audio; paces the
// program's frames; shows the loading progress and the ending; and makes
// the site work offline once visited (nurv_worker.js).
//
// The page holds the elements by their ids: #stage, #screen, #loading
// (with #loading-progress), #ending (with #ending-title, #ending-status,
// #ending-output, #ending-output-label, #start-again); and, where it has
// them, #keypad and #keyside (groups of on-screen keys for the left and
// the right hand) and #legend. Settings, all optional:
//   name           the program's name in the page's words
//   ended          { title, text } when the program ended with status 0
//   stopped        { title, text(status) } when it ended otherwise
//   again          the label of the button that starts it again
//   parkPointer    [x, y]: after a tap has reached the program, the pointer
//                  goes to this frame pixel, so that the program's own
//                  cursor does not hide what the tap changed
//   worker         the service worker's file ('nurv_worker.js'; '' for none)
'use strict';

function nurvPage(options) {
  const settings = Object.assign({ name: document.title, worker: 'nurv_worker.js' }, options);
  const name = settings.name;
  const words = {
    ended: Object.assign({ title: `${name} has ended`, text: 'The program has ended.' }, settings.ended),
    stopped: Object.assign({ title: `${name} stopped`,
                             text: status => `It could not go on (exit status ${status}).` }, settings.stopped),
    again: settings.again || 'Start again',
  };

  const FRAME_WIDTH = 320;
  const FRAME_HEIGHT = 200;
  const KEY_TEXT_SIZE = 32;  // bytes for each of KeyboardEvent.key and .code
  // Pacing. The program's retrace() returns at most 70 times a second, as
  // the VGA's; a still picture is paced by a timer at the usual refresh
  // instead of animation frames, and a hidden page has only timers, which
  // the browser slows.
  const MIN_FRAME_MS = 1000 / 70;
  const FRAME_SLACK_MS = 0.5;  // rounding in the frames' time stamps
  const STILL_FRAME_MS = 1000 / 60;
  const FALLBACK_MS = 100;  // should an animation frame not come
  const HIDDEN_FRAME_MS = 16;
  // Touch: a finger that moves more than this many CSS pixels drags; each
  // DRAG_STEP frame pixels of travel are one arrow key.
  const DRAG_START_CSS = 10;
  const DRAG_STEP = 16;
  // A tap the program has not looked at within this time is let go: it was
  // made on a screen that does not read the mouse.
  const TAP_UNSEEN_MS = 100;
  // On-screen arrows repeat while held, as a keyboard's keys do.
  const REPEAT_DELAY_MS = 350;
  const REPEAT_MS = 90;
  const MARGIN = 10;  // CSS pixels around the on-screen keys
  const VOLUME = 0.04;  // a speaker's square wave is loud

  const root = document.documentElement;
  const body = document.body;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  // The frame at its own size; the canvas holds it enlarged by whole numbers.
  const frame = document.createElement('canvas');
  frame.width = FRAME_WIDTH;
  frame.height = FRAME_HEIGHT;
  const frameContext = frame.getContext('2d', { alpha: false });
  const loading = document.getElementById('loading');
  const loadingProgress = document.getElementById('loading-progress');
  const ending = document.getElementById('ending');
  const startAgain = document.getElementById('start-again');
  const keypad = document.getElementById('keypad');
  const keyside = document.getElementById('keyside');
  const legend = document.getElementById('legend');
  const encoder = new TextEncoder();
  // The Module object the program reads when it loads and fills in
  // (HEAPU8, the exported functions), returned at the end.
  const program = {};

  let running = false;
  let errorOutput = [];  // bytes the program wrote on standard error
  let image = null;      // ImageData over the program's RGBA picture
  let firstFrameShown = false;
  let audio = null;
  let sound = { sounding: false, hz: 0 };
  // Client coordinates of the last pointer change, and where the front end
  // put the mouse driver's pointer for it (half pixels, rows).
  const lastPointer = { seen: false, x: 0, y: 0, buttons: 0, driverX: 0, driverY: 0 };
  let place = { ratio: 1, x: 0, y: 0, width: 0, height: 0, scaleX: 1, scaleY: 1 };
  let touchMode = matchMedia('(pointer: coarse)').matches;
  // Time spent in the program between its sleeps, for the benchmarks.
  const stats = { frames: 0, programMs: 0, resumedAt: performance.now() };

  // --- the picture ---------------------------------------------------------

  function showRows(pointer, firstRow, endRow) {
    const memory = program.HEAPU8.buffer;
    if (!image || image.data.buffer !== memory || image.data.byteOffset !== pointer) {
      const pixels = new Uint8ClampedArray(memory, pointer, FRAME_WIDTH * FRAME_HEIGHT * 4);
      image = new ImageData(pixels, FRAME_WIDTH, FRAME_HEIGHT);
    }
    const rows = endRow - firstRow;
    frameContext.putImageData(image, 0, 0, 0, firstRow, FRAME_WIDTH, rows);
    context.drawImage(frame, 0, firstRow, FRAME_WIDTH, rows,
                      0, firstRow * place.scaleY, FRAME_WIDTH * place.scaleX, rows * place.scaleY);
    if (!firstFrameShown) {
      firstFrameShown = true;
      performance.mark('nurv-first-frame');
    }
  }

  // The front end's place for the canvas, in device pixels (see
  // DOS/web/stage.h): the canvas holds the frame scaleX x scaleY times and
  // the browser smooths that to the shown size.
  function placeCanvas(ratio, x, y, width, height, scaleX, scaleY) {
    place = { ratio, x, y, width, height, scaleX, scaleY };
    canvas.style.left = x / ratio + 'px';
    canvas.style.top = y / ratio + 'px';
    canvas.style.width = width / ratio + 'px';
    canvas.style.height = height / ratio + 'px';
    if (canvas.width !== FRAME_WIDTH * scaleX || canvas.height !== FRAME_HEIGHT * scaleY) {
      canvas.width = FRAME_WIDTH * scaleX;
      canvas.height = FRAME_HEIGHT * scaleY;
      context.imageSmoothingEnabled = false;  // a new size resets it
      context.drawImage(frame, 0, 0, canvas.width, canvas.height);
    }
    // Shown as it is: nothing to smooth.
    canvas.classList.toggle('whole', width === canvas.width && height === canvas.height);
    if (legend) {
      legend.style.left = x / ratio + 'px';
      legend.style.width = width / ratio + 'px';
      legend.style.top = (y + height) / ratio + 'px';
    }
  }

  function showPointer(shown) {
    canvas.style.cursor = shown ? 'default' : 'none';
  }

  // --- pacing ---------------------------------------------------------------

  const pacing = { wait: null, lastWake: -Infinity };

  // Ends the program's current wait. A paced wait (retrace) ends no sooner
  // than MIN_FRAME_MS after the last one: an animation frame that comes
  // sooner (a display faster than 70 Hz, or right after input woke the
  // program) is let pass for the next one, and input that comes sooner
  // wakes the program at the next animation frame, or where none is asked
  // for, when the time is up. Animation frames are timed by their own
  // time stamps, which follow the display without the jitter of callbacks.
  function wake(wait, by, at = performance.now()) {
    if (pacing.wait !== wait) return;
    const early = pacing.lastWake + MIN_FRAME_MS - at;
    if (wait.paced && early > (by === 'frame' ? FRAME_SLACK_MS : 0)) {
      if (by === 'frame') wait.request = requestAnimationFrame(time => wake(wait, 'frame', time));
      else if (!wait.request) {
        clearTimeout(wait.timer);
        wait.timer = setTimeout(() => wake(wait, 'timer'), early);
      }
      return;
    }
    cancelAnimationFrame(wait.request);
    clearTimeout(wait.timer);
    pacing.wait = null;
    if (wait.paced) pacing.lastWake = at;
    stats.resumedAt = performance.now();
    wait.resolve();
  }

  function sleepThen(wait, ms) {
    pacing.wait = wait;
    wait.timer = setTimeout(() => wake(wait, 'timer'), ms);
  }

  // retrace(): the next animation frame when the picture changed, a timer
  // otherwise; input wakes the program at once (inputArrived).
  function nextFrame(pictureChanged) {
    const now = performance.now();
    stats.frames += 1;
    stats.programMs += now - stats.resumedAt;
    return new Promise(resolve => {
      const wait = { resolve, paced: true, onInput: true, request: 0, timer: 0 };
      if (document.hidden) {
        sleepThen(wait, HIDDEN_FRAME_MS);
      } else if (pictureChanged) {
        wait.request = requestAnimationFrame(time => wake(wait, 'frame', time));
        sleepThen(wait, FALLBACK_MS);
      } else {
        sleepThen(wait, STILL_FRAME_MS);
      }
    });
  }

  // getch() with no key waiting: nothing to do until input comes.
  function waitForInput() {
    stats.resumedAt = performance.now();
    return new Promise(resolve => {
      pacing.wait = { resolve, paced: false, onInput: true, request: 0, timer: 0 };
    });
  }

  // delay(): the whole time, whatever comes meanwhile.
  function sleep(ms) {
    return new Promise(resolve => sleepThen({ resolve, paced: false, onInput: false, request: 0, timer: 0 },
                                            Math.max(0, ms)));
  }

  // A key or a button reached the machine: the program sees it now rather
  // than at its next frame.
  function inputArrived() {
    if (pacing.wait && pacing.wait.onInput) wake(pacing.wait, 'input');
  }

  // --- speaker -------------------------------------------------------------

  // Browsers refuse sound until the player has pressed a key or touched the
  // page, so the audio starts with the first of those.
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

  // --- keys -------------------------------------------------------------------

  function writeText(pointer, text) {
    const room = program.HEAPU8.subarray(pointer, pointer + KEY_TEXT_SIZE - 1);
    const { written } = encoder.encodeInto(text, room);
    program.HEAPU8[pointer + written] = 0;
  }

  // A key press as KeyboardEvent.key and .code give it; true when the
  // program took it.
  function pressKey(key, code, modifiers) {
    if (!running) return false;
    const keyText = program._dos_web_keyText();
    writeText(keyText, key);
    writeText(keyText + KEY_TEXT_SIZE, code);
    const taken = program._dos_web_keyDown(modifiers);
    if (taken) inputArrived();
    return taken;
  }

  function onKeyDown(event) {
    if (!running) return;
    startAudio();
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0) |
                      (event.getModifierState('AltGraph') ? 16 : 0);
    if (pressKey(event.key, event.code, modifiers)) event.preventDefault();
  }

  // The KeyboardEvent.code of the key a page's button names, where it has
  // no data-code of its own.
  function codeOf(key) {
    if (/^[a-z]$/i.test(key)) return 'Key' + key.toUpperCase();
    if (/^[0-9]$/.test(key)) return 'Digit' + key;
    if (key === ' ') return 'Space';
    return key;
  }

  // On-screen keys go through the same path as the keyboard's; arrows
  // repeat while held.
  function wireKey(button) {
    const key = button.dataset.key;
    const code = button.dataset.code || codeOf(key);
    let repeat = 0;
    const stop = () => {
      clearTimeout(repeat);
      repeat = 0;
      button.classList.remove('held');
    };
    button.addEventListener('pointerdown', event => {
      event.preventDefault();  // no focus, no text selection, no double-tap zoom
      if (event.pointerType === 'touch') useTouch();
      startAudio();
      stop();
      button.classList.add('held');
      button.setPointerCapture(event.pointerId);
      pressKey(key, code, 0);
      if (!key.startsWith('Arrow')) return;
      const again = () => {
        pressKey(key, code, 0);
        repeat = setTimeout(again, REPEAT_MS);
      };
      repeat = setTimeout(again, REPEAT_DELAY_MS);
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(type, stop);
    button.addEventListener('contextmenu', event => event.preventDefault());
  }

  function keysWanted(wanted) {
    body.classList.toggle('keys-wanted', wanted);
  }

  // --- pointer: mouse and touch -------------------------------------------------

  // Each pointer change goes in as it came, so a press and its release
  // between two polls of the mouse driver are two changes, not none.
  function pointer(clientX, clientY, buttons) {
    const pressed = buttons !== lastPointer.buttons;
    lastPointer.seen = true;
    lastPointer.x = clientX;
    lastPointer.y = clientY;
    lastPointer.buttons = buttons;
    if (!program._dos_web_pointer) return;
    const at = program._dos_web_pointer(clientX, clientY, buttons);
    lastPointer.driverX = at & 0xFFFF;
    lastPointer.driverY = at >>> 16;
    if (pressed) inputArrived();
  }

  // The page lost the pointer or the focus: no button stays held.
  function releaseButtons() {
    gesture = null;
    if (lastPointer.seen && lastPointer.buttons) pointer(lastPointer.x, lastPointer.y, 0);
  }

  // A finger on the picture: a tap, or a drag once it moves.
  let gesture = null;

  function useTouch() {
    if (touchMode) return;
    touchMode = true;
    layout();
  }

  function onPointerDown(event) {
    if (event.pointerType !== 'touch') pointer(event.clientX, event.clientY, event.buttons);
    if (!running) return;
    startAudio();
    // Moves and the release still come here once the pointer leaves the page.
    stage.setPointerCapture(event.pointerId);
    // No text selection or dragging; and the keys come to this page even
    // when it is framed in another one, as a click would otherwise do.
    event.preventDefault();
    window.focus();
    if (event.pointerType !== 'touch') return;
    useTouch();
    if (gesture) return;  // one finger at a time
    gesture = { id: event.pointerId, x: event.clientX, y: event.clientY, lastX: 0, lastY: 0,
                dragging: false, travelX: 0, travelY: 0 };
  }

  function onPointerMove(event) {
    if (event.pointerType !== 'touch') {
      pointer(event.clientX, event.clientY, event.buttons);
      return;
    }
    if (!gesture || event.pointerId !== gesture.id || place.width === 0) return;
    if (!gesture.dragging) {
      if (Math.hypot(event.clientX - gesture.x, event.clientY - gesture.y) <= DRAG_START_CSS) return;
      gesture.dragging = true;
      gesture.lastX = gesture.x;
      gesture.lastY = gesture.y;
    }
    // Travel in frame pixels; the world follows the finger, so a finger
    // moving right shows what lies to the left.
    gesture.travelX += (event.clientX - gesture.lastX) * place.ratio * FRAME_WIDTH / place.width;
    gesture.travelY += (event.clientY - gesture.lastY) * place.ratio * FRAME_HEIGHT / place.height;
    gesture.lastX = event.clientX;
    gesture.lastY = event.clientY;
    const steps = [['travelX', 'ArrowLeft', 'ArrowRight'], ['travelY', 'ArrowUp', 'ArrowDown']];
    for (const [travel, forward, back] of steps) {
      for (; gesture[travel] >= DRAG_STEP; gesture[travel] -= DRAG_STEP) pressKey(forward, forward, 0);
      for (; gesture[travel] <= -DRAG_STEP; gesture[travel] += DRAG_STEP) pressKey(back, back, 0);
    }
  }

  function onPointerUp(event) {
    if (event.pointerType !== 'touch') {
      pointer(event.clientX, event.clientY, event.buttons);
      return;
    }
    if (!gesture || event.pointerId !== gesture.id) return;
    const tap = !gesture.dragging;
    const { x, y } = gesture;
    gesture = null;
    if (!tap || !running || !program._dos_web_tap) return;
    // A click at the tapped point: the front end holds the button down
    // until the program has looked at the mouse, however long the browser
    // held the program back while the finger was down.
    program._dos_web_tap(x, y);
    inputArrived();
    setTimeout(() => program._dos_web_tapUnseen(), TAP_UNSEEN_MS);
  }

  // --- layout -------------------------------------------------------------------

  function put(element, left, top, width, height) {
    element.style.left = left + 'px';
    element.style.top = top + 'px';
    if (width !== undefined) element.style.width = width + 'px';
    if (height !== undefined) element.style.height = height + 'px';
  }

  // The stage and the keys. On a touch screen the keys stand outside the
  // picture: below it in portrait; in landscape in the bands beside it,
  // the picture shrinking where the bands are too narrow, or below it where
  // that leaves a larger picture (a 4:3 tablet has no bands). Elsewhere the
  // legend stands below the picture.
  function layout() {
    body.classList.toggle('touch', touchMode);
    const width = root.clientWidth, height = root.clientHeight;
    let stageBox = { left: 0, top: 0, width, height };
    const keys = touchMode && keypad && keyside;
    if (keys) {
      const pad = { width: keypad.offsetWidth, height: keypad.offsetHeight };
      const side = { width: keyside.offsetWidth, height: keyside.offsetHeight };
      // The keys below the picture, or in the bands beside it: whichever
      // leaves the larger picture (always below in portrait).
      const band = Math.max(pad.height, side.height) + 2 * MARGIN;
      const belowHeight = Math.max(0, Math.min(height, width * 3 / 4, height - band));
      const leftBand = pad.width + 2 * MARGIN, rightBand = side.width + 2 * MARGIN;
      const free = Math.max(0, width - leftBand - rightBand);
      const besideWidth = Math.min(height * 4 / 3, free);
      if (height > width || Math.min(width, belowHeight * 4 / 3) >= besideWidth) {
        stageBox = { left: 0, top: 0, width, height: belowHeight };
        const middle = belowHeight + (height - belowHeight) / 2;
        put(keypad, MARGIN, middle - pad.height / 2);
        put(keyside, width - MARGIN - side.width, middle - side.height / 2);
      } else {
        const left = leftBand + (free - besideWidth) / 2;
        stageBox = { left, top: 0, width: besideWidth, height };
        // A little below the middle, where thumbs rest.
        put(keypad, (left - pad.width) / 2, (height - pad.height) * 0.6);
        const right = left + besideWidth;
        put(keyside, right + (width - right - side.width) / 2, (height - side.height) * 0.6);
      }
    } else if (legend) {
      stageBox.height = Math.max(0, height - Math.ceil(legend.getBoundingClientRect().height));
    }
    put(stage, stageBox.left, stageBox.top, stageBox.width, stageBox.height);
    if (program._dos_web_resize)
      program._dos_web_resize(stageBox.left, stageBox.top, stageBox.width, stageBox.height,
                             window.devicePixelRatio || 1);
  }

  // Device pixels per CSS pixel change with the page's zoom and when the
  // window moves to another screen.
  function watchPixelRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      layout();
      watchPixelRatio();
    }, { once: true });
  }

  // --- loading ------------------------------------------------------------------

  // The data package reports its download; the program's parts (the
  // WebAssembly, the data) are run dependencies that resolve one by one.
  const load = { dependencies: 0, left: 0, data: 0 };
  function showProgress() {
    if (!loadingProgress) return;
    const done = load.dependencies - load.left;
    const share = load.dependencies ? (done + (load.left ? load.data : 0)) / (load.dependencies + 1) : 0;
    loadingProgress.value = Math.max(loadingProgress.value || 0, share);
  }

  // --- start and end ------------------------------------------------------------

  function programStarted() {
    running = true;
    errorOutput = [];
    loading.hidden = true;
    ending.hidden = true;
    body.classList.remove('ended');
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
    keysWanted(false);
    loading.hidden = true;
    ending.hidden = false;
    body.classList.add('ended');
    startAgain.focus();
  }

  function showExit(status) {
    running = false;
    const output = new TextDecoder().decode(new Uint8Array(errorOutput));
    const label = 'It wrote on its error output:';
    if (status === 0) showEnding(words.ended.title, words.ended.text, label, output, words.again);
    else showEnding(words.stopped.title, words.stopped.text(status), label, output, words.again);
  }

  // The program asks the page to say that it ended (dos::web::showEnding),
  // and resolves when the player asks to start it again: it starts again
  // in the same page.
  function ended(status) {
    showExit(status);
    return new Promise(resolve => {
      startAgain.onclick = () => {
        startAgain.onclick = null;
        ending.hidden = true;
        resolve();
      };
    });
  }

  // The program returned from main, or called exit(): a new page starts it
  // again (from the browser's cache, or the service worker's offline).
  function mainReturned(status) {
    if (brokenDown) return;
    showExit(status);
    startAgain.onclick = () => location.reload();
  }

  function runMain() {
    try {
      program._dos_web_runMain();
    } catch (error) {
      exited(error);
    }
  }

  // exit() in the program throws its status out of the WebAssembly.
  function exited(error) {
    if (error && error.name === 'ExitStatus') mainReturned(error.status);
    else aborted(error);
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
      showEnding(`${name} cannot start`, 'Browsers do not load it from a file: ' +
                 'serve this folder with a web server.', label, '', 'Reload the page');
    else
      showEnding(`${name} stopped`, 'It broke down and cannot go on in this page.', label,
                 String(what), 'Reload the page');
    startAgain.onclick = () => location.reload();
  }

  // --- offline ------------------------------------------------------------------

  // Once the page has loaded, the service worker keeps the whole site, so
  // that a later visit starts without the network.
  function registerWorker() {
    if (!settings.worker || !('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register(settings.worker).catch(error =>
      console.warn(`${name}: no offline copy: ${error.message}`));
  }

  // --- events -------------------------------------------------------------------

  // Loading failures (the data package, the WebAssembly file) surface here
  // rather than through onAbort, as does anything that breaks later, and an
  // exit() from a program that has slept.
  window.addEventListener('error', event => exited(event.error || event.message));
  window.addEventListener('unhandledrejection', event => exited(event.reason));

  window.addEventListener('keydown', onKeyDown);
  stage.addEventListener('pointerdown', onPointerDown);
  stage.addEventListener('pointermove', onPointerMove);
  stage.addEventListener('pointerup', onPointerUp);
  stage.addEventListener('pointercancel', releaseButtons);
  stage.addEventListener('contextmenu', event => event.preventDefault());
  window.addEventListener('blur', releaseButtons);
  for (const button of document.querySelectorAll('button[data-key]')) wireKey(button);
  window.addEventListener('resize', layout);
  window.addEventListener('load', registerWorker);
  watchPixelRatio();
  layout();

  return Object.assign(program, {
    page: { programStarted, showRows, placeCanvas, showPointer, keysWanted, nextFrame, waitForInput,
            sleep, speaker, ended, mainReturned, stats,
            // Where the last pointer event put the driver's pointer.
            pointerAt: () => ({ x: lastPointer.driverX, y: lastPointer.driverY }) },
    noInitialRun: true,  // run_main.c's dos_web_runMain starts main
    print: text => console.log(text),
    stderr: byte => { if (byte !== null) errorOutput.push(byte); },
    setStatus: text => {
      const counts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (counts && +counts[2] > 0) load.data = counts[1] / counts[2];
      showProgress();
    },
    monitorRunDependencies: left => {
      load.dependencies = Math.max(load.dependencies, left);
      load.left = left;
      showProgress();
    },
    onRuntimeInitialized: () => {
      if (loadingProgress) loadingProgress.value = 1;
      if (settings.parkPointer) program._dos_web_parkAfterTaps(...settings.parkPointer);
      layout();
      runMain();
    },
    onAbort: aborted,
  });
}

// The page around toerma's canvas: sizing, the end and the buttons, with the frame, the beep
// and full screen of common.js. The program itself (toerma.js and toerma.wasm) calls
// Module.page; the page calls it back through Module._toerma_type_key for its touch buttons.
'use strict';

const { canvas, view, message, notice, errorText, errorMeaning, startAgain } = toermaPage.elements({
  canvas: 'screen',
  view: 'view',
  message: 'message',
  notice: 'notice',
  errorText: 'error-text',
  errorMeaning: 'error-meaning',
  startAgain: 'start-again',
});
const display = toermaPage.screen(canvas);
const screenText = toermaPage.textMirror(toermaPage.element('screen-text'));

// The largest 4:3 view (pixels 1.2 times as tall as wide) that fits, centred on black, at whole
// device pixels so that its edges stay sharp.
function placeCanvas() {
  const ratio = window.devicePixelRatio || 1;
  const room = { w: Math.floor(view.clientWidth * ratio), h: Math.floor(view.clientHeight * ratio) };
  const step = Math.max(1, Math.floor(Math.min(room.w / 4, room.h / 3)));
  const w = 4 * step;
  const h = 3 * step;
  canvas.style.width = w / ratio + 'px';
  canvas.style.height = h / ratio + 'px';
  canvas.style.left = Math.floor((room.w - w) / 2) / ratio + 'px';
  canvas.style.top = Math.floor((room.h - h) / 2) / ratio + 'px';
}
window.addEventListener('resize', placeCanvas);
document.addEventListener('fullscreenchange', placeCanvas);
placeCanvas();

// The colours of the last frame, and when the first one came.
const shown = { colours: new Uint8Array(12), firstFrame: null };

// The whole page goes full screen, so that the key buttons stay at hand on a phone.
const toggleFullScreen = () => toermaPage.toggleFullScreen(document.body);

// Says on the screen what went wrong, in place of the picture or the loading notice.
function fail(text) {
  notice.textContent = text;
  notice.classList.add('problem');
  notice.hidden = false;
}


// The same PNG file that toerma-capture --png writes, made by the program from the frame shown.
function framePng() {
  Module._toerma_screenshot();
  return Module.page.lastPng;
}
const saveScreenshot = () => toermaPage.download(framePng(), 'toerma.png');
const recording = toermaRecording.attach(toermaPage.element('record'), canvas,
                                         text => { message.textContent = text; });

const pcPace = toermaPage.paceControl(toermaPage.element('pc-pace'));

var Module = {
  canvas,
  // The page is started without the sample files named in ?without=NAME,NAME.
  preRun: [() => {
    const without = new URLSearchParams(location.search).get('without');
    for (const name of without ? without.split(',') : []) {
      try { FS.unlink('/' + name); } catch (e) { /* not there */ }
    }
  }],
  print: text => console.log(text),
  printErr: text => console.error(text),
  instantiateWasm: toermaPage.wasmLoader(fail),
  onAbort: what => fail(shown.firstFrame === null ?
      `toerma could not be loaded (${what}). Check the connection, then reload the page.` :
      `toerma stopped on a fault of its own (${what}). Reload the page to start it again.`),
  page: {
    wakeOnKey: null,
    framePng,
    takePng(bytes) {
      Module.page.lastPng = new Blob([bytes], { type: 'image/png' });
    },
    shown,
    lastPng: null,
    showFrame(rgba, colours) {
      display.show(rgba);
      recording.draw();
      shown.colours.set(colours);
      if (shown.firstFrame === null) {
        shown.firstFrame = performance.now();
        notice.hidden = true;
      }
    },
    reportError(text) {
      errorText.textContent = text.trimEnd();
      errorText.hidden = false;
    },
    showText: screenText.show,
    screenText: screenText.text,
    // The meaning of the run-time error just reported, as the tools give it.
    explainError(number, meaning) {
      errorMeaning.textContent = `Error ${number} means: ${meaning}.`;
      errorMeaning.hidden = false;
    },
    beep: toermaPage.beep,
    beepWait: toermaPage.beepWait,
    toggleFullScreen,
    pcPace,
    programEnded(code) {
      document.body.dataset.ended = String(code);
      message.textContent = errorMeaning.hidden ?
          'The program has ended: it no longer reads keys. Start again to see the title once more.' :
          'The program has ended with a run-time error. Start again to see the title once more.';
      startAgain.hidden = false;
      startAgain.focus();
    },
  },
};

toermaPage.keyButtons(toermaPage.element('touch-keys'), canvas);
toermaPage.element('full-screen').addEventListener('click', () => {
  toggleFullScreen();
  canvas.focus();
});
toermaPage.element('screenshot').addEventListener('click', saveScreenshot);
// Keys go on to the program while it is recorded.
toermaPage.element('record').addEventListener('click', () => canvas.focus());
startAgain.addEventListener('click', () => location.reload());
toermaPage.keepBrowserKeys(canvas);
toermaPage.wakeSoundOn(['keydown', 'pointerdown', 'touchstart']);
view.addEventListener('click', () => canvas.focus());
window.addEventListener('load', () => canvas.focus());
canvas.focus();
toermaPage.loadProgram(fail);

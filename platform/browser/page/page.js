// The page around toerma's canvas: sizing, the frame, the beep, the end and the buttons. The
// program itself (toerma.js and toerma.wasm) calls Module.page; the page calls it back through
// Module._toerma_type_key for its touch buttons.
'use strict';

const canvas = document.getElementById('screen');
const view = document.getElementById('view');
const context = canvas.getContext('2d', { alpha: false });
const frameImage = context.createImageData(320, 200);
const message = document.getElementById('message');
const errorText = document.getElementById('error-text');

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

// Sound may start only after the page was touched or typed on.
let audio = null;
let nextBeep = 0;
function wakeAudio() {
  if (!audio && window.AudioContext) audio = new AudioContext();
  if (audio && audio.state === 'suspended') audio.resume();
}

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (view.requestFullscreen) view.requestFullscreen().catch(() => {});
}

// The same PNG file that toerma-capture --png writes, made by the program from the frame shown.
function framePng() {
  Module._toerma_screenshot();
  return Module.page.lastPng;
}
function saveScreenshot() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(framePng());
  link.download = 'toerma.png';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

function typeKey(code) {
  if (Module._toerma_type_key) Module._toerma_type_key(code);
}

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
  page: {
    wakeOnKey: null,
    framePng,
    takePng(bytes) {
      Module.page.lastPng = new Blob([bytes], { type: 'image/png' });
    },
    shown,
    lastPng: null,
    showFrame(rgba, colours) {
      frameImage.data.set(rgba);
      context.putImageData(frameImage, 0, 0);
      shown.colours.set(colours);
      if (shown.firstFrame === null) shown.firstFrame = performance.now();
    },
    reportError(text) {
      errorText.textContent = text.trimEnd();
      errorText.hidden = false;
    },
    // True when the tone was started: not before the page was touched or typed on.
    beep() {
      if (!audio || audio.state !== 'running') return false;
      const start = Math.max(audio.currentTime, nextBeep);
      if (start - audio.currentTime > 2) return false;  // beeps past two seconds ahead are dropped
      const tone = new OscillatorNode(audio, { type: 'square', frequency: 896 });
      const gain = new GainNode(audio, { gain: 0 });
      gain.gain.setValueAtTime(0, start);
      gain.gain.linearRampToValueAtTime(0.18, start + 0.002);
      gain.gain.setValueAtTime(0.18, start + 0.248);
      gain.gain.linearRampToValueAtTime(0, start + 0.25);
      tone.connect(gain).connect(audio.destination);
      tone.start(start);
      tone.stop(start + 0.25);
      nextBeep = start + 0.3;  // 250 ms of tone, 50 ms of silence
      return true;
    },
    toggleFullScreen,
    programEnded(code) {
      document.body.dataset.ended = String(code);
      message.textContent = 'The program has ended.';
      document.getElementById('start-again').hidden = false;
    },
  },
};

for (const button of document.querySelectorAll('#touch-keys button')) {
  button.addEventListener('click', () => { typeKey(Number(button.dataset.key)); canvas.focus(); });
}
if (window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) {
  document.getElementById('touch-keys').hidden = false;
}
document.getElementById('full-screen').addEventListener('click', toggleFullScreen);
document.getElementById('screenshot').addEventListener('click', saveScreenshot);
document.getElementById('start-again').addEventListener('click', () => location.reload());
for (const event of ['keydown', 'pointerdown', 'touchstart']) {
  document.addEventListener(event, wakeAudio, { capture: true });
}
view.addEventListener('click', () => canvas.focus());
window.addEventListener('load', () => canvas.focus());
canvas.focus();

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

// The last frame's colour numbers and colours, for the screenshot.
const shown = { numbers: new Uint8Array(320 * 200), colours: new Uint8Array(12), firstFrame: null };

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

// The same PNG that toerma-capture --png writes: 2 bits per pixel, indexed, the four colours
// shown, and a pHYs of 6 pixels per unit across to 5 down (pixels 5 wide to 6 tall).
const crcTable = new Uint32Array(256).map((_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function pngChunk(type, data) {
  const out = new Uint8Array(12 + data.length);
  const v = new DataView(out.buffer);
  v.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) out[4 + i] = type.charCodeAt(i);
  out.set(data, 8);
  let crc = 0xffffffff;
  for (let i = 4; i < 8 + data.length; ++i) crc = crcTable[(crc ^ out[i]) & 0xff] ^ (crc >>> 8);
  v.setUint32(8 + data.length, (crc ^ 0xffffffff) >>> 0);
  return out;
}
async function framePng() {
  const rows = new Uint8Array(200 * 81);
  for (let y = 0; y < 200; ++y) {
    for (let x = 0; x < 320; ++x) {
      rows[y * 81 + 1 + (x >> 2)] |= (shown.numbers[y * 320 + x] & 3) << (6 - 2 * (x & 3));
    }
  }
  const deflated = await new Response(
    new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer();
  const header = new Uint8Array(13);
  new DataView(header.buffer).setUint32(0, 320);
  new DataView(header.buffer).setUint32(4, 200);
  header.set([2, 3, 0, 0, 0], 8);
  const phys = new Uint8Array(9);
  new DataView(phys.buffer).setUint32(0, 6);
  new DataView(phys.buffer).setUint32(4, 5);
  return new Blob([new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), pngChunk('IHDR', header),
                   pngChunk('PLTE', shown.colours), pngChunk('pHYs', phys),
                   pngChunk('IDAT', new Uint8Array(deflated)), pngChunk('IEND', new Uint8Array(0))],
                  { type: 'image/png' });
}
async function saveScreenshot() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(await framePng());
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
    shown,
    showFrame(rgba, numbers, colours) {
      frameImage.data.set(rgba);
      context.putImageData(frameImage, 0, 0);
      shown.numbers.set(numbers);
      shown.colours.set(colours);
      if (shown.firstFrame === null) shown.firstFrame = performance.now();
    },
    reportError(text) {
      errorText.textContent = text.trimEnd();
      errorText.hidden = false;
    },
    beep() {
      if (!audio || audio.state !== 'running') return;
      const start = Math.max(audio.currentTime, nextBeep);
      if (start - audio.currentTime > 2) return;  // beeps past two seconds ahead are dropped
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

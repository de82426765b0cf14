// What the title's page (page.js) and the program page (play.js) do alike: the program's frames
// on the screen canvas, the beep on WebAudio, full screen and downloads. Each page loads it
// before its own script; its one name is toermaPage.
'use strict';

const toermaPage = (() => {
  // The 320x200 canvas the program's frames are put on.
  function screen(canvas) {
    const context = canvas.getContext('2d', { alpha: false });
    const image = context.createImageData(320, 200);
    return {
      show(rgba) {
        image.data.set(rgba);
        context.putImageData(image, 0, 0);
      },
      clear() {
        context.fillStyle = '#000';
        context.fillRect(0, 0, 320, 200);
      },
    };
  }

  // Sound may start only after the page was touched or typed on: one of the events named.
  let audio = null;
  let nextBeep = 0;
  function wakeAudio() {
    if (!audio && window.AudioContext) audio = new AudioContext();
    if (audio && audio.state === 'suspended') audio.resume();
  }
  function wakeSoundOn(events) {
    for (const event of events) document.addEventListener(event, wakeAudio, { capture: true });
  }

  // True when the tone was started: not before the page was touched or typed on.
  function beep() {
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
  }

  function toggleFullScreen(element) {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (element.requestFullscreen) element.requestFullscreen().catch(() => {});
  }

  // Saves the blob as a file of that name.
  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  return { screen, wakeSoundOn, beep, toggleFullScreen, download };
})();

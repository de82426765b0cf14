// What the title's page (page.js) and the program page (play.js) do alike: the program's frames
// on the screen canvas, the keys that stay the browser's, the beep on WebAudio, full screen and
// downloads. Each page loads it before its own script; its one name is toermaPage.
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

  // Keys that the browser keeps while the screen has focus: Tab and Shift+Tab move the focus on
  // to the page's controls, and the browser's own shortcuts (reload, the address bar, find,
  // zoom, history, developer tools, tabs and windows) do what they always do. Named as
  // keyName gives them; every combination with Meta is the browser's too.
  const browserKeys = new Set([
    'Tab', 'Shift+Tab',
    'F5', 'Ctrl+F5', 'Shift+F5', 'Ctrl+R', 'Ctrl+Shift+R',
    'F6', 'Ctrl+L', 'Alt+D',
    'Ctrl+F', 'F3', 'Shift+F3', 'Ctrl+G', 'Ctrl+Shift+G',
    'Ctrl+=', 'Ctrl++', 'Ctrl+Shift++', 'Ctrl+Shift+=', 'Ctrl+-', 'Ctrl+Shift+_', 'Ctrl+0',
    'Alt+ArrowLeft', 'Alt+ArrowRight', 'Alt+Home', 'BrowserBack', 'BrowserForward', 'Ctrl+H',
    'F12', 'Ctrl+Shift+I', 'Ctrl+Shift+J', 'Ctrl+Shift+C', 'Ctrl+U',
    'Ctrl+W', 'Ctrl+F4', 'Ctrl+Shift+W', 'Ctrl+T', 'Ctrl+Shift+T', 'Ctrl+N', 'Ctrl+Shift+N',
    'Ctrl+Tab', 'Ctrl+Shift+Tab', 'Ctrl+PageUp', 'Ctrl+PageDown',
    'Ctrl+1', 'Ctrl+2', 'Ctrl+3', 'Ctrl+4', 'Ctrl+5', 'Ctrl+6', 'Ctrl+7', 'Ctrl+8', 'Ctrl+9',
  ]);
  // "Ctrl+Shift+R": the modifiers in this order, then the key, a letter in upper case.
  function keyName(e) {
    const key = e.key.length === 1 ? e.key.toUpperCase() : e.key;
    return (e.ctrlKey ? 'Ctrl+' : '') + (e.altKey ? 'Alt+' : '') + (e.shiftKey ? 'Shift+' : '') + key;
  }
  // Keys go to the program only from the screen canvas (the program's keyboard listens there).
  // The browser's keys are stopped before they reach it, their own action left to them; a key
  // whose name is in pageKeys calls its function there instead.
  function keepBrowserKeys(canvas, pageKeys = {}) {
    window.addEventListener('keydown', e => {
      if (e.target !== canvas) return;
      const name = keyName(e);
      if (pageKeys[name]) {
        e.preventDefault();
        e.stopImmediatePropagation();
        pageKeys[name]();
      } else if (e.metaKey || browserKeys.has(name)) {
        e.stopImmediatePropagation();
      }
    }, { capture: true });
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

  // At most two seconds of beeps are queued: the milliseconds until there is room for one more,
  // which the program waits; 0 when there is room, or no sound.
  const mostQueued = 2;
  function beepWait() {
    if (!audio || audio.state !== 'running') return 0;
    const ahead = nextBeep - audio.currentTime;
    return ahead > mostQueued ? Math.ceil((ahead - mostQueued) * 1000) : 0;
  }

  // True when the tone was started: not before the page was touched or typed on. Started tones
  // sound whole, also after the program has ended.
  function beep() {
    if (!audio || audio.state !== 'running') return false;
    const start = Math.max(audio.currentTime, nextBeep);
    if (start - audio.currentTime > mostQueued) return false;  // one that did not wait for room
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

  // The pace control, a checkbox: checked, programs run at about the pace of the original PC.
  // The browser remembers it for both pages; a program that runs follows a change at once.
  // Returns what the control says now.
  const storedPace = 'toerma-pace';
  function paceControl(checkbox) {
    try { checkbox.checked = localStorage.getItem(storedPace) === 'pc'; } catch (e) { /* none */ }
    checkbox.addEventListener('change', () => {
      try { localStorage.setItem(storedPace, checkbox.checked ? 'pc' : 'instant'); } catch (e) { /* none */ }
      if (window.Module && Module._toerma_set_pace) Module._toerma_set_pace(checkbox.checked ? 1 : 0);
    });
    return () => checkbox.checked;
  }

  return { screen, keepBrowserKeys, wakeSoundOn, beep, beepWait, toggleFullScreen, download, paceControl };
})();

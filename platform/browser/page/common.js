// What the title's page (page.js) and the program page (play.js) do alike: the program's frames
// on the screen canvas, its text for screen readers, the keys that stay the browser's, the beep on WebAudio, full screen and
// downloads. Each page loads it before its own script; its one name is toermaPage.
'use strict';

const toermaPage = (() => {
  // The page's element of this id; a page without it fails at once, naming it, rather than
  // later on a null.
  function element(id) {
    const found = document.getElementById(id);
    if (!found) throw new Error(`the page has no element #${id}`);
    return found;
  }

  // The page's elements by name: { canvas: 'screen' } gives { canvas: the element #screen }.
  function elements(ids) {
    return Object.fromEntries(Object.entries(ids).map(([name, id]) => [name, element(id)]));
  }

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

  // The text of the screen for screen readers: one line a row of the program's text grid, in
  // an element announced politely; only the rows that changed are replaced, so that only they
  // are read out.
  function textMirror(element) {
    const rows = [];  // as many as the program sent lines
    return {
      show(text) {
        const lines = text.split('\n');
        while (rows.length < lines.length) rows.push(element.appendChild(document.createElement('div')));
        rows.forEach((row, i) => {
          const line = lines[i] || '';
          if (row.textContent !== line) row.textContent = line;
        });
      },
      clear() { this.show(''); },
      text: () => rows.map(row => row.textContent).join('\n'),
    };
  }

  // The key buttons of a group: each types its PC code (data-key) into the program and gives
  // the screen the focus back; a text field among them types each character put into it as
  // the key of that name, and its Enter as Enter.
  function keyButtons(group, canvas) {
    for (const button of group.querySelectorAll('button[data-key]')) {
      button.addEventListener('click', () => {
        if (Module._toerma_type_key) Module._toerma_type_key(Number(button.dataset.key));
        canvas.focus();
      });
    }
    const field = group.querySelector('input[type="text"]');
    if (!field) return;
    field.addEventListener('input', () => {
      for (const character of field.value) {
        if (!Module._toerma_press_key) break;
        const bytes = new TextEncoder().encode(character);
        const at = Module._malloc(bytes.length + 1);
        Module.HEAPU8.set(bytes, at);
        Module.HEAPU8[at + bytes.length] = 0;
        Module._toerma_press_key(at);
        Module._free(at);
      }
      field.value = '';
    });
    field.addEventListener('keydown', e => {
      if (e.key !== 'Enter' || !Module._toerma_type_key) return;
      e.preventDefault();
      Module._toerma_type_key(13);
    });
  }

  // The command that serves the folder this page is in, for a page opened from a file.
  function serveCommand() {
    const folder = decodeURIComponent(location.pathname.replace(/[^/]*$/, ''));
    return `python3 -m http.server -d '${folder}' 8000`;
  }

  // Loads the program: toerma.js, which fetches toerma.wasm. A page opened from a file cannot
  // fetch it: the page says so and how to serve it instead. fail(text) shows a message.
  // Nothing is ever sent anywhere: the files come from the page's own server or its cache.
  function loadProgram(fail) {
    if (location.protocol === 'file:') {
      fail('This page cannot run from a file: the browser does not let it load toerma.wasm ' +
           `from there. Serve its folder instead: run  ${serveCommand()}  and open ` +
           'http://localhost:8000/ in the browser.');
      return;
    }
    // After the first visit the service worker answers from its cache: the site works offline.
    if (navigator.serviceWorker) navigator.serviceWorker.register('sw.js').catch(() => {});
    const script = document.createElement('script');
    script.src = 'toerma.js';
    script.async = true;
    script.addEventListener('error', () =>
        fail('toerma.js could not be loaded. Check the connection, then reload the page.'));
    document.body.append(script);
  }

  // Module.instantiateWasm: fetches and starts toerma.wasm, and when it cannot be had says so
  // through fail(text) (the module's own loader would fail without a word on a lost link).
  function wasmLoader(fail) {
    return (imports, receive) => {
      fetch('toerma.wasm', { credentials: 'same-origin' })
        .then(response => {
          if (!response.ok) throw new Error(`the server answered ${response.status}`);
          return WebAssembly.instantiateStreaming(response.clone(), imports)
            .catch(() => response.arrayBuffer().then(bytes => WebAssembly.instantiate(bytes, imports)));
        })
        .then(result => receive(result.instance, result.module))
        .catch(e => fail(`toerma.wasm could not be loaded (${e.message || e}). Check the ` +
                         'connection, then reload the page.'));
      return {};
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

  return { element, elements, screen, textMirror, keyButtons, loadProgram, wasmLoader, keepBrowserKeys, wakeSoundOn,
           beep, beepWait, toggleFullScreen, download, paceControl };
})();

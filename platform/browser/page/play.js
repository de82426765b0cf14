// The page where authors write a program and see it drawn: the editor with its line numbers,
// Run and Stop, the marks of a refused text and of a run-time error, the examples, the link
// that carries the program, and the downloads. The program (toerma.js and toerma.wasm) reads,
// packs and runs the text through Module._toerma_play_*, and answers through Module.page.
// Nothing leaves the page: a shared program travels in the link's fragment. Everything but
// Module is kept inside, away from the names toerma.js declares.
'use strict';

(() => {

const {
  source, colours, gutter, canvas, textMessage, statusLine, reportText, placeText, afterTitle,
  screenBox, shareLink,
} = toermaPage.elements({
  source: 'source',
  colours: 'colours',
  gutter: 'gutter',
  canvas: 'screen',
  textMessage: 'text-message',
  statusLine: 'status',
  reportText: 'report',
  placeText: 'place',
  afterTitle: 'after-title',
  screenBox: 'screen-box',
  shareLink: 'share-link',
});
const display = toermaPage.screen(canvas);
const buttons = toermaPage.elements({
  run: 'run',
  stop: 'stop',
  program: 'download-program',
  png: 'download-png',
});
const pcPace = toermaPage.paceControl(toermaPage.element('pc-pace'));
const screenText = toermaPage.textMirror(toermaPage.element('screen-text'));
// The key combination that stops a run from the screen: no program of this system can read it,
// since Ctrl with a full stop gives the PC no character at all.
const stopKeyName = 'Ctrl+.';

// --- The editor: a line number beside every line, one of them marked with a message.

// The numbers follow the count of lines: only those that came or went are added or removed.
let shownLines = 0;
function numberLines() {
  const text = source.value;
  let lines = 1;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++lines;
  if (lines === shownLines) return;
  if (lines > shownLines) {
    const numbers = document.createDocumentFragment();
    for (let n = shownLines + 1; n <= lines; ++n) {
      const number = document.createElement('div');
      number.textContent = String(n);
      number.dataset.line = String(n);
      numbers.append(number);
    }
    gutter.append(numbers);
  } else {
    while (gutter.childElementCount > lines) gutter.lastElementChild.remove();
  }
  shownLines = lines;
  gutter.scrollTop = source.scrollTop;
}

// The colours behind the text, made again once a frame for the text as it stands; a line
// already coloured is taken as it was.
let colouredLines = new Map();
let colourFrame = 0;
function colourText() {
  colourFrame = 0;
  const made = new Map();
  const html = source.value.split('\n').map(line => {
    let lineHtml = made.get(line) ?? colouredLines.get(line);
    if (lineHtml === undefined) lineHtml = toermaHighlight.lineHtml(line);
    made.set(line, lineHtml);
    return lineHtml;
  });
  colouredLines = made;
  colours.innerHTML = html.join('\n') + '\n';
  colours.scrollTop = source.scrollTop;
  colours.scrollLeft = source.scrollLeft;
}
function colourSoon() {
  if (!colourFrame) colourFrame = requestAnimationFrame(colourText);
}

function clearMarks() {
  for (const marked of gutter.querySelectorAll('.marked')) {
    marked.classList.remove('marked');
    marked.removeAttribute('title');
  }
  textMessage.hidden = true;
  textMessage.textContent = '';
}

// Marks line n (from 1) with the message and brings it into view.
function markLine(n, message) {
  const number = gutter.querySelector(`[data-line="${n}"]`);
  if (!number) return;
  number.classList.add('marked');
  number.title = message;
  const lineHeight = number.offsetHeight || 20;
  const top = (n - 1) * lineHeight;
  if (top < source.scrollTop || top + lineHeight > source.scrollTop + source.clientHeight) {
    source.scrollTop = Math.max(0, top - source.clientHeight / 2);
  }
}

// Puts the caret at the start of line n and the focus in the editor.
function goToLine(n) {
  const lines = source.value.split('\n');
  let at = 0;
  for (let i = 0; i < n - 1 && i < lines.length; ++i) at += lines[i].length + 1;
  source.focus();
  source.setSelectionRange(at, at + (lines[n - 1] || '').length);
}

function setText(text) {
  source.value = text;
  source.scrollTop = 0;
  numberLines();
  colourText();
  clearMarks();
}

// The text stays in this browser's storage, so that a reload does not lose it: written once
// typing pauses, and at once when the page is left.
const storedText = 'toerma-play-text';
const keepAfterMs = 400;
let keepTimer = null;
function keepText() {
  clearTimeout(keepTimer);
  keepTimer = null;
  try { localStorage.setItem(storedText, source.value); } catch (e) { /* no storage here */ }
}
function keepTextSoon() {
  clearTimeout(keepTimer);
  keepTimer = setTimeout(keepText, keepAfterMs);
}
function keepPendingText() {
  if (keepTimer !== null) keepText();
}
window.addEventListener('pagehide', keepPendingText);
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') keepPendingText();
});
function keptText() {
  try { return localStorage.getItem(storedText); } catch (e) { return null; }
}

// The longest text a program can come from (longest_program_text of services/program_open.h,
// which the program refuses past): each of the at most 65,535 bytes of its code from at most
// four bytes of UTF-8. No character takes fewer bytes of UTF-8 than it takes places in a
// string here, so a text of more places is longer than that too.
const longestText = 4 * 65535;

// A paste or a drop that would make the text longer than any program's text can be is not
// taken: the editor would slow down with every key, and the text could never run.
function refuseLongInput(e, added) {
  const kept = source.value.length - (source.selectionEnd - source.selectionStart);
  if (kept + added.length <= longestText) return;
  e.preventDefault();
  say(`The text would be longer than any program's text can be (${longestText} bytes): ` +
      'what was pasted is not taken.');
}
source.addEventListener('paste', e => refuseLongInput(e, e.clipboardData?.getData('text/plain') ?? ''));
source.addEventListener('drop', e => refuseLongInput(e, e.dataTransfer?.getData('text/plain') ?? ''));
source.addEventListener('beforeinput', e => {
  refuseLongInput(e, e.data ?? e.dataTransfer?.getData('text/plain') ?? '');
});

// What the status line said last of a run, while it still stands for the text.
let runResult = null;
source.addEventListener('input', () => {
  numberLines();
  colourSoon();
  clearMarks();
  keepTextSoon();
  hideUndo();
  // The text is the writer's now: a reload keeps it, not the program of the link.
  if (location.hash) history.replaceState(null, '', location.pathname + location.search);
  if (runResult !== null && statusLine.textContent === runResult) {
    say('The text has changed since the last run: Run draws it.');
  }
});
source.addEventListener('scroll', () => {
  gutter.scrollTop = colours.scrollTop = source.scrollTop;
  colours.scrollLeft = source.scrollLeft;
});
for (const message of [textMessage, placeText]) {
  message.addEventListener('click', () => {
    if (message.dataset.line) goToLine(Number(message.dataset.line));
  });
}

// --- The program: the text handed over, its answers taken.

// The one state of the runs: 'loading' until the program can run, then 'idle' between runs,
// 'running', 'stopping' once Stop (or its key) asked the run to end, and 'restarting' once Run
// asked for a new run while one was running: that one starts when the old one has ended.
let state = 'loading';
const running = () => state === 'running' || state === 'stopping' || state === 'restarting';

// Calls an entry point with a string as UTF-8 bytes in the program's memory, ended by a 0.
function withString(text, call) {
  const bytes = new TextEncoder().encode(text);
  const at = Module._malloc(bytes.length + 1);
  Module.HEAPU8.set(bytes, at);
  Module.HEAPU8[at + bytes.length] = 0;
  try {
    return call(at, bytes.length);
  } finally {
    Module._free(at);
  }
}
// The same with the text.
const withText = call => withString(source.value, call);

// --- The line beside the editor: the verb of the line with the caret, as the reference has it
// (toermaVerbs, from verbs.js); for a figure verb with its mask written, each bit the mask sets,
// as toerma-pack --explain tells them.

const verbHelp = toermaPage.element('verb-help');
let explanation = null;
function explainVerbAtCaret() {
  const text = source.value;
  const caret = source.selectionStart;
  const start = text.lastIndexOf('\n', caret - 1) + 1;
  let end = text.indexOf('\n', caret);
  if (end < 0) end = text.length;
  const [verb, mask] = text.slice(start, Math.min(end, start + 200)).trim().split(/[ \t]+/);
  let help = Object.hasOwn(toermaVerbs, verb) ? toermaVerbs[verb] : '';
  if (help && /^[0-9A-Fa-f]{2}$/.test(mask ?? '') && state !== 'loading') {
    explanation = null;
    withString(verb, at => Module._toerma_play_explain(at, parseInt(mask, 16)));
    if (explanation) {
      const [form, ...bits] = explanation.trimEnd().split('\n');
      const set = bits.filter(b => / set /.test(b)).map(b => b.trim().replace(/ set +/, ' '));
      const notes = bits.filter(b => b.startsWith('note: ')).map(b => b.slice('note: '.length));
      help = [`${form} — ${set.join('; ') || 'no bit set'}`, ...notes].join('. ');
    }
  }
  if (verbHelp.textContent !== help) verbHelp.textContent = help;
  verbHelp.hidden = !help;
}
document.addEventListener('selectionchange', () => {
  if (document.activeElement === source) explainVerbAtCaret();
});

function setState(next) {
  state = next;
  document.body.dataset.state = state;
  buttons.run.disabled = state === 'loading';
  buttons.stop.disabled = !running();
  buttons.program.disabled = state === 'loading';
  buttons.png.disabled = state === 'loading' || !shownFrame;
}

let shownFrame = false;  // whether the last run showed the graphics screen
// Said of a run that ended on the text screen of the start, which shows nothing on the canvas.
const drawsOnlyAfter = 'a program draws only after set_screen_mode 1.';

function run() {
  if (state === 'loading') return;
  if (running()) {  // the program now running ends first
    setState('restarting');
    Module._toerma_play_stop();
    return;
  }
  clearMarks();
  reportText.hidden = placeText.hidden = true;
  reportText.textContent = placeText.textContent = '';
  delete placeText.dataset.line;
  display.clear();
  screenText.clear();
  shownFrame = false;
  setState('running');
  say(`Running: keys typed on the screen go to the program; ${stopKeyName} stops it.`);
  canvas.focus();
  // Returns at the program's first wait; runEnded tells the end.
  withText((at, size) => Module._toerma_play_run(at, size, afterTitle.checked ? 1 : 0));
}

// Stop, or its key on the screen: the run ends and the focus goes back to the text.
function stop() {
  if (state !== 'running') return;
  setState('stopping');
  Module._toerma_play_stop();
}

// --- Downloads, sounds and the page's other duties.

// Says in the status line what went wrong, for a page that cannot load the program.
function fail(text) {
  statusLine.textContent = text;
  statusLine.classList.add('problem');
}

// Says something in the status line, which no longer stands for a run's result.
function say(text) {
  statusLine.textContent = text;
  runResult = null;
}

// The screen goes full screen with its key buttons, so that they stay at hand on a phone.
const toggleFullScreen = () => toermaPage.toggleFullScreen(screenBox);

const { download } = toermaPage;
toermaPage.wakeSoundOn(['keydown', 'pointerdown']);

window.Module = {
  canvas,
  noInitialRun: true,  // the title program does not start here; Run starts the text
  print: text => console.log(text),
  printErr: text => console.error(text),
  instantiateWasm: toermaPage.wasmLoader(fail),
  onAbort: what => fail(state === 'loading' ?
      `toerma could not be loaded (${what}). Check the connection, then reload the page.` :
      `toerma stopped on a fault of its own (${what}). Reload the page to go on.`),
  onRuntimeInitialized() {
    // A damaged link's warning stays: the text shown is not the link's.
    say(linkProblem ? `${linkProblem} Run (Ctrl+Enter) draws the text shown, which is ${linkFallback}.` :
                      'Ready: Run (Ctrl+Enter) draws the program.');
    setState('idle');
  },
  page: {
    wakeOnKey: null,
    pcPace,
    lastPng: null,
    lastProgramFile: null,
    shown: { colours: new Uint8Array(12) },
    showFrame(rgba, colours) {
      display.show(rgba);
      Module.page.shown.colours.set(colours);
      if (!shownFrame) {
        shownFrame = true;
        setState(state);  // the PNG button, also while the program runs on
      }
    },
    reportError(text) {
      reportText.textContent += (reportText.textContent ? '\n' : '') + text.trimEnd();
      reportText.hidden = false;
    },
    refuseText(line, message) {
      textMessage.textContent = message;
      textMessage.hidden = false;
      if (line > 0) {
        textMessage.dataset.line = String(line);
        markLine(line, message);
      } else {
        delete textMessage.dataset.line;
      }
    },
    explained(text) {
      explanation = text;
    },
    takeProgramFile(bytes) {
      Module.page.lastProgramFile = new Blob([bytes], { type: 'application/octet-stream' });
    },
    takePng(bytes) {
      Module.page.lastPng = new Blob([bytes], { type: 'image/png' });
    },
    runEnded(code, line, place) {
      const ended = state;
      if (code < 0) {
        say('The text is refused: nothing ran.');
      } else if (place) {
        say(shownFrame ? 'The program ended with a run-time error.' :
                         `The program ended with a run-time error before it showed the graphics screen: ${drawsOnlyAfter}`);
        placeText.textContent = place;
        placeText.dataset.line = String(line);
        placeText.hidden = false;
        markLine(line, place);
      } else {
        say(ended === 'stopping' ? 'Stopped.' :
            shownFrame ? `The program has ended (exit code ${code}).` :
                         `The program has ended without showing the graphics screen: ${drawsOnlyAfter}`);
      }
      runResult = statusLine.textContent;
      document.body.dataset.runs = String(Number(document.body.dataset.runs || 0) + 1);
      setState('idle');
      if (ended === 'restarting') {
        setTimeout(run, 0);  // once the program has returned from this call
      } else {
        source.focus();
      }
    },
    showText: screenText.show,
    screenText: screenText.text,
    beep: toermaPage.beep,
    beepWait: toermaPage.beepWait,
    toggleFullScreen,
  },
};

// --- The link: the text deflated into the fragment, in base64url ("#program="), or as it is
// where the browser cannot compress ("#text=").

function base64url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}
function fromBase64url(text) {
  const binary = atob(text.replaceAll('-', '+').replaceAll('_', '/'));
  return Uint8Array.from(binary, c => c.charCodeAt(0));
}
async function through(bytes, stream) {
  return new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(stream))
                                 .arrayBuffer());
}

async function linkFragment(text) {
  const bytes = new TextEncoder().encode(text);
  if (window.CompressionStream) {
    try {
      return '#program=' + base64url(await through(bytes, new CompressionStream('deflate-raw')));
    } catch (e) { /* this browser lacks raw deflate */ }
  }
  return '#text=' + base64url(bytes);
}

// A link that inflates to more than the longest text carries no program; the inflating stops
// there, before the link is opened, so that a short link cannot fill the memory. A link whose
// letters alone are more than the longest text needs (base64, and what deflate adds at most)
// is not even decoded.
const longestLink = Math.ceil((longestText + 1024) * 4 / 3);

async function inflated(bytes) {
  const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'))
                     .getReader();
  const parts = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > longestText) {
      reader.cancel().catch(() => {});
      throw new RangeError('the link inflates past the longest text');
    }
    parts.push(value);
  }
  return new Uint8Array(await new Blob(parts).arrayBuffer());
}

// The text a fragment carries, or nothing.
async function textOfFragment(fragment) {
  if (fragment.length > longestLink + '#program='.length) {
    throw new RangeError('the link is longer than the longest text needs');
  }
  const found = /^#(program|text)=([A-Za-z0-9_-]*)$/.exec(fragment);
  if (!found) return null;
  let bytes = fromBase64url(found[2]);
  if (found[1] === 'program') bytes = await inflated(bytes);
  return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
}

async function share() {
  const fragment = await linkFragment(source.value);
  history.replaceState(null, '', fragment);
  shareLink.value = location.href;
  shareLink.hidden = false;
  shareLink.select();
  try {
    await navigator.clipboard.writeText(location.href);
    say('The link to this program is copied.');
  } catch (e) {
    say('The link to this program is in the address bar.');
  }
}

// What is wrong with the link the page was opened with, and what the editor shows instead.
let linkProblem = null;
let linkFallback = '';
async function openFragment() {
  let text = null;
  linkProblem = null;
  try {
    text = await textOfFragment(location.hash);
  } catch (e) {
    linkProblem = e instanceof RangeError ?
        "The link's text is longer than any program's text can be." :
        'The link is damaged: it carries no program.';
    say(linkProblem);
  }
  if (text === null) return false;
  setText(text);
  if (state !== 'loading') say('The program of the link: Run draws it.');
  return true;
}

// --- The buttons.

const examples = toermaPage.element('examples');
toermaExamples.forEach((example, i) => examples.add(new Option(example.name, String(i))));
// Choosing an example replaces the text; Undo brings the writer's text back until the example
// is edited.
const undoExample = toermaPage.element('undo-example');
let textBeforeExample = null;
function hideUndo() {
  textBeforeExample = null;
  undoExample.hidden = true;
}
examples.addEventListener('change', () => {
  if (examples.value === '') return;
  const example = toermaExamples[Number(examples.value)];
  const before = source.value;
  setText(example.text);
  keepText();
  examples.value = '';
  if (before !== '' && before !== example.text) {
    textBeforeExample = before;
    undoExample.hidden = false;
    say(`The example "${example.name}" replaced the text: Undo brings the text back.`);
  } else {
    hideUndo();
  }
  source.focus();
});
undoExample.addEventListener('click', () => {
  if (textBeforeExample === null) return;
  setText(textBeforeExample);
  keepText();
  hideUndo();
  say('The text before the example is back.');
  source.focus();
});

buttons.run.addEventListener('click', run);
toermaPage.keyButtons(toermaPage.element('touch-keys'), canvas);
toermaPage.element('full-screen').addEventListener('click', () => {
  toggleFullScreen();
  canvas.focus();
});
buttons.stop.addEventListener('click', stop);
toermaPage.element('share').addEventListener('click', share);
buttons.program.addEventListener('click', () => {
  Module.page.lastProgramFile = null;
  clearMarks();
  withText((at, size) => Module._toerma_play_pack(at, size));
  if (Module.page.lastProgramFile) download(Module.page.lastProgramFile, 'TOERMA.CGA');
});
buttons.png.addEventListener('click', () => {
  Module._toerma_screenshot();
  if (Module.page.lastPng) download(Module.page.lastPng, 'program.png');
});
// Keys typed on the screen are the program's, but for the browser's own and the stop key, which
// also takes the focus back to the text when no program runs.
toermaPage.keepBrowserKeys(canvas, {
  [stopKeyName]: () => (running() ? stop() : source.focus()),
});
// Ctrl+Enter runs, wherever the focus is but on the screen, where keys are the program's.
document.addEventListener('keydown', e => {
  if (e.key === 'Enter' && (e.ctrlKey || e.metaKey) && e.target !== canvas) {
    e.preventDefault();
    run();
  }
});
window.addEventListener('hashchange', openFragment);

setState(state);
openFragment().then(opened => {
  if (opened || source.value !== '') return;
  const kept = keptText();
  setText(kept ?? toermaExamples.find(e => !e.name.startsWith('Sample'))?.text ?? '');
  linkFallback = kept !== null ? 'the text kept from the last visit' : 'the first example';
  if (linkProblem) say(`${linkProblem} The editor holds ${linkFallback}.`);
});
numberLines();
toermaPage.loadProgram(fail);
})();

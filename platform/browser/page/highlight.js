// The colours of play.html's editor: each line's pieces in the token classes of the editor
// files (verb, mask, number, string, escape, label, omitted, comment), found by the rules of
// the TextMate grammar (toermaGrammar, from grammar.js) as an editor applies them: at each place
// the rule that matches first wins, rules in their order breaking ties.
'use strict';

var toermaHighlight = (() => {
  const classes = new Set(['verb', 'mask', 'number', 'string', 'escape', 'label', 'omitted',
                           'comment']);
  const classOf = scope => scope.split('.').find(part => classes.has(part));
  const rules = toermaGrammar.patterns.map(p => {
    const rule = toermaGrammar.repository[p.include.slice(1)];
    return {
      start: new RegExp(rule.match ?? rule.begin, 'dg'),
      end: rule.end && new RegExp(rule.end, 'g'),
      inner: (rule.patterns ?? []).map(q => ({ re: new RegExp(q.match, 'g'), kind: classOf(q.name) })),
      kind: rule.name && classOf(rule.name),
      captures: Object.entries(rule.captures ?? {}).map(([i, c]) => [Number(i), classOf(c.name)]),
      region: !!rule.begin,
    };
  });
  const search = (re, line, at) => {
    re.lastIndex = at;
    return re.exec(line);
  };
  const escapeHtml = text => text.replace(/[&<>]/g, c => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;' })[c]);

  // The pieces of one line: [start, end, class], in order, none overlapping.
  function pieces(line) {
    const out = [];
    let at = 0;
    while (at < line.length) {
      let best = null;
      for (const rule of rules) {
        const m = search(rule.start, line, at);
        if (m && (!best || m.index < best.m.index)) best = { rule, m };
      }
      if (!best) break;
      const { rule, m } = best;
      if (!rule.region) {
        if (rule.kind) out.push([m.index, m.index + m[0].length, rule.kind]);
        for (const [i, kind] of rule.captures) {
          if (m.indices[i]) out.push([m.indices[i][0], m.indices[i][1], kind]);
        }
        at = Math.max(m.index + m[0].length, at + 1);
        continue;
      }
      // A string: its class from its start to its end, its escapes inside.
      let pos = m.index + m[0].length;
      let from = m.index;
      for (;;) {
        const e = search(rule.end, line, pos);
        const escapes = rule.inner.map(q => [search(q.re, line, pos), q.kind]).filter(([x]) => x);
        escapes.sort((a, b) => a[0].index - b[0].index);
        const [inner, kind] = escapes[0] ?? [null, null];
        if (inner && (!e || inner.index < e.index)) {
          out.push([from, inner.index, rule.kind], [inner.index, inner.index + inner[0].length, kind]);
          from = pos = inner.index + inner[0].length;
          continue;
        }
        const stop = e ? e.index + e[0].length : line.length;
        out.push([from, stop, rule.kind]);
        at = Math.max(stop, at + 1);
        break;
      }
    }
    return out.sort((a, b) => a[0] - b[0]);
  }

  // One line as HTML: its pieces in spans of class tok-CLASS, the rest as it is.
  function lineHtml(line) {
    let html = '';
    let at = 0;
    for (const [start, end, kind] of pieces(line)) {
      if (start < at || start >= end) continue;
      html += escapeHtml(line.slice(at, start)) +
              `<span class="tok-${kind}">${escapeHtml(line.slice(start, end))}</span>`;
      at = end;
    }
    return html + escapeHtml(line.slice(at));
  }

  return { pieces, lineHtml };
})();

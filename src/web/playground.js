// The rule playground page: the panes, the output updated as you type, the
// diagnostics with their lines, the line under the cursor and its
// explanation, the share link and the examples. The preprocessing itself is playground-core.js's.
(function () {
  'use strict';
  const core = window.VrkppPlayground;
  const UPDATE_DELAY_MS = 150;  // the pause in typing after which the output is made again

  const $ = (id) => document.getElementById(id);
  const rules = $('rules');
  const program = $('program');
  const standard = $('std');
  const output = $('output');
  const diagnosticsList = $('diagnostics');
  const printed = $('printed');
  const status = $('status');
  const editors = { [core.RULES_NAME]: rules, [core.SOURCE_NAME]: program };

  let preprocessor = null;
  let outputLines = [];  // the source file and line of each output line
  let timer = null;

  function panes() {
    return { rules: rules.value, program: program.value, standardHeader: standard.checked };
  }

  function setPanes(state) {
    rules.value = state.rules;
    program.value = state.program;
    standard.checked = state.standardHeader;
    for (const editor of Object.values(editors)) drawGutter(editor, new Set());
  }

  // ---- the editors' gutters: line numbers, the lines with a diagnostic marked
  function drawGutter(editor, marked) {
    const gutter = editor.parentElement.querySelector('.gutter');
    const count = editor.value.split('\n').length;
    const rows = [];
    for (let i = 1; i <= count; ++i) rows.push(marked.has(i) ? `<span class="marked">${i}</span>` : String(i));
    gutter.innerHTML = rows.join('\n');
    gutter.scrollTop = editor.scrollTop;
  }

  // ---- the output and the diagnostics
  function showOutput(text) {
    outputLines = core.sourceLines(text);
    const texts = text.split('\n');
    output.textContent = '';
    outputLines.forEach((entry, i) => {
      const row = document.createElement('div');
      row.className = 'line';
      row.dataset.file = entry.file;
      row.dataset.line = String(entry.line);
      row.dataset.number = String(i + 1);
      row.textContent = texts[i];
      output.appendChild(row);
    });
  }

  function showDiagnostics(diagnostics) {
    diagnosticsList.textContent = '';
    const marked = { [core.RULES_NAME]: new Set(), [core.SOURCE_NAME]: new Set() };
    for (const d of diagnostics) {
      const item = document.createElement('li');
      item.className = d.severity;
      item.dataset.file = d.file;
      item.dataset.line = String(d.line);
      const where = (d.file || 'vrkpp') + (d.line > 0 ? ':' + d.line : '');
      item.textContent = `${where}: ${d.severity}: ${d.message}${d.code ? ' [' + d.code + ']' : ''}`;
      if (editors[d.file] && d.line > 0) {
        marked[d.file].add(d.line);
        item.classList.add('goes-to');
        item.addEventListener('click', () => goToLine(editors[d.file], d.line));
      }
      diagnosticsList.appendChild(item);
    }
    if (diagnostics.length === 0) {
      const none = document.createElement('li');
      none.className = 'none';
      none.textContent = 'none';
      diagnosticsList.appendChild(none);
    }
    for (const [file, editor] of Object.entries(editors)) drawGutter(editor, marked[file]);
  }

  function update() {
    timer = null;
    if (preprocessor === null) return;
    const started = performance.now();
    const run = preprocessor.runPanes(panes());
    showOutput(run.output);
    showDiagnostics(run.diagnostics);
    printed.hidden = run.printed === '';
    printed.textContent = run.printed;
    const errors = run.diagnostics.filter((d) => d.severity === 'error').length;
    status.textContent = `${run.status === 2 ? 'stopped' : errors === 0 ? 'ok' : errors + ' error(s)'} · ` +
      `${(performance.now() - started).toFixed(1)} ms`;
    status.dataset.runs = String(Number(status.dataset.runs || 0) + 1);
    showCursor();
    // For the benchmark: when the first output was shown (from the start of
    // the page's load), and how long the last update took.
    const finished = performance.now();
    if (!('firstOutputMs' in status.dataset)) status.dataset.firstOutputMs = finished.toFixed(1);
    status.dataset.updateMs = (finished - started).toFixed(2);
  }

  function scheduleUpdate() {
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(update, UPDATE_DELAY_MS);
  }

  // ---- the line under the cursor: its output line marked, and its
  // explanation (each step with what its markers took, and the candidate
  // rules not taken) made again when the output is or the line changes.
  let focused = program;
  let explained = null;  // the run and line whose explanation is shown
  function cursorLine(editor) {
    return editor.value.slice(0, editor.selectionStart).split('\n').length;
  }

  function showCursor() {
    const file = focused === rules ? core.RULES_NAME : core.SOURCE_NAME;
    const line = cursorLine(focused);
    let shown = '–';
    for (const row of output.children) {
      const here = row.dataset.file === file && Number(row.dataset.line) === line;
      row.classList.toggle('current', here);
      if (here) shown = row.dataset.number;
    }
    $('cursor-line').textContent = String(line);
    $('cursor-file').textContent = file;
    $('cursor-output').textContent = shown;
    showExplanation(file, line);
  }

  function element(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  const origin = (rule) => (rule.file === '' ? '<command line>' : `${rule.file}:${rule.line}`);

  function stepView(pass, step) {
    const view = element('li', 'step');
    view.appendChild(element('div', 'rule', `pass ${pass}, ${step.kind} ${origin(step.rule)}: ${step.rule.text || step.rule.kind}`));
    view.appendChild(element('div', 'matched', 'matched: ' + step.input.slice(step.match.from, Math.max(step.match.from, step.match.to))));
    const took = element('ul', 'captures');
    for (const capture of step.captures) {
      const values = capture.values.length === 0 ? '(nothing)' : capture.values.map((v) => v.text).join(' | ');
      const item = element('li', 'capture', `<${capture.marker}> ${capture.kind}: ${values}`);
      item.dataset.marker = capture.marker;
      took.appendChild(item);
    }
    if (step.captures.length > 0) view.appendChild(took);
    view.appendChild(element('div', 'after', 'after: ' + step.after));
    return view;
  }

  function candidateView(c) {
    const at = c.elementKind === '' ? '' :
      ` (at ${c.elementKind}${c.inOptionalClause ? ' in an optional clause' : ''} ${c.element})`;
    const view = element('li', 'candidate');
    view.appendChild(element('span', 'not-taken', 'not taken'));
    view.appendChild(document.createTextNode(`: ${c.rule.kind} ${origin(c.rule)}: `));
    view.appendChild(element('span', 'reason', c.reason));
    view.appendChild(document.createTextNode(`${at}, column ${c.position + 1} of: ${c.input}`));
    return view;
  }

  function showExplanation(file, line) {
    const key = `${status.dataset.runs || 0}:${file}:${line}`;
    if (preprocessor === null || explained === key) return;
    explained = key;
    const pane = $('explanation');
    pane.textContent = '';
    if (file !== core.SOURCE_NAME) {
      pane.appendChild(element('p', 'none', 'The statements of the program are explained; put the cursor on one of them.'));
      return;
    }
    const record = preprocessor.explain(core.SOURCE_NAME, line);
    if (record === null) {
      pane.appendChild(element('p', 'none', 'No statement of the program ends on this line.'));
      return;
    }
    pane.appendChild(element('div', 'source', `${record.file}:${record.line}: ${record.source}`));
    const steps = element('ol', 'steps');
    record.passes.forEach((p, i) => p.steps.forEach((step) => steps.appendChild(stepView(i + 1, step))));
    if (steps.children.length > 0) pane.appendChild(steps);
    else pane.appendChild(element('div', 'no-rule', 'no rule applied'));
    pane.appendChild(element('div', 'final', 'final: ' + record.output));
    const candidates = element('ul', 'candidates');
    for (const c of record.notTaken) candidates.appendChild(candidateView(c));
    if (record.notTaken.length > 0) pane.appendChild(candidates);
  }

  function goToLine(editor, line) {
    const lines = editor.value.split('\n');
    const start = lines.slice(0, line - 1).reduce((n, text) => n + text.length + 1, 0);
    editor.focus();
    editor.setSelectionRange(start, start + (lines[line - 1] || '').length);
    focused = editor;
    showCursor();
  }

  // ---- the share link
  function share() {
    const link = location.href.replace(/#.*$/, '') + core.shareFragment(panes());
    const field = $('share-link');
    field.value = link;
    field.select();
    history.replaceState(null, '', core.shareFragment(panes()));
    if (navigator.clipboard && window.isSecureContext) navigator.clipboard.writeText(link).catch(() => {});
  }

  function loadFragment() {
    const state = core.readFragment(location.hash);
    if (state === null) return false;
    setPanes(state);
    return true;
  }

  // ---- the examples
  function fillExamples() {
    const select = $('examples');
    core.EXAMPLES.forEach((example, i) => {
      const option = document.createElement('option');
      option.value = String(i);
      option.textContent = example.name;
      select.appendChild(option);
    });
    select.addEventListener('change', () => {
      if (select.value === '') return;
      setPanes(core.EXAMPLES[Number(select.value)]);
      update();
    });
  }

  function wire() {
    for (const editor of [rules, program]) {
      editor.addEventListener('input', () => {
        drawGutter(editor, new Set());
        scheduleUpdate();
      });
      editor.addEventListener('scroll', () => {
        editor.parentElement.querySelector('.gutter').scrollTop = editor.scrollTop;
      });
      for (const event of ['focus', 'click', 'keyup', 'select']) {
        editor.addEventListener(event, () => {
          focused = editor;
          showCursor();
        });
      }
    }
    standard.addEventListener('change', update);
    $('share').addEventListener('click', share);
    window.addEventListener('hashchange', () => {
      if (loadFragment()) update();
    });
  }

  // A page opened from the file system cannot fetch vrkpp.wasm: the same
  // bytes come as a script instead.
  function moduleBytesLoaded() {
    if (location.protocol !== 'file:') return Promise.resolve();
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'vrkpp-wasm.js';
      script.onload = resolve;
      script.onerror = () => reject(new Error('vrkpp-wasm.js could not be loaded'));
      document.head.appendChild(script);
    });
  }

  async function start() {
    fillExamples();
    wire();
    if (!loadFragment()) setPanes(core.EXAMPLES[0]);
    try {
      await moduleBytesLoaded();
      preprocessor = await core.load(window.createVrkpp);
    } catch (error) {
      status.textContent = 'the preprocessor could not be loaded: ' + error.message;
      return;
    }
    update();
    document.body.dataset.ready = 'true';
  }

  start();
})();

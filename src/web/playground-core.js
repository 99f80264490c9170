// The rule playground's JavaScript side of the adapter, without the page:
// loading the module, a run with its settings, the map from output lines
// to source lines, the share link and the examples. A classic script (a
// page opened from the file system loads no ES module) that Node.js can
// require as well.
(function (root, factory) {
  if (typeof module === 'object' && module.exports) module.exports = factory();
  else root.VrkppPlayground = factory();
})(typeof self !== 'undefined' ? self : this, function () {
  'use strict';

  const WORK_DIR = '/play';
  const SOURCE_NAME = 'main.prg';
  const RULES_NAME = 'rules.ch';

  // The bytes of the module from the script vrkpp-wasm.js, when it was
  // loaded (a page opened from the file system); null otherwise.
  function embeddedWasm() {
    const text = typeof globalThis !== 'undefined' ? globalThis.vrkppWasmBase64 : undefined;
    if (typeof text !== 'string') return null;
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // One module instance and the adapter's calls.
  class Preprocessor {
    constructor(module, printed) {
      this.module = module;
      this.printed = printed;
      const m = module;
      this.call = {
        reset: m.cwrap('PlaygroundReset', null, []),
        addIncludeDir: m.cwrap('PlaygroundAddIncludeDir', null, ['string']),
        define: m.cwrap('PlaygroundDefine', null, ['string', 'string']),
        useStandardHeader: m.cwrap('PlaygroundUseStandardHeader', null, ['number']),
        addHeader: m.cwrap('PlaygroundAddHeader', null, ['string']),
        setTrace: m.cwrap('PlaygroundSetTrace', null, ['number']),
        allowPlugins: m.cwrap('PlaygroundAllowPlugins', null, ['number']),
        run: m.cwrap('PlaygroundRun', 'number', ['string']),
        output: m.cwrap('PlaygroundOutput', 'string', []),
        count: m.cwrap('PlaygroundDiagnosticCount', 'number', []),
        severity: m.cwrap('PlaygroundDiagnosticSeverity', 'number', ['number']),
        number: m.cwrap('PlaygroundDiagnosticNumber', 'number', ['number']),
        file: m.cwrap('PlaygroundDiagnosticFile', 'string', ['number']),
        line: m.cwrap('PlaygroundDiagnosticLine', 'number', ['number']),
        message: m.cwrap('PlaygroundDiagnosticMessage', 'string', ['number']),
        explain: m.cwrap('PlaygroundExplain', 'string', ['string', 'number']),
      };
    }

    get FS() {
      return this.module.FS;
    }

    // Preprocesses `source` (a name in the module's files) with `settings`:
    // standardHeader (default true), includeDirs, defines ([name, value],
    // value null for none), headers, trace, allowPlugins. Returns the
    // status (0 no error, 1 errors, 2 stopped), the output text, what was
    // printed and the diagnostics.
    run(source, settings = {}) {
      const c = this.call;
      c.reset();
      c.useStandardHeader(settings.standardHeader === false ? 0 : 1);
      for (const dir of settings.includeDirs || []) c.addIncludeDir(dir);
      for (const [name, value] of settings.defines || []) c.define(name, value);
      for (const header of settings.headers || []) c.addHeader(header);
      c.setTrace(settings.trace ? 1 : 0);
      c.allowPlugins(settings.allowPlugins ? 1 : 0);
      this.printed.length = 0;
      const status = c.run(source);
      const diagnostics = [];
      for (let i = 0, n = c.count(); i < n; ++i) {
        const number = c.number(i);
        diagnostics.push({
          severity: c.severity(i) === 'W'.charCodeAt(0) ? 'warning' : 'error',
          number,
          code: number > 0 ? 'PP' + String(number).padStart(3, '0') : '',
          file: c.file(i),
          line: c.line(i),
          message: c.message(i),
        });
      }
      const printed = new TextDecoder().decode(Uint8Array.from(this.printed));
      return { status, output: c.output(), printed, diagnostics };
    }

    // The explanation of line `line` of `source` with the settings of the
    // last run (the panes' files as they were written for it): the record
    // of that statement line (source, passes with their steps, output,
    // notTaken), or null when the line holds no statement of the source.
    explain(source, line) {
      const record = JSON.parse(this.call.explain(source, line));
      return record.lines.find((l) => l.line === line) || null;
    }

    // The page's panes as files: the header rules (read after the standard
    // header when `standardHeader`, as -include does, and only when there
    // are any) and the program.
    runPanes({ rules = '', program = '', standardHeader = true }) {
      const FS = this.FS;
      FS.writeFile(WORK_DIR + '/' + RULES_NAME, rules);
      FS.writeFile(WORK_DIR + '/' + SOURCE_NAME, program);
      const headers = rules.trim() !== '' ? [RULES_NAME] : [];
      return this.run(SOURCE_NAME, { standardHeader, headers });
    }
  }

  // Loads the module: `createVrkpp` is the factory of vrkpp.js; `options`
  // may give wasmBinary (the module's bytes; else those of vrkpp-wasm.js
  // when it was loaded, else vrkpp.wasm is fetched beside vrkpp.js).
  async function load(createVrkpp, options = {}) {
    const printed = [];
    const wasmBinary = options.wasmBinary || embeddedWasm();
    const settings = { stdout: (byte) => printed.push(byte & 0xff) };
    if (wasmBinary) settings.wasmBinary = wasmBinary;
    const module = await createVrkpp(settings);
    module.FS.mkdirTree(WORK_DIR);
    module.FS.chdir(WORK_DIR);
    return new Preprocessor(module, printed);
  }

  // For each line of `output` (from 1), the file and line of the source it
  // stands for: after a marker `#line N "FILE"` the rest of that output
  // line is line N of FILE, and each line after it the next one.
  const MARKER = /^#line (\d+) "([^"]*)"(?:@"[^"]*")? /;
  function sourceLines(output) {
    const lines = output.split('\n');
    if (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
    const map = [];
    let file = SOURCE_NAME;
    let line = 1;
    for (let text of lines) {
      for (let m = MARKER.exec(text); m !== null; m = MARKER.exec(text)) {
        line = Number(m[1]);
        file = m[2];
        text = text.slice(m[0].length);
      }
      map.push({ file, line, text });
      ++line;
    }
    return map;
  }

  // The share link's fragment: the panes and the choice of header, in the
  // form of a query string (readable, and decoded by every browser).
  function shareFragment({ rules = '', program = '', standardHeader = true }) {
    const params = new URLSearchParams();
    params.set('std', standardHeader ? '1' : '0');
    params.set('rules', rules);
    params.set('program', program);
    return '#' + params.toString();
  }

  // The panes of a fragment made by shareFragment; null when it holds none.
  function readFragment(fragment) {
    const params = new URLSearchParams(String(fragment || '').replace(/^#/, ''));
    if (!params.has('program') && !params.has('rules')) return null;
    return {
      rules: params.get('rules') || '',
      program: params.get('program') || '',
      standardHeader: params.get('std') !== '0',
    };
  }

  // Examples to start from.
  const EXAMPLES = [
    {
      name: 'A command with an optional clause',
      standardHeader: false,
      rules: [
        '#command GREET <name> [TIMES <n>] => SayHello( <name>, <n> )',
        '',
      ].join('\n'),
      program: ['GREET "Ada"', 'GREET "Alan" TIMES 3', 'greet "Grace" times 2', ''].join('\n'),
    },
    {
      name: 'A list marker and a restricted marker',
      standardHeader: false,
      rules: [
        '#command SHOW <list,...> => ShowAll( { <list> } )',
        '#command TRACING <x:ON,OFF> => SetTracing( <"x"> )',
        '',
      ].join('\n'),
      program: ['SHOW a, b + 1, "c"', 'TRACING ON', 'TRACING MAYBE', ''].join('\n'),
    },
    {
      name: 'Translates and defines',
      standardHeader: false,
      rules: [
        '#define LIMIT 100',
        '#define Twice( x ) ( ( x ) * 2 )',
        '#translate IsEmpty( <v> ) => ( Len( <v> ) == 0 )',
        '',
      ].join('\n'),
      program: ['IF IsEmpty( cName ) .OR. nCount > LIMIT', '   nCount := Twice( nCount )', 'ENDIF', ''].join('\n'),
    },
    {
      name: 'The standard header',
      standardHeader: true,
      rules: '',
      program: [
        'CLS',
        '? "Total:", nTotal',
        '@ 2, 4 SAY "Name" GET cName',
        'READ',
        'USE customer INDEX custname NEW',
        'SET DELETED ON',
        '',
      ].join('\n'),
    },
    {
      name: 'Your own command beside the standard header',
      standardHeader: true,
      rules: ['#command CLEAR LOG => LogClear()', '#xcommand LOG <x> => LogWrite( <x> )', ''].join('\n'),
      program: ['CLEAR LOG', 'LOG "started"', 'CLEAR SCREEN', 'SKIP', ''].join('\n'),
    },
  ];

  return { load, Preprocessor, sourceLines, shareFragment, readFragment, EXAMPLES, SOURCE_NAME, RULES_NAME };
});

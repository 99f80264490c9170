// The page's adapter through the WebAssembly build under Node.js: the panes
// as files, the diagnostics with the pane and line they belong to, the
// settings of one run not leaking into the next, the platform's file
// search in the module's files, plug-ins refused, the map from output lines
// to source lines, the explanation of one line, the share link, and the
// examples.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { core, loadPreprocessor } = require('./support.js');

let p;
test.before(async () => {
  p = await loadPreprocessor();
});

const summary = (run) => run.diagnostics.map((d) => `${d.file}:${d.line}: ${d.severity} ${d.code}`);

test('the header rules apply to the program, read after the standard header when it is chosen', () => {
  const panes = { rules: '#command ADD <x> TO <y> => <y> := <y> + <x>\n', program: 'ADD 1 TO n\nCLS\n' };
  const own = p.runPanes({ ...panes, standardHeader: false });
  assert.equal(own.status, 0);
  assert.equal(own.output, '#line 1 "rules.ch"@"rules.ch" \n#line 1 "main.prg" n := n + 1\nCLS\n');
  const both = p.runPanes({ ...panes, standardHeader: true });
  assert.equal(both.output, '#line 1 "STD.CH"@"STD.CH" \n#line 1 "main.prg" #line 1 "rules.ch"@"rules.ch" \n' +
    '#line 1 "main.prg" n := n + 1\nScroll() ;SetPos( 0, 0 )\n');
  // Empty header rules are no file at all.
  const standardOnly = p.runPanes({ rules: '  \n', program: 'CLS\n', standardHeader: true });
  assert.equal(standardOnly.output, '#line 1 "STD.CH"@"STD.CH" \n#line 1 "main.prg" Scroll() ;SetPos( 0, 0 )\n');
  const nothing = p.runPanes({ rules: '', program: 'CLS\n', standardHeader: false });
  assert.equal(nothing.output, 'CLS\n');
});

test('diagnostics name the pane and the line they belong to', () => {
  const run = p.runPanes({
    rules: '#command ONE => One()\n#command TWO => Two( <y> )\n',
    program: 'ONE\n#include "nowhere.ch"\n#error stop here\n',
    standardHeader: false,
  });
  assert.equal(run.status, 1);
  assert.deepEqual(summary(run), ['rules.ch:2: error PP516', 'main.prg:2: error PP507', 'main.prg:3: error PP517']);
  assert.match(run.diagnostics[1].message, /nowhere\.ch/);
  assert.match(run.diagnostics[2].message, /stop here/);
  // The text is complete all the same.
  assert.equal(run.output, '#line 1 "rules.ch"@"rules.ch" \n#line 1 "main.prg" One()\n\n\n');
});

test('a run starts from its own settings: nothing of the previous run is left', () => {
  p.FS.writeFile('/play/main.prg', '? LEVEL\n');
  const traced = p.run('main.prg', { standardHeader: false, defines: [['LEVEL', '3'], ['LEVEL', '4']], trace: true });
  assert.equal(traced.output, '? 4\n');
  assert.match(traced.printed, /LEVEL/);
  const plain = p.run('main.prg', { standardHeader: false });
  assert.equal(plain.output, '? LEVEL\n');
  assert.deepEqual(plain.diagnostics, []);
  assert.equal(plain.printed, '');
  const empty = p.run('main.prg', { standardHeader: false, defines: [['LEVEL', null]] });
  assert.equal(empty.output, '? \n');
  // The same run twice gives the same result.
  assert.deepEqual(p.runPanes({ program: 'CLS\n' }), p.runPanes({ program: 'CLS\n' }));
});

test('what a run prints is kept apart from its output', () => {
  const run = p.runPanes({ program: '#stdout first\nx := 1\n#stdout second\n', standardHeader: false });
  assert.equal(run.printed, 'first\nsecond\n');
  assert.equal(run.output, '\nx := 1\n\n');
});

test('the include search of the module files: letter case, directories, missing files', () => {
  p.FS.mkdirTree('/play/sub');
  p.FS.writeFile('/play/sub/defs.ch', '#define ANSWER 42\n');
  const found = p.runPanes({ program: '#include "SUB\\DEFS.CH"\n? ANSWER\n', standardHeader: false });
  assert.deepEqual(found.diagnostics, []);
  assert.equal(found.output, '#line 1 "sub/defs.ch"@"SUB\\DEFS.CH" \n#line 1 "main.prg" \n? 42\n');

  p.FS.mkdirTree('/play/two');
  p.FS.writeFile('/play/two/A.ch', '');
  p.FS.writeFile('/play/two/a.CH', '');
  const ambiguous = p.runPanes({ program: '#include "two/a.ch"\n', standardHeader: false });
  assert.deepEqual(summary(ambiguous), ['main.prg:1: error PP511']);
  assert.match(ambiguous.diagnostics[0].message, /two\/A\.ch and two\/a\.CH/);

  const directory = p.runPanes({ program: '#include "sub"\n', standardHeader: false });
  assert.deepEqual(summary(directory), ['main.prg:1: error PP508']);
  assert.match(directory.diagnostics[0].message, /it is a directory/);

  // The bundled standard header's directory is searched last, and its
  // files are named as written.
  const bundled = p.runPanes({ program: '#include "STD.CH"\nCLS\n', standardHeader: false });
  assert.deepEqual(bundled.diagnostics, []);
  assert.equal(bundled.output, '#line 1 "STD.CH"@"STD.CH" \n#line 1 "main.prg" \nScroll() ;SetPos( 0, 0 )\n');
});

test('a source that cannot be read stops the run, and says so', () => {
  for (const name of ['missing.prg', '/play/sub']) {
    const run = p.run(name, { standardHeader: false });
    assert.equal(run.status, 2);
    assert.equal(run.output, '');
    assert.deepEqual(summary(run), [`${name}:0: error PP514`, `${name}:0: error `]);
    assert.equal(run.diagnostics[1].message, 'processing stopped');
  }
});

test('no plug-in is loaded, whether the host allows them or not', () => {
  p.FS.writeFile('/play/main.prg', '#pragma PPPLUGIN("libc.so.6", "system")\nx\n');
  for (const allowPlugins of [false, true]) {
    const run = p.run('main.prg', { standardHeader: false, allowPlugins });
    assert.deepEqual(summary(run), ['main.prg:1: error PP258']);
    assert.equal(run.output, '\nx\n');
  }
});

test('an index out of range reads as nothing', () => {
  p.runPanes({ program: 'x\n', standardHeader: false });
  assert.equal(p.call.count(), 0);
  for (const i of [-1, 0, 7]) {
    assert.equal(p.call.file(i), '');
    assert.equal(p.call.message(i), '');
    assert.equal(p.call.line(i), 0);
    assert.equal(p.call.number(i), 0);
    assert.equal(p.call.severity(i), 0);
  }
});

test('each output line knows the source line it stands for', () => {
  // The output of the include_markers golden case.
  const output = 'first\n#line 1 "a.ch"@"a.ch" inA\n#line 2 "main.prg" \nafter\n' +
    '#line 1 "b.ch"@"b.ch" #line 1 "a.ch"@"a.ch" inA\n#line 1 "b.ch" \ninB\n#line 5 "main.prg" \n';
  assert.deepEqual(core.sourceLines(output).map((e) => `${e.file}:${e.line} ${e.text}`), [
    'main.prg:1 first',
    'a.ch:1 inA',
    'main.prg:2 ',
    'main.prg:3 after',
    'a.ch:1 inA',
    'b.ch:1 ',
    'b.ch:2 inB',
    'main.prg:5 ',
  ]);
  assert.deepEqual(core.sourceLines(''), []);
});

test('the explanation of one line: its steps with the markers\' values, the candidates not taken, the last run\'s settings', () => {
  const rules = '#command ADD <x> TO <y> => <y> := <y> + <x>\n#xtranslate Twice( <v> ) => ( <v> * 2 )\n';
  p.runPanes({ rules, program: 'ADD Twice( n ) TO nSum\n\nADD 5 INTO nTotal\nCLS\n', standardHeader: false });
  const taken = p.explain(core.SOURCE_NAME, 1);
  assert.equal(taken.source, 'ADD Twice( n ) TO nSum');
  const steps = taken.passes.flatMap((pass) => pass.steps);
  // The translate first, then the command on the text it left.
  assert.deepEqual(steps.map((s) => [s.kind, s.rule.line]), [['translate', 2], ['command', 1]]);
  assert.deepEqual(steps[0].captures.map((c) => [c.marker, c.values.map((v) => v.text)]), [['v', ['n']]]);
  assert.deepEqual(steps[1].captures.map((c) => [c.marker, c.values.map((v) => v.text)]),
    [['x', ['( n * 2 )']], ['y', ['nSum']]]);
  assert.equal(taken.output, 'nSum := nSum + ( n * 2 )');
  // No statement on a blank line; the rule that stopped at INTO, and where.
  assert.equal(p.explain(core.SOURCE_NAME, 2), null);
  const missed = p.explain(core.SOURCE_NAME, 3);
  assert.deepEqual(missed.passes, []);
  assert.deepEqual(missed.notTaken.map((c) => [c.rule.file, c.rule.line, c.element, c.position, c.reason]),
    [['rules.ch', 1, 'TO', 6, "expected TO after the expression, found 'INTO'"]]);
  // The standard header was off for the run, so it is for its explanation.
  assert.deepEqual(p.explain(core.SOURCE_NAME, 4).passes, []);
  p.runPanes({ rules, program: 'ADD Twice( n ) TO nSum\n\nADD 5 INTO nTotal\nCLS\n', standardHeader: true });
  const cls = p.explain(core.SOURCE_NAME, 4);
  assert.equal(cls.passes[0].steps[0].rule.file, '/std/STD.CH');  // the module's bundled header
  assert.equal(cls.output, 'Scroll() ;SetPos( 0, 0 )');
});

test('a share link holds the panes exactly', () => {
  const cases = [
    { rules: '', program: '', standardHeader: true },
    { rules: '#command A <x,...> => B( { <x> } ) // 100% & more\n', program: 'A 1, "#2" + x\r\n\tend', standardHeader: false },
    { rules: '#define Ä "é€😀"\n', program: '? Ä=1?&a=b#c\n', standardHeader: true },
  ];
  for (const panes of cases) {
    const fragment = core.shareFragment(panes);
    assert.ok(fragment.startsWith('#'));
    assert.doesNotMatch(fragment.slice(1), /[#\s]/);
    assert.deepEqual(core.readFragment(fragment), panes);
  }
  assert.equal(core.readFragment(''), null);
  assert.equal(core.readFragment('#section-2'), null);
});

test('the examples run without errors and rewrite their statements', () => {
  const outputs = {};
  for (const example of core.EXAMPLES) {
    const run = p.runPanes(example);
    assert.deepEqual(run.diagnostics, [], example.name);
    outputs[example.name] = run.output;
  }
  assert.equal(outputs['A command with an optional clause'], '#line 1 "rules.ch"@"rules.ch" \n' +
    '#line 1 "main.prg" SayHello( "Ada",  )\nSayHello( "Alan", 3 )\nSayHello( "Grace", 2 )\n');
  assert.equal(outputs['A list marker and a restricted marker'], '#line 1 "rules.ch"@"rules.ch" \n' +
    '#line 1 "main.prg" ShowAll( { a,b + 1,"c" } )\nSetTracing( "ON" )\nTRACING MAYBE\n');
  assert.equal(outputs['Translates and defines'], '#line 1 "rules.ch"@"rules.ch" \n' +
    '#line 1 "main.prg" IF ( Len( cName ) == 0 ) .OR. nCount > 100\n   nCount := ( ( nCount ) * 2 )\nENDIF\n');
});

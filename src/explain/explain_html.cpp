// The explanation as one self-contained page: the record as JSON in the
// page, and a script of the page's own that shows it (no network, no
// external scripts or fonts).
#include <nlohmann/json.hpp>

#include "vrkpp/vrkexplain.h"

namespace vrkexplain {
namespace {

// The page around the record; @DATA@ is replaced by the record.
const char* const kPage = R"page(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<title>Why this output</title>
<style>
body { font: 14px monospace; margin: 1em; }
table { border-collapse: collapse; width: 100%; }
td { padding: 0 .5em; vertical-align: top; white-space: pre; }
td.n { color: #888; text-align: right; }
tr.rewritten td.out { background: #eef6ff; cursor: pointer; }
tr.rewritten.chosen td { background: #cde4ff; }
mark { background: #ffe08a; }
#steps { border-top: 2px solid #888; margin-top: 1em; padding-top: .5em; white-space: pre-wrap; }
.step, .miss { margin: .5em 0; padding: .3em; border-left: 3px solid #4a90d9; }
.miss { border-color: #c04ac0; }
#rules { margin-top: 1em; white-space: pre-wrap; }
#rules div:target { background: #ffe08a; }
</style></head><body>
<h1>Why this output</h1>
<table id="lines"><thead><tr><th>line</th><th>source</th><th>output</th></tr></thead><tbody></tbody></table>
<div id="steps">Choose a marked line to see its steps.</div>
<h2>Rules in effect</h2>
<div id="rules"></div>
<script type="application/json" id="record">@DATA@</script>
<script>
(function () {
  var record = JSON.parse(document.getElementById('record').textContent);
  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  var ruleIds = {};
  record.rules.forEach(function (r, i) {
    ruleIds[r.file + ':' + r.line] = 'rule-' + i;
    var d = el('div', '', (r.file || '<command line>') + ':' + r.line + ': ' + (r.text || r.kind));
    d.id = 'rule-' + i;
    document.getElementById('rules').appendChild(d);
  });
  function ruleLink(rule) {
    var a = el('a', 'rule', (rule.file || '<command line>') + ':' + rule.line);
    var id = ruleIds[rule.file + ':' + rule.line];
    if (id) a.href = '#' + id;
    return a;
  }
  // The text with the captured values' characters marked.
  function marked(text, captures) {
    var spans = [];
    captures.forEach(function (c) { c.values.forEach(function (v) { if (v.from >= 0) spans.push(v); }); });
    spans.sort(function (a, b) { return a.from - b.from; });
    var span = el('span', 'input'), at = 0;
    spans.forEach(function (v) {
      if (v.from < at) return;
      span.appendChild(document.createTextNode(text.slice(at, v.from)));
      span.appendChild(el('mark', '', text.slice(v.from, v.to)));
      at = v.to;
    });
    span.appendChild(document.createTextNode(text.slice(at)));
    return span;
  }
  function showLine(line, row) {
    Array.prototype.forEach.call(document.querySelectorAll('tr.chosen'), function (r) { r.classList.remove('chosen'); });
    row.classList.add('chosen');
    var pane = document.getElementById('steps');
    pane.textContent = '';
    pane.appendChild(el('div', 'heading', line.file + ':' + line.line + ': ' + line.source));
    line.passes.forEach(function (pass, p) {
      pass.steps.forEach(function (step) {
        var d = el('div', 'step');
        d.appendChild(el('div', 'kind', 'pass ' + (p + 1) + ', ' + step.kind));
        var r = el('div', 'origin'); r.appendChild(ruleLink(step.rule));
        r.appendChild(document.createTextNode(': ' + step.rule.text)); d.appendChild(r);
        var m = el('div', 'matched', 'in: '); m.appendChild(marked(step.input, step.captures)); d.appendChild(m);
        step.captures.forEach(function (c) {
          d.appendChild(el('div', 'capture', '<' + c.marker + '> ' + c.kind + ': ' +
            (c.values.length ? c.values.map(function (v) { return v.text; }).join(' | ') : '(nothing)')));
        });
        d.appendChild(el('div', 'after', 'after: ' + step.after));
        pane.appendChild(d);
      });
    });
    line.notTaken.forEach(function (c) {
      var d = el('div', 'miss');
      d.appendChild(document.createTextNode('not taken: ' + c.rule.kind + ' '));
      d.appendChild(ruleLink(c.rule));
      d.appendChild(document.createTextNode(': ' + c.reason));
      pane.appendChild(d);
    });
    pane.appendChild(el('div', 'final', 'final: ' + line.output));
  }
  var byLine = {};
  record.lines.forEach(function (l) { byLine[l.line] = l; });
  var body = document.querySelector('#lines tbody');
  record.sourceLines.forEach(function (text, i) {
    var n = i + 1, line = byLine[n];
    var row = el('tr', line && line.passes.length ? 'rewritten' : '');
    row.id = 'line-' + n;
    row.appendChild(el('td', 'n', String(n)));
    row.appendChild(el('td', 'src', text));
    row.appendChild(el('td', 'out', line ? line.output : ''));
    if (line) row.addEventListener('click', function () { showLine(line, row); });
    body.appendChild(row);
  });
})();
</script>
</body></html>
)page";

}  // namespace


// Renders in three steps: RenderJson's document is parsed back, the source lines are added to it,
// and the dumped result is put into kPage. Going through RenderJson gives the page the same field
// names as the JSON output, and the page's script reads them by name (`lines`, `rules`, `passes`,
// `notTaken`), so a field renamed there must be renamed in the script too. The page shows neither
// `diagnostics` nor `stopped`.
std::string RenderHtml(const Explanation& explanation) {
  // The parse also works for sources in a single-byte encoding, because RenderJson has already put
  // replacement characters in place of bytes that are not UTF-8.
  nlohmann::json doc = nlohmann::json::parse(RenderJson(explanation));
  doc["sourceLines"] = explanation.sourceLines;
  std::string data = doc.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  // "</" would end the script element: "<\/" reads the same in JSON.
  for (std::size_t at = data.find("</"); at != std::string::npos; at = data.find("</", at + 3))
    data.replace(at, 2, "<\\/");
  // A copy for this call, as kPage is a shared constant.
  std::string page = kPage;
  // Comes after the "</" replacement, which must touch the record alone: run over the whole page
  // it would break the page's own closing tags. The 6 is the length of "@DATA@", and the marker
  // has to stay in kPage, since replace throws when find returns npos. The search runs once,
  // before the record is in the page, so a source line that itself holds "@DATA@" is left as
  // written.
  page.replace(page.find("@DATA@"), 6, data);
  return page;
}

}  // namespace vrkexplain

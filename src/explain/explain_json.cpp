// The explanation as one JSON document (docs/explain.schema.json).
#include <nlohmann/json.hpp>

#include "vrkpp/vrkexplain.h"

namespace vrkexplain {

using nlohmann::json;

// These overloads must stay in this namespace: nlohmann finds to_json through the namespace of the
// argument's type, also for the elements of a vector. A braced list whose entries are all pairs
// beginning with a string becomes an object.
static void to_json(json& j, const RuleRef& r) {
  j = json{{"kind", r.kind}, {"file", r.file}, {"line", r.line}, {"text", r.text}};
}
static void to_json(json& j, const Value& v) { j = json{{"text", v.text}, {"from", v.from}, {"to", v.to}}; }
static void to_json(json& j, const Capture& c) { j = json{{"marker", c.marker}, {"kind", c.kind}, {"values", c.values}}; }
static void to_json(json& j, const Step& s) {
  j = json{{"kind", s.kind},
           {"rule", s.rule},
           {"input", s.input},
           {"match", {{"from", s.matchFrom}, {"to", s.matchTo}}},
           {"captures", s.captures},
           {"after", s.after},
           {"result", {{"from", s.resultFrom}, {"to", s.resultTo}}}};
}
static void to_json(json& j, const Pass& p) { j = json{{"input", p.input}, {"steps", p.steps}, {"output", p.output}}; }
static void to_json(json& j, const Candidate& c) {
  j = json{{"rule", c.rule},
           {"input", c.input},
           {"position", c.position},
           {"element", c.element},
           {"elementKind", c.elementKind},
           {"inOptionalClause", c.inOptionalClause},
           {"reason", c.reason}};
}
static void to_json(json& j, const Line& l) {
  j = json{{"file", l.file},     {"line", l.line},     {"source", l.source},
           {"passes", l.passes}, {"output", l.output}, {"notTaken", l.notTaken}};
}
// 'W' is the one severity written as "warning"; any other value comes out as "error".
static void to_json(json& j, const Diagnostic& d) {
  j = json{{"file", d.file},
           {"line", d.line},
           {"severity", d.severity == 'W' ? "warning" : "error"},
           {"number", d.number},
           {"message", d.message}};
}

// Builds the whole tree through the to_json overloads, then dumps it with an indent of 2 and a
// line end after it. The keys come out in alphabetical order, not in the order written here, since
// nlohmann's default object is a sorted map; "version" therefore comes last.
std::string RenderJson(const Explanation& e) {
  json doc{{"version", 1},        {"file", e.file},   {"stopped", e.stopped},
           {"lines", e.lines},    {"rules", e.rules}, {"diagnostics", e.diagnostics}};
  // Texts that are not UTF-8 (a source in a single-byte encoding) are
  // written with the bytes replaced, never as invalid JSON.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace vrkexplain

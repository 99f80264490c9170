// The explanation as terminal text.
#include <initializer_list>
#include <string>
#include <string_view>

#include "vrkpp/vrkexplain.h"

namespace vrkexplain {
namespace {

const char* const kBold = "\033[1m";
const char* const kMagenta = "\033[1;35m";
const char* const kCyan = "\033[1;36m";
const char* const kGreen = "\033[1;32m";
const char* const kReset = "\033[0m";

class Writer {
 public:
  explicit Writer(bool colour) : colour_(colour) {}
  // Returns the painted text without appending it. kReset ends every attribute, so painted text
  // inside painted text would lose the outer colour after the inner part.
  std::string Paint(const char* colour, const std::string& text) const {
    return colour_ ? colour + text + kReset : text;
  }
  std::string out;

 private:
  bool colour_;
};

std::string Origin(const RuleRef& rule) {
  if (rule.file.empty()) return "<command line>";
  return rule.file + ":" + std::to_string(rule.line);
}

// The directive's text, continuation lines indented under its first.
std::string Directive(const RuleRef& rule, const std::string& indent) {
  if (rule.text.empty()) return rule.kind;
  std::string text = rule.text;
  // Each search starts after the line end just handled, so "a ;\nb" with an indent of two blanks
  // becomes "a ;\n  b".
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    text.insert(at + 1, indent);
  return text;
}

// Appends each of `parts` to the text.
void Add(Writer& w, std::initializer_list<std::string_view> parts) {
  // The views may point into temporaries such as Paint's result; these last until the calling
  // statement ends, and append copies the characters before that.
  for (std::string_view part : parts) w.out.append(part);
}

void WriteCapture(Writer& w, const Capture& capture) {
  Add(w, {"      <", capture.marker, "> ", capture.kind, ": "});
  if (capture.values.empty()) w.out += "(nothing)";
  for (std::size_t i = 0; i < capture.values.size(); ++i) {
    if (i > 0) w.out += " | ";
    w.out += w.Paint(kGreen, capture.values[i].text);
  }
  w.out += '\n';
}

void WriteStep(Writer& w, int pass, const Step& step) {
  Add(w, {"  pass ", std::to_string(pass), ", ", step.kind, " ", w.Paint(kCyan, Origin(step.rule)), ": ",
          Directive(step.rule, "      "), "\n"});
  // A matchTo below matchFrom counts as an empty match: 5 and 3 give a length of 0, where 3 - 5
  // would turn into a huge size_t and take the rest of the input. matchFrom itself must lie
  // between 0 and the input's length, or substr throws.
  const int to = step.matchTo >= step.matchFrom ? step.matchTo : step.matchFrom;
  const std::string_view matched = std::string_view(step.input).substr(static_cast<std::size_t>(step.matchFrom),
                                                                       static_cast<std::size_t>(to - step.matchFrom));
  Add(w, {"    matched: ", matched, "\n"});
  if (!step.captures.empty()) w.out += "    took:\n";
  for (const Capture& capture : step.captures) WriteCapture(w, capture);
  Add(w, {"    after: ", step.after, "\n"});
}

void WriteCandidate(Writer& w, const Candidate& c) {
  w.out += "  " + w.Paint(kMagenta, "not taken") + ": " + c.rule.kind + " " + w.Paint(kCyan, Origin(c.rule)) + ": " +
           c.reason;
  if (!c.elementKind.empty())
    w.out += " (at " + c.elementKind + (c.inOptionalClause ? " in an optional clause" : "") + " " + c.element + ")";
  // Positions count from 0 and columns from 1, so position 0 prints as column 1.
  w.out += ", column " + std::to_string(c.position + 1) + " of: " + c.input + "\n";
}

void WriteLine(Writer& w, const Line& line) {
  w.out += w.Paint(kBold, line.file + ":" + std::to_string(line.line) + ":") + " " + line.source + "\n";
  int pass = 0;
  for (const Pass& p : line.passes) {
    // A pass without steps still takes a number, so the numbers agree with those on the page.
    ++pass;
    for (const Step& step : p.steps) WriteStep(w, pass, step);
  }
  if (line.passes.empty()) w.out += "  no rule applied\n";
  w.out += "  final: " + line.output + "\n";
  for (const Candidate& c : line.notTaken) WriteCandidate(w, c);
}

}  // namespace

// Writes the lines alone, with a blank line between two of them and none at the end; rules,
// diagnostics and `stopped` do not appear in this form.
std::string RenderText(const Explanation& explanation, bool colour) {
  Writer w(colour);
  for (std::size_t i = 0; i < explanation.lines.size(); ++i) {
    if (i > 0) w.out += "\n";
    WriteLine(w, explanation.lines[i]);
  }
  return w.out;
}

}  // namespace vrkexplain

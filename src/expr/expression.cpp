// The two entries of the expression recognizer over one work buffer in the
// library's context (one call at a time in a context): the text is copied in, ";" is appended as
// the end of the input, and the LR parser runs over the scanner's tokens.
#include "expr/expression.h"

#include <cstring>

#include "expr/expression_parser.h"
#include "expr/extent_memo.h"
#include "source/context.h"
#include "scan/lexicon.h"
#include "expr/expression_scanner.h"
#include "expr/word_runs.h"
#include "vrk_limits.h"

// Where a parse stood before one of its terminals was read: enough to parse
// a shortened text again from there instead of from its start.
struct ExpressionCheckpoint {
  ExprScanner scanner;  // its reach: the text the terminals before depend on
  int openBrackets;     // "(", "[" and "{" read before it, less ")", "]" and "}"
  int depth;
  std::int16_t stack[kExpressionStackLimit];
};

struct ExpressionWork {
  char text[kExpressionWorkCapacity];  // the examined text, ";" and NUL
  unsigned length;                     // characters of the examined text
  ExprScanner scanner;
  WordRuns runs;  // of the text, kept while it is cut shorter
  // The checkpoints of the marker form's first parse, one per terminal read.
  ExpressionCheckpoint checkpoints[kExpressionWorkCapacity];
  int checkpointCount;
  int lastTerminal;  // the terminal read last, or -1
  int openBrackets;  // openers less closers among the terminals read
  ExpressionLimits limitsReached;  // the limits the recognizer met, counted
};
// The recognizer's part of the library's context.
static ExpressionWork& Work() { return ContextPartOf<ExpressionWork>(PartExpressionWork); }

ExpressionLimits ExpressionLimitsReached() {
  const ExpressionWork* work = ContextPartIfMade<ExpressionWork>(PartExpressionWork);
  return work != nullptr ? work->limitsReached : ExpressionLimits{};  // read without making the part
}

static int WorkNextToken(void* context) {
  ExpressionWork& w = Work();
  w.lastTerminal = ExprScannerNext(*static_cast<ExprScanner*>(context));
  return w.lastTerminal;
}

static int BracketValue(int terminal) {
  switch (terminal) {
    case TK_LPAREN: case TK_LBRACKET: case TK_LBRACE: return 1;
    case TK_RPAREN: case TK_RBRACKET: case TK_RBRACE: return -1;
    default: return 0;
  }
}

// Copies at most kExpressionMaxText characters of `text` into the work buffer.
static void WorkLoad(const char* text) {
  ExpressionWork& w = Work();
  const std::size_t n = strnlen(text, kExpressionMaxText);
  std::memcpy(w.text, text, n);
  w.length = static_cast<unsigned>(n);
  WordRunsReset(w.runs, w.text, w.length);
}

// Parses the first `length` characters of the work text; 1 when they are one
// complete expression. `stop` receives the start of the last token read.
static int WorkParse(unsigned length, unsigned& stop) {
  ExpressionWork& w = Work();
  w.text[length] = ';';
  w.text[length + 1] = '\0';
  WordRunsCut(w.runs, length);
  ExprScannerReset(w.scanner, w.text, &w.runs);
  int accepted = ExpressionParse(WorkNextToken, &w.scanner);
  stop = w.scanner.tokenStart;
  return accepted;
}

static void WorkCheckpoint(void*, const std::int16_t* stack, int depth) {
  ExpressionWork& w = Work();
  w.openBrackets += BracketValue(w.lastTerminal);
  w.lastTerminal = -1;
  if (w.checkpointCount >= static_cast<int>(kExpressionWorkCapacity)) return;
  ExpressionCheckpoint& c = w.checkpoints[w.checkpointCount++];
  c.scanner = w.scanner;
  c.openBrackets = w.openBrackets;
  c.depth = depth;
  std::memcpy(c.stack, stack, sizeof stack[0] * static_cast<unsigned>(depth));
}

// WorkParse over the whole text, keeping a checkpoint before each terminal.
static int WorkParseWithCheckpoints(unsigned& stop) {
  ExpressionWork& w = Work();
  w.text[w.length] = ';';
  w.text[w.length + 1] = '\0';
  ExprScannerReset(w.scanner, w.text, &w.runs);
  w.checkpointCount = 0;
  w.lastTerminal = -1;
  w.openBrackets = 0;
  const std::int16_t start = 0;
  int accepted = ExpressionParseFrom(WorkNextToken, &w.scanner, &start, 1, WorkCheckpoint, nullptr);
  stop = w.scanner.tokenStart;
  return accepted;
}

static bool IsSpaceChar(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The end of work text [0, end) without its trailing white space.
static unsigned WorkTrimmed(unsigned end) {
  while (end > 0 && IsSpaceChar(Work().text[end - 1])) --end;
  return end;
}

// Copies the first `extent` characters of `text` out, at most outSize - 1.
static void CopyOut(const char* text, unsigned extent, char* out, std::size_t outSize, unsigned* outLen) {
  unsigned n = 0;
  if (outSize > 0) {
    n = outSize - 1 < extent ? static_cast<unsigned>(outSize - 1) : extent;
    std::memcpy(out, text, n);
    out[n] = '\0';
  }
  *outLen = n;
}

// Remembers the extent of the loaded text: it depended on the characters
// before `examined`, and on where the text ends when they take in the ";"
// or NUL after it.
static void WorkRemember(ExpressionForm form, const char* text, unsigned examined, unsigned extent) {
  ExpressionWork& w = Work();
  bool end = examined > w.length;
  ExtentMemoStore(form, text, end ? w.length : examined, end, extent);
}

// The plain extent of the loaded text, before trailing white space is
// dropped; `examined` receives how much of the text it depended on.
static unsigned WorkPlainExtent(unsigned& examined) {
  ExpressionWork& w = Work();
  unsigned stop = 0;
  WorkParse(w.length, stop);
  examined = w.scanner.examined;
  return stop;
}

// Either entry: the remembered extent of `text`, or the one `work` finds
// (and then remembers).
static unsigned ExtentOf(ExpressionForm form, unsigned (*work)(unsigned& examined), const char* text) {
  ExpressionWork& w = Work();
  unsigned extent = 0;
  if (!ExtentMemoFind(form, text, &extent)) {
    WorkLoad(text);
    const unsigned depthStops = ExpressionDepthStops();
    unsigned examined = 0;
    extent = WorkTrimmed(work(examined));
    if (ExpressionDepthStops() != depthStops) extent |= kExtentDepthLimited;
    if (examined > w.length && text[w.length] != '\0') extent |= kExtentLengthLimited;  // the cut decided
    WorkRemember(form, text, examined, extent);
  }
  if (extent & kExtentLimits) {
    if (extent & kExtentDepthLimited) ++w.limitsReached.depth;
    if (extent & kExtentLengthLimited) ++w.limitsReached.length;
    extent &= ~kExtentLimits;
  }
  return extent;
}

// Either entry, the extent copied out.
static int Extent(ExpressionForm form, unsigned (*work)(unsigned& examined), const char* text, char* out,
                  std::size_t outSize, unsigned* outLen) {
  if (text == nullptr || out == nullptr || outLen == nullptr) return 0;
  CopyOut(text, ExtentOf(form, work, text), out, outSize, outLen);
  return 1;
}

int PlainExpressionExtent(const char* text, char* out, std::size_t outSize, unsigned* outLen) {
  return Extent(ExpressionPlain, WorkPlainExtent, text, out, outSize, outLen);
}

// Past the first `close` after the bracket at `stop`, or the ";" ending the
// input if that comes first. `examined` grows to take in what was read.
static unsigned WorkSwallowGroup(unsigned stop, char close, unsigned& examined) {
  ExpressionWork& w = Work();
  unsigned q = stop + 1;
  while (w.text[q] != close && w.text[q] != ';' && w.text[q] != '\0') ++q;
  if (q + 1 > examined) examined = q + 1;
  return w.text[q] == close ? q + 1 : q;
}

static bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

static bool IsCloser(char c) { return c == ')' || c == ']' || c == '}'; }

// The last ")", "]" or "}" of work text before a cut that only ever moves
// down, found by walking down once over the whole shortening instead of
// over the text of every cut.
struct LastCloser {
  unsigned below;  // the cut it is looked for under
  int at;          // its position, or -1 when there is none
};

static LastCloser LastCloserStart(unsigned limit) { return LastCloser{limit + 1, static_cast<int>(limit) + 1}; }

// Whether work text [from, to) holds a closer; `to` is at most the cut of
// the last call.
static bool WorkHoldsCloser(LastCloser& last, unsigned from, unsigned to) {
  if (last.at >= static_cast<int>(to)) {
    int i = static_cast<int>(to < last.below ? to : last.below);
    while (--i >= 0 && !IsCloser(Work().text[i])) {}
    last.at = i;
  }
  last.below = to;
  return last.at >= static_cast<int>(from);
}

// The smallest cut that reads the same terminals as the cut at `n` when
// parsed from checkpoint `from` (valid for cuts at or after its reach): when
// the text from the checkpoint's position up to `n` is blanks, every cut
// down to that position reads only the end; when it is blanks and the start
// of a word (letters, digits and "_" not starting with a digit, or digits
// alone), every cut inside that word reads the same word and the end, except
// where a start of it is "NIL". Otherwise `n` itself.
static unsigned WorkSameCutsFrom(const ExpressionCheckpoint& from, unsigned n) {
  ExpressionWork& w = Work();
  const unsigned position = from.scanner.position;
  const unsigned reach = from.scanner.reach;
  unsigned s = position;
  while (s < n && IsBlankChar(w.text[s])) ++s;
  if (s >= n) return position > reach ? position : reach;
  const bool name = IsIdentStart(static_cast<unsigned char>(w.text[s]));
  if (!name && !IsDigit(static_cast<unsigned char>(w.text[s]))) return n;
  for (unsigned i = s; i < n; ++i) {
    const int c = static_cast<unsigned char>(w.text[i]);
    if (name ? !IsIdentChar(c) : !IsDigit(c)) return n;
  }
  if (name && n - s >= 3 && EqualsNoCase(w.text + s, "nil", 3)) return n;
  return s + 1 > reach ? s + 1 : reach;
}

// The longest leading part of the work text, shorter than `limit`, that
// parses as a complete expression; 0 when none does. A parse that failed
// after its tokens were decided by the text before `limit` fails the same way
// on that text cut anywhere at or after `limit` (a cut never lengthens a
// token, and ";" extends none), so shortening starts below it. Each cut is
// parsed again only from the last checkpoint of the first parse whose
// terminals the cut leaves as they were, so shortening costs about one parse
// in all rather than one per character; and a cut that fails passes over
// the cuts below it that read the same terminals (WorkSameCutsFrom).
//
// Nor is a cut parsed that cannot be accepted: one whose checkpoint is inside
// an open bracket and whose rest of the text holds no closer. (Every
// production that reads an opener ends with its closer, and a reduction
// takes both, so the brackets read and not closed are still on the stack.)
static unsigned WorkShorten(unsigned limit) {
  ExpressionWork& w = Work();
  int c = w.checkpointCount - 1;
  LastCloser closer = LastCloserStart(limit);
  for (unsigned n = limit; n-- > 1;) {
    while (c > 0 && w.checkpoints[c].scanner.reach > n) --c;
    if (c >= 0 && w.checkpoints[c].openBrackets > 0 &&
        !WorkHoldsCloser(closer, w.checkpoints[c].scanner.position, n)) {
      n = WorkSameCutsFrom(w.checkpoints[c], n);
      continue;
    }
    w.text[n] = ';';
    w.text[n + 1] = '\0';
    WordRunsCut(w.runs, n);
    if (c < 0) {
      unsigned stop = 0;
      if (WorkParse(n, stop)) return n;
      continue;
    }
    const ExpressionCheckpoint& from = w.checkpoints[c];
    w.scanner = from.scanner;
    if (ExpressionParseFrom(WorkNextToken, &w.scanner, from.stack, from.depth, nullptr, nullptr)) return n;
    n = WorkSameCutsFrom(from, n);
  }
  return 0;
}

// The marker extent of the loaded text, before trailing white space is
// dropped; `examined` receives how much of the text it depended on.
static unsigned WorkMarkerExtent(unsigned& examined) {
  ExpressionWork& w = Work();
  unsigned stop = 0;
  int accepted = WorkParseWithCheckpoints(stop);
  examined = w.scanner.examined;
  static const char kOpeners[] = "({[<";
  static const char kClosers[] = ")}]>";
  const char* opener = std::strchr(kOpeners, w.text[stop]);
  if (w.text[stop] != '\0' && opener != nullptr) return WorkSwallowGroup(stop, kClosers[opener - kOpeners], examined);
  if (accepted || w.text[stop] == ',') return stop;
  unsigned reach = w.scanner.reach;
  return WorkShorten(reach < w.length ? reach : w.length);
}

int MarkerExpressionExtent(const char* text, char* out, std::size_t outSize, unsigned* outLen) {
  return Extent(ExpressionMarker, WorkMarkerExtent, text, out, outSize, outLen);
}

unsigned ExpressionExtentLength(ExpressionForm form, const char* text) {
  if (text == nullptr) return 0;
  return ExtentOf(form, form == ExpressionPlain ? WorkPlainExtent : WorkMarkerExtent, text);
}

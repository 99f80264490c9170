// The two entries of the expression recognizer over one static work buffer
// (the library is not reentrant): the text is copied in, ";" is appended as
// the end of the input, and the LR parser runs over the scanner's tokens.
#include "expr/expression.h"

#include <cstring>

#include "expr/expression_parser.h"
#include "expr/expression_scanner.h"
#include "vrk_limits.h"

// Where a parse stood before one of its terminals was read: enough to parse
// a shortened text again from there instead of from its start.
struct ExpressionCheckpoint {
  ExprScanner scanner;  // its reach: the text the terminals before depend on
  int depth;
  std::int16_t stack[kExpressionStackLimit];
};

struct ExpressionWork {
  char text[kExpressionWorkCapacity];  // the examined text, ";" and NUL
  unsigned length;                     // characters of the examined text
  ExprScanner scanner;
  // The checkpoints of the marker form's first parse, one per terminal read.
  ExpressionCheckpoint checkpoints[kExpressionWorkCapacity];
  int checkpointCount;
};
static ExpressionWork gWork;

static int WorkNextToken(void* context) { return ExprScannerNext(*static_cast<ExprScanner*>(context)); }

// Copies at most kExpressionMaxText characters of `text` into the work buffer.
static void WorkLoad(const char* text) {
  unsigned n = 0;
  while (n < kExpressionMaxText && text[n] != '\0') {
    gWork.text[n] = text[n];
    ++n;
  }
  gWork.length = n;
}

// Parses the first `length` characters of the work text; 1 when they are one
// complete expression. `stop` receives the start of the last token read.
static int WorkParse(unsigned length, unsigned& stop) {
  gWork.text[length] = ';';
  gWork.text[length + 1] = '\0';
  ExprScannerReset(gWork.scanner, gWork.text);
  int accepted = ExpressionParse(WorkNextToken, &gWork.scanner);
  stop = gWork.scanner.tokenStart;
  return accepted;
}

static void WorkCheckpoint(void*, const std::int16_t* stack, int depth) {
  if (gWork.checkpointCount >= static_cast<int>(kExpressionWorkCapacity)) return;
  ExpressionCheckpoint& c = gWork.checkpoints[gWork.checkpointCount++];
  c.scanner = gWork.scanner;
  c.depth = depth;
  std::memcpy(c.stack, stack, sizeof stack[0] * static_cast<unsigned>(depth));
}

// WorkParse over the whole text, keeping a checkpoint before each terminal.
static int WorkParseWithCheckpoints(unsigned& stop) {
  gWork.text[gWork.length] = ';';
  gWork.text[gWork.length + 1] = '\0';
  ExprScannerReset(gWork.scanner, gWork.text);
  gWork.checkpointCount = 0;
  const std::int16_t start = 0;
  int accepted = ExpressionParseFrom(WorkNextToken, &gWork.scanner, &start, 1, WorkCheckpoint, nullptr);
  stop = gWork.scanner.tokenStart;
  return accepted;
}

static bool IsSpaceChar(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Drops the trailing white space of work text [0, end) and copies it out.
static void WorkCopyOut(unsigned end, char* out, std::size_t outSize, unsigned* outLen) {
  while (end > 0 && IsSpaceChar(gWork.text[end - 1])) --end;
  unsigned n = 0;
  if (outSize > 0) {
    n = outSize - 1 < end ? static_cast<unsigned>(outSize - 1) : end;
    std::memcpy(out, gWork.text, n);
    out[n] = '\0';
  }
  *outLen = n;
}

int PlainExpressionExtent(const char* text, char* out, std::size_t outSize, unsigned* outLen) {
  if (text == nullptr || out == nullptr || outLen == nullptr) return 0;
  WorkLoad(text);
  unsigned stop = 0;
  WorkParse(gWork.length, stop);
  WorkCopyOut(stop, out, outSize, outLen);
  return 1;
}

// Past the first `close` after the bracket at `stop`, or the ";" ending the
// input if that comes first.
static unsigned WorkSwallowGroup(unsigned stop, char close) {
  unsigned q = stop + 1;
  while (gWork.text[q] != close && gWork.text[q] != ';' && gWork.text[q] != '\0') ++q;
  return gWork.text[q] == close ? q + 1 : q;
}

// The longest leading part of the work text, shorter than `limit`, that
// parses as a complete expression; 0 when none does. A parse that failed
// after its tokens were decided by the text before `limit` fails the same way
// on that text cut anywhere at or after `limit` (a cut never lengthens a
// token, and ";" extends none), so shortening starts below it. Each cut is
// parsed again only from the last checkpoint of the first parse whose
// terminals the cut leaves as they were, so shortening costs about one parse
// in all rather than one per character.
static unsigned WorkShorten(unsigned limit) {
  int c = gWork.checkpointCount - 1;
  for (unsigned n = limit; n-- > 1;) {
    while (c > 0 && gWork.checkpoints[c].scanner.reach > n) --c;
    gWork.text[n] = ';';
    gWork.text[n + 1] = '\0';
    if (c < 0) {
      unsigned stop = 0;
      if (WorkParse(n, stop)) return n;
      continue;
    }
    const ExpressionCheckpoint& from = gWork.checkpoints[c];
    gWork.scanner = from.scanner;
    if (ExpressionParseFrom(WorkNextToken, &gWork.scanner, from.stack, from.depth, nullptr, nullptr)) return n;
  }
  return 0;
}

int MarkerExpressionExtent(const char* text, char* out, std::size_t outSize, unsigned* outLen) {
  if (text == nullptr || out == nullptr || outLen == nullptr) return 0;
  WorkLoad(text);
  unsigned stop = 0;
  int accepted = WorkParseWithCheckpoints(stop);
  static const char kOpeners[] = "({[<";
  static const char kClosers[] = ")}]>";
  unsigned end = stop;
  const char* opener = std::strchr(kOpeners, gWork.text[stop]);
  if (gWork.text[stop] != '\0' && opener != nullptr) {
    end = WorkSwallowGroup(stop, kClosers[opener - kOpeners]);
  } else if (!accepted && gWork.text[stop] != ',') {
    unsigned reach = gWork.scanner.reach;
    end = WorkShorten(reach < gWork.length ? reach : gWork.length);
  }
  WorkCopyOut(end, out, outSize, outLen);
  return 1;
}

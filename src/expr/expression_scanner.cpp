// The expression scanner. Each token class has a function telling how long
// its token at a position would be (0: none); the longest wins, and on equal
// lengths the class tried first: fixed spellings (keywords, operators), then
// dotted words, so "NIL" is Nil and "12.5" a dotted word.
#include "expr/expression_scanner.h"

#include <cstring>
#include <string>

#include "expr/expression_parser.h"
#include "expr/word_runs.h"
#include "scan/lexicon.h"

static int IsMarkerChar(int c) { return IsIdentChar(c) || c == '(' || c == ')' || c == ',' || c == '.'; }

static unsigned RunLength(const char* s, int (*inRun)(int)) {
  unsigned n = 0;
  while (inRun(static_cast<unsigned char>(s[n]))) ++n;
  return n;
}

// `runs` below is the index of the text being scanned (null: its runs are
// walked each time), handed down from the scanner.
static unsigned WordRun(WordRuns* runs, const char* s, WordRunClass k) { return WordRunLength(runs, s, k); }
static bool RunHas(WordRuns* runs, const char* s, unsigned n, WordRunMark mark) {
  return WordRunFind(runs, s, n, mark) < n;
}

// Keywords and operators other than the lexicon's dotted words, letters in
// lower case.
// Held in place, so that the table is read-only data with nothing to relocate.
struct FixedSpelling {
  char text[18];
  ExprSymbol terminal;
};

static constexpr FixedSpelling kFixedSpellings[] = {
    {"context.paramlist", TK_PARAM_LIST}, {".paramlist", TK_PARAM_LIST}, {"nil", TK_NIL}, {"!", TK_NOT},
    {":=", TK_ASSIGN}, {"+=", TK_PLUS_ASSIGN}, {"-=", TK_MINUS_ASSIGN}, {"*=", TK_MUL_ASSIGN},
    {"/=", TK_DIV_ASSIGN}, {"%=", TK_MOD_ASSIGN}, {"^=", TK_POW_ASSIGN}, {"**=", TK_POW_ASSIGN},
    {"=", TK_EQUAL}, {"==", TK_EXACT_EQUAL}, {"!=", TK_NOT_EQUAL}, {"<>", TK_NOT_EQUAL},
    {"<=", TK_LESS_EQUAL}, {">=", TK_GREATER_EQUAL}, {"**", TK_POW}, {"^", TK_POW},
    {"++", TK_INC}, {"--", TK_DEC}, {"->", TK_ALIAS},
    {"(", TK_LPAREN}, {")", TK_RPAREN}, {"{", TK_LBRACE}, {"}", TK_RBRACE},
    {"[", TK_LBRACKET}, {"]", TK_RBRACKET}, {",", TK_COMMA}, {":", TK_COLON}, {"@", TK_AT},
    {"&", TK_AMP}, {"|", TK_BAR}, {"<", TK_LESS}, {">", TK_GREATER}, {"$", TK_DOLLAR},
    {"#", TK_HASH}, {"+", TK_PLUS}, {"-", TK_MINUS}, {"*", TK_STAR}, {"/", TK_SLASH},
    {"%", TK_PERCENT},
};

// The spellings grouped by first character, sorted once at compile time.
struct FixedIndex {
  FixedSpelling spellings[sizeof kFixedSpellings / sizeof kFixedSpellings[0]];
  unsigned lengths[sizeof kFixedSpellings / sizeof kFixedSpellings[0]];
  unsigned start[129];  // spellings beginning with c: start[c] .. start[c + 1]
};

static constexpr FixedIndex FixedIndexMake() {
  FixedIndex index{};
  unsigned used = 0;
  for (unsigned c = 0; c < 128; ++c) {
    index.start[c] = used;
    for (const FixedSpelling& f : kFixedSpellings) {
      if (static_cast<unsigned char>(f.text[0]) != c) continue;
      index.spellings[used] = f;
      index.lengths[used] = static_cast<unsigned>(std::char_traits<char>::length(f.text));
      ++used;
    }
  }
  index.start[128] = used;
  return index;
}

static constexpr FixedIndex kFixedIndex = FixedIndexMake();
static_assert(kFixedIndex.start[128] == sizeof kFixedSpellings / sizeof kFixedSpellings[0],
              "every spelling begins with a 7-bit character");

// The terminal of each of the lexicon's operators written as a dotted word.
static constexpr ExprSymbol kDottedTerminals[kLexOperatorCount] = {TK_ASSIGN, TK_LOGICAL, TK_LOGICAL,
                                                                  TK_AND, TK_OR, TK_NOT};

// Keywords, logical literals and operators: the longest spelling at `s`.
static unsigned FixedLength(const char* s, int& terminal) {
  int first = LowerAscii(CharAt(s));
  if (first >= 128) return 0;
  unsigned best = 0;
  for (unsigned i = kFixedIndex.start[first]; i < kFixedIndex.start[first + 1]; ++i) {
    if (kFixedIndex.lengths[i] > best && StartsWithNoCase(s, kFixedIndex.spellings[i].text)) {
      best = kFixedIndex.lengths[i];
      terminal = kFixedIndex.spellings[i].terminal;
    }
  }
  std::size_t dotted = 0;
  const int op = DottedWordAt(s, dotted);
  if (op >= 0 && dotted > best) {
    best = static_cast<unsigned>(dotted);
    terminal = kDottedTerminals[op];
  }
  return best;
}

// Letters, digits, "_", "$", "?", ".", "*" and backslashes with a backslash
// among them, optionally behind a drive prefix ("c:").
static unsigned PathWordLength(WordRuns* runs, const char* s) {
  unsigned best = 0;
  unsigned n = WordRun(runs, s, RunPath);
  if (RunHas(runs, s, n, MarkBackslash)) best = n;
  if (IsLetter(static_cast<unsigned char>(s[0])) && s[1] == ':') {
    unsigned m = WordRun(runs, s + 2, RunPath);
    if (RunHas(runs, s + 2, m, MarkBackslash) && m + 2 > best) best = m + 2;
  }
  return best;
}

static unsigned WildWordLength(WordRuns* runs, const char* s) {
  unsigned n = WordRun(runs, s, RunWild);
  return RunHas(runs, s, n, MarkQuestion) ? n : 0;
}

static unsigned DottedWordLength(WordRuns* runs, const char* s) {
  if (s[0] == '.') return 0;
  unsigned n = WordRun(runs, s, RunDotted);
  return n != 0 && RunHas(runs, s, n, MarkDot) ? n : 0;
}

// A dotted word holding ".OR.", ".AND." or ".NOT." (looked for in this
// order) ends before the first occurrence of the first one found.
static unsigned DottedWordCut(WordRuns* runs, const char* s, unsigned n) {
  for (WordRunMark word : {MarkOr, MarkAnd, MarkNot}) {
    const unsigned at = WordRunFind(runs, s, n, word);
    if (at < n) return at;
  }
  return n;
}

static int IsMacroTailChar(int c) { return IsIdentChar(c) || c == '.'; }

// An optional word, then one or more "&" word parts, each optionally closed
// by "." and followed by more word characters and full stops, which the
// macro's text takes whole ("&x", "&x.", "&x.y", "&cDir.temp.dbf", "a&b");
// the tail ends before ".AND.", ".OR." or ".NOT.". `*uncut` receives the
// length with each tail taken whole, which the text cut shorter may give.
static unsigned MacroWordLength(WordRuns* runs, const char* s, unsigned* uncut) {
  *uncut = 0;
  unsigned q = IsIdentStart(static_cast<unsigned char>(s[0])) ? RunLength(s, IsIdentChar) : 0;
  bool macro = false;
  while (s[q] == '&' && IsIdentStart(static_cast<unsigned char>(s[q + 1]))) {
    macro = true;
    q += 1 + RunLength(s + q + 1, IsIdentChar);
    if (s[q] == '.') {
      ++q;
      const unsigned tail = RunLength(s + q, IsMacroTailChar);
      if (q + tail > *uncut) *uncut = q + tail;
      q += DottedWordCut(runs, s + q, tail);
    }
  }
  if (q > *uncut) *uncut = q;
  return macro ? q : 0;
}

static unsigned ExponentLength(const char* s) {
  if (s[0] != 'e' && s[0] != 'E') return 0;
  unsigned i = (s[1] == '+' || s[1] == '-') ? 2 : 1;
  unsigned digits = RunLength(s + i, IsDigit);
  return digits ? i + digits : 0;
}

// "1e5", "1E+5", ".5", ".5e3", "0.0E+0".
static unsigned DecimalLength(const char* s) {
  if (s[0] == '.') {
    unsigned fraction = RunLength(s + 1, IsDigit);
    return fraction ? 1 + fraction + ExponentLength(s + 1 + fraction) : 0;
  }
  unsigned digits = RunLength(s, IsDigit);
  if (digits == 0) return 0;
  if (unsigned e = ExponentLength(s + digits)) return digits + e;
  if (s[digits] != '.') return 0;
  unsigned fraction = RunLength(s + digits + 1, IsDigit);
  unsigned e = fraction ? ExponentLength(s + digits + 1 + fraction) : 0;
  return e ? digits + 1 + fraction + e : 0;
}

static unsigned IntegerLength(const char* s) {
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && IsHexDigit(static_cast<unsigned char>(s[2]))) {
    return 2 + RunLength(s + 2, IsHexDigit);
  }
  return RunLength(s, IsDigit);
}

// A word, or a marker word such as "<x>", "<(x)>", "<x,...>".
static unsigned IdentifierLength(const char* s) {
  if (IsIdentStart(static_cast<unsigned char>(s[0]))) return RunLength(s, IsIdentChar);
  if (s[0] != '<') return 0;
  unsigned n = RunLength(s + 1, IsMarkerChar);
  return (n && s[1 + n] == '>') ? n + 2 : 0;
}

// Quoted text, or bracketed text where "[" cannot be a subscript.
static unsigned StringLength(const char* s, bool operand) {
  char close = 0;
  if (s[0] == '\'' || s[0] == '"') close = s[0];
  if (s[0] == '[' && !operand) close = ']';
  if (close == 0) return 0;
  const char* end = std::strchr(s + 1, close);
  return end ? static_cast<unsigned>(end - s) + 1 : 0;
}

// A word of letters, digits and "_" led by a letter or "_" that no other
// class takes further: not followed by a character that would make it a
// path, wild, dotted or macro word, nor a drive prefix. Its length, or 0.
// Of the fixed spellings only "NIL" can be such a word.
static unsigned PlainWordLength(const char* s) {
  if (!IsIdentStart(static_cast<unsigned char>(s[0]))) return 0;
  const unsigned n = RunLength(s, IsIdentChar);
  const char c = s[n];
  if (c == '$' || c == '?' || c == '.' || c == '*' || c == '\\' || c == '&' || (n == 1 && c == ':')) return 0;
  return n;
}

static void Prefer(unsigned& length, int& terminal, unsigned candidate, int candidateTerminal) {
  if (candidate > length) {
    length = candidate;
    terminal = candidateTerminal;
  }
}

static bool EndsOperand(int terminal) {
  switch (terminal) {
    case TK_NAME_WORD: case TK_PARAM_LIST: case TK_NIL: case TK_LOGICAL: case TK_INTEGER:
    case TK_DECIMAL: case TK_STRING: case TK_RPAREN: case TK_RBRACKET: case TK_RBRACE:
      return true;
    default:
      return false;
  }
}

constexpr unsigned kLongestSpelling = 17;  // "context.paramlist"

// Just past every character the token classes look at for a token at `pos`:
// the run of word characters and the one after it (also behind a drive
// prefix, or inside a marker word), the longest fixed spelling, and for a
// quoted or bracketed string the text up to its closer or the end.
static unsigned ExaminedEnd(WordRuns* runs, const char* text, unsigned pos, bool operand) {
  const char* s = text + pos;
  unsigned end = WordRun(runs, s, RunWord) + 1;
  if (IsLetter(static_cast<unsigned char>(s[0])) && s[1] == ':') {
    unsigned drive = 2 + WordRun(runs, s + 2, RunWord) + 1;
    if (drive > end) end = drive;
  }
  if (s[0] == '<') {
    unsigned marker = 1 + RunLength(s + 1, IsMarkerChar) + 1;
    if (marker > end) end = marker;
  }
  const auto fixed = static_cast<unsigned>(strnlen(s, kLongestSpelling));
  if (fixed + 1 > end) end = fixed + 1;
  char close = s[0] == '\'' || s[0] == '"' ? s[0] : s[0] == '[' && !operand ? ']' : '\0';
  if (close != '\0') {
    const char* closer = std::strchr(s + 1, close);
    unsigned string = closer != nullptr ? static_cast<unsigned>(closer - s) + 1 : static_cast<unsigned>(std::strlen(s)) + 1;
    if (string > end) end = string;
  }
  return pos + end;
}

// ExaminedEnd for a plain word of `length` characters at `pos`: no drive
// prefix, marker word or string is looked at there, and the word run goes
// on past the word only over the sign of an exponent.
static unsigned PlainWordExaminedEnd(WordRuns* runs, const char* s, unsigned pos, unsigned length) {
  unsigned run = length;
  if (s[run] == '+' || s[run] == '-') run += WordRun(runs, s + run, RunWord);
  const auto fixed = static_cast<unsigned>(strnlen(s, kLongestSpelling));
  return pos + (run > fixed ? run : fixed) + 1;
}

static void NoteExamined(ExprScanner& scanner, unsigned end) {
  if (end > scanner.examined) scanner.examined = end;
}

void ExprScannerReset(ExprScanner& scanner, const char* text, WordRuns* runs) {
  scanner.text = text;
  scanner.runs = runs;
  scanner.position = 0;
  scanner.tokenStart = 0;
  scanner.tokenEnd = 0;
  scanner.reach = 0;
  scanner.examined = 0;
  scanner.operand = false;
}

int ExprScannerNext(ExprScanner& scanner) {
  constexpr int kDottedWord = -1;  // a name word still to be cut
  unsigned pos = scanner.position;
  WordRuns* const runs = scanner.runs;
  while (scanner.text[pos] == ' ' || scanner.text[pos] == '\t') ++pos;
  scanner.tokenStart = pos;
  const char* s = scanner.text + pos;
  if (*s == ';' || *s == '\0') {
    NoteExamined(scanner, pos + 1);
    scanner.position = scanner.tokenEnd = pos;
    scanner.operand = false;
    return TK_END;
  }
  if (const unsigned word = PlainWordLength(s)) {
    NoteExamined(scanner, PlainWordExaminedEnd(runs, s, pos, word));
    scanner.position = scanner.tokenEnd = pos + word;
    if (scanner.position > scanner.reach) scanner.reach = scanner.position;
    scanner.operand = true;
    return word == 3 && EqualsNoCase(s, "nil", 3) ? TK_NIL : TK_NAME_WORD;
  }
  NoteExamined(scanner, ExaminedEnd(runs, scanner.text, pos, scanner.operand));
  int terminal = TK_BAD;
  unsigned length = FixedLength(s, terminal);
  if (terminal == TK_LBRACKET && !scanner.operand) terminal = TK_BAD;  // an unclosed bracket string
  Prefer(length, terminal, DottedWordLength(runs, s), kDottedWord);
  Prefer(length, terminal, PathWordLength(runs, s), TK_NAME_WORD);
  unsigned macroUncut = 0;
  Prefer(length, terminal, MacroWordLength(runs, s, &macroUncut), TK_NAME_WORD);
  Prefer(length, terminal, WildWordLength(runs, s), TK_NAME_WORD);
  Prefer(length, terminal, DecimalLength(s), TK_DECIMAL);
  Prefer(length, terminal, IntegerLength(s), TK_INTEGER);
  Prefer(length, terminal, IdentifierLength(s), TK_NAME_WORD);
  Prefer(length, terminal, StringLength(s, scanner.operand), TK_STRING);
  if (length == 0) length = 1;  // a character no rule accepts
  // A cut dotted word or macro tail depends on the text up to its uncut end.
  if (pos + length > scanner.reach) scanner.reach = pos + length;
  if (pos + macroUncut > scanner.reach) scanner.reach = pos + macroUncut;
  if (terminal == kDottedWord) {
    length = DottedWordCut(runs, s, length);
    terminal = TK_NAME_WORD;
  }
  scanner.position = scanner.tokenEnd = pos + length;
  scanner.operand = EndsOperand(terminal);
  return terminal;
}

// The line processor: each statement line goes through the define pass,
// the translate pass and the command pass until a cycle over all three
// changes nothing (at most 512 passes); the result is written behind the
// line's leading blanks, and a directive that turned up in it runs after.
#include "statements/line_processor.h"

#include <cstdio>
#include <cstring>
#include "directives/conditional.h"
#include "directives/directive.h"
#include "directives/plugin.h"
#include "directives/collect.h"
#include "expr/expression.h"
#include "rules/marker_match.h"
#include "rules/match_record.h"
#include "rules/matcher.h"
#include "rules/pattern.h"
#include "rules/substitute.h"
#include "scan/line_scanner.h"
#include "scan/text.h"
#include "scan/tokenizer.h"
#include "source/context.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"
#include "statements/candidate_attempts.h"
#include "statements/pass_tokens.h"
#include "statements/rewrite_watch.h"
#include "statements/set_argument.h"
#include "statements/statement_observer.h"
#include "statements/text_block.h"
#include "statements/token_roles.h"
#include "statements/unmatched.h"
#include "statements/walk_memo.h"
#include "tables/candidates.h"
#include "vrk_limits.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkpp_options.h"

namespace {

// The buffers of statement processing exist once in the process.
// The buffers are a multiple of the page size long, so side by side their
// beginnings, which every line reads, would fall into one set of the data
// cache; a few cache lines between them spread them over several.
constexpr std::size_t kCacheSpread = 3 * 64;  // three cache lines

struct LineBuffers {
  // The line as read, which stays so through the passes: the first pass's
  // input and the line as it was before the first pass.
  char statementLine[kStatementCapacity];
  char apart1[kCacheSpread];
  // The passes' outputs and later inputs, taken in turn (PassTexts).
  char workLine[kStatementCapacity];
  char apart2[kCacheSpread];
  char spareLine[kStatementCapacity];
  char apart3[kCacheSpread];
  char pendingDirective[kStatementCapacity];  // a directive found by the command pass
  char apart4[kCacheSpread];
  char statement[kStatementCapacity];      // one statement of the command pass
  char apart5[kCacheSpread];
  char token[kTokenCapacity];              // one token of a token pass
};

// The rules that made the changes of the current pass, named by the trace
// when the host asks for their origins; rules beyond the capacity are not
// named.
struct AppliedRules {
  const Rule* rules[kTraceRuleEntries];
  int count;
};

// The line processor's part of the library's context.
struct LineProcessorState {
  LineBuffers line;
  AppliedRules applied;
  BracketStack brackets;
  RewriteWatch watch;  // the rules of the last passes, for the report of a runaway rewriting
  // OptWarnUnmatched (read once a line), and the note of the last statement of the command
  // pass that no candidate took, warned of when that pass is the last ("" for none).
  bool noteUnmatched;
  char unmatched[kStatementCapacity];
  // The notes of the define pass's and the translate pass's walks over the current line.
  WalkMemo defineWalk;
  WalkMemo translateWalk;
  // The tokens of the current pass input, as the token passes found them.
  TokenArray tokens;
};
LineProcessorState& LineState() { return ContextPartOf<LineProcessorState>(PartLineProcessor); }

void NoteApplied(AppliedRules& applied, const Rule* rule) {
  if (applied.count < kTraceRuleEntries) applied.rules[applied.count++] = rule;
}

// Appends to a text built at `end`, moving `end` to its new NUL.
void Append(char*& end, const char* text, std::uint32_t& room) { AppendTextAt(end, text, room); }

void AppendPart(char*& end, const char* text, std::size_t n, std::uint32_t& room) {
  AppendCountAt(end, text, static_cast<std::uint32_t>(n), room);
}

// The output of a token pass. Up to the replaced token it is the line
// itself, so the line is copied only when a result is about to be written
// behind it (substitution reads the text before it) or when the pass ends:
// the text of the line before `copied` is in the output.
struct TokenPassOutput {
  char* out;
  char* end;  // the output's NUL
  std::uint32_t room;
  const char* copied;
  const char* line;  // the pass input
};

// Copies the line up to `position` into the output.
void CatchUp(TokenPassOutput& output, const char* position) {
  AppendPart(output.end, output.copied, static_cast<std::size_t>(position - output.copied), output.room);
  output.copied = position;
}

// Tries the rules of the token at `position`, whose text is in the token
// buffer of `state`. Substitution appends to the whole output text (whose
// end decides the separating blank of a result clause), which then holds
// the line up to the token.
CandidateOutcome ReplaceToken(LineProcessorState& state, SymbolTable* table, const char* position,
                              TokenPassOutput& output, const char*& matchEnd, const SymbolKeyWord* word) {
  return TryCandidates(
      table, state.line.token, output.line, position, false, kExtentMemoUnmeasured, [](const char*) { return true; },
      [&](const Rule* rule, MatchRecord* taken, const char* end) {
        CatchUp(output, position);
        const std::size_t resultFrom = static_cast<std::size_t>(output.end - output.out);
        const bool substituted = SubstituteResultAt(rule->result, taken, output.out, output.end, output.room);
        matchEnd = end;
        if (substituted) {
          NoteApplied(state.applied, rule);
          StatementObserverStep(taken, output.out, resultFrom, static_cast<std::size_t>(output.end - output.out));
        }
        return substituted;
      },
      nullptr, word);
}

// A statement that begins with "&", or with letters and digits directly
// followed by "&", is a macro and never a command.
bool IsMacroStatement(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  const char* p = s;
  while (IsLetter(static_cast<unsigned char>(*p)) || IsDigit(static_cast<unsigned char>(*p))) ++p;
  return *p == '&';
}

bool RestIsBlank(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return *p == '\0';
}

// Tries the command rules on one statement (of `length` characters, or kExtentMemoUnmeasured), whose
// match must leave only blanks or a ";". 1 replaced, 0 no rule matched, -1 a substitution failed.
int ReplaceStatement(LineProcessorState& state, const char* statement, std::size_t length, char* out, char*& end,
                     std::uint32_t& room) {
  UnmatchedNearest nearest{};
  const CandidateOutcome outcome = TryCandidates(
      Tables().commandTable, statement, statement, statement, true, length,
      [](const char* p) { return RestIsBlank(p) || *p == ';'; },
      [&](const Rule* rule, MatchRecord* taken, const char*) {
        const std::size_t resultFrom = static_cast<std::size_t>(end - out);
        if (!SubstituteResultAt(rule->result, taken, out, end, room)) return false;
        NoteApplied(state.applied, rule);
        StatementObserverStep(taken, out, resultFrom, static_cast<std::size_t>(end - out));
        return true;
      },
      state.noteUnmatched ? &nearest : nullptr);
  if (outcome == CandidateOutcome::NotReplaced && nearest.rule != nullptr)
    UnmatchedWriteNote(nearest, statement, state.unmatched, sizeof state.unmatched);
  return outcome == CandidateOutcome::Replaced ? 1 : outcome == CandidateOutcome::NotReplaced ? 0 : -1;
}

const char* TraceName(const SourceFile* source) { return source->name != nullptr ? source->name : "(line)"; }

enum class Pass { Define, Translate, Command };

// The input and the output of a pass: the statement line and the work line
// at first. After every pass that changed the line its output becomes the
// next pass's input without being copied, and the next output goes to
// whichever of the work and spare lines that input is not; so the
// statement line stays the line as read.
struct PassTexts {
  char* line;
  char* work;
  std::size_t length;  // of the line
  std::size_t workLength;  // of the work text, after a token pass that changed the line
};

void PassTextsAdvance(LineBuffers& lines, PassTexts& texts, std::size_t workLength) {
  texts.line = texts.work;
  texts.length = workLength;
  texts.work = texts.line == lines.workLine ? lines.spareLine : lines.workLine;
}

// With OptTrace: the pass's heading, then its input and output.
void Trace(const LineProcessorState& state, Pass pass, const SourceFile* source, const PassTexts& texts) {
  StatementObserverPass(state.applied.rules, state.applied.count, texts.work, texts.workLength);
  if (!OptionIsSet(OptTrace)) return;
  const char* name = TraceName(source);
  const int line = static_cast<int>(source->line);
  switch (pass) {
    case Pass::Define: std::printf("\nDEFINE-DIR\tECTIVE: File: %s  Line: %d\n", name, line); break;
    case Pass::Translate: std::printf("\n(X)TRANSLATE-DIRECTIVE: File: %s  Line: %d\n", name, line); break;
    case Pass::Command: std::printf("\n(X)COMMAND-DIRECTIVE: File: %s  Line: %d\n", name, line); break;
  }
  std::printf("INPUT :>%s<\nOUTPUT:>%s<\n", texts.line, texts.work);
  if (!OptionIsSet(OptTraceOrigin)) return;
  for (int i = 0; i < state.applied.count; ++i) {
    char origin[kPathCapacity + 32];  // a file name, ":" and a line number
    RuleOriginText(state.applied.rules[i], origin, sizeof origin);
    std::printf("RULE  :>%s %s<\n", origin, RuleKindName(state.applied.rules[i]->kind));
  }
}

// Inline where the passes run: most lines hold no key, and their look costs no call.
[[gnu::always_inline]] inline int TokenPass(LineProcessorState& state, const char* line, std::size_t length,
                                            char* out, std::uint32_t size, SymbolTable* table, int defineMode,
                                            std::size_t& outLength, WalkMemo* memo);
int CommandPass(LineProcessorState& state, const char* line, std::size_t length, char* out, std::uint32_t size,
                std::size_t& outLength, bool copyUnchanged);

// Runs one pass over the line into the work text; true when it changed the
// line. A pass that changes nothing may leave the work text undefined: the
// line itself is then the text (RunPasses).
bool RunPass(LineProcessorState& state, const SymbolTables& tables, Pass pass, PassTexts& texts) {
  state.applied.count = 0;
  state.unmatched[0] = '\0';
  switch (pass) {
    case Pass::Define:
      return TokenPass(state, texts.line, texts.length, texts.work, kStatementCapacity, tables.defineTable, 1,
                       texts.workLength, &state.defineWalk) != 0;
    case Pass::Translate:
      return TokenPass(state, texts.line, texts.length, texts.work, kStatementCapacity, tables.translateTable, 0,
                       texts.workLength, &state.translateWalk) != 0;
    case Pass::Command:
      return CommandPass(state, texts.line, texts.length, texts.work, kStatementCapacity, texts.workLength, false) != 0;
  }
  return false;
}

// After a command pass that changed the line: where a "#paste" (or else a
// "#poppaste") stood, counted from the end of the pass input `input`.
void ComputePasteOffset(const LineBuffers& lines, const char* input) {
  if (std::strchr(input, '#') == nullptr) return;  // most lines hold neither
  const char* found = std::strstr(input, "#paste");
  if (found == nullptr) found = std::strstr(input, "#poppaste");
  if (found == nullptr) return;
  gContext->side.pasteOffset = static_cast<std::int32_t>(std::strlen(found) - std::strlen(lines.pendingDirective));
}

// Copies at most 20479 characters. The texts may overlap: a plug-in may
// answer with a text inside the line it was given.
void CopyLine(char* dest, const char* src) {
  std::size_t n = std::strlen(src);
  if (n >= kStatementCapacity) n = kStatementCapacity - 1;
  std::memmove(dest, src, n);
  dest[n] = '\0';
}

// Reports that the rewriting of the line stopped at a limit (error
// `number`) after `passes` passes that changed it, with the rule applied
// again and again when there is one, and
// puts the line as read in the work text; false.
bool StopRewriting(LineProcessorState& state, int number, int passes, const SourceFile* source, PassTexts& texts) {
  char hint[kPathCapacity + 96];
  const char* repeated = RewriteWatchHint(state.watch, passes, hint, sizeof hint);
  if (repeated == nullptr)
    PpError(number, source->line, state.line.statementLine);
  else
    PpErrorBecause(number, source->line, state.line.statementLine, repeated);
  CopyLine(texts.work, state.line.statementLine);
  return false;
}

// Runs passes over the statement line until nothing changes; the text to
// write is then in `texts.work`. False when the pass limit was hit (the
// line as read is then in `texts.work`).
//
// A line still changing when the pass limit is reached is error 521; one
// that stops changing only because the recognizer met one of its limits in
// the last pass, after earlier passes had changed it (a rule that rewrites
// its own result, nesting it deeper or making it longer each time), is
// error 520 (nesting) or 519 (length). Each names a rule applied again and
// again, when one was.
bool RunPasses(LineProcessorState& state, const SourceFile* source, PassTexts& texts) {
  LineBuffers& lines = state.line;
  texts = PassTexts{lines.statementLine, lines.workLine, std::strlen(lines.statementLine), 0};
  state.noteUnmatched = OptionIsSet(OptWarnUnmatched) != 0;
  WalkMemoForget(state.defineWalk);
  WalkMemoForget(state.translateWalk);
  TokenArrayForget(state.tokens);
  const SymbolTables& tables = Tables();
  int pass = 1;
  for (; pass <= kMaxPasses; ++pass) {
    // The first pass that changes nothing ends the rewriting whatever the
    // recognizer met; a later one is judged by the limits it met.
    const ExpressionLimits limitsReached = pass == 1 ? ExpressionLimits{} : ExpressionLimitsReached();
    if (RunPass(state, tables, Pass::Define, texts)) {
      Trace(state, Pass::Define, source, texts);
    } else if (RunPass(state, tables, Pass::Translate, texts)) {
      Trace(state, Pass::Translate, source, texts);
    } else if (RunPass(state, tables, Pass::Command, texts)) {
      Trace(state, Pass::Command, source, texts);
      ComputePasteOffset(lines, texts.line);
    } else {
      texts.work = texts.line;  // the line as the passes left it is the text to write
      if (pass == 1) return true;
      const ExpressionLimits now = ExpressionLimitsReached();
      if (now.depth == limitsReached.depth && now.length == limitsReached.length) return true;
      const int number = now.depth != limitsReached.depth ? ErrRewritingStoppedByDepth : ErrRewritingStoppedByLength;
      return StopRewriting(state, number, pass - 1, source, texts);
    }
    RewriteWatchNote(state.watch, pass, state.applied.rules, state.applied.count);
    if (state.defineWalk.count > 0 || state.translateWalk.count > 0)
      WalkMemosLineChanged(state.defineWalk, state.translateWalk, texts.line, texts.length, texts.work,
                           texts.workLength);
    PassTextsAdvance(lines, texts, texts.workLength);
    TokenArrayForget(state.tokens);  // the tokens of the line before
  }
  return StopRewriting(state, ErrTooManyPasses, kMaxPasses, source, texts);
}

// A line "NOTE ..." is a comment; "NOTEBOOK := 1" is not.
bool IsNoteLine(const char* line) {
  return LowerAscii(CharAt(line)) == 'n' && StartsWithNoCase(line, "note") &&
         !IsIdentChar(static_cast<unsigned char>(line[4]));
}

// Whether the `outLength` characters of `out` differ from the `length`
// characters of `line`.
bool Differs(const char* out, std::size_t outLength, const char* line, std::size_t length) {
  return outLength != length || std::memcmp(out, line, length) != 0;
}

// The walk of TokenPass over a line in which a key may begin at `keyPlace`;
// out of line, as most lines of a pass hold no key.
[[gnu::noinline]] int TokenWalk(LineProcessorState& state, const char* line, std::size_t length, char* out,
                                std::uint32_t size, SymbolTable* table, int defineMode, std::size_t& outLength,
                                WalkMemo* memo, const char* keyPlace) {
  const char* const lineEnd = line + length;
  char* const token = state.line.token;
  TokenPassOutput output{out, out, size, line, line};
  BracketStack& brackets = state.brackets;
  brackets.count = brackets.overflow = 0;
  int flag = 0;
  int saved = 0;
  const int mode = defineMode ? TokenDefineMode : TokenRuleMode;
  // No token is as long as the token buffer, whose fatal error the skip
  // would pass over.
  const char* position = length + 1 < sizeof state.line.token ? SkipPlainTokens(line, keyPlace, flag, saved) : line;
  // A shorter line is walked without notes; those of a longer line before
  // stay valid for what the line kept of it. A noted walk looks at its notes
  // again at `checkAt`.
  if (memo != nullptr && !WalkMemoWanted(*memo, length)) memo = nullptr;
  const char* checkAt = lineEnd + 1;
  if (memo != nullptr)
    checkAt = position = WalkMemoGoOn(*memo, line, length, position, flag, saved, brackets.entries, brackets.count);
  // The define pass keeps its tokens for the translate pass, which walks
  // the same text when the define pass changed nothing; no later walk
  // reads the translate pass's, which it does not record.
  TokenArray& tokens = state.tokens;
  std::uint32_t index = TokenArrayJoin(tokens, line, length, static_cast<std::size_t>(position - line), mode);
  const bool record = defineMode != 0;
  std::uint32_t held = tokens.count;
  for (;;) {
    if (position >= checkAt) [[unlikely]] {
      const std::size_t at = static_cast<std::size_t>(position - line);
      const int open = brackets.overflow == 0 ? brackets.count : kBracketStackEntries;
      if (WalkMemoBefore(*memo, at, flag, saved, open, brackets.entries)) {
        position = lineEnd;  // the rest goes as it went in the pass before
        break;
      }
      checkAt = line + WalkMemoNextCheck(*memo, at, length);
    }
    const int flagBefore = flag;
    PassToken* heldToken = nullptr;
    const std::size_t n =
        TokenArrayStep(tokens, index, held, position, sizeof state.line.token, flag, mode, record, heldToken);
    if (n == 0) break;
    if (TrackBrackets(brackets, position[0], flag, saved) && memo != nullptr)
      WalkMemoRead(*memo, TokenReach(line, position, n, flagBefore, mode));
    SymbolKeyWord word{};
    bool isWord = false;
    if (IsCandidate(position, n, heldToken, table, defineMode, word, isWord)) {
      std::memcpy(token, position, n);
      token[n] = '\0';
      const char* matchEnd = position;
      CandidateOutcome outcome = CandidateOutcome::NotReplaced;
      {
        WalkAttempt attempt(memo, line, position);
        outcome = ReplaceToken(state, table, position, output, matchEnd, isWord ? &word : nullptr);
      }
      if (outcome == CandidateOutcome::Replaced) {
        Append(output.end, matchEnd, output.room);
        outLength = static_cast<std::size_t>(output.end - out);
        return Differs(out, outLength, line, length) ? 1 : 0;
      }
      if (outcome == CandidateOutcome::SubstitutionFailed) {
        if (memo != nullptr) WalkMemoSubstitutionFailed(*memo);
        position = matchEnd;  // the text it matched stays as it was
        TokenArrayRestartAt(tokens, static_cast<std::size_t>(matchEnd - line));
        index = held = 0;
        continue;
      }
    }
    position += n;
    ++index;
  }
  if (memo != nullptr) WalkMemoEnded(*memo);
  // Copying the line behind a failed substitution may run out of room,
  // which is fatal as in a copy of the whole pass.
  if (output.copied != line || length >= size) CatchUp(output, position);
  return 0;  // every token stayed as it was
}

// ApplyTokenRules over a line of `length` characters, but `out` is left
// undefined when the line stays as it was (0); after a replacement
// `outLength` is the length of `out`. A long line's walk is noted in
// `memo` (when given) and goes on from its notes of the pass before.
int TokenPass(LineProcessorState& state, const char* line, std::size_t length, char* out, std::uint32_t size,
              SymbolTable* table, int defineMode, std::size_t& outLength, WalkMemo* memo) {
  out[0] = '\0';
  // A line in which no key of the table can begin stays as it is, as the
  // walk over its tokens would leave it; a line as long as the token buffer
  // is walked, for its fatal error. Tokens that begin before `keyPlace` are
  // no candidates: no key can begin there.
  const char* keyPlace = line + SymbolTableFirstKeyPlace(table, line, length);
  if (length + 1 < sizeof state.line.token && length < size && keyPlace == line + length) return 0;
  return TokenWalk(state, line, length, out, size, table, defineMode, outLength, memo, keyPlace);
}

}  // namespace

int ApplyTokenRules(const char* line, char* out, std::uint32_t size, SymbolTable* table, int defineMode) {
  const std::size_t length = std::strlen(line);
  std::size_t outLength = 0;
  LineProcessorState& state = LineState();
  TokenArrayForget(state.tokens);  // a text of the caller's, which may stand where another stood
  if (TokenPass(state, line, length, out, size, table, defineMode, outLength, nullptr) != 0) return 1;
  std::memcpy(out, line, length + 1);  // the line as it stands, as the walk leaves it
  return 0;
}

namespace {

// Whether `line` is one statement that ReadStatement would take whole, as
// it stands: a line that holds no ";" and begins with no white space, and
// is shorter than a statement token (so that no token of it can overflow).
// A directive line is left to the statement walk.
bool IsWholeStatement(const char* line, std::size_t length) {
  if (length == 0 || length >= kStatementTokenCapacity) return false;
  return !IsWhiteSpace(CharAt(line)) && line[0] != '#' && std::memchr(line, ';', length) == nullptr;
}

// The command pass over a line of `length` characters: every statement of
// it that a command rule matches is replaced; a statement that begins with
// "#" leaves the line and is kept as the line's pending directive, which
// ProcessStatement runs after the line is written. 1 when `out` differs
// from `line`; `outLength` is set to the length of `out`, which holds a
// one-statement line that no rule changes only when `copyUnchanged` asks.
int CommandPass(LineProcessorState& state, const char* line, std::size_t length, char* out, std::uint32_t size,
                std::size_t& outLength, bool copyUnchanged) {
  LineBuffers& lines = state.line;
  out[0] = '\0';
  char* end = out;
  std::uint32_t room = size;
  if (length < size && IsWholeStatement(line, length)) {
    // The statement is tried where it stands; one that no rule takes is the output.
    if (!IsMacroStatement(line) && ReplaceStatement(state, line, length, out, end, room) > 0) {
      outLength = static_cast<std::size_t>(end - out);
      return Differs(out, outLength, line, length) ? 1 : 0;
    }
    if (copyUnchanged) std::memcpy(out, line, length + 1);
    outLength = length;
    return 0;
  }
  const char* position = line;
  for (bool more = true; more;) {
    more = ReadStatement(position, lines.statement, sizeof lines.statement) != 0;
    const char* s = lines.statement;
    if (*s == '\0') continue;
    if (IsMacroStatement(s)) {
      Append(end, s, room);
    } else if (*s == '#') {
      CopyLine(lines.pendingDirective, s);
      if (more && *position == ';') more = ReadStatement(position, lines.statement, sizeof lines.statement) != 0;
    } else {
      int replaced = ReplaceStatement(state, s, kExtentMemoUnmeasured, out, end, room);
      if (replaced < 0) {
        CopyLine(out, line);
        outLength = std::strlen(out);
        return 0;
      }
      if (replaced == 0) Append(end, s, room);
    }
  }
  outLength = static_cast<std::size_t>(end - out);
  return Differs(out, outLength, line, length) ? 1 : 0;
}

}  // namespace

void LineProcessorSetWalkNotesFrom(std::size_t length) {
  WalkMemoNoteFrom(LineState().defineWalk, length);
  WalkMemoNoteFrom(LineState().translateWalk, length);
}

namespace {

// Offers the line to a loaded plug-in. False when the plug-in took the line
// over and wrote its output itself.
bool OfferToPlugin(LineBuffers& lines) {
  if (PluginHook() == nullptr) return true;
  char* answer = nullptr;
  int result = PluginHook()(lines.statementLine, &answer);
  if (result == 1 && answer != nullptr) {
    CopyLine(lines.statementLine, answer);
  } else if (result == 2) {
    FlushPendingBlanks();
    OutputPutString(gContext->output.current, answer);
    return false;
  }
  return true;
}

// Writes the processed line `text` of `length` characters: what stands
// before a TEXT marker and then the block it opens, or the line behind its
// leading blanks.
void WriteLine(SourceFile* source, char* text, std::size_t length) {
  // The fields are read only as texts, up to their NULs.
  char variable[kTextVariableCapacity];
  char suffix[kTextSuffixCapacity];
  char option[kTextOptionCapacity];
  variable[0] = suffix[0] = option[0] = '\0';
  char* marker = nullptr;
  if (FindTextMarker(text, &marker, variable, suffix, option)) {
    for (const char* p = text; p < marker; ++p) OutputPutChar(gContext->output.current, *p);
    ConvertTextBlock(source, marker, variable, suffix, option);
    gContext->side.textIntoPending = 0;
    gContext->source.pendingBlanks[0] = '\0';  // not written, and not carried to the next statement
    return;
  }
  FlushPendingBlanks();
  OutputPutCount(gContext->output.current, text, length);
}

}  // namespace

void ProcessStatement(SourceFile* source, ConditionalStack* stack, int suppressOutput) {
  LineProcessorState& state = LineState();
  LineBuffers& lines = state.line;
  do {
    if (!ReadLogicalLine(source, lines.statementLine, sizeof lines.statementLine, gContext->side.textIntoPending)) return;
    if (IsTextIntoLine(lines.statementLine)) gContext->side.textIntoPending = 1;
  } while (IsNoteLine(lines.statementLine));
  if (!OfferToPlugin(lines)) return;
  QuoteSetArgument(lines.statementLine, source);
  if (ConditionalStackCurrent(stack) == 0 || suppressOutput) return;
  lines.pendingDirective[0] = '\0';
  PassTexts texts{};
  bool finished = RunPasses(state, source, texts);
  // Unless the limit was hit, the text to write equals the last pass input.
  const std::size_t length = finished ? texts.length : std::strlen(texts.work);
  if (finished && state.unmatched[0] != '\0') PpWarning(WarnUnmatched, source->line, state.unmatched);
  StatementObserverEnd(source, lines.statementLine, texts.work, length);
  WriteLine(source, texts.work, length);
  if (finished && lines.pendingDirective[0] != '\0') RunDirectiveText(lines.pendingDirective, source->line);
  lines.pendingDirective[0] = '\0';
}

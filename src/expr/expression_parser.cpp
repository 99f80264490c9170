// The expression grammar (one row per alternative), the LALR(1) tables built
// from it while the library is compiled, and the table-driven parse. The tables come from
// merging LR(1) item sets with equal cores and spreading their look-ahead
// sets until nothing changes, so they are exactly the grammar's.
#include "expr/expression_parser.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "source/context.h"
#include "vrk_limits.h"

static constexpr ExprProduction Rule(ExprSymbol lhs, std::initializer_list<ExprSymbol> rhs) {
  ExprProduction p{static_cast<std::uint8_t>(lhs), 0, {}};
  for (ExprSymbol s : rhs) p.rhs[p.length++] = s;  // more than kExprMaxRhs does not compile
  return p;
}

static constexpr ExprProduction kGrammar[] = {
    Rule(NT_START, {NT_EXPRESSION, TK_END}),

    Rule(NT_EXPRESSION, {NT_ASSIGNMENT}),

    Rule(NT_EXPRESSION_LIST, {NT_EXPRESSION}),
    Rule(NT_EXPRESSION_LIST, {NT_EXPRESSION_LIST, TK_COMMA, NT_EXPRESSION}),

    Rule(NT_ASSIGNMENT, {NT_OR_EXPR}),
    Rule(NT_ASSIGNMENT, {NT_UNARY, NT_ASSIGN_OP, NT_ASSIGNMENT}),

    Rule(NT_ASSIGN_OP, {TK_ASSIGN}),
    Rule(NT_ASSIGN_OP, {TK_POW_ASSIGN}),
    Rule(NT_ASSIGN_OP, {TK_MUL_ASSIGN}),
    Rule(NT_ASSIGN_OP, {TK_DIV_ASSIGN}),
    Rule(NT_ASSIGN_OP, {TK_MOD_ASSIGN}),
    Rule(NT_ASSIGN_OP, {TK_PLUS_ASSIGN}),
    Rule(NT_ASSIGN_OP, {TK_MINUS_ASSIGN}),

    Rule(NT_OR_EXPR, {NT_AND_EXPR}),
    Rule(NT_OR_EXPR, {NT_OR_EXPR, TK_OR, NT_AND_EXPR}),

    Rule(NT_AND_EXPR, {NT_NOT_EXPR}),
    Rule(NT_AND_EXPR, {NT_AND_EXPR, TK_AND, NT_NOT_EXPR}),

    Rule(NT_NOT_EXPR, {NT_COMPARISON}),
    Rule(NT_NOT_EXPR, {TK_NOT, NT_EXPRESSION}),

    Rule(NT_COMPARISON, {NT_SUM}),
    Rule(NT_COMPARISON, {NT_COMPARISON, NT_REL_OP, NT_SUM}),

    Rule(NT_REL_OP, {TK_EQUAL}),
    Rule(NT_REL_OP, {TK_NOT_EQUAL}),
    Rule(NT_REL_OP, {TK_EXACT_EQUAL}),
    Rule(NT_REL_OP, {TK_LESS}),
    Rule(NT_REL_OP, {TK_GREATER}),
    Rule(NT_REL_OP, {TK_LESS_EQUAL}),
    Rule(NT_REL_OP, {TK_GREATER_EQUAL}),
    Rule(NT_REL_OP, {TK_DOLLAR}),
    Rule(NT_REL_OP, {TK_HASH}),

    Rule(NT_SUM, {NT_PRODUCT}),
    Rule(NT_SUM, {NT_SUM, TK_PLUS, NT_PRODUCT}),
    Rule(NT_SUM, {NT_SUM, TK_MINUS, NT_PRODUCT}),

    Rule(NT_PRODUCT, {NT_POWER}),
    Rule(NT_PRODUCT, {NT_PRODUCT, NT_MUL_OP, NT_POWER}),

    Rule(NT_MUL_OP, {TK_STAR}),
    Rule(NT_MUL_OP, {TK_SLASH}),
    Rule(NT_MUL_OP, {TK_PERCENT}),

    Rule(NT_POWER, {NT_UNARY}),
    Rule(NT_POWER, {NT_POWER, TK_POW, NT_UNARY}),

    Rule(NT_UNARY, {NT_PRIMARY}),
    Rule(NT_UNARY, {NT_POSTFIX}),
    Rule(NT_UNARY, {NT_INC_DEC, NT_NAME}),
    Rule(NT_UNARY, {NT_INC_DEC, NT_INDEXED}),
    Rule(NT_UNARY, {NT_INC_DEC, NT_MACRO_EXPR}),
    Rule(NT_UNARY, {NT_INC_DEC, NT_ALIAS_EXPR}),
    Rule(NT_UNARY, {NT_INC_DEC, NT_SEND_EXPR}),
    Rule(NT_UNARY, {NT_SIGN, NT_UNARY}),

    Rule(NT_INC_DEC, {TK_INC}),
    Rule(NT_INC_DEC, {TK_DEC}),

    Rule(NT_SIGN, {TK_PLUS}),
    Rule(NT_SIGN, {TK_MINUS}),
    Rule(NT_SIGN, {TK_HASH}),

    Rule(NT_MACRO_EXPR, {TK_AMP, TK_LPAREN, NT_EXPRESSION_LIST, TK_RPAREN}),

    Rule(NT_POSTFIX, {NT_NAME}),
    Rule(NT_POSTFIX, {NT_NAME, NT_INC_DEC}),
    Rule(NT_POSTFIX, {NT_NAME, TK_LPAREN, TK_RPAREN}),
    Rule(NT_POSTFIX, {NT_NAME, TK_LPAREN, NT_ARG_LIST, TK_RPAREN}),
    Rule(NT_POSTFIX, {NT_MACRO_EXPR}),
    Rule(NT_POSTFIX, {NT_MACRO_EXPR, NT_INC_DEC}),
    Rule(NT_POSTFIX, {NT_MACRO_EXPR, TK_LPAREN, TK_RPAREN}),
    Rule(NT_POSTFIX, {NT_MACRO_EXPR, TK_LPAREN, NT_ARG_LIST, TK_RPAREN}),
    Rule(NT_POSTFIX, {NT_INDEXED}),
    Rule(NT_POSTFIX, {NT_INDEXED, NT_INC_DEC}),
    Rule(NT_POSTFIX, {NT_INDEXED, TK_LPAREN, TK_RPAREN}),
    Rule(NT_POSTFIX, {NT_INDEXED, TK_LPAREN, NT_ARG_LIST, TK_RPAREN}),
    Rule(NT_POSTFIX, {NT_ALIAS_EXPR}),
    Rule(NT_POSTFIX, {NT_ALIAS_EXPR, NT_INC_DEC}),
    Rule(NT_POSTFIX, {NT_SEND_EXPR}),
    Rule(NT_POSTFIX, {NT_SEND_EXPR, NT_INC_DEC}),

    Rule(NT_INDEXED, {NT_PRIMARY, NT_SUBSCRIPTS}),
    Rule(NT_INDEXED, {NT_POSTFIX, NT_SUBSCRIPTS}),

    Rule(NT_SUBSCRIPTS, {TK_LBRACKET, NT_ARG_LIST, TK_RBRACKET}),
    Rule(NT_SUBSCRIPTS, {NT_SUBSCRIPTS, TK_LBRACKET, NT_ARG_LIST, TK_RBRACKET}),

    Rule(NT_ALIAS_EXPR, {NT_ALIAS_HEAD, TK_ALIAS, NT_FIELD_NAME}),
    Rule(NT_ALIAS_EXPR, {NT_ALIAS_HEAD, TK_ALIAS, TK_LPAREN, NT_EXPRESSION_LIST, TK_RPAREN}),

    Rule(NT_ALIAS_HEAD, {NT_NAME}),
    Rule(NT_ALIAS_HEAD, {TK_INTEGER}),
    Rule(NT_ALIAS_HEAD, {TK_LPAREN, NT_EXPRESSION_LIST, TK_RPAREN}),
    Rule(NT_ALIAS_HEAD, {NT_MACRO_EXPR}),

    Rule(NT_FIELD_NAME, {NT_NAME}),
    Rule(NT_FIELD_NAME, {NT_MACRO_EXPR}),

    Rule(NT_SEND_EXPR, {NT_RECEIVER, NT_MESSAGES}),

    Rule(NT_RECEIVER, {TK_COLON}),
    Rule(NT_RECEIVER, {TK_INTEGER}),
    Rule(NT_RECEIVER, {TK_STRING}),
    Rule(NT_RECEIVER, {NT_NAME}),
    Rule(NT_RECEIVER, {NT_NAME, TK_LPAREN, TK_RPAREN}),
    Rule(NT_RECEIVER, {NT_NAME, TK_LPAREN, NT_ARG_LIST, TK_RPAREN}),
    Rule(NT_RECEIVER, {NT_INDEXED}),
    Rule(NT_RECEIVER, {NT_ALIAS_EXPR}),
    Rule(NT_RECEIVER, {TK_LPAREN, NT_EXPRESSION_LIST, TK_RPAREN}),

    Rule(NT_MESSAGES, {NT_MESSAGE}),
    Rule(NT_MESSAGES, {NT_MESSAGES, NT_MESSAGE}),

    Rule(NT_MESSAGE, {TK_COLON, NT_FIELD_NAME}),
    Rule(NT_MESSAGE, {TK_COLON, NT_FIELD_NAME, TK_LPAREN, TK_RPAREN}),
    Rule(NT_MESSAGE, {TK_COLON, NT_FIELD_NAME, TK_LPAREN, NT_ARG_LIST, TK_RPAREN}),

    Rule(NT_PRIMARY, {TK_INTEGER}),
    Rule(NT_PRIMARY, {TK_LOGICAL}),
    Rule(NT_PRIMARY, {TK_NIL}),
    Rule(NT_PRIMARY, {TK_DECIMAL}),
    Rule(NT_PRIMARY, {TK_STRING}),
    Rule(NT_PRIMARY, {TK_LPAREN, NT_EXPRESSION_LIST, TK_RPAREN}),
    Rule(NT_PRIMARY, {TK_LBRACE, TK_BAR, NT_BLOCK_LIST, TK_BAR, NT_BLOCK_LIST, TK_RBRACE}),
    Rule(NT_PRIMARY, {TK_LBRACE, TK_BAR, TK_BAR, NT_BLOCK_LIST, TK_RBRACE}),
    Rule(NT_PRIMARY, {TK_LBRACE, NT_ARRAY_ITEMS, TK_RBRACE}),
    Rule(NT_PRIMARY, {TK_LBRACE, TK_RBRACE}),

    Rule(NT_BLOCK_LIST, {NT_ASSIGNMENT}),
    Rule(NT_BLOCK_LIST, {NT_BLOCK_LIST, TK_COMMA, NT_ASSIGNMENT}),

    Rule(NT_ARRAY_ITEMS, {}),
    Rule(NT_ARRAY_ITEMS, {NT_ASSIGNMENT}),
    Rule(NT_ARRAY_ITEMS, {NT_ARRAY_ITEMS, TK_COMMA, NT_ASSIGNMENT}),
    Rule(NT_ARRAY_ITEMS, {NT_ARRAY_ITEMS, TK_COMMA}),

    Rule(NT_ARG_LIST, {}),
    Rule(NT_ARG_LIST, {NT_ASSIGNMENT}),
    Rule(NT_ARG_LIST, {NT_ARG_LIST, TK_COMMA, NT_ASSIGNMENT}),
    Rule(NT_ARG_LIST, {NT_ARG_LIST, TK_COMMA}),

    Rule(NT_NAME, {TK_PARAM_LIST}),
    Rule(NT_NAME, {TK_NAME_WORD}),
    Rule(NT_NAME, {TK_AT, TK_NAME_WORD}),
};

static constexpr int kProductionCount = static_cast<int>(sizeof kGrammar / sizeof kGrammar[0]);

static constexpr int GrammarItemCount() {
  int n = 0;
  for (const ExprProduction& p : kGrammar) n += p.length + 1;
  return n;
}
// An item is a production with a dot before one of its symbols or at its end.
static constexpr int kItemCount = GrammarItemCount();

const ExprProduction* ExpressionGrammar(int& count) {
  count = kProductionCount;
  return kGrammar;
}

using TerminalSet = std::uint64_t;

static constexpr TerminalSet TerminalBit(int terminal) { return TerminalSet{1} << terminal; }
static constexpr bool IsTerminal(int symbol) { return symbol < kExprTerminalCount; }

// ---- the tables the parse runs on
struct ExprTables {
  ExprTableFacts facts;
  // 0 error, s + 1 shift to state s (on TK_END: accept), -(p + 1) reduce by p.
  std::int16_t action[kExpressionMaxStates][kExprTerminalCount];
  std::int16_t jump[kExpressionMaxStates][kExprNonterminalCount];  // state after a nonterminal
  std::int16_t defaultReduce[kExpressionMaxStates];  // reduced without reading a terminal, or -1
};

// ---- scratch of the build
struct ExprTableBuilder {
  TerminalSet first[kExprNonterminalCount];
  bool nullable[kExprNonterminalCount];
  int itemBase[kProductionCount];          // item of (production, dot 0)
  std::int16_t itemProduction[kItemCount];
  std::uint8_t itemDot[kItemCount];
  // states: their kernel items, sorted, each with its look-ahead set
  int states;
  int kernelStart[kExpressionMaxStates];
  int kernelSize[kExpressionMaxStates];
  int kernelUsed;
  std::int16_t kernelItem[kExpressionMaxKernelItems];
  TerminalSet kernelLook[kExpressionMaxKernelItems];
  std::int16_t firstKernelHead[kItemCount];            // states by first kernel item
  std::int16_t firstKernelNext[kExpressionMaxStates];
  std::int16_t next[kExpressionMaxStates][EXPR_SYMBOL_COUNT];  // transitions, -1 none
  std::int16_t pending[kExpressionMaxStates];          // states whose transitions must be redone
  int pendingCount;
  bool isPending[kExpressionMaxStates];
  // the closure of one state, with its work list
  bool present[kItemCount];
  TerminalSet look[kItemCount];
  bool queued[kItemCount];
  std::int16_t work[kItemCount];
  // the closure's items sorted by the symbol after the dot
  std::int16_t sortedItem[kItemCount];
  TerminalSet sortedLook[kItemCount];
  // the productions of each nonterminal, in grammar order
  int lhsFirst[kExprNonterminalCount];
  int lhsNext[kProductionCount];
  // the kernel of one transition being formed
  std::int16_t candidateItem[kItemCount];
  TerminalSet candidateLook[kItemCount];
};

static constexpr void BuilderComputeFirstSets(ExprTableBuilder& b) {
  bool changed = true;
  while (changed) {
    changed = false;
    for (const ExprProduction& p : kGrammar) {
      int lhs = p.lhs - NT_START;
      TerminalSet set = b.first[lhs];
      bool allNullable = true;
      for (int i = 0; i < p.length && allNullable; ++i) {
        int s = p.rhs[i];
        if (IsTerminal(s)) {
          set |= TerminalBit(s);
          allNullable = false;
        } else {
          set |= b.first[s - NT_START];
          allNullable = b.nullable[s - NT_START];
        }
      }
      if (set != b.first[lhs] || (allNullable && !b.nullable[lhs])) {
        b.first[lhs] = set;
        b.nullable[lhs] = b.nullable[lhs] || allNullable;
        changed = true;
      }
    }
  }
}

static constexpr void BuilderNumberItems(ExprTableBuilder& b) {
  for (int n = 0; n < kExprNonterminalCount; ++n) b.lhsFirst[n] = -1;
  for (int p = kProductionCount - 1; p >= 0; --p) {
    b.lhsNext[p] = b.lhsFirst[kGrammar[p].lhs - NT_START];
    b.lhsFirst[kGrammar[p].lhs - NT_START] = p;
  }
  int item = 0;
  for (int p = 0; p < kProductionCount; ++p) {
    b.itemBase[p] = item;
    for (int dot = 0; dot <= kGrammar[p].length; ++dot, ++item) {
      b.itemProduction[item] = static_cast<std::int16_t>(p);
      b.itemDot[item] = static_cast<std::uint8_t>(dot);
    }
  }
}

// The terminals that can begin rhs[from..] of `p`, plus `tail` when all of it
// can be empty.
static constexpr TerminalSet BuilderSequenceFirst(const ExprTableBuilder& b, const ExprProduction& p,
                                        int from, TerminalSet tail) {
  TerminalSet set = 0;
  for (int i = from; i < p.length; ++i) {
    int s = p.rhs[i];
    if (IsTerminal(s)) return set | TerminalBit(s);
    set |= b.first[s - NT_START];
    if (!b.nullable[s - NT_START]) return set;
  }
  return set | tail;
}

// Fills present/look with the LR(1) closure of the state's kernel: a work
// list of the items whose look-ahead grew, each passing its follow set to
// the first items of its nonterminal's productions, until none grows.
static constexpr void BuilderCloseState(ExprTableBuilder& b, int state) {
  for (int i = 0; i < kItemCount; ++i) {
    b.present[i] = false;
    b.look[i] = 0;
    b.queued[i] = false;
  }
  int count = 0;
  auto add = [&b, &count](int item, TerminalSet set) {
    if (b.present[item] && (b.look[item] | set) == b.look[item]) return;
    b.present[item] = true;
    b.look[item] |= set;
    if (!b.queued[item]) {
      b.queued[item] = true;
      b.work[count++] = static_cast<std::int16_t>(item);
    }
  };
  for (int k = b.kernelStart[state]; k < b.kernelStart[state] + b.kernelSize[state]; ++k)
    add(b.kernelItem[k], b.kernelLook[k]);
  while (count > 0) {
    const int i = b.work[--count];
    b.queued[i] = false;
    const ExprProduction& p = kGrammar[b.itemProduction[i]];
    const int dot = b.itemDot[i];
    if (dot == p.length || IsTerminal(p.rhs[dot])) continue;
    const TerminalSet follow = BuilderSequenceFirst(b, p, dot + 1, b.look[i]);
    for (int q = b.lhsFirst[p.rhs[dot] - NT_START]; q >= 0; q = b.lhsNext[q]) add(b.itemBase[q], follow);
  }
}

static constexpr void BuilderMarkPending(ExprTableBuilder& b, int state) {
  if (b.isPending[state]) return;
  b.isPending[state] = true;
  b.pending[b.pendingCount++] = static_cast<std::int16_t>(state);
}

// The state whose kernel has the candidate items (same core), or -1.
static constexpr int BuilderFindState(const ExprTableBuilder& b, int count) {
  for (int s = b.firstKernelHead[b.candidateItem[0]]; s >= 0; s = b.firstKernelNext[s]) {
    if (b.kernelSize[s] == count && std::equal(b.candidateItem, b.candidateItem + count, &b.kernelItem[b.kernelStart[s]]))
      return s;
  }
  return -1;
}

// Adds a state with the candidate kernel; -1 when the tables are full.
static constexpr int BuilderAddState(ExprTableBuilder& b, int count) {
  if (b.states == kExpressionMaxStates || b.kernelUsed + count > kExpressionMaxKernelItems) return -1;
  int s = b.states++;
  b.kernelStart[s] = b.kernelUsed;
  b.kernelSize[s] = count;
  for (int k = 0; k < count; ++k) {
    b.kernelItem[b.kernelUsed + k] = b.candidateItem[k];
    b.kernelLook[b.kernelUsed + k] = b.candidateLook[k];
  }
  b.kernelUsed += count;
  for (int x = 0; x < EXPR_SYMBOL_COUNT; ++x) b.next[s][x] = -1;
  b.firstKernelNext[s] = b.firstKernelHead[b.candidateItem[0]];
  b.firstKernelHead[b.candidateItem[0]] = static_cast<std::int16_t>(s);
  BuilderMarkPending(b, s);
  return s;
}

// Adds the candidate look-aheads to state s; true when some were new.
static constexpr bool BuilderMergeState(ExprTableBuilder& b, int s) {
  bool grown = false;
  for (int k = 0; k < b.kernelSize[s]; ++k) {
    TerminalSet& set = b.kernelLook[b.kernelStart[s] + k];
    if ((set | b.candidateLook[k]) != set) {
      set |= b.candidateLook[k];
      grown = true;
    }
  }
  return grown;
}

// Forms the transitions of a state from its closure; false when full. The
// items are sorted once by the symbol after their dot, in item order within
// a symbol, which is the order of a kernel.
static constexpr bool BuilderExpandState(ExprTableBuilder& b, int state) {
  BuilderCloseState(b, state);
  int bucketStart[EXPR_SYMBOL_COUNT + 1] = {};
  for (int i = 0; i < kItemCount; ++i) {
    const ExprProduction& p = kGrammar[b.itemProduction[i]];
    if (b.present[i] && b.itemDot[i] < p.length) ++bucketStart[p.rhs[b.itemDot[i]] + 1];
  }
  for (int x = 0; x < EXPR_SYMBOL_COUNT; ++x) bucketStart[x + 1] += bucketStart[x];
  int fill[EXPR_SYMBOL_COUNT] = {};
  std::copy(bucketStart, bucketStart + EXPR_SYMBOL_COUNT, fill);
  for (int i = 0; i < kItemCount; ++i) {
    const ExprProduction& p = kGrammar[b.itemProduction[i]];
    if (!b.present[i] || b.itemDot[i] >= p.length) continue;
    const int at = fill[p.rhs[b.itemDot[i]]]++;
    b.sortedItem[at] = static_cast<std::int16_t>(i + 1);  // the dot moves past the symbol
    b.sortedLook[at] = b.look[i];
  }
  for (int x = 0; x < EXPR_SYMBOL_COUNT; ++x) {
    const int count = bucketStart[x + 1] - bucketStart[x];
    if (count == 0) continue;
    for (int k = 0; k < count; ++k) {
      b.candidateItem[k] = b.sortedItem[bucketStart[x] + k];
      b.candidateLook[k] = b.sortedLook[bucketStart[x] + k];
    }
    int target = BuilderFindState(b, count);
    if (target < 0) {
      target = BuilderAddState(b, count);
      if (target < 0) return false;
    } else if (BuilderMergeState(b, target)) {
      BuilderMarkPending(b, target);
    }
    b.next[state][x] = static_cast<std::int16_t>(target);
  }
  return true;
}

static constexpr bool BuilderMakeStates(ExprTableBuilder& b) {
  for (int i = 0; i < kItemCount; ++i) b.firstKernelHead[i] = -1;
  b.candidateItem[0] = static_cast<std::int16_t>(b.itemBase[0]);  // Start -> . Expression End
  b.candidateLook[0] = 0;
  BuilderAddState(b, 1);
  while (b.pendingCount > 0) {
    int s = b.pending[--b.pendingCount];
    b.isPending[s] = false;
    if (!BuilderExpandState(b, s)) return false;
  }
  return true;
}

// One row of the tables: shifts from the transitions, reductions from the
// complete items of the closure; a shift wins over a reduction, the earlier
// production over a later one.
static constexpr void BuilderFillRow(ExprTableBuilder& b, int s, ExprTables& t) {
  BuilderCloseState(b, s);
  std::int16_t* row = t.action[s];
  for (int x = 0; x < kExprTerminalCount; ++x) row[x] = static_cast<std::int16_t>(b.next[s][x] + 1);
  for (int i = 0; i < kItemCount; ++i) {
    int p = b.itemProduction[i];
    if (!b.present[i] || b.itemDot[i] != kGrammar[p].length) continue;
    for (int x = 0; x < kExprTerminalCount; ++x) {
      if (!(b.look[i] & TerminalBit(x))) continue;
      auto reduce = static_cast<std::int16_t>(-(p + 1));
      if (row[x] > 0) {
        ++t.facts.shiftReduceConflicts;
      } else if (row[x] < 0) {
        if (row[x] != reduce) ++t.facts.reduceReduceConflicts;
        if (reduce > row[x]) row[x] = reduce;
      } else {
        row[x] = reduce;
      }
    }
  }
  for (int n = 0; n < kExprNonterminalCount; ++n) t.jump[s][n] = b.next[s][NT_START + n];
  // A state that can only reduce by one production needs no look-ahead.
  std::int16_t only = 0;
  for (int x = 0; x < kExprTerminalCount; ++x) {
    if (row[x] == 0) continue;
    if (row[x] > 0 || (only != 0 && row[x] != only)) {
      only = 0;
      break;
    }
    only = row[x];
  }
  t.defaultReduce[s] = static_cast<std::int16_t>(only != 0 ? -only - 1 : -1);
}

// The tables, built from the grammar when the library is compiled.
static constexpr ExprTables TablesMake() {
  ExprTables t{};
  ExprTableBuilder b{};
  BuilderComputeFirstSets(b);
  BuilderNumberItems(b);
  if (!BuilderMakeStates(b)) return t;
  for (int s = 0; s < b.states; ++s) BuilderFillRow(b, s, t);
  t.facts.states = b.states;
  t.facts.ok = 1;
  return t;
}
static constexpr ExprTables kTables = TablesMake();
static_assert(kTables.facts.ok, "the parser tables fit their capacities");

ExprTableFacts ExpressionTableFacts() { return kTables.facts; }

// The parser's part of the library's context: the parses stopped at the
// nesting limit, counted.
struct ParserState {
  unsigned depthStops;
};
static ParserState& Parser() { return ContextPartOf<ParserState>(PartExpressionParser); }

unsigned ExpressionDepthStops() {
  const ParserState* parser = ContextPartIfMade<ParserState>(PartExpressionParser);
  return parser != nullptr ? parser->depthStops : 0;  // read without making the part
}

int ExpressionParse(ExprNextToken next, void* context) {
  const std::int16_t start = 0;
  return ExpressionParseFrom(next, context, &start, 1, nullptr, nullptr);
}

int ExpressionParseFrom(ExprNextToken next, void* context, const std::int16_t* from, int fromDepth,
                        ExprCheckpoint checkpoint, void* checkpointContext) {
  if (!kTables.facts.ok || fromDepth < 1 || fromDepth > kExpressionStackLimit) return 0;
  std::int16_t stack[kExpressionStackLimit];
  std::memcpy(stack, from, sizeof stack[0] * static_cast<unsigned>(fromDepth));
  int depth = fromDepth;
  int terminal = -1;  // the look-ahead, -1 while none is read
  for (;;) {
    int state = stack[depth - 1];
    int production = kTables.defaultReduce[state];
    if (production < 0) {
      if (terminal < 0) {
        if (checkpoint != nullptr) checkpoint(checkpointContext, stack, depth);
        terminal = next(context);
      }
      int act = kTables.action[state][terminal];
      if (act == 0) return 0;
      if (act > 0) {
        if (terminal == TK_END) return 1;
        if (depth == kExpressionStackLimit) {
          ++Parser().depthStops;
          return 0;
        }
        stack[depth++] = static_cast<std::int16_t>(act - 1);
        terminal = -1;
        continue;
      }
      production = -act - 1;
    }
    const ExprProduction& p = kGrammar[production];
    depth -= p.length;
    std::int16_t target = kTables.jump[stack[depth - 1]][p.lhs - NT_START];
    if (target < 0) return 0;
    if (depth == kExpressionStackLimit) {
      ++Parser().depthStops;
      return 0;
    }
    stack[depth++] = target;
  }
}

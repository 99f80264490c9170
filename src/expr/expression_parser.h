// The expression grammar of the source language: its terminals (the token
// classes the expression scanner reports), nonterminals and productions, and
// the deterministic LR parser built from them.
#pragma once
#include <cstdint>

// Terminals first, then nonterminals, so one byte names any grammar symbol.
enum ExprSymbol : std::uint8_t {
  TK_END,          // ";" or the end of the text
  TK_NAME_WORD,    // identifier, marker word, path, wild, dotted or macro word
  TK_PARAM_LIST,   // ".PARAMLIST", "CONTEXT.PARAMLIST"
  TK_NIL,
  TK_LOGICAL,      // .T. .F. .Y. .N.
  TK_INTEGER,
  TK_DECIMAL,
  TK_STRING,
  TK_ASSIGN,       // :=
  TK_PLUS_ASSIGN,
  TK_MINUS_ASSIGN,
  TK_MUL_ASSIGN,
  TK_DIV_ASSIGN,
  TK_MOD_ASSIGN,
  TK_POW_ASSIGN,   // ^= **=
  TK_OR,
  TK_AND,
  TK_NOT,          // .NOT. !
  TK_EQUAL,        // =
  TK_EXACT_EQUAL,  // ==
  TK_NOT_EQUAL,    // != <>
  TK_LESS_EQUAL,
  TK_GREATER_EQUAL,
  TK_POW,          // ** ^
  TK_INC,
  TK_DEC,
  TK_ALIAS,        // ->
  TK_LPAREN,
  TK_RPAREN,
  TK_LBRACE,
  TK_RBRACE,
  TK_LBRACKET,
  TK_RBRACKET,
  TK_COMMA,
  TK_COLON,
  TK_AT,
  TK_AMP,
  TK_BAR,
  TK_LESS,
  TK_GREATER,
  TK_DOLLAR,
  TK_HASH,
  TK_PLUS,
  TK_MINUS,
  TK_STAR,
  TK_SLASH,
  TK_PERCENT,
  TK_BAD,          // any character no rule accepts
  NT_START,        // Expression followed by the end of the input
  NT_EXPRESSION,
  NT_EXPRESSION_LIST,
  NT_ASSIGNMENT,
  NT_ASSIGN_OP,
  NT_OR_EXPR,
  NT_AND_EXPR,
  NT_NOT_EXPR,
  NT_COMPARISON,
  NT_REL_OP,
  NT_SUM,
  NT_PRODUCT,
  NT_MUL_OP,
  NT_POWER,
  NT_UNARY,
  NT_INC_DEC,
  NT_SIGN,
  NT_MACRO_EXPR,
  NT_POSTFIX,
  NT_INDEXED,
  NT_SUBSCRIPTS,
  NT_ALIAS_EXPR,
  NT_ALIAS_HEAD,
  NT_FIELD_NAME,
  NT_SEND_EXPR,
  NT_RECEIVER,
  NT_MESSAGES,
  NT_MESSAGE,
  NT_PRIMARY,
  NT_BLOCK_LIST,
  NT_ARRAY_ITEMS,
  NT_ARG_LIST,
  NT_NAME,
  EXPR_SYMBOL_COUNT
};

inline constexpr int kExprTerminalCount = NT_START;
inline constexpr int kExprNonterminalCount = EXPR_SYMBOL_COUNT - NT_START;
inline constexpr int kExprMaxRhs = 6;  // "{" "|" BlockList "|" BlockList "}"
static_assert(kExprTerminalCount <= 64, "terminal sets are 64-bit masks");

struct ExprProduction {
  std::uint8_t lhs;
  std::uint8_t length;
  std::uint8_t rhs[kExprMaxRhs];
};

// The productions; production 0 is Start -> Expression End.
const ExprProduction* ExpressionGrammar(int& count);

// Reads the next terminal for the parser; `context` is the caller's.
using ExprNextToken = int (*)(void* context);

// Parses the terminals that `next` yields: 1 when one complete Expression is
// followed by TK_END, 0 at the first terminal that cannot continue any
// Expression begun by the ones before it, or when the parse stack would pass
// kExpressionStackLimit entries (the start state counts as one). Terminals
// are read only when the parse needs them, never past that terminal. The
// tables are constant data, built from the grammar when compiling.
int ExpressionParse(ExprNextToken next, void* context);

// How many parses the stack limit has stopped since the process started.
unsigned ExpressionDepthStops();

// Called just before each terminal is read, with the parse stack as the
// terminals before it left it: a parse can be resumed from there.
using ExprCheckpoint = void (*)(void* context, const std::int16_t* stack, int depth);

// ExpressionParse from a saved stack (`fromDepth` entries, the start state
// first), calling `checkpoint` (may be null) before each terminal it reads.
int ExpressionParseFrom(ExprNextToken next, void* context, const std::int16_t* from, int fromDepth,
                        ExprCheckpoint checkpoint, void* checkpointContext);

// Facts about the parser tables, for the tests: 0 in `ok` when they could not
// be built (which does not compile). Shift-reduce conflicts are resolved by shifting, reduce-reduce
// ones by the earlier production.
struct ExprTableFacts {
  int ok;
  int states;
  int shiftReduceConflicts;
  int reduceReduceConflicts;
};
ExprTableFacts ExpressionTableFacts();

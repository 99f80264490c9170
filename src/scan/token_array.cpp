// The tokens of a pass input: the array a walk fills as it goes and a
// later walk over the same text takes again.
#include "scan/token_array.h"

#include "source/memory.h"
#include "vrk_limits.h"
#include "vrkpp/vrkerr.h"

namespace {

// The first grow makes room for 256 tokens; later ones double it to 512, 1024 and so on.
constexpr std::uint32_t kFirstTokens = 256;

// A measured token is shorter than its capacity, so at most 65535 characters, the largest value
// `length` holds.
static_assert(kTokenCapacity <= 65536, "a token's length fits its 16 bits");

// Storage and capacity stay for reuse. `modeFree` starts true because an empty array holds no "["
// yet; TokenArrayAppend clears it.
void BeginAt(TokenArray& array, const char* text, std::size_t length, std::size_t at, int mode) {
  array.text = text;
  array.length = length;
  array.base = at;
  array.count = 0;
  array.mode = mode;
  array.modeFree = true;
  array.shared = true;
}

// The index of the token that begins at `at`, or `count` when none does.
std::uint32_t IndexAt(const TokenArray& array, std::size_t at) {
  // Binary search for the first token starting at or after `at`; starts ascend because the tokens
  // lie end to end.
  std::uint32_t low = 0;
  std::uint32_t high = array.count;
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    if (array.tokens[mid].start < at)
      low = mid + 1;
    else
      high = mid;
  }
  // An `at` inside a token matches no start and gives `count`.
  return low < array.count && array.tokens[low].start == at ? low : array.count;
}

}  // namespace

void TokenArrayGrow(TokenArray& array) {
  const std::uint32_t capacity = array.capacity == 0 ? kFirstTokens : array.capacity * 2;
  // The resize may move the tokens, so a PassToken pointer taken before a grow must not be used
  // after it.
  array.tokens = static_cast<PassToken*>(MemoryResize(array.tokens, capacity * sizeof(PassToken)));
  array.capacity = capacity;
}

PassTokenKind PassTokenKindOf(const TokenArray& array, const PassToken& token) {
  const char* text = array.text + token.start;
  const std::size_t n = token.length;
  switch (kTokenChars.start[CharAt(text)]) {
    case TokenStart::Word: return PassTokenKind::Word;
    case TokenStart::Number: return PassTokenKind::Number;
    case TokenStart::Blank: return PassTokenKind::Blank;
    case TokenStart::Single:
    case TokenStart::General: break;
  }
  const char c = text[0];
  if (c == ';') return PassTokenKind::Separator;
  // A "[" of length 1 falls through to Bracket.
  if (c == '"' || c == '\'' || (c == '[' && n > 1)) return PassTokenKind::String;
  if ((TokenCharBits(CharAt(text)) & kTokenBracket) != 0) return PassTokenKind::Bracket;
  return PassTokenKind::Other;
}

TokenArray::~TokenArray() { TokenArrayRelease(*this); }

void TokenArrayForget(TokenArray& array) {
  array.text = nullptr;
  array.count = 0;
}

void TokenArrayRelease(TokenArray& array) {
  ndbgfree(array.tokens);
  array.tokens = nullptr;
  array.capacity = 0;
  TokenArrayForget(array);
}

std::uint32_t TokenArrayJoin(TokenArray& array, const char* text, std::size_t length, std::size_t at, int mode) {
  // Tokens measured in another mode still serve while `modeFree` holds.
  const bool same = array.text == text && array.length == length && array.shared &&
                    (array.mode == mode || array.modeFree) && at >= array.base;
  if (same) {
    const std::uint32_t index = IndexAt(array, at);
    if (index < array.count) {
      array.mode = mode;
      return index;
    }
    // With a last token at 14 of length 3, `end` is 17: a walk joining there gets `count` and
    // appends behind it, while one joining at 16 begins the array again.
    const std::size_t end =
        array.count == 0 ? array.base : array.tokens[array.count - 1].start + array.tokens[array.count - 1].length;
    if (at == end) {
      array.mode = mode;
      return array.count;
    }
  }
  BeginAt(array, text, length, at, mode);
  return 0;
}

void TokenArrayRestartAt(TokenArray& array, std::size_t at) {
  BeginAt(array, array.text, array.length, at, array.mode);
  // Must follow BeginAt, which sets `shared` to true.
  array.shared = false;
}

bool PassTokenWordHash(const char* word, std::size_t n, PassToken* token, std::uint32_t& hash) {
  if (kTokenChars.start[CharAt(word)] != TokenStart::Word) return false;
  // The kept answer is returned without looking at `word` or `n`, so `token` must be that same
  // word.
  if (token != nullptr && token->hashed != PassWordHash::Unknown) {
    hash = token->hash;
    return token->hashed == PassWordHash::Whole;
  }
  std::uint32_t h = 0;
  std::size_t i = 0;
  // Folded values 1, 2, 3 give 1, then 133, then 17426. A zero value stops the loop early, leaving
  // only the hash of the part before it.
  for (unsigned f; i < n && (f = FoldedIdentChar(CharAt(word + i))) != 0; ++i) h = FoldedWordHashStep(h, f);
  hash = h;
  if (token != nullptr) {
    token->hash = h;
    token->hashed = i == n ? PassWordHash::Whole : PassWordHash::HoldsAmp;
  }
  return i == n;
}

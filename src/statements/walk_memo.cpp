// The notes a token pass keeps of its walk over a long line.
#include "statements/walk_memo.h"

#include <algorithm>
#include <cstdint>

#include "expr/expression.h"
#include "rules/matcher.h"
#include "scan/tokenizer.h"
#include "tables/candidates.h"

namespace {

std::uint32_t LimitsSoFar() {
  const ExpressionLimits limits = ExpressionLimitsReached();
  return limits.depth + limits.length;
}

// The saved flags of `open` brackets as the bits of one word; false when
// they cannot be kept so.
bool BracketBits(int open, const std::int32_t* openFlags, std::uint64_t& bits) {
  if (openFlags == nullptr || open > kWalkCheckpointBrackets) return false;
  bits = 0;
  for (int i = 0; i < open; ++i) {
    if (openFlags[i] != 0 && openFlags[i] != 1) return false;  // only flags are pushed; anything else is not kept
    bits |= static_cast<std::uint64_t>(openFlags[i]) << i;
  }
  return true;
}

bool IsFlag(int value) { return value == 0 || value == 1; }

// Sets aside the clean notes that lie in the end the line kept, at their
// places in the line of `length` characters.
void KeepEnds(WalkMemo& memo, std::size_t length) {
  memo.endCount = memo.endNext = 0;
  int i = memo.count;
  while (i > 0 && memo.points[i - 1].clean != 0 && memo.walkedLength - memo.points[i - 1].at <= memo.validSuffix) --i;
  for (; i < memo.count; ++i) {
    WalkCheckpoint point = memo.points[i];
    point.at = static_cast<std::uint32_t>(point.at + length - memo.walkedLength);
    if (point.readBefore != UINT32_MAX) {
      // What the walk read between the kept end's beginning and the note
      // moved with the end; before it, this walk's own reading counts.
      const std::size_t moved = point.readBefore + length;
      point.readBefore = moved > memo.walkedLength ? static_cast<std::uint32_t>(moved - memo.walkedLength) : 0;
    }
    memo.ends[memo.endCount++] = point;
  }
}

}  // namespace

std::size_t CommonPrefixLength(const char* a, std::size_t an, const char* b, std::size_t bn) {
  const std::size_t n = std::min(an, bn);
  return static_cast<std::size_t>(std::mismatch(a, a + n, b).first - a);
}

std::size_t CommonSuffixLength(const char* a, std::size_t an, const char* b, std::size_t bn) {
  std::size_t n = 0;
  const std::size_t most = std::min(an, bn);
  while (n < most && a[an - 1 - n] == b[bn - 1 - n]) ++n;
  return n;
}

void WalkMemosLineChanged(WalkMemo& a, WalkMemo& b, const char* old, std::size_t oldLength, const char* now,
                          std::size_t newLength) {
  const std::size_t common = CommonPrefixLength(old, oldLength, now, newLength);
  const std::size_t commonEnd = CommonSuffixLength(old, oldLength, now, newLength);
  WalkMemoLineChanged(a, common, commonEnd);
  WalkMemoLineChanged(b, common, commonEnd);
}

const char* WalkMemoGoOn(WalkMemo& memo, const char* line, std::size_t length, const char* position, int& flag,
                         int& saved, std::int32_t* entries, int& open) {
  const WalkCheckpoint* from = WalkMemoResume(memo, static_cast<std::size_t>(position - line), length);
  if (from == nullptr) return position;
  flag = from->flag;
  saved = from->saved;
  open = WalkCheckpointBrackets(*from, entries);
  return line + from->at;
}

const WalkCheckpoint* WalkMemoResume(WalkMemo& memo, std::size_t start, std::size_t length) {
  KeepEnds(memo, length);
  const WalkCheckpoint* from = nullptr;
  // Notes of a walk that began later than this one leave the tokens
  // between the two beginnings untried.
  if (memo.start <= start) {
    for (int i = memo.count - 1; i >= 0 && memo.points[i].at > start; --i) {
      const WalkCheckpoint& point = memo.points[i];
      if (point.at <= memo.valid && point.readBefore <= memo.valid) {
        from = &point;
        memo.count = i + 1;
        break;
      }
    }
  }
  if (from != nullptr) {
    memo.read = from->readBefore;
    memo.nextAt = from->at + kWalkCheckpointSpacing;
  } else {
    memo.count = 0;
    memo.start = start;
    memo.read = 0;
    memo.nextAt = start;
  }
  // A note kept from the walk before is clean no longer: that walk's end
  // was of another line.
  for (int i = 0; i < memo.count; ++i) memo.points[i].clean = 0;
  memo.valid = memo.validSuffix = SIZE_MAX;  // the walk is of the line as it stands
  memo.walkedLength = length;
  memo.firstNew = memo.dirtyBefore = memo.count;
  return from;
}

void WalkMemoNote(WalkMemo& memo, std::size_t at, int flag, int saved, int open, const std::int32_t* openFlags) {
  std::uint64_t bits = 0;
  if (memo.count >= kWalkCheckpoints || !IsFlag(flag) || !IsFlag(saved) || !BracketBits(open, openFlags, bits)) return;
  WalkCheckpoint& point = memo.points[memo.count++];
  point.at = static_cast<std::uint32_t>(at);
  point.readBefore = memo.read < UINT32_MAX ? static_cast<std::uint32_t>(memo.read) : UINT32_MAX;
  point.flag = static_cast<std::uint8_t>(flag);
  point.saved = static_cast<std::uint8_t>(saved);
  point.open = static_cast<std::uint16_t>(open);
  point.clean = 0;
  point.openBits = bits;
  point.limits = LimitsSoFar();
  memo.nextAt = at + kWalkCheckpointSpacing;
}

bool WalkMemoJoin(WalkMemo& memo, std::size_t at, int flag, int saved, int open, const std::int32_t* openFlags) {
  const WalkCheckpoint& end = memo.ends[memo.endNext];
  std::uint64_t bits = 0;
  if (end.at != at || end.flag != flag || end.saved != saved || end.open != open ||
      !BracketBits(open, openFlags, bits) || end.openBits != bits)
    return false;
  WalkMemoEnded(memo);  // this walk's own notes
  for (int i = memo.endNext; i < memo.endCount && memo.count < kWalkCheckpoints; ++i) {
    WalkCheckpoint point = memo.ends[i];
    if (point.at < memo.nextAt) continue;  // the notes stay kWalkCheckpointSpacing apart
    memo.nextAt = point.at + kWalkCheckpointSpacing;
    if (point.readBefore != UINT32_MAX && point.readBefore < memo.read)
      point.readBefore = memo.read < UINT32_MAX ? static_cast<std::uint32_t>(memo.read) : UINT32_MAX;
    memo.points[memo.count++] = point;
  }
  memo.endCount = memo.endNext = 0;
  return true;
}

void WalkMemoEnded(WalkMemo& memo) {
  const std::uint32_t limits = LimitsSoFar();
  for (int i = memo.firstNew; i < memo.count; ++i)
    memo.points[i].clean = i >= memo.dirtyBefore && memo.points[i].limits == limits ? 1 : 0;
  memo.firstNew = memo.count;
}

int WalkCheckpointBrackets(const WalkCheckpoint& point, std::int32_t* entries) {
  for (int i = 0; i < point.open; ++i) entries[i] = static_cast<std::int32_t>((point.openBits >> i) & 1u);
  return point.open;
}

std::size_t TokenReach(const char* line, const char* position, std::size_t n, int flagBefore, int mode) {
  const std::size_t reach = TokenSpanReach(position, n, flagBefore, mode);
  return reach == SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(position - line) + reach;
}

void WalkAttempt::Begin() {
  memo_->attempt.reach = 0;
  MatcherRecord()->reach = &memo_->attempt;
}

void WalkAttempt::End() {
  MatcherRecord()->reach = nullptr;
  WalkMemoRead(*memo_, memo_->attempt.reach);
  WalkMemoRead(*memo_, static_cast<std::size_t>(position_ - line_) + SymbolProbeReach(position_));
}

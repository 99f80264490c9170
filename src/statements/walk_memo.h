// What a token pass over a long line remembers of its walk for the next
// pass of its table over the same line. A line that a rule grows in its
// middle pass after pass keeps its start and its end. Every attempt at a
// token of the start failed in the pass before, and fails again if what it
// read lies before the first change: the walk notes, every
// kWalkCheckpointSpacing characters, where it stood (the token's offset,
// the operand flag, its saved copy and the open brackets) and how far
// everything before it read (the tokenizer, the candidate search and the
// matcher, see MatchReach), and the next walk goes on from the last
// note that lies, with all it read, before the first change since. At the
// end, an attempt reads the text from its token on and nothing before it:
// once the walk of the grown line stands as a walk of the line before
// stood at the same distance from the end, and that walk went on to the
// end without a replacement, a failed substitution or a limit of the
// recognizer, the rest would go as it went, and the walk ends there. What
// a pass gives is what a walk of the whole line would give.
#pragma once
#include <cstddef>
#include <cstdint>

#include "rules/match_record.h"
#include "vrk_limits.h"

struct WalkCheckpoint {
  std::uint32_t at;          // the offset of a token's start
  std::uint32_t readBefore;  // everything the walk read before it lies before this offset
  std::uint8_t flag;         // the operand flag and its saved copy before the token
  std::uint8_t saved;
  std::uint16_t open;      // brackets open
  std::uint8_t clean;      // the walk went on from here to the end, and nothing happened (see above)
  std::uint64_t openBits;  // their saved flags, bit i the i-th from the bottom
  std::uint32_t limits;    // the recognizer's limits reached so far, when noted
};

struct WalkMemo {
  WalkCheckpoint points[kWalkCheckpoints];
  int count;
  std::size_t start;          // where the noted walk began (the first place a key may begin)
  std::size_t walkedLength;   // the length of the walked line
  std::size_t valid;          // the line agrees with the walked one on its first `valid` characters
  std::size_t validSuffix;    // and on its last `validSuffix` characters
  std::size_t read;           // during a walk: everything it read so far lies before this offset
  std::size_t nextAt;         // the offset from which the next note is due
  int firstNew;               // during a walk: the first of its own notes
  int dirtyBefore;            // the notes before this one saw a substitution fail after them
  // During a walk: the clean notes of the end of the walk before, at their
  // places in the line as it stands, and the next one the walk may meet.
  WalkCheckpoint ends[kWalkCheckpoints];
  int endCount;
  int endNext;
  MatchReach attempt;  // what the attempts at one token read (WalkAttempt)
  std::size_t from;    // 0: walks of kWalkMemoMinLength characters or more are noted; else from this length + 1
};

// Whether a walk of a line of `length` characters is noted.
inline bool WalkMemoWanted(const WalkMemo& memo, std::size_t length) {
  return memo.from == 0 ? length >= kWalkMemoMinLength : length + 1 >= memo.from;
}
// Notes the walks of lines of `length` characters or more (a test's
// setting; SIZE_MAX: none).
inline void WalkMemoNoteFrom(WalkMemo& memo, std::size_t length) {
  memo.from = length == kWalkMemoMinLength ? 0 : length < SIZE_MAX ? length + 1 : SIZE_MAX;
}

// Forgets the notes (a new line): a walk then begins afresh.
inline void WalkMemoForget(WalkMemo& memo) { memo.count = memo.endCount = memo.endNext = 0; }

// After a pass that changed the line: the new line agrees with the old on
// its first `common` and its last `commonEnd` characters.
inline void WalkMemoLineChanged(WalkMemo& memo, std::size_t common, std::size_t commonEnd) {
  if (common < memo.valid) memo.valid = common;
  if (commonEnd < memo.validSuffix) memo.validSuffix = commonEnd;
}

// After a pass that changed the line from the `oldLength` characters of
// `old` to the `newLength` of `now`: both memos learn what it kept.
void WalkMemosLineChanged(WalkMemo& a, WalkMemo& b, const char* old, std::size_t oldLength, const char* now,
                          std::size_t newLength);

// The number of leading characters in which the `an` characters of `a` and
// the `bn` characters of `b` agree; CommonSuffixLength the same for their
// last characters.
std::size_t CommonPrefixLength(const char* a, std::size_t an, const char* b, std::size_t bn);
std::size_t CommonSuffixLength(const char* a, std::size_t an, const char* b, std::size_t bn);

// Begins a walk of the current line of `length` characters from `start`:
// the note to go on from (beyond `start`, and valid for the line as it
// stands), whose later notes are dropped; or null, and the notes begin
// afresh at `start`.
const WalkCheckpoint* WalkMemoResume(WalkMemo& memo, std::size_t start, std::size_t length);

// A walk of `line` (`length` characters) that would begin at `position`
// goes on from the last valid note beyond it, when there is one: its place
// (else `position`), with the operand flag, its saved copy and the open
// brackets' saved flags (into `entries`, their number into `open`) as they
// stood there.
const char* WalkMemoGoOn(WalkMemo& memo, const char* line, std::size_t length, const char* position, int& flag,
                         int& saved, std::int32_t* entries, int& open);

// Whether the walk, before the token at offset `at` with the flags and the
// `open` brackets' saved flags `openFlags` (null: not kept), stands as the
// walk before stood at a clean note: then that walk's notes from there on
// become this one's, and the walk is over (WalkMemoEnded).
bool WalkMemoJoin(WalkMemo& memo, std::size_t at, int flag, int saved, int open, const std::int32_t* openFlags);
inline bool WalkMemoMeets(WalkMemo& memo, std::size_t at, int flag, int saved, int open,
                          const std::int32_t* openFlags) {
  while (memo.endNext < memo.endCount && memo.ends[memo.endNext].at < at) ++memo.endNext;
  if (memo.endNext >= memo.endCount || memo.ends[memo.endNext].at != at) return false;
  return WalkMemoJoin(memo, at, flag, saved, open, openFlags);
}

// The offset (at most `length` + 1) before whose token a walk now before
// the token at `at` looks at its notes next: the next note due or the next
// note of the end kept.
inline std::size_t WalkMemoNextCheck(const WalkMemo& memo, std::size_t at, std::size_t length) {
  std::size_t next = memo.nextAt;
  if (memo.endNext < memo.endCount && memo.ends[memo.endNext].at < next) next = memo.ends[memo.endNext].at;
  if (next <= at) next = at + 1;
  return next < length + 1 ? next : length + 1;
}

// A substitution failed in the walk: no note so far is clean.
inline void WalkMemoSubstitutionFailed(WalkMemo& memo) {
  memo.read = SIZE_MAX;
  memo.dirtyBefore = memo.count;
}

// The walk went on to the end of the line without a replacement: its own
// notes after the last failed substitution, and before which the
// recognizer reached none of its limits, are clean.
void WalkMemoEnded(WalkMemo& memo);

// The walk read everything before offset `reach` (SIZE_MAX: it may have
// read the whole line).
inline void WalkMemoRead(WalkMemo& memo, std::size_t reach) {
  if (reach > memo.read) memo.read = reach;
}

// Whether a note is due before the token at offset `at`.
inline bool WalkMemoDue(const WalkMemo& memo, std::size_t at) { return at >= memo.nextAt; }

// Notes the walk's state before the token at offset `at`; `openFlags` are
// the saved flags of the `open` brackets, or null when they cannot be kept
// (then nothing is noted).
void WalkMemoNote(WalkMemo& memo, std::size_t at, int flag, int saved, int open, const std::int32_t* openFlags);

// Before the token at offset `at` of a noted walk: whether it meets the walk
// before (the rest would go as it went, WalkMemoMeets); else a note when
// one is due.
inline bool WalkMemoBefore(WalkMemo& memo, std::size_t at, int flag, int saved, int open,
                           const std::int32_t* openFlags) {
  WalkMemoRead(memo, at + kTokenReadMargin);  // what the tokens before it read (TokenReach)
  if (WalkMemoMeets(memo, at, flag, saved, open, openFlags)) return true;
  if (WalkMemoDue(memo, at)) WalkMemoNote(memo, at, flag, saved, open, openFlags);
  return false;
}

// Everything the tokenizer read to take the token of `n` characters at
// `position` of `line` (the operand flag before it was `flagBefore`, in
// the tokenizer's `mode`) lies before the offset returned; SIZE_MAX when
// that is not known. Only a "[" may read beyond kTokenReadMargin
// characters past the token's end, so a walk asks only at brackets and
// counts the margin behind the last token (WalkMemoBefore).
std::size_t TokenReach(const char* line, const char* position, std::size_t n, int flagBefore, int mode);

// The attempts at one candidate token of a noted walk: while it lives the
// matcher tracks what they read, which its end adds, with what the
// candidate search reads, to the memo's reading. Without a memo nothing is
// tracked.
class WalkAttempt {
 public:
  WalkAttempt(WalkMemo* memo, const char* line, const char* position)
      : memo_(memo), line_(line), position_(position) {
    if (memo_ != nullptr) Begin();
  }
  ~WalkAttempt() {
    if (memo_ != nullptr) End();
  }
  WalkAttempt(const WalkAttempt&) = delete;
  WalkAttempt& operator=(const WalkAttempt&) = delete;

 private:
  void Begin();  // gives the matcher's record the memo's reach
  void End();    // takes it back, and adds it and the candidate search's to the memo's reading

  WalkMemo* memo_;
  const char* line_;
  const char* position_;
};

// Restores a note's open brackets into `entries`; their number.
int WalkCheckpointBrackets(const WalkCheckpoint& point, std::int32_t* entries);

// Every capacity of the preprocessor, each with its reason. A capacity that
// holds text counts its terminating NUL, so a buffer of kFooCapacity bytes
// holds at most kFooCapacity - 1 characters.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- texts and tokens
inline constexpr std::size_t kStatementCapacity = 20480;  // statement lines, captured texts, built results
inline constexpr std::size_t kTokenCapacity = 4096;       // a token in the line processor
inline constexpr std::size_t kLineTokenCapacity = 1024;   // ReadToken for the driver, directive words, "=>"
inline constexpr std::size_t kStatementTokenCapacity = 1024;  // a token inside ReadStatement
inline constexpr std::size_t kCompilerTokenCapacity = 512;    // ReadToken inside the rule compilers and ReadIdentifier
inline constexpr std::size_t kFileNameCapacity = 256;     // CurrentFileName, output names: 255 characters and NUL
inline constexpr std::size_t kDirectiveWordCapacity = 12;  // the longest directive word, "pushcollect", and NUL: a longer one does not compile
inline constexpr std::size_t kDirectiveNameCapacity = 512;  // #include / #procreq file names: 511 characters
inline constexpr std::size_t kErrorMessageCapacity = 2048;  // #error message: 2047 characters
inline constexpr std::size_t kConditionalNameCapacity = 128;  // #ifdef / #ifndef identifier
inline constexpr std::size_t kDefineNameLength = 128;         // #define / #undef names: longer ones are cut to 128 characters
inline constexpr std::size_t kIfOperandCapacity = 128;        // #if operand token and text: 127 characters
inline constexpr std::size_t kIfOperatorCapacity = 7;         // #if token after an operand: 6 characters
inline constexpr std::size_t kIfReplacementCapacity = 128;    // a definition used as #if operand: 127 characters, longer is 523
inline constexpr std::size_t kMarkerNameLength = 16;      // marker names are cut to 16 characters
inline constexpr std::size_t kMarkerNameCapacity = kMarkerNameLength + 1;
inline constexpr std::size_t kProgressTextLength = 255;   // progress display text is cut to 255
inline constexpr std::size_t kPathCapacity = 1024;        // directory + separator + name tried by the include search
inline constexpr std::size_t kReasonCapacity = 128;       // the system's reason why a file cannot be read or written

// ---- PendingBlanks: 512 bytes; a blank is collected only while the text is
// shorter than 510 characters, so the buffer never fills.
inline constexpr std::size_t kPendingBlanksCapacity = 512;
inline constexpr std::size_t kPendingBlanksCollectLimit = 510;
static_assert(kPendingBlanksCollectLimit < kPendingBlanksCapacity);

// ---- the include machinery
inline constexpr int kMaxIncludeDepth = 16;               // the 17th nested include is error 512
inline constexpr std::size_t kMaxIncludeDirectories = 128;  // further DMM_addIncludePath calls are ignored

// ---- loading: the lines whose NUL bytes are dropped, each reported once;
// the list's size must fit the allocator's 32-bit count, so a text with more
// such lines (over a gigabyte of them) has only the first ones reported.
inline constexpr std::size_t kMaxNulLines = 0xFFFFFFF0u / sizeof(std::int32_t);

// ---- the output
inline constexpr std::size_t kWriteStagingCapacity = 65536;  // bytes staged per write of a ".ppo" file
inline constexpr std::size_t kLineMarkerCapacity = 2 * kPathCapacity + 64;  // two names and the marker text
inline constexpr unsigned long kOutputInitialCapacity = 0x10000;  // initial CodeBuf capacity

// ---- conditional stack: entry 0 plus 255 levels
inline constexpr int kConditionalEntries = 256;

// ---- rule patterns: optional clauses nested at most 64 deep, a deeper one
// is fatal error 518 at the rule's line. The compilers, the matcher, result
// substitution and the pattern walks go down one call per level (the
// compilers with two 512-byte tokens a level), so that a rule's clauses take
// at most some 100 KiB of stack wherever it is compiled or matched: safe
// within a thread's 1 MiB, far deeper than any rule is written.
inline constexpr int kMaxClauseDepth = 64;

// ---- statement processing
inline constexpr int kMaxPasses = 512;            // a line still changing after 512 passes is error 521
inline constexpr int kBracketStackEntries = 512;  // brackets tracked by the token pass
// The last passes over a line whose first applied rule the pass loop keeps,
// to name a rule applied in two of them when the line reaches a limit
// (errors 520, 521): enough for a rule that repeats itself or a pair that
// call each other, one store a pass.
inline constexpr unsigned kWatchedPasses = 4;
inline constexpr int kTraceRuleEntries = 64;      // rules the trace names per pass (a command pass may apply one per statement)
// A token pass over a line of kWalkMemoMinLength characters or more notes
// where its walk stood every kWalkCheckpointSpacing characters, so that the
// next pass of its table over the grown line goes on from the last place
// before the first change instead of walking the unchanged start again
// (shorter lines are walked whole: the notes would cost more than they
// save). A walk inside more than kWalkCheckpointBrackets open brackets
// notes nothing (their saved flags are kept as the bits of one word).
inline constexpr std::size_t kWalkMemoMinLength = 1024;
inline constexpr std::size_t kWalkCheckpointSpacing = 64;
inline constexpr int kWalkCheckpoints = static_cast<int>(kStatementCapacity / kWalkCheckpointSpacing) + 1;
inline constexpr int kWalkCheckpointBrackets = 64;
// What the tokenizer reads past a token's end: the character that ends it,
// or the rest of a dotted word (".and.", five characters at most).
inline constexpr std::size_t kTokenReadMargin = 8;

// ---- TEXT blocks: the fields of a "text literal" marker, longer ones cut
inline constexpr std::size_t kTextVariableCapacity = 256;  // field 1, the variable: 255 characters
inline constexpr std::size_t kTextSuffixCapacity = 32;     // field 2, the suffix: 31 characters
inline constexpr std::size_t kTextOptionCapacity = 16;     // field 3, the option: 15 characters

// ---- SET PATH / SET DEFAULT: the rewritten statement, prefix and quotes included
inline constexpr std::size_t kSetArgumentCapacity = 1024;

// ---- plug-ins: library and entry-point names of #pragma PPPLUGIN, 511
// characters; a 512th stands where the closing quote must be
inline constexpr std::size_t kPluginNameCapacity = 512;

// ---- collect stack: saved texts, entry 0 unused as in the conditional stack
inline constexpr int kCollectStackEntries = kConditionalEntries;

// ---- identifier tables: the index array grows by 512 nodes, node 0 unused
inline constexpr std::uint32_t kIndexGrowth = 512;
// The set of the rules a table holds, by fingerprint (and the one by
// origin): open addressing with room for twice the rules (a power of two),
// so a probe ends soon; 64 slots at first, doubled at half full, so that a
// table of few rules touches little memory.
inline constexpr std::uint32_t kRuleSetInitialSlots = 64;
// The lookups a table remembers: the index search for a text of which it
// reads at most 31 characters (words and operators, and the first word of a
// statement; a longer one is searched each time),
// in 4096 slots chosen by hash, a new lookup replacing an old one.
inline constexpr std::uint32_t kLookupCacheSlots = 4096;
inline constexpr std::size_t kLookupTextCapacity = 32;
// The first letters of every key of a table (up to three), hashed into a
// set of 65536 bits: a line that shows none of them anywhere holds no key.
inline constexpr std::uint32_t kKeyPrefixBits = 65536;
// Every beginning of every key word of a table (its first letter, its first
// two, ... all of it), case folded and hashed into a set of 65536 bits: a
// search finds a key for a word only when the word is such a beginning.
inline constexpr std::uint32_t kKeyWordBits = 65536;
// A table whose keys begin with at most 16 distinct bytes (both cases of a
// letter counted) has lines searched for those bytes at once, as a string
// of them: the set of bytes that the string search takes in one step.
inline constexpr std::size_t kKeyBeginSetLength = 16;
// Candidate buckets: the entries of a table by the first letter of their key
// and of their second word, 32 by 32 chains, one for each pair of letters
// (a pair that shares one only lengthens a walk); 8 KiB a table.
inline constexpr std::uint32_t kCandidateBuckets = 1024;
// The rule definitions a table remembers by their text, to recognise one
// read again without compiling it: open addressing, 64 slots made with the
// first one remembered, doubled at half full.
inline constexpr std::uint32_t kDefinitionCacheInitialSlots = 64;
inline constexpr std::size_t kKeyPrefixMaxLength = 3;
// Runs over a text of nothing but rule definitions (a header read before
// every source) remembered to be replayed: 8 of them, each of a text of at
// most 1 MiB, whose copy is kept, so that they hold at most 8 MiB.
inline constexpr unsigned kDefinitionRunsKept = 8;
inline constexpr std::size_t kDefinitionRunMaxText = 1u << 20;

// ---- rule memory: a table's compiled rules in blocks, the first of 4 KiB (a
// page: a table of few definitions touches no more), each new block twice
// the one before up to 1 MiB (a larger part gets a block of its
// size), so that a small header takes little and a large one few blocks;
// parts are aligned to 8 bytes, the most any of them needs
inline constexpr std::size_t kRuleMemoryFirstBlock = 4096;
inline constexpr std::size_t kRuleMemoryLargestBlock = 1u << 20;
inline constexpr std::size_t kRuleMemoryAlignment = 8;
// Where the system has large pages (memory that one page fault fills by a
// large page at once), a block of 32 KiB or more is one large page instead:
// a table that outgrows its first three blocks (28 KiB; the standard
// header's command rules do) would otherwise fault in its memory a small
// page at a time.
inline constexpr std::size_t kRuleMemoryLargePagesFrom = 32768;

// ---- expression recognizer
inline constexpr std::size_t kExpressionWorkCapacity = 4096;  // text + ";" + NUL
inline constexpr std::size_t kExpressionMaxText = kExpressionWorkCapacity - 2;  // 4094 characters examined
inline constexpr int kExpressionStackLimit = 200;             // a parse deeper than this fails
// A run of word characters this long has the recognizer index every run of
// its text (expr/word_runs.h) instead of walking the rest of a run for each
// short token read out of it; shorter runs, nearly all of them, cost less
// walked than the index would to build.
inline constexpr unsigned kWordRunIndexFrom = 64;
// The memory of extents found (expr/extent_memo.h): it is a cache, forgotten
// whole when half its entries or all its key bytes are used. An entry is
// an edge or the end of a remembered part (24 bytes): 768 KiB, with 256 KiB
// for what ends at each node; the parts' characters take at most 512 KiB.
inline constexpr unsigned kExtentMemoEntries = 1u << 15;
inline constexpr std::size_t kExtentMemoKeyBytes = 1u << 19;
// The texts whose remembered part a lookup found lately, by their form,
// length and beginning: a text asked about again is checked against that
// part alone. Enough for the lookups of some thousand statements (128 KiB).
inline constexpr unsigned kExtentMemoRecentTexts = 8192;
// The LALR(1) tables of the expression grammar are built when compiling; the
// grammar needs fewer states and kernel items than these (the build checks).
inline constexpr int kExpressionMaxStates = 512;
inline constexpr int kExpressionMaxKernelItems = 4096;

// ---- marker matching: a single captured token or word is at most 511 characters
inline constexpr std::size_t kMatchTokenCapacity = 512;
// The keyword search over a marker's text walks it one expression at a time;
// each expression is examined through a buffer of this size (2047 characters).
inline constexpr std::size_t kStopExpressionCapacity = 2048;
// ---- the command-line host
// Standard input ("-") is read whole, kept in memory and in a temporary file,
// before it is read as a source (loaded whole once more): 64 MiB, far beyond
// any program source, so that an endless stream (/dev/zero, a runaway pipe)
// ends with a clear error instead of exhausting memory and disk.
inline constexpr std::size_t kStandardInputCapacity = std::size_t{64} << 20;
inline constexpr int kSignalRemovedFiles = 4;  // files a signal removes: the output being written, the copy of standard input
inline constexpr int kMaxJobs = 256;  // -j: processes at once; more only exhaust the machine

// ---- document analysis: a statement store's arena, whose spans count in 32
// bits; a run that would write more keeps no further statements
inline constexpr std::size_t kAnalysisTextRoom = 0xFFFFFFFFu;

// ---- the language server
inline constexpr unsigned long kLspMessageLimit = 64ul << 20;  // a message's content: 64 MiB, far above any document

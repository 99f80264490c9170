// Rule memory: the parts of a rule compiled in a scope come from the
// table's memory and stay until it goes; a scope not kept gives back all it
// took; outside a scope every part comes from the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include "rules/pattern.h"
#include "rules/rule_memory.h"
#include "source/diagnostics.h"

namespace {

struct RuleMemoryTest : ::testing::Test {
  void SetUp() override { memory = RuleMemoryCreate(); }
  void TearDown() override { RuleMemoryDestroy(memory); }
  // The rule CLS <x> => Scroll(), made part by part.
  static Rule* Made() {
    Rule* rule = RuleCreate(RuleCommand);
    RuleSetOrigin(rule, "a.ch", 3);
    rule->source = PatternListCreate(RuleCommand);
    PatternListAppendText(rule->source, PAT_STRING, "CLS");
    PatternValue marker;
    marker.marker = MarkerCreate(MarkerRegular);
    PatternListAppend(rule->source, PAT_MARKER, marker);
    rule->result = PatternListCreate(RuleCommand);
    PatternListAppendText(rule->result, PAT_STRING, "Scroll()");
    return rule;
  }
  RuleMemory* memory = nullptr;
};

TEST_F(RuleMemoryTest, AKeptRuleLivesInTheMemoryAndLaterPartsComeFromTheHeap) {
  Rule* rule = nullptr;
  {
    RuleMemoryScope scope(memory);
    rule = Made();
    scope.Keep();
  }
  EXPECT_TRUE(rule->inRuleMemory);
  EXPECT_TRUE(rule->source->inRuleMemory);
  EXPECT_TRUE(rule->source->first->inRuleMemory);
  EXPECT_TRUE(rule->source->last->value.marker->inRuleMemory);
  EXPECT_STREQ(rule->originFile, "a.ch");
  EXPECT_STREQ(rule->result->first->value.text, "Scroll()");
  PatternListAppendText(rule->result, PAT_STRING, "later");  // after the compile: the heap's
  EXPECT_FALSE(rule->result->last->inRuleMemory);
  RuleDestroy(rule);  // frees the heap's part; the rest goes with the memory
}

// A scope not kept (its rule was not stored, or was stopped) gives back all
// it took: the next rule takes the same room.
TEST_F(RuleMemoryTest, AScopeNotKeptGivesBackWhatItTook) {
  Rule* kept = nullptr;
  {
    RuleMemoryScope scope(memory);
    kept = Made();
    scope.Keep();
  }
  Rule* first = nullptr;
  {
    RuleMemoryScope scope(memory);
    first = Made();
    RuleDestroy(first);
  }
  Rule* second = nullptr;
  {
    RuleMemoryScope scope(memory);
    second = Made();
    scope.Keep();
  }
  EXPECT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  try {
    RuleMemoryScope scope(memory);
    RuleGuard stopped(Made());
    throw FatalStop{7};
  } catch (const FatalStop&) {
  }
  {
    RuleMemoryScope scope(memory);
    Rule* third = Made();
    EXPECT_NE(static_cast<void*>(third), static_cast<void*>(second));
    RuleDestroy(third);
  }
  RuleDestroy(second);
  RuleDestroy(kept);
}

TEST_F(RuleMemoryTest, OutsideAScopeAndForANullMemoryPartsComeFromTheHeap) {
  Rule* rule = Made();
  EXPECT_FALSE(rule->inRuleMemory);
  EXPECT_FALSE(rule->source->first->inRuleMemory);
  RuleDestroy(rule);
  RuleMemoryScope scope(nullptr);
  rule = Made();
  EXPECT_FALSE(rule->source->inRuleMemory);
  RuleDestroy(rule);
}

// A part larger than a block gets a block of its own size, and the next
// part still finds room.
TEST_F(RuleMemoryTest, APartLargerThanABlockGetsABlockOfItsOwn) {
  const std::string text(3 * 16384, 'x');
  RuleMemoryScope scope(memory);
  PatternList* list = PatternListCreate(RuleCommand);
  PatternListAppendText(list, PAT_STRING, text.c_str());
  PatternListAppendText(list, PAT_STRING, "after");
  EXPECT_EQ(std::string(list->first->value.text), text);
  EXPECT_STREQ(list->last->value.text, "after");
  scope.Keep();
}

// Parts taken well past the first block (where the system has large pages,
// the blocks after it are large pages), of small and of large sizes, each
// zero-filled and apart from the others.
TEST_F(RuleMemoryTest, PartsPastTheFirstBlocksAreZeroFilledAndApart) {
  RuleMemoryScope scope(memory);
  std::vector<std::pair<unsigned char*, std::size_t>> parts;
  const std::size_t sizes[] = {56, 32, 1u << 20, 48, 3u << 20, 40};
  for (int i = 0; i < 12000; ++i) {
    const std::size_t bytes = i % 2000 == 1999 ? sizes[(i / 2000) % 6] : sizes[i % 2 == 0 ? 0 : 1];
    bool fromMemory = false;
    auto* part = static_cast<unsigned char*>(RuleMemoryTake(bytes, fromMemory));
    ASSERT_TRUE(fromMemory);
    ASSERT_EQ(std::count(part, part + bytes, 0), static_cast<std::ptrdiff_t>(bytes)) << "part " << i;
    std::memset(part, i % 251 + 1, bytes);
    parts.emplace_back(part, bytes);
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto [part, bytes] = parts[i];
    ASSERT_EQ(std::count(part, part + bytes, static_cast<unsigned char>(i % 251 + 1)),
              static_cast<std::ptrdiff_t>(bytes)) << "part " << i;
  }
  scope.Keep();
}

}  // namespace

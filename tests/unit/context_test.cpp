// The library's context: each context has parts of its own, made on first
// use and zero-filled, and a context destroyed gives its parts back.
#include <gtest/gtest.h>

#include "rules/match_record.h"
#include "rules/matcher.h"
#include "source/context.h"

namespace {

TEST(Context, EachContextHasPartsOfItsOwn) {
  LibraryContext* first = ContextCreate();
  LibraryContext* second = ContextCreate();
  ContextUse(first);
  EXPECT_EQ(ContextPartIfMade<MatchRecord>(PartMatchRecord), nullptr);
  MatchRecord* a = MatcherRecord();
  EXPECT_EQ(ContextPartIfMade<MatchRecord>(PartMatchRecord), a);
  EXPECT_EQ(a->count, 0u);
  EXPECT_EQ(a->entries, nullptr);
  MatchRecordAdd(a, nullptr, PAT_STRING, "x", 1, nullptr, 0);
  ContextUse(second);
  MatchRecord* b = MatcherRecord();
  EXPECT_NE(a, b);
  EXPECT_EQ(b->count, 0u);  // the first context's value is not seen here
  ContextUse(first);
  EXPECT_EQ(MatcherRecord(), a);
  EXPECT_EQ(a->count, 1u);
  MatcherRelease();
  ContextUse(nullptr);  // the process's own again
  EXPECT_NE(MatcherRecord(), a);
  EXPECT_NE(MatcherRecord(), b);
  ContextDestroy(first);  // frees the parts and the context (the sanitizers check it)
  ContextDestroy(second);
  ContextDestroy(nullptr);
}

// Freeing a context that is not in use leaves the one in use as it was,
// its contents and parts included; freeing the one in use gives the
// process's own back.
TEST(Context, FreeingAnotherContextKeepsTheOneInUse) {
  ContextUse(nullptr);
  const std::int32_t ownLine = gContext->source.currentLine;
  gContext->source.currentLine = 5;
  LibraryContext* first = ContextCreate();
  LibraryContext* second = ContextCreate();
  ContextUse(first);
  MatchRecordAdd(MatcherRecord(), nullptr, PAT_STRING, "x", 1, nullptr, 0);
  gContext->source.currentLine = 11;
  ContextUse(second);
  MatchRecord* kept = MatcherRecord();
  MatchRecordAdd(kept, nullptr, PAT_STRING, "y", 1, nullptr, 0);
  MatchRecordAdd(kept, nullptr, PAT_STRING, "z", 1, nullptr, 0);
  gContext->source.currentLine = 22;
  ContextDestroy(first);
  EXPECT_EQ(gContext->home, second);
  EXPECT_EQ(gContext->source.currentLine, 22);
  EXPECT_EQ(MatcherRecord(), kept);
  EXPECT_EQ(kept->count, 2u);
  ContextDestroy(second);
  EXPECT_EQ(gContext->home, nullptr);  // the process's own, as it was left
  EXPECT_NE(ContextOfThread(), second);  // the thread's choice went with it
  EXPECT_EQ(gContext->source.currentLine, 5);
  gContext->source.currentLine = ownLine;
}

}  // namespace

// Set-up shared by the pattern-compiler tests: quiet options, a current
// output the test can read, captured diagnostics, text sources, and the dump
// of a compiled pattern as one string.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "source/context.h"
#include "rules/compile_support.h"
#include "rules/pattern.h"
#include "rules/pattern_dump.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"
#include "test_support.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp_options.h"

class CompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitOptions();
    OptionSet(OptQuiet, 1);
    SetCurrentFileName("test.prg");
    previousOutput_ = gContext->output.current;
    gContext->output.current = OutputCreate(nullptr);
    gContext->side.optionalDepth = 0;
    capture_ = std::make_unique<DiagnosticCapture>();
  }

  void TearDown() override {
    for (PatternList* list : lists_) PatternListDestroy(list);
    for (SourceFile* s : sources_) SourceFree(s);
    capture_.reset();
    OutputDelete(gContext->output.current);
    gContext->output.current = previousOutput_;
    gContext->side.optionalDepth = 0;
    InitOptions();
  }

  // A text source owned by the test, first line 1.
  SourceFile* Source(const std::string& text) {
    SourceFile* s = SourceCreateForText(text.c_str(), 1);
    sources_.push_back(s);
    return s;
  }
  // Keeps `list` until the test ends.
  PatternList* Own(PatternList* list) {
    lists_.push_back(list);
    return list;
  }

  static std::string Rest(const SourceFile* s) { return std::string(s->position, s->end); }
  static std::string OutputText() { return std::string(gContext->output.current->text->bytes, gContext->output.current->text->count); }
  static std::string Dump(const PatternList* list) {
    std::string text;
    PatternDump(list, 0, [](void* context, const char* piece) { *static_cast<std::string*>(context) += piece; },
                &text);
    return text;
  }
  // "FILE:LINE: error PPnnn" lines of the reports so far.
  std::string Reports() const { return capture_->Lines(); }
  static void SetNoError(bool on) { OptionSet(OptNoError, on ? 1 : 0); }

  // Checks the links of `list` and of every clause in it: prev and next agree,
  // first and last are the ends, and a source clause's nodes name their clause
  // (with `clauseLinks`) or no node has a clause link (without).
  static void ExpectLinked(const PatternList* list, const PatternNode* owner, bool clauseLinks) {
    const PatternNode* previous = nullptr;
    for (const PatternNode* node = list->first; node != nullptr; node = node->next) {
      EXPECT_EQ(node->prev, previous);
      EXPECT_EQ(node->clause, clauseLinks ? owner : nullptr);
      if (ElementKindOf(node) == PAT_OPTION) ExpectLinked(node->value.clause, node, clauseLinks);
      previous = node;
    }
    EXPECT_EQ(list->last, previous);
  }

  template <typename F>
  static int StopValueOf(F&& f) {
    try {
      f();
    } catch (const FatalStop& stop) {
      return stop.value;
    }
    return -1;
  }

 private:
  std::vector<SourceFile*> sources_;
  std::vector<PatternList*> lists_;
  OutputBuffer* previousOutput_ = nullptr;
  std::unique_ptr<DiagnosticCapture> capture_;
};

// Shared set-up of the scanner and directive tests: a fresh option store
// (quiet, NOERROR off), a current output whose text the test can read, the
// captured reports, and helpers for sources and stops.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "source/context.h"
#include "test_support.h"
#include "scan/line_scanner.h"
#include "source/diagnostics.h"
#include "source/output.h"
#include "source/source_file.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"
#include "vrkpp/vrkpp_options.h"

// The stop value a call ends with, or -1 when it returns normally.
template <typename F>
int StopValueOf(F&& f) {
  try {
    f();
  } catch (const FatalStop& stop) {
    return stop.value;
  }
  return -1;
}

class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitOptions();
    OptionSet(OptQuiet, 1);
    previousOutput_ = gContext->output.current;
    gContext->output.current = OutputCreate(nullptr);
    gContext->source.pendingBlanks[0] = '\0';
    SetCurrentFileName("test.prg");
  }

  void TearDown() override {
    for (SourceFile* s : sources_) SourceFree(s);
    OutputDelete(gContext->output.current);
    gContext->output.current = previousOutput_;
    gContext->source.pendingBlanks[0] = '\0';
    InitOptions();
  }

  // A text source owned by the test, first line 1.
  SourceFile* Source(const std::string& text, int line = 1) {
    SourceFile* s = SourceCreateForText(text.c_str(), line);
    sources_.push_back(s);
    return s;
  }

  static std::string Rest(const SourceFile* s) { return std::string(s->position, s->end); }

  static std::string OutputText() {
    return std::string(gContext->output.current->text->bytes, gContext->output.current->text->count);
  }

  // The reports so far: their numbers, or lines "FILE:LINE: error PPnnn".
  std::vector<int> ReportNumbers() const { return capture_.Numbers(); }
  std::string ReportLines() const { return capture_.Lines(); }
  const std::vector<std::string>& ReportMessages() const { return capture_.messages; }

  static void SetNoError(bool on) { OptionSet(OptNoError, on ? 1 : 0); }

 private:
  DiagnosticCapture capture_;
  std::vector<SourceFile*> sources_;
  OutputBuffer* previousOutput_ = nullptr;
};

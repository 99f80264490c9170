// Set-up of the directive handler tests: the scanner tests' options, output
// and captured reports, fresh DefineTable, TranslateTable and CommandTable
// (Tables), and readable dumps of what the tables hold.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>
#include "source/context.h"
#include "interface/driver.h"
#include "rules/compile_support.h"
#include "rules/pattern.h"
#include "rules/pattern_dump.h"
#include "scan_support.h"
#include "tables/candidates.h"
#include "tables/symbol_table.h"

// The rules of `table` that the line processor tries at `text` (the key
// token begins it), newest first.
inline std::vector<Rule*> CandidatesAt(SymbolTable* table, const char* text) {
  std::vector<Rule*> found;
  SymbolCandidates candidates;
  for (Rule* rule = SymbolCandidatesFirst(candidates, table, text, text); rule != nullptr;
       rule = SymbolCandidatesNext(candidates))
    found.push_back(rule);
  return found;
}

// Fresh DefineTable, TranslateTable and CommandTable (Tables) while it
// lives; the earlier ones come back afterwards.
struct FreshTables {
  FreshTables() {
    saved[0] = Tables().defineTable;
    saved[1] = Tables().translateTable;
    saved[2] = Tables().commandTable;
    Tables().defineTable = SymbolTableCreate();
    Tables().translateTable = SymbolTableCreate();
    Tables().commandTable = SymbolTableCreate();
  }
  ~FreshTables() {
    SymbolTableDestroy(&Tables().defineTable);
    SymbolTableDestroy(&Tables().translateTable);
    SymbolTableDestroy(&Tables().commandTable);
    Tables().defineTable = saved[0];
    Tables().translateTable = saved[1];
    Tables().commandTable = saved[2];
  }
  FreshTables(const FreshTables&) = delete;
  FreshTables& operator=(const FreshTables&) = delete;
  SymbolTable* saved[3] = {};
};

class TableTest : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    tables_.emplace();
    gContext->side.optionalDepth = 0;
    DriverConnectLayers();  // #if names and #include reach the layers above, as in a processing call
  }

  void TearDown() override {
    tables_.reset();
    gContext->side.optionalDepth = 0;
    ScanTest::TearDown();
  }

  static std::string RuleText(const Rule* rule) {
    std::string text;
    RuleDump(rule, [](void* context, const char* piece) { *static_cast<std::string*>(context) += piece; }, &text);
    return text;
  }
  // The dump of the table's newest entry; "" for an empty table.
  static std::string Newest(const SymbolTable* table) {
    return table->newest != nullptr ? RuleText(table->newest->data) : "";
  }
  static int EntryCount(const SymbolTable* table) {
    int count = 0;
    for (const SymbolEntry* e = table->oldest; e != nullptr; e = e->newer) ++count;
    return count;
  }

 private:
  std::optional<FreshTables> tables_;
};

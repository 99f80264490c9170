// Set-up of the directive handler tests: the scanner tests' options, output
// and captured reports, fresh DefineTable, TranslateTable and CommandTable in
// the library state, and readable dumps of what the tables hold.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include "interface/driver.h"
#include "rules/compile_support.h"
#include "rules/pattern.h"
#include "rules/pattern_dump.h"
#include "scan_support.h"
#include "tables/symbol_table.h"

class TableTest : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    saved_[0] = Tables.defineTable;
    saved_[1] = Tables.translateTable;
    saved_[2] = Tables.commandTable;
    Tables.defineTable = SymbolTableCreate();
    Tables.translateTable = SymbolTableCreate();
    Tables.commandTable = SymbolTableCreate();
    OptionalDepth = 0;
    DriverConnectLayers();  // #if names and #include reach the layers above, as in a processing call
  }

  void TearDown() override {
    SymbolTableDestroy(&Tables.defineTable);
    SymbolTableDestroy(&Tables.translateTable);
    SymbolTableDestroy(&Tables.commandTable);
    Tables.defineTable = saved_[0];
    Tables.translateTable = saved_[1];
    Tables.commandTable = saved_[2];
    OptionalDepth = 0;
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
  SymbolTable* saved_[3] = {};
};

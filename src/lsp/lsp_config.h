// The language server's configuration: what the tool's options say, from
// the client's initializationOptions or the project file "vrkpp.json" at
// the workspace root. Both are one JSON object:
//   "includeDirs":  ["include"]        -I, relative to the workspace root
//   "defines":      ["DEBUG", "N=3"]   -D NAME[=VALUE]
//   "undefines":    ["__WIN32__"]      -U NAME, after the definitions
//   "header":       "myapp.ch"         -u HEADER (relative to the root)
//   "noStdHeader":  true               --no-std-header
//   "includeFiles": ["project.ch"]     -include FILE
#pragma once
#include <string>
#include <nlohmann/json.hpp>
#include "interface/document_analysis.h"

inline constexpr const char* kLspProjectFile = "vrkpp.json";

// Applies the fields of `object` to `settings`; a field that is missing
// leaves the setting as it is. Relative directories and files are taken
// from `root`. Returns what was wrong with it ("" when nothing was): a
// field of the wrong type is skipped.
std::string LspApplyConfig(const nlohmann::json& object, const std::string& root, AnalysisSettings& settings);
// Reads `root`/vrkpp.json into `settings` when it exists; what was wrong
// with it, or "".
std::string LspReadProjectFile(const std::string& root, AnalysisSettings& settings);

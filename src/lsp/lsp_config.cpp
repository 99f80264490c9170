// The configuration's fields, read with the JSON library.
#include "lsp/lsp_config.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

using nlohmann::json;

std::string FromRoot(const std::string& root, const std::string& name) {
  std::filesystem::path p(name);
  if (p.is_absolute() || root.empty()) return p.lexically_normal().generic_string();
  return (std::filesystem::path(root) / p).lexically_normal().generic_string();
}

// A file the tool, run at the root, finds as written there, else searches
// for along the include directories: named from the root when it is there.
std::string FileFromRoot(const std::string& root, const std::string& name) {
  std::error_code error;
  const std::string fromRoot = FromRoot(root, name);
  return std::filesystem::exists(fromRoot, error) ? fromRoot : name;
}

// The strings of an array field, or false when it is there and not an
// array of strings.
bool Strings(const json& object, const char* key, std::vector<std::string>& out, bool& present) {
  present = object.contains(key);
  if (!present) return true;
  const json& value = object.at(key);
  if (!value.is_array()) return false;
  out.clear();
  for (const json& item : value) {
    if (!item.is_string()) return false;
    out.push_back(item.get<std::string>());
  }
  return true;
}

// A name that -D and -U take: a letter or "_", then letters, digits, "_".
bool IsDefinableName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

AnalysisDefinition DefinitionOf(const std::string& text, bool undefine) {
  AnalysisDefinition d;
  d.undefine = undefine;
  const std::size_t equals = undefine ? std::string::npos : text.find('=');
  d.name = text.substr(0, equals);
  if (equals != std::string::npos) {
    d.value = text.substr(equals + 1);
    d.hasValue = true;
  }
  return d;
}

}  // namespace

std::string LspApplyConfig(const json& object, const std::string& root, AnalysisSettings& settings) {
  if (!object.is_object()) return "the configuration is not a JSON object";
  std::string problems;
  auto wrong = [&problems](const char* key, const char* expected) {
    problems += std::string(problems.empty() ? "" : "; ") + "\"" + key + "\" is not " + expected;
  };
  std::vector<std::string> items;
  bool present = false;
  if (!Strings(object, "includeDirs", items, present)) wrong("includeDirs", "an array of strings");
  else if (present) {
    settings.includeDirs.clear();
    for (const std::string& dir : items) settings.includeDirs.push_back(FromRoot(root, dir));
  }
  std::vector<std::string> defines;
  std::vector<std::string> undefines;
  bool definesPresent = false;
  bool undefinesPresent = false;
  if (!Strings(object, "defines", defines, definesPresent)) wrong("defines", "an array of strings");
  if (!Strings(object, "undefines", undefines, undefinesPresent)) wrong("undefines", "an array of strings");
  if (definesPresent || undefinesPresent) {
    settings.definitions.clear();
    auto add = [&](const std::string& text, bool undefine) {
      const AnalysisDefinition d = DefinitionOf(text, undefine);
      if (IsDefinableName(d.name)) settings.definitions.push_back(d);
      else wrong(undefine ? "undefines" : "defines", ("an identifier: '" + text + "'").c_str());
    };
    for (const std::string& d : defines) add(d, false);
    for (const std::string& u : undefines) add(u, true);
  }
  if (!Strings(object, "includeFiles", items, present)) wrong("includeFiles", "an array of strings");
  else if (present) {
    settings.extraHeaders.clear();
    for (const std::string& file : items) settings.extraHeaders.push_back(FileFromRoot(root, file));
  }
  if (object.contains("header")) {
    if (!object.at("header").is_string()) wrong("header", "a string");
    else {
      settings.header = FileFromRoot(root, object.at("header").get<std::string>());
      settings.headerGiven = true;
    }
  }
  if (object.contains("noStdHeader")) {
    if (!object.at("noStdHeader").is_boolean()) wrong("noStdHeader", "true or false");
    else settings.noStdHeader = object.at("noStdHeader").get<bool>();
  }
  return problems;
}

std::string LspReadProjectFile(const std::string& root, AnalysisSettings& settings) {
  const std::filesystem::path file = std::filesystem::path(root) / kLspProjectFile;
  std::error_code error;
  if (root.empty() || !std::filesystem::is_regular_file(file, error)) return {};
  std::ifstream in(file, std::ios::binary);
  json object = json::parse(in, nullptr, false);
  if (object.is_discarded()) return std::string(kLspProjectFile) + " is not valid JSON";
  std::string problems = LspApplyConfig(object, root, settings);
  return problems.empty() ? problems : std::string(kLspProjectFile) + ": " + problems;
}

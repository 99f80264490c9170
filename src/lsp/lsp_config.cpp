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

// A name that -D and -U take: a letter or "_", then letters, digits, "_".
bool IsDefinableName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// One reading of a configuration object.
struct ConfigReading {
  const std::string& root;
  AnalysisSettings& settings;
  std::vector<std::string> defines;    // as written, when "defines" is given
  std::vector<std::string> undefines;  // as written, when "undefines" is given
  bool definitionsGiven = false;
  std::string problems;

  void Wrong(const char* key, const std::string& expected) {
    problems += std::string(problems.empty() ? "" : "; ") + "\"" + key + "\" is not " + expected;
  }
  // The strings of an array, or false (and the field named) when it is not one.
  bool Strings(const json& value, const char* key, std::vector<std::string>& out) {
    if (!value.is_array() || !std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_string(); })) {
      Wrong(key, "an array of strings");
      return false;
    }
    out = value.get<std::vector<std::string>>();
    return true;
  }
};

// An array of names, each taken from the root by `from`, into `out`.
void ReadNames(const json& value, ConfigReading& r, const char* key, std::vector<std::string>& out,
               std::string (*from)(const std::string& root, const std::string& name)) {
  std::vector<std::string> names;
  if (!r.Strings(value, key, names)) return;
  out.clear();
  for (const std::string& name : names) out.push_back(from(r.root, name));
}

void ReadIncludeDirs(const json& value, ConfigReading& r, const char* key) {
  ReadNames(value, r, key, r.settings.includeDirs, FromRoot);
}

void ReadDefines(const json& value, ConfigReading& r, const char* key) {
  if (r.Strings(value, key, r.defines)) r.definitionsGiven = true;
}

void ReadUndefines(const json& value, ConfigReading& r, const char* key) {
  if (r.Strings(value, key, r.undefines)) r.definitionsGiven = true;
}

void ReadIncludeFiles(const json& value, ConfigReading& r, const char* key) {
  ReadNames(value, r, key, r.settings.extraHeaders, FileFromRoot);
}

void ReadHeader(const json& value, ConfigReading& r, const char* key) {
  if (!value.is_string()) return r.Wrong(key, "a string");
  r.settings.header = FileFromRoot(r.root, value.get<std::string>());
  r.settings.headerGiven = true;
}

void ReadNoStdHeader(const json& value, ConfigReading& r, const char* key) {
  if (!value.is_boolean()) return r.Wrong(key, "true or false");
  r.settings.noStdHeader = value.get<bool>();
}

using FieldReader = void (*)(const json& value, ConfigReading& r, const char* key);
struct ConfigField {
  const char* key;
  FieldReader read;
};
constexpr ConfigField kFields[] = {
    {"includeDirs", ReadIncludeDirs},   {"defines", ReadDefines}, {"undefines", ReadUndefines},
    {"includeFiles", ReadIncludeFiles}, {"header", ReadHeader},   {"noStdHeader", ReadNoStdHeader},
};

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

// The definitions, then the undefinitions; a name the tool would refuse is
// left out and named.
void SetDefinitions(ConfigReading& r) {
  r.settings.definitions.clear();
  auto add = [&r](const std::string& text, bool undefine) {
    const AnalysisDefinition d = DefinitionOf(text, undefine);
    if (IsDefinableName(d.name)) {
      r.settings.definitions.push_back(d);
    } else {
      r.Wrong(undefine ? "undefines" : "defines", "an identifier: '" + text + "'");
    }
  };
  for (const std::string& d : r.defines) add(d, false);
  for (const std::string& u : r.undefines) add(u, true);
}

}  // namespace

std::string LspApplyConfig(const json& object, const std::string& root, AnalysisSettings& settings) {
  if (!object.is_object()) return "the configuration is not a JSON object";
  ConfigReading r{root, settings, {}, {}, false, {}};
  for (const ConfigField& field : kFields)
    if (object.contains(field.key)) field.read(object.at(field.key), r, field.key);
  if (r.definitionsGiven) SetDefinitions(r);
  return r.problems;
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

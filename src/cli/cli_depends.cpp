// Dependency rules.
#include "cli/cli_depends.h"

#include <algorithm>
#include "platform/platform.h"

std::string CliMakeEscape(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == '$') out += '$';
    else if (c == ' ' || c == '\t' || c == '#') out += '\\';
    out += c;
  }
  return out;
}

std::string CliDependencyName(const std::string& opened) {
  if (kPlatformDirSeparator == '\\' || opened.find('\\') == std::string::npos) return opened;
  std::string found = opened;
  std::replace(found.begin(), found.end(), '\\', '/');
  // A name whose "/" form does not exist keeps its backslashes.
  return PlatformFileKindOf(found.c_str()) == PLATFORM_MISSING ? opened : found;
}

std::string CliDependencyRule(const CliDependencies& deps, const std::string& defaultTarget,
                              const std::vector<CliOpenedFile>& files) {
  std::string rule;
  if (deps.targets.empty()) {
    rule = CliMakeEscape(defaultTarget);
  } else {
    // Given targets are joined unescaped, so any escaping must already be in them.
    for (std::size_t i = 0; i < deps.targets.size(); ++i) rule += (i > 0 ? " " : "") + deps.targets[i];
  }
  rule += ":";
  std::vector<std::string> listed;
  for (const CliOpenedFile& f : files)
    if (!(deps.userOnly && f.system)) listed.push_back(CliMakeEscape(CliDependencyName(f.name)));
  for (std::size_t i = 0; i < listed.size(); ++i) rule += (i == 0 ? " " : " \\\n  ") + listed[i];
  rule += "\n";
  // A rule without prerequisites lets make carry on after a listed header is deleted.
  if (deps.phony)
    for (std::size_t i = 1; i < listed.size(); ++i) rule += "\n" + listed[i] + ":\n";
  return rule;
}

// The set-up of one file's run: definitions, the include search, the
// report settings and the plug-in options.
#include "cli/cli_setup.h"

#include <cstdio>
#include <cstdlib>
#include "cli/cli.h"
#include "platform/platform.h"
#include "vrkpp/vrkcfe.h"
#include "vrkpp/vrkpp.h"
#include "vrkpp/vrkpp_options.h"

// Replays the options in command-line order: each first erases what earlier ones said of its name
// and then records itself, so a name ends up once, in `defines` or in `undefines`. With -D A=1 -U
// A -D A=2 only A=2 is left.
CliDefinitionSet CliResolveDefinitions(const CliOptions& o) {
  CliDefinitionSet set;
  for (const CliDefinition& d : o.definitions) {
    // Walks backwards so that an erase shifts only entries already visited.
    for (std::size_t i = set.defines.size(); i-- > 0;)
      if (set.defines[i].name == d.name) set.defines.erase(set.defines.begin() + static_cast<std::ptrdiff_t>(i));
    std::erase(set.undefines, d.name);
    if (d.undefine) set.undefines.push_back(d.name);
    else set.defines.push_back(d);
  }
  // Going from the last definition to the first and inserting each at the front keeps the
  // command-line order: for F(a) then G(a), G's line goes in first and F's lands before it.
  for (std::size_t i = set.defines.size(); i-- > 0;) {
    const CliDefinition& d = set.defines[i];
    if (d.params.empty()) continue;
    // The line is built before the erase, because `d` refers into the vector.
    set.parameterHeader.insert(0, "#define " + d.name + d.params + " " + d.value + "\n");
    set.defines.erase(set.defines.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return set;
}

std::vector<CliSearchDir> CliAddIncludeDirs(const CliOptions& o, const std::string& file, const std::string& bundled) {
  std::vector<CliSearchDir> search = {{".", "the working directory; not for #include <...>"}};
  auto add = [&search](const std::string& dir, const char* why) {
    DMM_addIncludePath(const_cast<char*>(dir.c_str()));
    search.push_back({dir, why});
  };
  std::size_t slash = file.find_last_of("\\/");
  // "src/a.prg" gives "src" and "/a.prg" gives "/", not an empty name; a bare "a.prg" adds
  // nothing.
  if (slash != std::string::npos) add(file.substr(0, slash == 0 ? 1 : slash), "the source's directory");
  for (const std::string& dir : o.includeDirs) add(dir, "-I");
  if (const char* env = std::getenv("INCLUDE")) {
    std::string all = env;
    std::size_t start = 0;
    // Ends once `start` is past the size, which the last piece brings about; "a;;b" adds a and b,
    // the empty piece being skipped.
    while (start <= all.size()) {
      std::size_t end = all.find(';', start);
      if (end == std::string::npos) end = all.size();
      std::string piece = all.substr(start, end - start);
      if (!piece.empty()) add(piece, "INCLUDE");
      start = end + 1;
    }
  }
  // Listed for display only: unlike the entries made by `add`, it is not passed to
  // DMM_addIncludePath here.
  if (!bundled.empty()) search.push_back({bundled, "the bundled headers"});
  return search;
}

void CliShowSearch(const std::string& file, const std::vector<CliSearchDir>& search) {
  std::string text = "include search for " + file + ", in order:\n";
  for (const CliSearchDir& d : search) text += "  " + d.dir + " (" + d.why + ")\n";
  // Pending standard output goes first, so the two streams keep their order when they share a
  // destination.
  std::fflush(stdout);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool CliUseColour(const CliOptions& o, const char* noColour, bool terminal) {
  if (o.format != DiagnosticsFormat::Gcc) return false;
  if (!o.colourGiven && noColour != nullptr && *noColour != '\0') return false;
  return o.colour == ColourChoice::Always || (o.colour == ColourChoice::Auto && terminal);
}

bool CliColourNow(const CliOptions& o) { return CliUseColour(o, std::getenv("NO_COLOR"), PlatformIsTerminal(stderr)); }

// `hiddenName`, `shownName` and `parameterHeader` stay empty here, which the report code takes as
// no renaming.
CliReportConfig CliReportConfigOf(const CliOptions& o) {
  CliReportConfig c;
  c.format = o.format;
  c.colour = CliColourNow(o);
  c.noWarnings = o.noWarnings;
  c.warningsAreErrors = o.warningsAreErrors;
  const std::string home = CliStandardHeaderDirectory();  // the bundled header's directory, searched last
  if (!home.empty()) c.bundledDirs = {home};
  c.headerIsProducts = !o.headerGiven;
  c.showIncludes = o.showIncludes;
  return c;
}

void CliRegisterPluginOptions(const CliOptions& o) {
  // The option states a refusal, so the flag is inverted: 0 with --allow-plugins, 1 without.
  OptionNew(OptPluginsRefused, CliText("NOPLUGINS"), o.allowPlugins ? 0 : 1, 0);
  OptionNew(OptPluginsPerCall, CliText("PLUGINSPERCALL"), 1, 0);
}

// vrkcfe: the option store. Options are kept in a small table indexed by
// id; ids outside the table are not stored and read as unset.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "vrkpp/vrkcfe.h"

namespace {

constexpr int kOptionIds = 256;  // ids 0..255: room for every id of vrkpp/vrkpp_options.h
constexpr std::size_t kOptionNameCapacity = 32;  // a name is a short word ("NOERROR"); longer ones are cut

struct Option {
  bool registered;
  bool set;
  bool takesString;
  char name[kOptionNameCapacity];  // kept in place: registering allocates nothing, so it cannot fail
  char* value;
};

Option gOptions[kOptionIds];

Option* Find(int id) { return id >= 0 && id < kOptionIds ? &gOptions[id] : nullptr; }

// A string value is a host's text of any length; a host that runs out of
// memory setting one is told so before the process ends.
char* CopyText(const char* text) {
  if (text == nullptr) return nullptr;
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy == nullptr) {
    std::fprintf(stderr, "vrkpp: fatal: out of memory (an option value of %zu bytes)\n", n);
    std::fflush(stderr);
    std::abort();
  }
  std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

extern "C" {

void InitOptions(void) {
  for (Option& o : gOptions) {
    std::free(o.value);
    o = Option{};
  }
}

void OptionNew(int id, char* name, unsigned long initial, unsigned long takesString) {
  Option* o = Find(id);
  if (o == nullptr) return;
  std::snprintf(o->name, sizeof o->name, "%s", name != nullptr ? name : "");
  o->registered = true;
  o->set = initial != 0;
  o->takesString = takesString != 0;
}

int OptionIsSet(int id) {
  Option* o = Find(id);
  return o != nullptr && o->set ? 1 : 0;
}

void OptionSet(int id, unsigned long state) {
  Option* o = Find(id);
  if (o == nullptr) return;
  o->registered = true;
  o->set = state != 0;
}

char* OptionGetString(int id) {
  Option* o = Find(id);
  return o != nullptr ? o->value : nullptr;
}

void OptionSetString(int id, char* value) {
  Option* o = Find(id);
  if (o == nullptr) return;
  std::free(o->value);
  o->value = CopyText(value);
  o->registered = true;
  o->takesString = true;
  o->set = true;
}

int cfeAbortIfSignalCatched(void) { return 0; }

}  // extern "C"

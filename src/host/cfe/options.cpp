// vrkcfe: the option store. Options are kept in a small table indexed by
// id; ids outside the table are not stored and read as unset.
#include <cstdlib>
#include <cstring>
#include "vrkpp/vrkcfe.h"

namespace {

constexpr int kOptionIds = 256;  // ids 0..255: room for every id of vrkpp/vrkpp_options.h

struct Option {
  bool registered;
  bool set;
  bool takesString;
  char* name;
  char* value;
};

Option gOptions[kOptionIds];

Option* Find(int id) { return id >= 0 && id < kOptionIds ? &gOptions[id] : nullptr; }

char* CopyText(const char* text) {
  if (text == nullptr) return nullptr;
  std::size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy == nullptr) std::abort();
  std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

extern "C" {

void InitOptions(void) {
  for (Option& o : gOptions) {
    std::free(o.name);
    std::free(o.value);
    o = Option{};
  }
}

void OptionNew(int id, char* name, unsigned long initial, unsigned long takesString) {
  Option* o = Find(id);
  if (o == nullptr) return;
  std::free(o->name);
  o->name = CopyText(name);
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

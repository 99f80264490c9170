// vrkgen: FixList, a singly linked list of named entries kept in append
// order. Each node owns a copy of its name. Out of memory, a list or node
// is not made: the caller is given null.
#include <cstring>
#include "vrkpp/vrkerr.h"
#include "vrkpp/vrkgen.h"

extern "C" {

struct FixList* FixList(void) { return static_cast<struct FixList*>(Vk2TryCalloc(1, sizeof(struct FixList))); }

struct FixNode* FixNode(int fixType, char* name, int line, int extra) {
  auto* node = static_cast<struct FixNode*>(Vk2TryCalloc(1, sizeof(struct FixNode)));
  if (node == nullptr) return nullptr;
  const char* text = name != nullptr ? name : "";
  std::size_t n = std::strlen(text) + 1;
  node->name = static_cast<char*>(Vk2TryMalloc(static_cast<unsigned>(n)));
  if (node->name == nullptr) {
    ndbgfree(node);
    return nullptr;
  }
  std::memcpy(node->name, text, n);
  node->fixType = fixType;
  node->line = line;
  node->extra = extra;
  return node;
}

// The list takes the node over and FixListDelete frees it, so a node must not be in two lists.
void FixListAppend(struct FixList* list, struct FixNode* node) {
  if (list == nullptr || node == nullptr) return;
  node->next = nullptr;
  // A null last means an empty list: the node then becomes first as well as last.
  if (list->last != nullptr) list->last->next = node; else list->first = node;
  list->last = node;
  ++list->count;
}

void FixListDelete(struct FixList** list) {
  if (list == nullptr || *list == nullptr) return;
  for (struct FixNode* node = (*list)->first; node != nullptr;) {
    // Read now, because the node holding the link is freed below.
    struct FixNode* next = node->next;
    ndbgfree(node->name);
    ndbgfree(node);
    node = next;
  }
  ndbgfree(*list);
  *list = nullptr;
}

}  // extern "C"

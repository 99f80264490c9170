/* vrkgen: the growable byte buffer (CodeBuf) and the file list (FixList) of
   the compiler family. */
#pragma once
#include <stdint.h>
#include <vrkpp/vrk_export.h>
#ifdef VRK_BUILDING_HOST
#  define VRKGEN_API VRK_EXPORT_SYMBOL
#else
#  define VRKGEN_API VRK_IMPORT_SYMBOL
#endif
/* In C++ the functions CodeBuf, FixList and FixNode hide the structure
   names of the same spelling: write `struct CodeBuf*` for the type. */
#if defined(__cplusplus) && defined(__GNUC__)
#  pragma GCC diagnostic push
#  pragma GCC diagnostic ignored "-Wshadow"
#endif
#ifdef __cplusplus
extern "C" {
#endif

/* The first two fields are fixed: callers read the bytes and the count, and
   may lower the count to drop bytes from the end. No NUL follows the bytes. */
struct CodeBuf {
  char* bytes;        /* start of the bytes */
  uint32_t count;     /* bytes in use */
  uint32_t capacity;  /* bytes allocated */
};

/* A new empty buffer with room for `size` bytes (at least 16); null when
   memory runs out. */
VRKGEN_API struct CodeBuf* CodeBuf(unsigned long size);
/* Makes room for `more` bytes after those in use: 1, or 0 when memory runs
   out or the buffer would pass 2 GiB (the buffer then stays as it was). A
   caller that makes room first never has an append fail. */
VRKGEN_API int CodeBufReserve(struct CodeBuf* buf, unsigned long more);
/* Appends one byte, or `count` bytes (nothing for count <= 0), growing; a
   buffer that cannot grow ends the process with a message. */
VRKGEN_API void CodeBufPutByte(struct CodeBuf* buf, char byte);
VRKGEN_API void CodeBufPutData(struct CodeBuf* buf, char* data, int count);
/* Frees the buffer and sets *buf to null; null is ignored. */
VRKGEN_API void CodeBufDelete(struct CodeBuf** buf);

/* One entry of a FixList; it owns a copy of its name. */
struct FixNode {
  struct FixNode* next;  /* next node in append order, null at the end */
  int fixType;           /* 11 for a required file */
  char* name;            /* owned copy, never null */
  int line;
  int extra;
};

struct FixList {
  struct FixNode* first;
  struct FixNode* last;
  int count;
};

/* A new empty list; null when memory runs out. */
VRKGEN_API struct FixList* FixList(void);
/* A new unlinked node holding a copy of `name` (null gives ""); null when
   memory runs out. */
VRKGEN_API struct FixNode* FixNode(int fixType, char* name, int line, int extra);
/* Appends `node` at the end; the list owns it from now on. */
VRKGEN_API void FixListAppend(struct FixList* list, struct FixNode* node);
/* Frees the list with its nodes and sets *list to null; null is ignored. */
VRKGEN_API void FixListDelete(struct FixList** list);

#ifdef __cplusplus
}
#endif
#if defined(__cplusplus) && defined(__GNUC__)
#  pragma GCC diagnostic pop
#endif

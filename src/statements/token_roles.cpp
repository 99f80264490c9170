// The skip of a token pass over the plain start of a line.
#include "statements/token_roles.h"

#include "scan/text.h"

const char* SkipPlainTokens(const char* line, const char* limit, int& flag, int& saved) {
  const char* plainEnd = line;
  while (plainEnd < limit && (kTokenRoles.role[static_cast<unsigned char>(*plainEnd)] & kRolePlain) != 0) ++plainEnd;
  const char* resume = plainEnd;
  while (resume > line && IsIdentChar(CharAt(resume - 1))) --resume;
  const char* last = resume;
  while (last > line && IsBlank(CharAt(last - 1))) --last;
  bool word = false;  // a run of identifier characters holds a word unless it is all digits
  for (; last > line && IsIdentChar(CharAt(last - 1)); --last) word = word || !IsDigit(CharAt(last - 1));
  flag = saved = word ? 1 : 0;
  return resume;
}

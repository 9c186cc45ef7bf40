/*
 * Turns a call to an unbuilt routine into a recorded failure that xplchk can reinstate from the
 * saved name.
 */
#include "engine/core/placeholder.h"

#include <cstdio>
#include <string>

#include "engine/core/logwr.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "platform/runtime/units.h"

namespace orbe {

void xplace(const char* name) {
  xrtcod = 6;
  xertyp = kNotBuiltMessage;
  if (xplnam.is_blank()) xplnam = name;
  std::string line = std::string(" - ") + name + " is not built in this version";
  // A failed log write falls through to standard error, just as a closed log does.
  if (xlogop == 1 && xlogln(line) == rt::kOk) return;
  std::fprintf(stderr, "%s\n", line.c_str());
}

bool xplchk() {
  if (xplnam.is_blank()) return false;
  xrtcod = 6;
  xertyp = kNotBuiltMessage;
  return true;
}

}  // namespace orbe

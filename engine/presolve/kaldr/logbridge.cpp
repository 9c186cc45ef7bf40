#include "engine/presolve/kaldr/logbridge.h"

#include <string>

#include "engine/core/logwr.h"
#include "engine/core/params.h"
#include "engine/core/state.h"

namespace orbe {

// Writes one presolve line to the log stream.
void xlgtxt(const char* text) {
  // 1. A blank, then the text cut at its first NUL or after 100 characters,
  //    padded with blanks to 100.
  std::string record(101, ' ');
  for (int k = 0; text != nullptr && k < 100 && text[k] != '\0'; ++k) record[k + 1] = text[k];
  // 2. The log file when one is written, else standard output: on every call.
  xoutun = xlogfl >= 1 ? 7 : 6;
  // 3. The line itself from output level 2.
  if (xoutlv >= 2) xlogln(record);
}

}  // namespace orbe

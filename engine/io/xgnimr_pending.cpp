// Stand-in for the internal model build until it is built: fails loudly.
#include "engine/core/placeholder.h"
#include "engine/io/mpsrec.h"

namespace orbe {

void xgnimr() { xplace("xgnimr"); }

}  // namespace orbe

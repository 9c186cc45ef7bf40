// Stand-ins for the LU update until it is built: each fails loudly.
#include "engine/core/placeholder.h"
#include "engine/lu/luupd.h"

namespace orbe {

void xluupd() { xplace("xluupd"); }
void xluup2() { xplace("xluup2"); }

}  // namespace orbe

// Stand-ins for the basis files until they are built: each fails loudly.
#include "engine/core/placeholder.h"
#include "engine/io/modfiles.h"

namespace orbe {

void xinbas() { xplace("xinbas"); }
void xrsbas() { xplace("xrsbas"); }
void xsvbas() { xplace("xsvbas"); }

}  // namespace orbe

// Stand-ins for model export, the triplet reader and the basis files until they are built: each
// fails loudly.
#include "engine/core/placeholder.h"
#include "engine/io/modfiles.h"

namespace orbe {

void xcrmps() { xplace("xcrmps"); }
void xwrimr() { xplace("xwrimr"); }
void xrdtrp() { xplace("xrdtrp"); }
void xinbas() { xplace("xinbas"); }
void xrsbas() { xplace("xrsbas"); }
void xsvbas() { xplace("xsvbas"); }

}  // namespace orbe

// engine/lu/lufac2.cpp — the routines of the second LU variant, which are not
// built in this version: each fails loudly.
#include "engine/core/placeholder.h"
#include "engine/lu/lufac.h"

namespace orbe {

void xfactr2() { xplace("xfactr2"); }
void xgnuco2() { xplace("xgnuco2"); }

}  // namespace orbe

// Stand-ins for the rounding heuristics until they are built: each fails
// loudly. Only local search type 5, which no setting selects, reaches them.
#include "engine/core/placeholder.h"
#include "engine/mip/mipstate.h"

namespace orbe {

void xrounde(int& rule, double* a) {
  (void)rule;
  (void)a;
  xplace("xrounde");
}

void xhfxbd() { xplace("xhfxbd"); }

}  // namespace orbe

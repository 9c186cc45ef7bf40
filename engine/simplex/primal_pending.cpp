// Stand-ins for the big-M treatment and the bound perturbation of the primal
// simplex until they are built: each fails loudly. The primal reaches them
// only with big-M requested (xusebm >= 1) or a perturbation in force.
#include "engine/core/placeholder.h"
#include "engine/simplex/primal.h"

namespace orbe {

void xbmini() { xplace("xbmini"); }
void xbmlvg() { xplace("xbmlvg"); }
int xbmcln() {
  xplace("xbmcln");
  return 0;
}
void xbminc() { xplace("xbminc"); }
void xpperb() { xplace("xpperb"); }
void xpundo() { xplace("xpundo"); }

}  // namespace orbe

// Stand-ins for the local-branching routines the initial heuristic calls
// until they are built: each fails loudly, so no run passes a missing step
// off as done.
#include "engine/mip/heur_deps_pending.h"

#include "engine/core/placeholder.h"

namespace orbe {

void locBra(int& flag) {
  (void)flag;
  xplace("locBra");
}
void locBra2(int& flag) {
  (void)flag;
  xplace("locBra2");
}
void xlbrlx() { xplace("xlbrlx"); }

}  // namespace orbe

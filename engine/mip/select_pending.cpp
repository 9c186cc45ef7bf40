// Stand-ins for the node selection, the node estimate update and the move
// of nodes to the node file until they are built: each fails loudly. The
// node fetch reaches the selection for every jump away from the sibling of
// the child just solved (node selection other than depth-first); the node
// store reaches the estimate update and the move only when the table fills.
#include "engine/core/placeholder.h"
#include "engine/mip/mipstate.h"

namespace orbe {

void xselnd() { xplace("xselnd"); }

void xestup() { xplace("xestup"); }

void xworno(int& k) {
  (void)k;
  xplace("xworno");
}

}  // namespace orbe

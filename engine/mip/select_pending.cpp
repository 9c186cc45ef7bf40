// Stand-ins for the node selection, the node estimate update and the node
// table compression until they are built: each fails loudly. The node fetch
// reaches the selection for every jump away from the sibling of the child
// just solved (node selection other than depth-first); the node store reaches
// the estimate update when the table fills, and the node LP solve reaches the
// compression only inside a search (a node table kept, from the second node on).
#include "engine/core/placeholder.h"
#include "engine/mip/mipstate.h"

namespace orbe {

void xselnd() { xplace("xselnd"); }

void xestup() { xplace("xestup"); }

void xcmnod(int& mode) {
  (void)mode;
  xplace("xcmnod");
}

}  // namespace orbe

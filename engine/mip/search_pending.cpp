// Stand-ins for the node table compression and the read-back of the node
// file until they are built: each fails loudly. The node LP solve reaches
// them only inside a search (a node table kept, from the second node on).
#include "engine/core/placeholder.h"
#include "engine/mip/mipstate.h"

namespace orbe {

void xcmnod(int& mode) {
  (void)mode;
  xplace("xcmnod");
}

void xreano(int& k) {
  (void)k;
  xplace("xreano");
}

}  // namespace orbe

// Stand-ins for the node file until it is built: each fails loudly. The node
// store reaches the move to the file only when the table fills, the node LP
// solve reaches the read-back inside a search, and the integer phase's end
// closes the file.
#include "engine/core/placeholder.h"
#include "engine/mip/mipstate.h"

namespace orbe {

void xworno(int& k) {
  (void)k;
  xplace("xworno");
}

void xreano(int& k) {
  (void)k;
  xplace("xreano");
}

void xclnof() { xplace("xclnof"); }

}  // namespace orbe

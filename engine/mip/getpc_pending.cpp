// Stand-in for the recomputation of the node estimates until it is built:
// it fails loudly. Only the old set-up's reset of a node move reaches it.
#include "engine/core/placeholder.h"
#include "engine/mip/pseudocost.h"

namespace orbe {

void xgetpc() { xplace("xgetpc"); }

}  // namespace orbe

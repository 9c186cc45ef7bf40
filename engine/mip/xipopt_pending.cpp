// Stand-in for the integer phase until it is built: it fails loudly, so a
// solve never passes the integer phase off as done.
#include "engine/core/placeholder.h"
#include "engine/mip/mipstate.h"

namespace orbe {

void xipopt(double* base) {
  (void)base;
  xplace("xipopt");
}

}  // namespace orbe

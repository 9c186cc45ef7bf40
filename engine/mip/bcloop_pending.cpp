// Stand-ins for the routines of engine/mip/bcloop_pending.h: each fails
// loudly, so a solve never passes a missing step off as done.
#include "engine/mip/bcloop_pending.h"

#include "engine/core/placeholder.h"

namespace orbe {

void xsupro(double* work) {
  (void)work;
  xplace("xsupro");
}

}  // namespace orbe

// Stand-ins for the routines of engine/ipp/sep_pending.h: each fails
// loudly, so a root pass never passes a missing separator off as done. The
// object builders leave their slot null.
#include "engine/ipp/sep_pending.h"

#include "engine/core/placeholder.h"

namespace orbe {

void xflwcu(double*) { xplace("xflwcu"); }

}  // namespace orbe

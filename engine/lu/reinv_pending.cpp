// Stand-ins for the refactorization control until it is built: each fails
// loudly.
#include "engine/core/placeholder.h"
#include "engine/lu/reinv.h"

namespace orbe {

void xlutrg() { xplace("xlutrg"); }
void xreinv() { xplace("xreinv"); }
void xrcbas() { xplace("xrcbas"); }

}  // namespace orbe

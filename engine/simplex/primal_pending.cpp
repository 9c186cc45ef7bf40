// Stand-ins for the primal simplex until it is built: each fails loudly, so
// an LP handed to the primal is never reported as solved.
#include "engine/core/placeholder.h"
#include "engine/simplex/primal.h"

namespace orbe {

void xprim() { xplace("xprim"); }
void xpundo() { xplace("xpundo"); }

}  // namespace orbe

// Stand-in for the LP preprocessing until it is built: fails loudly.
#include "engine/core/placeholder.h"
#include "engine/presolve/lpprep.h"

namespace orbe {

void xprepr() { xplace("xprepr"); }

}  // namespace orbe

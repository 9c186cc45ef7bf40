// Stand-in for the solve entry until it is built: fails loudly.
#include "engine/core/placeholder.h"
#include "engine/simplex/solve.h"

namespace orbe {

void xsolmp(int& /*sense*/, int& /*status*/, int& /*phase*/, double& /*fval*/) { xplace("xsolmp"); }

}  // namespace orbe

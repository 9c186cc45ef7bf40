// Stand-in for the presolve passes until they are built: fails loudly and
// abandons the presolve.
#include "engine/core/placeholder.h"
#include "engine/presolve/kaldr/presolve.h"

namespace orbe {

void presolve_loop(PresolveContext&, PresolveArrays& a, std::int32_t&) {
  xplace("presolve_loop");
  *a.result = kPresolveNotBuilt;
}

}  // namespace orbe

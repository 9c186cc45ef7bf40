// Stand-in for the presolve scaling until it is built: fails loudly and
// abandons the presolve.
#include "engine/core/placeholder.h"
#include "engine/presolve/kaldr/presolve.h"

namespace orbe {

void scaling(PresolveContext&, const std::int32_t*, std::int32_t*, double*, double*, double*, double*, double*,
             double*, const std::int32_t*, double*, double*, std::int32_t, std::int32_t, double*, double*, double*,
             double, std::int32_t& rc) {
  xplace("scaling");
  rc = kPresolveNotBuilt;
}

}  // namespace orbe

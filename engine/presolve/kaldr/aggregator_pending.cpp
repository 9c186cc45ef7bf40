// Stand-in for the aggregator until it is built: fails loudly and abandons
// the presolve.
#include "engine/core/placeholder.h"
#include "engine/presolve/kaldr/presolve.h"

namespace orbe {

void aggregator(PresolveContext&, std::int32_t*, ArrayDesc&, ArrayDesc&, ArrayDesc&, std::int32_t*, std::int32_t*,
                double*, double*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*,
                const std::int32_t*, double*, double*, std::int32_t*, std::int32_t&, std::int32_t*, std::int32_t*,
                std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, double*,
                double&, std::int32_t&, std::int32_t*, std::int32_t*, double*, std::int32_t& rc) {
  xplace("aggregator");
  rc = kPresolveNotBuilt;
}

}  // namespace orbe

// Stand-ins for the aggregator's dependent-row step and sparser until they
// are built: each fails loudly and abandons the presolve.
#include "engine/core/placeholder.h"
#include "engine/presolve/kaldr/aggregator.h"
#include "engine/presolve/kaldr/presolve.h"

namespace orbe {

// Only rc is named because the body uses no other argument: the column and row files, the counts,
// stepcode and prehis are left as the caller passed them. The parameter types must match
// aggregator.h exactly, or this becomes a separate overload and calls to the declared one fail to
// link.
void deprows(PresolveContext&, std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t*, std::int32_t*,
             std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, ArrayDesc&, std::int32_t*,
             ArrayDesc&, std::int32_t*, std::int32_t*, double*, const std::int32_t*, std::int32_t*, std::int32_t*,
             double*, std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, double*, std::int32_t&, std::int32_t&,
             std::int32_t*, std::int32_t& rc) {
  xplace("deprows");
  rc = kPresolveNotBuilt;
}

void sparser(PresolveContext&, std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t*, std::int32_t*, std::int32_t*,
             std::int32_t*, double*, std::int32_t*, std::int32_t*, std::int32_t*, double*, const std::int32_t*,
             const std::int32_t*, double*, const std::int32_t*, std::int32_t*, std::int32_t*, const double&,
             const double&, const double&, const double&, const double&, std::int32_t& rc) {
  xplace("sparser");
  // The outcome reaches the caller through rc alone, so it has to be tested after this call too,
  // although the declaration describes rc as staying 0.
  rc = kPresolveNotBuilt;
}

}  // namespace orbe

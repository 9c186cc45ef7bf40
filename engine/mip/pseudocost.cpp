// The start of the pseudo costs.
#include "engine/mip/pseudocost.h"

#include <cmath>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/mip/mipstate.h"

namespace orbe {

void xpcset() {
  const bool from_costs = xpcini == 1;
  for (int j = 1; j <= xn; ++j) {
    xpcinl[j] = 0;
    xpcinu[j] = 0;
    const float c = from_costs ? static_cast<float>(std::fabs(xcost[j])) : 0.0f;
    xpcl[j] = c;
    xpcu[j] = c;
  }
}

}  // namespace orbe

#include "engine/core/readback.h"

#include "engine/core/settings.h"
#include "engine/core/state.h"
#include "platform/runtime/units.h"

namespace orbe {

// Closes every engine unit; the node file and the presolve scratch files go.
void xclose() {
  for (int unit = 1; unit <= rt::kMaxUnit; ++unit) {
    const bool scratch = unit == xndfun || unit == xtmpun || unit == xbndun;
    // Errors of the close are of no consequence here. Deletion spares a file
    // that existed before the engine opened it under a caller's name.
    rt::close(unit, scratch ? rt::Disposition::kDelete : rt::Disposition::kKeep);
  }
  xlogop = 0;
}

}  // namespace orbe

#include "engine/core/close.h"

#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/progress.h"
#include "engine/core/runfiles.h"
#include "engine/core/state.h"
#include "platform/runtime/units.h"

namespace orbe {

// Closes every engine unit; the node file and the presolve scratch files go.
// The host side registered for the progress events goes with them.
void xclose() {
  // Lines kept for a log file that was never released go to it now; a debug
  // file the run made and left empty goes.
  if (xloghd == 1) xlogrl(kLogToFile);
  xdbcls();
  for (int unit = 1; unit <= rt::kMaxUnit; ++unit) {
    const bool scratch = unit == xndfun || unit == xtmpun || unit == xbndun;
    // Errors of the close are of no consequence here. Deletion spares a file
    // that existed before the engine opened it under a caller's name.
    rt::close(unit, scratch ? rt::Disposition::kDelete : rt::Disposition::kKeep);
  }
  xlogop = 0;
  set_progress_sink(nullptr);
}

}  // namespace orbe

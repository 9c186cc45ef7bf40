// The incumbent update of the search: every integral LP solution of the
// integer phase becomes the incumbent, with its cut-off, its status codes and
// vectors and its lines in the integer-solution log; then the global gap test
// may end the search.
#include "engine/mip/incumbent.h"

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/gaps.h"
#include "engine/mip/ipcert.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/result.h"
#include "engine/report/intlog.h"
#include "engine/report/solstat.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

// Records a new integer solution and has it reported.
void xincup() {
  // The solution has nowhere to go without the integer blocks.
  if (xintso == nullptr || xdjint == nullptr || lptyp == nullptr) {
    xassrt("xincup", __LINE__, "integer solution blocks laid out");
    return;
  }
  // The solution holds for the model as given, or it is a failure.
  if (!xipcrt()) return;
  // 1. Count it.
  ++xnints;
  ++xnislg;
  // 2. Record it before anything is written, so that a failing file never
  //    leaves the count and the objective of one solution beside the vectors
  //    of another: incumbent, value in the user's sense, cut-off, status
  //    codes and vectors.
  zbest = xlpobj;
  xipfun = xmaxfl == 1 ? -xlpobj : xlpobj;
  xcutup();
  const double minutes = (xclock() - xiptm0) / 60.0 + xsipti;
  xsolsi();
  // 3.-4. The table line, the log line and the solution report.
  if (!xintlg(minutes)) return;
  // 5. Recorded; the gap test may end the search.
  xrtcod = 8;
  xtglgp();
}

}  // namespace orbe

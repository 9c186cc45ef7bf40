// The "LP - preprocessing" page of the statistics file and the summary of
// the reduced model on the log.
#include <cstdint>

#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/io/stats.h"
#include "engine/lu/basis.h"
#include "engine/presolve/lpprep.h"
#include "platform/runtime/units.h"

namespace orbe {

void xstprp(const std::int32_t* stat, const std::int32_t* nenta) {
  // 1. The file, opened and rewound on first use; a failed open ends the
  //    page silently.
  if (xopsta < 1) {
    rt::OpenSpec spec;
    spec.file = xfnsta.trimmed();
    spec.status = rt::Status::kUnknown;
    if (rt::open(xstaun, spec) != rt::kOk || rt::rewind(xstaun) != rt::kOk) return;
    xopsta = 1;
  }
  // 2. Removed rows, active nonzeros and the nonzeros inactivated.
  const int m = xm, n = xn;
  std::int64_t rows = 0, active = 0;
  for (int i = 1; i <= m; ++i) rows += stat[n + i] < -1;
  for (int j = 1; j <= n; ++j)
    if (stat[j] > -2) active += nenta[j];
  const std::int64_t gone = xnzstg - active;
  // 3. Title and the pairs; nonzeros added show as such.
  using namespace stgrid;
  const char* pair = "(1X,A,T24,I10,T42,A,T65,I10)";
  auto line = [&](const char* l1, std::int64_t v1, const char* l2, std::int64_t v2) {
    return put(rt::format(pair, {l1, v1, l2, v2}));
  };
  const bool added = gone < 0;
  if (!title("LP - preprocessing", 28, "") || !line("presolve level", xlppre, "presolve type", xpreme) ||
      !line("rows removed", rows, "active rows", m - rows) ||
      !line("variables removed", xbinar, "active variables", n - xbinar) ||
      !line(added ? "nonzeros added" : "nonzeros inactivated", added ? -gone : gone, "active nonzeros", active) ||
      !put(rt::format("(1X,A,T26,I8,T42,A,T67,F8.2)",
                      {"active integer vars.", xmxjac, "cp-time (secs)", xpivot})) ||
      !flush())
    return;
  // 4. The summary on the log.
  if (xoutlv >= 2) {
    xlogfm("(3X,A,I10)", {"active rows          ", m - rows});
    xlogfm("(3X,A,I10)", {"active variables     ", n - xbinar});
    xlogfm("(3X,A,I10)", {"active nonzeros      ", active});
    xlogfm("(3X,A,I10)", {"integer variables    ", xmxjac});
    xlogfm("(3X,A,F10.2)", {"cp-time (sec)        ", xpivot});
  }
}

}  // namespace orbe

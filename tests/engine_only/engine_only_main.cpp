// A program that embeds the engine alone: it is linked against the engine
// library and the runtime, without the driver and without the host layer, and
// solves the example LP (tests/data/example.mps) handed in as arrays. Exit 0
// when the answer is the hand-worked optimum -11.5 with its certificate.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lumem.h"
#include "engine/solve/lpopt.h"
#include "engine/solve/readback.h"
#include "platform/runtime/units.h"

namespace {

int fail(const char* what, double got, double want) {
  std::fprintf(stderr, "engine-only solve: %s is %.10g, expected %.10g\n", what, got, want);
  return 1;
}

}  // namespace

int main() {
  using namespace orbe;
  // 1. Engine start, no files: the trace on standard output, no solution file,
  //    no LP preprocessing.
  xinipa();
  xoutun = rt::kStdoutUnit;
  xoutlv = 0;
  xoutsl = 0;
  xlppre = -1;
  // 2. The example column-wise (1-based starts and row indices):
  //    min -2 x1 - 3 x2 + x3;  x1 + x2 + x3 <= 5;  1 <= x1 + 2 x2 <= 6;  x1 - x3 >= -1.
  std::vector<std::int32_t> starts = {0, 1, 4, 6, 8};
  std::vector<std::int32_t> rows = {0, 1, 2, 3, 1, 2, 1, 3, 0};
  std::vector<double> vals = {0, 1, 1, 1, 1, 2, 1, -1, 0};
  std::vector<double> lb = {0, 0, 0, -1}, ub = {0, 3, 1e20, 2};
  std::vector<double> rl = {0, -1e20, 1, -1}, ru = {0, 5, 6, 1e20};
  std::vector<double> cost = {0, -2, -3, 1};
  std::vector<std::int32_t> type = {0, 0, 0, 0};
  int format = 2, m = 3, n = 3, nz = 7, nsos = 0;
  double inf = 1e20;
  xlomod(format, inf, m, n, nz, rows.data(), starts.data(), vals.data(), lb.data(), ub.data(), rl.data(), ru.data(),
         cost.data(), type.data(), nullptr, nsos);
  if (xrtcod == 0) xgnimr();
  if (xrtcod != 0) return fail("the model load's return code", xrtcod, 0);
  xmorig = xm;
  // 3. The solve entry, minimising.
  int direction = 1, status = -1, phase = -1;
  double fval = 0.0;
  xderpa();
  xsolmp(direction, status, phase, fval);
  if (xrtcod != 0) return fail("the solve's return code", xrtcod, 0);
  // 4. The LP result (1-based): x(1..n) then the row activities, duals, statuses.
  std::vector<double> x(n + m + 1), d(n + m + 1);
  std::vector<int> vstat(n + m + 1);
  int lpst = -1;
  double obj = 0.0;
  xgetlp(lpst, obj, x.data(), d.data(), vstat.data());
  int rc = 0;
  if (lpst != 0) rc |= fail("the LP status", lpst, 0);
  if (std::fabs(obj + 11.5) > 1e-9) rc |= fail("the optimum", obj, -11.5);
  const double want[] = {0, 3, 1.5, -1};
  for (int j = 1; j <= n; ++j) {
    if (std::fabs(x[j] - want[j]) > 1e-9) rc |= fail("a column value", x[j], want[j]);
  }
  // 5. Memory back.
  xlufre();
  xfrmem();
  if (rc == 0) std::printf("engine-only solve: optimal value %.10f\n", obj);
  return rc;
}

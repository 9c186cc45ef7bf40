// bench/probe_bench.cpp — the cost of the bound reduction over a model
// (xmipbr(0)) and of a probing sweep (xprobi) against the size of the model.
//
// The model is a generated sparse MIP: m rows of w = 4 .. 10 distinct random
// columns with coefficients +-1 .. +-5, every row a <= row whose limit leaves
// the row some slack at its minimum, over n = 2m columns, the odd ones free
// 0-1 columns, the even ones continuous on [0, 10]. The arrays the routines
// read are held in vectors the address variables point at. A probe fixes one
// column and follows only what that fixing changes, and its undo walks the
// same entries back, so both times per entry stay level while the model
// grows (they rise only while the arrays outgrow the caches); "growth" is the
// time ratio of one doubling, near 2 for linear time, near 4 if a probe cost
// in proportion to the whole model.
// Usage: probe_bench [largest row count].
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/ipp_bench_kit.h"
#include "bench/lp_bench_kit.h"
#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/strategy.h"
#include "engine/separators/sepstate.h"

namespace {

using namespace orbe;

// m <= rows of w = 4 .. 10 distinct random columns, coefficients +-1 .. +-5,
// each limit a third of the way from the row's minimum to its maximum and at
// least 0; columns 1..2m, the odd ones 0-1, the even ones on [0, 10].
struct Model : ippbench::Model {
  Model(int m, std::mt19937& gen) : ippbench::Model(columns(m), rows(m, gen)) {}

  static ippbench::Columns columns(int m) {
    const int n = 2 * m;
    ippbench::Columns c;
    c.binary.assign(n + 1, false);
    c.ub.assign(n + 1, 10.0);
    c.cost.assign(n + 1, 0.0);
    for (int j = 1; j <= n; j += 2) c.binary[j] = true;
    return c;
  }

  static std::vector<ippbench::Row> rows(int m, std::mt19937& gen) {
    const int n = 2 * m;
    std::vector<ippbench::Row> rows(m);
    for (ippbench::Row& r : rows) {
      const int w = 4 + static_cast<int>(gen() % 7);
      while (static_cast<int>(r.a.size()) < w) {
        const int j = 1 + static_cast<int>(gen() % static_cast<unsigned>(n));
        if (std::none_of(r.a.begin(), r.a.end(), [j](const auto& e) { return e.first == j; })) {
          const double v = (1 + static_cast<int>(gen() % 5)) * (gen() % 3 == 0 ? -1.0 : 1.0);
          r.a.emplace_back(j, v);
        }
      }
      double min = 0.0, max = 0.0;
      for (const auto& [j, v] : r.a) {
        const double u = j % 2 == 1 ? 1.0 : 10.0;
        min += v > 0 ? 0.0 : v * u;
        max += v > 0 ? v * u : 0.0;
      }
      r.hi = std::max(0.0, std::floor(min + (max - min) / 3.0));
    }
    return rows;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 400000;
  std::printf("%9s %9s %10s | %9s %8s %7s | %9s %8s %7s %9s %9s %9s\n", "rows", "cols", "entries", "mipbr s",
              "ns/entry", "growth", "probi s", "ns/entry", "growth", "sides", "entries", "cond.b.");
  double last_br = 0.0, last_pr = 0.0;
  for (int m = 12500; m <= largest; m *= 2) {
    std::mt19937 gen(29);
    Model md(m, gen);
    xcamap();
    double t0 = lpbench::now();
    xmipbr(0);
    const double br = lpbench::now() - t0;
    if (xrtcod != 0) {
      std::printf("xmipbr failed: %d\n", xrtcod);
      return 1;
    }
    // The bounds it left are the saved root bounds of the sweep.
    std::copy(md.lb.begin(), md.lb.end(), md.lbsav.begin());
    std::copy(md.ub.begin(), md.ub.end(), md.ubsav.begin());
    xcamap();
    t0 = lpbench::now();
    xprobi();
    const double pr = lpbench::now() - t0;
    if (xrtcod != 0) {
      std::printf("xprobi failed: %d\n", xrtcod);
      return 1;
    }
    const double e = static_cast<double>(md.entries);
    std::printf("%9d %9d %10ld | %9.3f %8.1f %7.2f | %9.3f %8.1f %7.2f %9d %9d %9d\n", m, 2 * m, md.entries, br,
                1e9 * br / e, last_br > 0 ? br / last_br : 0.0, pr, 1e9 * pr / e, last_pr > 0 ? pr / last_pr : 0.0,
                xnimcl, xnimpe, xncbnd);
    last_br = br;
    last_pr = pr;
  }
  return 0;
}

// bench/lp_bench_kit.h — what the simplex benchmarks share: a wall clock, a
// generated LP in the column form the model load takes, random sparse
// columns, and the load that leaves the LP state the simplex routines run on.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"

namespace lpbench {

// Seconds on a steady clock.
inline double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An LP of m rows and n columns, 1-based: the columns' entries in order
// (starts, rows, vals, entry 0 unused), column bounds [0, 1e20], costs 0 and
// free rows until the generator sets them.
struct Lp {
  int m = 0, n = 0;
  std::vector<std::int32_t> starts, rows;
  std::vector<double> vals, lb, ub, c, rl, ru;
  Lp(int rows_, int cols_)
      : m(rows_), n(cols_), starts(cols_ + 2), rows(1, 0), vals(1, 0.0), lb(cols_ + 1, 0.0),
        ub(cols_ + 1, 1e20), c(cols_ + 1, 0.0), rl(rows_ + 1, -1e20), ru(rows_ + 1, 1e20) {}
  // Appends column j (the next one) with its (row, value) pairs, rows in
  // increasing order.
  void column(int j, const std::vector<std::pair<int, double>>& entries) {
    starts[j] = static_cast<std::int32_t>(vals.size());
    for (const auto& [r, v] : entries) {
      rows.push_back(r);
      vals.push_back(v);
    }
  }
};

// Fills every column with `per` entries in distinct rows, row 1 + (j - 1) mod m
// among them so that every row has entries, values uniform in [0.5, 2], and
// gives it a cost uniform in [0.5, 2] times cost_sign, drawing from g.
inline void random_columns(Lp& lp, int per, std::mt19937& g, double cost_sign) {
  std::uniform_real_distribution<double> u(0.5, 2.0);
  std::vector<std::pair<int, double>> entries;
  for (int j = 1; j <= lp.n; ++j) {
    std::vector<int> picked = {1 + (j - 1) % lp.m};
    while (static_cast<int>(picked.size()) < per) {
      const int r = 1 + static_cast<int>(g() % static_cast<unsigned>(lp.m));
      if (std::find(picked.begin(), picked.end(), r) != picked.end()) continue;
      picked.push_back(r);
    }
    std::sort(picked.begin(), picked.end());
    entries.clear();
    for (int r : picked) entries.push_back({r, u(g)});
    lp.column(j, entries);
    lp.c[j] = cost_sign * u(g);
  }
}

// Loads the LP into the engine and builds the internal model; false when a
// step fails.
inline bool load_model(Lp& lp) {
  using namespace orbe;
  int nz = static_cast<int>(lp.vals.size()) - 1;
  lp.starts[lp.n + 1] = nz + 1;
  lp.rows.push_back(0);  // room behind the last entry
  lp.vals.push_back(0.0);
  std::vector<std::int32_t> type(lp.n + 1, 0);
  int format = 2, mm = lp.m, nn = lp.n, nsos = 0;
  double inf = 1e20;
  xlomod(format, inf, mm, nn, nz, lp.rows.data(), lp.starts.data(), lp.vals.data(), lp.lb.data(), lp.ub.data(),
         lp.rl.data(), lp.ru.data(), lp.c.data(), type.data(), nullptr, nsos);
  if (xrtcod != 0) return false;
  xgnimr();
  return xrtcod == 0;
}

// Loads the LP as a minimisation into the engine and sets up the LP state
// (set-up check, solver blocks, the pointers of the main basis); with
// `slack_start` also the slack basis and its values. False when a step fails.
inline bool load(Lp& lp, bool slack_start) {
  using namespace orbe;
  if (!load_model(lp)) return false;
  xsense = 1.0;
  xminmx = "MIN";
  xrstlp();
  xchklp();
  if (xrtcod != 0) return false;
  xacsol();
  if (xrtcod != 0) return false;
  xsetpt(xmbase);
  if (!slack_start) return true;
  xslbas();
  xsetxx();
  return xrtcod == 0;
}

}  // namespace lpbench

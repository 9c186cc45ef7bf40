/*
 * Builds small host models, feeds them to the engine's model input and reads the result back for
 * comparison. A test makes a model, loads it in one of three layouts, lets xgnimr build the column
 * form, and compares the entries of both sides as sorted triplets. The model lives in the engine's
 * global work memory, so each load starts from fresh memory and replaces the one before.
 */
#include "tests/engine/core/imr_kit.h"

#include <algorithm>
#include <random>

#include "engine/core/blocks.h"
#include "engine/core/imr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "tests/engine/core/memory_kit.h"

namespace orbe_test {

HostModel empty_model(int m, int n) {
  HostModel h;
  h.m = m;
  h.n = n;
  // The filler at index 0 makes the first added element number 1; nz() subtracts it again.
  h.row = {0};
  h.col = {0};
  h.val = {0.0};
  h.lb.assign(n + 1, 0.0);
  h.ub.assign(n + 1, 10.0);
  h.c.assign(n + 1, 0.0);
  h.type.assign(n + 1, 0);
  for (int j = 1; j <= n; ++j) h.c[j] = j;
  h.rl.assign(m + 1, -1e30);
  h.ru.assign(m + 1, 5.0);
  return h;
}

HostModel random_model(unsigned seed, int m, int n, double density) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  HostModel h = empty_model(m, n);
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= m; ++i) {
      if (u(gen) < density) h.add(i, j, (u(gen) < 0.5 ? -1 : 1) * (0.5 + 9.0 * u(gen)));
    }
    const double low = -static_cast<int>(5 * u(gen));
    h.lb[j] = u(gen) < 0.2 ? -1e30 : low;
    // Built from low even when the lower bound is infinite, so the bounds never cross: low = -3
    // gives an upper bound from -2 to 2.
    h.ub[j] = u(gen) < 0.2 ? 1e30 : low + 1 + static_cast<int>(5 * u(gen));
    h.c[j] = static_cast<int>(20 * u(gen)) - 10;
    h.type[j] = u(gen) < 0.3 ? 2 : 0;
  }
  for (int i = 1; i <= m; ++i) {
    // A row's lower limit is at most 0 and its upper limit at least 0, so these cannot cross
    // either.
    h.rl[i] = u(gen) < 0.3 ? -1e30 : -static_cast<int>(8 * u(gen));
    h.ru[i] = u(gen) < 0.3 ? 1e30 : static_cast<int>(8 * u(gen));
  }
  return h;
}

int load(const HostModel& h, int format, const std::function<void()>& before) {
  using namespace orbe;
  fresh_memory();
  xlpmip = 0;
  // Runs after the reset and after xlpmip = 0, so the caller's settings survive and may override
  // that 0.
  if (before) before();
  int fmt = format, m = h.m, n = h.n, nz = h.nz(), nsos = 0;
  double inf = 1e20;
  std::vector<std::int32_t> rows, cols;
  std::vector<double> vals;
  if (format == 0) {
    rows = h.row;
    cols = h.col;
    vals = h.val;
  } else {
    // Elements grouped by row (row-wise) or by column (column-wise), in input
    // order within a group, with the group starts.
    const bool by_row = format == 1;
    const int groups = by_row ? m : n;
    std::vector<std::int32_t> starts(groups + 2, 0);
    std::vector<std::int32_t> other(1, 0);
    vals.assign(1, 0.0);
    int k = 1;
    for (int g = 1; g <= groups; ++g) {
      // A group without elements gets the same start as the next one. Row-wise, the elements
      // (2,1), (1,1), (1,2) give starts 1 and 3 and the columns 1, 2, 1.
      starts[g] = k;
      for (int e = 1; e <= nz; ++e) {
        if ((by_row ? h.row[e] : h.col[e]) != g) continue;
        other.push_back(by_row ? h.col[e] : h.row[e]);
        vals.push_back(h.val[e]);
        ++k;
      }
    }
    starts[groups + 1] = 0;  // model input writes nz + 1 here
    rows = by_row ? starts : other;
    cols = by_row ? other : starts;
  }
  std::vector<double> cospi(n + 1, 0.0);
  xlomod(fmt, inf, m, n, nz, rows.data(), cols.data(), vals.data(), h.lb.data(), h.ub.data(), h.rl.data(),
         h.ru.data(), h.c.data(), h.type.data(), cospi.data(), nsos);
  return xrtcod;
}

int load_and_build(const HostModel& h, int format, const std::function<void()>& before) {
  // After a failed load xgnimr is not called, so the code returned is the load's own.
  if (load(h, format, before) != 0) return orbe::xrtcod;
  orbe::xgnimr();
  return orbe::xrtcod;
}

std::vector<std::tuple<int, int, double>> built_entries() {
  using namespace orbe;
  std::vector<std::tuple<int, int, double>> e;
  for (int j = 1; j <= xn; ++j) {
    for (int p = xjcp[j]; p < xjcp[j + 1]; ++p) e.emplace_back(j, xia[p], xa[p]);
  }
  // The order of entries within a column is not fixed by the build, so both lists are sorted
  // before they are compared.
  std::sort(e.begin(), e.end());
  return e;
}

std::vector<std::tuple<int, int, double>> host_entries(const HostModel& h) {
  std::vector<std::tuple<int, int, double>> e;
  for (int k = 1; k <= h.nz(); ++k) e.emplace_back(h.col[k], h.row[k], h.val[k]);
  std::sort(e.begin(), e.end());
  return e;
}

}  // namespace orbe_test

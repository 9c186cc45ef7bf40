// bench/ipp_bench_kit.h — what the IP preprocessing benchmarks share: a MIP
// given by its rows, laid out in vectors the engine's address variables
// point at (column-wise matrix with the active entries split by sign, the
// row-wise copy by non-increasing |a|, row states and logicals, branching
// status, the bound-change stack and the fix-and-propagate work areas), with
// no LP behind it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/strategy.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/sepstate.h"

namespace ippbench {

// Row lo <= a.x <= hi (+-1e20 open); `ranged` marks a row with both limits
// finite and different (state 2 with the ranged bit on its logical).
struct Row {
  std::vector<std::pair<int, double>> a;  // (column, value), distinct columns
  double lo = -1e20, hi = 1e20;
};

// Columns 1..n: a 0-1 column when binary[j], else continuous on [0, ub[j]];
// cost[j] its cost.
struct Columns {
  std::vector<bool> binary;
  std::vector<double> ub, cost;  // 1-based
};

struct Model {
  std::vector<std::int32_t> jcp, jcm, nenta, ia, irp, rentr, ja, inact, jstat, key, stat, aminf, apinf, amzro,
      apzro, rowst, work, jstck, mipwo, impt1, impt0, clar, imind;
  std::vector<double> a, ar, mrhs, lb, ub, lbsav, ubsav, cost, am, ap, x, imval;
  long entries = 0;

  Model(const Columns& cols, const std::vector<Row>& rows) {
    using namespace orbe;
    const int n = static_cast<int>(cols.binary.size()) - 1, m = static_cast<int>(rows.size());
    lb.assign(n + m + 1, 0.0);
    ub.assign(n + m + 1, 0.0);
    cost.assign(n + m + 1, 0.0);
    key.assign(n + m + 1, 0);
    jstat.assign(n + 1, 0);
    for (int j = 1; j <= n; ++j) {
      ub[j] = cols.binary[j] ? 1.0 : cols.ub[j];
      cost[j] = cols.cost[j];
      jstat[j] = cols.binary[j] ? 0 : -1;
      key[j] = cols.binary[j] ? (kKeyBinary | kKeyInteger) : 0;
    }
    // The row-wise copy, by non-increasing |a|, and the logicals.
    std::vector<std::vector<std::pair<int, double>>> by_col(n + 1);
    irp.assign(m + 2, 0);
    rentr.assign(m + 1, 0);
    inact.assign(m + 1, 0);
    ja.assign(1, 0);
    ar.assign(1, 0.0);
    mrhs.assign(m + 1, 0.0);
    for (int i = 1; i <= m; ++i) {
      const Row& r = rows[i - 1];
      std::vector<std::pair<int, double>> e = r.a;
      std::sort(e.begin(), e.end(),
                [](const auto& p, const auto& q) { return std::fabs(p.second) > std::fabs(q.second); });
      irp[i] = static_cast<std::int32_t>(ja.size());
      rentr[i] = static_cast<std::int32_t>(e.size());
      for (const auto& [j, v] : e) {
        ja.push_back(j);
        ar.push_back(v);
        by_col[j].emplace_back(i, v);
      }
      const int s = n + i;
      lb[s] = -r.hi;
      ub[s] = -r.lo;
      const bool up = r.hi < 1e20, low = r.lo > -1e20;
      inact[i] = up && low ? (r.lo == r.hi ? 4 : 2) : up ? 2 : 3;
      if (up && low && r.lo != r.hi) key[s] |= kKeyRanged;
    }
    irp[m + 1] = static_cast<std::int32_t>(ja.size());
    entries = static_cast<long>(ja.size()) - 1;
    // The column-wise matrix: positive entries first.
    jcp.assign(n + 2, 0);
    jcm.assign(n + 1, 0);
    nenta.assign(n + 1, 0);
    ia.assign(1, 0);
    a.assign(1, 0.0);
    for (int j = 1; j <= n; ++j) {
      std::stable_sort(by_col[j].begin(), by_col[j].end(),
                       [](const auto& p, const auto& q) { return (p.second > 0) > (q.second > 0); });
      jcp[j] = static_cast<std::int32_t>(ia.size());
      jcm[j] = jcp[j];
      for (const auto& [i, v] : by_col[j]) {
        ia.push_back(i);
        a.push_back(v);
        if (v > 0) ++jcm[j];
      }
      nenta[j] = static_cast<std::int32_t>(by_col[j].size());
    }
    jcp[n + 1] = static_cast<std::int32_t>(ia.size());
    stat.assign(n + m + 1, 0);
    lbsav = lb;
    ubsav = ub;
    x.assign(n + m + 1, 0.5);
    am.assign(m + 1, 0.0);
    ap.assign(m + 1, 0.0);
    aminf.assign(m + 1, 0);
    apinf.assign(m + 1, 0);
    amzro.assign(m + 1, 0);
    apzro.assign(m + 1, 0);
    rowst.assign(m + 1, 0);
    work.assign(m + 1, 0);
    jstck.assign(n + 2, 0);
    mipwo.assign(2 * (n + 3) + 2, 0);
    impt1.assign(n + 2, 0);
    impt0.assign(n + 1, 0);
    const int room = static_cast<int>(std::min<long>(20 * entries, 50000000));
    clar.assign(room + 1, 0);
    imind.assign(room + 1, 0);
    imval.assign(room + 1, 0.0);
    // The engine's words.
    xn = n;
    xm = m;
    xmmax = m;
    xj = n + m;
    xmximp = room;
    xclqfl = 0;
    xaoff = 0;
    xjcp = jcp.data();
    xjcm = jcm.data();
    xnenta = nenta.data();
    xia = ia.data();
    xa = a.data();
    xirp = irp.data();
    xrentr = rentr.data();
    xja = ja.data();
    xar = ar.data();
    xmrhs = mrhs.data();
    xinact = inact.data();
    xjstat = jstat.data();
    xkey = key.data();
    xstat = stat.data();
    xlb = lb.data();
    xub = ub.data();
    xlbsav = lbsav.data();
    xubsav = ubsav.data();
    xcost = cost.data();
    xx = x.data();
    xam = am.data();
    xap = ap.data();
    xaminf = aminf.data();
    xapinf = apinf.data();
    xamzro = amzro.data();
    xapzro = apzro.data();
    xrowst = rowst.data();
    xwork = work.data();
    xjstck = jstck.data();
    xmipwo = mipwo.data();
    xmipmk = mipwo.data() + (n + 3) + 1;
    xblktb[138].len = n + 3;
    ximpt1 = impt1.data();
    ximpt0 = impt0.data();
    xclar = clar.data();
    ximind = imind.data();
    ximval = imval.data();
    xnjstk = 0;
    xbdinc = 0;
    xnbchg = 0;
    xjptop = n + 1;
    xzubnd = 1e20;
    xmodcl = 2;
    xnimcl = 0;
    xnodis = 2;
    xoutlv = 0;
    xscflg = 0;
    xbbphs = 0;
  }

  // Entries of the active rows (xinact >= 2) of the row-wise copy now.
  static long active_entries() {
    using namespace orbe;
    long e = 0;
    for (int i = 1; i <= xm; ++i)
      if (xinact[i] >= 2) e += xrentr[i];
    return e;
  }
};

}  // namespace ippbench

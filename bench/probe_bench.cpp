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

struct Model {
  std::vector<std::int32_t> jcp, jcm, nenta, ia, irp, rentr, ja, inact, jstat, key, aminf, apinf, amzro, apzro,
      rowst, work, jstck, mipwo, impt1, impt0, clar, imind;
  std::vector<double> a, ar, mrhs, lb, ub, lbsav, ubsav, cost, am, ap, x, imval;
  long entries = 0;

  Model(int m, std::mt19937& gen) {
    const int n = 2 * m;
    std::vector<std::vector<std::pair<int, double>>> cols(n + 1);
    irp.assign(m + 2, 0);
    rentr.assign(m + 1, 0);
    ja.assign(1, 0);
    ar.assign(1, 0.0);
    mrhs.assign(m + 1, 0.0);
    lb.assign(n + m + 1, 0.0);
    ub.assign(n + m + 1, 0.0);
    for (int j = 1; j <= n; ++j) ub[j] = j % 2 == 1 ? 1.0 : 10.0;
    std::vector<std::pair<int, double>> row;
    for (int i = 1; i <= m; ++i) {
      const int w = 4 + static_cast<int>(gen() % 7);
      row.clear();
      while (static_cast<int>(row.size()) < w) {
        const int j = 1 + static_cast<int>(gen() % static_cast<unsigned>(n));
        if (std::none_of(row.begin(), row.end(), [j](const auto& e) { return e.first == j; })) {
          const double v = (1 + static_cast<int>(gen() % 5)) * (gen() % 3 == 0 ? -1.0 : 1.0);
          row.emplace_back(j, v);
        }
      }
      std::sort(row.begin(), row.end(),
                [](const auto& p, const auto& q) { return std::fabs(p.second) > std::fabs(q.second); });
      irp[i] = static_cast<std::int32_t>(ja.size());
      rentr[i] = w;
      double min = 0.0, max = 0.0;
      for (const auto& [j, v] : row) {
        ja.push_back(j);
        ar.push_back(v);
        cols[j].emplace_back(i, v);
        min += v > 0 ? v * lb[j] : v * ub[j];
        max += v > 0 ? v * ub[j] : v * lb[j];
      }
      // The upper limit a third of the way from the minimum to the maximum,
      // and at least 0 so that every column at 0 is feasible.
      const double limit = std::max(0.0, std::floor(min + (max - min) / 3.0));
      lb[n + i] = -limit;
      ub[n + i] = 1e20;
    }
    irp[m + 1] = static_cast<std::int32_t>(ja.size());
    entries = static_cast<long>(ja.size()) - 1;
    jcp.assign(n + 2, 0);
    jcm.assign(n + 1, 0);
    nenta.assign(n + 1, 0);
    ia.assign(1, 0);
    a.assign(1, 0.0);
    for (int j = 1; j <= n; ++j) {
      // Positive entries first.
      std::stable_sort(cols[j].begin(), cols[j].end(), [](const auto& p, const auto& q) {
        return (p.second > 0) > (q.second > 0);
      });
      jcp[j] = static_cast<std::int32_t>(ia.size());
      jcm[j] = jcp[j];
      for (const auto& [i, v] : cols[j]) {
        ia.push_back(i);
        a.push_back(v);
        if (v > 0) ++jcm[j];
      }
      nenta[j] = static_cast<std::int32_t>(cols[j].size());
    }
    jcp[n + 1] = static_cast<std::int32_t>(ia.size());
    inact.assign(m + 1, 2);
    jstat.assign(n + 1, 0);
    key.assign(n + m + 1, 0);
    for (int j = 1; j <= n; ++j) {
      jstat[j] = j % 2 == 1 ? 0 : -1;
      key[j] = j % 2 == 1 ? (kKeyBinary | kKeyInteger) : 0;
    }
    lbsav = lb;
    ubsav = ub;
    cost.assign(n + m + 1, 0.0);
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

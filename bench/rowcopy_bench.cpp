// Time of the row-wise copy (xrwise), the column file rebuilt from it
// (xcrimr), the activity bounds (xcamap) and the append of staged rows
// (xaprow) against the number of nonzeros: ten entries per column in random
// rows, one row in ten inactive, one column in twenty removed by the
// preprocessing, mixed bounds; the append stages rows of twenty entries, one
// for every hundred rows of the model. Each routine counts and places every
// entry once (the rows of bounded length are sorted in place), so its time
// per entry stays level while the arrays grow (it rises only while they
// outgrow the caches, rows and columns being reached at random); "growth" is
// the time ratio of one doubling, near 2 for linear time.
// Usage: rowcopy_bench [largest nonzero count].
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/strategy.h"
#include "engine/presolve/lpprep.h"
#include "bench/lp_bench_kit.h"

namespace {

using orbe::base1;

// A model of m rows and n = m columns held in vectors the address variables
// point at, with room for the staged rows.
struct Model {
  std::vector<std::int32_t> jcp, ia, nenta, jcm, key, stat, inact, jstat, irp, rentr, ja, aminf, apinf, h, work;
  std::vector<std::int32_t> rowi, coli;
  std::vector<double> a, lb, ub, cost, x, scal, rhs, am, ap, ar, luval, y1, y2;
  int staged_rows = 0;

  Model(int m, long nz, std::mt19937& gen) {
    const int n = m;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    staged_rows = m / 100 + 1;
    const long staged = 20L * staged_rows;
    const long cap = nz + staged + 8;
    jcp.resize(n + 1);
    ia.resize(cap);
    a.resize(cap);
    nenta.resize(n);
    jcm.resize(n);
    for (int j = 0; j < n; ++j) jcp[j] = static_cast<std::int32_t>(1 + static_cast<long>(j) * nz / n);
    jcp[n] = static_cast<std::int32_t>(nz + 1);
    for (long k = 0; k < nz; ++k) {
      ia[k] = 1 + static_cast<std::int32_t>(gen() % m);
      a[k] = (unit(gen) < 0.5 ? -1.0 : 1.0) * (1 + gen() % 9);
    }
    const int mr = m + staged_rows + 2, nj = n + mr;
    key.assign(nj, 0);
    stat.assign(nj, 0);
    lb.assign(nj, 0.0);
    ub.assign(nj, 10.0);
    cost.assign(nj, 1.0);
    x.assign(nj, 0.0);
    scal.assign(nj, 1.0);
    jstat.assign(n, -1);
    for (int j = 0; j < n; ++j) {
      if (j % 7 == 3) lb[j] = -1e20;
      if (j % 11 == 5) ub[j] = 1e20;
      if (j % 20 == 9) {
        stat[j] = -2;
        jstat[j] = 7;
      }
    }
    inact.assign(mr, 2);
    for (int i = 0; i < m; i += 10) inact[i] = 1;
    rhs.assign(mr, 0.0);
    am.assign(mr, 0.0);
    ap.assign(mr, 0.0);
    aminf.assign(mr, 0);
    apinf.assign(mr, 0);
    irp.assign(mr + 1, 0);
    rentr.assign(mr, 0);
    h.assign(mr, 0);
    work.assign(mr, 0);
    y1.assign(mr, -1e20);
    y2.assign(mr, 0.0);
    ja.resize(cap);
    ar.resize(cap);
    // The staged rows: 20 entries each in random columns that are not removed.
    for (long k = 0; k < staged; ++k) {
      int j = static_cast<int>(gen() % n);
      if (j % 20 == 9) ++j;
      rowi.push_back(static_cast<std::int32_t>(1 + k / 20));
      coli.push_back(1 + j % n);
      luval.push_back(1.0 + static_cast<double>(k % 5));
    }
    point(m, n, cap);
    // Each column's entries of active rows first, split by sign.
    for (int j = 1; j <= n; ++j) {
      std::vector<std::pair<int, double>> pos, neg, rest;
      for (int k = orbe::xjcp[j]; k < orbe::xjcp[j + 1]; ++k) {
        auto e = std::make_pair(static_cast<int>(orbe::xia[k]), orbe::xa[k]);
        (orbe::xinact[e.first] < 2 ? rest : e.second > 0 ? pos : neg).push_back(e);
      }
      int k = orbe::xjcp[j];
      for (const auto* part : {&pos, &neg, &rest})
        for (const auto& e : *part) orbe::xia[k] = e.first, orbe::xa[k++] = e.second;
      orbe::xnenta[j] = static_cast<int>(pos.size() + neg.size());
      orbe::xjcm[j] = orbe::xjcp[j] + static_cast<int>(pos.size());
    }
  }

  void point(int m, int n, long cap) {
    using namespace orbe;
    xm = m;
    xn = n;
    xj = n + m;
    xmmax = m + staged_rows + 1;
    xnzmax = static_cast<int>(cap);
    xaoff = 0;
    xjcp = base1<std::int32_t>(jcp.data());
    xia = base1<std::int32_t>(ia.data());
    xa = base1<double>(a.data());
    xnenta = base1<std::int32_t>(nenta.data());
    xjcm = base1<std::int32_t>(jcm.data());
    xkey = base1<std::int32_t>(key.data());
    xstat = base1<std::int32_t>(stat.data());
    xinact = base1<std::int32_t>(inact.data());
    xjstat = base1<std::int32_t>(jstat.data());
    xlb = base1<double>(lb.data());
    xub = base1<double>(ub.data());
    xcost = base1<double>(cost.data());
    xx = base1<double>(x.data());
    xdscal = base1<double>(scal.data());
    xmrhs = base1<double>(rhs.data());
    xam = base1<double>(am.data());
    xap = base1<double>(ap.data());
    xaminf = base1<std::int32_t>(aminf.data());
    xapinf = base1<std::int32_t>(apinf.data());
    xirp = base1<std::int32_t>(irp.data());
    xrentr = base1<std::int32_t>(rentr.data());
    xja = base1<std::int32_t>(ja.data());
    xar = base1<double>(ar.data());
    xh = base1<std::int32_t>(h.data());
    xwork = base1<std::int32_t>(work.data());
    xrowi = base1<std::int32_t>(rowi.data());
    xcoli = base1<std::int32_t>(coli.data());
    xluval = base1<double>(luval.data());
    xy1 = base1<double>(y1.data());
    xy2 = base1<double>(y2.data());
    xnzstg = static_cast<int>(luval.size());
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace orbe;
  const long largest = argc > 1 ? std::atol(argv[1]) : 1L << 24;
  std::mt19937 gen(4711);
  xoutlv = 0;
  xmodcl = 0;
  struct Step {
    const char* name;
    std::function<void()> run;
    bool per_staged;  // time per staged entry, not per model entry
  };
  const Step steps[] = {
      {"xrwise", [] { xrwise(); }, false},
      {"xcamap", [] { xcamap(); }, false},
      {"xaprow", [] { xaprow(); }, true},
      {"xcrimr", [] { xcrimr(); }, false},
  };
  std::printf("%12s %10s %8s %12s %14s %8s\n", "nonzeros", "rows", "step", "seconds", "ns per entry", "growth");
  std::vector<double> previous(std::size(steps), 0.0);
  for (long nz = 1L << 17; nz <= largest; nz *= 2) {
    const int m = static_cast<int>(nz / 10);
    Model model(m, nz, gen);
    const double staged = static_cast<double>(xnzstg);
    for (std::size_t s = 0; s < std::size(steps); ++s) {
      const double t0 = lpbench::now();
      steps[s].run();
      const double t = lpbench::now() - t0;
      if (xrtcod != 0 && xrtcod != 7) {
        std::printf("%s failed: rc %d, message %d\n", steps[s].name, xrtcod, xertyp);
        return 1;
      }
      const double per = t * 1e9 / (steps[s].per_staged ? staged : static_cast<double>(nz));
      std::printf("%12ld %10d %8s %12.6f %14.2f %8.2f\n", nz, m, steps[s].name, t, per,
                  previous[s] > 0.0 ? t / previous[s] : 0.0);
      previous[s] = t;
    }
    if (xm != m + model.staged_rows) {
      std::printf("append kept %d rows, expected %d\n", xm, m + model.staged_rows);
      return 1;
    }
  }
  return 0;
}

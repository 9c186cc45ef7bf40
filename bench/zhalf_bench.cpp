// bench/zhalf_bench.cpp — the costs of the zero-half separator's parity
// system (xzhrmr, xzhrmc, xzhcrd, xzhrrd, xzhpiv) on generated pure 0-1
// systems of growing size.
//
// The system is what xzhbld would load from a pure 0-1 model of m rows and
// m columns with six distinct random columns a row: the rows as 0/1 parity
// rows with a random parity, one row in three tight (slack 0) and the others
// at a slack below 0.35, every column at a random x̄ in (0, 0.5), each row its
// own origin. It is written into a zero-half object (engine/sepobjects/zhobj.h)
// directly, so no LP is solved. Figures:
//   - removing a row and removing a column (1000 random ones): ns each, and
//     the entries of the transposed store a row's removal scans (its
//     columns' lengths): constant work, which stays level while the system
//     grows; the time rises only with the memory latency of random rows of a
//     system that outgrows the caches;
//   - one column reduction and one row reduction (xzhcrd, xzhrrd over the
//     whole system, columns of one row folded, loose rows removed): ns per
//     active column and per active row examined;
//   - a pivot (200 columns through a tight row holding them): ns per pivot,
//     and per pivot divided by the rows of its column plus the entries and
//     columns of the transposed store, which the pivot rebuilds every time
//     (the transposed store is read only when it is current): the first
//     grows with the system, the second stays level.
// "growth" is the ratio of a figure to the one of the size before (sizes
// double): near 1 for the level figures.
// Usage: zhalf_bench [largest row count].
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/rowstore.h"
#include "engine/cuts/sprow.h"
#include "engine/pools/manager.h"
#include "engine/separators/zhalf.h"
#include "engine/sepobjects/zhobj.h"

namespace {

using namespace orbe;
using Clock = std::chrono::steady_clock;

double ns_since(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

constexpr int kPerRow = 6;

struct System {
  int m = 0;
  std::vector<std::vector<int>> rows;
  std::vector<double> parity, slack, xbar;
  System(int m_, std::mt19937& gen) : m(m_), rows(m_ + 1), parity(m_ + 1), slack(m_ + 1), xbar(m_ + 1) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 1; i <= m; ++i) {
      auto& r = rows[i];
      while (static_cast<int>(r.size()) < kPerRow) {
        const int j = 1 + static_cast<int>(gen() % static_cast<unsigned>(m));
        if (std::find(r.begin(), r.end(), j) == r.end()) r.push_back(j);
      }
      std::sort(r.begin(), r.end());
      parity[i] = gen() % 2 == 0 ? 0.0 : 1.0;
      slack[i] = i % 3 == 0 ? 0.0 : 0.35 * u(gen);
    }
    for (int j = 1; j <= m; ++j) xbar[j] = 1e-3 + 0.499 * u(gen);
  }
  long entries() const { return static_cast<long>(kPerRow) * m; }
};

// The system into the object, the transposed store built, all active.
void load(ZhObj* o, const System& s) {
  rowset_init(o->sys);
  rowstore_init(o->origin);
  CutRow* w = o->pa->cut;
  SparseRow* single = o->pa->second;
  for (int i = 1; i <= s.m; ++i) {
    cutrow_clear(w);
    for (int j : s.rows[i]) cutrow_set(w, j, 1.0);
    cutrow_setrhs(w, s.parity[i]);
    if (!rowset_addcut(o->sys, w)) std::abort();
    o->slack(i) = s.slack[i];
    sprow_clear(single);
    sprow_set(single, i);
    rowstore_append(o->origin, single);
  }
  cutrow_clear(w);
  sprow_clear(single);
  for (int j = 1; j <= s.m; ++j) o->xbar(j) = s.xbar[j];
  rowstore_transp(o->sys->rows, o->sys->transposed);
  xzhact(o);
}

void growth(double now, double last) { std::printf(" %6.2f", last > 0.0 ? now / last : 0.0); }

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 320000;
  std::printf("%8s %9s %6s | %8s %6s %8s %6s | %8s %6s %8s %6s | %9s %6s %10s %6s\n", "rows", "entries", "reads", "rmrow",
              "growth", "rmcol", "growth", "colred", "growth", "rowred", "growth", "pivot", "growth", "per(k+z+n)",
              "growth");
  std::printf("%8s %9s %6s | %8s %6s %8s %6s | %8s %6s %8s %6s | %9s %6s %10s %6s\n", "", "", "/rmrow", "ns", "", "ns", "",
              "ns/col", "", "ns/row", "", "us", "", "ns", "");
  double last[6] = {0, 0, 0, 0, 0, 0};
  for (int m = 10000; m <= largest; m *= 2) {
    std::mt19937 gen(29);
    const System s(m, gen);
    xn = m;
    xm = m;
    xj = 2 * m;
    SizeClassManager* mgr = xmmnew(10, 5);
    ZhObj* o = nullptr;
    const int nz = static_cast<int>(2 * s.entries() + 1000);
    zhobj_create(mgr, o, nz, m);
    if (o == nullptr) {
      std::printf("no object at %d rows\n", m);
      return 1;
    }
    zhobj_limits(o, m, nz);
    double fig[6];
    // Removals of random rows, then of random columns.
    load(o, s);
    std::vector<int> pick(static_cast<std::size_t>(m));
    for (int k = 0; k < m; ++k) pick[k] = k + 1;
    std::shuffle(pick.begin(), pick.end(), gen);
    long reads = 0;  // entries of the transposed store the removals scan
    for (int k = 0; k < 1000; ++k)
      for (int j : s.rows[pick[k]]) reads += rowset_tlen(o->sys, j);
    auto t0 = Clock::now();
    for (int k = 0; k < 1000; ++k) xzhrmr(o, pick[k]);
    fig[0] = ns_since(t0) / 1000;
    std::shuffle(pick.begin(), pick.end(), gen);
    t0 = Clock::now();
    for (int k = 0; k < 1000; ++k) xzhrmc(o, pick[k]);
    fig[1] = ns_since(t0) / 1000;
    // One column reduction and one row reduction over the whole system.
    load(o, s);
    const int cols = o->ncols;
    t0 = Clock::now();
    xzhcrd(o);
    fig[2] = ns_since(t0) / cols;
    const int rows = o->nrows;
    t0 = Clock::now();
    xzhrrd(o);
    fig[3] = ns_since(t0) / rows;
    // Pivots: 200 columns of at least two rows, each through the first
    // tight row that holds it.
    load(o, s);
    double piv = 0.0, per = 0.0;
    int done = 0;
    for (int k = 0; k < m && done < 200; ++k) {
      const int j = pick[k];
      const int len = rowset_tlen(o->sys, j);
      if (len < 2) continue;
      int p = 0;
      for (int q = rowset_tstart(o->sys, j); q < rowset_tstart(o->sys, j) + len && p == 0; ++q)
        if (o->slack(rowset_tcol(o->sys, q)) == 0.0) p = rowset_tcol(o->sys, q);
      if (p == 0) continue;
      const double work = len + static_cast<double>(rowset_nextpos(o->sys)) + m;
      t0 = Clock::now();
      if (!xzhpiv(o, j, p)) break;
      const double t = ns_since(t0);
      piv += t;
      per += t / work;
      ++done;
    }
    fig[4] = piv / std::max(done, 1) / 1000.0;
    fig[5] = per / std::max(done, 1);
    std::printf("%8d %9ld %6.1f |", m, s.entries(), reads / 1000.0);
    for (int f = 0; f < 6; ++f) {
      std::printf(f >= 4 && f == 4 ? " %9.1f" : (f == 5 ? " %10.2f" : " %8.1f"), fig[f]);
      growth(fig[f], last[f]);
      if (f == 1 || f == 3) std::printf(" |");
      last[f] = fig[f];
    }
    std::printf("\n");
    zhobj_destroy(mgr, o);
    xmmdel(mgr);
  }
  return 0;
}

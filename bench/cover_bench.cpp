// bench/cover_bench.cpp — the cost of a cover round (xcvrnd: the knapsacks
// of the rows, both covers of each, their lifting with exact knapsacks and
// the staging with its duplicate tests) against the row entries it reads.
//
// The model is generated: m knapsack rows sum a_j x_j <= b over L distinct
// random 0-1 columns of n = 2 max(m, L) (weights 1 .. 40 by decreasing size, b 45 %
// of their sum, the row-wise copy's order), at an LP point with every column
// at a random value in [0.2, 0.8], so that every row gives its covers and
// its lifting problems. A second table appends the cuts of one round as
// model rows (rows xmold + 1 .. xm, as the round without the pool leaves
// them) and times the next round at the same point, whose every cut is then
// compared with those rows. The arrays the round reads are vectors the
// address variables point at; no LP is solved.
//
// With L fixed the knapsacks are of one size, so the time per entry stays
// level while m grows when a round costs the entries it reads plus its
// knapsacks; "growth" is the time ratio of one doubling (near 2 for linear
// time). The last table keeps 40 rows and lets L grow to 500 (xmxknp),
// where a row is long and left unlifted: below it the time per row follows
// the knapsacks of its lifting (up to L items each, every one bounded by
// the solver's step limit).
// Usage: cover_bench [largest row count].
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/lp_bench_kit.h"
#include "bench/sep_bench_kit.h"
#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/cover.h"
#include "engine/separators/sepstate.h"

namespace {

using namespace orbe;

// The model's arrays, 1-based (entry 0 unused), with room for as many
// appended rows as the model has.
struct Model {
  std::vector<std::int32_t> irp, rentr, ja, inact, key, rowi, coli, link, chgst;
  std::vector<double> ar, lb, ub, mrhs, x, djsc, pi, pi2, pi3, luval, y1, y2, work;
  int m = 0, n = 0;
  long entries = 0;

  Model(int m_, int len, std::mt19937& gen) : m(m_), n(2 * std::max(m_, len)) {
    const int mmax = 3 * m + 16;
    irp.assign(mmax + 2, 0);
    rentr.assign(mmax + 1, 0);
    ja.assign(1, 0);
    ar.assign(1, 0.0);
    inact.assign(mmax + 1, 0);
    mrhs.assign(mmax + 1, 0.0);
    lb.assign(n + mmax + 1, 0.0);
    ub.assign(n + mmax + 1, 1.0);
    key.assign(n + mmax + 1, 0);
    std::vector<int> cols;
    std::vector<double> w;
    for (int i = 1; i <= m; ++i) {
      cols.clear();
      while (static_cast<int>(cols.size()) < len) {
        const int j = 1 + static_cast<int>(gen() % static_cast<unsigned>(n));
        if (std::find(cols.begin(), cols.end(), j) == cols.end()) cols.push_back(j);
      }
      w.clear();
      double sum = 0.0;
      for (int k = 0; k < len; ++k) {
        w.push_back(1.0 + static_cast<double>(gen() % 40));
        sum += w.back();
      }
      std::sort(w.begin(), w.end(), [](double a, double b) { return a > b; });
      if (w.front() == w.back()) w.front() += 1.0;  // not a row of equal magnitudes
      irp[i] = static_cast<std::int32_t>(ja.size());
      rentr[i] = len;
      for (int k = 0; k < len; ++k) {
        ja.push_back(cols[k]);
        ar.push_back(w[k]);
      }
      inact[i] = 2;
      lb[n + i] = -std::floor(0.45 * sum);  // the row reads a.x + s = 0, s >= -b
      ub[n + i] = 1e20;
    }
    entries = static_cast<long>(ja.size()) - 1;
    for (int j = 1; j <= n; ++j) key[j] = kKeyBinary;
    std::uniform_real_distribution<double> u(0.2, 0.8);
    x.assign(n + mmax + 1, 0.0);
    for (int j = 1; j <= n; ++j) x[j] = u(gen);
    const std::size_t big = static_cast<std::size_t>(n + mmax) + 16;
    djsc.assign(big, 0.0);
    pi.assign(big, 0.0);
    pi2.assign(big, 0.0);
    pi3.assign(big, 0.0);
    chgst.assign(big, 0);
    link.assign(big, 0);
    const std::size_t stage = static_cast<std::size_t>(entries) * 2 + 16;
    rowi.assign(stage, 0);
    coli.assign(stage, 0);
    luval.assign(stage, 0.0);
    y1.assign(mmax + 1, 0.0);
    y2.assign(mmax + 1, 0.0);
    // Room for the fourteen blocks.
    work.assign(static_cast<std::size_t>(5 * 502 + 8 * (n + mmax) + mmax) + 64, 0.0);
    // The engine's words.
    xn = n;
    xm = m;
    xmold = m;
    xmmax = mmax;
    xnmax = n;
    xjmax = n + mmax;
    xj = n + m;
    xnzero = static_cast<int>(entries);
    xnzmax = static_cast<int>(4 * entries + 16);
    xnenmx = static_cast<int>(stage) - 8;
    xirp = irp.data();
    xrentr = rentr.data();
    xja = ja.data();
    xar = ar.data();
    xinact = inact.data();
    xkey = key.data();
    xlb = lb.data();
    xub = ub.data();
    xmrhs = mrhs.data();
    xx = x.data();
    xdjsc = djsc.data();
    xpi = pi.data();
    xpi2 = pi2.data();
    xpi3 = pi3.data();
    xchgst = chgst.data();
    xlink = link.data();
    sepbench::stage_and_room(rowi, coli, luval, y1, y2, work);
  }

  // The staged cuts of the last round appended as rows m + 1 .. (the row
  // copy's order is not needed by the comparison).
  void append_staged() {
    int e = 1;
    for (int k = 1; k <= xcvncu; ++k) {
      const int i = xm + 1;
      irp[i] = static_cast<std::int32_t>(ja.size());
      int len = 0;
      for (; e <= xnzstg && xrowi[e] == k; ++e, ++len) {
        ja.push_back(xcoli[e]);
        ar.push_back(xluval[e]);
      }
      rentr[i] = len;
      inact[i] = 2;
      lb[n + i] = -xy2[k];
      ub[n + i] = 1e20;
      xm = i;
    }
    xja = ja.data();
    xar = ar.data();
    xj = n + xm;
  }
};

struct Round {
  double seconds = 0.0;
  int cuts = 0;
};

Round round(int mode, int reps) {
  Round r;
  const double t0 = lpbench::now();
  for (int k = 0; k < reps; ++k) {
    xcvrnd(mode);
    if (xrtcod >= 2) {
      std::printf("xcvrnd failed: %d %d\n", xrtcod, xertyp);
      std::exit(1);
    }
  }
  r.seconds = (lpbench::now() - t0) / reps;
  r.cuts = xcvncu;
  return r;
}

void header(const char* what) {
  std::printf("%s\n%9s %5s %10s %8s | %9s %9s %7s | %9s %9s %7s\n", what, "rows", "L", "entries", "cuts",
              "round s", "ns/entry", "growth", "vs rows s", "ns/entry", "growth");
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 64000;
  const int mode = 0;  // level 2: every cover staged
  header("rows of 12 entries, the row count doubling");
  double last = 0.0, last_rows = 0.0;
  for (int m = 4000; m <= largest; m *= 2) {
    std::mt19937 gen(11);
    Model md(m, 12, gen);
    double* base = md.work.data() + 1;
    if (!xcvblk(base)) {
      std::printf("blocks do not fit\n");
      return 1;
    }
    const Round r = round(mode, 3);
    md.append_staged();
    const Round v = round(mode, 1);
    std::printf("%9d %5d %10ld %8d | %9.4f %9.1f %7.2f | %9.4f %9.1f %7.2f\n", m, 12, md.entries, r.cuts, r.seconds,
                1e9 * r.seconds / md.entries, last > 0 ? r.seconds / last : 0.0, v.seconds,
                1e9 * v.seconds / md.entries, last_rows > 0 ? v.seconds / last_rows : 0.0);
    last = r.seconds;
    last_rows = v.seconds;
  }
  std::printf("40 rows, L growing (a row of 500 entries or more is not lifted)\n%9s %5s %10s %8s | %9s %9s %9s\n",
              "rows", "L", "entries", "cuts", "round s", "ns/entry", "ms/row");
  for (int len : {12, 24, 48, 96, 500}) {
    std::mt19937 gen(13);
    Model md(40, len, gen);
    if (!xcvblk(md.work.data() + 1)) {
      std::printf("blocks do not fit\n");
      return 1;
    }
    const Round r = round(mode, 1);
    std::printf("%9d %5d %10ld %8d | %9.4f %9.1f %9.3f\n", md.m, len, md.entries, r.cuts, r.seconds,
                1e9 * r.seconds / md.entries, 1e3 * r.seconds / md.m);
  }
  return 0;
}

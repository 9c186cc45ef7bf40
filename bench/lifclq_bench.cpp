// bench/lifclq_bench.cpp — the cost of the lifted clique search (xlifcl)
// per triangle it extends, against the number of columns and the number of
// cuts generated before.
//
// The model is generated: g groups of four 0-1 columns a, b, c, e with the
// six set-packing rows x(u) + x(v) <= 1 of their pairs (the conflict graph
// is g disjoint K4s, and no row holds a triangle), behind which p further
// 0-1 columns stand in no row. At level 4 every triangle is taken: the first
// of each group is extended by its common neighbour to the clique
// {a, b, c, e}, which the LP point (every column at 0.2) does not violate,
// so the cut is withdrawn; it still counts as generated, and the group's
// other triangles are found in it and passed over. No cut is left, so
// xlifcl ends before the hand-over and no LP is solved. The time of one
// call at level 2 with the LP point at 0 (no column fractional: the set-up,
// the marks and the scan of the columns without a triangle) is taken off.
//
// The first table keeps g and lets p grow: the time per triangle stays level
// when an extension clears only what it set, not every column. The second
// lets g (and with it the cuts generated before each triangle) grow: the
// time per group stays level when a triangle's test against the
// generated cuts reads only the cuts of its own columns. "growth" is the
// ratio to the line before.
// Usage: lifclq_bench [largest group count].
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
#include "engine/separators/clique.h"
#include "engine/separators/lifclq.h"
#include "engine/separators/sepstate.h"

namespace {

using namespace orbe;

struct Model {
  std::vector<std::int32_t> irp, rentr, ja, jcp, nenta, ia, inact, key, rkey, stat, rowi, coli;
  std::vector<double> ar, a, lb, ub, mrhs, x, dscal, luval, y1, y2, work;
  int m = 0, n = 0;

  Model(int groups, int pad) {
    n = 4 * groups + pad;
    m = 6 * groups;
    irp.assign(m + 2, 0);
    rentr.assign(m + 1, 2);
    ja.assign(1, 0);
    ar.assign(1, 0.0);
    std::vector<std::vector<int>> rows_of(n + 1);
    int i = 0;
    for (int g = 0; g < groups; ++g) {
      const int c0 = 4 * g + 1;
      for (int u = 0; u < 4; ++u)
        for (int v = u + 1; v < 4; ++v) {
          ++i;
          irp[i] = static_cast<std::int32_t>(ja.size());
          ja.push_back(c0 + u);
          ja.push_back(c0 + v);
          ar.push_back(1.0);
          ar.push_back(1.0);
          rows_of[c0 + u].push_back(i);
          rows_of[c0 + v].push_back(i);
        }
    }
    irp[m + 1] = static_cast<std::int32_t>(ja.size());
    jcp.assign(n + 2, 0);
    nenta.assign(n + 1, 0);
    ia.assign(1, 0);
    a.assign(1, 0.0);
    for (int j = 1; j <= n; ++j) {
      jcp[j] = static_cast<std::int32_t>(ia.size());
      nenta[j] = static_cast<std::int32_t>(rows_of[j].size());
      for (int r : rows_of[j]) {
        ia.push_back(r);
        a.push_back(1.0);
      }
    }
    jcp[n + 1] = static_cast<std::int32_t>(ia.size());
    inact.assign(m + 1, 2);
    rkey.assign(m + 1, 0);
    key.assign(n + m + 1, 0);
    stat.assign(n + m + 1, 0);
    for (int j = 1; j <= n; ++j) key[j] = kKeyBinary;
    lb.assign(n + m + 1, 0.0);
    ub.assign(n + m + 1, 1.0);
    mrhs.assign(m + 1, 0.0);
    for (int r = 1; r <= m; ++r) {
      lb[n + r] = -1.0;  // x(u) + x(v) + s = 0, s >= -1
      ub[n + r] = 1e20;
    }
    x.assign(n + m + 1, 0.0);
    dscal.assign(n + m + 1, 1.0);
    const std::size_t cuts = 8 * static_cast<std::size_t>(groups) + 1000;
    rowi.assign(cuts, 0);
    coli.assign(cuts, 0);
    luval.assign(cuts, 0.0);
    y1.assign(m + 16, 0.0);
    y2.assign(m + 16, 0.0);
    const long nz = static_cast<long>(ia.size());
    // The twelve blocks with the neighbour store three times 2 nz long.
    work.assign(static_cast<std::size_t>(m + 2 + 8 * (n + m) + 2 * cuts + 6 * nz) + 64, 0.0);
    xn = n;
    xm = m;
    xmmax = m + 8;
    xnmax = n;
    xjmax = n + m;
    xj = n + m;
    xnzero = static_cast<int>(nz);
    xnzmax = static_cast<int>(2 * nz);
    xnenmx = static_cast<int>(cuts) - 8;
    xmncli = 1;
    xnclq = 0;
    xclcpt = nullptr;
    xirp = irp.data();
    xrentr = rentr.data();
    xja = ja.data();
    xar = ar.data();
    xjcp = jcp.data();
    xnenta = nenta.data();
    xia = ia.data();
    xa = this->a.data();
    xinact = inact.data();
    xkey = key.data();
    xrkey = rkey.data();
    xstat = stat.data();
    xlb = lb.data();
    xub = ub.data();
    xmrhs = mrhs.data();
    xx = x.data();
    xdscal = dscal.data();
    sepbench::stage_and_room(rowi, coli, luval, y1, y2, work);
    xscflg = 0;
    xusepl = 1;
  }
};

// Seconds of one xlifcl call at `level` with every column at `value`, the
// best of `reps`.
double call(Model& md, int level, double value, int reps) {
  for (int j = 1; j <= md.n; ++j) md.x[j] = value;
  double best = 1e300;
  for (int r = 0; r < reps; ++r) {
    xnocct = level;
    xclmrk = 0;
    const double t0 = lpbench::now();
    xlifcl(md.work.data() + 1);
    best = std::min(best, lpbench::now() - t0);
    if (xrtcod != 0 || xnlcli != 0) {
      std::printf("xlifcl: rc %d, %d cuts\n", xrtcod, xnlcli);
      std::exit(1);
    }
  }
  return best;
}

void line(int groups, int pad, double& last) {
  Model md(groups, pad);
  const double t4 = call(md, 4, 0.2, 3);
  const double t0 = call(md, 2, 0.0, 3);
  const double per = 1e9 * std::max(0.0, t4 - t0) / groups;
  std::printf("%9d %9d %9d | %9.4f %9.4f | %9.1f %7.2f\n", groups, pad, md.n, t4, t0, per,
              last > 0 ? per / last : 0.0);
  last = per;
}

void header(const char* what) {
  std::printf("%s\n%9s %9s %9s | %9s %9s | %9s %7s\n", what, "groups", "padding", "columns", "level 4 s",
              "set-up s", "ns/group", "growth");
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 128000;
  header("2000 groups, the padding growing");
  double last = 0.0;
  for (int pad = 0; pad <= 64 * 8000; pad = pad == 0 ? 8000 : pad * 4) line(2000, pad, last);
  header("the groups growing, no padding");
  last = 0.0;
  for (int g = 2000; g <= largest; g *= 2) line(g, 0, last);
  return 0;
}

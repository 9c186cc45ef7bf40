// bench/lu_triangular_bench.cpp — time of the LU factorization of permuted
// triangular bases per basis entry, for m from 10^3 up to 10^6 (or the limit
// given as the first argument; a second argument doubles m at each step
// instead of multiplying it by 10) and a fixed number of entries per column.
//
// A triangular basis is factorized by the triangular phase alone, whose cost
// is in proportion to the entries it touches: the time per entry stays flat
// as m grows, apart from the rise while the arrays outgrow the caches (the
// bases are randomly permuted, so nearly every access misses once they do).
// The arrays are laid out by the program itself, sized for the basis, and the
// engine's address variables pointed at them.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/settings.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/lpstate.h"

using namespace orbe;

namespace {

// Owned storage of one array and its 1-based view.
template <class T>
T* array(std::vector<T>& store, std::size_t n) {
  store.assign(n + 2, T{});
  return base1<T>(store.data() + 1);
}

struct Arrays {
  std::vector<double> luval, lucol, a, blb, y1, y2, x, bxx, lb, ub, cost;
  std::vector<std::int32_t> coli, rowi, offro, offco, ia, jcp, nenta, key, h, link, work, chgst, cstrt, rstrt,
      nentc, nentr, pivro, pivco, pvrow, etptr;
};

// Builds a permuted triangular basis of m structural columns with per_col
// entries each (diagonal plus rows earlier in the triangular order) and
// points the engine at it. Returns the number of basis entries.
long long build(Arrays& s, int m, int per_col, std::uint32_t seed) {
  std::mt19937 g(seed);
  std::vector<int> perm(m + 1);
  std::iota(perm.begin(), perm.end(), 0);
  std::shuffle(perm.begin() + 1, perm.end(), g);
  std::uniform_real_distribution<double> u(0.1, 1.0);
  const long long nz = static_cast<long long>(m) * per_col;
  xjcp = array(s.jcp, m + 1);
  xnenta = array(s.nenta, m);
  xia = array(s.ia, nz);
  xa = array(s.a, nz);
  long long q = 1;
  for (int t = 1; t <= m; ++t) {
    xjcp[t] = static_cast<int>(q);
    xia[q] = perm[t];
    xa[q++] = 1.0 + u(g);
    int got = 1;
    for (int c = 1; c < per_col && t > 1; ++c) {
      int r = perm[1 + static_cast<int>(g() % static_cast<unsigned>(t - 1))];
      bool dup = false;
      for (long long e = xjcp[t]; e < q; ++e) dup = dup || xia[e] == r;
      if (dup) continue;
      xia[q] = r;
      xa[q++] = u(g);
      ++got;
    }
    xnenta[t] = got;
  }
  xjcp[m + 1] = static_cast<int>(q);
  const long long basnz = q - 1;
  // Basis positions in random order.
  xh = array(s.h, m);
  std::vector<int> cols(m);
  std::iota(cols.begin(), cols.end(), 1);
  std::shuffle(cols.begin(), cols.end(), g);
  for (int k = 1; k <= m; ++k) xh[k] = cols[k - 1];
  // Model words and the remaining arrays.
  xm = m;
  xn = m;
  xj = 2 * m;
  xnzero = static_cast<int>(basnz);
  const std::size_t j = static_cast<std::size_t>(xj);
  xkey = array(s.key, j);
  for (int k = 1; k <= m; ++k) xkey[xh[k]] = 0x400000;
  xx = array(s.x, j);
  xbxx = array(s.bxx, m);
  xlb = array(s.lb, j);
  xub = array(s.ub, j);
  xcost = array(s.cost, j);
  xblb = array(s.blb, m);
  xy1 = array(s.y1, m);
  xy2 = array(s.y2, m);
  xlink = array(s.link, m + 1);
  xwork = array(s.work, m);
  xchgst = array(s.chgst, m);
  xcstrt = array(s.cstrt, m + 1);
  xrstrt = array(s.rstrt, m + 1);
  xnentc = array(s.nentc, m + 1);
  xnentr = array(s.nentr, m + 1);
  xpivro = array(s.pivro, m + 1);
  xpivco = array(s.pivco, m + 1);
  xpvrow = array(s.pvrow, m + 1);
  xetptr = array(s.etptr, m + 1000);
  // LU file: the basis, its column copy and some room.
  const std::size_t cap = static_cast<std::size_t>(basnz) + static_cast<std::size_t>(m) + 1000;
  xlenlu = static_cast<int>(cap);
  xluval = array(s.luval, cap);
  xlucol = array(s.lucol, cap);
  xcoli = array(s.coli, cap);
  xrowi = array(s.rowi, cap);
  xoffro = array(s.offro, cap);
  xoffco = array(s.offco, cap);
  return basnz;
}

}  // namespace

int main(int argc, char** argv) {
  const long long limit = argc > 1 ? std::atoll(argv[1]) : 1000000;
  const int per_col = 4;
  std::printf("permuted triangular bases, %d entries per column\n", per_col);
  std::printf("%10s %12s %12s %14s %10s\n", "m", "entries", "seconds", "ns per entry", "nucleus");
  for (long long m = 1000; m <= limit; m *= (argc > 2 ? 2 : 10)) {
    xinipa();
    xoutlv = 0;
    Arrays s;
    const long long entries = build(s, static_cast<int>(m), per_col, 7u + static_cast<std::uint32_t>(m));
    // Best of three runs: the head is renumbered by each, which keeps the
    // basis triangular.
    double best = 1e300;
    for (int rep = 0; rep < 3; ++rep) {
      xrtcod = 0;
      auto t0 = std::chrono::steady_clock::now();
      xlufac();
      auto t1 = std::chrono::steady_clock::now();
      if (xrtcod != 0) {
        std::printf("factorization failed: rc %d, message %d\n", xrtcod, xertyp);
        return 1;
      }
      best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    std::printf("%10lld %12lld %12.4f %14.1f %10d\n", m, entries, best, 1e9 * best / static_cast<double>(entries),
                xnucor);
  }
  return 0;
}

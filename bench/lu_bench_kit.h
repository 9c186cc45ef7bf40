// bench/lu_bench_kit.h — what the LU benchmarks share: owned storage for the
// 1-based arrays the engine is pointed at, a model and basis laid out in it
// with every array the factorization, the solves and the update use, and the
// refactorization that leaves the solve state as the simplex does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/lpstate.h"

namespace lubench {

// Structural columns 1..n of a model (entry 0 unused): (row, value) pairs.
using Columns = std::vector<std::vector<std::pair<int, double>>>;

// Owned storage of the 1-based arrays the engine is pointed at, zeroed.
struct Store {
  std::deque<std::vector<double>> reals;
  std::deque<std::vector<std::int32_t>> ints;
  double* real(std::size_t n) {
    reals.emplace_back(n + 2, 0.0);
    return orbe::base1<double>(reals.back().data() + 1);
  }
  std::int32_t* integer(std::size_t n) {
    ints.emplace_back(n + 2, 0);
    return orbe::base1<std::int32_t>(ints.back().data() + 1);
  }
};

// Points the engine at a model of m rows over the structural columns `cols`
// and at the basis `head` (head[k - 1] is the variable of position k: a
// structural when positive, else the logical of row -head[k - 1]), basic bits
// set. Every per-variable and per-row array of the factorization, the solves
// and the update is laid out, the eta directory holds xmxeta = m + 500 etas,
// and the LU entry arrays have `cap` positions.
inline void lay_out(Store& s, int m, const Columns& cols, const std::vector<int>& head, std::size_t cap) {
  using namespace orbe;
  const int n = static_cast<int>(cols.size()) - 1;
  long long nz = 0;
  for (int j = 1; j <= n; ++j) nz += static_cast<long long>(cols[j].size());
  xm = m;
  xn = n;
  xj = m + n;
  xnzero = static_cast<int>(nz);
  xjcp = s.integer(static_cast<std::size_t>(n) + 1);
  xnenta = s.integer(static_cast<std::size_t>(n));
  xia = s.integer(static_cast<std::size_t>(nz));
  xa = s.real(static_cast<std::size_t>(nz));
  long long q = 1;
  for (int j = 1; j <= n; ++j) {
    xjcp[j] = static_cast<int>(q);
    xnenta[j] = static_cast<int>(cols[j].size());
    for (auto [r, v] : cols[j]) {
      xia[q] = r;
      xa[q++] = v;
    }
  }
  xjcp[n + 1] = static_cast<int>(q);
  const std::size_t mm = static_cast<std::size_t>(m) + 1, jj = static_cast<std::size_t>(xj) + 1;
  for (double** p : {&xx, &xlb, &xub, &xcost}) *p = s.real(jj);
  for (double** p : {&xbxx, &xblb, &xbub, &xbcost, &xy1, &xy2, &xy, &xpi, &xpi2, &xpi3}) *p = s.real(mm);
  xkey = s.integer(jj);
  for (std::int32_t** p : {&xh, &xlink, &xwork, &xchgst, &xcstrt, &xrstrt, &xnentc, &xnentr, &xpivro, &xpivco,
                           &xpvrow, &xistck, &xiwork, &xystck, &xdfstk, &xlist, &xnext, &xmark, &xrowpv})
    *p = s.integer(mm);
  xmxeta = m + 500;
  xetptr = s.integer(static_cast<std::size_t>(xmxeta) + 2);
  for (int k = 1; k <= m; ++k) {
    const int v = head[static_cast<std::size_t>(k) - 1];
    xh[k] = v > 0 ? v : n - v;
    xkey[xh[k]] = kKeyBasic;
  }
  xlenlu = static_cast<int>(cap);
  for (double** p : {&xluval, &xlucol}) *p = s.real(cap);
  for (std::int32_t** p : {&xcoli, &xrowi, &xoffro, &xoffco}) *p = s.integer(cap);
}

// Refactorizes and leaves the solve state as the simplex does: xrowpv from
// the L etas, the growth sums and their call count cleared, xitluf = xiter,
// the lists of the work vectors empty. False when the factorization failed.
inline bool refactorize() {
  using namespace orbe;
  xrtcod = 0;
  xlufac();
  if (xrtcod != 0) return false;
  for (int i = 1; i <= xm; ++i) xrowpv[i] = 0;
  for (int e = 1; e <= xnleta; ++e) xrowpv[xpvrow[e]] = e;
  for (double& v : xdnacc) v = 0.0;
  xhscnt[11] = 0;
  xitluf = xiter;
  xnfrac = xnpi3 = xnywrk = 0;
  return true;
}

}  // namespace lubench

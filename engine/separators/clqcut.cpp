// Clique cuts: the clique inequalities of the table that the LP solution
// violates, to the cut pool or appended as rows.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufile.h"
#include "engine/mip/nodelp.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/clique.h"
#include "engine/separators/sepstate.h"

namespace orbe {

namespace {

inline constexpr int kCliqueFamily = 3;  // the family "clique" of the cut pool

// Whether xorowcl still holds the source rows of the table. Its block is
// temporary: the next separator's workspace takes its place in the block
// table and in memory, and the search between two root processings uses
// that memory as scratch too (the table itself, in blocks of its own, stays
// valid). So the rows are known only in the root processing that derived
// the table and while its block is the latest temporary one.
bool source_rows_known() {
  return xorowcl != nullptr && xclqrc == xsupct && xblktb[xfrind].name == "xorowcl";
}

// Stages the violated cliques; returns the number of cuts staged.
int stage() {
  const bool scaled = xscflg >= 2;
  const bool rows_known = source_rows_known();
  const auto value = [scaled](int c) { return scaled ? xx[c] / xdscal[c] : xx[c]; };
  int cuts = 0, nz = 0;
  for (int q = 1; q <= xnclq; ++q) {
    const int first = xclrpt[q], end = xclrpt[q + 1];
    // 1. The activity of the clique's literals.
    double act = 0.0;
    for (int k = first; k < end; ++k) {
      const int lit = xclar[k];
      const double v = value(std::abs(lit));
      act += lit > 0 ? v : 1.0 - v;
    }
    if (act <= 1.0 + xtolin) continue;
    // 2a. Room for another row and its entries.
    const int size = end - first;
    if (cuts + xm >= xmmax) break;
    if (static_cast<std::int64_t>(nz) + xjcp[xn + 1] + size > xnenmx) break;
    // 2b. A source row appended by IP preprocessing that the clique covers
    //     whole is left out from now on.
    if (rows_known) {
      const int i = xorowcl[q];
      if (i > xmold && i <= xm && size == xrentr[i] && xinact[i] > 0) xinact[i] = -xinact[i];
    }
    // 2c. The cut: sum of the literals <= 1.
    ++cuts;
    xy1[cuts] = -xinf;
    xy2[cuts] = 1.0;
    for (int k = first; k < end; ++k) {
      const int lit = xclar[k], c = std::abs(lit);
      const double unit = scaled ? 1.0 / xdscal[c] : 1.0;
      ++nz;
      xrowi[nz] = cuts;
      xcoli[nz] = c;
      xluval[nz] = lit > 0 ? unit : -unit;
      if (lit < 0) xy2[cuts] -= 1.0;
    }
  }
  xnzstg = nz;
  return cuts;
}

}  // namespace

void xclqcu(double* a) {
  const int cuts = stage();
  if (cuts == 0) return;
  if (xusepl == 1) {
    // 4. Into the cut pool.
    xcpadc(kCliqueFamily);
    xnclct += cuts;
    xlufdm = 1;
    xslvlp(a);
    return;
  }
  // 5. As rows of the model.
  const int m0 = xm;
  xaprow();
  if (xrtcod != 0) return;
  if (xoutlv >= 2) xlogfm("(1X,A,T46,I31)", {"  clique cuts added", cuts});
  xnclct += xm - m0;
  xcrimr();
  if (xrowfl != 0) return;
  xlufdm = 1;
  xslvlp(a);
}

}  // namespace orbe

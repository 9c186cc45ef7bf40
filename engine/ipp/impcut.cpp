// Implication cuts from the implied fixings of the last probing sweep.
#include "engine/ipp/impcut.h"

#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/cuts/cpool.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufile.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

inline constexpr int kImplicationFamily = 2;  // the family "implication" of the cut pool

inline bool infinite(double b) { return b <= -xinf || b >= xinf; }

// The staging of the scan: cuts and nonzeros so far, and whether the scan
// ran out of room.
struct Staging {
  int cuts = 0;
  int nz = 0;
  bool full = false;

  // Stages the cut a1.x(c1) + a2.x(c2) <= rhs; false (and full) when the
  // model or the staging area has no room for it.
  bool add(int c1, double a1, int c2, double a2, double rhs) {
    if (cuts + xm >= xmmax || static_cast<std::int64_t>(nz) + xjcp[xn + 1] + 1 >= xnzmax || nz + 2 > xnenmx) {
      full = true;
      return false;
    }
    ++cuts;
    xy1[cuts] = -xinf;
    xy2[cuts] = rhs;
    put(c1, a1);
    put(c2, a2);
    return true;
  }

 private:
  void put(int c, double a) {
    ++nz;
    xrowi[nz] = cuts;
    xcoli[nz] = c;
    xluval[nz] = a;
  }
};

// The violated cuts of the implications k = first .. last of column j, the
// side x(j) = one_side; false once the staging is full.
bool scan_side(Staging& st, int j, bool one_side, int first, int last) {
  const double tol = xtolin, xj = xx[j];
  for (int k = first; k <= last; ++k) {
    if (ximind[k] != kImpFixing) continue;
    const ImpEntry e = ximent(k);
    const int c = e.col;
    if (xjstat[c] >= 1) continue;
    const double v = e.value, l = xlb[c], u = xub[c], xc = xx[c];
    if (!one_side) {
      if (!infinite(l) && v + (l - v) * xj - xc > tol && !st.add(c, -1.0, j, l - v, -v)) return false;
      if (!infinite(u) && xc - v - (u - v) * xj > tol && !st.add(c, 1.0, j, v - u, v)) return false;
    } else {
      if (!infinite(l) && l + (v - l) * xj - xc > tol && !st.add(c, -1.0, j, v - l, -l)) return false;
      if (!infinite(u) && xc - u - (v - u) * xj > tol) {
        const bool added = u - v < 1.0 ? st.add(c, 1.0, j, u - v, u) : st.add(j, u - v, c, 1.0, u);
        if (!added) return false;
      }
    }
  }
  return true;
}

}  // namespace

void xchimp(double* work) {
  Staging st;
  xslvlp(work);
  if (xrtcod == 0 && lpsta == 0) {
    xscatb();
    for (int j = 1; j <= xn && !st.full; ++j) {
      if (xjstat[j] != 0) continue;
      const ImpSide zero = ximsd0(j), one = ximsd1(j);
      if (scan_side(st, j, false, zero.first, zero.last)) scan_side(st, j, true, one.first, one.last);
    }
    xnzstg = st.nz;
    if (st.cuts > 0) {
      bool added = true;
      if (xusepl == 1) {
        xcpadc(kImplicationFamily);
        xnimct += st.cuts;
      } else {
        const int m0 = xm;
        xaprow();
        added = xrtcod < 2;
        if (added) {
          xnimct += xm - m0;
          xcrimr();
        }
        if (xoutlv >= 2) xlogfm("(1X,A,T46,I31)", {"  implication cuts added", st.cuts});
      }
      if (added) {
        xlufdm = 1;
        xslvlp(work);
      }
    }
  }
  if (xoutlv >= 3) xlogfm("(A,T30,4I8)", {" - xchimp: rc lpsta ertyp cuts", xrtcod, lpsta, xertyp, st.cuts});
}

}  // namespace orbe

// The start of an integer phase: resets, the column set-up of both
// branch-and-bound forms, the row-wise copy with its empty rows, the
// fixed-charge count, the integer slack rounding, the special ordered sets
// and the root LP.
#include "engine/mip/ipinit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/sorts.h"
#include "engine/core/state.h"
#include "engine/io/triplet.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/bcloop.h"
#include "engine/mip/brrel.h"
#include "engine/mip/incumbent.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "engine/mip/round.h"
#include "engine/mip/strategy.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// Ends the set-up at column j with message `msg` and return code `rc`.
void fail(int msg, int rc, int j) {
  xertyp = msg;
  xrtcod = rc;
  xerin1 = j;
}

inline void mark_fixed(int j) { xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree; }
inline bool is01(int j) { return (xkey[j] & kKeyBinary) != 0; }

// What the column loop gathers for the objective test: objective terms that
// need not take integral values, and the constant part (xobjcn and the terms
// of the fixed columns).
struct Objective {
  int open_terms = 0;
  double constant = 0.0;
};

// Step 4 of column j: its coefficients of magnitude other than 1 counted,
// with xdebug > 0 the row states checked, then its active entries ordered
// with the positive ones first. False when a check fails.
bool column_entries(int j) {
  const int p0 = xjcp[j];
  const int end = p0 + xnenta[j] - 1;
  for (int p = p0; p <= end; ++p) {
    if (std::fabs(std::fabs(xa[p]) - 1.0) > xtolzr) ++xnnunc;
  }
  if (xdebug > 0) {
    for (int p = p0; p <= end; ++p) {
      if (xinact[xia[p]] <= 1) {
        fail(2000, 6, j);
        return false;
      }
    }
    for (int p = end + 1; p < xjcp[j + 1]; ++p) {
      if (xinact[xia[p]] > 1) {
        fail(2002, 6, j);
        return false;
      }
    }
  }
  xsgnpt(p0, end, xjcm[j]);
  return true;
}

// Steps 2 and 3 of column j (bounds, bits and branching status); false when
// the column's state is contradictory.
bool column_state(int j, Objective& obj) {
  // 2. Excluded from the LP: nothing else.
  if (xstat[j] <= -2) {
    xjstat[j] = 7;
    return true;
  }
  xjstat[j] = 0;
  std::int32_t& key = xkey[j];
  double& lb = xlb[j];
  double& ub = xub[j];
  const double c = xcost[j];
  if (key & kKeyInteger) {
    // 3. Integer column: a fixed one must sit at an integer (the nearest
    //    one, within xtolin), a free one gets its bounds rounded inward.
    ++xmxj;
    if (key & kKeyFixed) {
      if (std::fabs(ub - lb) > xtolfx) {
        fail(2001, 2, j);
        xerre1 = lb;
        xerre2 = ub;
        return false;
      }
      ub = lb;
      if (xisfrc(lb)) {
        fail(750, 2, j);
        xerre1 = lb;
        xernam.blank();
        return false;
      }
    } else {
      ub = xflrtl(ub);
      lb = xceitl(lb);
      if (xisfrc(c)) ++obj.open_terms;
    }
    if (lb >= 0.0 && ub <= 1.0) {
      key |= kKeyBinary;
      ++xnbinv;
    } else {
      key &= ~kKeyBinary;
      xjstat[j] = -2;
    }
    if (std::fabs(ub - lb) <= xtolfx) {
      mark_fixed(j);
      if (key & kKeyBinary) {
        const bool at_one = ub >= 1.0 - xtolin;
        xjstat[j] = at_one ? 2 : 1;
        xx[j] = at_one ? ub : lb;
      }
      obj.constant += c * lb;
    }
  } else if (key & kKeySemiCont) {
    // A semicontinuous column branches like an integer one; its value is
    // not integral, so its cost counts as a continuous column's does.
    xjstat[j] = -2;
    if (std::fabs(c) > xtolzr) ++obj.open_terms;
  } else if (std::fabs(ub - lb) <= xtolfx) {
    mark_fixed(j);
    ub = lb;
    xx[j] = lb;
    xjstat[j] = 2;
    obj.constant += c * lb;
  } else {
    xjstat[j] = -1;
    if (std::fabs(c) > xtolzr) ++obj.open_terms;
  }
  return true;
}

// The undo list after the set-up: the fixed 0-1 columns (the permanent root
// fixings, counted in xnjstk), then the free 0-1 columns behind the count,
// both in column order.
void list_01_columns() {
  xnjstk = 0;
  for (int j = 1; j <= xn; ++j) {
    if (is01(j) && (xjstat[j] == 1 || xjstat[j] == 2)) xjstck[++xnjstk] = j;
  }
  int k = xnjstk;
  for (int j = 1; j <= xn; ++j) {
    if (is01(j) && xjstat[j] == 0) xjstck[++k] = j;
  }
}

// The old set-up's rule for an excluded set member j with a positive value:
// in the first set holding it every other member goes to its lower bound,
// except its two list neighbours in a set whose type has bit 4.
void fix_set_partners(int j) {
  for (int s = 1; s <= xnsose; ++s) {
    const int first = xsoptr[s], last = xsoptr[s + 1] - 1;
    int at = 0;
    for (int k = first; k <= last && at == 0; ++k) {
      if (xsovar[k] == j) at = k;
    }
    if (at == 0) continue;
    const bool neighbours_free = (xrkey[xmmax + s] & 4) != 0;
    for (int k = first; k <= last; ++k) {
      const int q = xsovar[k];
      if (q == j || (neighbours_free && (k == at - 1 || k == at + 1))) continue;
      if (xstat[q] <= -2) continue;
      xub[q] = xlb[q];
      xx[q] = xlb[q];
      xjstat[q] = 1;
      mark_fixed(q);
    }
    return;
  }
}

// The column set-up of both forms (`old_form`: xobbst).
void set_up_columns(bool old_form) {
  // Start: no implications yet, the objective test, the change list.
  ximemp();
  xintob = 0;
  xgistr = 0;
  xbdinc = 0;
  if (old_form) xfxchg = 0;
  Objective obj;
  obj.constant = xobjcn;
  for (int j = 1; j <= xn; ++j) {
    // 1. Not on an undo list, no change mark, no incumbent value; the old
    //    form also starts its pseudo costs and their counts from 0.
    xmarkj[j] = 1;
    xpmark[j] = 1;
    xmipmk[j] = 0;
    xintso[j] = 0.0;
    if (old_form) {
      xpcl[j] = 0.0f;
      xpcu[j] = 0.0f;
      xpcinl[j] = 0;
      xpcinu[j] = 0;
    }
    // 2.-3. State, 4. entries.
    if (!column_state(j, obj)) return;
    if (xjstat[j] == 7) continue;
    if (!column_entries(j)) return;
  }
  // The old form fixes the partners of excluded set members in the LP.
  if (old_form && xnsose > 0) {
    for (int j = 1; j <= xn; ++j) {
      if (xjstat[j] == 7 && (xkey[j] & kKeySos) && xx[j] > xtolzr) fix_set_partners(j);
    }
  }
  list_01_columns();
  // Every coefficient +1 or -1: no probing, no implied bounds, no initial
  // heuristic.
  if (xnnunc == 0) {
    xprlev = 0;
    xnodis = 0;
    xheutp = -1;
  }
  // The objective is integral on integer solutions when every open term is
  // an integral cost of an integer column and the constant part is integral.
  if (obj.open_terms == 0 && !xisfrc(obj.constant)) xintob = 1;
}

// The matrix values changed: the next LP starts from fresh factors and the
// dual from a new row copy.
inline void matrix_changed() {
  xlufdm = 1;
  xdrwm = 0;
}

void trace(int rc) {
  if (xoutlv >= 3) xlogfm("(A,T30,4I8)", {" - xipini: rc ipsta lpsta ert", rc, ipsta, lpsta, xertyp});
}

}  // namespace

bool xisfrc(double x) { return std::fabs(x - std::round(x)) > xtolin; }

void xnbbst() { set_up_columns(false); }

void xobbst() { set_up_columns(true); }

// Prepares an integer phase.
void xipini(double* work) {
  // 1. The engine of the search.
  if (xoutlv >= 2 && xiplpt > 0) xlogln(" - use dual simplex during B&B");
  // 2. Resets: status, phase, message, the counters of the statistics pages,
  //    the node file state, the clique row marking.
  xcmgap = xinf;
  ipsta = 1;
  xbbphs = 1;
  xrtcod = 0;
  xertyp = 0;
  xlpgap = std::fabs(xlpgap);
  xmold = xm;
  xnislg = xntcmp = xnprlp = xndulp = xnpdua = xsupct = xmxj = xnbinv = xmxnit = xndits = 0;
  xnifpr = xnprob = xnbrpr = xnodes = xnjstk = xnints = xbbitn = xprmod = 0;
  xlptot = 0.0;
  xifwgt = 0.0;
  xfrsum = 0.0;
  xndfio = xncfrd = xnfix = xnecrd = xnbdrd = xninac = xnclct = xnlcli = xnimct = xncovc = xnimpe = 0;
  xnflwc = xnflpc = xnflcs = xnflps = xnmir = xnmirp = xsbits = xsblps = xnnunc = xrowfl = 0;
  xipin1 = xipin2 = xipin3 = 0;
  std::fill(std::begin(xrndcn), std::end(xrndcn), 0);
  xnimcl = xncbnd = xsupit = 0;
  xsuptm = 0.0;
  xndfst = 0;
  xndfnn = 0;
  xnsabs = 0;
  xclrct = 0;
  xclrln = 5;
  // 3. Implied bounds need the implications and the node bound reduction.
  if (xnoict <= 0 || xlotst <= 0) xnodis = 0;
  // 4. Incumbent and bounds.
  zbest = xinf;
  xzubnd = std::fabs(xipbnd) < xinf ? xipbnd : xinf;
  xfunbf = xfunaf = xzlbnd = xlpobj;
  xmxknp = std::min(xmmax, 500);
  // 5. The set-up works on the model's own units. Since the LP phase built
  //    its factors and the dual's row copy, the matrix was descaled here or
  //    by the LP driver: both are stale.
  if (xscflg > 1) xdscl1();
  matrix_changed();
  // 6. Column set-up; a failed one ends the initialisation with its message.
  if (xnewbb != 0) {
    xnbbst();
    if (xrtcod == 0 && xpcfrw == 1) xpcset();
  } else {
    xobbst();
    if (xrtcod == 0 && (xmodcl == 3 || xmodcl == 4) && xnodse <= 0) {
      if (xoutlv >= 2) xlogln(" - xnodse set to 3");
      xnodse = 3;
    }
  }
  if (xrtcod != 0) {
    trace(xrtcod);
    return;
  }
  // 7.-10. Row-wise copy, empty rows, fixed-charge count, slack rounding.
  xdetfc();
  // 11. Special ordered sets.
  if (xnsose > 0) xsoswt();
  // 12. Root LP.
  xbbphs = 2;
  xslvlp(work);
  xbbphs = 1;
  if (xrtcod == 0 && lpsta == 0) xnfrb = xnfra = xnfrac;
  // 13. Trace.
  trace(xrtcod);
}

// Steps 7 to 10 of the integer set-up.
void xdetfc() {
  // 7. Row-wise copy; the permanent fixings for probing; rows that list no
  //    column of the LP leave it.
  xrwise();
  xnjsro = xnjstk;
  for (int i = 1; i <= xm; ++i) {
    xwork[i] = 0;
    if (xrentr[i] < 1 && xinact[i] > 0) {
      xinact[i] = -xinact[i];
      xstat[xn + i] = -2;
    }
  }
  // 8. Fixed-charge count.
  // (The text passes column 30, where such traces put their numbers: the
  // count follows it.)
  const int fc = xfccnt();
  if (xoutlv >= 3) xlogfm("(A,I8)", {" - xdetfc: fc-variables detected", fc});
  // 9. Fractional columns of the LP solution in hand.
  xnfrb = xnfra = xnfrac;
  // 10. Integer slack rounding.
  if (xfxchg == 1) xintrd();
}

// Counts the rows that look like a fixed-charge structure.
int xfccnt() {
  int count = 0;
  for (int i = 1; i <= xm; ++i) {
    if (xkey[xn + i] & kKeyRanged) continue;
    const int type = xinact[i];
    if (type != 2 && type != 3) continue;
    int pos = 0, other = 0, last_pos = 0, last_other = 0;
    for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) {
      const int j = xja[k];
      if (xkey[j] & kKeyFixed) continue;
      if (xar[k] > 0.0) {
        ++pos;
        last_pos = j;
      } else {
        ++other;
        last_other = j;
      }
    }
    if (pos < 1) continue;
    const bool switched_above = other == 1 && type == 2 && is01(last_other);
    const bool switched_below = other >= 2 && pos == 1 && type == 3 && is01(last_pos);
    if (switched_above || switched_below) ++count;
  }
  return count;
}

// Integer slack rounding.
void xintrd() {
  // The logicals are continuous columns of the search (as far as the status
  // block reaches: it is laid out for the structural columns and a small
  // reserve), and their bounds are saved.
  const int status_entries = 2 * xblktb[121].len;
  for (int k = xn + 1; k <= xj; ++k) {
    if (k <= status_entries) xjstat[k] = -1;
    xlbsav[k] = xlb[k];
    xubsav[k] = xub[k];
  }
  for (int i = 1; i <= xm; ++i) {
    const int k = xn + i;
    if (xkey[k] & (kKeyOutOfLp | kKeyFixed)) continue;
    // The logical is xmrhs(i) - a.x: integral when the shift is and every
    // entry is an integral coefficient of an integer column.
    bool integral = !xisfrc(xmrhs[i]);
    for (int p = xirp[i]; integral && p < xirp[i] + xrentr[i]; ++p) {
      integral = (xkey[xja[p]] & kKeyInteger) && !xisfrc(xar[p]);
    }
    if (!integral) continue;
    if (std::fabs(xub[k]) < xinf) xub[k] = xflrtl(xub[k]);
    if (std::fabs(xlb[k]) < xinf) xlb[k] = xceitl(xlb[k]);
  }
}

// Prepares the special ordered sets.
void xsoswt() {
  for (int s = 1; s <= xnsose; ++s) {
    const int first = xsoptr[s], last = xsoptr[s + 1] - 1;
    if (last <= first) continue;
    // 1. A set without a first weight, or below every row, stays as it is.
    const double w0 = xsogew[first];
    if (w0 == 0.0 || w0 < -xm) continue;
    // 2. A reference row gives the weights: each member's coefficient in the
    //    row (the whole segment, so that a free reference row serves too).
    if (w0 < 0.0 && xsogew[first + 1] == 0.0 && xsogew[last] == 0.0 && !xisfrc(w0)) {
      const int r = static_cast<int>(std::lround(-w0));
      if (r < 1) continue;
      std::unordered_map<int, double> row;
      for (int k = xirp[r]; k < xirp[r + 1]; ++k) row.emplace(xja[k], xar[k]);
      for (int k = first; k <= last; ++k) {
        const auto it = row.find(xsovar[k]);
        xsogew[k] = it == row.end() ? 0.0 : it->second;
      }
    }
    // 3. Members by non-increasing magnitude of their weights.
    bool ordered = true;
    for (int k = first; k < last && ordered; ++k) ordered = std::fabs(xsogew[k]) >= std::fabs(xsogew[k + 1]);
    if (!ordered) xsossr(s);
  }
}

void xsossr(int s) { xsrtab(xsogew, xsovar, xsoptr[s], xsoptr[s + 1] - 1); }

}  // namespace orbe

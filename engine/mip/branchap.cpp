// The branching change of one child: a column's bound or fixing, the fixings
// around the split member of a special ordered set or a clique row, the
// fixings of a clique of the clique table, and the clique check of the
// integer driver.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/branch.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/noderec.h"
#include "engine/mip/nodes.h"
#include "engine/separators/sepstate.h"

namespace orbe {

namespace {

constexpr int kCliqueMembers = 10;  // members of a clique worth branching on

// Fixes column c at its lower bound by branching when it is free; true when
// it did.
bool fix_free_low(int c) {
  if (c < 1 || c > xn || xjstat[c] > 0) return false;
  noderec::fix_branch(c, false);
  return true;
}

// A column's change: 0, -1 when the column is already fixed, -2 when the
// child's bounds cross.
int branch_column(int a, int v, bool negative) {
  if (xjstat[a] >= 1) return -1;
  const std::int32_t key = xkey[a];
  const bool semi = (key & (kKeySemiCont | kKeySemiInt)) != 0;
  // A binary: the negative child at its upper bound, the positive one at its
  // lower bound.
  if ((key & kKeyBinary) && !semi) {
    noderec::fix_branch(a, negative);
    return 0;
  }
  // A general integer x <= v or x >= v + 1; a semicontinuous split x <= 0
  // or x >= its threshold.
  const double f = noderec::unit(a);
  const double upper = xub[a];
  const bool split = (key & kKeySemiCont) || ((key & kKeySemiInt) && v < xsowsc[a]);
  const double bound = negative ? (split ? 0.0 : v * f) : (split ? xsowsc[a] : v + 1.0) * f;
  // A bound beyond the other one leaves the child without a point: an empty
  // child, changing nothing. Without this test a column the LP does not see
  // (no entries) would be branched past its bound again and again.
  if (negative ? bound < xlb[a] - xtolfx : bound > xub[a] + xtolfx) return -2;
  undo_push(a);
  if (negative) {
    xub[a] = bound;
  } else {
    xlb[a] = bound;
  }
  // Bounds that met fix the column on the side that did not move.
  if (std::fabs(xub[a] - xlb[a]) <= xtolfx) {
    if (std::fabs(xub[a] - upper) <= xtolfx) {
      xlb[a] = xub[a];
      xjstat[a] = 3;
    } else {
      xub[a] = xlb[a];
      xjstat[a] = 4;
    }
    xkey[a] |= kKeyFixed;
  }
  xkey[a] &= ~kKeyFree;
  return 0;
}

// A clique-marked row r split at xbrspl: 0, -1 when the split member is
// already fixed, -2 when nothing was fixed.
int branch_row(int r, int s, bool negative) {
  const int split = xbrspl;
  if (r < 1 || r > xm || split < 1 || split > xn) return -2;
  if (xjstat[split] >= 1) return -1;
  if (s == -2) {
    noderec::fix_branch(split, true);
    return 0;
  }
  int first = xirp[r], last = xirp[r] + xrentr[r] - 1, mode = 0, neg = negative ? 1 : 0, count = 0, sp = split;
  xfxset(first, last, mode, sp, neg, count);
  return count > 0 ? 0 : -2;
}

// A special ordered set k split at xbrspl: 0, or -2 when nothing was fixed.
int branch_set(int k, bool negative) {
  int first = xsoptr[k], last = xsoptr[k + 1] - 1, mode = 1, neg = negative ? 1 : 0, count = 0, sp = xbrspl;
  xfxset(first, last, mode, sp, neg, count);
  return count > 0 ? 0 : -2;
}

}  // namespace

// Applies one child's branching change.
void xapbrn(int& j, int& v, int& s, int& flag) {
  noderec::drop_change_list();
  const std::int64_t a = noderec::code_size(j);
  const std::int64_t n = xn, m = xm, q = xnsose;
  const bool negative = static_cast<std::int64_t>(s) * j < 0;
  int code = 0;
  int listed = 0;  // what the change list names: the column, set or row (0: nothing changed)
  if (a >= 1 && a <= n) {
    code = branch_column(static_cast<int>(a), v, negative);
    listed = static_cast<int>(a);
  } else if (a > n + m && a <= n + m + q) {
    listed = static_cast<int>(a - n - m);
    code = branch_set(listed, negative);
  } else if (a > n + m + q) {
    listed = static_cast<int>(std::min<std::int64_t>(a - n - m - q, m + 1));
    code = branch_row(listed, s, negative);
  }
  // A logical (n < a <= n + m) is left as it is.
  xrtcod = code;
  if (code == -1) return;
  if (xnodse == 0 && flag == 0 && listed > 0) {
    xbdinc = 1;
    xmipwo[1] = listed;
  } else {
    xbdinc = 0;
  }
}

// Fixes the members of a set or a row around the split member.
void xfxset(int& first, int& last, int& mode, int& split, int& negative, int& count) {
  const auto member = [mode](int p) { return mode == 1 ? xsovar[p] : xja[p]; };
  count = 0;
  xrtcod = 0;
  int at = 0;
  for (int p = first; p <= last && at == 0; ++p) {
    if (member(p) == split) at = p;
  }
  if (at == 0) {
    xrtcod = -2;
    return;
  }
  if (negative != 0) {
    // The members before the split member; a split member carrying bit 0x20
    // leaves its predecessor free.
    const int stop = (split >= 1 && split <= xn && (xkey[split] & kKeyS2)) ? at - 1 : at;
    for (int p = first; p < stop; ++p) count += fix_free_low(member(p)) ? 1 : 0;
  } else {
    for (int p = at; p <= last; ++p) count += fix_free_low(member(p)) ? 1 : 0;
  }
}

// Fixes the free literals of a clique up to the split column.
void xfxclq(int& c, int& mode, int& split, int& count) {
  count = 0;
  if (c < 1 || c > xnclq) return;
  const int first = xclrpt[c], last = xclrpt[c + 1] - 1;
  const bool forward = mode == 1;
  for (int p = forward ? first : last; forward ? p <= last : p >= first; p += forward ? 1 : -1) {
    const int lit = xclar[p];
    const int col = std::abs(lit);
    if (col == split) return;
    if (col < 1 || col > xn || xjstat[col] > 0) continue;
    // A complemented literal (negative) is fixed at its upper bound.
    noderec::fix_branch(col, lit < 0);
    ++count;
  }
}

// The clique check of the integer driver, counting members per clique.
void xclqck() {
  bool any = false;
  for (int c = 1; c <= xnclq && !any; ++c) any = xclrpt[c + 1] - xclrpt[c] >= kCliqueMembers;
  if (any) {
    xnodes = 0;
    return;
  }
  if (xoutlv >= 2) xlogln(" - no cliques to branch -> xbrheu = 3");
  xbrheu = 3;
  xnodes = -1;
}

}  // namespace orbe

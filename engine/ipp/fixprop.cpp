// Fix-and-propagate on 0-1 columns: the fixings, the clique and implication
// consequences, the row tests, the undo over the bound-change stack.
#include "engine/ipp/fixprop.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/fixprop_rows.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/strategy.h"
#include "engine/separators/sepstate.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace fixrows {

double obj_term(int c) {
  const int st = xjstat[c];
  if (st == 7) return 0.0;
  // A 0-1 column waiting on the pending stack still counts as free: its
  // status is set, its bounds are not yet.
  const bool free01 = st == 0 || ((xkey[c] & kKeyBinary) && !(xkey[c] & kKeyFixed));
  if (st != 0 && (xkey[c] & kKeyFixed)) return xcost[c] * xub[c];
  if (!free01) return 0.0;
  const double cost = xcost[c];
  if (cost < -xtolx1) return cost * xub[c];
  if (cost > xtolx1) return cost * xlb[c];
  return 0.0;
}

int free_status(int c) {
  if (!(xkey[c] & kKeyInteger)) return -1;
  return (xkey[c] & kKeyBinary) ? 0 : -2;
}

void queue_row(int i, int flag) {
  if (xwork[i] == 0) xrowst[++xnbchg] = i;
  xwork[i] |= flag;
}

void push_side(int i, bool max, Stacks* st) {
  if (st == nullptr || xinact[i] < 2) return;
  const int s = xn + i;
  if (max) {
    if (xub[s] >= xinf) return;  // no lower limit to use the maximum against
    if (xapinf[i] == 0) {
      xapinf[i] = -1;
    } else if (xapinf[i] == 1 && xbndrd >= 2) {
      xapinf[i] = -2;
      xapfin(i);
    } else {
      return;
    }
    xapzro[++st->nap] = i;
  } else {
    if (xlb[s] <= -xinf) return;  // no upper limit to use the minimum against
    if (xaminf[i] == 0) {
      xaminf[i] = -1;
    } else if (xaminf[i] == 1 && xbndrd >= 2) {
      xaminf[i] = -2;
      xamfin(i);
    } else {
      return;
    }
    xamzro[++st->nam] = i;
  }
}

namespace {

// One side of row r after a bound that feeds it with coefficient a moved
// from b0 to b1 (inf0, inf1: whether each is infinite). True when the side's
// value moved.
bool side_move(int r, bool max, double a, double b0, bool inf0, double b1, bool inf1, Stacks* st) {
  std::int32_t& cnt = max ? xapinf[r] : xaminf[r];
  double& val = max ? xap[r] : xam[r];
  if (!inf0 && !inf1) {
    if (cnt < 1) {
      val += a * (b1 - b0);
      if (cnt == 0) push_side(r, max, st);
      return true;
    }
    if (cnt == 1) push_side(r, max, st);  // its finite part moved: usable for its one contributor
    return false;
  }
  if (inf0 && !inf1) {
    const std::int32_t before = cnt--;
    if (before == -2 || before == 1) {
      // -2: the one infinite contribution of a queued side became finite;
      // 1: the last one of a side that waits nowhere. Both sides are finite
      // now and computed afresh.
      if (before == -2) cnt = -1;
      if (max) {
        xaprec(r);
      } else {
        xamrec(r);
      }
      if (before == 1) push_side(r, max, st);
      return true;
    }
    if (before == 2) push_side(r, max, st);
    return false;
  }
  if (!inf0 && inf1) {
    // A bound given back to infinity (only when undoing, with no row queued).
    ++cnt;
    val = max ? xinf : -xinf;
    return true;
  }
  return false;
}

}  // namespace

void rows_follow(int c, bool upper, double b0, double b1, bool queue, Stacks* st) {
  if (b0 == b1 || xjstat[c] == 7) return;
  const bool inf0 = upper ? b0 >= xinf : b0 <= -xinf;
  const bool inf1 = upper ? b1 >= xinf : b1 <= -xinf;
  const int p0 = xjcp[c], pm = xjcm[c], pe = xjcp[c] + xnenta[c];
  // Positive entries: the upper bound feeds the maximum, the lower one the
  // minimum; negative entries the other way round.
  for (int k = p0; k < pe; ++k) {
    const int r = xia[k];
    const bool max = (k < pm) == upper;
    if (side_move(r, max, xa[k], b0, inf0, b1, inf1, st) && queue) queue_row(r, max ? 2 : 1);
  }
}

void set_bound(int c, bool upper, double b, bool act, bool queue, Stacks* st) {
  double& slot = upper ? xub[c] : xlb[c];
  const double b0 = slot;
  if (b0 == b) return;
  const double t0 = obj_term(c);
  slot = b;
  if (act) rows_follow(c, upper, b0, b, queue, st);
  xobjmn += obj_term(c) - t0;
}

bool pend(int c, int status) {
  // The two stacks share xjstck; a column that finds no room stays free.
  if (xjptop - 1 <= xnjstk) return false;
  set_status(c, status);
  xjstck[--xjptop] = c;
  return true;
}

void set_status(int c, int status) {
  const double t0 = obj_term(c);
  xjstat[c] = status;
  xobjmn += obj_term(c) - t0;
}

}  // namespace fixrows

using namespace fixrows;

namespace {

// A trace line at xoutlv >= 4: the text, then from column 30 integers of width 8.
void trace4(const char* text, std::initializer_list<rt::Item> items) {
  if (xoutlv < 4) return;
  switch (items.size()) {
    case 2: xlogfm("(A,T30,2I8)", {text, items.begin()[0], items.begin()[1]}); break;
    case 3: xlogfm("(A,T30,3I8)", {text, items.begin()[0], items.begin()[1], items.begin()[2]}); break;
    default:
      xlogfm("(A,T30,4I8)", {text, items.begin()[0], items.begin()[1], items.begin()[2], items.begin()[3]});
      break;
  }
}

// Pushes column c on the bound-change stack as fixed at status code.
void push_fixed(int c, int code) {
  xjstck[++xnjstk] = c;
  xjstat[c] = code;
  xkey[c] = (xkey[c] | kKeyFixed) & ~kKeyFree;
}

// Pushes c as fixed at status code and moves its upper bound onto its lower
// one (`lower` true) or the lower onto the upper; the rows follow unless
// xlotst is 0.
void fix_column(int c, int code, bool lower) {
  const double t0 = obj_term(c);
  push_fixed(c, code);
  double& moved = lower ? xub[c] : xlb[c];
  const double b0 = moved;
  moved = lower ? xlb[c] : xub[c];
  if (xlotst != 0) rows_follow(c, lower, b0, moved, true, nullptr);
  xobjmn += obj_term(c) - t0;
}

bool to_one(int jst) { return jst == 2 || jst == 3 || jst == 5; }

// Replays implication entry k on its column; false on a contradiction
// (xrtcod 7).
bool replay(int k) {
  const int e = xclar[k];
  const int c = std::abs(e);
  const double v = ximval[k];
  const bool fixing = ximind[k] == kImpFixing;
  if (xjstat[c] > 0) return true;
  if (e > 0) {
    // An upper bound v: a fixing says x(c) = v, a conditional bound x(c) <= v.
    if (v < xlb[c] - 0.001 || (fixing && v > xub[c] + 0.001)) {
      xrtcod = 7;
      return false;
    }
    if (!fixing && v + xtolfx > xub[c]) return true;
    // Within the 0.001 allowance the value is taken to the bounds, so that
    // neither bound is loosened and they never cross.
    set_bound(c, true, std::max(xlb[c], std::min(v, xub[c])), true, true, nullptr);
    if (fixing) {
      xtoone(c, 2);
    } else if (std::fabs(xub[c] - xlb[c]) <= xtolfx) {
      xtozro(c, 1);
    }
  } else {
    if (v > xub[c] + 0.001 || (fixing && v < xlb[c] - 0.001)) {
      xrtcod = 7;
      return false;
    }
    if (!fixing && xlb[c] > v - xtolfx) return true;
    set_bound(c, false, std::min(xub[c], std::max(v, xlb[c])), true, true, nullptr);
    if (fixing) {
      xtozro(c, 1);
    } else if (std::fabs(xub[c] - xlb[c]) <= xtolfx) {
      xtoone(c, 2);
    }
  }
  return true;
}

// The row tests' common part: the walk of a slack over the free 0-1 columns
// (`lower` the side: false upper limit, true lower limit).
void limit_test(int i, bool lower) {
  const int s = xn + i;
  const double limit = lower ? xub[s] : xlb[s];
  if (lower ? limit >= xinf : limit <= -xinf) return;
  const double tol = std::fabs(limit) * xtolfx + 0.001;
  const double slack = lower ? xap[i] + limit : -xam[i] - limit;
  const int first = xirp[i], last = xirp[i] + xrentr[i] - 1;
  // The bound of the extreme activity: for the minimum a > 0 sits at its
  // lower bound (status 1); for the maximum at its upper bound (status 2).
  const auto status = [lower](double a) { return (a > 0.0) != lower ? 1 : 2; };
  if (slack > tol) {
    for (int k = first; k <= last; ++k) {
      const int c = xja[k];
      if (xjstat[c] != 0) continue;
      const double a = xar[k];
      if (std::fabs(a) * xub[c] <= slack + tol) break;
      pend(c, status(a));
    }
  } else if (slack < -tol) {
    xrtcod = 7;
  } else if (std::fabs(slack) <= xtolzr) {
    for (int k = first; k <= last; ++k) {
      const int c = xja[k];
      if (xjstat[c] < 1) pend(c, status(xar[k]));
    }
  }
}

// Row i by its flag.
void test_row(int i, int flag) {
  const int state = xinact[i];
  if (state < 2) return;
  if (flag == 1) {
    if (state == 2 || state == 4) xtesam(i);
  } else if (flag == 2) {
    if (state == 3 || state == 4) xtesap(i);
  } else if (flag == 3) {
    xtamap(i);
  }
}

// Collecting mode: row i listed once in xrstrt.
void collect_row(int i) {
  if (xcstrt[i] == 1) return;
  const int count = xrstrt[xmmax + 1] + 1;
  xrstrt[count] = i;
  xrstrt[xmmax + 1] = count;
  xcstrt[i] = 1;
}

}  // namespace

void xtozro(int c, int code) {
  fix_column(c, code, true);
  trace4(" - xtozro: rc ert j, jst", {xrtcod, xertyp, c, code});
}

void xtoone(int c, int code) {
  fix_column(c, code, false);
  trace4(" - xtoone: rc ert j, jst", {xrtcod, xertyp, c, code});
}

void xgetim(int j, int jst) {
  const bool one = to_one(jst);
  // 1. The clique partners: every free member of a clique that holds j's
  //    literal of this side goes to the value that keeps the clique.
  if (xkey[j] & kKeySos) {
    const int first = one ? xclcpt[j] : xclcmt[j];
    const int last = one ? xclcmt[j] - 1 : xclcpt[j + 1] - 1;
    for (int k = first; k <= last; ++k) {
      const int q = std::abs(xclac[k]);
      for (int p = xclrpt[q]; p < xclrpt[q + 1]; ++p) {
        const int e = xclar[p];
        const int c = std::abs(e);
        if (xjstat[c] != 0) continue;
        if (e > 0) {
          xtozro(c, 1);
        } else {
          xtoone(c, 2);
        }
      }
    }
  }
  // 2. What lies above this height is what the implications record.
  if (ximbeg == 0) ximbeg = xnjstk;
  // 3. The stored implications of the side.
  if (xnimcl > 0) {
    const ImpSide side = one ? ximsd1(j) : ximsd0(j);
    for (int k = side.first; k <= side.last; ++k)
      if (!replay(k)) break;
  }
  if (xoutlv >= 4 && xlogop == 1) xlogln(rt::list_directed({" - xgetim: rc j jst", xrtcod, j, jst}));
}

void xtesam(int i) {
  limit_test(i, false);
  trace4(" - xtesam: rc ert i", {xrtcod, xertyp, i});
}

void xtesap(int i) {
  limit_test(i, true);
  trace4(" - xtesap: rc ert i", {xrtcod, xertyp, i});
}

void xtamap(int i) {
  xtesam(i);
  if (xrtcod == 0) xtesap(i);
  trace4(" - xtamap: rc ert i", {xrtcod, xertyp, i});
}

void xtesob() {
  if (xmodcl != 1) return;
  if (xobjmn >= xzubnd) {
    xrtcod = 7;
  } else if (xzubnd < xinf) {
    for (int j = 1; j <= xn; ++j) {
      if (xjstat[j] != 0) continue;
      const double c = xcost[j];
      if (c > xtolx1 && xub[j] * c + xobjmn >= xzubnd) {
        pend(j, 1);
      } else if (c < -xtolx1 && xobjmn - xub[j] * c >= xzubnd) {
        pend(j, 2);
      }
    }
  }
  trace4(" - xtesob: rc ert", {xrtcod, xertyp});
}

void xassgn(int& j0, int& jst0) {
  int j = j0, jst = jst0;
  xnbchg = 0;
  xrtcod = 0;
  ximbeg = 0;
  xjptop = xn + 1;
  for (;;) {
    // 2. The code.
    if (jst == 1 || jst == 4) {
      xtozro(j, jst);
    } else if (jst == 2 || jst == 3) {
      xtoone(j, jst);
    } else if (jst == 5 || jst == 6) {
      xcomzr(j, jst);
    }
    // 3. Cliques and implications of a 0-1 column.
    if (xkey[j] & kKeyBinary) {
      xgetim(j, jst);
      if (xrtcod > 0) break;
    }
    // 4. Inside probing, the bound reduction over j's rows.
    if (xprmod >= 2 && xnodis >= 1) {
      xmipbr(j);
      if (xrtcod > 0) break;
    }
    // 5. The cut-off of a pure 0-1 model.
    if (xmodcl == 1) {
      xtesob();
      if (xrtcod > 0) break;
    }
    // 6. The queued rows, last queued first (tests only push pending columns).
    while (xnbchg > 0) {
      const int i = xrowst[xnbchg--];
      const int flag = xwork[i];
      xwork[i] = 0;
      if (xnored == 99) {
        collect_row(i);
      } else {
        test_row(i, flag);
        if (xrtcod > 0) break;
      }
    }
    if (xrtcod > 0) break;
    // 7. The newest pending column.
    xnbchg = 0;
    if (xjptop > xn) break;
    j = xjstck[xjptop++];
    jst = xjstat[j];
  }
  // 8. Nothing left queued or pending.
  for (int k = 1; k <= xnbchg; ++k) xwork[xrowst[k]] = 0;
  xnbchg = 0;
  for (int p = xjptop; p <= xn; ++p) set_status(xjstck[p], free_status(xjstck[p]));
  xjptop = xn + 1;
  trace4(" - xassgn: rc ert j jst", {xrtcod, xertyp, j0, jst0});
}

void xclear(int mark) {
  while (xnjstk > mark) {
    const int c = xjstck[xnjstk--];
    const int st = xjstat[c];
    const double t0 = obj_term(c);
    xjstat[c] = free_status(c);
    xkey[c] &= ~(kKeyFixed | kKeyFree);
    if (xlbsav[c] <= -xinf && xubsav[c] >= xinf) xkey[c] |= kKeyFree;
    // The fixing bound follows xlotst as the fixing did; the other bound was
    // moved by a replay or the bound reduction, which always keep the rows.
    const bool raised = st == 2 || st == 3;
    double& fix = raised ? xlb[c] : xub[c];
    const double f0 = fix;
    fix = raised ? xlbsav[c] : xubsav[c];
    if (xlotst != 0) rows_follow(c, !raised, f0, fix, false, nullptr);
    if (xnodis != 0) xclrbd(c, raised ? 1 : 0);
    double& other = raised ? xub[c] : xlb[c];
    const double saved = raised ? xubsav[c] : xlbsav[c];
    if (other != saved) {
      const double o0 = other;
      other = saved;
      rows_follow(c, raised, o0, saved, false, nullptr);
    }
    xobjmn += obj_term(c) - t0;
  }
  trace4(" - xclear: rc ert xjpntr jptemp", {xrtcod, xertyp, xnjstk, mark});
}

void xclrbd(int j, int mode) {
  const ImpSide side = mode != 0 ? ximsd1(j) : ximsd0(j);
  // An emptied table (every pointer 0) has no range to undo.
  const bool valid = side.first >= ximfst() && side.last <= xmximp;
  for (int k = side.first; valid && k <= side.last; ++k) {
    if (ximind[k] != kImpBound) continue;
    const int e = xclar[k];
    const int c = std::abs(e);
    if (xjstat[c] > 0) continue;
    if (e < 0) {
      if (xlbsav[c] < xlb[c]) set_bound(c, false, xlbsav[c], true, false, nullptr);
    } else if (xubsav[c] > xub[c]) {
      set_bound(c, true, xubsav[c], true, false, nullptr);
    }
  }
  if (xoutlv >= 4 && xlogop == 1) xlogln(rt::list_directed({" - xclrbd: rc j mode", xrtcod, j, mode}));
}

void xcomzr(int j, int code) {
  const bool act = xlotst != 0;
  const double v = code == 5 ? xubsav[j] : xlbsav[j];
  // Both bounds to the saved other one, in the order that never crosses
  // them: from the lower bound the upper one first.
  set_bound(j, code == 5, v, act, true, nullptr);
  set_bound(j, code != 5, v, act, true, nullptr);
  set_status(j, code == 5 ? 2 : 1);
  // The conditional bounds of the side it leaves.
  xclrbd(j, code == 5 ? 0 : 1);
}

void xbktrk(int mark) {
  while (xnjstk > mark && xjstat[xjstck[xnjstk]] != 3 && xjstat[xjstck[xnjstk]] != 4) xclear(xnjstk - 1);
  if (xnjstk <= mark) {
    xrtcod = 1;
    return;
  }
  int c = xjstck[xnjstk];
  int code = xjstat[c] == 4 ? 5 : 6;
  xclear(xnjstk);  // nothing above it is left; keeps the trace order
  xassgn(c, code);
}

}  // namespace orbe

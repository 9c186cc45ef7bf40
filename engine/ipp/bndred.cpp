// IP bound reduction: column bounds tightened from the rows' activity
// bounds, the rows waiting in two stacks until no side is left to use.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/activity.h"
#include "engine/ipp/fixprop.h"
#include "engine/ipp/fixprop_rows.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "platform/runtime/fmt.h"

namespace orbe {

using fixrows::Stacks;

namespace {

constexpr double kTiny = 1e-8;   // coefficients up to this size bound nothing
constexpr int kRefresh = 1000;   // changes between two recomputations of the activity bounds

// Room of the conditional-bound list behind the change list: the int32
// entries of the first half of xmipwo.
int list_room() { return 2 * (xblktb[138].len / 2) - xbdinc; }

// Lists the change e (+c upper bound lowered, -c lower bound raised) of a
// probe; false when the list is full (the change must then not be made).
bool list_change(int e) {
  const int c = std::abs(e);
  if (xmipmk[c] & kCbListed) return true;
  if (xncbls + 1 > list_room()) return false;
  xcblst(++xncbls) = e;
  xmipmk[c] |= kCbListed;
  return true;
}

// One tightening of column j: the upper bound (`upper`) to b, or the lower
// bound.
void tighten(int j, bool upper, double b, int& nam, int& nap) {
  const bool integer = (xkey[j] & kKeyInteger) != 0;
  if (integer) b = upper ? floor_bound(j, b) : ceil_bound(j, b);
  // 2. Crossing the other bound.
  if (upper ? b < xlb[j] - xtolx : b > xub[j] + xtolx) {
    xrtcod = 7;
    return;
  }
  // 3. Meeting it fixes the column there.
  const bool fix = upper ? b <= xlb[j] + xtolfx : b >= xub[j] - xtolfx;
  if (fix) {
    if (xjptop - 1 <= xnjstk) return;  // no room on the stack: the change is not made
  } else if (xprmod == 2 && !list_change(upper ? j : -j)) {
    return;  // a probe's change that could not be listed could not be undone
  }
  Stacks st{nam, nap};
  if (fix) {
    b = upper ? xlb[j] : xub[j];
    const double t0 = fixrows::obj_term(j);
    xjstck[++xnjstk] = j;
    xjstat[j] = upper ? 1 : 2;
    xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
    if (xprmod != 2) xx[j] = b;  // a probe leaves the LP solution alone
    xobjmn += fixrows::obj_term(j) - t0;
  } else if (upper ? xub[j] >= xinf : xlb[j] <= -xinf) {
    xkey[j] &= ~kKeyFree;
  }
  // 4.-5. The bound with its rows: queued for the tests inside a probe.
  fixrows::set_bound(j, upper, b, true, xprmod == 2, &st);
  nam = st.nam;
  nap = st.nap;
  if (fix && integer && xnimcl >= 0) xgetim(j, upper ? 1 : 2);
}

// Restores a queued side's count (-1 to 0, -2 to 1).
void unmark(std::int32_t& count) {
  if (count == -1) {
    count = 0;
  } else if (count == -2) {
    count = 1;
  }
}

// The finite value of a side with one infinite contribution goes back to
// infinity once the row is done.
void close_side(int i, bool max) {
  if (max) {
    if (xapinf[i] == 1) xap[i] = xinf;
  } else if (xaminf[i] == 1) {
    xam[i] = -xinf;
  }
}

struct Run {
  Stacks st;
  int changes = 0;
  int ext = 0;
};

// After the activity bounds were computed afresh: every queued side marked
// again, and the side in hand (row i, max) given its finite part back.
void remark(Run& r, int i, bool max) {
  for (int k = 1; k <= r.st.nam; ++k) {
    const int q = xamzro[k];
    if (xaminf[q] == 0) {
      xaminf[q] = -1;
    } else {
      xaminf[q] = -2;
      xamfin(q);
    }
  }
  for (int k = 1; k <= r.st.nap; ++k) {
    const int q = xapzro[k];
    if (xapinf[q] == 0) {
      xapinf[q] = -1;
    } else {
      xapinf[q] = -2;
      xapfin(q);
    }
  }
  if (i > 0) {
    if (max && xapinf[i] == 1) xapfin(i);
    if (!max && xaminf[i] == 1) xamfin(i);
  }
}

// One side of row i taken from its stack: the minimum against the upper
// limit U (max false) or the maximum against the lower limit L. False on a
// failure (xrtcod set).
bool use_side(Run& r, int i, bool max) {
  std::int32_t& count = max ? xapinf[i] : xaminf[i];
  unmark(count);
  const bool one = count == 1;
  const int s = xn + i;
  bool ok = true;
  const double limit = max ? -xub[s] : -xlb[s];
  if (max ? xub[s] < xinf : xlb[s] > -xinf) {
    const double t = xtolx, big = xinf / 1e5;
    double slack = limit - (max ? xap[i] : xam[i]);
    for (int k = xirp[i]; k < xirp[i] + xrentr[i] && ok; ++k) {
      const int c = xja[k];
      const double a = xar[k];
      if (!(std::fabs(a) > kTiny * std::fabs(slack)) || xjstat[c] >= 1) continue;
      if (std::fabs(a) <= kTiny) continue;
      // The minimum bounds a > 0 from above and a < 0 from below; the
      // maximum the other way round.
      const bool upper = (a > 0.0) != max;
      double cand;
      if (!one) {
        cand = (upper ? xlb[c] : xub[c]) + slack / a;
        if (upper ? xlb[c] <= -xinf : xub[c] >= xinf) continue;
      } else if (xbndrd >= 2 && (upper ? xlb[c] <= -xinf : xub[c] >= xinf)) {
        cand = slack / a;  // c is the one infinite contribution
      } else {
        continue;
      }
      if (!(std::fabs(cand) < big)) continue;
      if (upper ? !(cand < xub[c] - t) : !(cand > xlb[c] + t)) continue;
      if (upper) {
        xbrdub(c, cand, r.st.nam, r.st.nap);
      } else {
        xbrdlb(c, cand, r.st.nam, r.st.nap);
      }
      if (xrtcod != 0) {
        ok = false;
        break;
      }
      ++r.changes;
      if (one) ++r.ext;
      if (r.changes % kRefresh == 0) {
        xcamap();
        // Marked again also after a failure, so that the end gives every
        // queued side its count back.
        remark(r, i, max);
        if (xrtcod != 0) {
          ok = false;
          break;
        }
      }
      slack = limit - (max ? xap[i] : xam[i]);
    }
  }
  close_side(i, max);
  return ok;
}

// -xmrhs(i) plus the entries of row i whose bound feeding the maximum
// (`max`) or the minimum is finite.
double finite_sum(int i, bool max) {
  double v = -xmrhs[i];
  for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) {
    const double a = xar[k];
    const double b = (a > 0.0) == max ? xub[xja[k]] : xlb[xja[k]];
    if (b > -xinf && b < xinf) v += a * b;
  }
  return v;
}

void fill_rows(Run& r, int mode) {
  const auto both = [&r](int i) {
    fixrows::push_side(i, false, &r.st);
    fixrows::push_side(i, true, &r.st);
  };
  if (mode == 0) {
    for (int i = 1; i <= xm; ++i) both(i);
  } else {
    for (int k = xjcp[mode]; k < xjcp[mode] + xnenta[mode]; ++k) both(xia[k]);
  }
}

}  // namespace

void xamfin(int i) { xam[i] = finite_sum(i, false); }

void xapfin(int i) { xap[i] = finite_sum(i, true); }

void xbrdub(int j, double u, int& nam, int& nap) { tighten(j, true, u, nam, nap); }

void xbrdlb(int j, double l, int& nam, int& nap) { tighten(j, false, l, nam, nap); }

void xmipbr(int mode) {
  xrtcod = 0;
  Run r;
  if (mode == 0) {
    // Run on its own: no fixing is pending, the row queue starts empty.
    xnbchg = 0;
    xjptop = xn + 1;
  }
  fill_rows(r, mode);
  bool ok = true;
  // 3. The minimum sides first, then the maximum sides, while any is left.
  while (ok) {
    while (ok && r.st.nam > 0) ok = use_side(r, xamzro[r.st.nam--], false);
    if (!ok || r.st.nap == 0) break;
    while (ok && r.st.nap > 0) ok = use_side(r, xapzro[r.st.nap--], true);
    if (r.st.nam == 0) break;
  }
  // 7. Counts back for every side still queued.
  for (int k = 1; k <= r.st.nam; ++k) {
    unmark(xaminf[xamzro[k]]);
    close_side(xamzro[k], false);
  }
  for (int k = 1; k <= r.st.nap; ++k) {
    unmark(xapinf[xapzro[k]]);
    close_side(xapzro[k], true);
  }
  if (mode == 0) {
    for (int k = 1; k <= xnbchg; ++k) xwork[xrowst[k]] = 0;
    xnbchg = 0;
    if (ok) {
      xnbdrd += r.changes;
      xnchg += r.changes;
    }
    if (xoutlv >= 2 && r.changes > 0) xlogfm("(1X,A,T46,I31)", {"  bounds reduced", r.changes});
    if (xoutlv >= 2 && r.ext > 0) xlogfm("(1X,A,T46,I31)", {"  bounds reduced with ext. reduction", r.ext});
  }
  if (xoutlv >= 4) xlogfm("(A,T30,4I8)", {" - xmipbr: rc ertyp mode reduc.", xrtcod, xertyp, mode, r.changes});
}

}  // namespace orbe

// The clique table: cliques of conflicting literals read off the active
// rows, their member list and the index from columns to cliques.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/separators/clique.h"
#include "engine/separators/sepstate.h"
#include "engine/separators/workspace.h"

namespace orbe {

namespace {

// The cliques found so far, before their members are written: per record t
// the row times its side (+1 upper, -1 lower) in xorowcl(t), the last row
// position of its prefix and the position of its extra member (0: none) in
// the rest of the workspace. Clique q is record q, so xorowcl(q) ends up
// holding the row alone.
struct Records {
  std::int32_t* last = nullptr;   // 1-based, one per record
  std::int32_t* extra = nullptr;  // 1-based, one per record
  int count = 0;
  int limit = 0;
  bool full() const { return count >= limit; }
  void add(int row, int side, int last_pos, int extra_pos) {
    ++count;
    xorowcl[count] = side * row;
    last[count] = last_pos;
    extra[count] = extra_pos;
  }
};

// One side of row i over the positions `free` of its free 0-1 columns (at
// least two): the prefix clique and its extensions. d is minus the slack
// (upper side) or minus the room (lower side). False when the record limit
// stopped the derivation.
bool read_side(int i, int side, double d, const std::vector<int>& free, Records& rec) {
  const auto mag = [](int pos) { return std::fabs(xar[pos]); };
  const auto conflict = [&](int p, int q) { return mag(p) + mag(q) + d > xtolx; };
  const int nf = static_cast<int>(free.size());
  const int row_end = xirp[i] + xrentr[i] - 1;
  // Prefix: each next column conflicts with the one before it; the row is
  // sorted by decreasing |a|, so every pair taken conflicts.
  int taken = 1;
  while (taken < nf && conflict(free[taken - 1], free[taken])) ++taken;
  const bool stopped = taken < nf;  // the walk stopped at free[taken]
  if (taken >= 2) {
    if (rec.full()) return false;
    rec.add(i, side, stopped ? free[taken] - 1 : row_end, 0);
  }
  if (!stopped) return true;
  // Extensions: a shorter prefix (up to r) with one later column w.
  int r = taken - 2, w = taken;
  while (r >= 0 && w < nf) {
    if (conflict(free[r], free[w])) {
      if (rec.full()) return false;
      rec.add(i, side, free[r], free[w]);
      ++w;
    } else {
      --r;
    }
  }
  return true;
}

// Step 3: the records of every active row; stops at the record limit.
void read_rows(Records& rec) {
  std::vector<int> free;
  for (int i = 1; i <= xm; ++i) {
    if (xinact[i] < 2) continue;
    free.clear();
    for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k)
      if (xjstat[xja[k]] == 0) free.push_back(k);
    if (free.size() < 2) continue;
    const int s = xn + i;
    int side = 0;
    double d = 0.0;
    if (xaminf[i] <= 0 && xlb[s] > -xinf) {
      side = 1;
      d = xam[i] + xlb[s];
    } else if (xapinf[i] > 0) {
      continue;
    } else if (xub[s] < xinf) {
      side = -1;
      d = -xap[i] - xub[s];
    } else {
      continue;
    }
    if (!read_side(i, side, d, free, rec)) return;
    // An equality read on its upper side is read on its lower side too,
    // when the maximum activity is finite.
    if (xinact[i] == 4 && side == 1 && xapinf[i] <= 0 && xub[s] < xinf) {
      if (!read_side(i, -1, -xap[i] - xub[s], free, rec)) return;
    }
  }
}

// The literal of the entry at row position k on the given side.
int literal(int k, int side) {
  const int c = xja[k];
  return xar[k] > 0.0 ? c * side : -c * side;
}

// Step 4: the members of the records that fit, in order; the first that
// does not fit and all later ones are dropped.
void write_members(const Records& rec) {
  const int cap = std::min(xclqsz, xmximp);
  int pos = 1;
  for (int t = 1; t <= rec.count; ++t) {
    const int side = xorowcl[t] > 0 ? 1 : -1, i = std::abs(xorowcl[t]);
    const int first = xirp[i], last = rec.last[t];
    if (static_cast<std::int64_t>(pos - 1) + (last - first + 1) + 1 > cap) break;
    const int q = ++xnclq;
    xorowcl[q] = i;
    xclrpt[q] = pos;
    for (int k = first; k <= last; ++k)
      if (xjstat[xja[k]] == 0) xclar[pos++] = literal(k, side);
    if (rec.extra[t] > 0) xclar[pos++] = literal(rec.extra[t], side);
  }
  xclrpt[xnclq + 1] = pos;
  xclqfl = pos - 1;
}

// Step 5: the clique mark on every member and the incidence lists, built by
// counting and then filling each range from its end.
void build_incidence() {
  const int n = xn;
  for (int c = 1; c <= n + 1; ++c) xclcpt[c] = 0;
  for (int c = 1; c <= n; ++c) xclcmt[c] = 0;
  for (int k = 1; k <= xclqfl; ++k) {
    const int lit = xclar[k], c = std::abs(lit);
    xkey[c] |= kKeySos;
    ++(lit > 0 ? xclcpt[c] : xclcmt[c]);
  }
  int run = 1;
  for (int c = 1; c <= n; ++c) {
    run += xclcpt[c];
    xclcpt[c] = run;
    run += xclcmt[c];
    xclcmt[c] = run;
  }
  xclcpt[n + 1] = run;
  for (int q = 1; q <= xnclq; ++q) {
    for (int k = xclrpt[q]; k < xclrpt[q + 1]; ++k) {
      const int lit = xclar[k], c = std::abs(lit);
      if (lit > 0) {
        xclac[--xclcpt[c]] = q;
      } else {
        xclac[--xclcmt[c]] = -q;
      }
    }
  }
}

}  // namespace

void xdercl(double* a) {
  // 1. The workspace behind the laid-out memory.
  const int fresp = xfresp;
  WsBlock ws[] = {{"xorowcl", 2 * static_cast<std::int64_t>(xmmax)}};
  std::int64_t end = 0;
  if (!xwsreg(ws, 1, end)) {
    xrtcod = 1;
    xertyp = 19;
    xmemmb = xwsmb(end);
    if (xoutlv >= 2) {
      xlogfm("(1X,A,1X,T65,I12)", {"- warning insuff. memory to derive cuts - set xmreal to: ", xmemmb});
      xfresp = 0;
    }
    return;
  }
  xfresp = static_cast<int>(std::max<std::int64_t>(0, xmelem - end - 1));
  if (xdebug >= 2) xprlay();
  std::int32_t* w = base1<std::int32_t>(a + (ws[0].start - 1));
  xorowcl = w;
  xclqrc = xsupct;
  Records rec;
  rec.last = w + xmmax;
  rec.extra = w + 2 * static_cast<std::int64_t>(xmmax);
  // 2. An empty table; the limit of cliques. The implication entries of the
  //    last probing sweep lie behind the old members.
  const int old_fill = xclqfl, implications_end = ximlst();
  xnclq = 0;
  xclqfl = 0;
  rec.limit = std::max(0, std::min({xmmax, xmncli, xn}));
  // 3.-5. Records, members, incidence.
  read_rows(rec);
  write_members(rec);
  build_incidence();
  // 6. Members written over implication entries leave the implication
  //    table without entries until the next probing sweep rebuilds it.
  if (xclqfl > old_fill && implications_end > old_fill) ximemp();
  // 7. Counters.
  xnclqe = xclcpt[xn + 1] - 1;
  xrtcod = 0;
  xfresp = fresp;
}

}  // namespace orbe

// Lock counts of the unfixed integer columns, the violated-row finder and the
// fix-and-repair dive of the initial heuristic.
#include "engine/mip/fixrepair.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/mip/gaps.h"
#include "engine/mip/heuri.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "platform/runtime/random.h"

namespace orbe {

namespace {

constexpr float kTaboo = 32767.0f;  // penalty that keeps a column from moving back
constexpr int kMaxStalls = 20;      // iterations in a row without progress that end the dive
constexpr int kUp = 3;              // direction up: the status of a column moved up
constexpr int kDown = 4;            // direction down

// Single-precision penalties of the dive over the two halves of xmipwo.
inline float* down_penalty() { return reinterpret_cast<float*>(xmipwo); }
inline float* up_penalty() { return reinterpret_cast<float*>(xmipmk); }

// Factor between column j's stored values and its own units.
inline double unit(int j) { return xscflg > 1 ? xdscal[j] : 1.0; }

// The kind of row i for locks and violations: 1 free (or inactive), 2
// bounded above, 3 bounded below, 4 both; a ranged row, which the model keeps
// as type 2 with the ranged bit on its logical, is bounded both ways.
int row_kind(int i) {
  const int type = xinact[i];
  if (type == 2 && (xkey[xn + i] & kKeyRanged)) return 4;
  return type;
}

// One row against the current column bounds.
struct RowLook {
  bool violated = false;
  int side = 0;         // 1 activity above the upper limit, 2 below the lower one
  double excess = 0.0;  // distance beyond the limit
  bool frac = false;    // the row holds a column of the fractional list
};

// Row i on side `want` (0: the first side found violated, upper first).
RowLook look(int i, int want) {
  RowLook r;
  const int type = row_kind(i);
  double low = 0.0, high = 0.0;
  const int first = xirp[i], last = xirp[i] + xrentr[i] - 1;
  for (int p = first; p <= last; ++p) {
    const int j = xja[p];
    const double a = xar[p];
    low += a * (a > 0.0 ? xlb[j] : xub[j]);
    high += a * (a >= 0.0 ? xub[j] : xlb[j]);
    if (xhstck[j] != 0) r.frac = true;
  }
  if ((want == 0 || want == 1) && (type == 2 || type == 4)) {
    const double limit = xmrhs[i] - xlb[xn + i];
    if (low > limit + xtolx) {
      r.violated = true;
      r.side = 1;
      r.excess = low - limit;
      return r;
    }
  }
  if ((want == 0 || want == 2) && (type == 3 || type == 4)) {
    const double limit = xmrhs[i] - xub[xn + i];
    if (high < limit - xtolx) {
      r.violated = true;
      r.side = 2;
      r.excess = limit - high;
    }
  }
  return r;
}

// Takes list position k out of the list of `count` rows: its row unlisted,
// the last entry moved into its place.
inline void unlist(int k, int& count) {
  xaminf[xapinf[k]] = 0;
  xapinf[k] = xapinf[count];
  --count;
}

// One move of the dive: column, direction (kUp or kDown) and the coefficient
// of the row it repairs (0 without a violated row).
struct Move {
  int j = 0;
  int dir = 0;
  double a = 0.0;
};

// The dive's state between iterations.
struct Dive {
  std::int32_t* mark = xhstck;
  float* down = down_penalty();
  float* up = up_penalty();
  int nfrac = 0;  // marked columns left
  int count = 0;  // rows on the list
  int row = 0, side = 0, frac = 0;
  double excess = 0.0;
};

// The move without a violated row: among the marked columns the one whose
// easier direction keeps the most locks on the other side, on a tie the one
// whose rounding changes the objective least.
Move choose_fractional(const Dive& d) {
  const std::int32_t* up = xuplck();
  const std::int32_t* dn = xdnlck();
  Move best;
  int best_locks = -1;
  double best_change = 0.0;
  for (int k = 1; k <= xnfrac; ++k) {
    const int j = xlink[k];
    if (j < 1 || j > xn || d.mark[j] != k) continue;
    const bool raise = up[j] < dn[j];
    const int locks = raise ? dn[j] : up[j];
    const double v = xxint[j];
    const double rounded = raise ? xceitl(v) : xflrtl(v);
    const double change = xcost[j] * unit(j) * (rounded - v);
    if (locks > best_locks || (locks == best_locks && change < best_change)) {
      best = Move{j, raise ? kUp : kDown, 0.0};
      best_locks = locks;
      best_change = change;
    }
  }
  return best;
}

// The move that repairs row `row` on its side: the column of the row with the
// smallest score in the direction that helps (j 0 when none qualifies).
Move choose_repair(const Dive& d) {
  const std::int32_t* up = xuplck();
  const std::int32_t* dn = xdnlck();
  Move best;
  double best_score = xinf;
  const int first = xirp[d.row], last = xirp[d.row] + xrentr[d.row] - 1;
  for (int p = first; p <= last; ++p) {
    const int j = xja[p];
    const double a = xar[p];
    const bool lower = (a > 0.0 && d.side == 1) || (a < 0.0 && d.side == 2);
    const int s = xjstat[j];
    if (s == 1 || s == 2 || s == (lower ? kDown : kUp)) continue;
    double score;
    if (d.mark[j] != 0) {
      score = 1.0 / ((lower ? dn[j] : up[j]) + 1.0) - 1.0;
    } else if (d.frac != 0) {
      continue;
    } else if ((xkey[j] & kKeyInteger) == 0) {
      score = lower ? -static_cast<double>(d.down[j]) : static_cast<double>(d.up[j]);
    } else {
      score = 2.0 * static_cast<double>(lower ? d.down[j] : d.up[j]) + 1.0;
    }
    if (score < best_score) {
      best = Move{j, lower ? kDown : kUp, a};
      best_score = score;
    }
  }
  return best;
}

// Carries out move m of iteration `it`; the excess is that of the violated
// row in hand (none when d.row is 0).
void apply(Dive& d, const Move& m, int it) {
  const int j = m.j;
  // The step that repairs the row in hand; a move repeated from a fractional
  // choice carries no coefficient and goes the whole way to its root bound.
  const bool repairing = d.row != 0;
  const double step = !repairing ? 0.0 : m.a != 0.0 ? d.excess / std::fabs(m.a) : xinf;
  const double lo_root = xlbsav[j], up_root = xubsav[j];
  const int status = xjstat[j];
  double lb, ub;
  if (xkey[j] & kKeyBinary) {
    // A fixed 0-1 column flips; a free one goes to the bound of the direction.
    if (status == kUp) {
      lb = ub = lo_root;
    } else if (status == kDown) {
      lb = ub = up_root;
    } else {
      lb = ub = m.dir == kUp ? xub[j] : xlb[j];
    }
  } else if ((xkey[j] & kKeyInteger) == 0) {
    // A continuous column moves by the step that repairs the row; beyond its
    // root bound it stops there and may not come back.
    if (m.dir == kUp) {
      const double v = xlb[j] + step;
      if (v > up_root + xtolx) {
        lb = ub = up_root;
        d.down[j] = kTaboo;
      } else {
        lb = std::min(v, up_root);
        ub = status > 0 ? lb : std::max(xub[j], lb);
      }
    } else {
      const double v = xub[j] - step;
      if (v < lo_root - xtolx) {
        lb = ub = lo_root;
        d.up[j] = kTaboo;
      } else {
        ub = std::max(v, lo_root);
        lb = status > 0 ? ub : std::min(xlb[j], ub);
      }
    }
  } else {
    // A general integer column: rounded from its LP value, or by the step,
    // in its own units.
    const double u = unit(j);
    double v;
    if (!repairing) {
      const double below = xflrtl(xx[j] / u);
      v = (m.dir == kUp ? below + 1.0 : below) * u;
    } else if (m.dir == kUp) {
      v = xceitl((xlb[j] + step) / u) * u;
      if (v > up_root + xtolx) {
        v = up_root;
        d.down[j] = kTaboo;
      }
    } else {
      v = xceitl((xub[j] - step) / u) * u;
      if (v < lo_root - xtolx) {
        v = lo_root;
        d.up[j] = kTaboo;
      }
    }
    lb = ub = std::clamp(v, lo_root, up_root);
  }
  // Record the move: undo list first, then bounds, bits and status.
  undo_push(j);
  xlb[j] = lb;
  xub[j] = ub;
  const bool fixed = ub - lb < xtolfx;
  if (fixed) {
    xkey[j] = (xkey[j] | kKeyFixed) & ~kKeyFree;
    xjstat[j] = m.dir;
  } else {
    xkey[j] &= ~(kKeyFixed | kKeyFree);
    xjstat[j] = -1;
  }
  if (d.mark[j] != 0) {
    d.mark[j] = 0;
    --d.nfrac;
  }
  // The direction taken costs more next time: p - it / (p + 1), which is -inf
  // at p = -1.
  float& p = m.dir == kUp ? d.up[j] : d.down[j];
  const float q = p + 1.0f;
  p = q == 0.0f ? -std::numeric_limits<float>::infinity() : p - static_cast<float>(it) / q;
}

// No fractional column and no violated row: with xlotst > 0 node bound
// reduction runs over the moved columns; true when the result stands.
// Otherwise the propagated fixings count as the dive's own and the rows are
// looked at again.
bool settled(Dive& d) {
  if (xlotst <= 0) return true;
  // Node bound reduction keeps its change list over the penalties.
  std::vector<float> down(d.down + 1, d.down + xn + 1), up(d.up + 1, d.up + xn + 1);
  xclrmk();
  xbdinc = 0;
  int col = 0;
  xnodbr(col);
  const int rc = xrtcod;
  std::copy(down.begin(), down.end(), d.down + 1);
  std::copy(up.begin(), up.end(), d.up + 1);
  if (rc == 0) return true;
  xrtcod = 0;
  for (int k = xnfix + 1; k <= xnjstk; ++k) {
    const int j = std::abs(xjstck[k]);
    if (xjstat[j] == 1) xjstat[j] = kDown;
    if (xjstat[j] == 2) xjstat[j] = kUp;
  }
  const int all = 0;
  xhviol(all, d.count, d.row, d.side, d.excess, d.frac);
  return false;
}

}  // namespace

namespace repair {

double reseeded_draw() {
  rt::reseed_uniform();
  return rt::uniform();
}

int pick(double u, int count) {
  if (count < 1) return 0;
  const double at = std::floor(u * count + xtolin) + 1.0;
  if (!(at >= 1.0)) return 1;
  return at >= count ? count : static_cast<int>(at);
}

}  // namespace repair

void xhlock() {
  xhlkfr = 0;
  if (xn < 1) return;
  std::int32_t* up = xuplck();
  std::int32_t* dn = xdnlck();
  bool open = false;
  for (int j = 1; j <= xn; ++j) {
    if (xjstat[j] >= 1 || xjstat[j] == -1) continue;
    const int first = xjcp[j], end = xjcp[j] + xnenta[j];
    const int negative = std::clamp(xjcm[j], first, end);
    int u = 0, w = 0;
    for (int p = first; p < end; ++p) {
      const int type = row_kind(xia[p]);
      const bool positive = p < negative;
      if (type == 4) {
        ++u;
        ++w;
      } else if (type == 2) {
        ++(positive ? u : w);
      } else if (type == 3) {
        ++(positive ? w : u);
      }
    }
    up[j] = u;
    dn[j] = w;
    if (u == 0 || w == 0) open = true;
  }
  xhlkfr = open ? 1 : 0;
}

void xhviol(const int& j, int& count, int& row, int& side, double& excess, int& frac) {
  row = side = frac = 0;
  excess = 0.0;
  // 1. List the rows not listed yet: all, or those of column j.
  const auto enlist = [&count](int i) {
    if (xaminf[i] != 0) return;
    xaminf[i] = 1;
    xapinf[++count] = i;
  };
  if (j == 0) {
    for (int i = 1; i <= xm; ++i) enlist(i);
  } else if (j >= 1 && j <= xn) {
    for (int p = xjcp[j]; p < xjcp[j] + xnenta[j]; ++p) enlist(xia[p]);
  }
  // 2. From the end of the list: rows that hold leave it; the first violated
  //    row with a fractional column is taken at once.
  for (int k = count; k >= 1; --k) {
    const int i = xapinf[k];
    const RowLook r = look(i, 0);
    if (!r.violated) {
      unlist(k, count);
      continue;
    }
    xaminf[i] = r.side;
    if (r.frac) {
      row = i;
      side = r.side;
      excess = r.excess;
      frac = 1;
      unlist(k, count);
      return;
    }
  }
  // 3. One of the violated rows left, at random.
  if (count < 1) return;
  const int k = repair::pick(repair::draw(), count);
  const int i = xapinf[k];
  side = xaminf[i];
  const RowLook r = look(i, side);
  row = i;
  excess = r.excess;
  frac = r.frac ? 1 : 0;
  unlist(k, count);
}

void xhrepr(int& nfrac, int& row) {
  heur_ran(HeurRun::kRepair);
  Dive d;
  // 1. Marks of the fractional columns, penalties from the costs, no row
  //    listed (the change list gives its room to the penalties).
  xbdinc = 0;
  for (int j = 1; j <= xn; ++j) {
    d.mark[j] = 0;
    d.down[j] = d.up[j] = static_cast<float>(xcost[j]);
  }
  for (int i = 1; i <= xm; ++i) xaminf[i] = 0;
  for (int k = 1; k <= xnfrac; ++k) {
    const int j = xlink[k];
    if (j < 1 || j > xn || xjstat[j] >= 1 || d.mark[j] != 0) continue;
    d.mark[j] = k;
    ++d.nfrac;
  }
  Move last;
  int last_nfrac = -1, last_count = -1, stalls = 0;
  for (int it = 1;; ++it) {
    if (d.nfrac > 0 || d.row != 0) {
      // 2. The move: a fractional column, or a column of the violated row
      //    (the previous move again when none of its columns qualifies).
      Move m = d.row == 0 ? choose_fractional(d) : choose_repair(d);
      const bool again = m.j == 0;
      if (again) m = last;
      if (m.j == 0) break;
      // 3.-4. Move it and look at its rows. A repeated move need not touch
      //       the row in hand, which goes back on the list so that it is
      //       looked at again.
      apply(d, m, it);
      last = m;
      if (again && d.row != 0 && xaminf[d.row] == 0) {
        xaminf[d.row] = 1;
        xapinf[++d.count] = d.row;
      }
      xhviol(m.j, d.count, d.row, d.side, d.excess, d.frac);
    }
    // 5. Done when nothing is fractional and no row violated.
    if (d.nfrac == 0 && d.row == 0 && settled(d)) break;
    // 6. Stalls: the same counts as after the iteration before, rows listed.
    if (d.nfrac == last_nfrac && d.count == last_count && d.count > 0) {
      if (++stalls >= kMaxStalls) break;
    } else {
      last_nfrac = d.nfrac;
      last_count = d.count;
      stalls = 0;
    }
    // 7. At most xmxj + 1 iterations.
    if (it > xmxj) break;
  }
  // The rows leave the list, the penalties give the change marks back.
  while (d.count > 0) unlist(d.count, d.count);
  xclrmk();
  xbdinc = 0;
  nfrac = d.nfrac;
  row = d.row;
}

}  // namespace orbe

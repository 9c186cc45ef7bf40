// The replay of a presolve history over a ReplayView: the shared work of the
// engine's postsolve core and the package's own recovery.
#include "engine/presolve/kaldr/recover_replay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/presolve/kaldr/siderec.h"

namespace orbe {

namespace {

constexpr double kTiny = kReplayZero;

// One change of a row's dual still to be carried to the reduced costs: the
// record's own move, a move that keeps an eliminated column's reduced cost
// zero, or the correction for an eliminated column that no longer does (its
// dual unchanged); the last two name the row through whose entries the
// change that caused them came, and the eliminated column.
struct DualChange {
  int row;
  double dpi;
  int kind;  // 0 the record's, 1 keeping, 2 correction, 3 keeping through a forcing row
  int source, elim;
};

// The matrix row-wise (columns and entries of both column files), built from
// one pass over the matrix the first time a bound record moves a
// multiplier, and the changes still to carry.
// One value a move changed and what it held before (what: 0 a row's dual,
// 1 a column's reduced cost, 2 a decision).
struct Logged {
  int what, index;
  double old;
};

struct BoundRows {
  bool tried = false;
  std::int32_t* start = nullptr;  // row i's entries start[i] .. start[i + 1] - 1
  std::int32_t* col = nullptr;
  double* val = nullptr;
  // chain[u]: the forcing row whose removal fixed column u (0 for none).
  std::int32_t* chain = nullptr;
  DualChange* todo = nullptr;
  std::size_t count = 0, cap = 0;
  // last_target[i]: the last sparser record that added a row to row i (0
  // for none). Once it is undone, row i's entries here are no longer the
  // row's current form (the column files keep the combined rows).
  std::int32_t* last_target = nullptr;
  // While `logging`, every change a move makes is logged first, so that a
  // trial move can be measured and taken back; `stale` tells that it read a
  // row whose entries here are not its current form.
  bool logging = false, log_full = false, stale = false;
  Logged* log = nullptr;
  std::size_t logged = 0, log_cap = 0;
  BoundRows() = default;
  BoundRows(const BoundRows&) = delete;
  BoundRows& operator=(const BoundRows&) = delete;
  ~BoundRows() { release(); }
  void release() {
    std::free(start);
    std::free(col);
    std::free(val);
    std::free(chain);
    std::free(last_target);
    std::free(todo);
    std::free(log);
    start = col = chain = last_target = nullptr;
    val = nullptr;
    todo = nullptr;
    log = nullptr;
    count = cap = logged = log_cap = 0;
  }
  // False when the change cannot be logged: it is then not made (the trial
  // is unusable, and everything made can be taken back).
  bool note(int what, int index, double old) {
    if (!logging) return true;
    if (log_full) return false;
    if (logged == log_cap) {
      const std::size_t grown = log_cap == 0 ? 256 : 2 * log_cap;
      auto* more = static_cast<Logged*>(std::realloc(log, grown * sizeof(Logged)));
      if (more == nullptr) {
        log_full = true;
        return false;
      }
      log = more;
      log_cap = grown;
    }
    log[logged++] = {what, index, old};
    return true;
  }
  // False when there is no room for one more change.
  bool push(const DualChange& c) {
    if (count == cap) {
      const std::size_t grown = cap == 0 ? 64 : 2 * cap;
      auto* more = static_cast<DualChange*>(std::realloc(todo, grown * sizeof(DualChange)));
      if (more == nullptr) return false;
      todo = more;
      cap = grown;
    }
    todo[count++] = c;
    return true;
  }
};

// The view with the helpers the records are read through.
struct Replay : ReplayView {
  explicit Replay(const ReplayView& v) : ReplayView(v) {}

  // The rows of the bound records, row-wise, once a record needs them.
  mutable BoundRows bound_rows;
  // Side records from this one on are undone already.
  mutable int undone = 0;

  bool lower_finite(double v) const { return v > -big; }
  bool upper_finite(double v) const { return v < big; }
  bool integer(int j) const { return key != nullptr && (key[j] & bit) != 0; }

  // Calls f(row, value) for the entries of column j: the column file's in
  // rows up to rowlimit, then after a compaction the removed-entry file's in
  // rows up to m.
  template <class F>
  void entries(int j, F f) const {
    for (std::int32_t k = colstart[j]; k < colstart[j + 1]; ++k)
      if (rowind[k] <= rowlimit) f(rowind[k], colval[k]);
    if (instart != nullptr)
      for (std::int32_t k = instart[j]; k < instart[j + 1]; ++k)
        if (rowind[k] <= m) f(rowind[k], colval[k]);
  }

  // Column j's coefficient in row r, the column file searched first.
  double coefficient(int j, int r) const {
    for (std::int32_t k = colstart[j]; k < colstart[j + 1]; ++k)
      if (rowind[k] == r && r <= rowlimit) return colval[k];
    if (instart != nullptr)
      for (std::int32_t k = instart[j]; k < instart[j + 1]; ++k)
        if (rowind[k] == r && r <= m) return colval[k];
    return 0.0;
  }

  // c_j - sum of a_ij pi_i over both files.
  double reduced_cost(int j) const {
    double d = cost[j];
    entries(j, [&](int i, double a) { d -= a * pi[i]; });
    return d;
  }

  // The shift rule: column v's value x in a row that outlived it goes back
  // into the row's shift, otherwise into the row's activity.
  void accumulate(int v, double value) const {
    x[v] = value;
    if (value == 0.0) return;
    entries(v, [&](int i, double a) {
      if (step[n + i] > step[v]) {
        mrhs[i] += value * a;
      } else {
        act[i] += value * a;
      }
    });
  }
};

// A value sits at a bound when it lies within this relative distance: a
// nonbasic column of the reduced LP sits exactly there, a column fixed where
// its bounds met within the presolve's feasibility tolerance.
constexpr double kAtBound = 1e-7;

bool sits_at(double x, double bound) { return std::fabs(x - bound) <= kAtBound * (1.0 + std::fabs(bound)); }

// Chain of the columns a forcing row fixed: the sign P (0 when none) and
// the history position e of its last column.
struct Chain {
  double sign = 0.0;
  int end = 0;
};

// A removed row v = n + r at history position h.
void replay_row(const Replay& p, Chain& chain, int h, int v) {
  const int n = p.n, r = v - n, c = p.stat(v);
  std::int32_t d = 1;
  // Value of the logical.
  if (c == -11) {
    if (p.lower_finite(p.lb[v])) {
      p.x[v] = p.lb[v];
      p.mrhs[r] -= p.lb[v];
    } else {
      p.x[v] = 0.0;
    }
  } else {
    p.x[v] = p.act[r] - p.mrhs[r];
  }
  // The forcing row of a pending chain takes the dual that keeps the most
  // extreme column's reduced cost at zero.
  if (std::fabs(chain.sign) > kTiny) {
    if (h < chain.end) {
      double y = 0.0;
      int chosen = 0;
      for (int q = h + 1; q <= chain.end; ++q) {
        const int u = p.prehis[q];
        const double a = p.coefficient(u, r);
        p.coef[q - h] = a;
        if (std::fabs(a) > kTiny && chain.sign * (p.djsc[u] / a) > chain.sign * y) {
          y = p.djsc[u] / a;
          chosen = u;
        }
      }
      p.pi[r] = y;
      if (chosen > 0) {
        p.mdact[chosen] = 1;
        d = 0;
      }
      for (int q = h + 1; q <= chain.end; ++q) {
        p.djsc[p.prehis[q]] -= y * p.coef[q - h];
        p.coef[q - h] = 0.0;
      }
    } else {
      p.pi[r] = 0.0;
    }
    chain = Chain{};
  }
  p.mdact[v] = d;
  if (c <= -14 && c >= -13 - n) {
    // Singleton row of column j: its bound records hold the coefficient when
    // the row set j's upper (ub) or lower (lb) bound.
    const int j = -13 - c;
    p.mdact[v] = 1;
    const double au = p.ub[v], al = p.lb[v];
    auto take = [&](double a) {
      if (!p.integer(j) && p.mdact[j] == 0) {
        p.mdact[j] = 1;
        p.mdact[v] = 0;
      }
      // The row's entry as the replay holds it, in the units of djsc and pi
      // (the record keeps the unscaled coefficient, the set-aside entries of
      // removed rows carry the column's factor only).
      const double held = p.coefficient(j, r);
      const double entry = std::fabs(held) > kTiny ? held : (p.dscal != nullptr ? a / p.dscal[j] : a);
      p.pi[r] = p.djsc[j] / entry;
      p.djsc[j] = 0.0;
    };
    // The row holds a multiplier only while j sits at the bound the row
    // set: a column left inside its range (a bound relaxed since, a reduced
    // cost of rounding noise) keeps the row basic.
    if (std::fabs(au) > kTiny && p.djsc[j] < 0.0 && sits_at(p.x[j], p.ub[j])) take(au);
    if (std::fabs(al) > kTiny && p.djsc[j] > 0.0 && sits_at(p.x[j], p.lb[j])) take(al);
    p.lb[v] = p.ub[v] = p.x[v];
  } else if (c <= -20 - n && c >= -19 - n - p.m) {
    // Duplicate of row k: the dual moves to r when the type says r set the
    // bound of k that the dual's sign asks for (1 lower, 2 upper, 3 both).
    const int k = -19 - n - c;
    const double t = p.lb[v], q = p.ub[v], y = p.pi[k];
    const bool set_lower = t > 0.5 && (t < 1.5 || t > 2.5), set_upper = t > 1.5;
    // A nonbasic k with a zero dual at a limit r set moves too (its
    // activity is not at a limit of k's own).
    const int w = n + k;
    const bool held = y == 0.0 && p.mdact[w] == 0 &&
                      ((set_lower && p.lower_finite(p.lb[w]) && sits_at(p.x[w], p.lb[w])) ||
                       (set_upper && p.upper_finite(p.ub[w]) && sits_at(p.x[w], p.ub[w])));
    const bool move = (set_lower && y > 0.0) || (set_upper && y < 0.0) || held;
    if (move) {
      p.mdact[v] = p.mdact[n + k];
      p.mdact[n + k] = 1;
      p.pi[r] = y * (p.dscal != nullptr ? p.dscal[n + k] : 1.0) / q;
      p.pi[k] = 0.0;
    }
    p.lb[v] = p.ub[v] = p.x[v];
  }
}

// Column singleton (-4) or aggregator elimination (-10): its row follows it.
double replay_pivot_column(const Replay& p, int h, int v) {
  const int n = p.n;
  const int r = p.prehis[h + 1] - n;
  double ar = 0.0, g = p.cost[v];
  p.entries(v, [&](int i, double a) {
    if (i == r) {
      ar += a;
    } else {
      g -= a * p.pi[i];
    }
  });
  if (std::fabs(ar) <= kTiny) return p.x[v];  // no pivot entry: nothing to solve for
  p.pi[r] = g / ar;
  const double x = (p.mrhs[r] - p.act[r]) / ar;
  p.djsc[v] = 0.0;
  p.mdact[v] = 1;
  p.mdact[n + r] = 0;
  if (p.lower_finite(p.lb[n + r])) {
    p.x[n + r] = p.lb[n + r];
    p.mrhs[r] -= p.lb[n + r];
  } else {
    p.x[n + r] = 0.0;
  }
  p.mrhs[r] -= x * ar;
  // A two-entry equality that tightened a bound of k2 through v (a column
  // singleton's record, or the aggregator's transfer before it eliminated
  // v): k2 at that bound is held there by the row, not by a bound of its
  // own. When its reduced cost presses it there (or is zero), k2 becomes
  // basic and v nonbasic at the bound of its own that implied k2's, and the
  // row's dual moves so that k2's reduced cost is zero; v's reduced cost
  // takes what k2's had, with the sign v's bound asks for.
  const std::int32_t type = p.pretyp[v];
  if (type >= 5) {
    const int f = type % 4, k2 = type / 4;
    if (f >= 1 && k2 >= 1 && k2 <= n && p.mdact[k2] == 0) {
      const double xk = p.x[k2], lo = p.lb[k2], up = p.ub[k2], dk = p.djsc[k2];
      const double ak = p.coefficient(k2, r);
      // k2 sits at the bound v implied when v sits at the bound of its own
      // that gave it (x_k2 falls as x_v rises when a_k2 and a_v share a
      // sign): a later reduction may have moved k2's bounds elsewhere (a
      // doubleton row frees them), so k2's own bounds in the view need not
      // show it.
      const bool v_low = p.lower_finite(p.lb[v]) && sits_at(x, p.lb[v]);
      const bool v_up = p.upper_finite(p.ub[v]) && sits_at(x, p.ub[v]);
      const bool same = ak * ar > 0.0;
      const bool held_low = sits_at(xk, lo) || (same ? v_up : v_low);
      const bool held_up = sits_at(xk, up) || (same ? v_low : v_up);
      const bool at_lower = (f & 1) && held_low && dk >= 0.0;
      const bool at_upper = (f & 2) && held_up && dk <= 0.0;
      if ((at_lower || at_upper) && std::fabs(ak) > kTiny) {
        const double delta = dk / ak;
        p.pi[r] += delta;
        p.djsc[k2] = 0.0;
        p.djsc[v] = -ar * delta;
        p.mdact[k2] = 1;
        p.mdact[v] = 0;
      }
    }
  }
  return x;
}

// Column fixed by the cheap dual test (-6) with the rows it made redundant
// behind it: their bounds may pull the value inside its range.
double replay_cheap_dual(const Replay& p, int h, int v) {
  const int n = p.n;
  const double fixed = p.lb[v], other = p.ub[v];
  p.lb[v] = std::min(fixed, other);
  p.ub[v] = std::max(fixed, other);
  double lo = fixed, up = other;
  // Column v's coefficients by row, for the rows behind it.
  p.entries(v, [&](int i, double a) { p.coef[i] += a; });
  int last = 0;     // history position of the last row whose bound replaced lo or up
  bool lower = false;
  int q = h + 1;
  for (; q <= p.nhist; ++q) {
    const int w = p.prehis[q];
    if (w <= n || p.stat(w) != -6) break;
    const int r = w - n;
    const double a = p.coef[r];
    const double rest = p.mrhs[r] - p.act[r];
    if (a != 0.0) {
      if (p.lower_finite(p.lb[w])) {
        const double t = (rest + p.lb[w]) / a;
        if (a > 0.0 && t > lo) {
          lo = t, last = q, lower = true;
        } else if (a < 0.0 && t < up) {
          up = t, last = q, lower = false;
        }
      }
      if (p.upper_finite(p.ub[w])) {
        const double t = (rest + p.ub[w]) / a;
        if (a > 0.0 && t < up) {
          up = t, last = q, lower = false;
        } else if (a < 0.0 && t > lo) {
          lo = t, last = q, lower = true;
        }
      }
    }
    p.mdact[w] = 1;
  }
  double x;
  if (last == 0) {
    const double z = fixed >= -p.big ? fixed : other;
    x = z <= p.big ? z : 0.0;
    p.mdact[v] = 0;
  } else {
    x = lower ? lo : up;
    p.mdact[p.prehis[last]] = 0;
    p.mdact[v] = 1;
  }
  p.x[v] = x;
  p.djsc[v] = p.reduced_cost(v);
  for (int s = h + 1; s < q; ++s) {
    const int r = p.prehis[s] - n;
    p.x[n + r] += x * p.coef[r];
    p.mrhs[r] -= x * p.coef[r];
  }
  p.entries(v, [&](int i, double) { p.coef[i] = 0.0; });
  return x;
}

// Duplicate v of column k (a_v = f a_k, f = cost(v)): the merged value is
// split between the two by the ranges the records keep.
double replay_duplicate(const Replay& p, int v, int k) {
  const double inf = p.inf, big = p.big;
  const double f = p.cost[v];
  const bool scaled = p.dscal != nullptr;
  const double s = scaled ? p.dscal[k] : 1.0;
  auto unscale = [&](double b) { return std::fabs(b) < inf ? b / s : b; };
  auto rescale = [&](double b) { return std::fabs(b) < inf ? b * s : b; };
  // 1. k in its own units.
  p.lb[k] = unscale(p.lb[k]);
  p.ub[k] = unscale(p.ub[k]);
  p.x[k] /= s;
  p.cost[k] *= s;
  p.djsc[k] *= s;
  // 2. The ranges of f x_v ([l1, u1]) and of x_k ([l2, u2]).
  const std::int32_t type = p.pretyp[v];
  double l1, l2, u1, u2;
  if (type == 4 || type == 12) {
    l1 = -inf;
    l2 = p.lb[v];
  } else {
    l1 = p.lb[v];
    l2 = p.lower_finite(p.lb[k]) && p.lower_finite(p.lb[v]) ? p.lb[k] - p.lb[v] : -inf;
  }
  if (type == 8 || type == 12) {
    u1 = inf;
    u2 = p.ub[v];
  } else {
    u1 = p.ub[v];
    u2 = p.upper_finite(p.ub[k]) && p.upper_finite(p.ub[v]) ? p.ub[k] - p.ub[v] : inf;
  }
  p.lb[k] = l2;
  p.ub[k] = u2;
  auto per = [&](double b) { return std::fabs(b) > big ? b : b / std::fabs(f); };
  if (f > 0.0) {
    p.lb[v] = per(l1);
    p.ub[v] = per(u1);
  } else {
    p.lb[v] = per(-u1);
    p.ub[v] = per(-l1);
  }
  // 3. v's share w of the merged value y.
  const double y = p.x[k];
  double w = 0.0;
  bool transfer = false;
  if (p.lower_finite(l1)) {
    w = l1;
  } else if (p.upper_finite(u1)) {
    w = u1;
  } else if (p.lower_finite(l2)) {
    w = y - l2;
    transfer = true;
  } else if (p.upper_finite(u2)) {
    w = y - u2;
    transfer = true;
  }
  double xk = y - w;
  if (xk < l2) {
    xk = l2;
    transfer = true;
  }
  if (xk > u2) {
    xk = u2;
    transfer = true;
  }
  w = y - xk;
  const double xv = w / f;
  p.djsc[v] = f * p.djsc[k];
  p.cost[v] = f * p.cost[k];
  p.x[k] = xk;
  if (transfer) {
    p.mdact[v] = p.mdact[k];
    p.mdact[k] = 0;
  } else {
    p.mdact[v] = 0;
  }
  // 4. k scaled again; the share leaves k's rows, scaled like k.
  if (scaled) {
    p.lb[k] = rescale(p.lb[k]);
    p.ub[k] = rescale(p.ub[k]);
    p.x[k] *= s;
    p.cost[k] /= s;
    p.djsc[k] /= s;
  }
  const double ws = w * s;
  if (ws != 0.0)
    p.entries(k, [&](int i, double a) {
      if (p.step[p.n + i] > p.step[v]) {
        p.mrhs[i] -= ws * a;
      } else {
        p.act[i] -= ws * a;
      }
    });
  return xv;
}

// ---- side records ----

// Sparser record t: row q had a times equality row p added, and its constant
// moved by v1. The reduced LP's duals price the combined row; the model's row
// p takes a times q's dual on top of its own (c - A'^T y' = c - A^T y with
// y_p = y'_p + a y'_q, y_q = y'_q), so no reduced cost changes. Row q's
// logical (its activity less its constant) is the same in both forms while p
// holds; its constant gets back the shift.
void replay_sparser(const Replay& p, int t) {
  const int row = p.sideint[4 * t - 1], q = p.sideint[4 * t];
  const double a = p.sideval[3 * t - 2], shift = p.sideval[3 * t - 1];
  p.pi[row] += a * p.pi[q];
  p.mrhs[q] -= shift;
}

// ---- kept implied bounds ----

void build_bound_rows(const Replay& p, BoundRows& rows) {
  rows.tried = true;
  const int n = p.n, m = p.m;
  rows.start = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(m) + 2, sizeof(std::int32_t)));
  if (rows.start == nullptr) return;
  std::int32_t* start = rows.start;
  std::size_t total = 0;
  for (int j = 1; j <= n; ++j)
    p.entries(j, [&](int i, double) {
      ++start[i];
      ++total;
    });
  // Starts from the counts (start[i] then runs as row i's fill position).
  std::int32_t next = 1;
  for (int i = 1; i <= m + 1; ++i) {
    const std::int32_t c = i <= m ? start[i] : 0;
    start[i] = next;
    next += c;
  }
  rows.col = static_cast<std::int32_t*>(std::malloc((total + 1) * sizeof(std::int32_t)));
  rows.val = static_cast<double*>(std::malloc((total + 1) * sizeof(double)));
  if (rows.col == nullptr || rows.val == nullptr) {
    rows.release();
    return;
  }
  for (int j = 1; j <= n; ++j)
    p.entries(j, [&](int i, double a) {
      rows.col[start[i]] = j;
      rows.val[start[i]] = a;
      ++start[i];
    });
  for (int i = m + 1; i >= 2; --i) start[i] = start[i - 1];
  start[1] = 1;
  rows.last_target = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(m) + 1, sizeof(std::int32_t)));
  if (rows.last_target == nullptr) return;
  if (p.sideint != nullptr)
    for (int t = 1; t <= p.nside; ++t) {
      const int q = p.sideint[4 * t];
      if (p.sideint[4 * t - 2] == kSideSparser && q >= 1 && q <= m) rows.last_target[q] = t;
    }
  // A forcing row's history entry comes before those of the columns it fixed.
  rows.chain = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(std::int32_t)));
  if (rows.chain == nullptr) return;
  int forcing = 0;
  for (int h = 1; h <= p.nhist; ++h) {
    const int v = p.prehis[h];
    if (v > n) {
      forcing = p.stat(v) == -5 ? v - n : 0;
    } else if (p.stat(v) == -5) {
      rows.chain[v] = forcing;
    } else {
      forcing = 0;
    }
  }
}

// The pivot row of a column singleton or an aggregator elimination v
// replayed already (0 for any other column).
int pivot_row(const Replay& p, int v) {
  const std::int32_t c = p.stat(v);
  if (c != -4 && c != -10) return 0;
  const int h = p.step[v];
  if (h < 1 || h >= p.nhist || p.prehis[h + 1] <= p.n) return 0;
  return p.prehis[h + 1] - p.n;
}

// The removal step at which column k's entry in row i took its last value:
// the earlier removal of the two (kept items count as removed last).
int frozen(const Replay& p, int k, int i) { return std::min(p.step[k], p.step[p.n + i]); }

// Carries one change of row c.row's dual to the reduced costs. An
// elimination changed the entries of the other rows of its pivot column by
// multiples of its pivot row, so an entry that took its value after the
// elimination already carries what the pivot row's dual does for the
// elimination's column: a keeping move skips those columns, a correction
// reaches only them. A basic variable the change prices leaves the basis
// (true when one left), except a column eliminated or substituted through
// another row since the record (history count h), which keeps its zero
// reduced cost by a move of that row's dual; an eliminated column that is
// no longer basic gets the correction instead.
bool carry(const Replay& p, BoundRows& rows, const DualChange& c, int h, int j) {
  const int n = p.n, i = c.row;
  bool left = false;
  auto add_dj = [&](int k, double change) {
    if (rows.note(1, k, p.djsc[k])) p.djsc[k] += change;
  };
  auto leave = [&](int v) {
    if (rows.note(2, v, p.mdact[v])) p.mdact[v] = 0;
    left = true;
  };
  if (rows.logging && rows.last_target[i] >= p.undone && rows.last_target[i] > 0) rows.stale = true;
  if (c.kind != 2 && rows.note(0, i, p.pi[i])) p.pi[i] += c.dpi;
  if (c.kind == 0 && p.mdact[n + i] == 1) leave(n + i);
  for (std::int32_t e = rows.start[i]; e < rows.start[i + 1]; ++e) {
    const int k = rows.col[e];
    if (k == c.elim) continue;
    if (k == j) {
      // The record's column takes its zero reduced cost from this move, not
      // from its pivot row when it was eliminated since: the entries that
      // took its elimination into account get the correction.
      const int r = c.kind == 0 && p.step[j] > h ? pivot_row(p, j) : 0;
      const double arj = r != 0 && r != i ? p.coefficient(j, r) : 0.0;
      if (std::fabs(arj) > kTiny) rows.push({r, -rows.val[e] * c.dpi / arj, 2, i, j});
      continue;
    }
    if (c.kind == 1 || c.kind == 2) {
      const bool carried = frozen(p, k, c.source) > p.step[c.elim];
      if (carried == (c.kind == 1)) continue;
    }
    const double change = c.kind == 2 ? -rows.val[e] * c.dpi : rows.val[e] * c.dpi;
    add_dj(k, -change);
    if (std::fabs(change) <= kTiny) continue;
    const int r = p.step[k] > h ? pivot_row(p, k) : 0;
    const double ark = r != 0 && r != i ? p.coefficient(k, r) : 0.0;
    if (std::fabs(ark) > kTiny) {
      // The move on r makes up for k's change through its entry in row i,
      // so the columns it may skip are those whose entry in row i already
      // carries k's elimination (a correction's too: its change came
      // through row i, not through the row whose move caused it).
      const bool keeps = p.mdact[k] == 1;
      if (keeps) add_dj(k, change);
      if (!rows.push({r, -change / ark, keeps ? 1 : 2, i, k}) && keeps) {
        add_dj(k, -change);
        leave(k);
      }
    } else if (p.mdact[k] == 1) {
      // A column a forcing row made basic (it took the row's dual) keeps
      // its zero reduced cost by a move of that row's dual; the removal
      // changed no entry, so the move reaches every column of the row.
      const int f = p.step[k] > h && p.stat(k) == -5 && rows.chain != nullptr ? rows.chain[k] : 0;
      const double afk = f != 0 && f != i && p.step[n + f] > h && p.mdact[n + f] == 0 ? p.coefficient(k, f) : 0.0;
      if (std::fabs(afk) > kTiny && rows.push({f, -change / afk, 3, i, k})) {
        add_dj(k, change);
      } else {
        leave(k);
      }
    }
  }
  return left;
}

// Bound record t (kinds 2 and 3): column j's lower (upper) bound v1 was
// tightened to v2, implied by row q with j's coefficient a. When j sits at v2
// with a reduced cost that presses it there, that multiplier belongs to row
// q: pi_q += d_j / a makes d_j zero and changes every other column k of q by
// -a_qk * delta. The others sit at the bounds that gave v2 and the row at the
// limit that did, so the changes keep their signs valid. The basic variables
// the move prices leave the basis (q's logical and the columns of q, at those
// bounds; a column freed since keeps none in the view, but its value is that
// bound), and j enters for them, or stays nonbasic with a zero reduced cost
// between its own bounds. A column eliminated since through another row
// stays basic: that row's dual moves so that its reduced cost stays zero,
// latest elimination first. Then j gets back v1.
void replay_implied_bound(const Replay& p, int t) {
  BoundRows& rows = p.bound_rows;
  const int n = p.n;
  const int h = p.sideint[4 * t - 3];
  const bool lower = p.sideint[4 * t - 2] == kSideLower;
  const int j = p.sideint[4 * t - 1], q = p.sideint[4 * t];
  const double a = p.sideval[3 * t - 2], v1 = p.sideval[3 * t - 1], v2 = p.sideval[3 * t];
  if (j < 1 || j > n || q < 1 || q > p.m) return;
  double& bound = lower ? p.lb[j] : p.ub[j];
  const double d = p.djsc[j];
  const bool presses = lower ? d > 0.0 : d < 0.0;
  // The row holds j at v2 only at the limit that implied it: the upper one
  // for an upper bound with a positive entry or a lower bound with a
  // negative one.
  const bool at_upper_limit = lower == (a < 0.0);
  const bool row_holds = sits_at(p.x[n + q], at_upper_limit ? p.ub[n + q] : p.lb[n + q]);
  if (v2 != v1 && p.mdact[j] == 0 && presses && std::fabs(a) > kTiny && sits_at(p.x[j], v2) && row_holds) {
    if (!rows.tried) build_bound_rows(p, rows);
    if (rows.start != nullptr) {
      bool left = carry(p, rows, {q, d / a, 0, q, 0}, h, j);
      p.djsc[j] = 0.0;
      // Each change reaches earlier eliminations only; the bound guards
      // against a history that does not keep to that.
      for (long budget = 4L * (p.n + p.m); rows.count > 0 && budget > 0; --budget) {
        const DualChange c = rows.todo[--rows.count];
        left = carry(p, rows, c, h, j) || left;
      }
      rows.count = 0;
      if (left) p.mdact[j] = 1;
    }
  }
  bound = v1;
}

// Takes back the changes logged since logging began, in reverse order, and
// leaves in the log each changed item once with the change it had made
// (what 0: row i's dual, 1: column k's reduced cost; a changed decision makes
// the move unusable: false). coef serves as the sums (zero again on return).
bool take_back(const Replay& p, BoundRows& rows, std::size_t& changed) {
  const int n = p.n;
  bool usable = !rows.log_full;
  rows.logging = false;
  for (std::size_t e = rows.logged; e-- > 0;) {
    const Logged& l = rows.log[e];
    if (l.what == 2) {
      p.mdact[l.index] = static_cast<std::int32_t>(l.old);
      usable = false;
      continue;
    }
    double& value = l.what == 0 ? p.pi[l.index] : p.djsc[l.index];
    p.coef[l.what == 0 ? n + l.index : l.index] += value - l.old;
    value = l.old;
  }
  changed = 0;
  for (std::size_t e = 0; e < rows.logged; ++e) {
    const Logged l = rows.log[e];
    if (l.what == 2) continue;
    double& sum = p.coef[l.what == 0 ? n + l.index : l.index];
    if (sum != 0.0) rows.log[changed++] = {l.what, l.index, sum};
    sum = 0.0;
  }
  rows.logged = 0;
  return usable;
}

// Where a nonbasic variable sits, for the signs its reduced cost may take.
enum class Place { lower, upper, fixed, inside, unknown };

// Kept variables and the columns and rows of eliminations hold their own
// bounds in the view; a column a forcing row fixed holds its value and the
// row's direction instead, and sits at the bound that gave the forced
// activity. Other removed variables: unknown.
Place place_of(const Replay& p, const BoundRows& rows, int v) {
  const int n = p.n;
  const std::int32_t c = p.stat(v);
  if (v <= n && c == -5) {
    const int f = rows.chain[v];
    const double a = f != 0 ? p.coefficient(v, f) : 0.0;
    if (std::fabs(a) <= kTiny) return Place::unknown;
    return a * p.ub[v] > 0.0 ? Place::upper : Place::lower;
  }
  const bool own = c > -2 || c == -4 || c == -10 || (v > n && c == -5);
  if (!own) return Place::unknown;
  const double x = p.x[v], low = p.lb[v], up = p.ub[v];
  if (p.lower_finite(low) && p.upper_finite(up) && std::fabs(up - low) <= kAtBound * (1.0 + std::fabs(low)))
    return Place::fixed;
  if (p.lower_finite(low) && sits_at(x, low)) return Place::lower;
  if (p.upper_finite(up) && sits_at(x, up)) return Place::upper;
  return Place::inside;
}

// Sparser records lo..hi (written at one history count h for one equality
// row r). The combined rows price r's logical as a combination of its own
// and the target rows' logicals: while that logical is basic and the target
// rows carry duals, undoing the records would give a basic logical a
// nonzero dual. So first, in the combined form, the logical leaves the basis
// by one degenerate dual step along its row of the basis inverse: a unit
// move of r's dual with every basic column kept at a zero reduced cost by
// moves through its pivot row or forcing row gives the direction; the first
// nonbasic variable whose reduced cost reaches zero enters (the values stay;
// r's logical is fixed at zero). When the direction meets no nonbasic
// variable, the duals move along it so far that r's dual in the model is
// zero, and the logical stays basic. A direction that would need a basic
// variable to leave (a basic column of the reduced LP, a basic logical)
// leaves things as they are.
void free_sparser_source(const Replay& p, int lo, int hi) {
  const int n = p.n, m = p.m;
  const int h = p.sideint[4 * hi - 3], r = p.sideint[4 * hi - 1];
  if (r < 1 || r > m || p.mdact[n + r] != 1) return;
  double delta = 0.0, size = 0.0;
  for (int t = lo; t <= hi; ++t) {
    const int q = p.sideint[4 * t];
    if (q < 1 || q > m) continue;
    delta += p.sideval[3 * t - 2] * p.pi[q];
    size += std::fabs(p.sideval[3 * t - 2] * p.pi[q]);
  }
  if (std::fabs(delta) <= 1e-11 * std::max(1.0, size)) return;
  BoundRows& rows = p.bound_rows;
  if (!rows.tried) build_bound_rows(p, rows);
  if (rows.start == nullptr || rows.chain == nullptr) return;
  // 1. The direction.
  rows.logging = true;
  rows.log_full = false;
  rows.stale = false;
  rows.logged = 0;
  bool left = carry(p, rows, {r, 1.0, 3, r, 0}, h, 0);
  for (long budget = 4L * (n + m); rows.count > 0 && budget > 0; --budget) {
    const DualChange c = rows.todo[--rows.count];
    left = carry(p, rows, c, h, 0) || left;
  }
  const bool ended = rows.count == 0;
  rows.count = 0;
  std::size_t changed = 0;
  if (!take_back(p, rows, changed) || left || !ended || rows.stale) return;
  // 2. The ratio test, in both directions (r's logical is fixed).
  double largest = 0.0;
  for (std::size_t e = 0; e < changed; ++e) largest = std::max(largest, std::fabs(rows.log[e].old));
  const double tiny = 1e-7 * std::max(1.0, largest);
  int entering = 0, fixed = 0;
  double best = 0.0, theta = 0.0, pivot = 0.0, fixed_delta = 0.0, own = 0.0;
  for (std::size_t e = 0; e < changed; ++e) {
    const Logged& l = rows.log[e];
    const double dd = l.old;
    const int v = l.what == 0 ? n + l.index : l.index;
    if (v == n + r) {
      own = dd;
      continue;
    }
    if (p.step[v] <= h) continue;  // not back yet: priced when it is
    if (p.mdact[v] != 0) {
      if (std::fabs(dd) > tiny) return;
      continue;
    }
    if (std::fabs(dd) <= tiny) continue;
    const Place place = place_of(p, rows, v);
    if (place == Place::unknown) return;
    if (v <= n && p.integer(v)) continue;
    const double d = v > n ? p.pi[v - n] : p.djsc[v];
    if (place == Place::fixed) {
      if (fixed == 0 || std::fabs(dd) > std::fabs(fixed_delta)) fixed = v, fixed_delta = dd;
      continue;
    }
    const bool at_low = place == Place::lower, at_up = place == Place::upper;
    for (const double sgn : {1.0, -1.0}) {
      double t;
      if (!at_low && !at_up) {
        t = 0.0;
      } else if (at_low && sgn * dd < 0.0) {
        t = std::max(d, 0.0) / std::fabs(dd);
      } else if (at_up && sgn * dd > 0.0) {
        t = std::max(-d, 0.0) / std::fabs(dd);
      } else {
        continue;
      }
      if (entering == 0 || t < best || (t == best && std::fabs(dd) > pivot)) {
        entering = v;
        best = t;
        theta = sgn * t;
        pivot = std::fabs(dd);
      }
    }
  }
  if (entering == 0 && fixed != 0) {
    entering = fixed;
    theta = -(fixed > n ? p.pi[fixed - n] : p.djsc[fixed]) / fixed_delta;
  }
  if (entering == 0) {
    // No nonbasic variable on the way: r's dual in the model to zero.
    double slope = own;
    for (std::size_t e = 0; e < changed; ++e)
      if (rows.log[e].what == 0) p.coef[n + rows.log[e].index] = rows.log[e].old;
    for (int t = lo; t <= hi; ++t) {
      const int q = p.sideint[4 * t];
      if (q >= 1 && q <= m) slope += p.sideval[3 * t - 2] * p.coef[n + q];
    }
    for (std::size_t e = 0; e < changed; ++e)
      if (rows.log[e].what == 0) p.coef[n + rows.log[e].index] = 0.0;
    if (std::fabs(slope) <= 1e-9) return;
    theta = -(p.pi[r] + delta) / slope;
  }
  // 3. The step.
  for (std::size_t e = 0; e < changed; ++e) {
    const Logged& l = rows.log[e];
    (l.what == 0 ? p.pi[l.index] : p.djsc[l.index]) += theta * l.old;
  }
  if (entering == 0) return;
  if (entering > n) {
    p.pi[entering - n] = 0.0;
  } else {
    p.djsc[entering] = 0.0;
  }
  p.mdact[entering] = 1;
  p.mdact[n + r] = 0;
}

void replay_side(const Replay& p, int t) {
  const std::int32_t kind = p.sideint[4 * t - 2];
  if (kind == kSideSparser) {
    replay_sparser(p, t);
  } else if (kind == kSideLower || kind == kSideUpper) {
    replay_implied_bound(p, t);
  }
}

// Undoes the side records from `side` down while their history count is at
// least h; returns the next record still to undo.
int undo_side_records(const Replay& p, int side, int h) {
  while (side >= 1 && p.sideint[4 * side - 3] >= h) {
    p.undone = side + 1;
    if (p.sideint[4 * side - 2] == kSideSparser) {
      // The records of one equality row written together.
      int lo = side;
      while (lo > 1 && p.sideint[4 * (lo - 1) - 2] == kSideSparser && p.sideint[4 * (lo - 1) - 3] == p.sideint[4 * side - 3] &&
             p.sideint[4 * (lo - 1) - 1] == p.sideint[4 * side - 1])
        --lo;
      free_sparser_source(p, lo, side);
      for (; side >= lo; --side) replay_sparser(p, side);
      continue;
    }
    replay_side(p, side);
    --side;
  }
  p.undone = side + 1;
  return side;
}

}  // namespace

void replay_history(const ReplayView& view) {
  const Replay p(view);
  const int n = p.n, m = p.m, jn = n + m;
  double* act = p.act;
  double* coef = p.coef;
  std::int32_t* step = p.step;
  // 1. Decisions: the kept variables' from the solution, the removed ones'
  //    status until the replay sets them; removal steps; activities 0.
  for (int v = 1; v <= jn; ++v) {
    const std::int32_t s = p.stat(v);
    p.mdact[v] = s > -2 ? p.basic[v] : s;
    step[v] = s == -3 ? 0 : p.nhist + 1;
    coef[v] = 0.0;
  }
  for (int h = 1; h <= p.nhist; ++h) step[p.prehis[h]] = h;
  for (int i = 1; i <= m; ++i) act[i] = 0.0;
  // 2. Rows removed at entry give back their lower bound; removed rows have
  //    no dual yet.
  for (int i = 1; i <= m; ++i) {
    if (step[n + i] == 0 && p.lower_finite(p.lb[n + i])) p.mrhs[i] -= p.lb[n + i];
    if (p.stat(n + i) < -1) p.pi[i] = 0.0;
  }
  // 3. Kept columns and columns fixed at entry into the activities.
  for (int j = 1; j <= n; ++j) {
    if (step[j] != 0 && step[j] <= p.nhist) continue;
    if (step[j] == 0 && p.pretyp[j] != 0) {
      p.x[j] = p.lb[j];
      p.entries(j, [&](int i, double a) { p.mrhs[i] += a * p.lb[j]; });
    }
    const double x = p.x[j];
    p.entries(j, [&](int i, double a) { act[i] += x * a; });
  }
  // 4. Logicals of the kept rows and of those removed at entry.
  for (int i = 1; i <= m; ++i)
    if (step[n + i] == 0 || step[n + i] > p.nhist) p.x[n + i] = act[i] - p.mrhs[i];
  // 5. Variables marked removed without a record.
  for (int j = 1; j <= n; ++j)
    if (p.stat(j) == -2) {
      p.djsc[j] = p.reduced_cost(j);
      p.mdact[j] = 0;
    }
  for (int i = 1; i <= m; ++i)
    if (p.stat(n + i) == -2) p.mdact[n + i] = 1;
  // 6. The history backwards, each side record undone before the entry
  //    that was the last one when it was written.
  Chain chain;
  int side = p.sideint != nullptr && p.sideval != nullptr ? p.nside : 0;
  p.undone = side + 1;
  for (int h = p.nhist; h >= 1; --h) {
    side = undo_side_records(p, side, h);
    const int v = p.prehis[h];
    if (v > n) {
      replay_row(p, chain, h, v);
      continue;
    }
    const int c = p.stat(v);
    double x = p.x[v];
    if (c == -3 || c == -7 || c == -8 || c == -5) {
      x = p.lb[v];
      p.djsc[v] = p.reduced_cost(v);
      p.mdact[v] = 0;
      if (c == -5 && std::fabs(chain.sign) < kTiny) {
        chain.sign = p.ub[v];
        chain.end = h;
      }
    } else if ((c == -4 || c == -10) && h < p.nhist && p.prehis[h + 1] > n) {
      x = replay_pivot_column(p, h, v);
    } else if (c == -6) {
      x = replay_cheap_dual(p, h, v);
    } else if (c <= -20 && c >= -19 - n) {
      x = replay_duplicate(p, v, -19 - c);
    }
    p.accumulate(v, x);
  }
  undo_side_records(p, side, 0);
  // 7. Variables fixed at entry.
  for (int j = 1; j <= n; ++j)
    if (step[j] == 0) {
      p.djsc[j] = p.reduced_cost(j);
      p.mdact[j] = 0;
    }
  for (int i = 1; i <= m; ++i)
    if (step[n + i] == 0) {
      p.x[n + i] = act[i] - p.mrhs[i];
      p.mdact[n + i] = 1;
    }
}

}  // namespace orbe

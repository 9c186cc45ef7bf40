// engine/presolve/kaldr/dualmove.cpp — the moves of the replay's
// multipliers that the side records ask for.
#include "engine/presolve/kaldr/dualmove.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/presolve/kaldr/siderec.h"

namespace orbe::replay {

namespace {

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

// The pivot row of a column singleton or an aggregator elimination v
// replayed already (0 for any other column).
int pivot_row(const Replay& p, int v) {
  const std::int32_t c = p.stat(v);
  if (c != -4 && c != -10) return 0;
  const int h = p.step[v];
  if (h < 1 || h >= p.nhist || p.prehis[h + 1] <= p.n) return 0;
  return p.prehis[h + 1] - p.n;
}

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
  // The eliminations' pivot rows and entries, and the scratch of the moves.
  const std::size_t cn = static_cast<std::size_t>(n) + 1;
  rows.pivrow = static_cast<std::int32_t*>(std::calloc(cn, sizeof(std::int32_t)));
  rows.pivcol = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(m) + 1, sizeof(std::int32_t)));
  rows.pivval = static_cast<double*>(std::calloc(cn, sizeof(double)));
  rows.dd = static_cast<double*>(std::calloc(cn, sizeof(double)));
  rows.ddabs = static_cast<double*>(std::calloc(cn, sizeof(double)));
  rows.mark = static_cast<std::int32_t*>(std::calloc(cn, sizeof(std::int32_t)));
  rows.eqix = static_cast<std::int32_t*>(std::calloc(cn, sizeof(std::int32_t)));
  rows.dlist = static_cast<std::int32_t*>(std::malloc(cn * sizeof(std::int32_t)));
  rows.chain = static_cast<std::int32_t*>(std::calloc(cn, sizeof(std::int32_t)));
  rows.bvar = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(m) + 1, sizeof(std::int32_t)));
  rows.bval = static_cast<double*>(std::calloc(static_cast<std::size_t>(m) + 1, sizeof(double)));
  rows.bvar2 = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(m) + 1, sizeof(std::int32_t)));
  rows.bval2 = static_cast<double*>(std::calloc(static_cast<std::size_t>(m) + 1, sizeof(double)));
  rows.tstart = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(m) + 2, sizeof(std::int32_t)));
  rows.trec = static_cast<std::int32_t*>(std::malloc((static_cast<std::size_t>(p.nside) + 1) * sizeof(std::int32_t)));
  if (rows.pivrow == nullptr || rows.pivcol == nullptr || rows.pivval == nullptr || rows.dd == nullptr ||
      rows.ddabs == nullptr || rows.mark == nullptr || rows.eqix == nullptr || rows.dlist == nullptr ||
      rows.chain == nullptr || rows.tstart == nullptr || rows.trec == nullptr || rows.bvar == nullptr ||
      rows.bval == nullptr || rows.bvar2 == nullptr || rows.bval2 == nullptr) {
    rows.release();
    return;
  }
  for (int k = 1; k <= n; ++k) {
    const int r = pivot_row(p, k);
    if (r == 0) continue;
    rows.pivrow[k] = r;
    rows.pivcol[r] = k;
    rows.pivval[k] = p.coefficient(k, r);
  }
  // A forcing row's history entry comes before those of the columns it fixed.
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
  // The sparser records by their target row.
  auto target = [&](int t) {
    const int q = p.sideint[4 * t];
    return p.sideint[4 * t - 2] == kSideSparser && q >= 1 && q <= m ? q : 0;
  };
  const int records = p.sideint != nullptr && p.sideval != nullptr ? p.nside : 0;
  for (int t = 1; t <= records; ++t)
    if (const int q = target(t)) ++rows.tstart[q];
  for (int i = 1, next = 0; i <= m + 1; ++i) {
    const int c = i <= m ? rows.tstart[i] : 0;
    rows.tstart[i] = next;
    next += c;
  }
  for (int t = 1; t <= records; ++t)
    if (const int q = target(t)) rows.trec[rows.tstart[q]++] = t;
  for (int i = m + 1; i >= 2; --i) rows.tstart[i] = rows.tstart[i - 1];
  rows.tstart[1] = 0;
}

// Column l's share of a change: summed with the magnitudes of its terms, so
// that a sum that cancels to rounding dust counts as no change.
void add_change(BoundRows& w, std::size_t& touched, int l, double v) {
  if (w.mark[l] == 0) {
    w.mark[l] = 1;
    w.dlist[touched++] = l;
    w.dd[l] = 0.0;
    w.ddabs[l] = 0.0;
  }
  w.dd[l] += v;
  w.ddabs[l] += std::fabs(v);
}
bool changes(const BoundRows& w, int l) { return std::fabs(w.dd[l]) > kTiny && std::fabs(w.dd[l]) > 1e-12 * w.ddabs[l]; }

// How deep add_row follows combinations into rows that were combined in turn.
constexpr int kCombinationDepth = 8;

// Adds factor times minus row i of the LP at history count `floor` to the
// changes, over the columns present then. The entries held are those each
// had when its row or its column left. An elimination e after floor
// substituted its pivot row r into the other rows of its column, so that
// LP's entry of row i in column l is the held one plus a_ie a_rl / a_re for
// every such e that row i and column l both outlived. A sparser record t
// undone already (written after that LP; records from `from` on) added
// lambda times its equality row p to row i: the entries of the columns
// present at t hold it, and that LP's entry is the held one less lambda
// times p's as it was at t (with the corrections of records after t only).
void add_row(const Replay& p, BoundRows& w, std::size_t& touched, int i, int floor, double factor, int depth,
             int from) {
  const int n = p.n;
  const std::int32_t* step = p.step;
  for (std::int32_t e = w.start[i]; e < w.start[i + 1]; ++e) {
    const int k = w.col[e];
    if (step[k] <= floor) continue;
    add_change(w, touched, k, -factor * w.val[e]);
    const int r = w.pivrow[k];
    if (r == 0 || k == w.pivcol[i] || step[n + i] <= step[k] || std::fabs(w.pivval[k]) <= kTiny) continue;
    const double f = factor * w.val[e] / w.pivval[k];
    for (std::int32_t g = w.start[r]; g < w.start[r + 1]; ++g) {
      const int l = w.col[g];
      if (l != k && step[l] > step[k]) add_change(w, touched, l, -f * w.val[g]);
    }
  }
  if (depth >= kCombinationDepth || w.tstart == nullptr) return;
  for (std::int32_t e = w.tstart[i]; e < w.tstart[i + 1]; ++e) {
    const int t = w.trec[e];
    if (t < from) continue;
    // p as it was at t: only the records written after t had changed it.
    const int ht = p.sideint[4 * t - 3], src = p.sideint[4 * t - 1];
    if (src >= 1 && src <= p.m)
      add_row(p, w, touched, src, std::max(floor, ht), -p.sideval[3 * t - 2] * factor, depth + 1, t + 1);
  }
}

// The change of the reduced costs of the columns present at history count h
// (the LP the record was written in) that a unit rise of row i's dual makes:
// minus row i of that LP (add_row), appended to rows.effects (false when
// there is no room).
bool unit_effect(const Replay& p, BoundRows& w, int i, int h) {
  std::size_t touched = 0;
  add_row(p, w, touched, i, h, 1.0, 0, p.undone);
  bool room = true;
  for (std::size_t t = 0; t < touched; ++t) {
    const int l = w.dlist[t];
    if (room && changes(w, l)) room = w.effects.push({l, w.dd[l]});
    w.mark[l] = 0;
  }
  return room;
}

// Solves the square system mat x = rhs (equation e's coefficient of unknown
// u at mat[e * size + u]) by elimination with partial pivoting, the first
// pivot taken on the diagonal when it can be. An unknown whose column has
// no pivot left stays 0; pivot[u] names the equation that solved for u (-1
// for none), and an equation no unknown solved for is left unmet.
void solve_dense(BoundRows& w, int size) {
  double* a = w.mat.at;
  double* b = w.rhs.at;
  double* x = w.sol.at;
  std::int32_t* piv = w.pivot.at;
  std::int32_t* taken = w.taken.at;
  for (int u = 0; u < size; ++u) {
    double big = 0.0;
    for (int e = 0; e < size; ++e) big = std::max(big, std::fabs(a[e * size + u]));
    w.colmax.at[u] = big;
    x[u] = 0.0;
    piv[u] = -1;
    taken[u] = 0;
  }
  for (int u = 0; u < size; ++u) {
    int best = -1;
    double bv = 0.0;
    if (u == 0 && std::fabs(a[0]) > 1e-9 * w.colmax.at[0]) {
      best = 0;
    } else {
      for (int e = 0; e < size; ++e) {
        if (taken[e] != 0) continue;
        const double v = std::fabs(a[e * size + u]);
        if (v > bv) bv = v, best = e;
      }
      if (best >= 0 && !(bv > kTiny && bv > 1e-9 * w.colmax.at[u])) best = -1;
    }
    if (best < 0) continue;
    piv[u] = best;
    taken[best] = 1;
    const double pv = a[best * size + u];
    for (int e = 0; e < size; ++e) {
      if (taken[e] != 0) continue;
      const double f = a[e * size + u] / pv;
      if (f == 0.0) continue;
      for (int c = u; c < size; ++c) a[e * size + c] -= f * a[best * size + c];
      b[e] -= f * b[best];
    }
  }
  for (int u = size - 1; u >= 0; --u) {
    if (piv[u] < 0) continue;
    const int e = piv[u];
    double s = b[e];
    for (int c = u + 1; c < size; ++c) s -= a[e * size + c] * x[c];
    x[u] = s / a[e * size + u];
  }
}

// Whether column l may sit nonbasic at a bound with its reduced cost changed
// by `change` (terms of magnitude mag): it sits at a bound whose sign the
// new reduced cost suits (at either bound when `any`).
bool suits(const Replay& p, int l, double change, double mag, bool any) {
  const double x = p.x[l], d = p.djsc[l] + change, tol = 1e-9 * mag;
  const bool low = p.lower_finite(p.lb[l]) && sits_at(x, p.lb[l]);
  const bool up = p.upper_finite(p.ub[l]) && sits_at(x, p.ub[l]);
  return (low && (any || d >= -tol)) || (up && (any || d <= tol));
}

// The most columns one move keeps basic through their pivot rows, and the
// most rounds that choose which of those at a bound leave the basis.
constexpr std::size_t kMaxKept = 400;
constexpr int kKeepRounds = 8;

// Gathers the unknowns of a move that starts from the rows the caller put in
// w.urow (with their equations in w.eqcol): each row's effect on the reduced
// costs (w.effects from w.off), and for every basic column present at
// history count h it reaches that keep(l) names a row for (> 0), an equation
// and that row as one more unknown; keep(l) == 0 passes the column by, < 0
// makes the move impossible (false, as when there is no room).
template <class Keep>
bool gather_move(const Replay& p, BoundRows& w, int h, Keep keep) {
  bool ok = true;
  for (std::size_t u = 0; ok && u < w.urow.count; ++u) {
    const std::size_t first = w.effects.count;
    ok = w.off.push(static_cast<std::int32_t>(first)) && unit_effect(p, w, w.urow.at[u], h);
    for (std::size_t e = first; ok && e < w.effects.count; ++e) {
      const int l = w.effects.at[e].col;
      if (w.eqix[l] != 0 || p.mdact[l] != 1 || p.step[l] <= h) continue;
      const int r = keep(l);
      if (r == 0) continue;
      ok = r > 0 && w.eqcol.count < kMaxKept && w.eqcol.push(l) && w.urow.push(r);
      if (ok) w.eqix[l] = static_cast<std::int32_t>(w.eqcol.count);
    }
  }
  return ok && w.off.push(static_cast<std::int32_t>(w.effects.count));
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
  if (v <= n && c == -3 && p.step[v] > 0) {
    // Fixed where a singleton row's bound met one of its own: it sits at
    // the side no replayed singleton row set (a row that did would have
    // taken its multiplier and made it basic).
    const std::int32_t set = p.row_set != nullptr ? p.row_set[v] : 0;
    return set == 2 ? Place::lower : set == 1 ? Place::upper : Place::unknown;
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

// Whether nonbasic variable v may take the reduced cost d (a row's logical:
// the dual), made of terms of magnitude mag, where it sits.
bool sign_suits(const Replay& p, const BoundRows& w, int v, double d, double mag) {
  const double tol = 1e-9 * (1.0 + mag);
  switch (place_of(p, w, v)) {
    case Place::fixed:
      return true;
    case Place::lower:
      return d >= -tol;
    case Place::upper:
      return d <= tol;
    case Place::inside:
      return std::fabs(d) <= tol;
    case Place::unknown:
      break;
  }
  return false;
}

// The row through whose dual a kept basic column l (one no elimination
// keeps) stays at a zero reduced cost while a move onto row q prices it: one
// of its rows present at history count h whose logical is nonbasic and
// whose dual no other unknown of the move moves (the pivot row of an
// elimination is its basic column's), an equality row first (its dual may take any
// sign), then the largest entry; 0 for none (l then leaves).
int holding_row(const Replay& p, const BoundRows& w, int l, int h, int q) {
  const int n = p.n;
  int best = 0;
  double size = 0.0;
  bool equality = false;
  p.entries(l, [&](int i, double a) {
    if (i == q || p.step[n + i] <= h || p.mdact[n + i] != 0 || std::fabs(a) <= kTiny) return;
    if (w.pivcol[i] != 0 && p.mdact[w.pivcol[i]] == 1 && p.step[w.pivcol[i]] > h) return;
    for (std::size_t u = 0; u < w.urow.count; ++u)
      if (w.urow.at[u] == i) return;
    if (place_of(p, w, n + i) == Place::unknown) return;
    const bool eq = place_of(p, w, n + i) == Place::fixed;
    if (best == 0 || (eq && !equality) || (eq == equality && std::fabs(a) > size)) {
      best = i;
      size = std::fabs(a);
      equality = eq;
    }
  });
  return best;
}

// Solves the move of column j's reduced cost d onto row q (move_onto_row):
// the rises of the unknown rows' duals in w.dy, the equations met in w.met,
// w.eqix set over the equations' columns (cleared by finish_move). With
// `leaver` 0 the kept basic columns the move prices are passed by (they
// leave the basis); otherwise every one but `leaver` (-1: none) stays basic
// through a row of its own where it has one (holding_row), and so does a
// column eliminated through q itself, whose pivot row cannot keep it. False
// when nothing brings j's reduced cost to zero.
bool solve_move(const Replay& p, BoundRows& w, int h, int j, int q, double d, int leaver) {
  w.urow.count = w.off.count = w.eqcol.count = w.effects.count = 0;
  bool ok = w.urow.push(q) && w.eqcol.push(j);
  if (ok) w.eqix[j] = 1;
  // The unknowns: q first, then the pivot row of each eliminated basic
  // column a row solved for reaches (and the holding rows of the kept
  // ones); the equations: j's, then those columns'.
  ok = ok && gather_move(p, w, h, [&](int l) {
    if (leaver != 0 && l == leaver) return 0;
    const int r = w.pivrow[l];
    if (r != 0 && r != q && std::fabs(w.pivval[l]) > kTiny) return r;
    return leaver == 0 ? 0 : holding_row(p, w, l, h, q);
  });
  const std::size_t size = w.eqcol.count;
  ok = ok && w.full.grow(size * size) &&
       w.mat.grow(size * size) && w.rhs.grow(size) && w.sol.grow(size) && w.colmax.grow(size) &&
       w.pivot.grow(size) && w.taken.grow(size) && w.keep.grow(size) && w.met.grow(size) && w.pos.grow(size) &&
       w.dy.grow(size);
  if (!ok) return false;
  double* full = w.full.at;
  std::fill(full, full + size * size, 0.0);
  for (std::size_t u = 0; u < size; ++u)
    for (std::int32_t e = w.off.at[u]; e < w.off.at[u + 1]; ++e) {
      const std::int32_t eq = w.eqix[w.effects.at[e].col];
      if (eq != 0) full[static_cast<std::size_t>(eq - 1) * size + u] = w.effects.at[e].val;
    }
  // An eliminated column that sits at a bound may leave the basis instead
  // of moving its pivot row (whose move would price the basic columns of
  // that row), when the reduced cost it gets suits that bound; the others
  // stay basic. After a few rounds that each keep more of them, all stay
  // basic; all do from the start when one variable alone is to leave.
  w.keep.at[0] = 1;
  for (std::size_t u = 1; u < size; ++u)
    w.keep.at[u] = leaver == 0 && suits(p, w.eqcol.at[u], 0.0, 0.0, true) ? 0 : 1;
  for (int round = 1;; ++round) {
    if (round == kKeepRounds)
      for (std::size_t u = 1; u < size; ++u) w.keep.at[u] = 1;
    std::size_t kept = 0;
    for (std::size_t u = 0; u < size; ++u) w.pos.at[u] = w.keep.at[u] != 0 ? static_cast<std::int32_t>(kept++) : -1;
    std::fill(w.mat.at, w.mat.at + kept * kept, 0.0);
    std::fill(w.rhs.at, w.rhs.at + kept, 0.0);
    for (std::size_t e = 0; e < size; ++e) {
      if (w.pos.at[e] < 0) continue;
      for (std::size_t u = 0; u < size; ++u)
        if (w.pos.at[u] >= 0) w.mat.at[w.pos.at[e] * kept + w.pos.at[u]] = full[e * size + u];
    }
    w.rhs.at[0] = -d;
    solve_dense(w, static_cast<int>(kept));
    if (w.taken.at[0] == 0) return false;
    for (std::size_t u = 0; u < size; ++u) {
      const std::int32_t at = w.pos.at[u];
      w.dy.at[u] = at >= 0 ? w.sol.at[at] : 0.0;
      w.met.at[u] = at >= 0 && w.taken.at[at] != 0 ? 1 : 0;
    }
    bool more = false;
    for (std::size_t e = 1; e < size; ++e) {
      if (w.keep.at[e] != 0) continue;
      double change = 0.0, mag = 0.0;
      for (std::size_t u = 0; u < size; ++u) {
        change += full[e * size + u] * w.dy.at[u];
        mag += std::fabs(full[e * size + u] * w.dy.at[u]);
      }
      if (!suits(p, w.eqcol.at[e], change, mag, false)) {
        w.keep.at[e] = 1;
        more = true;
      }
    }
    if (!more || round == kKeepRounds) return true;
  }
}

// What a solved move does: the changes of the reduced costs in w.dd over
// w.dlist (`touched` of them, marked), how many basic variables it prices
// out (the first few in `out`), and whether every variable whose reduced
// cost or dual it changes, off the basis after the move, has a sign that
// suits where it sits.
struct MoveOutcome {
  std::size_t touched = 0;
  int leaving = 0;
  int out[6] = {};
  bool valid = true;
  // The nonbasic variable kept in the LP that the move's reduced costs
  // reach zero on first among those it gives a sign that does not suit them
  // (0 for none): the share of the move at which that happens is `block`.
  int blocking = 0;
  double block = 0.0;
};

// Whether v is a variable of the reduced LP (a kept column, or the logical
// of a kept row), which its factorization knows.
bool in_reduced_lp(const Replay& p, int v) { return p.stat(v) >= 0 && p.step[v] > p.nhist; }

// Notes nonbasic v, whose reduced cost d the move changes by dd to a sign
// that does not suit where it sits, as the move's blocking variable when it
// reaches zero first and could enter the reduced basis.
void note_block(const Replay& p, const BoundRows& w, MoveOutcome& o, int v, double d, double dd) {
  if (p.mdact[v] != 0 || !in_reduced_lp(p, v) || dd == 0.0 || (v <= p.n && p.integer(v))) return;
  const Place at = place_of(p, w, v);
  if (at != Place::lower && at != Place::upper) return;
  const double share = std::fabs(d) / std::fabs(dd);
  if (o.blocking == 0 || share < o.block) {
    o.blocking = v;
    o.block = share;
  }
}

MoveOutcome assess_move(const Replay& p, BoundRows& w, int j) {
  const int n = p.n;
  MoveOutcome o;
  auto leaves = [&](int v) {
    if (o.leaving < 6) o.out[o.leaving] = v;
    ++o.leaving;
  };
  for (std::size_t u = 0; u < w.eqcol.count; ++u) {
    const double dy = w.dy.at[u];
    if (dy == 0.0) continue;
    const int i = w.urow.at[u];
    if (p.mdact[n + i] == 1) leaves(n + i);
    if (!sign_suits(p, w, n + i, p.pi[i] + dy, std::fabs(p.pi[i]) + std::fabs(dy))) {
      o.valid = false;
      note_block(p, w, o, n + i, p.pi[i], dy);
    }
    for (std::int32_t e = w.off.at[u]; e < w.off.at[u + 1]; ++e)
      add_change(w, o.touched, w.effects.at[e].col, dy * w.effects.at[e].val);
  }
  for (std::size_t t = 0; t < o.touched; ++t) {
    const int l = w.dlist[t];
    const std::int32_t eq = w.eqix[l];
    if (l == j || (eq != 0 && w.met.at[eq - 1] != 0) || !changes(w, l)) continue;
    if (p.mdact[l] == 1) leaves(l);
    if (!sign_suits(p, w, l, p.djsc[l] + w.dd[l], std::fabs(p.djsc[l]) + w.ddabs[l])) {
      o.valid = false;
      note_block(p, w, o, l, p.djsc[l], w.dd[l]);
    }
  }
  return o;
}

// Clears the marks and equation numbers of a move, and when `apply`, makes
// it: the duals rise, the reduced costs change (j's to zero, the columns
// kept basic stay at zero), the basic variables it prices leave the basis
// and j enters for them.
void finish_move(const Replay& p, BoundRows& w, int j, const MoveOutcome& o, bool apply) {
  const int n = p.n;
  if (apply) {
    for (std::size_t u = 0; u < w.eqcol.count; ++u) {
      const double dy = w.dy.at[u];
      if (dy == 0.0) continue;
      const int i = w.urow.at[u];
      p.pi[i] += dy;
      if (p.mdact[n + i] == 1) p.mdact[n + i] = 0;
    }
  }
  for (std::size_t t = 0; t < o.touched; ++t) {
    const int l = w.dlist[t];
    w.mark[l] = 0;
    if (!apply) continue;
    const std::int32_t eq = w.eqix[l];
    if (l == j || (eq != 0 && w.met.at[eq - 1] != 0)) continue;  // brought to zero, or kept at zero
    p.djsc[l] += w.dd[l];
    if (changes(w, l) && p.mdact[l] == 1) p.mdact[l] = 0;
  }
  if (apply) {
    p.djsc[j] = 0.0;
    if (o.leaving > 0) p.mdact[j] = 1;
  }
  for (std::size_t e = 0; e < w.eqcol.count; ++e) w.eqix[w.eqcol.at[e]] = 0;
}

// y . (the LP's column of variable v): a column's entries, a logical's unit
// vector (y is zero beyond the LP's rows).
double column_dot(const Replay& p, const double* y, int v) {
  if (v > p.n) return y[v - p.n];
  double s = 0.0;
  for (std::int32_t k = p.colstart[v]; k < p.colstart[v + 1]; ++k)
    if (p.rowind[k] <= p.rowlimit) s += y[p.rowind[k]] * p.colval[k];
  return s;
}

// The most pivots the inverse moves keep, each a row of m entries, and the
// most entries all of them take.
constexpr std::size_t kMaxPivots = 200;
constexpr std::size_t kPivotEntries = 4000000;
std::size_t max_pivots(const Replay& p) {
  return std::min(kMaxPivots, kPivotEntries / (static_cast<std::size_t>(p.m) + 1));
}

// Row v of the inverse of the basis after the pivots the inverse moves
// made since the factorization (product form: pivot t put etain[t] in the
// basis, and its row then, etas[t]): from the latest pivot that brought v
// in, or the factorization's row, each later pivot t subtracting
// (row . a_etain[t]) times etas[t]. Zero on entry; false (still zero) when
// there is none.
bool current_row(const Replay& p, BoundRows& w, int v, double* y) {
  const std::size_t steps = w.etain.count, len = static_cast<std::size_t>(p.m) + 1;
  if (w.pivots_lost || steps >= max_pivots(p)) return false;
  std::size_t start = 0;
  bool found = false;
  for (std::size_t t = steps; t-- > 0;)
    if (w.etain.at[t] == v) {
      std::copy(w.etas.at + t * len, w.etas.at + (t + 1) * len, y);
      start = t + 1;
      found = true;
      break;
    }
  if (!found && !p.basis_row(v, y)) return false;
  for (std::size_t t = start; t < steps; ++t) {
    const double f = column_dot(p, y, w.etain.at[t]);
    if (f == 0.0) continue;
    const double* e = w.etas.at + t * len;
    for (std::size_t i = 1; i < len; ++i) y[i] -= f * e[i];
  }
  return true;
}

// The most variables one move along rows of the inverse exchanges.
constexpr int kMaxExchange = 4;

// The pivots of a move just made: the rows of its leavers as they were (at
// `mark` in etas, `count` of them) and its enterers, j first. Each enterer
// in turn takes the place of the remaining leaver whose row meets its
// column most, that row becoming its own (divided by the pivot entry) and
// the entry leaving the other remaining rows. When a pivot entry is zero
// the pivots are forgotten and the inverse moves end (their rows would not
// be the basis's).
void record_pivots(const Replay& p, BoundRows& w, std::size_t mark, const int* enter, int count) {
  const std::size_t len = static_cast<std::size_t>(p.m) + 1;
  double* rows = w.etas.at + mark;
  bool ok = true;
  for (int e = 0; ok && e < count; ++e) {
    int best = -1;
    double size = 1e-11;
    for (int l = e; l < count; ++l) {
      const double v = std::fabs(column_dot(p, rows + static_cast<std::size_t>(l) * len, enter[e]));
      if (v > size) size = v, best = l;
    }
    if (best < 0) {
      ok = false;
      break;
    }
    double* row = rows + static_cast<std::size_t>(e) * len;
    if (best != e) std::swap_ranges(row, row + len, rows + static_cast<std::size_t>(best) * len);
    const double pv = column_dot(p, row, enter[e]);
    for (std::size_t i = 1; i < len; ++i) row[i] /= pv;
    for (int l = e + 1; l < count; ++l) {
      double* other = rows + static_cast<std::size_t>(l) * len;
      const double f = column_dot(p, other, enter[e]);
      if (f != 0.0)
        for (std::size_t i = 1; i < len; ++i) other[i] -= f * row[i];
    }
    ok = w.etain.push(enter[e]);
  }
  w.etas.count = mark + static_cast<std::size_t>(count) * len;
  if (!ok) {
    w.pivots_lost = true;
    w.etas.count = mark;
  }
}

// Solves the small dense system a x = b (a: size x size, row-major) by
// elimination with partial pivoting; false when it is singular.
bool solve_small(double* a, double* b, double* x, int size) {
  for (int c = 0; c < size; ++c) {
    int best = c;
    for (int e = c + 1; e < size; ++e)
      if (std::fabs(a[e * size + c]) > std::fabs(a[best * size + c])) best = e;
    if (!(std::fabs(a[best * size + c]) > kTiny)) return false;
    if (best != c) {
      std::swap_ranges(a + best * size, a + (best + 1) * size, a + c * size);
      std::swap(b[best], b[c]);
    }
    for (int e = c + 1; e < size; ++e) {
      const double f = a[e * size + c] / a[c * size + c];
      if (f == 0.0) continue;
      for (int k = c; k < size; ++k) a[e * size + k] -= f * a[c * size + k];
      b[e] -= f * b[c];
    }
  }
  for (int c = size - 1; c >= 0; --c) {
    double t = b[c];
    for (int k = c + 1; k < size; ++k) t -= a[c * size + k] * x[k];
    x[c] = t / a[c * size + c];
  }
  return true;
}

// The reduced cost of variable v in the replay (a row's logical: its dual).
double reduced_of(const Replay& p, int v) { return v > p.n ? p.pi[v - p.n] : p.djsc[v]; }

// The columns a move along rows of the reduced basis inverse keeps basic
// beyond that basis: those eliminated since history count h (a column
// singleton's or the aggregator's) that are basic now through their pivot
// rows. The reduced LP knows neither these rows nor the columns: it
// holds each elimination's pivot row substituted into the other rows of its
// column. So a row of its inverse keeps such a column at a zero reduced cost
// only when the pivot row moves with it, by what the substitution took: for
// every leaver's row, the rises of the pivot rows' duals that bring the
// columns' reduced-cost changes in the LP at h back to zero (one system, as
// pivot rows may hold each other's columns). With them the direction prices
// every column present at h as the reduced LP's row prices its column
// there, and the eliminated columns not at all.
//
// On entry w.urow holds the rows the leavers' rows meet (their effects from
// w.off, the leavers' entries in w.rhs, `count` per row); the pivot rows
// join them as further unknowns, their eliminated columns as the equations
// (w.eqcol, w.eqix, w.met), and their solved rises go into w.rhs beside the
// leavers' entries. Closes w.off. False when there is no room or the system
// has no solution.
// The removed row through which basic column l, present at history count
// h and off the reduced LP's basis, keeps its zero reduced cost: its
// elimination's pivot row; 0 for none (also when that row's logical is
// basic, or l is not basic).
int keeper(const Replay& p, const BoundRows& w, int l, int h) {
  if (p.mdact[l] != 1 || p.step[l] <= h) return 0;
  const int r = w.pivrow[l];
  return r != 0 && std::fabs(w.pivval[l]) > kTiny && p.mdact[p.n + r] == 0 ? r : 0;
}

bool keep_eliminated(const Replay& p, BoundRows& w, int h, int count) {
  const std::size_t first = w.urow.count, per_row = static_cast<std::size_t>(count);
  bool ok = w.met.grow(first);
  if (ok) std::fill(w.met.at, w.met.at + first, 0);
  for (std::size_t u = 0; ok && u < w.urow.count; ++u)
    for (std::int32_t e = w.off.at[u]; ok && e < static_cast<std::int32_t>(w.effects.count) &&
                                       (u + 1 >= w.off.count || e < w.off.at[u + 1]);
         ++e) {
      const int l = w.effects.at[e].col;
      const int r = keeper(p, w, l, h);
      if (w.eqix[l] != 0 || r == 0) continue;
      ok = w.urow.count - first < kMaxKept && w.off.push(static_cast<std::int32_t>(w.effects.count)) &&
           unit_effect(p, w, r, h) && w.urow.push(r) && w.eqcol.push(l) && w.met.push(1);
      if (ok) w.eqix[l] = static_cast<std::int32_t>(w.eqcol.count);
    }
  ok = ok && w.off.push(static_cast<std::int32_t>(w.effects.count)) && w.dy.grow(w.urow.count);
  const std::size_t size = w.urow.count - first;
  if (!ok || size == 0) return ok;
  // mat: equation e (eliminated column eqcol[first + e]) in the rises of the
  // pivot rows; full: its right-hand side for each leaver, in columns.
  ok = w.rhs.grow(w.urow.count * per_row) && w.mat.grow(size * size) && w.full.grow(size * per_row);
  if (!ok) return false;
  double* a = w.mat.at;
  double* b = w.full.at;
  std::fill(a, a + size * size, 0.0);
  std::fill(b, b + size * per_row, 0.0);
  for (std::size_t u = 0; u < w.urow.count; ++u)
    for (std::int32_t e = w.off.at[u]; e < w.off.at[u + 1]; ++e) {
      const std::int32_t eq = w.eqix[w.effects.at[e].col];
      if (eq == 0) continue;
      const std::size_t row = static_cast<std::size_t>(eq) - 1 - first;
      const double v = w.effects.at[e].val;
      if (u >= first) {
        a[row * size + (u - first)] = v;
      } else {
        for (std::size_t l = 0; l < per_row; ++l) b[row * per_row + l] -= v * w.rhs.at[u * per_row + l];
      }
    }
  // Elimination with partial pivoting over all right-hand sides.
  for (std::size_t c = 0; c < size; ++c) {
    std::size_t best = c;
    for (std::size_t e = c + 1; e < size; ++e)
      if (std::fabs(a[e * size + c]) > std::fabs(a[best * size + c])) best = e;
    if (!(std::fabs(a[best * size + c]) > kTiny)) return false;
    if (best != c) {
      std::swap_ranges(a + best * size, a + (best + 1) * size, a + c * size);
      std::swap_ranges(b + best * per_row, b + (best + 1) * per_row, b + c * per_row);
    }
    for (std::size_t e = c + 1; e < size; ++e) {
      const double f = a[e * size + c] / a[c * size + c];
      if (f == 0.0) continue;
      for (std::size_t k = c; k < size; ++k) a[e * size + k] -= f * a[c * size + k];
      for (std::size_t l = 0; l < per_row; ++l) b[e * per_row + l] -= f * b[c * per_row + l];
    }
  }
  for (std::size_t c = size; c-- > 0;)
    for (std::size_t l = 0; l < per_row; ++l) {
      double t = b[c * per_row + l];
      for (std::size_t k = c + 1; k < size; ++k) t -= a[c * size + k] * w.rhs.at[(first + k) * per_row + l];
      w.rhs.at[(first + c) * per_row + l] = t / a[c * size + c];
    }
  return true;
}

// Whether a move kept the columns keep_eliminated holds basic at a zero
// reduced cost, up to the rounding of their changes' terms.
bool kept_at_zero(const BoundRows& w, const MoveOutcome& o) {
  for (std::size_t t = 0; t < o.touched; ++t) {
    const int l = w.dlist[t];
    const std::int32_t eq = w.eqix[l];
    if (eq != 0 && w.met.at[eq - 1] != 0 && std::fabs(w.dd[l]) > 1e-9 * (1.0 + w.ddabs[l])) return false;
  }
  return true;
}

// The directions of a move along rows of the reduced basis inverse for the
// leavers leave[0 .. count-1] (variables of the reduced LP, basic): their
// rows of the inverse as they are now, kept at `mark` in etas for the
// pivots, mapped onto the model's rows and extended by the pivot rows of the
// eliminated columns they keep basic. The unknowns are left in w.urow with
// their effects (w.off, w.effects), each leaver's share in w.rhs (count per
// row) and the equations in w.eqcol (j for the rows of the inverse). False
// when a row cannot be had or there is no room; w.eqix may then hold marks
// of w.eqcol's columns, which the caller clears.
bool leaver_rows(const Replay& p, BoundRows& w, int h, int j, const int* leave, int count, std::size_t& mark) {
  const int m = p.m;
  const std::size_t len = static_cast<std::size_t>(m) + 1;
  mark = w.etas.count;
  if (!w.etas.grow(mark + static_cast<std::size_t>(count) * len)) return false;
  double* rows = w.etas.at + mark;
  std::fill(rows, rows + static_cast<std::size_t>(count) * len, 0.0);
  double size[kMaxExchange] = {};
  for (int l = 0; l < count; ++l) {
    double* y = rows + static_cast<std::size_t>(l) * len;
    if (!current_row(p, w, leave[l], y)) return false;
    for (std::size_t i = 1; i < len; ++i) size[l] = std::max(size[l], std::fabs(y[i]));
  }
  // The rows price the combined rows of the sparser records undone
  // already; in the model's rows each record's equality row takes its share
  // of the target row's rise, as the duals did (latest record first).
  if (!w.mapped.grow(static_cast<std::size_t>(count) * len)) return false;
  double* model_rows = w.mapped.at;
  std::copy(rows, rows + static_cast<std::size_t>(count) * len, model_rows);
  const int records = p.sideint != nullptr && p.sideval != nullptr ? p.nside : 0;
  for (int t = records; t >= std::max(p.undone, 1); --t) {
    const int src = p.sideint[4 * t - 1], q = p.sideint[4 * t];
    if (p.sideint[4 * t - 2] != kSideSparser || src < 1 || src > m || q < 1 || q > m) continue;
    for (int l = 0; l < count; ++l) {
      double* y = model_rows + static_cast<std::size_t>(l) * len;
      y[src] += p.sideval[3 * t - 2] * y[q];
    }
  }
  for (int l = 0; l < count; ++l) {
    const double* y = model_rows + static_cast<std::size_t>(l) * len;
    for (std::size_t i = 1; i < len; ++i) size[l] = std::max(size[l], std::fabs(y[i]));
  }
  auto entry = [&](int l, int i) {
    const double v = model_rows[static_cast<std::size_t>(l) * len + static_cast<std::size_t>(i)];
    return std::fabs(v) > 1e-12 * size[l] ? v : 0.0;
  };
  // The rows any leaver's row meets, each with its effect and the leavers'
  // entries there (in rhs, count per row).
  w.urow.count = w.off.count = w.eqcol.count = w.effects.count = 0;
  const std::size_t per_row = static_cast<std::size_t>(count);
  bool ok = true;
  for (int i = 1; ok && i <= m; ++i) {
    bool any = false;
    for (int l = 0; l < count; ++l) any = any || entry(l, i) != 0.0;
    if (!any) continue;
    // The outcome reads the unknowns through the equations' list; no
    // equation is kept exactly here (rounding dust counts as no change).
    ok = w.off.push(static_cast<std::int32_t>(w.effects.count)) && unit_effect(p, w, i, h) && w.urow.push(i) &&
         w.eqcol.push(j) && w.dy.grow(w.urow.count) && w.rhs.grow(w.urow.count * per_row);
    for (int l = 0; ok && l < count; ++l) w.rhs.at[(w.urow.count - 1) * per_row + static_cast<std::size_t>(l)] = entry(l, i);
  }
  return ok && keep_eliminated(p, w, h, count);
}

// Moves column j's reduced cost d onto the duals along rows of the basis
// inverse of the reduced LP (after the pivots of the moves before): that of
// the basic variable leave[0], the one to leave, or, with more leavers
// leave[1..] for the nonbasic variables enter[1..] (each one that a
// combination of fewer rows took past zero), the combination of the
// leavers' rows that brings the reduced costs of j = enter[0] and of those
// to zero. Such directions keep every other variable of that basis at a
// zero reduced cost, and with the pivot rows of the columns eliminated
// since moving along (keep_eliminated) those columns too. Made only when, in the entries of the LP at history count h, the
// move prices out exactly the leavers and gives every variable it changes a
// sign that suits where it sits: the enterers enter for the leavers.
// Otherwise nothing changes; `seen` gets the outcome either way.
bool inverse_move(const Replay& p, BoundRows& w, int h, double d, const int* leave, const int* enter, int count,
                  MoveOutcome* seen) {
  const int n = p.n, j = enter[0];
  if (p.basis_row == nullptr || count < 1 || count > kMaxExchange || w.inverse_budget <= 0) return false;
  --w.inverse_budget;
  for (int l = 0; l < count; ++l) {
    const int v = leave[l];
    if (!in_reduced_lp(p, v) || p.mdact[v] != 1 || std::find(leave, leave + l, v) != leave + l ||
        std::find(enter, enter + count, v) != enter + count)
      return false;
  }
  std::size_t mark = 0;
  bool ok = leaver_rows(p, w, h, j, leave, count, mark);
  const std::size_t per_row = static_cast<std::size_t>(count);
  // The change of each enterer's reduced cost per unit of each leaver's row.
  double sys[kMaxExchange * kMaxExchange] = {}, mag[kMaxExchange * kMaxExchange] = {};
  for (std::size_t u = 0; ok && u < w.urow.count; ++u) {
    const double* c = w.rhs.at + u * per_row;
    for (int e = 0; e < count; ++e) {
      double per = 0.0;
      const int v = enter[e];
      if (v > n) {
        per = w.urow.at[u] == v - n ? 1.0 : 0.0;
      } else {
        for (std::int32_t x = w.off.at[u]; x < w.off.at[u + 1]; ++x)
          if (w.effects.at[x].col == v) per += w.effects.at[x].val;
      }
      if (per == 0.0) continue;
      for (int l = 0; l < count; ++l) {
        sys[e * count + l] += c[l] * per;
        mag[e * count + l] += std::fabs(c[l] * per);
      }
    }
  }
  for (int e = 0; e < count * count; ++e)
    if (std::fabs(sys[e]) <= 1e-9 * mag[e]) sys[e] = 0.0;
  double rhs[kMaxExchange], coef[kMaxExchange] = {};
  for (int e = 0; e < count; ++e) rhs[e] = -(e == 0 ? d : reduced_of(p, enter[e]));
  ok = ok && solve_small(sys, rhs, coef, count);
  if (!ok) {
    for (std::size_t e = 0; e < w.eqcol.count; ++e) w.eqix[w.eqcol.at[e]] = 0;
    w.eqcol.count = 0;
    return false;
  }
  for (std::size_t u = 0; u < w.urow.count; ++u) {
    double v = 0.0;
    for (int l = 0; l < count; ++l) v += coef[l] * w.rhs.at[u * per_row + static_cast<std::size_t>(l)];
    w.dy.at[u] = v;
  }
  const MoveOutcome o = assess_move(p, w, j);
  bool good = o.valid && o.leaving == count && kept_at_zero(w, o);
  for (int e = 0; good && e < o.leaving; ++e) good = std::find(leave, leave + count, o.out[e]) != leave + count;
  finish_move(p, w, j, o, good);
  if (good) {
    for (int e = 1; e < count; ++e) {
      if (enter[e] > n) {
        p.pi[enter[e] - n] = 0.0;
      } else {
        p.djsc[enter[e]] = 0.0;
      }
      p.mdact[enter[e]] = 1;
    }
    record_pivots(p, w, mark, enter, count);
  }
  if (seen != nullptr) *seen = o;
  return good;
}

// The most basic variables met by an entering column whose rows of the
// inverse a move tries, for each leaver or second leaver, and the most
// combinations it solves.
constexpr int kInverseTries = 40;
constexpr int kInverseBudget = 200;

// The basic variables at a bound that variable e's column meets in the
// reduced basis (a logical's: its unit column), the largest entries first,
// at most kInverseTries of them into order (indices of var/val), skipping
// q's logical and the `named` variables of `skip`; returns how many.
int inverse_candidates(const Replay& p, BoundRows& w, int e, std::int32_t* var, double* val, int* order, int q,
                       const int* skip, int named) {
  if (p.basis_column == nullptr) return 0;
  int count = p.basis_column(e, var, val);
  // The factorization's column names its own basis: the variables the
  // inverse moves brought in since meet e's column through their rows now.
  const std::size_t len = static_cast<std::size_t>(p.m) + 1, at = w.etas.count;
  if (!w.pivots_lost && w.etain.count < max_pivots(p) && w.etas.grow(at + len))
    for (std::size_t t = 0; t < w.etain.count && count < p.m; ++t) {
      const int v = w.etain.at[t];
      if (p.mdact[v] != 1 || std::find(var, var + count, v) != var + count) continue;
      double* y = w.etas.at + at;
      std::fill(y, y + len, 0.0);
      if (!current_row(p, w, v, y)) continue;
      const double a = column_dot(p, y, e);
      if (a == 0.0) continue;
      var[count] = v;
      val[count++] = a;
    }
  int tried = 0;
  auto size = [&](int k) { return std::fabs(val[k]); };
  for (int k = 0; k < count; ++k) {
    const int v = var[k];
    if (p.mdact[v] != 1) continue;
    const Place place = place_of(p, w, v);
    if (place == Place::inside || place == Place::unknown || v == p.n + q) continue;
    if (std::find(skip, skip + named, v) != skip + named) continue;
    if (tried == kInverseTries && size(order[tried - 1]) >= size(k)) continue;
    int pos = tried < kInverseTries ? tried++ : kInverseTries - 1;
    order[pos] = k;
    for (; pos > 0 && size(order[pos - 1]) < size(order[pos]); --pos) std::swap(order[pos - 1], order[pos]);
  }
  return tried;
}

// One leaver r tried: alone, and while a nonbasic column blocks the
// combination, with that column entering and one more leaver among the
// basic variables at a bound that its column meets in the reduced basis
// (the first whose combination prices out no further basic variable goes
// on), up to kMaxExchange of each.
bool leave_by_inverse(const Replay& p, BoundRows& w, int h, int j, int q, double d, int r) {
  int leave[kMaxExchange] = {r}, enter[kMaxExchange] = {j};
  MoveOutcome seen;
  if (inverse_move(p, w, h, d, leave, enter, 1, &seen)) return true;
  for (int count = 1; count < kMaxExchange; ++count) {
    const int k = seen.blocking;
    if (k == 0 || k > p.n || seen.leaving != count || std::find(enter, enter + count, k) != enter + count) return false;
    enter[count] = k;
    int order[kInverseTries];
    const int tries = inverse_candidates(p, w, k, w.bvar2, w.bval2, order, q, leave, count);
    bool next = false;
    for (int t = 0; t < tries && !next; ++t) {
      leave[count] = w.bvar2[order[t]];
      if (inverse_move(p, w, h, d, leave, enter, count + 1, &seen)) return true;
      next = seen.leaving == count + 1;
    }
    if (!next) return false;
  }
  return false;
}

// The rows of the reduced basis inverse as the move's direction, each
// leaver tried in turn: first the variables the first solution priced out
// (`first`, `named` of them) and q's logical, then the other basic
// variables at a bound that j's column meets in the reduced basis, the
// largest entries first. True when one of them made the move.
bool move_by_inverse(const Replay& p, BoundRows& w, int h, int j, int q, double d, const int* first, int named) {
  w.inverse_budget = kInverseBudget;
  for (int k = 0; k < named; ++k)
    if (leave_by_inverse(p, w, h, j, q, d, first[k])) return true;
  if (p.mdact[p.n + q] == 1 && leave_by_inverse(p, w, h, j, q, d, p.n + q)) return true;
  int order[kInverseTries];
  const int tries = inverse_candidates(p, w, j, w.bvar, w.bval, order, q, first, named);
  for (int k = 0; k < tries; ++k)
    if (leave_by_inverse(p, w, h, j, q, d, w.bvar[order[k]])) return true;
  return false;
}

// After a move made outside the rows of the inverse, in which j entered for
// the one basic variable l it priced out: when both are variables of the
// reduced LP and l's row of the inverse meets j's column, the exchange is
// kept as a pivot, so that the inverse moves after it see the basis as it
// now is.
void note_exchange(const Replay& p, BoundRows& w, int j, int l) {
  if (p.basis_row == nullptr || w.pivots_lost || !in_reduced_lp(p, j) || !in_reduced_lp(p, l)) return;
  const std::size_t len = static_cast<std::size_t>(p.m) + 1, mark = w.etas.count;
  if (w.etain.count >= max_pivots(p) || !w.etas.grow(mark + len)) return;
  double* y = w.etas.at + mark;
  std::fill(y, y + len, 0.0);
  if (!current_row(p, w, l, y)) return;
  double size = 0.0;
  for (std::size_t i = 1; i < len; ++i) size = std::max(size, std::fabs(y[i]));
  if (std::fabs(column_dot(p, y, j)) <= 1e-9 * size) return;
  const int enter[1] = {j};
  record_pivots(p, w, mark, enter, 1);
}

// The most steps of one walk along rows of the inverse.
constexpr int kWalkSteps = 30;

// One step of walk_by_inverse with leaver l: 0 when l's row gives no step,
// 1 when a nonbasic variable blocked it (that variable entered for l), 2
// when j's reduced cost reached zero (j entered for l).
int walk_step(const Replay& p, BoundRows& w, int h, int j, int l) {
  const int n = p.n;
  const double dj = p.djsc[j];
  if (!in_reduced_lp(p, l) || p.mdact[l] != 1) return 0;
  std::size_t mark = 0;
  const int leave[1] = {l};
  bool ok = leaver_rows(p, w, h, j, leave, 1, mark);
  // The changes per unit of the step: the rows' duals (w.rhs), the columns'
  // reduced costs (w.dd over w.dlist).
  std::size_t touched = 0;
  for (std::size_t u = 0; ok && u < w.urow.count; ++u)
    for (std::int32_t e = w.off.at[u]; e < w.off.at[u + 1]; ++e)
      add_change(w, touched, w.effects.at[e].col, w.rhs.at[u] * w.effects.at[e].val);
  const double alpha = ok && w.mark[j] != 0 && changes(w, j) ? w.dd[j] : 0.0;
  double own = 0.0;  // l's reduced cost (a logical's: its dual) per unit
  for (std::size_t u = 0; ok && u < w.urow.count; ++u)
    if (l > n && w.urow.at[u] == l - n) own = w.rhs.at[u];
  if (l <= n && w.mark[l] != 0) own = w.dd[l];
  const double t_full = alpha != 0.0 ? -dj / alpha : 0.0;
  const double sign = t_full > 0.0 ? 1.0 : -1.0;
  ok = ok && alpha != 0.0 && kept_at_zero(w, MoveOutcome{touched}) && sign_suits(p, w, l, t_full * own, std::fabs(own * t_full));
  // The ratio test: the largest share of the step every variable it
  // changes may take; the first that may enter limits it, one that may not
  // must not be reached before.
  double limit = std::fabs(t_full), hard = limit;
  int blocker = 0;
  auto bound = [&](int v, double cur, double per) {
    if (!ok || v == j || v == l) return;
    if (p.mdact[v] != 0) {
      ok = false;  // a basic variable the rows do not keep
      return;
    }
    const Place at = place_of(p, w, v);
    if (at == Place::fixed) return;
    double room;
    if (at == Place::lower && sign * per < 0.0) {
      room = std::max(cur, 0.0) / std::fabs(per);
    } else if (at == Place::upper && sign * per > 0.0) {
      room = std::max(-cur, 0.0) / std::fabs(per);
    } else if (at == Place::lower || at == Place::upper) {
      return;
    } else {
      room = 0.0;  // inside its bounds, or where the replay cannot say
    }
    const bool enters = in_reduced_lp(p, v) && (at == Place::lower || at == Place::upper) && !(v <= n && p.integer(v));
    if (!enters) {
      hard = std::min(hard, room);
    } else if (room < limit) {
      limit = room;
      blocker = v;
    }
  };
  for (std::size_t t = 0; ok && t < touched; ++t) {
    const int v = w.dlist[t];
    const std::int32_t eq = w.eqix[v];
    if ((eq != 0 && w.met.at[eq - 1] != 0) || !changes(w, v)) continue;
    bound(v, p.djsc[v], w.dd[v]);
  }
  for (std::size_t u = 0; ok && u < w.urow.count; ++u)
    if (w.rhs.at[u] != 0.0) bound(n + w.urow.at[u], p.pi[w.urow.at[u]], w.rhs.at[u]);
  ok = ok && hard >= limit;
  const int enter = blocker != 0 ? blocker : j;
  const double t = blocker != 0 ? sign * limit : t_full;
  if (ok) {
    for (std::size_t u = 0; u < w.urow.count; ++u) p.pi[w.urow.at[u]] += t * w.rhs.at[u];
    for (std::size_t x = 0; x < touched; ++x) {
      const int v = w.dlist[x];
      const std::int32_t eq = w.eqix[v];
      if (eq == 0 || w.met.at[eq - 1] == 0) p.djsc[v] += t * w.dd[v];
    }
    p.mdact[l] = 0;
    p.mdact[enter] = 1;
    if (enter > n) {
      p.pi[enter - n] = 0.0;
    } else {
      p.djsc[enter] = 0.0;
    }
  }
  for (std::size_t x = 0; x < touched; ++x) w.mark[w.dlist[x]] = 0;
  for (std::size_t e = 0; e < w.eqcol.count; ++e) w.eqix[w.eqcol.at[e]] = 0;
  if (!ok) return 0;
  const int in[1] = {enter};
  record_pivots(p, w, mark, in, 1);
  return blocker != 0 ? 1 : 2;
}

// Moves column j's reduced cost onto the duals by a short dual simplex on
// the LP at history count h: each step goes along the row of the reduced
// basis inverse (as inverse_move extends it) of a basic variable at a bound
// that j's column meets, q's logical first, the largest entries first, whose
// reduced cost the step gives a sign that suits its bound; a nonbasic
// variable whose reduced cost would pass zero on the way stops the step
// there and enters for the leaver, and the walk goes on from the new basis.
// Every step keeps the basis full and every sign valid; true when j's
// reduced cost reached zero (j entered). The values never change: the
// leavers sit at a bound.
bool walk_by_inverse(const Replay& p, BoundRows& w, int h, int j, int q) {
  if (p.basis_row == nullptr || p.basis_column == nullptr) return false;
  for (int step = 0; step < kWalkSteps; ++step) {
    int order[kInverseTries];
    const int tries = inverse_candidates(p, w, j, w.bvar, w.bval, order, q, nullptr, 0);
    int outcome = 0;
    for (int k = -1; k < tries && outcome == 0; ++k) {
      const int l = k < 0 ? (p.mdact[p.n + q] == 1 ? p.n + q : 0) : w.bvar[order[k]];
      if (l == 0) continue;
      if (w.inverse_budget-- <= 0) return false;
      outcome = walk_step(p, w, h, j, l);
    }
    if (outcome != 1) return outcome == 2;
  }
  return false;
}

// Moves column j's reduced cost d onto row q: solves for the rises of the
// duals of q and of the pivot rows of the columns eliminated since (history
// count h) that stay basic, in the entries of the LP the record was written
// in: j's reduced cost becomes zero and the eliminated columns' stay zero.
// The moves of those pivot rows reach further eliminated columns, and pivot
// rows may hold each other's columns, so they are solved together, not one
// after the other. An eliminated column that sits at a bound suiting the
// reduced cost the move gives it leaves the basis rather than move its
// pivot row, which would price the basic columns of that row, often inside
// their bounds; so does one no choice keeps, like any other basic variable
// the move prices. Only j enters, so a move that prices more than one basic
// variable (a degenerate LP keeps several columns of q basic at the bounds
// that implied j's) would leave the basis short, and one that prices a
// column basic inside its bounds leaves it off the basis with a nonzero
// reduced cost: then one of them leaves and the others stay basic through
// rows of their own, when that prices exactly one basic variable out and
// gives duals whose signs suit every variable they change. Where holding
// rows chosen one column at a time do not get there, the row of the reduced
// LP's basis inverse for the leaver does, when the replay has the
// factorization (move_by_inverse); else the first move stands. When nothing
// brings j's reduced cost to zero, nothing moves.
void move_onto_row(const Replay& p, BoundRows& w, int h, int j, int q, double d) {
  if (!solve_move(p, w, h, j, q, d, 0)) {
    finish_move(p, w, j, MoveOutcome{}, false);
    return;
  }
  MoveOutcome o = assess_move(p, w, j);
  if (o.leaving <= 1 && o.valid) {
    finish_move(p, w, j, o, true);
    if (o.leaving == 1) note_exchange(p, w, j, o.out[0]);
    return;
  }
  // The variables that may be the one to leave: each the move prices out
  // when it prices several, then none named (all held that can be).
  const MoveOutcome first = o;
  finish_move(p, w, j, o, false);
  int leavers[7];
  int tries = 0;
  if (first.leaving > 1)
    for (int k = 0; k < std::min(first.leaving, 6); ++k) leavers[tries++] = first.out[k];
  leavers[tries++] = -1;
  for (int k = 0; k < tries; ++k) {
    const bool solved = solve_move(p, w, h, j, q, d, leavers[k]);
    o = solved ? assess_move(p, w, j) : MoveOutcome{};
    const bool full = solved && o.leaving == 1 && o.valid;
    finish_move(p, w, j, o, full);
    if (full) {
      note_exchange(p, w, j, o.out[0]);
      return;
    }
  }
  // The reduced basis's own rows of the inverse as the direction.
  if (move_by_inverse(p, w, h, j, q, d, first.out, std::min(first.leaving, 6))) return;
  // A walk of single exchanges, each stopped where a nonbasic variable
  // would pass zero. Steps it made stand when it does not get there: they
  // leave a full basis with valid signs, and j's reduced cost smaller.
  w.inverse_budget = kInverseBudget;
  if (walk_by_inverse(p, w, h, j, q)) return;
  d = p.djsc[j];
  solve_move(p, w, h, j, q, d, 0);
  o = assess_move(p, w, j);
  finish_move(p, w, j, o, true);
  if (o.leaving == 1) note_exchange(p, w, j, o.out[0]);
}

// Bound record t (kinds 2 and 3): column j's lower (upper) bound v1 was
// tightened to v2, implied by row q with j's coefficient a. When j sits at
// v2 with a reduced cost that presses it there, that multiplier belongs to
// row q: a rise of q's dual by d_j / a makes d_j zero and changes every other
// column k of q by -a_qk times it. The others sit at the bounds that gave v2
// and the row at the limit that did, so the changes keep their signs valid.
// The basic variables the move prices leave the basis (q's logical and the
// columns of q, at those bounds; a column freed since keeps none in the
// view, but its value is that bound), and j enters for them, or stays
// nonbasic with a zero reduced cost between its own bounds. A column
// eliminated since through another row stays basic: that row's dual moves
// too (move_onto_row). Then j gets back v1.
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
    if (rows.start != nullptr) move_onto_row(p, rows, h, j, q, d);
  }
  bound = v1;
}

// The row through whose dual a basic column l present at history count h
// keeps its zero reduced cost: its elimination's pivot row, or the forcing
// row that made it basic; 0 for none, or when that row's logical is basic.
int keeping_row(const Replay& p, const BoundRows& w, int l, int h) {
  if (p.mdact[l] != 1 || p.step[l] <= h) return 0;
  if (w.pivrow[l] != 0)
    return std::fabs(w.pivval[l]) > kTiny && p.mdact[p.n + w.pivrow[l]] == 0 ? w.pivrow[l] : 0;
  const int f = p.stat(l) == -5 ? w.chain[l] : 0;
  if (f == 0 || p.step[p.n + f] <= h || p.mdact[p.n + f] != 0) return 0;
  return std::fabs(p.coefficient(l, f)) > kTiny ? f : 0;
}

// The direction of a degenerate dual step in the LP at history count h that
// takes row r's basic logical out of the basis: a unit rise of r's dual,
// with the duals of the rows through which the basic columns it reaches keep
// their zero reduced costs solved so that those stay zero (one system, as
// the rows may reach each other). On success the rows are w.urow (r first)
// with their rises in w.dy, and the columns' changes in w.dd over w.dlist
// (`touched` of them, marked). False when a basic variable would have to
// leave or there is no room.
bool source_direction(const Replay& p, BoundRows& w, int h, int r, std::size_t& touched) {
  touched = 0;
  w.urow.count = w.off.count = w.eqcol.count = w.effects.count = 0;
  bool ok = w.urow.push(r) && gather_move(p, w, h, [&](int l) {
    const int k = keeping_row(p, w, l, h);
    return k != 0 && k != r ? k : -1;
  });
  // Equation e (column eqcol[e]) in the rises of rows 1.. (row r's is 1).
  const std::size_t size = w.eqcol.count;
  ok = ok && w.mat.grow(size * size) &&
       w.rhs.grow(size) && w.sol.grow(size) && w.colmax.grow(size) && w.pivot.grow(size) && w.taken.grow(size) &&
       w.dy.grow(size + 1);
  if (ok && size > 0) {
    std::fill(w.mat.at, w.mat.at + size * size, 0.0);
    std::fill(w.rhs.at, w.rhs.at + size, 0.0);
    for (std::size_t u = 0; u <= size; ++u)
      for (std::int32_t e = w.off.at[u]; e < w.off.at[u + 1]; ++e) {
        const std::int32_t eq = w.eqix[w.effects.at[e].col];
        if (eq == 0) continue;
        if (u == 0) {
          w.rhs.at[eq - 1] -= w.effects.at[e].val;
        } else {
          w.mat.at[static_cast<std::size_t>(eq - 1) * size + (u - 1)] = w.effects.at[e].val;
        }
      }
    solve_dense(w, static_cast<int>(size));
    for (std::size_t e = 0; ok && e < size; ++e) ok = w.taken.at[e] != 0;
  }
  for (std::size_t e = 0; e < w.eqcol.count; ++e) w.eqix[w.eqcol.at[e]] = 0;
  if (!ok) return false;
  w.dy.at[0] = 1.0;
  for (std::size_t u = 1; u <= size; ++u) w.dy.at[u] = w.sol.at[u - 1];
  for (std::size_t u = 0; u <= size; ++u)
    for (std::int32_t e = w.off.at[u]; e < w.off.at[u + 1]; ++e)
      add_change(w, touched, w.effects.at[e].col, w.dy.at[u] * w.effects.at[e].val);
  return true;
}

// Sparser records lo..hi (written at one history count h for one equality
// row r). The combined rows price r's logical as a combination of its own
// and the target rows' logicals: while that logical is basic and the target
// rows carry duals, undoing the records would give a basic logical a
// nonzero dual. So first, in the combined form, the logical leaves the basis
// by one degenerate dual step along its row of the basis inverse
// (source_direction): the first nonbasic variable whose reduced cost
// reaches zero enters (the values stay; r's logical is fixed at zero). When
// the direction meets no nonbasic variable, the duals move along it so far
// that r's dual in the model is zero, and the logical stays basic. A
// direction that cannot be had, or that meets a removed variable whose
// bounds the replay no longer holds, changes nothing.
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
  BoundRows& w = p.bound_rows;
  if (!w.tried) build_bound_rows(p, w);
  if (w.start == nullptr) return;
  std::size_t touched = 0;
  bool usable = source_direction(p, w, h, r, touched);
  const std::size_t rows_moved = usable ? w.urow.count : 0;
  // The ratio test over the variables the direction changes, in both
  // directions (r's logical is fixed).
  double largest = 1.0;
  for (std::size_t t = 0; t < touched; ++t) largest = std::max(largest, std::fabs(w.dd[w.dlist[t]]));
  for (std::size_t u = 1; u < rows_moved; ++u) largest = std::max(largest, std::fabs(w.dy.at[u]));
  const double tiny = 1e-7 * largest;
  int entering = 0, fixed = 0;
  double best = 0.0, theta = 0.0, pivot = 0.0, fixed_delta = 0.0;
  auto consider = [&](int v, double d, double dd) {
    if (!usable || std::fabs(dd) <= tiny) return;
    if (p.mdact[v] != 0) {
      usable = false;  // a basic variable the direction prices
      return;
    }
    const Place place = place_of(p, w, v);
    if (place == Place::unknown) {
      usable = false;
      return;
    }
    if (v <= n && p.integer(v)) return;
    if (place == Place::fixed) {
      if (fixed == 0 || std::fabs(dd) > std::fabs(fixed_delta)) fixed = v, fixed_delta = dd;
      return;
    }
    for (const double sgn : {1.0, -1.0}) {
      double t;
      if (place == Place::inside) {
        t = 0.0;
      } else if (place == Place::lower && sgn * dd < 0.0) {
        t = std::max(d, 0.0) / std::fabs(dd);
      } else if (place == Place::upper && sgn * dd > 0.0) {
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
  };
  for (std::size_t t = 0; t < touched; ++t) {
    const int l = w.dlist[t];
    if (p.step[l] > h && changes(w, l)) consider(l, p.djsc[l], w.dd[l]);
  }
  for (std::size_t u = 1; u < rows_moved; ++u) consider(n + w.urow.at[u], p.pi[w.urow.at[u]], w.dy.at[u]);
  if (usable && entering == 0 && fixed != 0) {
    entering = fixed;
    theta = -(fixed > n ? p.pi[fixed - n] : p.djsc[fixed]) / fixed_delta;
  }
  if (usable && entering == 0) {
    // No nonbasic variable on the way: r's dual in the model to zero.
    double slope = 1.0;
    for (int t = lo; t <= hi; ++t)
      for (std::size_t u = 1; u < rows_moved; ++u)
        if (w.urow.at[u] == p.sideint[4 * t]) slope += p.sideval[3 * t - 2] * w.dy.at[u];
    if (std::fabs(slope) <= 1e-9) usable = false;
    theta = usable ? -(p.pi[r] + delta) / slope : 0.0;
  }
  // The step; the marks cleared either way.
  for (std::size_t t = 0; t < touched; ++t) {
    const int l = w.dlist[t];
    w.mark[l] = 0;
    if (usable && p.step[l] > h && l != entering) p.djsc[l] += theta * w.dd[l];
  }
  if (!usable) return;
  for (std::size_t u = 0; u < rows_moved; ++u) p.pi[w.urow.at[u]] += theta * w.dy.at[u];
  if (entering == 0) return;
  if (entering > n) {
    p.pi[entering - n] = 0.0;
  } else {
    p.djsc[entering] = 0.0;
  }
  p.mdact[entering] = 1;
  p.mdact[n + r] = 0;
}

}  // namespace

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
    const std::int32_t kind = p.sideint[4 * side - 2];
    if (kind == kSideLower || kind == kSideUpper) replay_implied_bound(p, side);
    --side;
  }
  p.undone = side + 1;
  return side;
}

}  // namespace orbe::replay

// The aggregator's eliminations: doubleton equality rows first, then free
// and implied-free continuous columns, on the working layout of the column
// and row files.
//
// An elimination of column e through equality row r with pivot a substitutes
// x_e = (b_r - sum of a_rk x_k) / a into every other row of e's column, the
// costs and the objective constant. The pivot column and the pivot row go to
// the top region of the column file, where the postsolve finds them. The
// columns of the pivot row take the fill-in: a column that outgrows its slot
// moves behind the last column, a row likewise behind the last row, and a
// file is compressed (and grown when that is not enough) only when its free
// room runs low. While an elimination runs, a column of the pivot row keeps a
// copy of an entry in its last slot and a row of the pivot column its
// pivot-column entry's old slot at its end; both are settled when the column
// (row) gets its new length.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "engine/presolve/kaldr/aggregator.h"
#include "engine/presolve/kaldr/presolve.h"

namespace orbe {

namespace {

// A doubleton row's column with more entries than this is not searched: its
// coefficient counts as 0, and the row is left alone.
constexpr std::int32_t kLongColumn = 250;
// States of a column outside the count buckets.
constexpr std::int32_t kExamined = -1;     // looked at without finding a pivot (or taken out for a recount)
constexpr std::int32_t kNoCandidate = -2;  // not free, integer, or without entries at the start
constexpr std::int32_t kEmptied = -3;      // lost every entry

// A quotient counts as integral when it is an integer up to the rounding of
// the division: x_e = b / a_e - (a_k / a_e) x_k must come out integral for
// every integral x_k, and a quotient 1e-6 off an integer would leave x_e
// that far off one times |x_k|.
bool integral_quotient(double q) { return std::fabs(q - std::nearbyint(q)) <= 1e-12 * std::max(1.0, std::fabs(q)); }

// The bounds that a doubleton row x_e = s - rho x_k gives the kept column
// from the finite bounds of the eliminated one.
struct Transfer {
  bool lower = false, upper = false;
  double lo = 0.0, up = 0.0;
};
Transfer transfer(const PresolveContext& ctx, double b, double ae, double ak, double ue, double le) {
  Transfer t;
  const double rho = ak / ae;
  if (rho == 0.0 || !std::isfinite(rho)) return t;
  const double s = b / ae;
  // An upper bound of e bounds k from below when rho > 0, from above
  // otherwise; a lower bound of e the reverse.
  if (ue < ctx.BIG) {
    const double v = (s - ue) / rho;
    if (rho > 0.0)
      t.lower = true, t.lo = v;
    else
      t.upper = true, t.up = v;
  }
  if (le > -ctx.BIG) {
    const double v = (s - le) / rho;
    if (rho <= 0.0)
      t.lower = true, t.lo = v;
    else
      t.upper = true, t.up = v;
  }
  return t;
}

class Eliminations {
 public:
  Eliminations(PresolveContext& c, AggElim& work) : ctx(c), w(work), n(c.n), m(c.m) { refresh(); }

  void run() {
    if (set_up()) {
      doubletons();
      if (w.rc != 0) return;
      switch_phase();
      general();
      if (w.rc != 0) return;
    }
    finish();
  }

 private:
  enum class Phase { kDoubleton, kLastDoubleton, kGeneral };

  PresolveContext& ctx;
  AggElim& w;
  const std::int32_t n, m;
  std::int32_t* ri = nullptr;  // column file: row index (column index in pivot-row records)
  double* cv = nullptr;        // column file: value
  std::int32_t* ci = nullptr;  // row file: column index
  std::int32_t cfirst = 0, clast = 0, rfirst = 0, rlast = 0;
  std::int32_t cfree = 0, rfree = 0;    // free slots behind the last column (below top) and behind the last row
  std::int32_t height = 0;              // rows on the doubleton stack
  std::int32_t smallest = 1;            // the smallest count whose bucket may hold a column
  std::int32_t ccount = 0, rcount = 0;  // compressions of the current elimination
  Phase phase = Phase::kDoubleton;

  void refresh() {
    ri = slots_of<std::int32_t>(*w.rowind);
    cv = slots_of<double>(*w.colval);
    ci = slots_of<std::int32_t>(*w.colind);
  }
  bool integer(std::int32_t j) const { return w.mdact[j] >= 1; }  // integer or special: no continuous column
  bool integral(std::int32_t j) const { return w.mdact[j] == kIntegralColumn; }
  std::int32_t colend(std::int32_t j) const { return w.colbeg[j] + w.collen[j] - 1; }
  std::int32_t rowend(std::int32_t i) const { return w.rowbeg[i] + w.rowlen[i] - 1; }

  // ---- lists ----

  static void append(std::int32_t k, std::int32_t& first, std::int32_t& last, std::int32_t* next, std::int32_t* prev) {
    prev[k] = last;
    next[k] = 0;
    if (last != 0)
      next[last] = k;
    else
      first = k;
    last = k;
  }
  static void unlink(std::int32_t k, std::int32_t& first, std::int32_t& last, std::int32_t* next, std::int32_t* prev) {
    if (prev[k] != 0)
      next[prev[k]] = next[k];
    else
      first = next[k];
    if (next[k] != 0)
      prev[next[k]] = prev[k];
    else
      last = prev[k];
  }
  // The doubleton stack lives in the bucket heads, which the free columns
  // take only after the doubleton phase.
  void push(std::int32_t i) {
    w.bhead[++height] = i;
    w.instack[i] = 1;
  }
  // A row worth another doubleton look: two entries, an equality, not waiting.
  void push_doubleton(std::int32_t i) {
    if (phase == Phase::kDoubleton && w.rowlen[i] == 2 && w.rtype[i] == 0 && w.instack[i] == 0) push(i);
  }
  void bucket_insert(std::int32_t j) {
    const std::int32_t c = w.collen[j];
    w.bnext[j] = w.bhead[c];
    if (w.bhead[c] != 0) w.bprev[w.bhead[c]] = j;
    w.bprev[j] = 0;
    w.bhead[c] = j;
    smallest = std::min(smallest, c);
  }
  void bucket_remove(std::int32_t j) {
    const std::int32_t c = w.collen[j];
    if (w.bprev[j] > 0)
      w.bnext[w.bprev[j]] = w.bnext[j];
    else
      w.bhead[c] = w.bnext[j];
    if (w.bnext[j] != 0) w.bprev[w.bnext[j]] = w.bprev[j];
    w.bprev[j] = kExamined;
  }

  // ---- the set-up ----

  // Lists the active columns and rows in index order (which is their file
  // order), turns their ends into lengths and stacks the doubleton rows.
  // False when there is nothing to eliminate.
  bool set_up() {
    for (std::int32_t j = 1; j <= n; ++j) {
      if (w.cstat[j] <= -2) continue;
      append(j, cfirst, clast, w.cnext, w.cprev);
      w.collen[j] = w.collen[j] - w.colbeg[j] + 1;
    }
    if (m == 0) return false;
    for (std::int32_t i = 1; i <= m; ++i) {
      if (w.rstat[i] <= -2) {
        w.rowlen[i] = 0;
        continue;
      }
      append(i, rfirst, rlast, w.rnext, w.rprev);
      w.rowlen[i] = w.rowlen[i] - w.rowbeg[i] + 1;
    }
    if (rfirst == 0 || cfirst == 0) return false;
    for (std::int32_t i = 1; i <= m; ++i) w.instack[i] = w.rowmark[i] = 0;
    for (std::int32_t i = 1; i <= m; ++i)
      if (w.rowlen[i] == 2 && w.rtype[i] == 0 && w.rstat[i] >= 0) push(i);
    return true;
  }

  // ---- the doubleton phase ----

  // Row r's entry in column c moved to c's first slot, and its value; 0 for a
  // column too long to search.
  double first_slot(std::int32_t c, std::int32_t r) {
    if (w.collen[c] > kLongColumn) return 0.0;
    const std::int32_t b = w.colbeg[c];
    for (std::int32_t s = b; s <= colend(c); ++s) {
      if (ri[s] != r) continue;
      std::swap(ri[s], ri[b]);
      std::swap(cv[s], cv[b]);
      return cv[b];
    }
    return 0.0;
  }

  // Which of the two columns goes (0 or 1); values that rule out an
  // elimination come back as 0.
  std::int32_t choose(const std::int32_t c[2], double a[2], double b) const {
    if (!integer(c[0])) return integer(c[1]) || std::fabs(a[1]) <= std::fabs(a[0]) ? 0 : 1;
    if (!integer(c[1])) return 1;
    // Both integer: x_e stays integral when b / a_e and a_k / a_e are. A
    // special column's values need not be integral, and it keeps what makes
    // it special only while it stays: neither goes.
    bool pass[2] = {false, false};
    if (integral(c[0]) && integral(c[1]))
      for (int t = 0; t < 2; ++t)
        pass[t] = std::fabs(a[t]) > ctx.PIVATOL && integral_quotient(b / a[t]) && integral_quotient(a[1 - t] / a[t]);
    if (pass[0] && pass[1]) return std::fabs(a[1]) > std::fabs(a[0]) ? 1 : 0;
    if (pass[0]) return 0;
    if (pass[1]) return 1;
    a[0] = a[1] = 0.0;
    return 0;
  }

  void doubletons() {
    while (height > 0) {
      // 1. LIFO; the pop that empties the stack makes the last step.
      const std::int32_t r = w.bhead[height--];
      if (height == 0) phase = Phase::kLastDoubleton;
      // 2. Rows that changed since they were stacked.
      if (w.rowlen[r] != 2 || w.rstat[r] < 0) {
        w.instack[r] = 0;
        continue;
      }
      // 3. Both entries to the front of their columns.
      const std::int32_t c[2] = {ci[w.rowbeg[r]], ci[w.rowbeg[r] + 1]};
      double a[2] = {first_slot(c[0], r), first_slot(c[1], r)};
      // 4.-5. The choice and the pivot tests; a refused row keeps its mark.
      const std::int32_t pos = choose(c, a, w.mrhs[r]);
      const std::int32_t e = c[pos], k = c[1 - pos];
      const double ae = a[pos], ak = a[1 - pos];
      if (!(std::fabs(ak) > ctx.TZER && std::fabs(ae) > ctx.PIVATOL && std::fabs(ae) > ctx.PIVRTOL * std::fabs(ak)))
        continue;
      // 6. e's bounds go to k; 7. an integer k keeps integral bounds.
      const std::int32_t pair[2] = {e, k};
      const double coef[2] = {ae, ak};
      dblbnd(ctx, r, pair, coef, w.ub, w.lb, w.mrhs, w.ctype);
      if (integral(k)) {
        if (w.ub[k] < ctx.BIG) w.ub[k] = integral_upper(ctx, w.ub[k]);
        if (w.lb[k] > -ctx.BIG) w.lb[k] = integral_lower(ctx, w.lb[k]);
      }
      // 8.
      eliminate(e, r, ae);
      if (w.rc != 0) return;
    }
  }

  // ---- the switch to the free columns ----

  // The row activity bounds of the implied-free test: per row the smallest
  // and the largest activity of a_i.x - s_i (s_i the row's slack between its
  // bounds), each as a finite sum and a count of infinite contributions. The
  // counts borrow the stack marks and the row marks, the sums the multipliers
  // and the real row work.
  double* minsum() const { return w.mult; }
  double* maxsum() const { return w.rowwork; }
  CountView mincnt() const { return CountView::in_ints(w.instack); }
  CountView maxcnt() const { return CountView::in_ints(w.rowmark); }

  // What row i (entry a of column j) implies for j's finite bounds: the
  // result starts at 3 and loses bit 2 (upper) or bit 1 (lower) when the row
  // implies that bound exactly; a bound the row implies strictly tighter
  // leaves j's code.
  std::int32_t implbnd(std::int32_t j, std::int32_t i, double a) {
    std::int32_t result = 3;
    if (a == 0.0) return result;
    std::int32_t& code = w.ctype[j];
    const double uj = w.ub[j], lj = w.lb[j], b = w.mrhs[i];
    // 1. The upper bound, from the side where x_j takes its lower bound.
    if (code & 2) {
      const bool low = a > ctx.TZER;
      const double sum = low ? minsum()[i] : maxsum()[i];
      const std::int32_t count = low ? mincnt()[i] : maxcnt()[i];
      const bool own = lj < -ctx.BIG;
      if (count == (own ? 1 : 0)) {
        const double t = (b - sum) / a + (own ? 0.0 : lj);
        const double tol = (std::fabs(t) + 1.0) * ctx.PRESFEAS;
        if (std::fabs(uj - t) < tol)
          result = 1;
        else if (t + tol < uj)
          code &= ~2;
      }
    }
    // 2. The lower bound, from the side where x_j takes its upper bound.
    if (code & 1) {
      const bool high = a > ctx.TZER;
      const double sum = high ? maxsum()[i] : minsum()[i];
      const std::int32_t count = high ? maxcnt()[i] : mincnt()[i];
      const bool own = uj > ctx.BIG;
      if (count == (own ? 1 : 0)) {
        const double t = (b - sum) / a + (own ? 0.0 : uj);
        const double tol = (std::fabs(t) + 1.0) * ctx.PRESFEAS;
        if (std::fabs(t - lj) < tol) return result - 1;
        if (lj + tol < t) code &= ~1;
      }
    }
    return result;
  }

  // What the columns freed by the implied-free test rely on: per column the
  // rows (at most two, one per bound) that gave its bounds, which hold only
  // while the other columns of those rows keep theirs.
  struct Reliance {
    std::vector<std::int32_t> rows, count, seen, reach, stack, group;
    std::vector<double> x, y;
    std::vector<char> freed, pinned;
    std::int32_t stamp = 0;
    explicit Reliance(std::int32_t n)
        : rows(2 * static_cast<std::size_t>(n) + 2),
          count(n + 1),
          seen(n + 1),
          reach(n + 1),
          x(n + 1),
          y(n + 1),
          freed(n + 1),
          pinned(n + 1) {}
    void note(std::int32_t j, std::int32_t i) {
      if (count[j] < 2) rows[2 * static_cast<std::size_t>(j) + count[j]++] = i;
    }
  };

  // Column c's entry in row i (0 when it has none).
  double entry(std::int32_t c, std::int32_t i) const {
    for (std::int32_t s = w.colbeg[c]; s <= colend(c); ++s)
      if (ri[s] == i) return cv[s];
    return 0.0;
  }

  // Calls f(d, ratio) for every column d other than c of the rows that gave
  // c's bounds, with |a_id / a_ic|: how far c's implied bound moves per unit
  // d's bound moves. Returns the entries looked at (each entry found by a
  // search of its column).
  template <class F>
  std::int64_t each_reliance(const Reliance& rel, std::int32_t c, F&& f) const {
    std::int64_t work = 0;
    for (std::int32_t u = 0; u < rel.count[c]; ++u) {
      const std::int32_t i = rel.rows[2 * static_cast<std::size_t>(c) + u];
      const double own = std::fabs(entry(c, i));
      work += w.rowlen[i];
      if (own == 0.0) continue;
      for (std::int32_t s = w.rowbeg[i]; s <= rowend(i); ++s) {
        if (ci[s] == c) continue;
        work += colend(ci[s]) - w.colbeg[ci[s]] + 1;
        f(ci[s], std::fabs(entry(ci[s], i)) / own);
      }
    }
    return work;
  }

  // Whether freeing column k would let bounds go that only follow from
  // themselves. The freed columns and k whose rows lead back to k form a
  // loop in which each bound moves by the sum of ratio times the moves of
  // the bounds it relies on; the bounds hold together (columns tied in a
  // fixed proportion) only while that map shrinks, its largest eigenvalue
  // below 1; two columns whose bounds each follow from the other's at
  // ratio 1 may both go below them. The eigenvalue is bounded from above by
  // the largest ratio (Gx)_c / x_c for a positive x, here after a few power
  // steps. A column no freed column's rows hold closes no loop.
  bool closes_cycle(Reliance& rel, std::int32_t k) {
    constexpr double kMaxGrowth = 0.9;
    constexpr int kPowerSteps = 30;
    if (!rel.pinned[k]) return false;
    std::int64_t budget = 64 * (static_cast<std::int64_t>(n) + m) + 1024;
    // 1. The freed columns k's reliance reaches.
    ++rel.stamp;
    rel.group.clear();
    rel.stack.assign(1, k);
    rel.seen[k] = rel.stamp;
    bool back = false;
    while (!rel.stack.empty()) {
      const std::int32_t c = rel.stack.back();
      rel.stack.pop_back();
      rel.group.push_back(c);
      budget -= each_reliance(rel, c, [&](std::int32_t d, double) {
        if (d == k) back = true;
        if (!rel.freed[d] || rel.seen[d] == rel.stamp) return;
        rel.seen[d] = rel.stamp;
        rel.stack.push_back(d);
      });
      if (budget < 0) return true;  // too tangled to tell: the bounds stay
    }
    if (!back) return false;
    // 2. Those of them that lead back to k (reach: stamp).
    rel.reach[k] = rel.stamp;
    for (bool grown = true; grown;) {
      grown = false;
      for (const std::int32_t c : rel.group) {
        if (rel.reach[c] == rel.stamp) continue;
        budget -= each_reliance(rel, c, [&](std::int32_t d, double) {
          if (rel.reach[d] == rel.stamp && rel.seen[d] == rel.stamp) rel.reach[c] = rel.stamp;
        });
        if (rel.reach[c] == rel.stamp) grown = true;
      }
      if (budget < 0) return true;
    }
    std::size_t kept = 0;
    for (const std::int32_t c : rel.group)
      if (rel.reach[c] == rel.stamp) rel.group[kept++] = c;
    rel.group.resize(kept);
    // 3. The growth of the loop: power steps from x = 1, then the bound.
    auto in_loop = [&](std::int32_t d) { return rel.seen[d] == rel.stamp && rel.reach[d] == rel.stamp; };
    for (const std::int32_t c : rel.group) rel.x[c] = 1.0;
    double growth = 0.0;
    for (int step = 0; step <= kPowerSteps; ++step) {
      double largest = 0.0;
      growth = 0.0;
      for (const std::int32_t c : rel.group) {
        double sum = 0.0;
        budget -= each_reliance(rel, c, [&](std::int32_t d, double ratio) {
          if (in_loop(d)) sum += ratio * rel.x[d];
        });
        rel.y[c] = sum;
        largest = std::max(largest, sum);
        growth = std::max(growth, sum / rel.x[c]);
      }
      if (budget < 0) return true;
      if (growth < kMaxGrowth) return false;
      if (!(largest > 0.0) || !std::isfinite(largest)) return largest > 0.0;
      for (const std::int32_t c : rel.group) rel.x[c] = std::max(rel.y[c] / largest, 1e-300);
    }
    return true;
  }

  // Column j leaves the implied-free test free: the columns of its rows are
  // pinned.
  void set_free(Reliance& rel, std::int32_t j) const {
    rel.freed[j] = 1;
    for (std::int32_t u = 0; u < rel.count[j]; ++u) {
      const std::int32_t i = rel.rows[2 * static_cast<std::size_t>(j) + u];
      for (std::int32_t s = w.rowbeg[i]; s <= rowend(i); ++s)
        if (ci[s] != j) rel.pinned[ci[s]] = 1;
    }
  }

  void switch_phase() {
    phase = Phase::kGeneral;
    // 1.
    presolve_logf(ctx, "%7ld doubleton rows found", static_cast<long>(w.nelim));
    // 2. The rows' slacks.
    for (std::int32_t i = 1; i <= m; ++i) {
      if (w.rstat[i] < 0) continue;
      minsum()[i] = maxsum()[i] = 0.0;
      mincnt()[i] = maxcnt()[i] = 0;
      if (w.rtype[i] == 0) continue;
      const double u = w.ub[n + i], l = w.lb[n + i];
      if (u <= ctx.BIG)
        minsum()[i] = -u;
      else
        mincnt()[i] = 1;
      if (l >= -ctx.BIG)
        maxsum()[i] = -l;
      else
        maxcnt()[i] = 1;
    }
    // 3. Bound bits of the columns and their contributions.
    for (std::int32_t j = 1; j <= n; ++j) {
      if (w.cstat[j] < 0) continue;
      w.ctype[j] = (w.ctype[j] & ~3) | (w.ub[j] <= ctx.BIG ? 2 : 0) | (w.lb[j] > -ctx.BIG ? 1 : 0);
      actadd(ctx, w.colbeg[j], colend(j), w.ub[j], w.lb[j], ri, cv, maxcnt(), maxsum(), mincnt(), minsum(), +1);
    }
    // 4. Implied-free continuous columns. First pass: a column whose bounds
    //    are all implied (exactly or strictly) is marked by a negated code.
    //    A column whose bounds are all implied strictly tighter is free at
    //    once, unless that closes a chain of reliance.
    Reliance rel(n);
    for (std::int32_t j = 1; j <= n; ++j) {
      if (w.cstat[j] < 0 || w.ctype[j] <= 0 || w.ctype[j] >= 4) continue;
      const std::int32_t code = w.ctype[j];
      std::int32_t mask = code;
      for (std::int32_t s = w.colbeg[j]; s <= colend(j); ++s) {
        const std::int32_t before = w.ctype[j];
        mask &= implbnd(j, ri[s], cv[s]);
        if (w.ctype[j] < before) rel.note(j, ri[s]);
      }
      if (w.ctype[j] > 0 && mask == 0) w.ctype[j] = -w.ctype[j];
      if (w.ctype[j] != 0) continue;
      if (closes_cycle(rel, j))
        w.ctype[j] = code;
      else
        set_free(rel, j);
    }
    // Second pass: a marked column becomes free only on rows not already
    // spent on another, and only when that closes no chain of reliance; the
    // rows it used then count an infinite contribution on both sides, so
    // they free no other column.
    for (std::int32_t j = 1; j <= n; ++j) {
      if (w.cstat[j] < 0 || w.ctype[j] >= 0) continue;
      const std::int32_t code = -w.ctype[j];
      w.ctype[j] = code;
      std::int32_t used[2] = {0, 0};
      std::int32_t nused = 0;
      for (std::int32_t s = w.colbeg[j]; s <= colend(j); ++s) {
        const std::int32_t before = w.ctype[j];
        const std::int32_t result = implbnd(j, ri[s], cv[s]);
        if ((w.ctype[j] & result) < w.ctype[j]) {
          w.ctype[j] &= result;
          if (nused < 2) used[nused++] = s;
        }
        if (w.ctype[j] < before) rel.note(j, ri[s]);
      }
      if (w.ctype[j] != 0) continue;
      if (closes_cycle(rel, j)) {
        w.ctype[j] = code;
        continue;
      }
      set_free(rel, j);
      for (std::int32_t u = 0; u < nused; ++u) {
        if (cv[used[u]] == 0.0) continue;
        const std::int32_t i = ri[used[u]];
        mincnt()[i] += 1;
        maxcnt()[i] += 1;
      }
    }
    // 5. Marks free again.
    for (std::int32_t i = 1; i <= m; ++i) w.instack[i] = w.rowmark[i] = 0;
    // 6. Free continuous columns with entries into the buckets of their counts.
    for (std::int32_t c = 1; c <= m; ++c) w.bhead[c] = 0;
    smallest = 1;
    for (std::int32_t j = 1; j <= n; ++j) {
      if (w.cstat[j] >= 0 && w.ctype[j] == 0 && w.collen[j] >= 1 && w.collen[j] <= m)
        bucket_insert(j);
      else
        w.bprev[j] = kNoCandidate;
    }
    smallest = 1;
  }

  // ---- the general phase ----

  // The longest pivot row a column of c entries may take: FILLTOL / (c - 1)
  // + 2 (no limit for c <= 1); FILLTOL <= 0 gives a rule of its own, in
  // which a zero divisor means no limit.
  std::int64_t row_limit(std::int32_t c) const {
    const double f = ctx.FILLTOL;
    const double none = static_cast<double>(n) + m;
    double limit;
    if (f > 0.0) {
      limit = c <= 1 ? none + 1.0 : std::trunc(f / (c - 1) + 2.0);
    } else if (f + 1.0 >= c) {
      limit = none;
    } else {
      const double divisor = (c - 1) + f;
      limit = divisor == 0.0 ? none : std::trunc((1.0 - f) * (c - 1) / divisor);
    }
    if (!(limit < none + 1.0)) limit = none + 1.0;
    if (limit < -1.0) limit = -1.0;
    return static_cast<std::int64_t>(limit);
  }

  // The pivot row of column j: an equality row within the row limit whose
  // entry exceeds the threshold, the shortest first, then the larger entry.
  std::int32_t pivot_slot(std::int32_t j) const {
    const std::int64_t limit = row_limit(w.collen[j]);
    double largest = 0.0;
    for (std::int32_t s = w.colbeg[j]; s <= colend(j); ++s) largest = std::max(largest, std::fabs(cv[s]));
    const double tau = std::max(ctx.PIVRTOL * largest, ctx.PIVATOL);
    std::int32_t best = 0;
    for (std::int32_t s = w.colbeg[j]; s <= colend(j); ++s) {
      const std::int32_t i = ri[s];
      const double a = std::fabs(cv[s]);
      if (w.rtype[i] != 0 || w.rowlen[i] > limit || !(a > tau)) continue;
      if (best == 0 || w.rowlen[i] < w.rowlen[ri[best]] ||
          (w.rowlen[i] == w.rowlen[ri[best]] && a > std::fabs(cv[best])))
        best = s;
    }
    return best;
  }

  void general() {
    for (;;) {
      bool found = false;
      for (std::int32_t c = smallest; c <= m && !found; ++c) {
        smallest = c;  // every bucket below is empty
        while (w.bhead[c] != 0) {
          const std::int32_t j = w.bhead[c];
          const std::int32_t s = pivot_slot(j);
          bucket_remove(j);
          if (s == 0) continue;
          w.ctype[j] &= ~3;
          eliminate(j, ri[s], cv[s]);
          if (w.rc != 0) return;
          found = true;
          break;
        }
      }
      if (!found) return;
    }
  }

  // ---- one elimination ----

  // A compression of this elimination: from the second one on, the store
  // grows even when packing alone would give the room. False when it could
  // not grow (the elimination stops with -2).
  bool compress_columns() {
    std::int32_t flag = ccount++ > 0 ? 1 : 0;
    std::int32_t nfree = 0;
    CCOMPRESS(ctx, n + m, w.colcap, nfree, w.top, w.L, w.colbeg, w.collen, cfirst, w.cnext, *w.rowind, *w.colval,
              w.nelim, w.elimcols, w.rowbeg, w.pivrows, flag);
    return compressed(flag, nfree, cfree);
  }
  bool compress_rows() {
    std::int32_t flag = rcount++ > 0 ? 1 : 0;
    std::int32_t nfree = 0;
    RCOMPRESS(ctx, n + m, w.rowcap, nfree, w.rowbeg, w.rowlen, rfirst, w.rnext, *w.colind, flag);
    return compressed(flag, nfree, rfree);
  }
  bool compressed(std::int32_t flag, std::int32_t nfree, std::int32_t& room) {
    refresh();
    if (flag < 0) {
      w.rc = -2;
      return false;
    }
    room = nfree;
    return true;
  }

  // Takes column k out of row i's first `len` slots: the slot gets the
  // entry of slot len.
  void drop_from_row(std::int32_t i, std::int32_t k, std::int32_t len) {
    const std::int32_t b = w.rowbeg[i];
    for (std::int32_t s = b; s < b + len; ++s) {
      if (ci[s] != k) continue;
      ci[s] = ci[b + len - 1];
      return;
    }
  }

  void eliminate(std::int32_t e, std::int32_t r, double a) {
    const double p = 1.0 / a;
    ccount = rcount = 0;
    // 1. Room for the records of this elimination.
    cfree = w.top - (w.colbeg[clast] + w.collen[clast]);
    rfree = w.rowcap - (w.rowbeg[rlast] + w.rowlen[rlast]);
    if (cfree < n + m && !compress_columns()) return;
    // 2. The record and the objective constant.
    unlink(e, cfirst, clast, w.cnext, w.cprev);
    unlink(r, rfirst, rlast, w.rnext, w.rprev);
    ++w.nelim;
    w.elimcols[w.nelim] = e;
    w.pivrows[w.nelim] = r;
    *w.objcn += w.cost[e] * w.mrhs[r] * p;
    // 3. The pivot column to the top region; its rows marked, their
    //    multipliers and right-hand sides, e out of their row-file lists.
    const std::int32_t le = w.collen[e];
    w.top -= le;
    move_slots(ri, w.colbeg[e], w.top, le);
    move_slots(cv, w.colbeg[e], w.top, le);
    w.colbeg[e] = w.top;
    std::int32_t pivot = w.top;
    for (std::int32_t s = w.top; s < w.top + le; ++s) {
      const std::int32_t i = ri[s];
      w.rowmark[i] = 1;
      if (i == r) {
        w.mult[r] = p;
        pivot = s;
      } else {
        w.mult[i] = -cv[s] * p;
        const double old = w.mrhs[i];
        const double b = old + w.mult[i] * w.mrhs[r];
        w.mrhs[i] = std::fabs(b) < std::fabs(old) * ctx.TPLUS ? 0.0 : b;
      }
      drop_from_row(i, e, w.rowlen[i]);
      w.growth[i] = -1;
    }
    std::swap(ri[pivot], ri[w.top]);
    std::swap(cv[pivot], cv[w.top]);
    // 4. The pivot row without e; its columns leave their buckets.
    --w.rowlen[r];
    const std::int32_t lr = w.rowlen[r];
    if (phase == Phase::kGeneral) {
      smallest = std::max<std::int32_t>(1, smallest - 1);
      for (std::int32_t s = w.rowbeg[r]; s <= rowend(r); ++s)
        if (w.bprev[ci[s]] >= 0) bucket_remove(ci[s]);
    }
    // 5. The pivot row to the top region as (column, value); r's entry in
    //    each of its columns gets that column's last entry (left as a copy).
    w.top -= lr;
    for (std::int32_t t = 0; t < lr; ++t) {
      const std::int32_t k = ci[w.rowbeg[r] + t];
      const std::int32_t last = colend(k);
      double value = 0.0;
      for (std::int32_t s = w.colbeg[k]; s <= last; ++s) {
        if (ri[s] != r) continue;
        value = cv[s];
        ri[s] = ri[last];
        cv[s] = cv[last];
        break;
      }
      ri[w.top + t] = k;
      cv[w.top + t] = value;
    }
    w.rowbeg[r] = w.top;
    cfree -= le + lr;
    // 6. The columns of the pivot row.
    for (std::int32_t t = 0; t < lr; ++t) {
      if (!update_column(e, r, t, p)) return;
    }
    // 7. The rows of the pivot column take their new lengths.
    for (std::int32_t t = 1; t < le; ++t) {
      const std::int32_t i = ri[w.colbeg[e] + t];
      w.rowmark[i] = 0;
      const std::int32_t g = w.growth[i];
      const std::int32_t next = w.rnext[i] != 0 ? w.rowbeg[w.rnext[i]] : w.rowcap;
      if (next - rowend(i) - 1 < g) {
        if (rfree < n && !compress_rows()) return;
        if (i != rlast) {
          const std::int32_t to = w.rowbeg[rlast] + w.rowlen[rlast];
          move_slots(ci, w.rowbeg[i], to, w.rowlen[i]);
          w.rowbeg[i] = to;
          unlink(i, rfirst, rlast, w.rnext, w.rprev);
          append(i, rfirst, rlast, w.rnext, w.rprev);
        }
      }
      w.rowlen[i] += g;
      if (i == rlast) rfree = w.rowcap - (w.rowbeg[i] + w.rowlen[i]);
      w.fill += g + 1;
    }
    w.rowmark[r] = 0;
    // 8. New doubleton rows.
    for (std::int32_t t = 1; t < le; ++t) push_doubleton(ri[w.colbeg[e] + t]);
    // 9. The fill-in enters the row file, each row's new entries filled from
    //    its last slot down (growth now holds the fill position).
    for (std::int32_t t = 1; t < le; ++t) {
      const std::int32_t i = ri[w.colbeg[e] + t];
      w.growth[i] = rowend(i);
    }
    for (std::int32_t t = 0; t < lr; ++t) {
      const std::int32_t k = ri[w.rowbeg[r] + t];
      for (std::int32_t s = w.colbeg[k] + w.oldlen[k]; s <= colend(k); ++s) ci[w.growth[ri[s]]--] = k;
    }
    // 10. The pivot row's columns back into the buckets of their new counts.
    if (phase == Phase::kGeneral) {
      for (std::int32_t t = 0; t < lr; ++t) {
        const std::int32_t k = ri[w.rowbeg[r] + t];
        if (w.collen[k] == 0)
          w.bprev[k] = kEmptied;
        else if (w.bprev[k] >= kExamined && w.collen[k] <= m)
          bucket_insert(k);
      }
    }
    // 11.
    w.cstat[e] = kEliminating;
    w.rstat[r] = kEliminating;
  }

  // Step 6 for entry t of the stored pivot row (column k, a_rk): its cost,
  // the update of its entries in the pivot column's rows (cancellations
  // leave both files), room for its fill-in and the fill-in itself. False
  // when a compression failed.
  bool update_column(std::int32_t e, std::int32_t r, std::int32_t t, double p) {
    const std::int32_t k = ri[w.rowbeg[r] + t];
    const double ark = cv[w.rowbeg[r] + t];
    const std::int32_t le = w.collen[e];
    // 1. The cost.
    const double old = w.cost[k];
    const double cost = old - w.cost[e] * ark * p;
    w.cost[k] = std::fabs(cost) < std::fabs(old) * ctx.TPLUS ? 0.0 : cost;
    // 2. Entries in marked rows; the last slot is a copy.
    std::int32_t expected = le - 1;
    for (std::int32_t s = w.colbeg[k]; s < colend(k);) {
      const std::int32_t i = ri[s];
      if (w.rowmark[i] == 0) {
        ++s;
        continue;
      }
      w.rowmark[i] = 0;
      --expected;
      const double aik = cv[s];
      const double v = aik + w.mult[i] * ark;
      if (std::fabs(v) >= ctx.TPLUS * std::max(std::fabs(aik), 1.0)) {
        cv[s] = v;
        ++s;
        continue;
      }
      // Cancelled: out of row i (whose last slot is its old pivot-column
      // slot) and out of column k.
      drop_from_row(i, k, w.rowlen[i] - 1);
      --w.rowlen[i];
      push_doubleton(i);
      const std::int32_t last = colend(k) - 1;
      ri[s] = ri[last];
      cv[s] = cv[last];
      --w.collen[k];
    }
    // 3.
    w.oldlen[k] = w.collen[k] - 1;
    // 4. Room for the fill-in: behind the last column when the gap is short.
    const std::int32_t next = w.cnext[k] != 0 ? w.colbeg[w.cnext[k]] : w.top;
    if (next - colend(k) - 1 < expected) {
      if (cfree < m && !compress_columns()) return false;
      if (k != clast) {
        const std::int32_t to = w.colbeg[clast] + w.collen[clast];
        move_slots(ri, w.colbeg[k], to, w.oldlen[k]);
        move_slots(cv, w.colbeg[k], to, w.oldlen[k]);
        w.colbeg[k] = to;
        unlink(k, cfirst, clast, w.cnext, w.cprev);
        append(k, cfirst, clast, w.cnext, w.cprev);
      }
    }
    // 5. Fill-in in the rows of the pivot column that k does not reach.
    const double arkv = cv[w.rowbeg[r] + t];
    std::int32_t len = w.oldlen[k];
    for (std::int32_t u = 1; u < le; ++u) {
      const std::int32_t s = w.colbeg[e] + u;
      const std::int32_t i = ri[s];
      if (w.rowmark[i] == 0) {
        w.rowmark[i] = 1;
        continue;
      }
      const std::int32_t slot = w.colbeg[k] + len++;
      ri[slot] = i;
      cv[slot] = w.mult[i] * arkv;
      ++w.growth[i];
    }
    // 6.
    w.collen[k] = len;
    if (k == clast) cfree = w.top - (w.colbeg[k] + len);
    return true;
  }

  // ---- the finish ----

  // Packs the row file, moves the active columns directly below the top
  // region and turns the lengths back into ends.
  void finish() {
    std::int32_t flag = 0, nfree = 0;
    if (rfirst != 0) RCOMPRESS(ctx, 0, w.rowcap, nfree, w.rowbeg, w.rowlen, rfirst, w.rnext, *w.colind, flag);
    refresh();
    for (std::int32_t j = clast; j != 0; j = w.cprev[j]) {
      w.top -= w.collen[j];
      move_slots(ri, w.colbeg[j], w.top, w.collen[j]);
      move_slots(cv, w.colbeg[j], w.top, w.collen[j]);
      w.colbeg[j] = w.top;
    }
    for (std::int32_t j = 1; j <= n; ++j)
      if (w.cstat[j] > -2) w.collen[j] = colend(j);
    for (std::int32_t i = 1; i <= m; ++i) w.rowlen[i] = rowend(i);
  }
};

}  // namespace

void aggelim(PresolveContext& ctx, AggElim& w) {
  w.nelim = w.fill = w.rc = 0;
  w.top = w.colcap;
  Eliminations(ctx, w).run();
}

// Moves the eliminated column's bounds onto the kept one.
void dblbnd(const PresolveContext& ctx, std::int32_t row, const std::int32_t cols[2], const double coef[2], double* ub,
            double* lb, const double* mrhs, std::int32_t* pretyp) {
  const std::int32_t e = cols[0], k = cols[1];
  if (!(ub[e] < ctx.BIG) && !(lb[e] > -ctx.BIG)) {
    pretyp[e] = 0;
    return;
  }
  const Transfer t = transfer(ctx, mrhs[row], coef[0], coef[1], ub[e], lb[e]);
  std::int32_t flag = 0;
  if (t.lower && t.lo > lb[k]) {
    lb[k] = t.lo;
    flag += 1;
  }
  if (t.upper && t.up < ub[k]) {
    ub[k] = t.up;
    flag += 2;
  }
  if (pretyp[k] == 0) pretyp[k] = 1;
  pretyp[e] = flag > 0 ? flag + 4 * k : 0;
}

// Tells which bounds of the kept column a transfer would tighten.
std::int32_t dbltest(const PresolveContext& ctx, std::int32_t row, const std::int32_t cols[2], const double coef[2],
                     const double* ub, const double* lb, const double* mrhs, std::int32_t epos) {
  const std::int32_t pe = epos == 1 ? 1 : 0;
  const std::int32_t e = cols[pe], k = cols[1 - pe];
  const Transfer t = transfer(ctx, mrhs[row], coef[pe], coef[1 - pe], ub[e], lb[e]);
  std::int32_t tightened = 0;
  if (t.lower && t.lo > lb[k] + std::fabs(t.lo) * ctx.PRESFEAS) tightened += 1;
  if (t.upper && t.up < ub[k] - std::fabs(t.up) * ctx.PRESFEAS) tightened += 2;
  return tightened;
}

}  // namespace orbe

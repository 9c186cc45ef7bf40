// The sparser: when the pattern of an equality row r lies inside the pattern
// of another row i, a multiple of r is added to i so that entries of i
// cancel. Rows are compared through the row file, which it changes, and
// found through the column file, which it leaves alone until it rebuilds it
// from the row file at the end.
//
// Each combination is written as a side record (ctx.side); without room for
// it the combination is not made.
//
// Row states: 2 for a removed row (never touched), 0 for a row changed since
// it was last examined (or never examined), 1 for a row examined and
// unchanged since; two rows in state 1 are not compared again.
#include <cmath>
#include <cstdint>

#include "engine/core/params.h"
#include "engine/presolve/kaldr/aggregator.h"
#include "engine/presolve/kaldr/siderec.h"

namespace orbe {

namespace {

constexpr std::int32_t kRemoved = 2;

struct Sparser {
  PresolveContext& ctx;
  const std::int32_t n, m;
  std::int32_t *colstart, *colbeg, *colend, *rowind;
  double* colval;
  const std::int32_t* rowbeg;
  std::int32_t* rowend;
  std::int32_t* colind;
  double* rowval;
  const std::int32_t *statcol, *statrow;
  double* mrhs;
  const std::int32_t* rowtype;
  std::int32_t *colmark, *rowstate;
  double tplus, tzer, stopratio, pivrtol, pivatol;

  std::int32_t rowlen(std::int32_t i) const { return rowend[i] - rowbeg[i] + 1; }

  // Row i's entries in the marked columns (those of row r); true when they
  // are all of r's columns.
  bool contains(std::int32_t i, std::int32_t r) const {
    std::int32_t count = 0;
    for (std::int32_t s = rowbeg[i]; s <= rowend[i]; ++s) count += colmark[colind[s]] != 0;
    return count == rowlen(r);
  }

  // The multiplier lambda = -a_ik / a_rk of smallest magnitude over the
  // marked columns with |a_rk| > PIVATOL, each candidate taken only below a
  // bound that starts at 1 / PIVRTOL and becomes 0.9999 |lambda| (so the
  // first of nearly equal ones stays). False when there is none.
  bool multiplier(std::int32_t i, double& lambda) const {
    double bound = 1.0 / pivrtol;
    bool found = false;
    for (std::int32_t s = rowbeg[i]; s <= rowend[i]; ++s) {
      const std::int32_t slot = colmark[colind[s]];
      if (slot == 0 || std::fabs(rowval[slot]) <= pivatol) continue;
      const double candidate = -rowval[s] / rowval[slot];
      if (std::fabs(candidate) >= bound) continue;
      lambda = candidate;
      bound = 0.9999 * std::fabs(candidate);
      found = true;
    }
    return found;
  }

  // Whether row i + lambda * row r leaves an entry that does not cancel
  // (it keeps at least TPLUS of its old magnitude) but is no larger than the
  // matrix drop tolerance: the reduced matrix is moved back without such
  // entries, so the combination would change the model (two nearly equal
  // coefficients of data given to eight digits leave a genuine 1e-8, and
  // losing it moves the row's activity by that much times the column's
  // value).
  bool leaves_droppable(std::int32_t i, double lambda) const {
    for (std::int32_t s = rowbeg[i]; s <= rowend[i]; ++s) {
      const std::int32_t slot = colmark[colind[s]];
      if (slot == 0) continue;
      const double after = std::fabs(rowval[s] + lambda * rowval[slot]);
      if (after >= std::fabs(rowval[s]) * tplus && after <= xdropm) return true;
    }
    return false;
  }

  // Row i's right-hand side (or constant) after adding lambda times r's: a
  // result below TPLUS of its old magnitude cancels to 0.
  double combined_rhs(std::int32_t i, std::int32_t r, double lambda) const {
    const double old = mrhs[i], sum = old + lambda * mrhs[r];
    return std::fabs(sum) < std::fabs(old) * tplus ? 0.0 : sum;
  }

  // The side record of row i += lambda * row r (its multiplier and the
  // shift of i's constant), which the backward pass needs to give row r its
  // dual; false when it cannot be written, and the combination is not made.
  bool record(std::int32_t i, std::int32_t r, double lambda) {
    const std::int32_t h = ctx.histcount != nullptr ? *ctx.histcount : 0;
    return add_side_record(ctx.side, h, kSideSparser, r, i, lambda, combined_rhs(i, r, lambda) - mrhs[i], 0.0);
  }

  // Row i += lambda * row r (with its b); entries that cancel to below
  // TPLUS of their old magnitude become 0, and every entry below TZER
  // leaves the row (the last entry takes its slot). Returns the entries
  // removed.
  std::int32_t combine(std::int32_t i, std::int32_t r, double lambda) {
    rowstate[i] = 0;
    mrhs[i] = combined_rhs(i, r, lambda);
    for (std::int32_t s = rowbeg[i]; s <= rowend[i]; ++s) {
      const std::int32_t slot = colmark[colind[s]];
      if (slot == 0) continue;
      const double before = rowval[s];
      rowval[s] = before + lambda * rowval[slot];
      if (std::fabs(rowval[s]) < std::fabs(before) * tplus) rowval[s] = 0.0;
    }
    std::int32_t removed = 0;
    for (std::int32_t s = rowbeg[i]; s <= rowend[i];) {
      if (std::fabs(rowval[s]) >= tzer) {
        ++s;
        continue;
      }
      const std::int32_t last = rowend[i]--;
      colind[s] = colind[last];
      rowval[s] = rowval[last];
      rowval[last] = 0.0;
      ++removed;
    }
    return removed;
  }

  // One pass over the equality rows; returns the entries removed.
  std::int32_t pass() {
    std::int32_t removed = 0;
    for (std::int32_t r = 1; r <= m; ++r) {
      if (rowstate[r] >= kRemoved || rowtype[r] != 0 || rowlen(r) <= 0) continue;
      // 2.1: r's columns marked with their slot; its shortest column.
      std::int32_t shortest = 0;
      for (std::int32_t s = rowbeg[r]; s <= rowend[r]; ++s) {
        const std::int32_t k = colind[s];
        colmark[k] = s;
        if (shortest == 0 || colend[k] - colbeg[k] < colend[shortest] - colbeg[shortest]) shortest = k;
      }
      // 2.2-2.4: the rows of that column that hold r's pattern.
      for (std::int32_t s = colbeg[shortest]; s <= colend[shortest]; ++s) {
        const std::int32_t i = rowind[s];
        if (i == r || rowlen(i) < rowlen(r) || rowstate[i] + rowstate[r] >= 2 || !contains(i, r)) continue;
        double lambda = 0.0;
        if (multiplier(i, lambda) && !leaves_droppable(i, lambda) && record(i, r, lambda))
          removed += combine(i, r, lambda);
      }
      // 2.5.
      for (std::int32_t s = rowbeg[r]; s <= rowend[r]; ++s) colmark[colind[s]] = 0;
      rowstate[r] = 1;
    }
    return removed;
  }

  // The column file from the row file: each active column's active entries
  // in row order at the start of its old active part, then every column
  // packed from colstart[1] with its removed entries behind (the cancelled
  // entries are gone).
  void rebuild() {
    for (std::int32_t j = 1; j <= n; ++j) {
      if (statcol[j] <= -2) continue;
      colmark[j] = colend[j];  // the old end
      colend[j] = colbeg[j] - 1;
    }
    for (std::int32_t i = 1; i <= m; ++i) {
      if (statrow[i] <= -2) continue;
      for (std::int32_t s = rowbeg[i]; s <= rowend[i]; ++s) {
        const std::int32_t k = colind[s];
        const std::int32_t p = ++colend[k];
        rowind[p] = i;
        colval[p] = rowval[s];
      }
    }
    std::int32_t to = colstart[1];
    for (std::int32_t j = 1; j <= n; ++j) {
      const std::int32_t first = colstart[j], last = colstart[j + 1] - 1;
      colstart[j] = to;
      if (statcol[j] <= -2) {
        move_slots(rowind, first, to, last - first + 1);
        move_slots(colval, first, to, last - first + 1);
        to += last - first + 1;
        continue;
      }
      const std::int32_t len = colend[j] - colbeg[j] + 1;
      move_slots(rowind, colbeg[j], to, len);
      move_slots(colval, colbeg[j], to, len);
      const std::int32_t before = colbeg[j] - first;  // slots in front of the active part (none in practice)
      const std::int32_t after = last - colmark[j];
      colbeg[j] = to;
      colend[j] = to + len - 1;
      to += len;
      move_slots(rowind, first, to, before);
      move_slots(colval, first, to, before);
      to += before;
      move_slots(rowind, colmark[j] + 1, to, after);
      move_slots(colval, colmark[j] + 1, to, after);
      to += after;
      colmark[j] = 0;
    }
    colstart[n + 1] = to;
  }

  void run() {
    // 1.
    std::int64_t left = 0;
    for (std::int32_t i = 1; i <= m; ++i) {
      rowstate[i] = statrow[i] < -1 ? kRemoved : 0;
      if (rowstate[i] != kRemoved) left += rowlen(i);
    }
    for (std::int32_t j = 1; j <= n; ++j) colmark[j] = 0;
    std::int64_t total = 0;
    // 2.-3. Passes until one removes no more than the stop ratio of what is left.
    for (;;) {
      const std::int32_t c = pass();
      left -= c;
      total += c;
      if (static_cast<double>(c) / static_cast<double>(left + 1) <= stopratio) break;
    }
    // 4.-5.
    if (total > 0) rebuild();
    presolve_logf(ctx, "%7ld%s", static_cast<long>(total), " nonzeros eliminated");
  }
};

}  // namespace

void sparser(PresolveContext& ctx, std::int32_t& n, std::int32_t& m, std::int32_t& /*nz*/, std::int32_t* colstart,
             std::int32_t* colbeg, std::int32_t* colend, std::int32_t* rowind, double* colval, std::int32_t* rowbeg,
             std::int32_t* rowend, std::int32_t* colind, double* rowval, const std::int32_t* statcol,
             const std::int32_t* statrow, double* mrhs, const std::int32_t* rowtype, std::int32_t* colmark,
             std::int32_t* rowstate, const double& tplus, const double& tzer, const double& stopratio,
             const double& pivrtol, const double& pivatol, std::int32_t& /*rc*/) {
  Sparser s{ctx,  n,       m,       colstart, colbeg,  colend,   rowind, colval,    rowbeg,  rowend, colind,
            rowval, statcol, statrow, mrhs,   rowtype, colmark, rowstate, tplus, tzer, stopratio, pivrtol, pivatol};
  s.run();
}

}  // namespace orbe

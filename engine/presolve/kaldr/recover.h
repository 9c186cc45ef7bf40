// engine/presolve/kaldr/recover.h — the package's own recovery of a solution
// of the model before the presolve from a solution of the reduced model, on
// the arrays the presolve left (one column file, no row compaction).
#pragma once

#include <cstdint>

#include "engine/presolve/kaldr/context.h"
#include "engine/presolve/kaldr/siderec.h"

namespace orbe {

// The solution vectors of a recovery, 1-based, column j at j and row i at
// n + i of the combined arrays.
struct RecoverSolution {
  double* x = nullptr;         // [n+m] in: the active columns' values; out: every column's value and every
                                     //   row's activity less its row constant
  double* djsc = nullptr;      // [n] in: the active columns' reduced costs; out: every column's
  double* pi = nullptr;        // [m] in: the active rows' duals; out: every row's
  std::int32_t* basis = nullptr;  // [n+m] in: 1 basic, 0 nonbasic for the active items; out: the same for all
};

// Recovers the solution of the model before the presolve: the history
// prehis[1..nhist] replayed backwards by the same rules as the engine's
// postsolve core. ctx gives n, m, BIG and INF (the presolve's: 0.9 * inf and
// inf); colstart [n+1], rowind and colval are the column file; colstat [n]
// and rowstat [m] the statuses (above -2 active); lb, ub [n+m] the bounds with
// the rows' as row-activity bounds, cost [n], mrhs [m] the row constants and
// pretyp [n] the records, all as the presolve left them. After a presolve
// that scaled, dscal [n+m] gives its scale factors (as the presolve left them,
// the rows' not inverted) and the solution is in the scaled units throughout;
// without them (null) the arrays count as unscaled. Every column is taken as
// continuous. `side` gives the side records the presolve wrote (its storage
// and count); without them (null) the arrays count as a presolve that wrote
// none, which is right only for a presolve run without side storage (such a
// presolve makes none of the reductions that need a record). The basis is
// taken as given: one that holds the logical of a sparser record's equality
// row while the record's other row has a dual gets that row's share of the
// dual on a basic logical (the engine's postsolve first takes such a logical
// out of the basis, with the factorization the package does not have).
// lb, ub, cost and mrhs are changed by the replay (the records of removed
// items are used up; cost and bounds of merged duplicate columns come back
// split).
// Returns 0 when done, -1 for arguments that do not fit together (sizes,
// history entries, column starts, row indices or side records out of range;
// nothing changed), -2 when the scratch memory (m + 2 (n + m) numbers, n + m more with
// dscal) is refused (nothing changed).
std::int32_t presolve_recover(const PresolveContext& ctx, const std::int32_t* colstart, const std::int32_t* rowind,
                                    const double* colval, const std::int32_t* colstat, const std::int32_t* rowstat,
                                    double* lb, double* ub, double* cost, double* mrhs, const std::int32_t* pretyp,
                                    const std::int32_t* prehis, std::int32_t nhist, const RecoverSolution& solution,
                                    const double* dscal = nullptr, const SideRecords* side = nullptr);

}  // namespace orbe

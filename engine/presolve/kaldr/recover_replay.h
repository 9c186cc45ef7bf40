// engine/presolve/kaldr/recover_replay.h — the replay of a presolve history:
// the removals undone backwards, giving every removed variable a value, a
// reduced cost and a basic/nonbasic decision and every removed row a dual,
// so that with the reduced LP's solution they make a solution of the model
// before the presolve.
//
// The replay keeps no state and reads no engine word: it works through a
// ReplayView, the set of arrays it reads and writes. The engine's postsolve
// core (xpscor) gives it a view over the work-memory arrays, the package's
// presolve_recover one over the arrays the presolve left; both see the same
// records in the same convention (the presolve's: row parts of the bounds as
// row-activity bounds, row constants in mrhs, a logical's value the row's
// activity less its constant).
#pragma once

#include <cstdint>

namespace orbe {

// Entries of magnitude at most this count as zero in the replay.
constexpr double kReplayZero = 1e-36;

// The arrays of one replay, all 1-based; column j at j and row i at n + i of
// the combined arrays.
struct ReplayView {
  int n = 0, m = 0;     // columns and rows before the presolve
  int nhist = 0;        // entries of the history
  double big = 0.0;     // a bound beyond big in magnitude is infinite
  double inf = 0.0;     // the infinity a scaled bound is compared with (duplicate columns)

  // The matrix: column j's entries colstart[j] .. colstart[j + 1] - 1 of
  // rowind/colval, taken in rows up to rowlimit; with `instart` (a compacted
  // LP) also the removed-entry file's instart[j] .. instart[j + 1] - 1 of the
  // same arrays, taken in rows up to m.
  const std::int32_t* colstart = nullptr;
  const std::int32_t* rowind = nullptr;
  const double* colval = nullptr;
  int rowlimit = 0;
  const std::int32_t* instart = nullptr;

  // The record: statuses of columns [n] and rows [m] (rowstat[i] for row i),
  // the history [nhist], the record codes of the columns [n].
  const std::int32_t* colstat = nullptr;
  const std::int32_t* rowstat = nullptr;
  const std::int32_t* prehis = nullptr;
  const std::int32_t* pretyp = nullptr;
  // Integer columns: key[j] & bit set (no integer column when key is null or
  // bit 0); they are never made basic by a singleton row.
  const std::int32_t* key = nullptr;
  std::int32_t bit = 0;
  // Scale factors [n+m] of a scaled model, the rows' as reciprocals; null
  // when unscaled.
  const double* dscal = nullptr;

  // The side records (engine/presolve/kaldr/siderec.h), nside of them in the
  // order written: record t's (h, kind, p, q) at sideint[4t-3..4t], its
  // (a, v1, v2) at sideval[3t-2..3t]; rows by their number in this view.
  // Record t is undone after the history entries h + 1 .. nhist and before
  // entry h (after the whole history when h is 0).
  int nside = 0;
  const std::int32_t* sideint = nullptr;
  const double* sideval = nullptr;

  // The model, changed by the replay: bounds [n+m], costs [n], row
  // constants [m].
  double* lb = nullptr;
  double* ub = nullptr;
  double* cost = nullptr;
  double* mrhs = nullptr;

  // The solution. In: the kept columns' values x and reduced costs djsc,
  // the kept rows' duals pi, and basic[v] (1 basic, 0 not) of every kept
  // item. Out: x of all n + m variables, djsc of the columns, pi of the rows,
  // and the decisions (1 basic, 0 nonbasic) in mdact, which may be the array
  // `basic` itself.
  double* x = nullptr;
  double* djsc = nullptr;
  double* pi = nullptr;
  const std::int32_t* basic = nullptr;
  std::int32_t* mdact = nullptr;

  // Scratch: act [m] the row activities, coef [n+m] zero on entry and on
  // exit, step [n+m] the removal steps.
  double* act = nullptr;
  double* coef = nullptr;
  std::int32_t* step = nullptr;

  // The row of the reduced LP's basis inverse for its basic variable v (a
  // column j or a logical n + i of a row the LP kept) into y[1..m], zero on
  // entry and left so when false (no factorization at hand, v not basic in
  // it); null when there is none.
  bool (*basis_row)(int v, double* y) = nullptr;
  // The reduced LP's column j in terms of its basis: the basic variables
  // with a nonzero entry into var[0..] and the entries into val[0..] (room
  // for m each); returns how many (0 when there is nothing to be had).
  int (*basis_column)(int j, std::int32_t* var, double* val) = nullptr;

  std::int32_t stat(int v) const { return v <= n ? colstat[v] : rowstat[v - n]; }
};

// Replays the view's history backwards, its side records interleaved by
// their history counts (the arrays as above).
void replay_history(const ReplayView& view);

}  // namespace orbe

// engine/presolve/kaldr/dualmove.h — the moves of the replay's multipliers
// that the side records ask for, and the view of the arrays the replay works
// through.
//
// Besides the removal history a presolve leaves side records
// (engine/presolve/kaldr/siderec.h): the sparser's combinations of an
// equality row into other rows, and the bounds of kept columns that a row
// implied. Undoing them changes no value but moves multipliers: a
// combination's share of the combined row's dual goes back onto the
// equality row (after the equality row's basic logical has left the basis
// by a degenerate dual step), and the multiplier that a kept implied bound
// held moves onto the row that implied it, with the pivot rows of the
// columns eliminated since moving with it; where that prices out more basic
// variables than the bound's column can replace, the move goes along rows
// of the reduced LP's basis inverse instead, when the view has the
// factorization (ReplayView::basis_row), or by a short dual simplex of
// single exchanges along such rows. The undo of the history code by
// code (engine/presolve/kaldr/recover_replay.cpp) calls them between its
// entries, each record after the entries written after it.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "engine/presolve/kaldr/recover_replay.h"

namespace orbe::replay {

constexpr double kTiny = kReplayZero;

// A growable array of trivially copyable items; grow() is false when there
// is no room.
template <class T>
struct Pool {
  T* at = nullptr;
  std::size_t count = 0, cap = 0;
  Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool() { std::free(at); }
  bool grow(std::size_t want) {
    if (want <= cap) return true;
    std::size_t c = cap == 0 ? 64 : cap;
    while (c < want) c *= 2;
    auto* more = static_cast<T*>(std::realloc(at, c * sizeof(T)));
    if (more == nullptr) return false;
    at = more;
    cap = c;
    return true;
  }
  bool push(const T& v) {
    if (!grow(count + 1)) return false;
    at[count++] = v;
    return true;
  }
};

// One entry of a row's effect on the reduced costs.
struct Effect {
  int col;
  double val;
};

// The matrix row-wise (columns and entries of both column files), built from
// one pass over the matrix the first time a bound record moves a multiplier,
// with the eliminations' pivot rows and the scratch of the moves.
struct BoundRows {
  bool tried = false;
  std::int32_t* start = nullptr;  // row i's entries start[i] .. start[i + 1] - 1
  std::int32_t* col = nullptr;
  double* val = nullptr;
  std::int32_t* pivrow = nullptr;  // [n] pivot row of an elimination, else 0
  std::int32_t* pivcol = nullptr;  // [m] the column eliminated through the row, else 0
  double* pivval = nullptr;        // [n] the eliminated column's entry in its pivot row
  // chain[u]: the forcing row whose removal fixed column u (0 for none).
  std::int32_t* chain = nullptr;
  // The sparser records that added a row to row i: trec[tstart[i]] ..
  // trec[tstart[i + 1] - 1] (the column files keep the combined rows).
  std::int32_t* tstart = nullptr;
  std::int32_t* trec = nullptr;
  // Sparse accumulators over the columns: change, sum of magnitudes, mark,
  // touched list.
  double* dd = nullptr;
  double* ddabs = nullptr;
  std::int32_t* mark = nullptr;   // 1 while in dd's list
  std::int32_t* eqix = nullptr;   // 1 + the equation of a column in the current move, else 0
  std::int32_t* dlist = nullptr;
  // [m] the basic variables two entering columns meet in the reduced LP's
  // basis, and their entries there.
  std::int32_t* bvar = nullptr;
  double* bval = nullptr;
  std::int32_t* bvar2 = nullptr;
  double* bval2 = nullptr;
  // One move: the rows whose duals it solves for (the record's row first),
  // each row's effect on the reduced costs (effects[off[u]] .. [off[u+1]-1]),
  // the columns kept basic (after the record's column), the system.
  Pool<std::int32_t> urow, off, eqcol, pivot, taken;
  Pool<Effect> effects;
  Pool<std::int32_t> keep, met, pos;
  Pool<double> full, mat, rhs, sol, colmax, dy;
  // The pivots of the moves along rows of the reduced LP's basis inverse:
  // the variable each brought into the basis, and its row of the inverse
  // then (m + 1 entries each).
  Pool<std::int32_t> etain;
  Pool<double> etas;
  Pool<double> mapped;  // the leavers' rows of one inverse move in the model's rows
  bool pivots_lost = false;  // a pivot could not be kept: the rows no longer follow the basis
  int inverse_budget = 0;    // combinations the current move may still solve
  BoundRows() = default;
  BoundRows(const BoundRows&) = delete;
  BoundRows& operator=(const BoundRows&) = delete;
  ~BoundRows() { release(); }
  void release() {
    for (void* q : {static_cast<void*>(start), static_cast<void*>(col), static_cast<void*>(val),
                    static_cast<void*>(pivrow), static_cast<void*>(pivcol), static_cast<void*>(pivval),
                    static_cast<void*>(chain), static_cast<void*>(tstart), static_cast<void*>(trec),
                    static_cast<void*>(dd),
                    static_cast<void*>(ddabs), static_cast<void*>(mark), static_cast<void*>(eqix),
                    static_cast<void*>(dlist), static_cast<void*>(bvar),
                    static_cast<void*>(bval), static_cast<void*>(bvar2), static_cast<void*>(bval2)})
      std::free(q);
    start = col = pivrow = pivcol = chain = tstart = trec = mark = eqix = dlist = bvar = bvar2 = nullptr;
    val = pivval = dd = ddabs = bval = bval2 = nullptr;
  }
};

// The view with the helpers the records are read through.
struct Replay : ReplayView {
  explicit Replay(const ReplayView& v) : ReplayView(v) {}

  // The rows of the bound records, row-wise, once a record needs them.
  mutable BoundRows bound_rows;
  // Side records from this one on are undone already.
  mutable int undone = 0;
  // row_set[j]: which bounds of column j singleton rows replayed already
  // had set (1 lower, 2 upper; their records are gone once replayed); null
  // when there was no room.
  std::int32_t* row_set = nullptr;
  Replay(const Replay&) = delete;
  Replay& operator=(const Replay&) = delete;
  ~Replay() { std::free(row_set); }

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

inline bool sits_at(double x, double bound) { return std::fabs(x - bound) <= kAtBound * (1.0 + std::fabs(bound)); }

// Undoes the side records from `side` down while their history count is at
// least h; returns the next record still to undo.
int undo_side_records(const Replay& p, int side, int h);

}  // namespace orbe::replay

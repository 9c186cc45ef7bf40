// engine/presolve/kaldr/aggregator.h — the steps of the aggregator: the
// eliminations of doubleton rows and free columns (`aggelim`) with their
// bound rules, the dependent equality rows (`deprows`) and the sparser
// (`sparser`). The driver `aggregator` is declared with the presolve's steps
// in presolve.h.
//
// During an aggregator call the rows carry their type in pretyp (0 equality,
// 1 other) and xmrhs holds b: the right-hand side of an equality row, the
// constant of any other row (row i reads lb[n + i] + b_i <= a_i.x <=
// ub[n + i] + b_i). Column codes in pretyp: 1 finite lower bound, + 2 finite
// upper bound, + 4 * xmdact (8 for an integer column).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/memview.h"
#include "engine/presolve/kaldr/context.h"
#include "engine/presolve/kaldr/storage.h"

namespace orbe {

// The status of a column or row while the eliminations run: eliminated (the
// driver turns it into kEliminatedCode and records it).
constexpr std::int32_t kEliminating = -1;
// The status of an eliminated column and its pivot row afterwards (-2 minus
// the step code 8).
constexpr std::int32_t kEliminatedCode = -10;

// What `aggelim` works on, by role (1-based; n columns, m rows). The column
// file comes in the working layout (storage.h): removed entries in slots
// 1 .. L - 1 addressed by colstart, the active columns above slot L at colbeg
// with their ends in `collen`, the top region empty (top = colcap). The row
// file holds each active row at rowbeg with its end in `rowlen`. On return
// `collen` and `rowlen` hold ends again (an empty row: begin - 1) for every
// row and for every column that was active at entry; the active columns sit
// packed directly below the top region, which starts at `top` and holds, per
// elimination, the pivot column (pivot entry first; addressed by colbeg and
// collen of the eliminated column) and the pivot row's other entries as
// (column, value) (addressed by rowbeg and rowlen of the pivot row). Ends of
// columns removed before the call mean nothing.
struct AggElim {
  std::int32_t L = 0;                                 // first slot after the removed entries (left free)
  std::int32_t colcap = 0;                            // capacity of the column file (grows with it)
  std::int32_t rowcap = 0;                            // capacity of the row file (grows with it)
  std::int32_t top = 0;                               // out: first slot of the top region
  std::int32_t *colbeg = nullptr, *collen = nullptr;  // [n] column begins; ends in, lengths inside, ends out
  std::int32_t *rowbeg = nullptr, *rowlen = nullptr;  // [m] the same for the rows
  ArrayDesc* rowind = nullptr;  // the column file's row indices (column indices in the pivot-row records)
  ArrayDesc* colind = nullptr;  // the row file's column indices
  ArrayDesc* colval = nullptr;  // the column file's values
  std::int32_t *cstat = nullptr, *rstat = nullptr;  // [n], [m] status: active above -2; out: kEliminating
  double* cost = nullptr;                           // [n] costs
  double* mrhs = nullptr;                           // [m] b of every row
  std::int32_t *ctype = nullptr, *rtype = nullptr;  // [n] column codes, [m] row types (0 equality)
  double *ub = nullptr, *lb = nullptr;              // [n + m] bounds of columns and row activities
  const std::int32_t* mdact = nullptr;              // [n] 2 for an integer column, 0 otherwise
  double* objcn = nullptr;                          // objective constant
  // Work arrays.
  std::int32_t *cnext = nullptr, *cprev = nullptr;  // [n] links of the list of active columns (file order)
  std::int32_t *rnext = nullptr, *rprev = nullptr;  // [m] links of the list of active rows (file order)
  std::int32_t* bnext = nullptr;                    // [n] next column in its count bucket
  std::int32_t* bprev = nullptr;                    // [n] previous column in its bucket (0 first), or a state < 0
  std::int32_t* bhead = nullptr;                    // [m] first column of each count bucket; the doubleton stack before
  std::int32_t* instack = nullptr;                  // [m] 1 while a row waits on the doubleton stack
  std::int32_t* rowmark = nullptr;                  // [m] rows of the pivot column during an elimination
  std::int32_t* oldlen = nullptr;                   // [n] entries of a pivot-row column before its fill-in
  std::int32_t* growth = nullptr;                   // [m] new entries of a row, minus one (its pivot-column entry)
  double* mult = nullptr;                           // [m] row multipliers of an elimination
  double* rowwork = nullptr;                        // [m] real work per row
  std::int32_t *elimcols = nullptr, *pivrows = nullptr;  // [K] eliminated columns and their pivot rows in order
  // Results.
  std::int32_t nelim = 0;  // eliminations K
  std::int32_t fill = 0;   // fill-in entries created
  std::int32_t rc = 0;     // 0, or -2 when a compression could not grow a store (then nothing is finished)
};

// The storage of a descriptor as a 1-based array (null when it has none).
template <class T>
T* slots_of(ArrayDesc& d) {
  return d.data == nullptr ? nullptr : base1<T>(d.data);
}
// Copies len slots from slot `from` of src to slot `to` of dst (the same
// file or another); the ranges may overlap.
template <class T>
void copy_slots(T* dst, const T* src, std::int32_t from, std::int32_t to, std::int32_t len) {
  if ((dst != src || from != to) && len > 0)
    std::memmove(dst + to, src + from, static_cast<std::size_t>(len) * sizeof(T));
}
template <class T>
void move_slots(T* file, std::int32_t from, std::int32_t to, std::int32_t len) {
  copy_slots(file, file, from, to, len);
}

// Eliminates doubleton equality rows (the bounds of the eliminated column
// move to the one that stays) and then free and implied-free continuous
// columns, each through an equality row chosen under the fill-in limit
// FILLTOL and the pivot tolerances PIVRTOL and PIVATOL. Every elimination
// updates the other rows' coefficients and b, the costs and xobjcn. A row
// appears at most once in a column (the model input refuses duplicate
// entries).
void aggelim(PresolveContext& ctx, AggElim& w);

// The bound transfer of a doubleton row `row` with columns cols[0] (the one
// eliminated, e) and cols[1] (the one kept, k) and their coefficients: with
// x_e = s - rho x_k (rho = a_k / a_e, s = b / a_e), each finite bound of e
// becomes a bound of k where it is tighter. e's code becomes flag + 4 k (flag
// 1: k's lower bound came from e, 2: its upper bound, 3: both), or 0 when
// none did; a code 0 of k becomes 1.
void dblbnd(const PresolveContext& ctx, std::int32_t row, const std::int32_t cols[2], const double coef[2], double* ub,
            double* lb, const double* mrhs, std::int32_t* pretyp);
// Which bounds of the kept column the transfer would tighten by more than
// |t| * PRESFEAS, changing nothing: 1 the lower, 2 the upper, 3 both, 0 none.
// cols and coef are the row's pair in its own order; epos (0 or 1) tells which
// of them is eliminated.
std::int32_t dbltest(const PresolveContext& ctx, std::int32_t row, const std::int32_t cols[2], const double coef[2],
                     const double* ub, const double* lb, const double* mrhs, std::int32_t epos);

// The dependent-row step: finds the active equality rows (row type 0) that
// combine others, removes them (status -2 - stepcode, appended to prehis,
// their entries taken out of their columns' active parts) and checks their
// right-hand sides mrhs against the combination (rc 4, status 3 and its
// message on a mismatch); logs "%7ld rows dependent". The column file in the
// presolve layout with capacity colcap, the row file listing every active
// row's active columns; reduced columns go behind slot nz, and when they do
// not fit the file grows to m + 1.5 colcap (rc -2 when it cannot: borrowed
// storage). Work arrays: candbeg, candlen, colstate and pivots of n entries;
// rowcount, rowmark, work, workmark and y of m; list and index of n + m.
void deprows(PresolveContext& ctx, std::int32_t& m, std::int32_t& n, std::int32_t& nz, std::int32_t& colcap,
             std::int32_t* colbeg, std::int32_t* colend, std::int32_t* rowbeg, std::int32_t* rowend,
             std::int32_t* candbeg, std::int32_t* candlen, std::int32_t* rowcount, ArrayDesc& rowind,
             std::int32_t* colind, ArrayDesc& colval, std::int32_t* statcol, std::int32_t* statrow, double* mrhs,
             const std::int32_t* rowtype, std::int32_t* rowmark, std::int32_t* list, double* work, std::int32_t* index,
             std::int32_t* workmark, std::int32_t* pivots, std::int32_t* colstate, double* y, std::int32_t& stepcode,
             std::int32_t& nhist, std::int32_t* prehis, std::int32_t& rc);

// The sparser: adds multiples of equality rows to rows that contain their
// pattern so that entries cancel, then, when something cancelled, rebuilds
// the column file (colstart included) from the row file; logs "%7ld nonzeros
// eliminated". The row file holds every active row's active entries, the
// value of row-file slot k at rowval[k] (= colval slot nz + k). Work arrays:
// colmark of n entries, rowstate of m. nz and rc are left to the caller (nz
// becomes colstart[n + 1] - 1; rc stays 0).
void sparser(PresolveContext& ctx, std::int32_t& n, std::int32_t& m, std::int32_t& nz, std::int32_t* colstart,
             std::int32_t* colbeg, std::int32_t* colend, std::int32_t* rowind, double* colval, std::int32_t* rowbeg,
             std::int32_t* rowend, std::int32_t* colind, double* rowval, const std::int32_t* statcol,
             const std::int32_t* statrow, double* mrhs, const std::int32_t* rowtype, std::int32_t* colmark,
             std::int32_t* rowstate, const double& tplus, const double& tzer, const double& stopratio,
             const double& pivrtol, const double& pivatol, std::int32_t& rc);

}  // namespace orbe

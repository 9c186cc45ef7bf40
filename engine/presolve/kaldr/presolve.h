// engine/presolve/kaldr/presolve.h — the entry of the kaldr presolve package
// and the three steps it alternates: the presolve passes, the scaling and the
// aggregator.
//
// `presolve` works in place on the caller's arrays, all 1-based (p[1] is the
// first entry; the engine passes its address variables as they are). Column
// j sits at j and row i at n + i of the combined arrays; the row parts of the
// bounds are row-activity bounds: row i reads
//   xlb[n + i] + xmrhs[i] <= sum of a_ij x_j over the active columns <= xub[n + i] + xmrhs[i],
// the row constant xmrhs[i] collecting the shifts of removed columns. Status
// xstat above -2 is active, -2 and below removed (the value tells how), 3
// marks where the presolve stopped on infeasibility; prehis lists the
// removals in order (j for a column, n + i for a row). Result codes: 0 a
// reduced model remains; 2 everything was removed (xobjcn is the optimum); 3
// dual and 4 primal infeasibility; -2 no memory for the context (arrays
// untouched but the history count and the result) or for the aggregator; any
// other negative value a step that could not run (the presolve abandoned).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/presolve/kaldr/context.h"
#include "engine/presolve/kaldr/storage.h"

namespace orbe {

// Column flags (xmdact): an integer column, whose values are integral, and
// a special column (a member of a special ordered set, a semicontinuous
// column), which the reductions meant for continuous columns leave alone as
// they leave integer ones but whose values need not be integral. Bounds of
// integral columns are kept integral: the entry rounds the given ones, every
// reduction that moves a bound onto such a column rounds it inward.
constexpr std::int32_t kIntegralColumn = 2;
constexpr std::int32_t kSpecialColumn = 1;

// A bound of an integral column rounded inward with the feasibility
// tolerance: an implied lower bound 2.9999999 gives 3, 2.5 gives 3; an
// upper bound 3.0000001 gives 3, 3.5 gives 3.
inline double integral_lower(const PresolveContext& ctx, double l) {
  return std::ceil(l - (std::fabs(l) + 1.0) * ctx.PRESFEAS);
}
inline double integral_upper(const PresolveContext& ctx, double u) {
  return std::floor(u + (std::fabs(u) + 1.0) * ctx.PRESFEAS);
}

// The arrays of one presolve call, by their roles (all 1-based).
struct PresolveArrays {
  std::int32_t colcap = 0;   // capacity of the column file (rowind, colval)
  std::int32_t rowcap = 0;   // capacity of the row file (colind)
  double* cost = nullptr;    // [n] costs
  double* mrhs = nullptr;    // [m] row constants
  double* lb = nullptr;      // [n+m] lower bounds of columns and row activities
  double* ub = nullptr;      // [n+m] upper bounds of columns and row activities
  double* djsc = nullptr;    // [n+m] work; row part: counts of infinite contributions to the minimum activity (as integers)
  double* x = nullptr;       // [n+m] work; row part: counts of infinite contributions to the maximum activity (as integers)
  double* work1 = nullptr;   // [n+m] rows: finite part of the minimum activity; columns: saved lower bounds
  double* work2 = nullptr;   // [n+m] rows: finite part of the maximum activity; columns: saved upper bounds
  double* work3 = nullptr;   // [n+m] aggregator work
  double* work4 = nullptr;   // [n+m] scaling work
  double* work5 = nullptr;   // [n+m] scaling work (row sums)
  double* work6 = nullptr;   // [n+m] scaling work
  double* work7 = nullptr;   // [m] lower dual bounds of the rows; aggregator work
  double* work8 = nullptr;   // [m] upper dual bounds of the rows; aggregator work
  double* work9 = nullptr;   // [m] aggregator work
  double* work10 = nullptr;  // [n+m] scale factors of the current scaling run
  double* dscal = nullptr;   // [n+m] column and row scale factors
  double* colval = nullptr;  // [colcap] values of the column file; the row file's values behind them
  std::int32_t* pretyp = nullptr;     // [n+m] record codes of columns and rows
  std::int32_t* pretyprow = nullptr;  // [m] the row part of pretyp (pretyp + n)
  std::int32_t* colstart = nullptr;   // [n+1] column starts
  std::int32_t* beg = nullptr;        // [n+m] colbeg, then rowbeg
  std::int32_t* end = nullptr;        // [n+m] colend, then rowend
  std::int32_t* stat = nullptr;       // [n+m] status
  std::int32_t* cand = nullptr;       // [n+m] candidate list
  std::int32_t* candmark = nullptr;   // [n+m] candidate marks
  std::int32_t* lists = nullptr;      // [n+m] column list, then row list
  std::int32_t* listmark = nullptr;   // [n+m] column marks, then row marks
  std::int32_t* work11 = nullptr;     // [n+m] aggregator work
  std::int32_t* prehis = nullptr;     // [n+m] removal history
  std::int32_t* mdact = nullptr;      // [n+m] column flags (kIntegralColumn, kSpecialColumn, 0 continuous); row
                                      //   part: 0 lets a row take dual bounds
  std::int32_t* nenta = nullptr;      // [n] entries per column of the reduced matrix
  std::int32_t* rowind = nullptr;     // [colcap] row index of each column-file entry
  std::int32_t* colind = nullptr;     // [rowcap] column index of each row-file entry
  std::int32_t* nhist = nullptr;      // entries in prehis
  std::int32_t* result = nullptr;     // result code
  double* objcn = nullptr;            // objective constant
  std::int32_t* nirow = nullptr;      // removed rows
  SideRecords side;                   // side-record storage; absent (no storage): no records, and the
                                      //   reductions that need one are not made
};

// ---- row activity bounds ----

// Integer counts at 1-based positions, kept either in an integer array or
// one per element of a real array (in the element's first four bytes): the
// presolve keeps the counts of infinite contributions in real work arrays.
class CountView {
 public:
  CountView() = default;
  // Count k in element k of the real array r (r[1] the first element).
  static CountView in_reals(double* r) { return CountView(reinterpret_cast<unsigned char*>(r), sizeof(double)); }
  // Count k in entry k of the integer array p.
  static CountView in_ints(std::int32_t* p) {
    return CountView(reinterpret_cast<unsigned char*>(p), sizeof(std::int32_t));
  }
  std::int32_t& operator[](std::int64_t k) const { return *reinterpret_cast<std::int32_t*>(base_ + k * stride_); }

 private:
  CountView(unsigned char* base, std::ptrdiff_t stride) : base_(base), stride_(stride) {}
  unsigned char* base_ = nullptr;
  std::ptrdiff_t stride_ = 0;
};

// Adds (sign +1) or subtracts (sign -1) one line's share of the activity
// bounds of the crossing lines: for the entries first..last (crossing line
// index[k], coefficient value[k]) with the line's bounds upper and lower, a
// coefficient a > 0 contributes a * upper to the maximum and a * lower to the
// minimum, a <= 0 the reverse; a contribution whose bound is infinite
// (beyond BIG) counts in the count instead of the sum.
void actadd(const PresolveContext& ctx, std::int32_t first, std::int32_t last, double upper, double lower,
            const std::int32_t* index, const double* value, CountView maxcnt, double* maxsum, CountView mincnt,
            double* minsum, std::int32_t sign);

// Moves one bound of a line from oldv to newv in the activity bounds of its
// crossing lines: sign +1 for an upper bound, -1 for a lower one. An entry a
// with sign * a > 0 changes the plus pair (count, sum), any other the minus
// pair. An infinite old bound leaves the counts and the new finite one enters
// the sums; an infinite new bound enters the counts and the old finite
// contribution leaves the sums; two infinite bounds change nothing.
void actbnd(const PresolveContext& ctx, std::int32_t first, std::int32_t last, double oldv, double newv,
            const std::int32_t* index, const double* value, CountView pluscnt, double* plussum, CountView minuscnt,
            double* minussum, std::int32_t sign);

// ---- the steps the presolve alternates ----

// One presolve step: builds the row file and the activity bounds from the
// column file and runs the reductions of the working option mask; a proven
// infeasibility leaves 3 or 4 in *a.result.
void presolve_loop(PresolveContext& ctx, PresolveArrays& a, std::int32_t& mask);

// One scaling run of `method` with at most `passes` passes: factors of the
// run in s (n+m), multiplied into dscal; the logarithms of the entries kept in
// logs[k] (= colval slot nz + 1 + k) for column-file slot k. rc stays 0 when
// the run took place.
void scaling(PresolveContext& ctx, const std::int32_t* colstart, std::int32_t* rowind, double* colval,
             double* logs, double* cost, double* mrhs, double* ub, double* lb, const std::int32_t* stat,
             double* dscal, double* s, std::int32_t method, std::int32_t passes, double* work4, double* work5,
             double* work6, double signore, std::int32_t& rc);

// The aggregator: dependent rows (mask bit 512), eliminations of doubleton
// rows and free columns (256) and the sparser (1024), on the column file
// through the descriptors (rowind, colval, colind) and the presolve's arrays
// in the roles given: statcol/statrow = xstat and its row part, rowbeg/rowend
// the row halves of the begin and end arrays, iwork = work 11, iwork2..5 the
// candidate list, candidate marks, work lists and list marks (iwork5row the
// row half of the marks), rwork = work 7, iwork6/iwork7 work 8 and work 9
// viewed as integers, rwork2 = work 3. For equality rows (pretyprow 0) mrhs
// holds the right-hand side b during the call. rc: 0, -2 memory, 4 primal
// infeasibility. ctx.nelim and ctx.nz come back updated.
void aggregator(PresolveContext& ctx, std::int32_t* colstart, ArrayDesc& rowind, ArrayDesc& colval,
                ArrayDesc& colind, std::int32_t* statcol, std::int32_t* statrow, double* ub, double* lb,
                std::int32_t* colbeg, std::int32_t* colend, std::int32_t* rowbeg, std::int32_t* rowend,
                std::int32_t* nenta, const std::int32_t* mdact, double* mrhs, double* cost, std::int32_t* prehis,
                std::int32_t& nhist, std::int32_t* iwork, std::int32_t* pretypcol, std::int32_t* pretyprow,
                std::int32_t* iwork2, std::int32_t* iwork3, std::int32_t* iwork4, std::int32_t* iwork5,
                std::int32_t* iwork5row, double* rwork, double& objcn, std::int32_t& mask, std::int32_t* iwork6,
                std::int32_t* iwork7, double* rwork2, std::int32_t& rc);

// Splits column j's colstart range by one scan from its end: the entries of
// active rows above TZER in magnitude stay in front as its active part
// colbeg[j]..colend[j], the others are swapped behind it. A removed column
// gets colbeg = colend = 0.
void colsplit(const PresolveContext& ctx, PresolveArrays& a, std::int32_t j);

// The routines a presolve call runs on: the allocator of its context, an
// optional change of the settings after they are made (as a parameter file
// would), and the three steps. Tests put doubles in their place.
struct PresolveServices {
  Allocator memory = system_allocator();
  std::function<void(PresolveContext&)> configure;
  std::function<decltype(presolve_loop)> loop = presolve_loop;
  std::function<decltype(scaling)> scale = scaling;
  std::function<decltype(aggregator)> aggregate = aggregator;
};

// ---- the entry ----

// The presolve: entry checks and fixings, the cycle of presolve steps,
// scaling and aggregation, the final fixing sweep, the statistics lines and
// the repair of slightly crossed bounds. Arguments by position:
//  1 m, 2 n, 3 nzero (in and out), 4 colcap, 5 rowcap, 6 xcost, 7 xmrhs (0 on
//  entry), 8 xlb, 9 xub, 10 xdjsc, 11 xx, 12-15 work 1-4, 16 not read,
//  17-18 work 5-6, 19-21 work 7-9 (m), 22 work 10, 23 xdscal, 24 not read,
//  25 colval (the engine's xa), 26 pretyp, 27 its row part, 28 colstart (xjcp),
//  29 begin array, 30 end array, 31 xstat, 32 candidate list, 33 candidate
//  marks, 34 work lists, 35 list marks, 36 work 11, 37 prehis, 38 xmdact,
//  39 not read, 40 xnenta, 41 rowind (a copy of xia), 42 colind, 43 xnhist,
//  44 result code, 45 xobjcn, 46 xinf, 47 not read, 48 xnirow, 49 option
//  mask, 50 bound-check mode, 51 xscale (below 1: no scaling); then, optional,
//  the storage of the side records (engine/presolve/kaldr/siderec.h), whose
//  count the call sets from 0. Without it (null, or no room) the call writes
//  no records and does not make the reductions that need one, so that what
//  it returns can be undone exactly.
void presolve(std::int32_t& m, std::int32_t& n, std::int32_t& nzero, std::int32_t& colcap, std::int32_t& rowcap,
              double* cost, double* mrhs, double* lb, double* ub, double* djsc, double* x, double* work1,
              double* work2, double* work3, double* work4, double* unused16, double* work5, double* work6,
              double* work7, double* work8, double* work9, double* work10, double* dscal, double& unused24,
              double* colval, std::int32_t* pretyp, std::int32_t* pretyprow, std::int32_t* colstart,
              std::int32_t* beg, std::int32_t* end, std::int32_t* stat, std::int32_t* cand, std::int32_t* candmark,
              std::int32_t* lists, std::int32_t* listmark, std::int32_t* work11, std::int32_t* prehis,
              std::int32_t* mdact, std::int32_t& unused39, std::int32_t* nenta, std::int32_t* rowind,
              std::int32_t* colind, std::int32_t& nhist, std::int32_t& result, double& objcn, double& inf,
              std::int32_t& unused47, std::int32_t& nirow, std::int32_t& mask, std::int32_t& bndmode,
              std::int32_t& scale, SideRecords* side = nullptr);

// The same on the arrays gathered by role (the side records in a.side), with
// the given services.
void presolve_run(std::int32_t m, std::int32_t n, std::int32_t& nzero, PresolveArrays& a, double inf,
                  std::int32_t mask, std::int32_t bndmode, std::int32_t scale, const PresolveServices& services);

}  // namespace orbe

// tests/engine/presolve/kaldr/kaldr_kit.h — the presolve package's test kit:
// the 51 arguments of `presolve` laid out from the LP kit's dense LP, a reader
// of the reduced LP the presolve leaves, a reference optimum computed without
// the engine, and the log lines of the package.
//
// Typical use:
//
//   lpkit::DenseLp lp(2, 3);  ...                  // the LP kit's dense LP
//   lpkit::start();                                 // log on captured standard output
//   kaldrkit::Args args = kaldrkit::lay_out(lp, {.mask = 0});
//   args.run();                                     // orbe::presolve
//   EXPECT_EQ(args.result, 0);
//   kaldrkit::Reduced r = kaldrkit::read_reduced(args);
//   EXPECT_TRUE(kaldrkit::same_optimum(lp, args));
//
// The layout follows the LP preprocessing driver's: internal minimisation
// (costs negated for a maximisation), row parts of the bounds as row
// activity bounds, row constants 0, infinity lpkit::kInf (the engine's xinf),
// xmdact 2 on integer columns and 0 on rows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <functional>

#include "engine/presolve/kaldr/passes.h"
#include "engine/presolve/kaldr/presolve.h"
#include "tests/engine/simplex/lp_kit.h"

namespace kaldrkit {

struct Options {
  int room = -1;    // the row file's capacity E, which is also the column file's room: colcap = nz + E
                    // (-1: 2 nz + 16, enough for the aggregator's room check)
  int mask = 0;     // option mask (argument 49)
  int bndmode = 0;  // bound-check mode (argument 50)
  int scale = 0;    // xscale (argument 51)
  int side = -1;    // side-record capacity (-1: n + m + nz; -2: no storage at all)
};

// A dense LP from its parts, all lists in column order from the first
// column (no unused entry 0): costs, rows as {lower, upper, coefficients},
// column bounds; continuous columns, minimisation.
struct RowSpec {
  double lo, hi;
  std::vector<double> coef;
};
lpkit::DenseLp make_lp(const std::vector<double>& cost, const std::vector<RowSpec>& rows,
                       const std::vector<double>& lb, const std::vector<double>& ub);
// `lp` with the given columns (1-based) of integer type.
lpkit::DenseLp with_integers(lpkit::DenseLp lp, const std::vector<int>& columns);

// The 51 arguments, each array 1-based (entry 0 unused) with the extent the
// presolve asks for.
struct Args {
  int m = 0, n = 0, nzero = 0, colcap = 0, rowcap = 0;
  std::vector<double> cost, mrhs, lb, ub, djsc, x, work1, work2, work3, work4, arg16, work5, work6, work7, work8,
      work9, work10, dscal;
  double arg24 = 0.0;
  std::vector<double> colval;
  std::vector<std::int32_t> pretyp, colstart, beg, end, stat, cand, candmark, lists, listmark, work11, prehis, mdact,
      nenta, rowind, colind;
  int arg39 = 0, nhist = 0, result = 0;
  double objcn = 0.0, inf = lpkit::kInf;
  int arg47 = 0, nirow = 0, mask = 0, bndmode = 0, scale = 0;
  // The side records' storage (sidecap records; none when sidecap < 0) and
  // their count.
  std::vector<std::int32_t> sideint;
  std::vector<double> sideval;
  int sidecap = -1, nside = 0;
  // The storage as the presolve takes it (absent when sidecap < 0).
  orbe::SideRecords side();

  // The arrays gathered by role (pointers into the vectors above).
  orbe::PresolveArrays arrays();
  // orbe::presolve with the 51 arguments and the side storage.
  void run();
  // The same through orbe::presolve_run with the given steps and allocator.
  void run(const orbe::PresolveServices& services);
};
Args lay_out(const lpkit::DenseLp& lp, const Options& options = {});

// The reduced LP as the presolve left it: active rows and columns (xstat
// above -2) in index order, their active entries, costs and bounds (rows with
// their constants xmrhs), all unscaled through xdscal (a negative column
// factor counts as 1: that column's scaling is held back); internal
// minimisation. Infinite bounds are +-lpkit::kInf.
struct Reduced {
  lpkit::DenseLp lp{0, 0};
  std::vector<int> col;  // col[k]: original column of reduced column k (1-based)
  std::vector<int> row;  // row[k]: original row of reduced row k
  double objcn = 0.0;    // xobjcn
  int stray = 0;         // entries of removed rows inside active parts (0 in a sound file)
};
Reduced read_reduced(const Args& args);

// Optimum of an LP (its integer types ignored) by a dense two-phase simplex
// with Bland's rule: no engine code involved. `value` is c.x in the LP's own
// sense, `x` an optimal point (1-based).
struct Optimum {
  enum Status { kOptimal, kInfeasible, kUnbounded } status = kInfeasible;
  double value = 0.0;
  std::vector<double> x;
};
Optimum reference(const lpkit::DenseLp& lp);

// The reduced LP's reference optimum plus xobjcn against the original's, in
// the internal minimisation sense, within tol relative to 1 + |optimum|.
::testing::AssertionResult same_optimum(const lpkit::DenseLp& original, const Args& after, double tol = 1e-7);

// ---- the aggregator ----

// The column file's entries of column j as the presolve left them, slot by
// slot over its colstart range: (row, value).
std::vector<std::pair<int, double>> column_slots(const Args& after, int j);
// The eliminations recorded in prehis, in order: (column, row) for each
// pair (j, n + i) whose column and row both carry status -10.
std::vector<std::pair<int, int>> eliminations(const Args& after);
// What an aggregator call works on, for a test to inspect when it returns.
struct AggregatorView {
  orbe::PresolveContext& ctx;
  orbe::ArrayDesc &rowind, &colval, &colind;
  const std::int32_t *colstart, *stat, *beg, *end;
  std::int32_t rc;
};
// Services whose aggregator is the real one, followed by `after` on what it
// left (before the presolve takes the column file back).
orbe::PresolveServices aggregator_services(std::function<void(const AggregatorView&)> after);
// What a sound aggregator call leaves: every active row's row-file part
// lists exactly the active columns whose active parts hold the row.
::testing::AssertionResult rows_match_columns(const AggregatorView& v);

// ---- one presolve step ----

// Services whose presolve step is a real step's set-up followed by `body`
// (the reductions a test calls, in its own order).
orbe::PresolveServices step_services(std::function<void(orbe::PassStep&)> body);
// Services whose presolve step is the real one, followed by `after` on the
// step's arrays before the presolve goes on.
orbe::PresolveServices loop_services(std::function<void(orbe::PresolveContext&, orbe::PresolveArrays&)> after);
// What a sound step leaves: every active column's active part holds only
// entries of active rows; the row file's active parts hold exactly the
// transpose of the active columns' active parts (values at colval slot
// nz + 1 + k); the activity sums (within tol relative to 1 + the sum of the
// magnitudes) and counts of every active row equal a recomputation from
// those parts.
::testing::AssertionResult step_consistent(const orbe::PresolveContext& ctx, const orbe::PresolveArrays& a,
                                           double tol = 1e-9);
// The history against the statuses: prehis holds distinct removed items
// only, and every item removed after the entry checks is in it (the entry's
// fixings of `lp`'s columns and its free rows are not).
::testing::AssertionResult history_matches(const lpkit::DenseLp& lp, const Args& after);

// lpkit::start() at output level 2, so the presolve's lines reach the
// captured standard output.
void start();
// A presolve line as the log shows it: a blank, then the text cut or padded
// to 100 characters.
std::string logged(const std::string& text);
// A reduction's count line ("%s%5ld%s%5ld%s": tag, columns, " columns,",
// rows, " rows removed"), as logged.
std::string count_line(const std::string& tag, long columns, long rows);
// The five statistics lines ("%22.22s%8ld"), each as logged.
std::vector<std::string> statistics_lines(long rows, long columns, long free, long nonzeros, long largest);
// True when `lines` holds `expected` as consecutive lines.
bool contains_run(const std::vector<std::string>& lines, const std::vector<std::string>& expected);
// The lines the first presolve step logged between "Process: presolv" and
// "Presolv done...", as texts (the blank in front and the padding dropped).
std::vector<std::string> step_lines();
// The same for the first block between the lines `open` and `close`
// (texts, e.g. "Process: aggregator" and "Aggregator done...").
std::vector<std::string> block_lines(const std::string& open, const std::string& close);
// True when the presolve logged `text` since the engine was made fresh.
bool was_logged(const std::string& text);

}  // namespace kaldrkit

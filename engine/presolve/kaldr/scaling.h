// engine/presolve/kaldr/scaling.h — the routines of one scaling run of the
// presolve (the entry `scaling` is declared with the presolve's steps in
// presolve.h) and the objective and right-hand-side normalisations.
//
// A scaling run finds a factor s[k] for every column (k = j) and row
// (k = n + i), starting at 1. The scaled model has entries
// a_ij / (s[j] s[n + i]), costs c_j / s[j], finite column bounds times s[j],
// row constants and finite row bounds divided by s[n + i]; xdscal[k] is
// multiplied by s[k]. Methods: 1 equilibration alone; 2 geometric-mean
// passes, then equilibration; 3 the least-squares scaling of Curtis and Reid
// (conjugate gradients), then equilibration; 4 and 5 the same as 2 and 3
// without the equilibration; 0 and others leave every factor at 1.
//
// Counted entries: in a column that is not removed, the entries of active
// rows whose magnitude exceeds SIGNORE times the larger of 1 and the
// column's largest magnitude there. The counting moves them to the front of
// the column's colstart range (the other entries of active rows behind them,
// those of removed rows at the end) and keeps log |a| of each in the
// logarithm array at the entry's slot; the geometric and the least-squares
// methods look at counted entries only and hold log-scales in s until they
// turn them into factors, with which they divide every value of every
// column's range (removed lines have factor 1).
#pragma once

#include <cstdint>

#include "engine/presolve/kaldr/context.h"

namespace orbe {

// What a scaling run works on (1-based; n = ctx.n columns, m = ctx.m rows).
struct ScaleModel {
  PresolveContext& ctx;
  const std::int32_t* colstart;  // [n + 1] column starts
  std::int32_t* rowind;          // column file: row indices
  double* colval;                // column file: values
  double* logs;                  // logs[k]: log |a| of counted column-file slot k
  const std::int32_t* stat;      // [n + m] status (active above -2)
  double* s;                     // [n + m] factors of the run (log-scales inside the methods)
  double* count;                 // [n + m] counted entries per line
  double* sums;                  // [n + m] row sums of the geometric passes; search direction of the least squares
  double* resid;                 // [n + m] residual of the least squares; row maxima of the equilibration
  double signore;                // SIGNORE
  double total = 0.0;            // counted entries in all
};

// Counts the entries (see above) and returns the sums of |log| and of log^2
// over them.
struct LogSums {
  double abs = 0.0, squares = 0.0;
};
LogSums count_entries(ScaleModel& w);

// Geometric-mean scaling: passes of scalcol and scalrow while the average
// deviation exp(mean |log |a| - s[j] - s[n + i]|) falls, stays above 1 and
// fewer than `passes` passes ran, each deviation logged as
// "Pass%2ld. Average def.%16.9e"; then the factors divide the file.
void scalgeo(ScaleModel& w, std::int32_t passes);
// Column half-step: s[j] := the mean of log |a| - s[n + i] over column j's
// counted entries; returns the sum of |log |a| - s[n + i] - s[j]| before the
// step.
double scalcol(ScaleModel& w);
// Row half-step: s[n + i] := the mean of log |a| - s[j] over row i's counted
// entries; returns the sum of |log |a| - s[j] - s[n + i]| before the step.
double scalrow(ScaleModel& w);
// Least-squares scaling: the log-scales that minimise the sum of
// (log |a| - s[n + i] - s[j])^2 over the counted entries, by at most
// `passes` iterations of conjugate gradients (the first one the row means),
// with the deviation exp(sqrt(sum of squares) / count) logged as
// "Pass%2ld. Average def.%12.6e" before (pass 0) and after (the iterations
// after the first); then the factors divide the file. A deviation of 1
// leaves every factor at 1.
void scalcr(ScaleModel& w, std::int32_t passes);
// Column equilibration: every active column divided by its largest
// magnitude in active rows (1 when that is at most TZER), which multiplies
// s[j].
void colequil(ScaleModel& w);
// Row equilibration: the same for every row over the entries of active
// columns (1 for removed rows); every value of the file divided by its
// row's maximum.
void rowequil(ScaleModel& w);

// Objective normalisation: the costs (and, by the context's switches, the
// second per-column vector `second` and every value of the column file)
// divided by a factor from the largest |c_j| of the active columns over
// OBJNORM (with the switches: sqrt of the largest second[j]^2 or |a| over
// OBJNORM); logged as "Obj. scaled %8.2e". Returns the factor (1 when it
// would be below TZER or OBJNORM is not positive).
double scalobj(PresolveContext& ctx, const std::int32_t* colstart, double* colval, const std::int32_t* stat,
               double* cost, double* second);
// Right-hand-side normalisation of the row constants mrhs. RHSNORM above
// TZER: every active row with |mrhs[i]| > RHSNORM is divided by
// f = |mrhs[i]| / RHSNORM (constant, finite bounds, entries; dscal[n + i]
// multiplied by f; f[i] keeps the row's divisor, 1 for the others), and 1
// is returned. RHSNORM in [-TZER, TZER]: nothing changes. RHSNORM below
// -TZER: one factor max(largest active |mrhs[i]| / -RHSNORM, 1e-8), logged
// as "Rhs. scaled %8.2e", divides every row constant and every finite column
// and row bound, and is returned.
double scalrhs(PresolveContext& ctx, const std::int32_t* colstart, const std::int32_t* rowind, double* colval,
               const std::int32_t* stat, double* mrhs, double* ub, double* lb, double* dscal, double* f);

}  // namespace orbe

// One scaling run of the presolve: geometric-mean or least-squares
// log-scales, then equilibration, the factors applied to the model and
// multiplied into xdscal; and the normalisations of the objective and the
// right-hand sides.
#include "engine/presolve/kaldr/scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/presolve/kaldr/presolve.h"

namespace orbe {

namespace {

// The least squares stop when the preconditioned residual r'D^-1 r has
// fallen to this share of its first value.
constexpr double kLeastSquaresStop = 1e-20;

bool active(const ScaleModel& w, std::int32_t k) { return w.stat[k] > -2; }
std::int32_t columns(const ScaleModel& w) { return w.ctx.n; }
std::int32_t lines(const ScaleModel& w) { return w.ctx.n + w.ctx.m; }

// Column j's counted entries: the first count[j] slots of its range.
std::int32_t counted_end(const ScaleModel& w, std::int32_t j) {
  return w.colstart[j] + static_cast<std::int32_t>(w.count[j]);
}

void log_pass(PresolveContext& ctx, const char* format, std::int32_t pass, double deviation) {
  presolve_logf(ctx, format, "Pass", static_cast<long>(pass), ". Average def.", deviation);
}
constexpr const char* kGeometricLine = "%s%2ld%s%16.9e";
constexpr const char* kLeastSquaresLine = "%s%2ld%s%12.6e";

// The log-scales turned into factors, which divide every value of every
// column's range (by the column's factor, then by the row's).
void divide_by_factors(ScaleModel& w) {
  const std::int32_t n = columns(w);
  for (std::int32_t k = 1; k <= lines(w); ++k) w.s[k] = std::exp(w.s[k]);
  for (std::int32_t j = 1; j <= n; ++j)
    for (std::int32_t k = w.colstart[j]; k < w.colstart[j + 1]; ++k)
      w.colval[k] = w.colval[k] / w.s[j] / w.s[n + w.rowind[k]];
}

}  // namespace

LogSums count_entries(ScaleModel& w) {
  const std::int32_t n = columns(w);
  LogSums sums;
  w.total = 0.0;
  for (std::int32_t k = 1; k <= lines(w); ++k) w.count[k] = 0.0;
  for (std::int32_t j = 1; j <= n; ++j) {
    if (!active(w, j)) continue;
    // The entries of removed rows to the end; the largest magnitude of the others.
    std::int32_t last = w.colstart[j + 1] - 1;
    double largest = 0.0;
    for (std::int32_t k = w.colstart[j]; k <= last;) {
      if (active(w, n + w.rowind[k])) {
        largest = std::max(largest, std::fabs(w.colval[k]));
        ++k;
        continue;
      }
      std::swap(w.rowind[k], w.rowind[last]);
      std::swap(w.colval[k], w.colval[last]);
      --last;
    }
    // The counted ones to the front, with their logarithms.
    const double h = std::max(largest, 1.0) * w.signore;
    std::int32_t at = w.colstart[j];
    for (std::int32_t k = w.colstart[j]; k <= last; ++k) {
      if (!(std::fabs(w.colval[k]) > h)) continue;
      std::swap(w.rowind[k], w.rowind[at]);
      std::swap(w.colval[k], w.colval[at]);
      const double L = std::log(std::fabs(w.colval[at]));
      w.logs[at] = L;
      w.count[j] += 1.0;
      w.count[n + w.rowind[at]] += 1.0;
      sums.abs += std::fabs(L);
      sums.squares += L * L;
      ++at;
    }
    w.total += w.count[j];
  }
  return sums;
}

double scalcol(ScaleModel& w) {
  const std::int32_t n = columns(w);
  double deviation = 0.0;
  for (std::int32_t j = 1; j <= n; ++j) {
    if (!active(w, j) || w.count[j] == 0.0) continue;
    double sum = 0.0;
    for (std::int32_t k = w.colstart[j]; k < counted_end(w, j); ++k) {
      const double t = w.logs[k] - w.s[n + w.rowind[k]];
      deviation += std::fabs(t - w.s[j]);
      sum += t;
    }
    w.s[j] = sum / w.count[j];
  }
  return deviation;
}

double scalrow(ScaleModel& w) {
  const std::int32_t n = columns(w);
  double deviation = 0.0;
  for (std::int32_t k = n + 1; k <= lines(w); ++k) w.sums[k] = 0.0;
  for (std::int32_t j = 1; j <= n; ++j) {
    if (!active(w, j)) continue;
    for (std::int32_t k = w.colstart[j]; k < counted_end(w, j); ++k) {
      const std::int32_t r = n + w.rowind[k];
      const double t = w.logs[k] - w.s[j];
      w.sums[r] += t;
      deviation += std::fabs(t - w.s[r]);
    }
  }
  for (std::int32_t r = n + 1; r <= lines(w); ++r)
    if (w.count[r] > 0.0) w.s[r] = w.sums[r] / w.count[r];
  return deviation;
}

void scalgeo(ScaleModel& w, std::int32_t passes) {
  // 1.-2.
  const double sum = count_entries(w).abs;
  for (std::int32_t k = 1; k <= lines(w); ++k) w.s[k] = 0.0;
  // 3.-5. A pass runs while the deviation falls.
  std::int32_t pass = 0;
  double deviation = 1.0;
  if (w.total > 0.0 && std::exp(sum / w.total) > 1.0) {
    double previous = std::exp(sum / w.total);
    log_pass(w.ctx, kGeometricLine, 0, previous);
    scalcol(w);
    deviation = std::exp(scalrow(w) / w.total);
    pass = 1;
    while (deviation > 1.0 && pass < passes && deviation < previous) {
      previous = deviation;
      log_pass(w.ctx, kGeometricLine, pass, deviation);
      scalcol(w);
      deviation = std::exp(scalrow(w) / w.total);
      ++pass;
    }
  }
  log_pass(w.ctx, kGeometricLine, pass, deviation);
  // 6.
  divide_by_factors(w);
}

void scalcr(ScaleModel& w, std::int32_t passes) {
  const std::int32_t n = columns(w), nm = lines(w);
  const double squares = count_entries(w).squares;
  const double before = w.total > 0.0 ? std::exp(std::sqrt(squares) / w.total) : 1.0;
  log_pass(w.ctx, kLeastSquaresLine, 0, before);
  if (before <= 1.0) return;
  // The normal equations M rho + Z gamma = sigma, Z' rho + N gamma = tau
  // (M, N the counts, Z the pattern, sigma and tau the row and column sums
  // of the logarithms) by conjugate gradients preconditioned with the
  // counts. The first iteration is rho = M^-1 sigma with gamma = 0; the
  // residual then lives on the columns alone, and every later iteration
  // moves it to the other kind of line, so `resid` holds the current one on
  // its lines (the other lines keep stale values) and the product with the
  // search direction `dir` is needed there only: one sweep over the counted
  // entries per iteration.
  double* x = w.s;
  double* dir = w.sums;
  double* resid = w.resid;
  for (std::int32_t k = 1; k <= nm; ++k) x[k] = dir[k] = resid[k] = 0.0;
  auto each_entry = [&](auto&& f) {
    for (std::int32_t j = 1; j <= n; ++j) {
      if (!active(w, j)) continue;
      for (std::int32_t k = w.colstart[j]; k < counted_end(w, j); ++k) f(j, n + w.rowind[k], w.logs[k]);
    }
  };
  each_entry([&](std::int32_t, std::int32_t r, double L) { x[r] += L; });
  for (std::int32_t r = n + 1; r <= nm; ++r)
    if (w.count[r] > 0.0) x[r] /= w.count[r];
  each_entry([&](std::int32_t j, std::int32_t r, double L) { resid[j] += L - x[r]; });
  // The lines of the residual: [first, last]; the others are [ofirst, olast].
  std::int32_t first = 1, last = n, ofirst = n + 1, olast = nm;
  auto weighted = [&](std::int32_t a, std::int32_t b) {
    double sum = 0.0;
    for (std::int32_t k = a; k <= b; ++k)
      if (w.count[k] > 0.0) sum += resid[k] * resid[k] / w.count[k];
    return sum;
  };
  double sk = weighted(first, last);
  const double s0 = sk;
  double previous = 0.0;
  std::int32_t iterations = 1;
  while (iterations < passes && sk > kLeastSquaresStop * s0) {
    const double beta = iterations == 1 ? 0.0 : sk / previous;
    for (std::int32_t k = first; k <= last; ++k)
      dir[k] = (w.count[k] > 0.0 ? resid[k] / w.count[k] : 0.0) + beta * dir[k];
    for (std::int32_t k = ofirst; k <= olast; ++k) {
      dir[k] *= beta;
      resid[k] = 0.0;
    }
    // The other lines' part of A dir (off the diagonal) and dir' A dir.
    double curvature = 0.0;
    const bool to_rows = ofirst > n;
    each_entry([&](std::int32_t j, std::int32_t r, double) {
      const double t = dir[j] + dir[r];
      curvature += t * t;
      if (to_rows)
        resid[r] += dir[j];
      else
        resid[j] += dir[r];
    });
    if (!(curvature > 0.0)) break;
    const double alpha = sk / curvature;
    for (std::int32_t k = ofirst; k <= olast; ++k) resid[k] = -alpha * (resid[k] + w.count[k] * dir[k]);
    for (std::int32_t k = 1; k <= nm; ++k) x[k] += alpha * dir[k];
    std::swap(first, ofirst);
    std::swap(last, olast);
    previous = sk;
    sk = weighted(first, last);
    ++iterations;
  }
  double after = 0.0;
  each_entry([&](std::int32_t j, std::int32_t r, double L) {
    const double t = L - x[r] - x[j];
    after += t * t;
  });
  divide_by_factors(w);
  log_pass(w.ctx, kLeastSquaresLine, iterations - 1, std::exp(std::sqrt(after) / w.total));
}

void colequil(ScaleModel& w) {
  const std::int32_t n = columns(w);
  for (std::int32_t j = 1; j <= n; ++j) {
    if (!active(w, j)) continue;
    double largest = 0.0;
    for (std::int32_t k = w.colstart[j]; k < w.colstart[j + 1]; ++k)
      if (active(w, n + w.rowind[k])) largest = std::max(largest, std::fabs(w.colval[k]));
    if (largest <= w.ctx.TZER) largest = 1.0;
    w.s[j] *= largest;
    for (std::int32_t k = w.colstart[j]; k < w.colstart[j + 1]; ++k) w.colval[k] /= largest;
  }
}

void rowequil(ScaleModel& w) {
  const std::int32_t n = columns(w);
  double* largest = w.resid;
  for (std::int32_t r = n + 1; r <= lines(w); ++r) largest[r] = 0.0;
  for (std::int32_t j = 1; j <= n; ++j) {
    if (!active(w, j)) continue;
    for (std::int32_t k = w.colstart[j]; k < w.colstart[j + 1]; ++k) {
      const std::int32_t r = n + w.rowind[k];
      if (active(w, r)) largest[r] = std::max(largest[r], std::fabs(w.colval[k]));
    }
  }
  for (std::int32_t r = n + 1; r <= lines(w); ++r) {
    if (!active(w, r) || largest[r] <= w.ctx.TZER) largest[r] = 1.0;
    w.s[r] *= largest[r];
  }
  for (std::int32_t j = 1; j <= n; ++j)
    for (std::int32_t k = w.colstart[j]; k < w.colstart[j + 1]; ++k) w.colval[k] /= largest[n + w.rowind[k]];
}

void scaling(PresolveContext& ctx, const std::int32_t* colstart, std::int32_t* rowind, double* colval, double* logs,
             double* cost, double* mrhs, double* ub, double* lb, const std::int32_t* stat, double* dscal, double* s,
             std::int32_t method, std::int32_t passes, double* work4, double* work5, double* work6, double signore,
             std::int32_t& /*rc*/) {
  const std::int32_t n = ctx.n, nm = ctx.n + ctx.m;
  // 1.
  presolve_logf(ctx, " ");
  presolve_logf(ctx, "Process: scaling");
  for (std::int32_t k = 1; k <= nm; ++k) s[k] = 1.0;
  ScaleModel w{ctx, colstart, rowind, colval, logs, stat, s, work4, work5, work6, signore};
  // 2.-3.
  if (method == 2 || method == 4) scalgeo(w, passes);
  if (method == 3 || method == 5) scalcr(w, passes);
  if (method >= 1 && method <= 3) {
    colequil(w);
    rowequil(w);
  }
  // 4. Costs and finite bounds; the matrix is divided already.
  auto finite = [&](double bound) { return std::fabs(bound) <= ctx.BIG; };
  for (std::int32_t j = 1; j <= n; ++j) {
    cost[j] /= s[j];
    if (finite(lb[j])) lb[j] *= s[j];
    if (finite(ub[j])) ub[j] *= s[j];
  }
  for (std::int32_t k = n + 1; k <= nm; ++k) {
    mrhs[k - n] /= s[k];
    if (finite(lb[k])) lb[k] /= s[k];
    if (finite(ub[k])) ub[k] /= s[k];
  }
  for (std::int32_t k = 1; k <= nm; ++k) dscal[k] *= s[k];
  // 5.
  presolve_logf(ctx, "Scaling done...");
}

double scalobj(PresolveContext& ctx, const std::int32_t* colstart, double* colval, const std::int32_t* stat,
               double* cost, double* second) {
  const std::int32_t n = ctx.n;
  const std::int32_t slots = colstart[n + 1] - 1;
  double largest = 0.0;
  for (std::int32_t j = 1; j <= n; ++j)
    if (stat[j] > -2) largest = std::max(largest, std::fabs(cost[j]));
  double factor = ctx.OBJNORM > 0.0 ? largest / ctx.OBJNORM : 1.0;
  if (ctx.OBJNORM > 0.0 && (ctx.normsw1 > 0 || ctx.normsw2 > 0)) {
    double v = 0.0;
    if (ctx.normsw1 > 0)
      for (std::int32_t j = 1; j <= n; ++j)
        if (stat[j] > -2) v = std::max(v, second[j] * second[j]);
    if (ctx.normsw2 > 0)
      for (std::int32_t k = 1; k <= slots; ++k) v = std::max(v, std::fabs(colval[k]));
    if (v > ctx.TZER) factor = std::sqrt(v / ctx.OBJNORM);
  }
  if (factor < ctx.TZER) factor = 1.0;
  presolve_logf(ctx, "%s%8.2e", "Obj. scaled ", factor);
  for (std::int32_t j = 1; j <= n; ++j) cost[j] /= factor;
  if (ctx.normsw1 > 0)
    for (std::int32_t j = 1; j <= n; ++j) second[j] /= factor;
  if (ctx.normsw2 > 0)
    for (std::int32_t k = 1; k <= slots; ++k) colval[k] /= factor;
  return factor;
}

double scalrhs(PresolveContext& ctx, const std::int32_t* colstart, const std::int32_t* rowind, double* colval,
               const std::int32_t* stat, double* mrhs, double* ub, double* lb, double* dscal, double* f) {
  const std::int32_t n = ctx.n, m = ctx.m;
  auto finite = [&](double bound) { return std::fabs(bound) <= ctx.BIG; };
  if (ctx.RHSNORM >= -ctx.TZER) {
    // One divisor per row; a target of (nearly) 0 gives none.
    for (std::int32_t i = 1; i <= m; ++i) {
      f[i] = 1.0;
      if (ctx.RHSNORM > ctx.TZER && stat[n + i] > -2 && std::fabs(mrhs[i]) > ctx.RHSNORM)
        f[i] = std::fabs(mrhs[i]) / ctx.RHSNORM;
      if (f[i] == 1.0) continue;
      mrhs[i] /= f[i];
      if (finite(lb[n + i])) lb[n + i] /= f[i];
      if (finite(ub[n + i])) ub[n + i] /= f[i];
      dscal[n + i] *= f[i];
    }
    for (std::int32_t j = 1; j <= n; ++j)
      for (std::int32_t k = colstart[j]; k < colstart[j + 1]; ++k) colval[k] /= f[rowind[k]];
    return 1.0;
  }
  // One factor for the whole model.
  double largest = 0.0;
  for (std::int32_t i = 1; i <= m; ++i)
    if (stat[n + i] > -2) largest = std::max(largest, std::fabs(mrhs[i]));
  const double factor = std::max(largest / -ctx.RHSNORM, 1e-8);
  presolve_logf(ctx, "%s%8.2e", "Rhs. scaled ", factor);
  for (std::int32_t i = 1; i <= m; ++i) mrhs[i] /= factor;
  for (std::int32_t k = 1; k <= n + m; ++k) {
    if (finite(lb[k])) lb[k] /= factor;
    if (finite(ub[k])) ub[k] /= factor;
  }
  return factor;
}

}  // namespace orbe

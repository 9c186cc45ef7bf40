/*
 * Checks the dual side of an LP answer against the problem data and collects what does not fit as
 * faults. Reduced costs are recomputed from the costs, the matrix and y, then columns and rows go
 * through the same tests of multiplier sign, position on the bound and open sides. Multipliers
 * resting on finite bounds are summed along the way into a dual value, which is compared with the
 * objective at the end. Each comparison allows a relative tolerance plus the rounding of the given
 * numbers, as told by the resolution function.
 */
#include "tests/support/duals_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace duals {

namespace {

// The negated comparison makes NaN count as open too, along with magnitudes of 1e20 and above.
bool open(double bound) { return !(std::fabs(bound) < 1e20); }

std::string num(double v) {
  std::ostringstream o;
  o.precision(10);
  o << v;
  return o.str();
}

// Rows follow the columns in one index and are printed from 1: with n = 3, index 4 is "row 2".
std::string name(const Lp& lp, int v) {
  return v < lp.n ? "column " + std::to_string(v + 1) : "row " + std::to_string(v - lp.n + 1);
}

}  // namespace

double exact(double) { return 0.0; }

void Faults::add(const std::string& check, int index, const std::string& text) {
  list.push_back({check, index, text});
  ++count[check];
}

bool Faults::has(const std::string& check, int index) const {
  return std::any_of(list.begin(), list.end(), [&](const Fault& f) { return f.check == check && f.index == index; });
}

std::string Faults::counts() const {
  std::string s;
  for (const auto& [check, k] : count) s += (s.empty() ? "" : ", ") + check + " " + std::to_string(k);
  return s;
}

std::string Faults::text() const {
  std::map<std::string, int> shown;
  std::string s;
  for (const Fault& f : list) {
    // At most three faults per check are written out; counts() gives the full totals.
    if (++shown[f.check] <= 3) s += f.check + ": " + f.text + "\n";
  }
  return s;
}

Faults check(const Lp& lp, const Answer& a, double tol, Resolution resolution) {
  const int m = lp.m, n = lp.n;
  Faults out;
  double dual = 0.0, dual_spread = std::isnan(a.objective) ? 0.0 : resolution(a.objective);
  // A multiplier resting on a bound adds to the dual value; on an open bound
  // it must be zero.
  const auto rests = [&](int v, double mult, double spread, double scale, double bound) {
    if (mult == 0.0) return;
    if (open(bound)) {
      if (std::fabs(mult) > tol * scale + spread) {
        out.add("open side", v, name(lp, v) + " has multiplier " + num(mult) + " on an open bound");
      }
      // A tiny multiplier within tolerance is dropped here: 1e-9 times a bound of 1e20 would add
      // 1e11 to the dual value.
      return;
    }
    dual += mult * bound;
    dual_spread += spread * std::fabs(bound);
  };
  // The sign a status asks of the multiplier d (a column's reduced cost, a
  // row's y): none at a fixed value, zero when basic or between the bounds.
  const auto sign = [&](int v, int code, double d, double spread, double scale) {
    double viol = 0.0;
    if (code == kBasic || code == kSuperbasic) viol = std::fabs(d);
    if (code == kLower) viol = std::max(-d, 0.0);
    if (code == kUpper) viol = std::max(d, 0.0);
    // Rounding comes off before scaling: d = -0.003 at a lower bound with spread 0.001 and scale 2
    // gives 0.001.
    viol = std::max(0.0, viol - spread) / scale;
    out.max_dual = std::max(out.max_dual, viol);
    if (viol > tol) {
      out.add("sign", v, name(lp, v) + " status " + std::to_string(code) + " with multiplier " + num(d));
    }
  };
  const auto on_bound = [&](int v, int code, double lo, double up) {
    const double x = a.x[v], spread = resolution(x);
    // A status that claims an open bound is off it wherever x lies.
    const auto off = [&](double b) { return open(b) || std::fabs(x - b) > tol * std::max(1.0, std::fabs(b)) + spread; };
    if (((code == kLower || code == kFixed) && off(lo)) || ((code == kUpper || code == kFixed) && off(up))) {
      out.add("bound", v,
              name(lp, v) + " status " + std::to_string(code) + " at " + num(x) + " in [" + num(lo) + ", " + num(up) +
                  "]");
    }
  };
  const auto visit = [&](int v, double d, double spread, double scale, double lo, double up) {
    const int code = a.status[v];
    if (code == kOutside) return;
    sign(v, code, d, spread, scale);
    on_bound(v, code, lo, up);
    // A fixed entry counts once, through its lower bound; on_bound has already held x to both.
    if (code == kLower || code == kFixed) rests(v, d, spread, scale, lo);
    if (code == kUpper) rests(v, d, spread, scale, up);
  };
  for (int j = 0; j < n; ++j) {
    double d = lp.c[j], spread = 0.0, scale = std::max(1.0, std::fabs(lp.c[j]));
    for (const auto& [row, v] : lp.cols[j]) {
      d -= v * a.y[row];
      spread += std::fabs(v) * resolution(a.y[row]);
      // The largest term sets the scale, so what remains when terms near 1000 cancel is judged
      // against 1000.
      scale = std::max(scale, std::fabs(v * a.y[row]));
    }
    if (!a.d.empty() && a.status[j] != kBasic && a.status[j] != kOutside &&
        std::fabs(d - a.d[j]) > tol * scale + spread + resolution(a.d[j])) {
      out.add("c - A'y", j, name(lp, j) + " reduced cost " + num(a.d[j]) + ", c - A'y " + num(d));
    }
    // The recomputed d is passed on, so the sign tests also work when the answer brings no reduced
    // costs.
    visit(j, d, spread, scale, lp.lb[j], lp.ub[j]);
  }
  for (int i = 0; i < m; ++i) {
    const double y = a.y[i];
    visit(n + i, y, resolution(y), std::max(1.0, std::fabs(y)), lp.rl[i], lp.ru[i]);
  }
  if (!std::isnan(a.objective) &&
      std::fabs(dual - a.objective) > tol * std::max(1.0, std::fabs(a.objective)) + dual_spread) {
    // Index -1 marks a fault that belongs to no single column or row.
    out.add("gap", -1, "dual value " + num(dual) + " against the objective " + num(a.objective));
  }
  return out;
}

void expect_none(const Faults& f) {
  if (f.empty()) return;
  ADD_FAILURE() << f.text() << "dual faults by check: " << f.counts();
}

}  // namespace duals

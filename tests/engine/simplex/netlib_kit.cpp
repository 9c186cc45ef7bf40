/*
 * Loads benchmark LPs into the engine, solves them and certifies each answer against a copy of the
 * model that the engine did not produce. The engine keeps its model and answer in global arrays,
 * so the order of calls matters: read() fills them, solve() runs on them, and check() picks up the
 * answer left there. snapshot() copies the arrays as they stand, while reference() builds the same
 * layout from the file. For a scaled run, scale_model() goes between the read and the solve, and
 * unscale_answer() between the solve and the check.
 */
#include "tests/engine/simplex/netlib_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/lpopt.h"
#include "tests/engine/simplex/lp_kit.h"
#include "tests/support/duals_kit.h"
#include "tests/support/mpsref_kit.h"
#include "tests/support/test_support.h"

namespace netlib {

namespace {

// Bounds of this magnitude or more count as open. The MPS reader has its own infinity, which
// reference() maps onto this one.
constexpr double kInf = 1e20;

// The comparison is strict, so a bound of exactly 1e20 is open.
bool finite(double v) { return std::fabs(v) < kInf; }

std::string num(double v) {
  std::ostringstream o;
  o.precision(12);
  o << v;
  return o.str();
}

}  // namespace

std::vector<Instance> instances() { return instances_of("netlib"); }

// A missing folder or table gives an empty list, not a failure; callers decide whether to skip.
std::vector<Instance> instances_of(const std::string& set) {
  std::vector<Instance> out;
  const std::filesystem::path dir = orbe_test::shared_data_dir(set);
  if (dir.empty()) return out;
  std::ifstream in(dir / "optima.tsv");
  std::string line;
  std::getline(in, line);  // heading
  while (std::getline(in, line)) {
    std::istringstream f(line);
    Instance r;
    int integers = 0;
    // Blank or incomplete lines are passed over. The integer count is read only to reach the
    // optimum behind it.
    if (!(f >> r.name >> r.rows >> r.columns >> r.nonzeros >> integers >> r.optimum)) continue;
    r.file = dir / (r.name + ".mps");
    out.push_back(r);
  }
  return out;
}

// The outer loop runs over the names, which gives the caller's order; a name listed twice is
// returned twice. Only the netlib set is searched.
std::vector<Instance> instances(const std::vector<std::string>& names) {
  const std::vector<Instance> all = instances();
  std::vector<Instance> out;
  for (const std::string& n : names) {
    for (const Instance& in : all)
      if (in.name == n) out.push_back(in);
  }
  return out;
}

int read(const Instance& in, const std::vector<std::string>& parameter_lines) {
  using namespace orbe;
  // The start comes first so that the parameter lines act on the fresh engine, and they in turn
  // come before the read they are meant to govern.
  lpkit::start();
  for (const std::string& l : parameter_lines) {
    ftext<256> line;
    line = l;
    xprlin(line);
  }
  xfnmps = in.file.string();
  xconv();
  return xrtcod;
}

Model snapshot() {
  using namespace orbe;
  Model md;
  md.m = xm;
  md.n = xn;
  const int nj = xm + xn;
  // Slot 0 of row and val is a dummy, so val.size() is always the 1-based position of the next
  // entry. With two entries in column 1, start[1] is 1 and start[2] is 3. The closing start[n + 1]
  // lets the last column be walked like the others.
  md.start.assign(md.n + 2, 0);
  md.row.assign(1, 0);
  md.val.assign(1, 0.0);
  for (int j = 1; j <= md.n; ++j) {
    md.start[j] = static_cast<std::int32_t>(md.val.size());
    for (int p = xjcp[j]; p < xjcp[j + 1]; ++p) {
      md.row.push_back(xia[p]);
      md.val.push_back(xa[p]);
    }
  }
  md.start[md.n + 1] = static_cast<std::int32_t>(md.val.size());
  md.cost.assign(nj + 1, 0.0);
  md.lb.assign(nj + 1, 0.0);
  md.ub.assign(nj + 1, 0.0);
  for (int j = 1; j <= nj; ++j) {
    md.cost[j] = j <= md.n ? xcost[j] : 0.0;
    // Anything beyond 1e20 is cut to exactly 1e20, so open bounds compare equal to those of
    // reference().
    md.lb[j] = xlb[j] <= -kInf ? -kInf : xlb[j];
    md.ub[j] = xub[j] >= kInf ? kInf : xub[j];
  }
  md.objcn = xobjcn;
  return md;
}

Model reference(const Instance& in) {
  mpsref::Model f;
  const std::string err = mpsref::read(in.file, f);
  EXPECT_EQ(err, "") << in.file;
  Model md;
  if (!err.empty()) return md;
  md.m = f.m;
  md.n = f.n;
  md.start.assign(md.n + 2, 0);
  md.row.assign(1, 0);
  md.val.assign(1, 0.0);
  for (int j = 1; j <= md.n; ++j) {
    md.start[j] = static_cast<std::int32_t>(md.val.size());
    for (auto [r, v] : f.col[j]) {
      md.row.push_back(r);
      md.val.push_back(v);
    }
  }
  md.start[md.n + 1] = static_cast<std::int32_t>(md.val.size());
  const int nj = md.n + md.m;
  md.cost.assign(nj + 1, 0.0);
  md.lb.assign(nj + 1, 0.0);
  md.ub.assign(nj + 1, 0.0);
  const auto open = [](double v) { return v >= mpsref::kInf ? kInf : v <= -mpsref::kInf ? -kInf : v; };
  for (int j = 1; j <= md.n; ++j) {
    md.cost[j] = f.cost[j];
    md.lb[j] = open(f.lb[j]);
    md.ub[j] = open(f.ub[j]);
  }
  // The logical of row i takes minus the activity: bounds [-U, -L].
  for (int i = 1; i <= md.m; ++i) {
    // A row with activity in [1.5, 4] gives its logical the bounds [-4, -1.5]. The open sides are
    // tested first so that they become this kit's 1e20 and not the reader's infinity negated.
    md.lb[md.n + i] = f.row_up[i] >= mpsref::kInf ? -kInf : -f.row_up[i];
    md.ub[md.n + i] = f.row_lo[i] <= -mpsref::kInf ? kInf : -f.row_lo[i];
  }
  md.objcn = f.objcn;
  return md;
}

std::vector<std::string> differences(const Model& a, const Model& b, int limit) {
  std::vector<std::string> out;
  auto note = [&](const std::string& s) {
    if (static_cast<int>(out.size()) < limit) out.push_back(s);
  };
  // The tolerance is relative to the first value: near 1000 a gap of about 1e-9 passes, and below
  // 1 in magnitude the limit is 1e-12 absolute.
  auto same = [](double x, double y) { return x == y || std::fabs(x - y) <= 1e-12 * std::max(1.0, std::fabs(x)); };
  // With different counts the indices of the two models no longer match, so the comparison ends
  // here with one note. The entry counts leave out the dummy slot.
  if (a.m != b.m || a.n != b.n || a.val.size() != b.val.size()) {
    note("rows " + std::to_string(a.m) + "/" + std::to_string(b.m) + ", columns " + std::to_string(a.n) + "/" +
         std::to_string(b.n) + ", entries " + std::to_string(a.val.size() - 1) + "/" + std::to_string(b.val.size() - 1));
    return out;
  }
  for (int j = 1; j <= a.n; ++j) {
    // Entries of a column in any order.
    std::vector<std::pair<int, double>> x, y;
    for (int p = a.start[j]; p < a.start[j + 1]; ++p) x.emplace_back(a.row[p], a.val[p]);
    for (int p = b.start[j]; p < b.start[j + 1]; ++p) y.emplace_back(b.row[p], b.val[p]);
    // Pairs sort by row and then by value, so the order in which a reader stored a column does not
    // matter.
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    bool eq = x.size() == y.size();
    for (std::size_t k = 0; eq && k < x.size(); ++k) eq = x[k].first == y[k].first && same(x[k].second, y[k].second);
    if (!eq) note("entries of column " + std::to_string(j));
    if (!same(a.cost[j], b.cost[j])) note("cost of column " + std::to_string(j) + ": " + num(a.cost[j]) + "/" + num(b.cost[j]));
  }
  for (int j = 1; j <= a.n + a.m; ++j) {
    const std::string what = j <= a.n ? "column " + std::to_string(j) : "row " + std::to_string(j - a.n);
    if (!same(a.lb[j], b.lb[j]) || !same(a.ub[j], b.ub[j])) {
      note("bounds of " + what + ": [" + num(a.lb[j]) + ", " + num(a.ub[j]) + "]/[" + num(b.lb[j]) + ", " +
           num(b.ub[j]) + "]");
    }
  }
  if (!same(a.objcn, b.objcn)) note("objective constant " + num(a.objcn) + "/" + num(b.objcn));
  return out;
}

// With every logical basic the duals are zero, so each reduced cost is the cost itself and no
// factorisation is needed.
bool slack_dual_feasible(const Model& md, double tol) {
  for (int j = 1; j <= md.n; ++j) {
    const double lb = md.lb[j], ub = md.ub[j], c = md.cost[j];
    if (finite(lb) && finite(ub) && std::fabs(ub - lb) <= 1e-8) continue;  // fixed
    if (!finite(lb) && !finite(ub)) {
      if (std::fabs(c) > tol) return false;
    } else if (finite(ub) && (!finite(lb) || c < 0.0)) {
      if (c > tol) return false;  // at its upper bound
    } else if (c < -tol) {
      return false;  // at its lower bound
    }
  }
  return true;
}

Run solve() {
  using namespace orbe;
  Run r;
  int sense = 1;
  const auto t0 = std::chrono::steady_clock::now();
  // Cleared before the call so that a count left by an earlier solve is not reported as this
  // one's.
  xcalps = 0;
  xsolmp(sense, r.status, r.phase, r.objective);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.rc = xrtcod;
  r.ertyp = xertyp;
  r.iterations = xiter;
  r.handed = xcalps;
  return r;
}

std::string Check::text() const {
  std::string s;
  const std::size_t n = std::min<std::size_t>(faults.size(), 10);
  for (std::size_t k = 0; k < n; ++k) s += faults[k] + "\n";
  if (faults.size() > n) s += "... " + std::to_string(faults.size() - n) + " more\n";
  return s;
}

// Reads the engine's arrays as they are now, so it belongs after the solve and before the next
// read.
Check check(const Model& md, double optimum, double tol) { return check(md, lpkit::engine_solution(), optimum, tol); }

namespace {

// Rewrites the model for the dual check: indices become 0-based and the logicals' bounds turn back
// into row ranges, so [-4, -1.5] becomes rl = 1.5 and ru = 4.
duals::Lp host_terms(const Model& md) {
  duals::Lp lp;
  lp.m = md.m;
  lp.n = md.n;
  lp.cols.resize(md.n);
  for (int j = 1; j <= md.n; ++j) {
    lp.c.push_back(md.cost[j]);
    lp.lb.push_back(md.lb[j]);
    lp.ub.push_back(md.ub[j]);
    for (int p = md.start[j]; p < md.start[j + 1]; ++p) lp.cols[j - 1].emplace_back(md.row[p] - 1, md.val[p]);
  }
  for (int i = 1; i <= md.m; ++i) {
    lp.rl.push_back(-md.ub[md.n + i]);
    lp.ru.push_back(-md.lb[md.n + i]);
  }
  return lp;
}

}  // namespace

// Faults are collected through all three stages without stopping at the first, so one call shows
// everything wrong with an answer. The activities and the objective are recomputed from x and the
// copy of the model, not taken from the engine.
Check check(const Model& md, const Answer& answer, double optimum, double tol) {
  Check c;
  const int m = md.m, n = md.n;
  const std::vector<double>& xx = answer.x;
  // 1. Row activities, logicals and bounds.
  std::vector<double> act(m + 1, 0.0);
  double cx = 0.0;
  for (int j = 1; j <= n; ++j) {
    const double v = xx[j];
    cx += md.cost[j] * v;
    for (int p = md.start[j]; p < md.start[j + 1]; ++p) act[md.row[p]] += md.val[p] * v;
  }
  // The violation is measured against 1 + |bound|: a value of 4.00001 over a bound of 4 gives 1e-5
  // / 5 = 2e-6, a fault at 1e-6. The largest ratio is kept even when it is within tol.
  auto bound_fault = [&](const char* what, int index, double v, double lo, double hi) {
    double viol = 0.0, ref = 0.0;
    if (finite(lo) && v < lo) {
      viol = lo - v;
      ref = lo;
    } else if (finite(hi) && v > hi) {
      viol = v - hi;
      ref = hi;
    }
    const double rel = viol / (1.0 + std::fabs(ref));
    c.max_primal = std::max(c.max_primal, rel);
    if (rel > tol) {
      c.faults.push_back(std::string(what) + " " + std::to_string(index) + ": " + num(v) + " outside [" + num(lo) +
                         ", " + num(hi) + "]");
    }
  };
  for (int j = 1; j <= n; ++j) bound_fault("column", j, xx[j], md.lb[j], md.ub[j]);
  for (int i = 1; i <= m; ++i) {
    // Row bounds L = -ub(logical), U = -lb(logical).
    bound_fault("row", i, act[i], -md.ub[n + i], -md.lb[n + i]);
    // With a zero shift the logical is just minus the activity.
    const double s = answer.shift[i] - act[i];
    if (std::fabs(xx[n + i] - s) > tol * (1.0 + std::fabs(s))) {
      c.faults.push_back("logical of row " + std::to_string(i) + ": " + num(xx[n + i]) + " against " + num(s));
    }
  }
  // Taken before the dual faults are appended, so the first primal_faults entries of the list are
  // the primal ones.
  c.primal_faults = c.faults.size();
  // 2. The duals by the tests' dual check, in the host's terms: the row
  //    multipliers are the engine's, a row's value its activity.
  duals::Answer a;
  // The iterators skip the unused slot 0. x first gets the n columns; the loop below appends the m
  // row activities, in step with the statuses.
  a.x.assign(xx.begin() + 1, xx.begin() + 1 + n);
  a.y.assign(answer.pi.begin() + 1, answer.pi.begin() + 1 + m);
  for (int j = 1; j <= n + m; ++j) {
    a.status.push_back(lpkit::status_code(answer.key[j], md.lb[j], md.ub[j], j > n));
    if (j > n) a.x.push_back(act[j - n]);
  }
  // Left without the objective constant, because host_terms() does not pass one on.
  a.objective = cx;
  const duals::Faults df = duals::check(host_terms(md), a, tol);
  for (const duals::Fault& f : df.list) c.faults.push_back(f.check + ": " + f.text);
  c.dual_faults = df.list.size();
  c.max_dual = df.max_dual;
  // 3. Objective.
  c.objective = cx + md.objcn;
  if (std::isnan(optimum)) return c;  // no reference value: the certificate alone
  c.relerr = std::fabs(c.objective - optimum) / std::max(1.0, std::fabs(optimum));
  if (c.relerr > tol) c.faults.push_back("objective " + num(c.objective) + " against " + num(optimum));
  return c;
}

// These are expectations, not assertions, so the check still runs and reports after a failed run.
Check expect_optimal(const Run& r, const Model& md, double optimum) {
  EXPECT_EQ(r.rc, 0) << "message " << r.ertyp;
  EXPECT_EQ(r.status, 0);
  const Check c = check(md, optimum, 1e-6);
  EXPECT_TRUE(c.ok()) << c.text();
  return c;
}

// Rows are drawn before columns from one generator, so the column exponents for a seed also depend
// on m.
Scaling draw_scaling(int m, int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> exponent(-20, 20);
  Scaling s;
  s.row.assign(static_cast<std::size_t>(m) + 1, 0);
  s.col.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= m; ++i) s.row[i] = exponent(gen);
  for (int j = 1; j <= n; ++j) s.col[j] = exponent(gen);
  return s;
}

// Take a row exponent of 3 and a column exponent of -1: an entry 5 becomes 20 and a column value 4
// becomes 8, so the activity goes from 20 to 160, which is 2^3 times as much, as the row bounds
// do.
void scale_model(const Scaling& s) {
  using namespace orbe;
  for (int j = 1; j <= xn; ++j) {
    const int k = s.col[j];
    for (int p = xjcp[j]; p < xjcp[j + 1]; ++p) xa[p] = std::ldexp(xa[p], s.row[xia[p]] + k);
    xcost[j] = std::ldexp(xcost[j], k);
    // Open bounds stay untouched; a negative exponent would pull 1e20 below the limit and make it
    // a real bound.
    if (finite(xlb[j])) xlb[j] = std::ldexp(xlb[j], -k);
    if (finite(xub[j])) xub[j] = std::ldexp(xub[j], -k);
    // Whole values of the original column are no longer whole values of the scaled one, so the
    // marks would state a different restriction.
    xkey[j] &= ~(kKeyInteger | kKeyBinary);
  }
  for (int i = 1; i <= xm; ++i) {
    const int v = xn + i;
    if (finite(xlb[v])) xlb[v] = std::ldexp(xlb[v], s.row[i]);
    if (finite(xub[v])) xub[v] = std::ldexp(xub[v], s.row[i]);
  }
}

// Only the answer is mapped back; the engine's matrix, costs and bounds stay scaled, so check
// against reference() and not a snapshot taken after scaling. The keys need no change, since
// positive factors keep a variable on the same bound. A second call would apply the factors again.
void unscale_answer(const Scaling& s) {
  using namespace orbe;
  for (int j = 1; j <= xn; ++j) xx[j] = std::ldexp(xx[j], s.col[j]);
  for (int i = 1; i <= xm; ++i) {
    xx[xn + i] = std::ldexp(xx[xn + i], -s.row[i]);
    xmrhs[i] = std::ldexp(xmrhs[i], -s.row[i]);
    xpi[i] = std::ldexp(xpi[i], s.row[i]);
  }
}

// An empty list still prints the line, with the heading alone.
void print_names(const char* what, const std::vector<std::string>& names) {
  std::string s = what;
  for (const std::string& n : names) s += " " + n;
  std::printf("%s\n", s.c_str());
}

}  // namespace netlib

/*
 * Draws a small MIP from a seed, solves it through the host with LP preprocessing off and then on,
 * and judges whether the two results can both be right. Each solve is condensed into a Road
 * holding an outcome, a value and a fault text. compare() sets the two Roads against each other
 * and, for the MIP runs on small bounded models, against an enumerated optimum. Any contradiction
 * becomes text in a Verdict, and the sweeps count the verdicts and expect those texts empty.
 * Relaxations take the same path with integrality dropped and no enumeration.
 */
#include "tests/engine/mip/lppre_sweep_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <utility>

#include "tests/engine/mip/ipopt_kit.h"

namespace ipsweep {

namespace {

constexpr double kInf = lpkit::kInf;

// The minimal standard generator, so that the models are the same
// everywhere; next(k) is a draw from 0 .. k - 1.
struct Rng {
  std::minstd_rand0 g;
  int next(int range) { return static_cast<int>(g() % static_cast<unsigned>(range)); }
};

// Coefficients: small integers and halves (6.5 as in a row whose integer
// column holds no integer in the range its partner leaves).
constexpr double kCoefficients[] = {1, -1, 2, -2, 3, -3, 0.5, -1.5, 2.5, 6.5, -6.5, 4};

// Decides whether a model can be enumerated: finite bounds throughout, at most two continuous
// columns and at most 20000 integer combinations. Models from random_mip() that pass the bound
// test stay well below that: eight columns with three general integers of four values and five 0-1
// columns give 64 * 32 = 2048.
bool enumerable(const lpkit::DenseLp& lp) {
  double points = 1.0;
  int continuous = 0;
  for (int j = 1; j <= lp.n; ++j) {
    if (lp.lb[j] <= -kInf / 2 || lp.ub[j] >= kInf / 2) return false;
    if (lp.type[j] != 0) {
      // Rounding inwards counts just the integers inside the bounds: [-0.5, 2.5] gives 2 - 0 + 1 =
      // 3.
      points *= std::floor(lp.ub[j]) - std::ceil(lp.lb[j]) + 1.0;
    } else {
      ++continuous;
    }
  }
  return continuous <= 2 && points <= 20000.0;
}

// Solves once through the host and turns its reply into a Road. Every return that leaves the
// outcome at `other` also sets a fault, which matters because consistent() accepts two equal
// `other` outcomes.
Road road(const lpkit::DenseLp& lp, bool preprocessing) {
  std::vector<std::pair<std::string, double>> options = {
      {"xippre", -1},   {"xlppre", preprocessing ? 0.0 : -1.0},
      {"xglgap", 1e-9}, {"xrimpr", 1e-9},
      {"xtolin", 1e-7}, {"xtolx", 1e-7},
      {"xmxmin", 0.02}};
  const ipkit::HostResult r = ipkit::solve_on_host(lp, options);
  Road d;
  if (!r.returned) {
    d.fault = "host error";
    return d;
  }
  // Message 3: the time limit, without a solution.
  if (r.errorcode_ext != 0 && r.phase == 1 && r.status == 4 && r.errmessage.rfind("0003 ", 0) == 0) {
    // Tested ahead of the general failure below and left without a fault, so that compare() can
    // set the model aside instead of reporting it.
    d.outcome = Outcome::stopped;
    return d;
  }
  if (r.errorcode_ext != 0) {
    d.fault = "failure: " + r.errmessage;
    return d;
  }
  d.fval = r.fval;
  if (r.phase == 1) {
    if (r.status == 0) d.outcome = Outcome::optimal;
    if (r.status == 1) d.outcome = Outcome::infeasible;
  } else if (r.phase == 0) {
    // A phase 0 reply can also be unbounded; status 2 covers both that and the undecided case, so
    // the text of line1 has to tell them apart.
    if (r.status == 0) d.outcome = Outcome::optimal;
    if (r.status == 1) d.outcome = Outcome::infeasible;
    if (r.status == 2)
      d.outcome = r.line1.find("infeasible or unbounded") != std::string::npos ? Outcome::undecided
                                                                                : Outcome::unbounded;
  }
  if (d.outcome == Outcome::other) {
    d.fault = "status " + std::to_string(r.status) + " phase " + std::to_string(r.phase) + " (" + r.line1 + ")";
    return d;
  }
  if (d.outcome != Outcome::optimal) {
    if (!r.x.empty()) d.fault = "a point came back without an optimum";
    return d;
  }
  // The tolerances here are ten times wider than the 1e-7 passed as xtolin and xtolx, so a point
  // at the solver's own limit is not reported.
  const std::string bad = mipcheck::check_point(lp, r.x, 1e-6, 1e-6);
  if (!bad.empty()) {
    d.fault = bad;
    return d;
  }
  // fval is in the minimising sense, so a maximised objective of 7 must be compared as -7.
  const double cx = (lp.maximise ? -1.0 : 1.0) * mipcheck::objective(lp, r.x);
  if (std::fabs(cx - r.fval) > 1e-6 * std::max(1.0, std::fabs(r.fval)))
    d.fault = "c.x " + std::to_string(cx) + " against fval " + std::to_string(r.fval);
  return d;
}

// Relative to b, but absolute below 1: for b = 2000 the allowance is 0.002, for b = 0.01 it is
// 1e-6.
bool same_value(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

// Whether two outcomes can both be right: the same, or one undecided
// between the other's infeasible and unbounded. With integer columns an
// unbounded relaxation is undecided too: its integer points may be none.
bool consistent(const Road& a, const Road& b, bool integer) {
  const auto open = [](Outcome o) {
    return o == Outcome::infeasible || o == Outcome::unbounded || o == Outcome::undecided;
  };
  const auto undecided = [&](Outcome o) {
    return o == Outcome::undecided || (integer && o == Outcome::unbounded);
  };
  // An undecided side rules out just an optimum (and `stopped` or `other`) on the other side. For
  // a pure LP, unbounded against infeasible falls through to the plain comparison and is a
  // disagreement.
  if (undecided(a.outcome)) return open(b.outcome);
  if (undecided(b.outcome)) return open(a.outcome);
  if (a.outcome != b.outcome) return false;
  return a.outcome != Outcome::optimal || same_value(a.fval, b.fval);
}

std::string describe(const Road& d) {
  std::string s = name(d.outcome);
  if (d.outcome == Outcome::optimal) s += " " + std::to_string(d.fval);
  return s;
}

}  // namespace

const char* name(Outcome o) {
  switch (o) {
    case Outcome::optimal: return "optimal";
    case Outcome::infeasible: return "infeasible";
    case Outcome::unbounded: return "unbounded";
    case Outcome::undecided: return "infeasible or unbounded";
    case Outcome::stopped: return "stopped";
    default: return "other";
  }
}

// Builds the model around a random point that respects the column bounds and integrality; the
// right-hand sides are then placed relative to it. The draws form one sequence, so adding,
// removing or reordering one changes what follows for every seed, including seeds that tests name
// by number.
lpkit::DenseLp random_mip(int seed) {
  Rng r{std::minstd_rand0(static_cast<std::uint_fast32_t>(seed) * 7919u + 104729u)};
  const int n = 3 + r.next(6), m = 2 + r.next(4);
  lpkit::DenseLp lp(m, n);
  std::vector<double> point(n + 1, 0.0);
  int general = 0;
  for (int j = 1; j <= n; ++j) {
    const int kind = r.next(20);
    // Kinds 7 to 12 give general integers until there are three, then fall back to 0-1 columns,
    // which keeps the enumeration small.
    if (kind <= 6 || (kind <= 12 && general >= 3)) {
      lp.type[j] = 1;  // 0-1
      lp.lb[j] = 0;
      lp.ub[j] = 1;
      point[j] = r.next(2);
    } else if (kind <= 12) {
      ++general;
      lp.type[j] = 1;
      lp.lb[j] = -r.next(3);
      lp.ub[j] = lp.lb[j] + 1 + r.next(3);
      point[j] = lp.lb[j] + r.next(static_cast<int>(lp.ub[j] - lp.lb[j]) + 1);
    } else if (kind == 13) {
      lp.type[j] = 1;  // free integer
      lp.lb[j] = -kInf;
      lp.ub[j] = kInf;
      point[j] = r.next(5) - 2;
    } else if (kind == 14) {
      lp.type[j] = 1;  // integer bounded below only
      lp.lb[j] = 0;
      lp.ub[j] = kInf;
      point[j] = r.next(4);
    } else if (kind <= 17) {
      const double lows[] = {0.0, -1.5, 0.5};
      lp.lb[j] = lows[r.next(3)];
      lp.ub[j] = lp.lb[j] + 0.5 * (1 + r.next(8));
      // The point lies at 0, 1/4, 1/2, 3/4 or all of the column's width.
      point[j] = lp.lb[j] + (lp.ub[j] - lp.lb[j]) * 0.25 * r.next(5);
    } else if (kind == 18) {
      lp.lb[j] = -kInf;  // free continuous
      lp.ub[j] = kInf;
      point[j] = 0.5 * (r.next(7) - 3);
    } else if (r.next(2) == 0) {
      lp.lb[j] = 0;
      lp.ub[j] = kInf;
      point[j] = 0.5 * r.next(5);
    } else {
      lp.lb[j] = -kInf;
      lp.ub[j] = 2.5;
      point[j] = 2.5 - 0.5 * r.next(5);
    }
    lp.c[j] = r.next(3) == 0 ? 0.0 : (r.next(13) - 6) * (r.next(4) == 0 ? 0.5 : 1.0);
  }
  // The 12 must stay equal to the length of kCoefficients.
  const auto coefficient = [&] { return kCoefficients[r.next(12)]; };
  for (int i = 1; i <= m; ++i) {
    const int shape = r.next(20);
    if (shape < 3) {
      lp.at(i, 1 + r.next(n)) = coefficient();  // a singleton row
    } else if (shape < 8) {
      // q always differs from p, since the shift from p is 1 to n - 1 places, wrapping round. With
      // n = 5, p = 3 and a draw of 3, q = 1 + 6 % 5 = 2.
      const int p = 1 + r.next(n), q = 1 + (p + r.next(n - 1)) % n;  // two columns
      lp.at(i, p) = coefficient();
      lp.at(i, q) = coefficient();
    } else {
      for (int j = 1; j <= n; ++j)
        if (r.next(2) == 0) lp.at(i, j) = coefficient();
      // Guarantees an entry even when every draw above left its column out; it may overwrite one
      // already set.
      lp.at(i, 1 + r.next(n)) = coefficient();
    }
  }
  // Most columns are in some row; an empty one is left now and then.
  for (int j = 1; j <= n; ++j) {
    bool any = false;
    for (int i = 1; i <= m; ++i) any = any || lp.at(i, j) != 0.0;
    if (!any && r.next(4) != 0) lp.at(1 + r.next(m), j) = r.next(2) == 0 ? -1 : 1;
  }
  // Runs after the empty columns are filled, because the activity must include those entries.
  for (int i = 1; i <= m; ++i) {
    double act = 0.0;
    for (int j = 1; j <= n; ++j) act += lp.at(i, j) * point[j];
    const double slack = 0.5 * r.next(4);
    // The slack is at most 1.5, so a shift of 2 always cuts the point off in a one-sided row. In a
    // range row it does so for slack 0 or 0.5; with slack 1 the lower side becomes act - 1 - 1 + 2
    // = act and the point still fits.
    const double off = r.next(6) == 0 ? 2.0 : 0.0;  // now and then past the point
    switch (r.next(5)) {
      case 0: lp.rl[i] = -kInf; lp.ru[i] = act + slack - off; break;
      case 1: lp.rl[i] = act - slack + off; lp.ru[i] = kInf; break;
      case 2:
      case 3: lp.rl[i] = lp.ru[i] = act + (r.next(4) == 0 ? 0.5 * (1 + r.next(2)) : 0.0); break;
      default: lp.rl[i] = act - slack - 1.0 + off; lp.ru[i] = act + slack + off; break;
    }
  }
  lp.maximise = r.next(3) == 0;
  return lp;
}

namespace {

// Both roads on `lp`, and the enumeration where it runs and `enumerate`
// asks for it.
Verdict compare(const lpkit::DenseLp& lp, bool enumerate) {
  const Road off = road(lp, false), on = road(lp, true);
  Verdict v;
  v.solution = off.outcome == Outcome::optimal;
  v.off = off.outcome;
  if (!off.fault.empty()) v.point = "without preprocessing: " + off.fault;
  if (!on.fault.empty()) v.point += (v.point.empty() ? "" : "; ") + std::string("with preprocessing: ") + on.fault;
  v.stopped = off.outcome == Outcome::stopped || on.outcome == Outcome::stopped;
  // Faults are already recorded at this point; a stopped road has no outcome worth comparing.
  if (v.stopped) return v;
  bool integer = false;
  for (int j = 1; j <= lp.n; ++j) integer = integer || lp.type[j] != 0;
  if (!consistent(on, off, integer)) v.differ = "with preprocessing " + describe(on) + ", without " + describe(off);
  if (enumerate && enumerable(lp)) {
    v.enumerated = true;
    const mipcheck::Enumerated e = mipcheck::enumerate(lp);
    Road truth;
    // Finite bounds were required by enumerable(), so finding no point means infeasible and never
    // unbounded.
    truth.outcome = e.found ? Outcome::optimal : Outcome::infeasible;
    truth.fval = lp.maximise ? -e.value : e.value;
    for (const Road* d : {&off, &on}) {
      if (!consistent(*d, truth, integer)) {
        v.oracle += std::string(d == &off ? "without" : "with") + " preprocessing " + describe(*d) +
                    ", enumerated " + describe(truth) + "; ";
      }
    }
  }
  return v;
}

}  // namespace

lpkit::DenseLp relaxation(int seed) {
  lpkit::DenseLp lp = random_mip(seed);
  // The bounds stay as drawn, so a 0-1 column becomes a continuous one on [0, 1].
  for (int j = 1; j <= lp.n; ++j) lp.type[j] = 0;
  return lp;
}

Verdict run(int seed) { return compare(random_mip(seed), true); }

Verdict run_relaxation(int seed) { return compare(relaxation(seed), false); }

namespace {

// Counts of a sweep.
struct Figures {
  int models = 0, enumerated = 0, solutions = 0, stopped = 0, differ = 0, oracle = 0, points = 0;
  int infeasible = 0, unbounded = 0;  // outcomes without preprocessing
};

// Runs every seed in the closed range. The expectations are non-fatal, so one bad seed does not
// hide later ones, and the seed in the message is enough to rebuild the model.
Figures sweep_with(Verdict (*runner)(int), int from, int to) {
  Figures f;
  for (int seed = from; seed <= to; ++seed) {
    const Verdict v = runner(seed);
    ++f.models;
    f.enumerated += v.enumerated ? 1 : 0;
    f.solutions += v.solution ? 1 : 0;
    f.stopped += v.stopped ? 1 : 0;
    f.infeasible += v.off == Outcome::infeasible ? 1 : 0;
    f.unbounded += v.off == Outcome::unbounded ? 1 : 0;
    f.differ += v.differ.empty() ? 0 : 1;
    f.oracle += v.oracle.empty() ? 0 : 1;
    f.points += v.point.empty() ? 0 : 1;
    EXPECT_EQ(v.differ, "") << "seed " << seed;
    EXPECT_EQ(v.oracle, "") << "seed " << seed;
    EXPECT_EQ(v.point, "") << "seed " << seed;
  }
  return f;
}

}  // namespace

void sweep(int from, int to) {
  const Figures f = sweep_with(run, from, to);
  std::printf("seeds %d..%d: %d models, %d enumerated, %d with an optimum, %d stopped at the time limit; %d "
              "disagree on/off, %d against the enumeration, %d with a bad point or a failure\n",
              from, to, f.models, f.enumerated, f.solutions, f.stopped, f.differ, f.oracle, f.points);
}

void sweep_relaxations(int from, int to) {
  const Figures f = sweep_with(run_relaxation, from, to);
  std::printf("relaxations %d..%d: %d LPs, without preprocessing %d optimal, %d infeasible, %d unbounded; %d "
              "disagree on/off, %d with a bad point or a failure\n",
              from, to, f.models, f.solutions, f.infeasible, f.unbounded, f.differ, f.points);
}

}  // namespace ipsweep

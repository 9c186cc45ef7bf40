// tests/engine/mip/lppre_sweep_kit.h — seeded random small MIPs solved with
// LP preprocessing on and off through the host's solve entry, and the
// verdict of one model: both roads agree on the outcome and the optimum,
// every point that comes back is integral and feasible, and both agree with
// the enumerated optimum where the model is small enough to enumerate.
//
// The models mix 0-1, general integer (some free or bounded on one side
// only) and continuous columns (bounded, free or one-sided), rows of every
// kind (<=, >=, equalities, ranges; singleton and two-entry rows often),
// coefficients with halves so that implied bounds come out fractional, and
// right-hand sides around the activity of a random point, moved off it now
// and then so that some models have no integer point.
//
// Their LP relaxations (every column continuous) make a sweep of their own:
// free and one-sided columns in equality rows give unbounded LPs, and moved
// right-hand sides infeasible ones, next to the optima.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"

namespace ipsweep {

// Model `seed` of the sweep.
lpkit::DenseLp random_mip(int seed);
// Its LP relaxation: the same model with every column continuous.
lpkit::DenseLp relaxation(int seed);

// What one road gave, read from the host's result.
enum class Outcome {
  optimal,      // a value and a point
  infeasible,   // no integer point (or an infeasible relaxation)
  unbounded,    // the relaxation is unbounded
  undecided,    // infeasible or unbounded (the preprocessing's proof of dual infeasibility)
  stopped,      // the time limit ended the search without a solution (an integer equation
                //   over free integer columns without integer points has no end)
  other         // a failure, or a status these models should not give
};
const char* name(Outcome o);

struct Road {
  Outcome outcome = Outcome::other;
  double fval = 0.0;  // the host's value (the host minimises)
  std::string fault;  // a point that is not integral or feasible, or a failure's message
};

// The verdict of one seed: "" when both roads and the enumeration (where it
// runs) agree and every point checks; else what differs.
struct Verdict {
  std::string differ;    // preprocessing on against off
  std::string oracle;    // either road against the enumeration
  std::string point;     // a point that is not integral or feasible, or a failure
  bool enumerated = false;
  bool solution = false;  // the road without preprocessing found an optimum
  bool stopped = false;   // a road stopped at the time limit: nothing to compare
  Outcome off = Outcome::other;  // what the road without preprocessing gave
};
Verdict run(int seed);
// The verdict of relaxation `seed`: the same outcome on both roads (where
// the preprocessing leaves it infeasible or unbounded, the other road gives
// one of the two), the same optimum, and feasible points.
Verdict run_relaxation(int seed);

// Runs the seeds from..to, prints the figures (models, enumerated, with a
// solution, stopped, disagreements) and expects none.
void sweep(int from, int to);
// The same over the relaxations, with the outcomes without preprocessing
// counted (optimal, infeasible, unbounded).
void sweep_relaxations(int from, int to);

}  // namespace ipsweep

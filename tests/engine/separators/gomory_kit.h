// tests/engine/separators/gomory_kit.h — Gomory cuts alone in root passes
// of a public MIP (miplib3) through the root-pass kit, checked against the
// instance's x* and f*.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gomkit {

// What the passes did: the root LP value, the value after the last pass
// and f* (internal sense), the cuts stored, the passes run.
struct Outcome {
  double root = 0.0, last = 0.0, fstar = 0.0;
  int cuts = 0, passes = 0;
  // The share of the root gap f* - root that the passes closed (0 without a gap).
  double closed() const { return fstar - root > 1e-9 ? (last - root) / (fstar - root) : 0.0; }
};

// Runs `passes` root passes of `name` with only the Gomory family on
// (xgomct 2) and checks each (gtest failures): no routine that is not built
// is reached, every stored cut and every appended row holds at x* within
// 1e-6 max(1, |rhs|), every cut is a Gomory cut (family 1), and the LP
// value never exceeds f* by more than 1e-6 max(1, |f*|). The passes stop
// early when one ends the loop (an integral LP) or would stop it.
Outcome run(const std::string& name, int passes);
// The same with one other tableau family alone: every tableau level 0, then
// `on` sets the family's level; every cut must be of family `family`.
Outcome run_family(const std::string& name, int passes, int family, const std::function<void()>& on);

// A tableau family that runs alone: its name, its id and the setting that
// turns it on (level 1).
struct Family {
  const char* name;
  int id;
  void (*on)();
};
// Reduce & split (12), combined Gomory (15) and strong CG (7).
const std::vector<Family>& row_families();

}  // namespace gomkit

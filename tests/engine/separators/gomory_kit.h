// tests/engine/separators/gomory_kit.h — Gomory cuts alone in root passes
// of a public MIP (miplib3) through the root-pass kit, checked against the
// instance's x* and f*.
#pragma once

#include <string>

namespace gomkit {

// What the passes did: the root LP value and the value after the last
// pass (internal sense), the cuts stored, the passes run.
struct Outcome {
  double root = 0.0, last = 0.0;
  int cuts = 0, passes = 0;
};

// Runs `passes` root passes of `name` with only the Gomory family on
// (xgomct 2) and checks each (gtest failures): no routine that is not built
// is reached, every stored cut and every appended row holds at x* within
// 1e-6 max(1, |rhs|), every cut is a Gomory cut (family 1), and the LP
// value never exceeds f* by more than 1e-6 max(1, |f*|). The passes stop
// early when one ends the loop (an integral LP) or would stop it.
Outcome run(const std::string& name, int passes);

}  // namespace gomkit

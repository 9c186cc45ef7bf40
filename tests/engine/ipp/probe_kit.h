// tests/engine/ipp/probe_kit.h — probing on a public MIP checked against its
// optimum x*: the root-pass kit's start work with no cut-off, the clique
// table, the bound reduction over the model, then a probing sweep at xnodis
// 2 and one at 1; after each step x* must lie within every bound left and
// meet every implied fixing and conditional bound of the side x*(j) takes.
#pragma once

#include <string>
#include <vector>

namespace probekit {

// What the two sweeps found, and every way x* was cut off.
struct Outcome {
  int start = 0;                 // the kit's start code (rootkit::kMissing without the instance)
  int rc = 0;                    // the first failing xrtcod of the steps
  int reduced = 0;               // bounds the bound reduction tightened
  int fixed[2] = {0, 0};         // permanent fixings of the sweep at xnodis 2 and at 1
  int sides[2] = {0, 0};         // xnimcl after each
  int entries[2] = {0, 0};       // xnimpe after each
  int bounds[2] = {0, 0};        // xncbnd after each
  std::vector<std::string> faults;
};

Outcome run(const std::string& name);

// One line of the probing counts for the closing note.
std::string summary(const std::string& name, const Outcome& o);

// run() on each instance, with a test failure for a start or step that
// fails and for every fault; each instance's summary on standard output.
void expect_sound(const std::vector<std::string>& names);

}  // namespace probekit

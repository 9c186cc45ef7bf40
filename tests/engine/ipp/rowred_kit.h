// tests/engine/ipp/rowred_kit.h — the row reductions, duality fixing and
// LP-guided probing on a public MIP, checked against its optimum x*.
//
// Each run starts from the root-pass kit's start work (the root LP solved,
// root processing begun: unscaled model, xbbphs 3), builds the activity
// bounds and the clique table and then runs one of:
//
// - the hand sweep xtesro, xmipbr(0), xfixal, xrdcof without a cut-off:
//   after each step x* lies within every bound and satisfies every active
//   row as changed;
// - xfixcj alone: x* moved onto every fixing (the duality fixings and what
//   they forced) satisfies every row active before the step and costs no
//   more than x*;
// - xprolp with the cut-off f* + 1e-6 max(1, |f*|) (internal sense), so that
//   x* is the only kind of point it must keep: x* lies within every bound
//   afterwards, the fixings included.
#pragma once

#include <string>
#include <vector>

namespace rowredkit {

struct Outcome {
  int start = 0;      // the root-pass kit's start code (rootkit::kMissing without the instance)
  int rc = 0;         // the first failing xrtcod of the steps
  int inactivated = 0;  // sweep: rows xtesro removed
  int fixed = 0;        // columns on the bound-change stack the steps added
  int reduced = 0;      // sweep: coefficients xrdcof changed
  int direct = 0;       // xfixcj: xnfix; xprolp: the columns fixed by a failing side (xnchg)
  int moved = 0;        // xfixcj: fixings x* did not have; xprolp: probed columns (free 0-1 at its start)
  int proposal = 0;     // xprolp: xjbrvar
  std::vector<std::string> faults;
};

Outcome sweep(const std::string& name);
Outcome duality(const std::string& name);
Outcome lpprobe(const std::string& name);

// Each of the three on each instance, with a test failure for a start or a
// step that fails and for every fault; one line of counts per instance and
// step on standard output (for the closing note).
void expect_sound(const std::vector<std::string>& names);

}  // namespace rowredkit

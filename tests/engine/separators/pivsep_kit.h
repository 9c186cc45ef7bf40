// tests/engine/separators/pivsep_kit.h — what the tests of the pivoting
// separators (lift-and-project, pivot-and-reduce) share: the root LP of a
// fixture with the separators' objects built beside it and its starting
// basis to go back to, the check of a result against the dense tableau of
// the basis it ends in, and the walk that follows sigma pivot by pivot.
#pragma once

#include <string>
#include <vector>

#include "engine/cuts/rowset.h"
#include "engine/pools/manager.h"
#include "engine/sepobjects/cpctx.h"
#include "engine/sepobjects/lapobj.h"
#include "engine/sepobjects/parobj.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace pivkit {

// The root of a fixture brought there by the root-pass kit with every cut
// family off, a context (for its pair and work row) and both objects.
struct Root {
  // The root LP of `lp` (or of the public instance `name`); false when it
  // is integral, missing or fails. A root before is ended first.
  bool begin(const lpkit::DenseLp& lp);
  bool begin_file(const std::string& name);
  void release();  // the objects, the context, their manager
  // The starting basis back, refactorized, its basic values recomputed.
  bool restore();
  // The positions of the fractional basic integer structurals.
  std::vector<int> fractional_positions() const;
  // The disjunction x_j with multiplier 1 in the context's work row.
  orbe::SparseRow* disjunction(int j);
  orbe::CutPair* s() const { return ctx_->tabrow; }

  rootkit::RootRun run_;
  orbe::SizeClassManager* mgr_ = nullptr;
  orbe::CutPassContext* ctx_ = nullptr;
  orbe::LapObj* lap_ = nullptr;
  orbe::ParObj* par_ = nullptr;
  std::vector<int> head_;
  std::vector<std::int32_t> key_;
  std::vector<double> x_;
  int outlv_ = 0;

 private:
  bool objects();
};

// What is wrong with a result pair against the dense tableau of the current
// basis: its cut row must be the combination of the rows of its second
// row's basic variables with their multipliers; "" when it is.
std::string against_reference(const orbe::CutPair* p);

// sigma of the source row in the basis as it stands (built into src by
// xlpsrc from the object's A and B), with the object's x*, candidates,
// weights and f*, as the separator's loop computes it.
double sigma_now(orbe::LapObj* o, orbe::CutPair* src);

// For every fractional row of the root, runs of the separator with 1 .. 12
// iterations (xmiter) from the starting basis and generator state: every
// pivot a run makes beyond the one before lowers sigma by more than 1e-7, a
// run without a further pivot leaves it, no run makes more than 10, and
// each result is the disjunction's row in its final basis. The faults, one
// line each, and the pivots of the longest runs in all.
struct SigmaWalk {
  int pivots = 0;
  std::vector<std::string> faults;
};
SigmaWalk sigma_walk(Root& root);

using rootkit::joined;

}  // namespace pivkit

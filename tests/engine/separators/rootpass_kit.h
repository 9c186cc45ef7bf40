// tests/engine/separators/rootpass_kit.h — root processing's passes for the
// tests of the separators and the reductions, run by the engine's own code
// up to the separation stage, with what each pass did and an independent
// integer optimum to check it against.
//
// A run brings a MIP to root processing the way the integer driver does
// (the LP driver on the relaxation, then xipbeg: the phase's manager, the
// set-up and root LP, and the phase's cut pool when xusepl asks for it),
// starts root processing (xsupbg: unscaled model, xbbphs 3, the manager
// xmmhdl) and then runs passes. A pass is the pass loop of root processing
// without its reduction loop: the row classes and variable bounds (xsetrt,
// xsetvb), the tableau part (xsepta) when asked for, the activity bounds
// (xcamap), the reference stack count, and the classic part (xsepcl), all
// through the stage's table xspcal, so that a test may put a stand-in of
// its own in any entry after start(). The run ends as the phase ends:
// xmmhdl goes, xbbphs comes back, the phase's pool and manager go (end(),
// or the destructor).
//
// The switches start with every cut family off, the Euclidean reduction off
// and the coefficient reduction level 1 (2 would run the extended
// reduction): a test turns on what it is about. Routines that are not built
// yet stand in loudly: a pass that reaches one ends with rc 6, ertyp 500 and
// the routine's name in `placeholder`.
//
// x*: for a file of the public set miplib3 (tests/apps/miplib_kit.h) the
// instance is first solved on the host road at the settings of the set's
// end-to-end runs (no root processing, no cuts, tolerances 1e-6), its
// integer columns rounded, and the point checked against the model as the
// tests' own reader reads it: bounds, rows and c.x = f*, the optimum of
// optima.tsv (within 1e-6 relative). For a hand-made model the same is done
// when the test gives f* (Switches::fstar). x* holds the structural columns
// 1..xn in the engine's numbering (no LP preprocessing: the file's order).
// The solve is made once per instance and process.
//
// Typical use:
//
//   TEST(CoverCuts, OnP0033) {
//     ORBE_REQUIRE_SHARED_DATA("miplib3");
//     rootkit::Switches sw;
//     sw.covct = 2;                                   // the family under test
//     rootkit::RootRun run;
//     ASSERT_EQ(run.start_file("p0033", sw), 0);
//     for (int p = 1; p <= 3; ++p) {
//       const rootkit::Pass& r = run.pass();
//       ASSERT_EQ(r.rc, 0) << r.placeholder;
//       for (const rootkit::Cut& c : r.cuts) EXPECT_EQ(c.family, 4);
//       EXPECT_LE(r.lp_after, run.fstar_internal() + 1e-6);
//     }
//     EXPECT_EQ(rootkit::joined(run.xstar_faults()), "");  // no cut or row cuts x* off
//   }
//
// Values are the engine's: LP values xlpobj in the internal minimisation
// sense (the user's value negated for a maximisation), points and rows in
// the model's own units (root processing works unscaled).
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/simplex/lp_kit.h"
#include "tests/support/mpsref_kit.h"

namespace rootkit {

// Parameters of a run, set on the fresh engine before the model is read
// (the working copies xnocct, xnoict, xcovlv and xnored are derived from
// them after `more`).
struct Switches {
  int clict = 0;  // clique cuts (xclict; its working copy xnocct)
  int impli = 0;  // probing and implication cuts (ximpli; xnoict)
  int covct = 0;  // cover cuts (xcovct; xcovlv)
  int flwct = 0;  // flow cover cuts (xflwct)
  int flwpa = 0;  // flow path cuts (xflwpa)
  int mirct = 0;  // MIR cuts (xmirct)
  int zhcut = 0;  // zero-half cuts (xzhcut)
  int cored = 1;  // coefficient reduction level (xcored; xnored): 2 runs the extended reduction
  int eucrd = 0;  // Euclidean reduction (xeucrd)
  int usepl = 1;  // the phase's cut pool (xusepl)
  bool tableau = false;  // the tableau part in every pass (the tableau levels, xgomct ..., as they stand)
  bool xstar = true;     // establish x* (a hand-made model needs fstar too)
  bool whole = false;    // start() stops before root processing: root() runs it whole (xsupro)
  double fstar = std::numeric_limits<double>::quiet_NaN();  // optimum of a hand-made model, the user's sense
  std::function<void()> more;  // further parameter settings, after the ones above
};

using Coefs = std::map<int, double>;  // column -> coefficient

// A cut as the pool stored it: a.x <= rhs, with its family.
struct Cut {
  Coefs a;
  double rhs = 0.0;
  int family = 0;
};
// A row of the model: lo <= a.x <= hi (+-1e20 for an open side).
struct Row {
  int index = 0;
  Coefs a;
  double lo = 0.0, hi = 0.0;
};

// What one pass did.
struct Pass {
  int number = 0;
  double lp_before = 0.0, lp_after = 0.0;     // xlpobj at the pass's start and end
  std::vector<double> x_before, x_after;      // structural values, 1..xn (index 0 unused)
  std::vector<Cut> cuts;                      // the cuts the pool stored during the pass, in order
  std::vector<Row> rows;                      // the rows appended to the model during the pass
  int rc = 0, ertyp = 0;                      // xrtcod and xertyp at its end (0: the loop goes on)
  std::string placeholder;                    // the routine not built that ended it ("" none)
  bool would_stop = false;                    // the pass loop's stop test: no gain beyond xtolx, xnchg < 1
};

inline constexpr int kMissing = -2;    // start_file: the set or the instance is not present
inline constexpr int kNoOptimum = -3;  // x* asked for but not established (a test failure is added)

class RootRun {
 public:
  RootRun() = default;
  ~RootRun();
  RootRun(const RootRun&) = delete;
  RootRun& operator=(const RootRun&) = delete;

  // Brings `lp` to root processing. 0; the first failing xrtcod (8 or 9 for
  // an integral root LP, which ends the phase); -1 when the relaxation is
  // not optimal; kNoOptimum.
  int start(const lpkit::DenseLp& lp, const Switches& sw = {});
  // The same for the instance `name` of miplib3, read by the engine's MPS
  // reader; kMissing without the set or the instance (a test that needs it
  // calls ORBE_REQUIRE_SHARED_DATA("miplib3") first).
  int start_file(const std::string& name, const Switches& sw = {});

  // One pass (numbered from 1 in xsuppn).
  const Pass& pass();
  // Root processing whole (Switches::whole): xsupro, its cuts in one record
  // (number 0, rc and ertyp its codes, the LP values before and after), the
  // model descaled afterwards when xsupro scaled it back, so that bounds and
  // rows read in the model's units.
  const Pass& root();
  // Passes until n have run or one ended with a code; the number run.
  int passes(int n);
  const std::vector<Pass>& history() const { return history_; }
  // Every row the model has above xmold (the rows before the integer phase).
  std::vector<Row> rows_above_xmold() const;

  // x* (1..n), f* in the user's sense and in the internal one (the LP values').
  bool has_xstar() const { return !xstar_.empty(); }
  const std::vector<double>& xstar() const { return xstar_; }
  double fstar() const { return fstar_; }
  double fstar_internal() const { return maximise_ ? -fstar_ : fstar_; }
  // The cuts of every pass and the rows above xmold that x* violates by
  // more than tol relative to max(1, |side|), one line each (empty without
  // x* or without a fault).
  std::vector<std::string> xstar_faults(double tol = 1e-6) const;

  // Faults of x* against the model as root processing left it, within tol
  // (absolute): column bounds, every row but the local-branching row, and
  // every cut of history(). Before the rows, x* is moved into the bounds
  // (root processing may fix a column where its cost drives it, off x*);
  // such a move must keep every row of the model as given (md) and may not
  // raise c.x. The columns moved go to *moved.
  std::vector<std::string> root_faults(double tol, int* moved = nullptr) const;

  // The end of the phase; nothing when it has ended or did not start.
  void end();

 private:
  int apply(const Switches& sw);
  int begin();
  std::vector<Row> rows_from(int first) const;

  Switches sw_;
  bool started_ = false;
  bool maximise_ = false;
  std::vector<Pass> history_;
  std::vector<double> xstar_;
  double fstar_ = 0.0;
  mpsref::Model md_;  // the model as given (for x*)
};

// The lines, one per line, for a failure message.
std::string joined(const std::vector<std::string>& lines);

}  // namespace rootkit

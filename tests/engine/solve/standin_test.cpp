// No failure passes as success. A routine not built, reached inside a
// callee whose caller goes on (a pass of the simplex driver after which a
// later pass solves the LP; a node LP whose simplex sets the return code
// anew), fails the whole solve with return code 6 and message 500 naming
// it: on the host road in "errorcode_hv", "errorcode_ext" and "errmessage",
// on the stand-alone run in its exit code (the engine's return code), its
// message lines and the result files it says it did not write. A message
// number left without a failure in the integer phase decides nothing: the
// search runs to its known optimum.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/messages.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/retcode.h"
#include "engine/core/runfiles.h"
#include "engine/core/state.h"
#include "engine/mip/result.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/simplex.h"
#include "engine/solve/samain.h"
#include "tests/apps/run_kit.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/support/mipcheck_kit.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace orbe;

// Stand-ins for the dual simplex, each doing its one thing once per solve.
struct Doubles {
  static inline bool done = false;
  // A pass that reaches a routine not built and ends unsolved: the driver
  // goes on with a primal pass, which solves the LP.
  static void lp_pass() {
    if (done) return xdual();
    done = true;
    xplace("xtstlp");
    xcalps = 0;
    lpsta = 5;
  }
  // The first node LP of the integer phase reaches a routine not built,
  // then its dual simplex solves it (and sets the return code anew).
  static void node_lp() {
    if (xbbphs > 0 && !done) {
      done = true;
      xplace("xtstnd");
    }
    xdual();
  }
  // The first solve of the integer phase leaves a message number without a
  // failure behind.
  static void stale_message() {
    xdual();
    if (xbbphs > 0 && !done && xrtcod == 0) {
      done = true;
      xertyp = 41;
    }
  }
};

class NoFailurePassesAsSuccess : public ::testing::Test {
 protected:
  void SetUp() override { Doubles::done = false; }
};

// min -x1 - 2 x2 s.t. x1 + x2 <= 4, x1 + 3 x2 <= 6: the optimum -5 at (3, 1).
lpkit::DenseLp small_lp() {
  lpkit::DenseLp lp(2, 2);
  lp.row(1, -lpkit::kInf, 4, {1, 1});
  lp.row(2, -lpkit::kInf, 6, {1, 3});
  lp.c = {0, -1, -2};
  return lp;
}

// The stand-alone run in `dir` as the program runs it, with `dual` as the
// dual simplex (installed after the fresh start, as the method table is an
// engine word): the engine's run, then on a failure its message written and
// the result files it did not write; the exit code is the return code.
struct StandAlone {
  int exit_code = 0;
  std::string line1, line2;
  std::vector<std::string> missing;
};
StandAlone run_stand_alone(const fs::path& dir, void (*dual)()) {
  lpkit::start();
  xsimth.dual = dual;
  const fs::path home = fs::current_path();
  fs::current_path(dir);
  StandAlone r;
  xsamai();
  if (xrtcod > 0 || xsloc == -2) {
    if (xertyp != 0) xwrmsg();
    r.exit_code = xrtcod > 0 ? xrtcod : 2;
    r.line1 = std::string(xline1.trimmed());
    r.line2 = std::string(xline2.trimmed());
    r.missing = xrsmis();
  }
  lpkit::start();
  fs::current_path(home);
  return r;
}

// A folder with the model file and a profile naming it, its files named
// after the model.
fs::path folder(const std::string& name, const std::string& model, const std::string& lines) {
  const fs::path dir = orbe_test::fresh_folder(name);
  fs::copy_file(orbe_test::test_data_dir() / model, dir / model);
  orbe_test::write_file(dir / "xorbe.pro", "xfnmps = '" + model + "'\nxoutsl = 2\n" + lines);
  return dir;
}

// The failure as both roads must show it.
void expect_standin_failure(const ipkit::HostResult& h, const StandAlone& s, const std::string& routine) {
  ASSERT_TRUE(h.returned);
  // The failure is recorded (the solve step, or after the results the step
  // of no call), with the message of the routine.
  EXPECT_TRUE(h.errorcode_hv == -96 || h.errorcode_hv == 100) << h.errorcode_hv;
  EXPECT_EQ(h.errorcode_ext, 500);
  EXPECT_NE(h.errmessage.find(routine + " is not built in this version"), std::string::npos) << h.errmessage;
  EXPECT_EQ(s.exit_code, 6);
  EXPECT_EQ(s.line1, "0500 function execution rejected");
  EXPECT_EQ(s.line2, "     " + routine + " is not built in this version");
  // What the run says it did not write, it did not write.
  for (const std::string& l : s.missing) {
    const std::string file = l.substr(l.rfind(' ') + 1);
    EXPECT_FALSE(fs::exists(file)) << l;
  }
}

TEST_F(NoFailurePassesAsSuccess, AStandInInAPassOfTheSimplexDriverFailsTheSolve) {
  const ipkit::HostResult h =
      ipkit::solve_on_host(small_lp(), {{"xlppre", -1}}, [] { xsimth.dual = Doubles::lp_pass; });
  Doubles::done = false;
  const fs::path dir = folder("standin_lp", "example.mps", "");
  const StandAlone s = run_stand_alone(dir, Doubles::lp_pass);
  expect_standin_failure(h, s, "xtstlp");
  // The LP itself was solved by the later pass.
  EXPECT_EQ(h.status, 0);
  EXPECT_NEAR(h.fval, -5.0, 1e-9);
}

TEST_F(NoFailurePassesAsSuccess, AStandInInANodeLpFailsTheSearch) {
  const lpkit::DenseLp lp = ipkit::fixture("mip_knapsack.mps");
  const ipkit::HostResult h =
      ipkit::solve_on_host(lp, ipkit::plain_options(), [] { xsimth.dual = Doubles::node_lp; });
  Doubles::done = false;
  const fs::path dir = folder("standin_node", "mip_knapsack.mps", "xlppre = -1\nxippre = -1\nxheutp = -1\n");
  const StandAlone s = run_stand_alone(dir, Doubles::node_lp);
  expect_standin_failure(h, s, "xtstnd");
  // The search is not reported complete.
  EXPECT_EQ(h.phase, 1);
  EXPECT_TRUE(h.status == 3 || h.status == 4) << h.status;
  EXPECT_NE(ipsta, 0);
}

TEST_F(NoFailurePassesAsSuccess, AStaleMessageBeforeTheSearchDecidesNothing) {
  const lpkit::DenseLp lp = ipkit::fixture("mip_knapsack.mps");
  const ipkit::HostResult h =
      ipkit::solve_on_host(lp, ipkit::plain_options(), [] { xsimth.dual = Doubles::stale_message; });
  ASSERT_TRUE(Doubles::done);
  ASSERT_TRUE(h.returned);
  EXPECT_EQ(h.errorcode_ext, 0) << h.errmessage;
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.phase, 1);
  EXPECT_NEAR(h.fval, -31.0, 1e-9);
  EXPECT_EQ(mipcheck::check_point(lp, h.x, 1e-9, 1e-9), "");
}

}  // namespace

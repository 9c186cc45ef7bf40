// The exports inside the LP driver and the triplet model of the stand-alone
// run: a solve with an export reaches the optimum of the same solve without
// it, the exported files solve to it as well, and a failed export ends the
// solve.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/modfiles.h"
#include "engine/io/mpsread.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/lpopt.h"
#include "engine/solve/samain.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/mps_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

// The example LP (minimum -11.5, worked out in its comment lines).
constexpr double kOptimum = -11.5;

struct Outcome {
  int rc = 0, status = 0;
  double objective = 0.0;
};

// Reads a model file (MPS or triplet) and solves it with the export `wrmps`.
Outcome solve(const std::string& file, bool triplet, int wrmps, const std::string& fnnew = "create.mps") {
  mpskit::fresh();
  xoutlv = 0;
  xlppre = -1;
  xfnmps = file;
  if (triplet) {
    xrdtrp();
  } else {
    xconv();
  }
  EXPECT_EQ(xrtcod, 0) << xertyp;
  xwrmps = wrmps;
  xfnnew = fnnew;
  Outcome o;
  int direction = 1, phase = 0;
  xsolmp(direction, o.status, phase, o.objective);
  o.rc = xrtcod;
  return o;
}

std::string example() { return (orbe_test::test_data_dir() / "example.mps").string(); }

TEST(ExportInTheSolve, SameOptimumWithAndWithoutExport) {
  const Outcome plain = solve(example(), false, 0);
  ASSERT_EQ(plain.rc, 0);
  ASSERT_EQ(plain.status, 0);
  EXPECT_NEAR(plain.objective, kOptimum, 1e-9);
  for (int wrmps : {1, 2}) {
    SCOPED_TRACE(wrmps);
    const Outcome o = solve(example(), false, wrmps, wrmps == 1 ? "example_out.mps" : "create.mps");
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.status, plain.status);
    EXPECT_EQ(o.objective, plain.objective);
  }
  // The exported files solve to the same optimum.
  const Outcome from_mps = solve("example_out.mps", false, 0);
  EXPECT_EQ(from_mps.status, 0);
  EXPECT_NEAR(from_mps.objective, kOptimum, 1e-9);
  ASSERT_TRUE(std::filesystem::exists("example.trp"));
  const Outcome from_trp = solve("example.trp", true, 0);
  EXPECT_EQ(from_trp.status, 0);
  EXPECT_NEAR(from_trp.objective, kOptimum, 1e-9);
}

TEST(ExportInTheSolve, AFailedExportEndsTheSolve) {
  std::filesystem::create_directory("adir");
  const Outcome o = solve(example(), false, 1, "adir");
  EXPECT_EQ(o.rc, 3);
  EXPECT_EQ(xertyp, 30);
  EXPECT_EQ(xerfil, std::string_view("adir"));
  EXPECT_NE(lpsta, 0);
}

// The stand-alone run with xinfor = 2 reads the triplet file the profile
// names and solves it.
TEST(ExportInTheSolve, StandAloneRunReadsATripletModel) {
  const Outcome o = solve(example(), false, 2);
  ASSERT_EQ(o.rc, 0);
  mpskit::fresh();
  orbe_test::write_file("xorbe.pro", "xfnmps = 'example.trp'\nxinfor = 2\nxlppre = -1\nxoutlv = 0\n");
  xsamai();
  EXPECT_EQ(xrtcod, 0) << xertyp;
  EXPECT_EQ(xn, 3);
  EXPECT_NEAR(xlpfun, kOptimum, 1e-9);
  // A triplet file that is missing fails the run with the reader's message.
  orbe_test::write_file("xorbe.pro", "xfnmps = 'absent.trp'\nxinfor = 2\nxlppre = -1\nxoutlv = 0\n");
  mpskit::fresh();
  xsamai();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 30);
  rt::close_all();
}

}  // namespace

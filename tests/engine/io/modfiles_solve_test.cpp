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

// Reads an integer model and solves it (no preprocessing), exporting it to
// `fnnew` when that is not empty; xipfun, or NaN when no solution came.
double solve_mip(const std::string& file, const std::string& fnnew) {
  mpskit::fresh();
  xoutlv = 0;
  xlpmip = 1;
  xlppre = -1;
  xippre = -1;
  xfnmps = file;
  xconv();
  EXPECT_EQ(xrtcod, 0) << xertyp;
  xwrmps = fnnew.empty() ? 0 : 1;
  xfnnew = fnnew;
  int direction = 1, status = 0, phase = 0;
  double objective = 0.0;
  xsolmp(direction, status, phase, objective);
  EXPECT_EQ(xrtcod, 0) << xertyp;
  return xnints > 0 ? xipfun : std::nan("");
}

// An exported integer model reads back as it was: an integer column without
// bounds is written as free (not between +-32767, which made this model
// solve to -32767), and the upper bound 0 that MI leaves in this reader is
// written out for readers where MI leaves +inf.
TEST(ExportInTheSolve, AnExportedIntegerModelSolvesAsTheModelItself) {
  // min x + y + z: x free integer with x >= -50000, y in (-inf, 0] with
  // y >= -3, z integer in (-inf, 4] with z >= -7: optimum -50010.
  mpskit::model_file("freeint.mps", mpskit::lines({"NAME FREEINT", "ROWS", " N obj", " G limx", " G limy",
                                                   " G limz", "COLUMNS", " m1 'MARKER' 'INTORG'",
                                                   " x obj 1 limx 1", " z obj 1 limz 1", " m2 'MARKER' 'INTEND'",
                                                   " y obj 1 limy 1", "RHS", " rhs limx -50000 limy -3",
                                                   " rhs limz -7", "BOUNDS", " FR bnd x", " MI bnd y",
                                                   " MI bnd z", " UP bnd z 4", "ENDATA"}));
  EXPECT_NEAR(solve_mip("freeint.mps", "freeint_out.mps"), -50010.0, 1e-6);
  EXPECT_NEAR(solve_mip("freeint_out.mps", ""), -50010.0, 1e-6);
  const std::string text = orbe_test::read_file("freeint_out.mps");
  EXPECT_EQ(text.find("32767"), std::string::npos) << text;
  EXPECT_NE(text.find(" MI bnd       y"), std::string::npos) << text;
  EXPECT_NE(text.find(" UP bnd       y               0.0000"), std::string::npos) << text;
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

// The check of an LP answer after preprocessing against the model as given:
// a fault planted in the postsolved answer (a row's dual moved, a column's
// value moved, a basic variable taken out of the basis) is caught by the
// check; the clean-up solve on the model as given repairs it and only the
// repaired answer is reported, also in the solution file; with the clean-up
// held back the LP ends inaccurate (return code 4, message 43), never
// optimal, and no solution file claims an optimum.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/lpopt.h"
#include "engine/solve/pscert.h"
#include "tests/apps/run_kit.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"
#include "tests/engine/presolve/lpprep_kit.h"
#include "tests/engine/simplex/lp_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
using kaldrkit::make_lp;
using lpkit::DenseLp;
using lpkit::kInf;

// min x1 - x2 - 2 x3 with the doubleton equality row 1 that eliminates the
// free column 1 (the aggregator, option mask 256): the postsolve solves
// column 1 and the row's dual back from row 1.
DenseLp model(bool maximise) {
  DenseLp lp = make_lp({1, -1, -2}, {{3, 3, {1, 1, 0}}, {-kInf, 8, {1, 2, 1}}, {-kInf, 5, {-1, 1, 2}}},
                       {-kInf, 0, 0}, {kInf, 10, 10});
  if (maximise) {
    for (int j = 1; j <= lp.n; ++j) lp.c[j] = -lp.c[j];
    lp.maximise = true;
  }
  return lp;
}

// The faults a test plants in the postsolved answer before it is checked.
enum class Fault { kDual, kValue, kBasis };
Fault g_fault = Fault::kDual;

// Moves one thing of the reported answer: the dual of row 2 (which binds at
// the optimum), the value of column 3, or one basic decision of the
// postsolve (a basic structural made nonbasic at its lower bound).
void plant() {
  const int n = xn;
  switch (g_fault) {
    case Fault::kDual:
      xlpdj[n + 2] += 0.75;
      break;
    case Fault::kValue:
      xlpsol[3] += 0.5;
      break;
    case Fault::kBasis:
      for (int j = 1; j <= n; ++j) {
        if (xpskey[j] & kKeyBasic) {
          xpskey[j] &= ~(kKeyBasic | kKeyAtUpper);
          --xpsbas;
          break;
        }
      }
      break;
  }
}

const char* name_of(Fault f) { return f == Fault::kDual ? "dual" : f == Fault::kValue ? "value" : "basis"; }

// The log lines of the check and the clean-up, in order.
std::vector<std::string> check_lines() {
  std::vector<std::string> v;
  for (const std::string& l : orbe_test::captured())
    if (l.find("model as given") != std::string::npos) v.push_back(l);
  return v;
}

class PsCertificate : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override {
    xcrthk = PsHook{};
    lpkit::start();
  }
  // A solve with preprocessing, the fault planted and the clean-up as
  // asked, the LP solution file named into a folder of its own.
  prepkit::Solve solve(const DenseLp& lp, bool cleanup, const std::filesystem::path& file) {
    // The hook is an engine word: planted after the kit's fresh start.
    return prepkit::solve(lp, 0, [&] {
      xcrthk.plant = plant;
      xcrthk.cleanup = cleanup;
      xpreme = 256;
      xoutlv = 2;
      xoutsl = 2;
      xfnlps = file.string();
    });
  }
};

TEST_F(PsCertificate, AnAnswerThatPassesIsReportedWithoutACleanUp) {
  for (bool maximise : {false, true}) {
    SCOPED_TRACE(maximise ? "max" : "min");
    const DenseLp lp = model(maximise);
    const prepkit::Solve plain = prepkit::solve(lp, -1);
    ASSERT_EQ(plain.rc, 0);
    const prepkit::Solve pre = prepkit::solve(lp, 0, [] {
      xpreme = 256;
      xoutlv = 2;
    });
    EXPECT_EQ(pre.rc, 0);
    EXPECT_EQ(pre.status, 0);
    EXPECT_EQ(xcrtcu, 0);
    const std::vector<std::string> lines = check_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("check on the model as given passed"), std::string::npos) << lines[0];
    EXPECT_NEAR(pre.objective, plain.objective, 1e-9);
  }
}

TEST_F(PsCertificate, APlantedFaultIsCaughtAndTheCleanUpRepairsIt) {
  const std::filesystem::path dir = orbe_test::fresh_folder("pscert_repaired");
  for (const Fault f : {Fault::kDual, Fault::kValue, Fault::kBasis}) {
    for (bool maximise : {false, true}) {
      SCOPED_TRACE(std::string(name_of(f)) + (maximise ? ", max" : ", min"));
      g_fault = f;
      const DenseLp lp = model(maximise);
      const prepkit::Solve plain = prepkit::solve(lp, -1);
      ASSERT_EQ(plain.rc, 0);
      const std::filesystem::path file = dir / (std::string(maximise ? "max_" : "min_") + name_of(f) + ".lps");
      const prepkit::Solve r = solve(lp, true, file);
      EXPECT_EQ(r.rc, 0) << xertyp;
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(xcrtcu, 1);
      // The log: the failed check, the clean-up with its iterations, the
      // check of the repaired answer.
      const std::vector<std::string> lines = check_lines();
      ASSERT_GE(lines.size(), 3u);
      EXPECT_NE(lines.front().find("check on the model as given failed"), std::string::npos) << lines.front();
      EXPECT_NE(lines[lines.size() - 2].find("clean-up solve on the model as given: iterations"), std::string::npos);
      EXPECT_NE(lines.back().find("check on the model as given passed"), std::string::npos) << lines.back();
      // The reported answer passes the independent check, at the optimum.
      const lpkit::CheckResult c = lpkit::check(lp, r.answer, 1e-7);
      EXPECT_TRUE(c.ok()) << c.text();
      EXPECT_NEAR(r.objective, plain.objective, 1e-9);
      EXPECT_NEAR(c.objective, plain.objective, 1e-9);
      EXPECT_EQ(std::count_if(r.answer.key.begin() + 1, r.answer.key.end(),
                              [](std::int32_t k) { return (k & kKeyBasic) != 0; }),
                lp.m);
      // The solution file holds the repaired answer.
      const std::string text = orbe_test::read_file(file);
      EXPECT_NE(text.find("solution: optimal"), std::string::npos) << text;
    }
  }
}

TEST_F(PsCertificate, WithoutTheCleanUpAFaultyAnswerIsInaccurateNeverOptimal) {
  const std::filesystem::path dir = orbe_test::fresh_folder("pscert_inaccurate");
  const struct {
    Fault fault;
    int kind;  // the check that failed, as message 43 names it
    int status;
  } cases[] = {{Fault::kDual, 3, 3}, {Fault::kValue, 2, 5}, {Fault::kBasis, 6, 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(name_of(k.fault));
    g_fault = k.fault;
    const std::filesystem::path file = dir / (std::string(name_of(k.fault)) + ".lps");
    const prepkit::Solve r = solve(model(false), false, file);
    EXPECT_EQ(r.rc, 4);
    EXPECT_EQ(xertyp, 43);
    EXPECT_EQ(xerin1, k.kind);
    EXPECT_EQ(r.status, k.status);
    EXPECT_EQ(xlprst, k.status);
    EXPECT_EQ(xcrtcu, 0);
    EXPECT_TRUE(xline1.is_blank()) << xline1.view();
    EXPECT_FALSE(std::filesystem::exists(file)) << "a solution file for an answer that failed";
    xwrmsg();
    EXPECT_EQ(xline1.trimmed().substr(0, 43), "0043 LP solution inaccurate - largest viola");
  }
}

}  // namespace

// The cut audit on the hand-made pure-integer and 0-1 MIPs: on the host road
// at the defaults (LP preprocessing off, no initial heuristic), and with
// each cut family alone, every cut the pool stores before an incumbent
// exists keeps every feasible integer point that lies within the bounds
// standing at its store, the enumeration of the whole box being the oracle;
// and a planted cut that removes one feasible point is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/apps/miplib_audit_kit.h"
#include "tests/support/test_support.h"

namespace {

mpsref::Model read_model(const std::string& file) {
  mpsref::Model md;
  EXPECT_EQ(mpsref::read(orbe_test::test_data_dir() / file, md), "") << file;
  return md;
}

double objective(const mpsref::Model& md, const audit::Point& p) {
  double f = md.objcn;
  for (int j = 1; j <= md.n; ++j) f += md.cost[j] * p[j];
  return f;
}

std::string lines(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += l + "\n";
  return s;
}

// Each model with its feasible-point count and optimum as its header gives
// them (worked out apart from these tests): the enumeration is checked
// before it judges anything.
struct HandMip {
  const char* file;
  std::size_t feasible;
  double optimum;
};
const HandMip kHandMips[] = {
    {"audit_mknap.mps", 1861, -359.0},  // knapsack rows
    {"audit_pack.mps", 557, -27.0},     // set packing
    {"audit_link.mps", 244, 41.0},      // binaries opening small general integers
    {"audit_genint.mps", 921, 30.0},    // general integers only
};

class CutAuditHandMip : public testing::TestWithParam<HandMip> {};

TEST_P(CutAuditHandMip, NoStoredCutRemovesAFeasiblePoint) {
  const HandMip& h = GetParam();
  const mpsref::Model md = read_model(h.file);
  audit::Oracle oracle;
  oracle.points = audit::feasible_points(md);
  ASSERT_EQ(oracle.points.size(), h.feasible);
  double best = 1e30;
  for (const audit::Point& p : oracle.points) best = std::min(best, objective(md, p));
  ASSERT_EQ(best, h.optimum);

  const audit::Report r = audit::run(md, oracle);
  std::printf("%s\n", r.summary(h.file).c_str());
  ASSERT_TRUE(r.returned);
  EXPECT_TRUE(r.installed) << "the observer came after the pool";
  EXPECT_EQ(lines(r.errors), "");
  // Not a vacuous audit: the pool stored cuts and they were judged against points.
  EXPECT_GT(r.audited, 0);
  EXPECT_GT(r.pairs, 0);
  EXPECT_EQ(r.violations, 0) << lines(r.faults);
}

INSTANTIATE_TEST_SUITE_P(HandMade, CutAuditHandMip, testing::ValuesIn(kHandMips), [](const auto& info) {
  std::string s = info.param.file;
  s = s.substr(0, s.find('.'));
  return s;
});

// Each family alone, every other at 0, on the four models: its cuts judged
// on their own, not only those that the default families leave room for.
// Implication, flow cover and flow path cuts store none alone on these
// models (flow covers come at the defaults on audit_link; the public
// models' audit judges all three).
struct Family {
  const char* line;
  int id;
};
const Family kFamilies[] = {
    {"xgomct = 4", 1},  {"xclict = 4", 3},  {"xcovct = 3", 4},  {"xmirct = 4", 6},  {"xzhcut = 1", 26},
    {"xscgct = 1", 7},  {"xlapct = 1", 10}, {"xlp2ct = 1", 11}, {"xrasct = 3", 12}, {"xparct = 3", 13},
    {"xpr2ct = 1", 14}, {"xcgoct = 1", 15}, {"xmtrgo = 1", 16}, {"xmtrt1 = 1", 17}, {"xmtrt2 = 1", 18},
    {"xmtrt3 = 1", 19}, {"xmtrsp = 1", 20}, {"xmtlgo = 1", 21}, {"xmtlt1 = 1", 22}, {"xmtlt2 = 1", 23},
    {"xmtlt3 = 1", 24}, {"xmtlsp = 1", 25},
};

class CutAuditFamily : public testing::TestWithParam<Family> {};

TEST_P(CutAuditFamily, AloneItRemovesNoFeasiblePoint) {
  const Family& fam = GetParam();
  const std::vector<std::string> extra = {"xgomct = 0", "xclict = 0", "ximpli = 1", "xcovct = 0", "xflwct = 0",
                                          "xflwpa = 0", "xmirct = 0", fam.line};
  long audited = 0;
  for (const HandMip& h : kHandMips) {
    const mpsref::Model md = read_model(h.file);
    audit::Oracle oracle;
    oracle.points = audit::feasible_points(md);
    const audit::Report r = audit::run(md, oracle, extra);
    ASSERT_TRUE(r.returned);
    std::printf("%s\n", r.summary(std::string(h.file) + ", " + fam.line).c_str());
    audited += r.audited;
    EXPECT_EQ(lines(r.errors), "") << h.file;
    for (const auto& [f, n] : r.by_family) EXPECT_EQ(f, fam.id) << h.file << ": " << n << " cuts of family " << f;
    EXPECT_EQ(r.violations, 0) << h.file << "\n" << lines(r.faults);
  }
  EXPECT_GT(audited, 0) << "no cut of the family on any of the models";
}

INSTANTIATE_TEST_SUITE_P(HandMade, CutAuditFamily, testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.line).substr(0, 6); });

// A no-good cut on a feasible point p of the knapsack: the sum of x_j over
// p's ones less the sum over its zeros is at most (number of ones) - 1,
// which removes p and no other 0-1 point.
TEST(CutAudit, APlantedCutThatRemovesOneFeasiblePointIsReported) {
  const mpsref::Model md = read_model("audit_mknap.mps");
  audit::Oracle oracle;
  oracle.points = audit::feasible_points(md);
  ASSERT_FALSE(oracle.points.empty());
  // The empty packing: feasible, far from the optimum, and within every
  // bound that a valid root step leaves.
  const audit::Point& p = oracle.points.front();
  audit::Planted plant;
  double ones = 0.0;
  for (int j = 1; j <= md.n; ++j) {
    plant.a[j] = p[j] > 0.5 ? 1.0 : -1.0;
    ones += p[j];
  }
  plant.rhs = ones - 1.0;
  const audit::Report r = audit::run(md, oracle, {}, &plant);
  std::printf("%s\n", r.summary("audit_mknap.mps with a planted cut").c_str());
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(lines(r.errors), "");
  EXPECT_EQ(r.by_family.count(plant.family), 1u) << "the planted cut was not stored";
  EXPECT_EQ(r.violations, 1) << lines(r.faults);
  EXPECT_EQ(r.faulty_family.count(plant.family), 1u);
  ASSERT_FALSE(r.faults.empty());
  EXPECT_NE(r.faults.front().find("mixing cut (family 9"), std::string::npos) << r.faults.front();
  EXPECT_NE(r.faults.front().find("point 1 "), std::string::npos) << r.faults.front();
}

// A feasible reference point that an optimality-based fixing excludes: the
// audit of a public model stops there, reported and not failed, and judges
// nothing after it.
TEST(CutAudit, AFixingThatPutsTheReferencePointOutsideStopsTheAudit) {
  const mpsref::Model md = read_model("audit_dualfix.mps");
  ASSERT_EQ(md.n, 15);
  audit::Oracle oracle;
  oracle.rel = 1e-6;
  oracle.stop_outside = true;
  // The optimum of audit_mknap with X15 at 1.
  audit::Point x(16, 0.0);
  for (int j : {1, 3, 4, 7, 11, 14, 15}) x[j] = 1.0;
  ASSERT_EQ(objective(md, x), -358.0);
  oracle.points.push_back(x);
  const audit::Report r = audit::run(md, oracle);
  std::printf("%s\n", r.summary("audit_dualfix.mps").c_str());
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(lines(r.errors), "");
  EXPECT_TRUE(r.stopped);
  EXPECT_NE(r.stop.find("x*(X15) = 1 outside [0, 0]"), std::string::npos) << r.stop;
  EXPECT_GT(r.after_stop, 0);
  EXPECT_EQ(r.violations, 0) << lines(r.faults);
  EXPECT_EQ(r.stores, r.audited + r.after_stop + r.after_incumbent);
}

}  // namespace

// The side records' storage: appending within the capacity, refusing when
// full or absent without touching what is there, rescaling; and the sparser
// through the presolve, which records every combination it makes and makes
// none it cannot record.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/presolve/kaldr/siderec.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using namespace orbe;
using kaldrkit::Args;
using kaldrkit::make_lp;
using lpkit::kInf;

constexpr int kSparserMask = 1024;

// Storage for cap records, 1-based like the presolve's arrays.
struct Store {
  std::vector<std::int32_t> ints;
  std::vector<double> vals;
  std::int32_t count = 0;
  SideRecords side;
  explicit Store(int cap) : ints(4 * cap + 1, -7), vals(3 * cap + 1, -7.0) {
    side = SideRecords{ints.data(), vals.data(), cap, &count};
  }
};

TEST(SideRecords, AppendsInOrderAndRefusesWhenFullWithoutLosingARecord) {
  Store s(2);
  EXPECT_TRUE(add_side_record(s.side, 0, kSideSparser, 3, 1, -0.5, 2.0, 0.0));
  EXPECT_TRUE(add_side_record(s.side, 4, kSideUpper, 2, 3, 1.5, 10.0, 6.0));
  const std::vector<std::int32_t> ints = s.ints;
  const std::vector<double> vals = s.vals;
  EXPECT_EQ(ints, (std::vector<std::int32_t>{-7, 0, kSideSparser, 3, 1, 4, kSideUpper, 2, 3}));
  EXPECT_EQ(vals, (std::vector<double>{-7.0, -0.5, 2.0, 0.0, 1.5, 10.0, 6.0}));
  // Full: refused, nothing written anywhere.
  EXPECT_FALSE(add_side_record(s.side, 5, kSideLower, 1, 1, 1.0, 0.0, 1.0));
  EXPECT_EQ(s.count, 2);
  EXPECT_EQ(s.ints, ints);
  EXPECT_EQ(s.vals, vals);
}

TEST(SideRecords, AbsentOrBrokenStorageTakesNothing) {
  const struct Case {
    const char* name;
    void (*spoil)(Store&);
  } cases[] = {
      {"no storage", [](Store& s) { s.side = SideRecords{}; }},
      {"no integers", [](Store& s) { s.side.ints = nullptr; }},
      {"no reals", [](Store& s) { s.side.vals = nullptr; }},
      {"no count", [](Store& s) { s.side.count = nullptr; }},
      {"capacity 0", [](Store& s) { s.side.cap = 0; }},
      {"a negative count", [](Store& s) { s.count = -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store s(1);
    c.spoil(s);
    const std::int32_t count = s.count;
    EXPECT_FALSE(add_side_record(s.side, 0, kSideSparser, 1, 2, 1.0, 0.0, 0.0));
    EXPECT_EQ(s.count, count);
    EXPECT_EQ(s.ints, std::vector<std::int32_t>(5, -7));
    EXPECT_EQ(s.vals, std::vector<double>(4, -7.0));
  }
}

TEST(SideRecords, RescalingFollowsTheUnitsOfRowsAndColumns) {
  // Two columns, rows 1 and 2 (items 3 and 4): factors 2, 4 | 8, 0.5.
  const double factor[] = {0.0, 2.0, 4.0, 8.0, 0.5};
  Store s(3);
  ASSERT_TRUE(add_side_record(s.side, 1, kSideSparser, 1, 2, 3.0, 6.0, 0.0));  // row 2 += 3 row 1
  ASSERT_TRUE(add_side_record(s.side, 2, kSideLower, 2, 1, 5.0, -kInf, 1.5));  // x2 >= 1.5 from row 1
  ASSERT_TRUE(add_side_record(s.side, 2, kSideUpper, 1, 2, -1.0, 7.0, kInf));
  rescale_side_records(s.side, 2, 0.9 * kInf, [&](std::int32_t k) { return factor[k]; });
  // a * f(row p) / f(row q), the constant shift over f(row q).
  EXPECT_DOUBLE_EQ(s.vals[1], 3.0 * 8.0 / 0.5);
  EXPECT_DOUBLE_EQ(s.vals[2], 6.0 / 0.5);
  // The coefficient over f(column) f(row), finite bounds times f(column).
  EXPECT_DOUBLE_EQ(s.vals[4], 5.0 / (4.0 * 8.0));
  EXPECT_EQ(s.vals[5], -kInf);
  EXPECT_DOUBLE_EQ(s.vals[6], 1.5 * 4.0);
  EXPECT_DOUBLE_EQ(s.vals[7], -1.0 / (2.0 * 0.5));
  EXPECT_DOUBLE_EQ(s.vals[8], 7.0 * 2.0);
  EXPECT_EQ(s.vals[9], kInf);
}

// ---- the sparser's records through the presolve ----

// Row 2 and row 3 both hold the pattern of the equality row 1 (x1 + x2 = 4):
// two combinations, each cancelling two entries.
lpkit::DenseLp two_combinations() {
  return make_lp({1, 1, -1, -1}, {{4, 4, {1, 1, 0, 0}}, {-kInf, 9, {2, 2, 1, 0}}, {-kInf, 7, {1, 1, 0, 1}}},
                 {0, 0, 0, 0}, {10, 10, 10, 10});
}

TEST(SparserRecords, EveryCombinationIsRecordedAndNoneIsMadeWithoutRoom) {
  const struct Case {
    const char* name;
    int side;      // capacity (-2: no storage)
    int combined;  // combinations made and recorded
  } cases[] = {{"room for both", 8, 2}, {"room for one", 1, 1}, {"full", 0, 0}, {"no storage", -2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kaldrkit::start();
    const lpkit::DenseLp lp = two_combinations();
    Args a = kaldrkit::lay_out(lp, {.mask = kSparserMask, .side = c.side});
    const int nz = a.nzero;
    a.run();
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(a.nside, c.combined);
    EXPECT_EQ(a.nzero, nz - 2 * c.combined);  // one record per combination made
    // The records: row 2 (then 3) less row 1, constant moved by -2 resp. -1
    // times b = 4, written before any history entry.
    const double lambda[] = {-2.0, -1.0};
    for (int t = 1; t <= c.combined; ++t) {
      EXPECT_EQ(a.sideint[4 * t - 3], 0);
      EXPECT_EQ(a.sideint[4 * t - 2], kSideSparser);
      EXPECT_EQ(a.sideint[4 * t - 1], 1);
      EXPECT_EQ(a.sideint[4 * t], 1 + t);
      EXPECT_DOUBLE_EQ(a.sideval[3 * t - 2], lambda[t - 1]);
      EXPECT_DOUBLE_EQ(a.sideval[3 * t - 1], 4.0 * lambda[t - 1]);
    }
    const kaldrkit::Reduced r = kaldrkit::read_reduced(a);
    for (int t = 1; t <= 2; ++t) {
      const bool made = t <= c.combined;
      EXPECT_EQ(r.lp.at(1 + t, 1), made ? 0.0 : lp.at(1 + t, 1)) << "row " << 1 + t;
      EXPECT_DOUBLE_EQ(r.lp.ru[1 + t], made ? lp.ru[1 + t] + 4.0 * lambda[t - 1] : lp.ru[1 + t]);
    }
    EXPECT_TRUE(kaldrkit::same_optimum(lp, a));
  }
}

TEST(SparserRecords, ALaterScalingRescalesTheRecords) {
  // The second-stage scaling (after the aggregator) gives the rows factors:
  // the record must describe the scaled rows, whose entries it cancels.
  kaldrkit::start();
  const lpkit::DenseLp lp =
      make_lp({1, 1, -1, -1}, {{40, 40, {10, 10, 0, 0}}, {-kInf, 9, {2, 2, 1, 1}}, {-kInf, 50, {0, 0, 1, 100}}},
              {0, 0, 0, 0}, {10, 10, 10, 10});
  orbe::PresolveServices services;
  services.configure = [](orbe::PresolveContext& c) { c.smethod = 2 << 8; c.spasses = 5 << 8; };
  Args a = kaldrkit::lay_out(lp, {.mask = kSparserMask, .scale = 1});
  a.run(services);
  ASSERT_EQ(a.result, 0);
  ASSERT_EQ(a.nside, 1);
  // Row 2's scaled entries less a times row 1's cancel in columns 1 and 2.
  const int n = a.n;
  const double f1 = a.dscal[n + 1], f2 = a.dscal[n + 2];
  ASSERT_NE(f1 / f2, 1.0);  // the rows are scaled differently
  EXPECT_NEAR(a.sideval[1], -0.2 * f1 / f2, 1e-12);
  EXPECT_NEAR(a.sideval[2], -8.0 / f2, 1e-12);
}

}  // namespace

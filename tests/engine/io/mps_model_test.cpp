// One hand-made model read in fixed and in free form: rows and their ranges,
// all twelve bound types, integer and set markers with a reference row, an
// SOS section and a right-hand side on the objective. Every expected value
// below is worked out by hand from the model text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/io/mps_kit.h"
#include "tests/support/test_support.h"

namespace {

constexpr double kInf = 1e20;

// The model is tests/data/mps/hand_fixed.mps and, with free fields,
// hand_free.mps. Columns: 1 X1, 2 X2, 3 I1, 4 I2, 5 I3, 6 Z1, 7 Z2, 8 Z3,
// 9 LOC, 10 UPC, 11 FXC, 12 FRC, 13 MIC, 14 PLC, 15 BVC, 16 UIC, 17 LIC,
// 18 SCC, 19 SIC, 20 PIC, 21 W1, 22 W2. Rows: 1 LIM1, 2 LIM2, 3 EQ1, 4 EQ2,
// 5 LIM3, 6 SETROW, 7 FREE (COST is the objective).
int read_model(const char* file, int nwcon) {
  return mpskit::read_text(orbe_test::read_file(orbe_test::test_data_dir() / "mps" / file), nwcon);
}

struct Var {
  double lb, ub, cost;
  std::int32_t key;
};

void expect_model() {
  using namespace orbe;
  // Sizes and counts.
  ASSERT_EQ(xm, 7);
  ASSERT_EQ(xn, 22);
  EXPECT_EQ(xj, 29);
  EXPECT_EQ(xmorig, 7);
  EXPECT_EQ(xnzero, 28);
  EXPECT_EQ(xmxj, 8);
  EXPECT_EQ(xnbinv, 2);
  EXPECT_EQ(xntyp3, 1);
  EXPECT_EQ(xntyp4, 1);
  EXPECT_EQ(xnspc1, 1);
  EXPECT_EQ(xcntw, 4);
  EXPECT_EQ(xnsose, 2);
  EXPECT_EQ(xnspc2, 5);
  EXPECT_EQ(xsetno, 2);
  EXPECT_DOUBLE_EQ(xobjcn, -10.0);
  EXPECT_EQ(ximrst, 1);
  EXPECT_EQ(xdata, "HAND");
  EXPECT_EQ(xobj, "COST");
  EXPECT_EQ(xrhs, "RHS");
  EXPECT_EQ(xrange, "RNG");
  EXPECT_EQ(xbound, "BND");
  // Columns.
  const std::int32_t in = kKeyInteger, bi = kKeyBinary, s1 = kKeySos | kKeyS1, s2 = kKeySos | kKeyS2;
  const Var cols[22] = {
      {0, kInf, 1, 0},          {0, kInf, 2, 0},     {0, kInf, -1, in},   {0, 4, 0, in},
      {0, 1, 0, in | bi},       {0, 1, 1, s1},       {0, 1, 1, s1},       {0, 1, 0, s1},
      {2.5, kInf, 0, 0},        {0, 7, 0, 0},        {3, 3, 0, 0},        {-kInf, kInf, 0, 0},
      {-kInf, 5, 0, 0},         {0, kInf, 0, 0},     {0, 1, 0, in | bi},  {0, 9, 0, in},
      {2, kInf, 0, in},         {0, 8, 0, kKeySemiCont}, {0, 6, 0, kKeySemiInt | in},
      {0, kInf, 0, kMpsPartInt | in},                {0, 1, 1, s2},       {0, 1, 0, s2},
  };
  for (int j = 1; j <= 22; ++j) {
    SCOPED_TRACE("column " + std::to_string(j));
    EXPECT_EQ(xlb[j], cols[j - 1].lb);
    EXPECT_EQ(xub[j], cols[j - 1].ub);
    EXPECT_EQ(xcost[j], cols[j - 1].cost);
    EXPECT_EQ(xkey[j], cols[j - 1].key);
  }
  EXPECT_EQ(xsowsc[18], 1.5);
  EXPECT_EQ(xcospi[18], 0.0);
  EXPECT_EQ(xsowsc[19], 1.0);
  EXPECT_EQ(xcospi[19], 0.0);
  EXPECT_EQ(xcospi[20], 3.0);
  // Logicals: minus the row activity.
  const struct {
    double lb, ub;
    int code;
  } rows[7] = {{-4, -2, 2}, {-4, -1, 3}, {-5, -2, 2}, {-8, -5, 3}, {-6, -6, 4}, {-1, -1, 4}, {-kInf, kInf, 1}};
  for (int i = 1; i <= 7; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(xlb[22 + i], rows[i - 1].lb);
    EXPECT_EQ(xub[22 + i], rows[i - 1].ub);
    EXPECT_EQ(xinact[i], rows[i - 1].code);
    EXPECT_EQ(xkey[22 + i], 0);
    EXPECT_EQ(xcost[22 + i], 0.0);
  }
  // Matrix by columns, entries in the order of the file.
  const std::vector<std::vector<std::pair<int, double>>> m = {
      {{1, 1}, {2, 1}, {3, 1}}, {{4, 1}, {5, 1}, {7, 3}}, {{1, 2}}, {{2, 1}}, {{3, 1}},
      {{6, 1}, {1, 1}},         {{6, 1}},                 {{6, 1}, {2, 1}}};
  for (int j = 1; j <= 22; ++j) {
    SCOPED_TRACE("entries of column " + std::to_string(j));
    const auto want = j <= 8 ? m[j - 1] : std::vector<std::pair<int, double>>{{7, 1}};
    ASSERT_EQ(xjcp[j + 1] - xjcp[j], static_cast<int>(want.size()));
    for (std::size_t k = 0; k < want.size(); ++k) {
      EXPECT_EQ(xia[xjcp[j] + k], want[k].first);
      EXPECT_EQ(xa[xjcp[j] + k], want[k].second);
    }
  }
  EXPECT_EQ(xjcp[1], 1);
  EXPECT_EQ(xjcp[23], 29);
  // Sets: the marker set (S1, reference row SETROW) and the SOS section's S2 set.
  EXPECT_EQ(xsoptr[1], 1);
  EXPECT_EQ(xsoptr[2], 4);
  EXPECT_EQ(xsoptr[3], 6);
  const int members[5] = {6, 7, 8, 21, 22};
  const double weights[5] = {0, 0.5, 0, 1.5, 2.5};
  for (int p = 1; p <= 5; ++p) {
    EXPECT_EQ(xsovar[p], members[p - 1]);
    EXPECT_EQ(xsogew[p], weights[p - 1]);
  }
  EXPECT_EQ(xrkey[6], kSetS1);
  EXPECT_EQ(xrkey[xmmax + 1], kSetS1);
  EXPECT_EQ(xrkey[xmmax + 2], kSetS2);
  EXPECT_EQ(xnewbb, 1);
}

TEST(MpsHandModel, FixedFields) {
  ASSERT_EQ(read_model("hand_fixed.mps", 0), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnwcon, 0);
  expect_model();
  // Names with their 8 characters, rows behind the columns.
  EXPECT_EQ(mpskit::stored_name(1), "X1      ");
  EXPECT_EQ(mpskit::stored_name(22), "W2      ");
  EXPECT_EQ(mpskit::stored_name(23), "LIM1    ");
  EXPECT_EQ(mpskit::stored_name(29), "FREE    ");
  EXPECT_EQ(orbe::xrcfre, 8 * 29);
  EXPECT_EQ(orbe::xncnam, 22);
  EXPECT_EQ(orbe::xminmx, "MIN");
}

TEST(MpsHandModel, FreeFields) {
  ASSERT_EQ(read_model("hand_free.mps", 1), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnwcon, 1);
  expect_model();
  // Names with their own lengths; the row entries follow the columns.
  EXPECT_EQ(mpskit::stored_name(1), "X1");
  EXPECT_EQ(mpskit::stored_name(22), "W2");
  EXPECT_EQ(mpskit::stored_name(23), "LIM1");
  EXPECT_EQ(mpskit::stored_name(28), "SETROW");
  EXPECT_EQ(orbe::xrnptr[6], orbe::xrcptr[28]);
  EXPECT_EQ(orbe::xrnlen[6], 6);
  // The direction stands on the card after OBJSENSE.
  EXPECT_EQ(orbe::xminmx, "MAX");
}

TEST(MpsHandModel, FreeFormIsReadByTheRetryOfAFixedRead) {
  ASSERT_EQ(read_model("hand_free.mps", 0), 0) << orbe::xertyp;
  EXPECT_EQ(orbe::xnwcon, 1);
  EXPECT_EQ(orbe::xstorn, 1);
  expect_model();
}

}  // namespace

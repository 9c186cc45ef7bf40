// The saved root bounds and the 0-1 columns found among the general integer
// columns: the cases as one table, a scaled model, the logicals saved after a
// Euclidean scaling (also one of an earlier root processing), and the variant that also empties the clique and
// implication tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "engine/ipp/binrec.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/strategy.h"
#include "engine/separators/sepstate.h"
#include "tests/engine/ipp/ipp_kit.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;

constexpr double kUnsaved = -777.0;

struct Case {
  const char* what;
  bool integer, binary, out_of_lp;
  double lb, ub;
  bool becomes_binary;
};

// Column j + 1 of the model takes case j.
const std::vector<Case>& cases() {
  static const std::vector<Case> t = {
      {"integer within xtolin of [0, 1]", true, false, false, 0.000001, 0.999999, true},
      {"integer just outside", true, false, false, -0.000001, 1.000001, true},
      {"integer [0, 2]", true, false, false, 0.0, 2.0, false},
      {"upper bound beyond xtolin", true, false, false, 0.0, 1.00002, false},
      {"integer fixed at 0", true, false, false, 0.0, 0.0, false},
      {"already 0-1", true, true, false, 0.0, 1.0, false},
      {"continuous on [0, 1]", false, false, false, 0.0, 1.0, false},
      {"out of the LP", true, false, true, 0.000001, 1.0, false},
  };
  return t;
}

class BinaryRecognition : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    const int n = static_cast<int>(cases().size());
    lpkit::DenseLp lp(2, n);
    for (int j = 1; j <= n; ++j) {
      lp.at(1, j) = 1.0;
      lp.at(2, j) = j % 2 ? 1.0 : -1.0;
      lp.type[j] = 1;
      lp.ub[j] = 3;
    }
    lp.ru[1] = 10;
    lp.rl[2] = -5;
    lp.ru[2] = 5;
    ASSERT_EQ(ippkit::load(lp), 0);
    // The cases written over what the set-up made of the columns.
    for (int j = 1; j <= n; ++j) {
      const Case& c = cases()[j - 1];
      std::int32_t key = xkey[j] & ~(kKeyInteger | kKeyBinary | kKeyOutOfLp);
      if (c.integer) key |= kKeyInteger;
      if (c.binary) key |= kKeyBinary;
      if (c.out_of_lp) key |= kKeyOutOfLp;
      xkey[j] = key;
      xlb[j] = c.lb;
      xub[j] = c.ub;
      xjstat[j] = c.binary ? 0 : c.integer ? -2 : -1;
    }
    for (int v = 1; v <= xj; ++v) xlbsav[v] = xubsav[v] = kUnsaved;
    nbinv = xnbinv;
  }
  int nbinv = 0;
};

TEST_F(BinaryRecognition, CasesOnAnUnscaledModel) {
  // Column 1 nonbasic at its upper bound, column 2 at its lower one.
  xkey[1] = (xkey[1] & ~kKeyBasic) | kKeyAtUpper;
  xx[1] = cases()[0].ub;
  xkey[2] &= ~(kKeyBasic | kKeyAtUpper);
  xx[2] = cases()[1].lb;
  xoutlv = 2;
  xgen01();
  int found = 0;
  for (int j = 1; j <= xn; ++j) {
    const Case& c = cases()[j - 1];
    SCOPED_TRACE(c.what);
    // Saved before rounding; a column out of the LP keeps its old saved bounds.
    EXPECT_EQ(xlbsav[j], c.out_of_lp ? kUnsaved : c.lb);
    EXPECT_EQ(xubsav[j], c.out_of_lp ? kUnsaved : c.ub);
    if (c.becomes_binary) {
      ++found;
      EXPECT_EQ(xlb[j], 0.0);
      EXPECT_EQ(xub[j], 1.0);
      EXPECT_NE(xkey[j] & kKeyBinary, 0);
      EXPECT_EQ(xjstat[j], 0);
    } else {
      EXPECT_EQ(xlb[j], c.lb);
      EXPECT_EQ(xub[j], c.ub);
      EXPECT_EQ((xkey[j] & kKeyBinary) != 0, c.binary);
    }
  }
  EXPECT_EQ(xnbinv, nbinv + found);
  EXPECT_EQ(xx[1], 1.0);  // nonbasic columns stay on their bound
  EXPECT_EQ(xx[2], 0.0);
  EXPECT_EQ(mipkit::lines_with("reduced to 0-1"),
            std::vector<std::string>{" - number of general IP-variables reduced to 0-1 " + std::to_string(found)});
  // Logicals are not saved without a Euclidean scaling of the rows.
  EXPECT_EQ(xlbsav[xn + 1], kUnsaved);
  // A second call finds nothing new and writes nothing.
  xgen01();
  EXPECT_EQ(xnbinv, nbinv + found);
  EXPECT_EQ(mipkit::lines_with("reduced to 0-1").size(), 1u);
}

TEST_F(BinaryRecognition, ScaledModelOnlySavesAndLogicalsFollowTheEuclideanScaling) {
  xscflg = 2;
  xmpsec = 1;
  xoutlv = 2;
  xmorig = xm;  // the model's rows (the fixture's set-up leaves the count to the reader)
  ASSERT_EQ(xmorig, 2);
  xgen01();
  for (int j = 1; j <= xn; ++j) {
    const Case& c = cases()[j - 1];
    SCOPED_TRACE(c.what);
    EXPECT_EQ(xlb[j], c.lb);
    EXPECT_EQ(xub[j], c.ub);
    EXPECT_EQ(xlbsav[j], c.out_of_lp ? kUnsaved : c.lb);
  }
  EXPECT_EQ(xnbinv, nbinv);
  EXPECT_TRUE(mipkit::lines_with("reduced to 0-1").empty());
  for (int i = 1; i <= xmorig; ++i) {
    EXPECT_EQ(xlbsav[xn + i], xlb[xn + i]) << i;
    EXPECT_EQ(xubsav[xn + i], xub[xn + i]) << i;
  }
}

// A later root processing scales no further row (xmpsec 0) but the model's
// scale factors are new at its exit: the logicals of the rows scaled before
// are saved again, in the new scale.
TEST_F(BinaryRecognition, LogicalsOfRowsScaledByAnEarlierRootProcessingAreSavedAgain) {
  xscflg = 2;
  xmpsec = 0;
  xmorig = xm;  // the model's rows (the fixture's set-up leaves the count to the reader)
  ASSERT_EQ(xmorig, 2);
  xkey[xn + 2] |= kKeyRowGcd;
  xlb[xn + 2] = -5.399105;  // its limit under the new factors
  xgen01();
  for (int i = 1; i <= xmorig; ++i) {
    EXPECT_EQ(xlbsav[xn + i], xlb[xn + i]) << i;
    EXPECT_EQ(xubsav[xn + i], xub[xn + i]) << i;
  }
}

TEST_F(BinaryRecognition, VariantEmptiesCliquesAndImplicationsAndRecomputesActivities) {
  const int n = xn;
  for (int j = 1; j <= n + 1; ++j) {
    xclcpt[j] = ximpt1[j] = 5;
    if (j <= n) xclcmt[j] = ximpt0[j] = 5;
  }
  for (int i = 1; i <= xm; ++i) xwork[i] = 4;
  xmodcl = 0;
  xgen01b();
  EXPECT_EQ(xrtcod, 0);
  for (int j = 1; j <= n; ++j) {
    EXPECT_EQ(xclcpt[j], 0);
    EXPECT_EQ(xclcmt[j], 0);
    EXPECT_EQ(ximpt0[j], 0);
    EXPECT_EQ(ximpt1[j], 0);
  }
  EXPECT_EQ(xclcpt[n + 1], 0);
  EXPECT_EQ(ximpt1[n + 1], 0);
  EXPECT_EQ(xlb[1], 0.0);  // recognised as in xgen01
  for (int i = 1; i <= xm; ++i) {
    EXPECT_EQ(xwork[i], 0);
    std::vector<ippkit::Entry> row;
    for (int k = xirp[i]; k < xirp[i] + xrentr[i]; ++k) row.push_back({xja[k], xar[k]});
    EXPECT_EQ(static_cast<int>(row.size()), n);
    ippkit::expect_activity(i, ippkit::brute(row, xmrhs[i]));
  }
  // The root bounds admit nothing below the cut-off of a pure 0-1 model.
  xmodcl = 1;
  xzubnd = -1.0;
  xgen01b();
  EXPECT_EQ(xrtcod, 7);
}

}  // namespace

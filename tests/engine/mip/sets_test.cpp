// Special ordered sets in the integer phase, on an MPS model with an S1 and
// an S2 set: the set test over a table of member values and fixings, the set
// test inside the fractional test, and the preparation of the sets (weights
// from a reference row, members ordered by their real weights).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/basis.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/presolve/lpprep.h"
#include "tests/engine/mip/phase_kit.h"

namespace {

using namespace orbe;

// The model read and its relaxation solved, the integer blocks laid out: the
// set model of the phase kit, S1 set {a, b, c}, S2 set {d, e, f, g},
// weights non-increasing, so the preparation keeps the member order; g has
// no entry in the row.
void load(int newbb) {
  ASSERT_EQ(phasekit::read_sets_model(), 0) << xertyp;
  xnewbb = newbb;  // (a model with sets asks for the new form)
  ASSERT_EQ(xnsose, 2);
  ASSERT_EQ(phasekit::ready(false), 0);
}

class Sets : public ::testing::Test {
 protected:
  void SetUp() override {
    load(1);
    xipini(xmbase);
    ASSERT_EQ(xertyp, 0);
  }
  // Member values a .. g and the columns fixed by branching.
  void state(const std::vector<double>& x, const std::vector<int>& fixed) {
    for (int j = 1; j <= 7; ++j) {
      xx[j] = x[j - 1];
      xkey[j] &= ~kKeyFixed;
    }
    for (int j : fixed) xkey[j] |= kKeyFixed;
  }
};

TEST_F(Sets, SetTestTable) {
  ASSERT_EQ(xscflg, 2);  // the root LP scaled the model: values are divided back
  for (int j = 1; j <= 7; ++j) xdscal[j] = 1.0;
  struct Case {
    const char* what;
    std::vector<double> x;
    std::vector<int> fixed;
    int rc;
    std::vector<int> violated;
  };
  const Case cases[] = {
      {"one S1 member, two S2 neighbours", {0.5, 0, 0, 0.5, 0.5, 0, 0}, {}, 0, {}},
      {"two S1 members, two S2 members apart", {0.5, 0.5, 0, 0.5, 0, 0.5, 0}, {}, 0, {1, 2}},
      {"three S2 members", {0, 0, 0, 0.3, 0.3, 0.3, 0}, {}, 0, {2}},
      {"values within the tolerance do not count", {1e-6, 0.5, 0, 0, 1e-6, 0.5, 0}, {}, 0, {}},
      {"two fixed positive S1 members", {1, 0, 1, 0, 0, 0, 0}, {1, 3}, 7, {}},
      {"two fixed positive S2 neighbours", {0, 0, 0, 0, 1, 1, 0}, {5, 6}, 0, {}},
      {"two fixed positive S2 members apart", {0, 0, 0, 1, 0, 1, 0}, {4, 6}, 7, {}},
      {"a third fixed positive member", {0, 0, 0, 1, 1, 1, 0}, {4, 5, 6}, 7, {}},
      {"a fixed member and a free one", {0, 0, 0, 0, 1, 0, 1}, {5}, 0, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state(c.x, c.fixed);
    xrtcod = 0;
    xnsvio = 0;
    xsosts();
    EXPECT_EQ(xrtcod, c.rc);
    if (c.rc != 0) continue;
    ASSERT_EQ(xnsvio, static_cast<int>(c.violated.size()));
    for (int k = 1; k <= xnsvio; ++k) EXPECT_EQ(xlink[xm + k], c.violated[k - 1]);
    for (int j = 1; j <= 7; ++j) EXPECT_EQ(xxint[j], c.x[j - 1]) << j;
  }
  // Scaled values are divided by their factors first: 0.5 at factor 2 is
  // 0.25, at factor 1e6 below the tolerance.
  xdscal[1] = 2.0;
  xdscal[2] = 1e6;
  state({0.5, 0.5, 0, 0, 0, 0, 0}, {});
  xnsvio = 0;
  xsosts();
  EXPECT_EQ(xxint[1], 0.25);
  EXPECT_EQ(xnsvio, 0);
}

TEST_F(Sets, FractionalTestRunsTheSetTestFirst) {
  // The columns are continuous (g, without entries, fixed): only the sets
  // can make a solution fractional.
  for (int j = 1; j <= 7; ++j) {
    ASSERT_EQ(xjstat[j], j == 7 ? 2 : -1);
    xdscal[j] = 1.0;
  }
  state({0.5, 0.5, 0, 0, 0, 0, 0}, {});
  xteslp();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xnfrac, 0);
  EXPECT_EQ(xnsvio, 1);
  state({0.5, 0, 0, 0, 0, 0, 0}, {});
  xteslp();
  EXPECT_EQ(xrtcod, 8);
  EXPECT_EQ(xnsvio, 0);
  state({1, 0, 1, 0, 0, 0, 0}, {1, 3});
  xteslp();
  EXPECT_EQ(xrtcod, 7);
}

TEST_F(Sets, PreparationTakesReferenceRowsAndOrdersByRealWeights) {
  // The set-up prepares the sets before its root LP scales the model: the
  // reference row's weights are the model's own coefficients.
  ASSERT_EQ(xscflg, 2);
  xdscl1();
  xrwise();
  const int s1 = xsoptr[1], s2 = xsoptr[2];
  ASSERT_EQ(xsoptr[3] - s2, 4);
  // The sets as read: in order already, so the initialisation kept them.
  const std::vector<int> order1 = {1, 2, 3}, order2 = {4, 5, 6, 7};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(xsovar[s1 + k], order1[k]);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(xsovar[s2 + k], order2[k]);
  struct Case {
    const char* what;
    std::vector<double> w1, w2;                // weights given
    std::vector<int> members1, members2;       // members after
    std::vector<double> after1, after2;        // weights after
  };
  const Case cases[] = {
      {"real weights sorted by magnitude", {1.5, -2.5, 0.5}, {4, 3, 2, 1}, {2, 1, 3}, {4, 5, 6, 7},
       {-2.5, 1.5, 0.5}, {4, 3, 2, 1}},
      {"a first weight 0 keeps the set", {0, 2, 3}, {4, 3, 2, 1}, {1, 2, 3}, {4, 5, 6, 7}, {0, 2, 3}, {4, 3, 2, 1}},
      {"a first weight below every row keeps it", {-5, 0, 0}, {4, 3, 2, 1}, {1, 2, 3}, {4, 5, 6, 7}, {-5, 0, 0},
       {4, 3, 2, 1}},
      {"weights from reference row 1 (0 for the absent g)", {3, 2, 1}, {-1, 0, 0, 0}, {1, 2, 3}, {5, 6, 4, 7},
       {3, 2, 1}, {3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 0; k < 3; ++k) {
      xsovar[s1 + k] = order1[k];
      xsogew[s1 + k] = c.w1[k];
    }
    for (int k = 0; k < 4; ++k) {
      xsovar[s2 + k] = order2[k];
      xsogew[s2 + k] = c.w2[k];
    }
    xsoswt();
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(xsovar[s1 + k], c.members1[k]) << k;
      EXPECT_EQ(xsogew[s1 + k], c.after1[k]) << k;
    }
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(xsovar[s2 + k], c.members2[k]) << k;
      EXPECT_EQ(xsogew[s2 + k], c.after2[k]) << k;
    }
  }
}

TEST(SetsOldForm, AnExcludedMemberWithAValueFixesItsPartners) {
  // b (S1) and d (S2) left the LP with positive values: in S1 every other
  // member goes to its lower bound, in S2 all but d's neighbour e.
  load(0);
  for (int j : {2, 4}) {
    xstat[j] = -2;
    xx[j] = 0.7;
  }
  xipini(xmbase);
  ASSERT_EQ(xertyp, 0);
  struct Want {
    int j, jstat;
    bool fixed;
  };
  for (const Want& w : {Want{1, 1, true}, Want{2, 7, false}, Want{3, 1, true}, Want{4, 7, false},
                        Want{5, -1, false}, Want{6, 1, true}}) {
    SCOPED_TRACE(w.j);
    EXPECT_EQ(xjstat[w.j], w.jstat);
    if (w.fixed) {
      EXPECT_EQ(xub[w.j], xlb[w.j]);
      EXPECT_NE(xkey[w.j] & kKeyFixed, 0);
    }
  }
  EXPECT_NE(xub[5], xlb[5]);
}

}  // namespace

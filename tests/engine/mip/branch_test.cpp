// The branching choice over hand-made fractional lists: one table of cases
// per rule (the columns, their status, costs and scale factors, priorities,
// pseudo costs and class bits) giving the signed code, the branching value
// and the fraction word; the fallback and its end; the rule table of the
// dispatch; and the older rule forms that nothing selects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/mip/branch.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/pseudocost.h"
#include "tests/engine/ipp/ipp_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;

constexpr int kCols = 8;
constexpr int kUnset = -99;  // branching value and fraction word before a call

// One entry of the fractional list: column j at unscaled value v. Kind 'b'
// is a free binary (xjstat 0), 'g' a free general integer column (-2); any
// other status is given in `stat`. `cost` is the objective coefficient as
// the LP holds it, `scale` the column's scale factor.
struct Entry {
  int j;
  double v;
  char kind = 'b';
  double cost = 0.0;
  double scale = 1.0;
  int prior = 0;
  float pcl = 0.0f, pcu = 0.0f;
  bool first_class = false;
  int stat = kUnset;
};

struct Want {
  int code;
  int value;  // kUnset: the branching value is left as it was
  double word;
};

struct Case {
  const char* what;
  std::function<void()> rule;
  std::vector<Entry> list;
  Want want;
  // Columns outside the list stay fixed (xjstat 1) unless given here, with
  // their lower bound as the LP holds it.
  std::vector<Entry> others = {};
  double lower = 0.0;
};

class Branching : public ::testing::Test {
 protected:
  void SetUp() override {
    // 8 rows so that the list fits; columns 1-4 binary, 5-7 integer on
    // [0, 20], 8 continuous.
    lpkit::DenseLp lp(kCols, kCols);
    for (int i = 1; i <= kCols; ++i) {
      std::vector<double> row(kCols, 1.0);
      lp.row(i, -lpkit::kInf, 100.0, row);
    }
    for (int j = 1; j <= kCols; ++j) {
      lp.type[j] = j <= 7 ? 1 : 0;
      lp.ub[j] = j <= 4 ? 1.0 : 20.0;
    }
    lpkit::start();
    ASSERT_EQ(ippkit::load(lp), 0);
  }

  // Puts the case's list into the engine as the fractional test leaves it.
  static void put(const Case& c) {
    xscflg = 2;
    for (int j = 1; j <= xn; ++j) {
      xjstat[j] = 1;
      xkey[j] &= ~(kKeyBinary | kKeyFirstClass);
      xcost[j] = 0.0;
      xdscal[j] = 1.0;
      xprior[j] = 0;
      xpcl[j] = xpcu[j] = 0.0f;
      xlb[j] = 0.0;
    }
    const auto column = [](const Entry& e) {
      xjstat[e.j] = e.stat != kUnset ? e.stat : e.kind == 'b' ? 0 : -2;
      if (e.kind == 'b') xkey[e.j] |= kKeyBinary;
      if (e.first_class) xkey[e.j] |= kKeyFirstClass;
      xcost[e.j] = e.cost;
      xdscal[e.j] = e.scale;
      xprior[e.j] = e.prior;
      xpcl[e.j] = e.pcl;
      xpcu[e.j] = e.pcu;
    };
    for (const Entry& e : c.others) {
      column(e);
      xlb[e.j] = c.lower;
    }
    bool binary = false;
    xnfrac = 0;
    for (const Entry& e : c.list) {
      column(e);
      xxint[e.j] = e.v;
      xlink[++xnfrac] = e.j;
      xfrac[xnfrac] = e.v - xflrtl(e.v);
      binary = binary || e.kind == 'b';
    }
    xnfrbn = binary ? xnfrac : 0;
    xnfrgn = binary ? 0 : xnfrac;
    xnsvio = 0;
    xbrval = kUnset;
    xerre1 = kUnset;
    xjbrvar = 12345;
    xrtcod = 0;
  }

  static void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      put(c);
      c.rule();
      EXPECT_EQ(xjbrvar, c.want.code);
      EXPECT_EQ(xbrval, c.want.value);
      EXPECT_NEAR(xerre1, c.want.word, 1e-12);
    }
  }
};

// xbrsel with rule r; the call ends with xrtcod 0.
std::function<void()> rule(int r) {
  return [r] {
    xbrheu = r;
    xbrsel(xmbase);
    EXPECT_EQ(xrtcod, 0);
  };
}

TEST_F(Branching, CostRules) {
  run({
      // Rule 0, largest unscaled cost: a general column of higher cost does
      // not compete while a binary is fractional; the first of equal costs
      // stays; a fixed column in the list is passed over.
      {"rule 0 among binaries", rule(0),
       {{1, 0.5, 'b', 3.0}, {5, 2.5, 'g', 10.0}, {2, 0.3, 'b', 3.0}, {3, 0.4, 'b', 50.0, 1.0, 0, 0, 0, false, 3}},
       {-1, 0, 0.5}},
      // The scale factor turns the smaller coefficient into the larger cost.
      {"rule 0 unscaled", rule(0), {{1, 0.5, 'b', 4.0}, {2, 0.5, 'b', 1.0, 5.0}}, {-2, 0, 0.5}},
      // Without a fractional binary the general columns compete; xbrval is
      // the floor for them too.
      {"rule 0 general", rule(0), {{5, 2.4, 'g', 4.0}, {6, 7.7, 'g', 9.0}}, {-6, 7, 0.3}},
      {"rule 1 smallest", rule(1), {{1, 0.2, 'b', 3.0}, {2, 0.6, 'b', 1.0}, {3, 0.5, 'b', 1.0}}, {2, 0, 0.4}},
      {"rule 1 general", rule(1), {{5, 3.25, 'g', 4.0}, {6, 7.7, 'g', -9.0}, {7, 1.5, 'g', 2.0}}, {6, 7, 0.3}},
  });
}

TEST_F(Branching, MostFractionalRule) {
  run({
      // A strictly larger distance always replaces; one below the best by at
      // most xtolin replaces only with a strictly smaller cost.
      {"binaries, a near tie that is cheaper", rule(2),
       {{1, 0.4, 'b', 5.0}, {2, 0.55, 'b', 9.0}, {3, 0.550004, 'b', 2.0}},
       {3, 0, 0.449996}},
      {"binaries, a near tie that is not cheaper", rule(2),
       {{1, 0.4, 'b', 5.0}, {2, 0.55, 'b', 9.0}, {3, 0.550004, 'b', 9.0}, {4, 0.3, 'b', 0.0}},
       {2, 0, 0.45}},
      {"binaries, rounding down gives a negative code", rule(2), {{1, 0.3, 'b'}, {2, 0.45, 'b'}}, {-2, 0, 0.45}},
      // Only general columns: the relative distance decides, so 2.5 beats
      // 10.5 while the fraction word is the absolute distance.
      {"general columns at 10.5 and 2.5", rule(2), {{5, 10.5, 'g'}, {6, 2.5, 'g'}}, {6, 2, 0.5}},
      // Equal relative distances: only a strictly smaller cost replaces.
      {"general columns, equal keys and costs", rule(2), {{5, 2.5, 'g', 5.0}, {6, -2.5, 'g', 5.0}}, {5, 2, 0.5}},
      {"general columns, equal keys, cheaper", rule(2), {{5, 2.5, 'g', 5.0}, {6, -2.5, 'g', 4.0}}, {-6, -3, 0.5}},
  });
}

TEST_F(Branching, BinaryCostRuleAndItsFallback) {
  run({
      // First-class columns beat plain ones whatever their cost; once one is
      // seen the plain ones are ignored. xbrval stays as it was.
      {"first class first", rule(3),
       {{1, 0.5, 'b', 9.0}, {2, 0.5, 'b', 2.0, 1.0, 0, 0, 0, true}, {3, 0.3, 'b', 5.0, 1.0, 0, 0, 0, true},
        {4, 0.5, 'b', 7.0}},
       {-3, kUnset, 0.3}},
      {"equal costs, the larger distance", rule(3), {{1, 0.2, 'b', 5.0}, {2, 0.6, 'b', 5.0}, {3, 0.3, 'b', 5.0}},
       {-2, kUnset, 0.4}},
      // Only general columns fractional: no rule choice; the fallback takes
      // the lowest-index free binary although it is integral, split at its
      // lower bound.
      {"only general columns", rule(3), {{5, 2.5, 'g', 9.0}, {6, 3.5, 'g', 1.0}}, {4, 0, 0.5}, {{4, 0.0, 'b'}}},
      // No rule at all: without a free binary the lowest free general
      // column (not the fractional one), its lower bound 6 unscaled by 2.
      {"no rule, a general column", rule(8), {{6, 2.5, 'g', 1.0, 2.0}}, {5, 3, 0.5}, {{5, 0.0, 'g', 0.0, 2.0}}, 6.0},
      {"rule 9 neither", rule(9), {{1, 0.5, 'b', 1.0}}, {1, 0, 0.5}},
  });
}

TEST_F(Branching, PriorityRuleAndClassCostRule) {
  run({
      // Equal priorities: the later one wins; the sign follows the priority.
      {"12 and 12", rule(4), {{1, 0.3, 'b', 0.0, 1.0, 12}, {5, 2.7, 'g', 0.0, 1.0, 12}}, {5, 2, 0.3}},
      {"-15", rule(4), {{1, 0.3, 'b', 0.0, 1.0, 12}, {2, 0.6, 'b', 0.0, 1.0, -15}, {3, 0.5, 'b', 0.0, 1.0, 9}},
       {-2, 0, 0.4}},
      // Priorities below 10 never compete: the class cost rule decides,
      // first-class columns, then binaries, then the others.
      {"below 10, first class", rule(4),
       {{1, 0.5, 'b', 3.0, 1.0, 9}, {5, 2.5, 'g', 8.0, 1.0, -9}, {2, 0.5, 'b', 1.0, 1.0, 0, 0, 0, true}},
       {-2, 0, 0.5}},
      {"below 10, binaries before the others", rule(4), {{5, 4.25, 'g', 8.0}, {1, 0.5, 'b', 3.0}, {2, 0.5, 'b', 2.0}},
       {-1, 0, 0.5}},
      {"below 10, only the others", rule(4), {{5, 4.25, 'g', 8.0}, {6, 1.5, 'g', 9.0}, {7, 3.5, 'g', 9.0}},
       {-6, 1, 0.5}},
  });
}

TEST_F(Branching, WeightedPseudoCostRule) {
  run({
      // All pseudo costs 0: the largest distance, the earliest of equals;
      // D = U gives the negative sign; the fraction word is f.
      {"all pseudo costs 0", rule(5), {{1, 0.3, 'b'}, {2, 0.6, 'b'}, {3, 0.4, 'b'}, {4, 0.6, 'b'}}, {-2, 0, 0.6}},
      // D = U: weights xbrwlo on D and xbrwhi on U, sign negative.
      {"D = U", rule(5), {{5, 3.5, 'g', 0.0, 1.0, 0, 2.0f, 2.0f}}, {-5, 3, 0.5}},
      // D > U weighs D by xbrwhi: 2 * 2 + 0.5 = 4.5 against 0.5 + 2 * 2.1.
      {"larger side weighed", rule(5),
       {{1, 0.5, 'b', 0.0, 1.0, 0, 4.0f, 1.0f}, {2, 0.5, 'b', 0.0, 1.0, 0, 1.0f, 4.2f}},
       {-2, 0, 0.5}},
      {"down estimate larger", rule(5),
       {{1, 0.5, 'b', 0.0, 1.0, 0, 4.4f, 1.0f}, {2, 0.5, 'b', 0.0, 1.0, 0, 1.0f, 4.2f}},
       {1, 0, 0.5}},
      // Scores within xtolx (1.75 against 1.749975): the larger distance
      // wins, not the larger score.
      {"near-equal scores", rule(5),
       {{5, 2.75, 'g', 0.0, 1.0, 0, 1.0f, 1.0f}, {6, 4.5, 'g', 0.0, 1.0, 0, 1.16665f, 1.16665f}},
       {-6, 4, 0.5}},
      {"fixed entries pass", rule(5),
       {{1, 0.5, 'b', 0.0, 1.0, 0, 9.0f, 9.0f, false, 4}, {5, 7.25, 'g', 0.0, 1.0, 0, 1.0f, 1.0f}},
       {-5, 7, 0.25}},
  });
}

TEST_F(Branching, FallbackEnds) {
  // Nothing free at all: -1 and no choice.
  Case none{"nothing free", [] {}, {}, {0, kUnset, kUnset}};
  put(none);
  xbrheu = 5;
  xbrsel(xmbase);
  EXPECT_EQ(xrtcod, -1);
  EXPECT_EQ(xjbrvar, 0);
  // A free column with an infinite lower bound splits below its upper bound,
  // without overflowing the branching value.
  Case open{"open below", [] {}, {}, {0, kUnset, kUnset}, {{5, 0.0, 'g'}}};
  put(open);
  xlb[5] = -xinf;
  xub[5] = 6.0;
  xbrsel(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xjbrvar, 5);
  EXPECT_EQ(xbrval, 5);
  // The fallback form with a direction code.
  int dir = 0;
  xbrheu = 0;
  xbrfbd(dir);
  EXPECT_EQ(dir, 4);
  xbrheu = 2;
  xbrfbd(dir);
  EXPECT_EQ(dir, 3);
  // The second dispatch table makes no fallback choice.
  Case general{"rule 3, general only", [] {}, {{5, 2.5, 'g'}}, {0, kUnset, kUnset}, {{4, 0.0, 'b'}}};
  put(general);
  xbrheu = 3;
  xbrdsp(xmbase);
  EXPECT_EQ(xjbrvar, 0);
}

TEST_F(Branching, OlderRuleForms) {
  const auto with = [](int d, void (*f)(int&)) {
    return [d, f] {
      int dir = d;
      f(dir);
    };
  };
  run({
      // The larger estimate alone (1.5 up against 1.0 down), always a
      // positive code, f as the word.
      {"pseudo-cost maximum", xbrpcm,
       {{1, 0.5, 'b', 0.0, 1.0, 0, 1.0f, 3.0f}, {2, 0.25, 'b', 0.0, 1.0, 0, 4.0f, 1.0f}},
       {1, 0, 0.5}},
      {"largest cost, all columns", with(-1, xbrcso), {{1, 0.5, 'b', 3.0}, {5, 1.5, 'g', 7.0}, {6, 2.5, 'g', 7.0}},
       {-5, 1, 0.5}},
      {"smallest cost", with(1, xbrcso), {{1, 0.5, 'b', 3.0}, {5, 1.25, 'g', -7.0}}, {-5, 1, 0.25}},
      // Binaries first; the word is the integrality tolerance.
      {"fractionality form", xbrfro, {{5, 2.5, 'g'}, {1, 0.7, 'b'}, {2, 0.4, 'b'}}, {-2, 0, xtolin + 1e-12}},
      {"fractionality form, general", xbrfro, {{5, 10.5, 'g'}, {6, 2.75, 'g'}}, {6, 2, xtolin + 1e-12}},
      {"most fractional", xbrmfr, {{1, 0.3, 'b'}, {5, 3.55, 'g'}, {2, 0.6, 'b'}, {3, 0.45, 'b'}}, {5, 3, 0.45}},
      {"smallest down cost", with(-1, xbrpcs),
       {{1, 0.5, 'b', 1.0, 1.0, 0, 2.0f, 0.0f}, {2, 0.5, 'b', 4.0, 1.0, 0, 2.0f, 0.0f},
        {3, 0.5, 'b', 9.0, 1.0, 0, 3.0f, 0.0f}},
       {-2, 0, 0.5}},
      {"smallest up cost", with(1, xbrpcs),
       {{1, 0.5, 'b', 1.0, 1.0, 0, 0.0f, 2.0f}, {2, 0.5, 'b', 4.0, 1.0, 0, 0.0f, 2.0f}},
       {1, 0, 0.5}},
      {"pseudo cost times distance", xbrpcd,
       {{1, 0.5, 'b', 0.0, 1.0, 0, 1.0f, 2.0f}, {2, 0.1, 'b', 0.0, 1.0, 0, 9.0f, 0.0f}},
       {-1, 0, 0.5}},
  });
  // The fractional sum from the list, at least 0.01.
  Case sum{"", [] {}, {{1, 0.3, 'b'}, {5, 2.75, 'g'}}, {0, 0, 0}};
  put(sum);
  xfrsmr();
  EXPECT_NEAR(xfrsum, 0.55, 1e-12);
  Case tiny{"", [] {}, {{1, 1e-3, 'b'}}, {0, 0, 0}};
  put(tiny);
  xfrsmr();
  EXPECT_EQ(xfrsum, 0.01);
}

}  // namespace

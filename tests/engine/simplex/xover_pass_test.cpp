// The crossover's primal part on constructed states: the candidate rules
// of each pass, the direction and ratio test of one step with its flips,
// exchanges and refusals, a candidate refused on every try, and the
// driver's own rules (passes, frequency, engine type, failures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

constexpr double t = 1e-5;  // xtolx2 at its default

class CrossoverPass : public ::testing::Test {
 protected:
  void TearDown() override { lpkit::start(); }
};

// One column on [0, 1] in one row; its slack basis.
void one_column() {
  lpkit::DenseLp lp(1, 1);
  lp.row(1, -10.0, 10.0, {1.0});
  lp.ub[1] = 1.0;
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(lp), 0);
}

struct CandCase {
  const char* what;
  int p;
  double lb, ub, x;
  int stat;
  double dj;
  bool candidate;
  int side;  // 1 at upper, 0 at lower, -1 not checked
};

TEST_F(CrossoverPass, CandidateRules) {
  const std::vector<CandCase> cases = {
      {"pass 0 holds back what preprocessing did not mark", 0, 0, 1, 0.3, 0, 0, false, 0},
      {"pass 0: a positive status makes a candidate", 0, 0, 1, 0.3, 1, 0, true, -1},
      {"a tie of distances puts it at the upper bound", 0, 0, 1, 0.5, 0, 0, false, 1},
      {"pass 1: no reduced cost, a candidate", 1, 0, 1, 0.3, 0, 0, true, -1},
      {"pass 1: a reduced cost beyond the distance holds it", 1, 0, 1, 0.3, 0, 0.5, false, 0},
      {"pass 2: farther than 10 t", 2, 0, 1, 0.3, 0, 0.5, true, -1},
      {"pass 2: within 10 t", 2, 0, 1, 5 * t, 0, 1, false, 0},
      {"pass 3: farther than 5 t", 3, 0, 1, 7 * t, 0, 1, true, -1},
      {"pass 3: within 5 t", 3, 0, 1, 4 * t, 0, 1, false, 0},
      {"pass 4: farther than 2 t", 4, 0, 1, 3 * t, 0, 1, true, -1},
      {"pass 4: within 2 t", 4, 0, 1, 1.5 * t, 0, 1, false, 0},
      {"pass 5: anything farther than t", 5, 0, 1, 1.5 * t, 0, 1, true, -1},
      {"within t of the lower bound: on that side", 5, 0, 1, t, 1, 0, false, 0},
      {"within t of the upper bound: on that side", 5, 0, 1, 1 - 0.5 * t, 1, 0, false, 1},
      {"fixed by its bounds", 5, 0.5, 0.5 + 1e-9, 0.7, 1, 0, false, -1},
      {"free", 5, -kInf, kInf, 3.0, 1, 0, false, 0},
  };
  for (const CandCase& c : cases) {
    SCOPED_TRACE(c.what);
    one_column();
    xlb[1] = c.lb;
    xub[1] = c.ub;
    xkey[1] &= ~(kKeyFree | kKeyFixed | kKeyAtUpper);
    if (c.lb <= -kInf && c.ub >= kInf) xkey[1] |= kKeyFree | kKeyAtUpper;
    xx[1] = c.x;
    xstat[1] = c.stat;
    xdjsc[1] = c.dj;
    xxcand(c.p);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xxncan == 1 && xmdact[1] == 1, c.candidate);
    if (c.candidate) {
      EXPECT_FALSE(xkey[1] & kKeyNoPrice);
    }
    if (c.side >= 0) {
      EXPECT_EQ((xkey[1] & kKeyAtUpper) != 0, c.side == 1);
    }
    if (std::fabs(c.ub - c.lb) <= 1e-8) {
      EXPECT_TRUE(xkey[1] & kKeyFixed);
      EXPECT_EQ(xub[1], c.lb);
      EXPECT_EQ(xx[1], c.lb);
    }
  }
}

TEST_F(CrossoverPass, CandidateScanMarksAndCounts) {
  one_column();
  // Removed by the preprocessing: out of the LP at 0.
  xx[1] = 0.3;
  xstat[1] = -2;
  xxcand(5);
  EXPECT_EQ(xxncan, 0);
  EXPECT_TRUE(xkey[1] & kKeyOutOfLp);
  EXPECT_EQ(xx[1], 0.0);
  // A basic logical whose reduced cost exceeds its distance to a bound.
  one_column();
  xx[2] = 9.0;
  xdjsc[2] = 2.0;
  xxcand(0);
  EXPECT_TRUE(xkey[2] & kKeySuperbasic);
  xdjsc[2] = 0.5;
  xxcand(0);
  EXPECT_FALSE(xkey[2] & kKeySuperbasic);
  // A wrong basic count.
  xkey[2] &= ~kKeyBasic;
  xxcand(0);
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 1020);
  EXPECT_EQ(xerin1, 0);
}

// One structural (column 1, entries a1 and a2) against the two logicals of
// the slack basis with the given values and bounds, factorized with those
// values kept.
struct Step {
  const char* what;
  double c, a1, a2, x, lb, ub, v1, lo1, hi1, v2, lo2, hi2;
  int status, ir, dirin;  // lpsta after, the pivot row (0 flip), the direction
  double x_after;         // xx(1) after a flip
};

void set_up(const Step& s) {
  lpkit::DenseLp lp(2, 1);
  lp.row(1, -kInf, kInf, {s.a1});
  lp.row(2, -kInf, kInf, {s.a2});
  lp.c[1] = s.c;
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(lp), 0);
  xlb[1] = s.lb;
  xub[1] = s.ub;
  xx[1] = s.x;
  xkey[1] &= ~(kKeyFree | kKeyAtUpper | kKeyNoPrice);
  xlb[2] = s.lo1;
  xub[2] = s.hi1;
  xx[2] = s.v1;
  xlb[3] = s.lo2;
  xub[3] = s.hi2;
  xx[3] = s.v2;
  for (int k = 2; k <= 3; ++k) xkey[k] &= ~kKeyFree;
  xbxx[1] = s.v1;  // the refactorization keeps the basic values it finds
  xbxx[2] = s.v2;
  xxovph = 1;
  xlufdm = 1;
  xreinv();
  ASSERT_EQ(xrtcod, 0);
  xxovph = 0;
  xlufdm = 0;
  xpxitr = xxnpiv = 0;
  lpsta = 5;
  xnif = 1;
}

// One step of column 1 from the state set up.
void step() {
  xin = 1;
  xdirin = 1;
  xftcol();
  xpxpiv();
}

TEST_F(CrossoverPass, StepDirections) {
  const std::vector<Step> cases = {
      {"a negative reduced cost increases; its own bound first: a flip", -1, 1, 0, 1, 0, 2, 0, -10, 10, 0, -10, 10,
       5, 0, 1, 2},
      {"a positive one decreases, blocked by a basic variable", 1, 1, 0, 5, 0, 10, 0, -10, 2, 0, -10, 10, 5, 1, -1,
       0},
      {"both directions blocked: the larger pivot wins", 0, 2, -1, 5, 0, 10, 0, -1, 10, 0, -1, 10, 5, 1, 1, 0},
      {"both blocked with equal pivots: the decrease", 0, 1, -1, 5, 0, 10, 0, -1, 10, 0, -1, 10, 5, 2, -1, 0},
      {"a decrease to its own bound beats a blocked increase", 0, 2, -1, 0.5, 0, 10, 0, -1, 10, 0, -10, 10, 5, 0,
       -1, 0},
      {"nothing blocks an infinite room: unbounded", -1, 1, 0, 1, 0, kInf, 0, -kInf, kInf, 0, -kInf, kInf, 2, 0, 1,
       1},
  };
  for (const Step& s : cases) {
    SCOPED_TRACE(s.what);
    set_up(s);
    step();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(lpsta, s.status);
    EXPECT_EQ(ir, s.ir);
    EXPECT_EQ(xdirin, s.dirin);
    if (s.status == 2) continue;
    if (s.ir == 0) {
      EXPECT_EQ(xx[1], s.x_after);
      EXPECT_EQ((xkey[1] & kKeyAtUpper) != 0, s.dirin == 1);
      EXPECT_EQ(xpxitr, 0);
      // The basic values moved along the column.
      const double moved = s.x_after - s.x;
      EXPECT_NEAR(xbxx[1], s.v1 - s.a1 * moved, 1e-12);
      EXPECT_NEAR(xbxx[2], s.v2 - s.a2 * moved, 1e-12);
    } else {
      EXPECT_EQ(xh[s.ir], 1);
      EXPECT_EQ(xpxitr, 1);
      EXPECT_TRUE(xkey[1] & kKeyBasic);
      EXPECT_FALSE(xkey[1 + s.ir] & kKeyBasic);
    }
  }
}

TEST_F(CrossoverPass, ExchangeValues) {
  // The blocking logical already a little below its bound: a step of zero
  // still exchanges, the other basic value stays, the leaving one lands on
  // its bound.
  set_up({"", -1, 1, 1, 5, 0, 10, -1e-9, 0, 10, 3, -10, 10, 5, 1, 1, 0});
  step();
  ASSERT_EQ(ir, 1);
  EXPECT_LE(std::fabs(xtheta), 1e-20);
  EXPECT_EQ(xh[1], 1);
  EXPECT_EQ(xbxx[1], 5.0);
  EXPECT_EQ(xbxx[2], 3.0);
  EXPECT_EQ(xx[2], 0.0);
  // Farther than xtolx2 below: the leaving value is kept where it is.
  set_up({"", -1, 1, 1, 5, 0, 10, -1e-3, 0, 10, 3, -10, 10, 5, 1, 1, 0});
  step();
  ASSERT_EQ(ir, 1);
  EXPECT_EQ(xx[2], -1e-3);
  EXPECT_FALSE(xkey[2] & kKeyAtUpper);
}

TEST_F(CrossoverPass, SmallPivotIsRefused) {
  set_up({"", -1, 1e-6, 100, 1, 0, 10, 0, 0, 10, 0, -1e6, 1e6, 5, 1, 1, 0});
  step();
  EXPECT_EQ(xlufdm, 3);
  EXPECT_EQ(ir, 1);
  EXPECT_EQ(xh[1], 2);
  EXPECT_EQ(xx[1], 1.0);
  EXPECT_EQ(xbxx[1], 0.0);
  EXPECT_EQ(xpxitr, 0);
}

// An LU update that cannot take the exchange changes nothing: the leaving
// variable keeps its place and its value in the basis position.
TEST_F(CrossoverPass, RefusedUpdateChangesNothing) {
  set_up({"", 1, 1, 1, 5, 0, 10, 0, -10, 2, 0, -10, 10, 5, 1, -1, 0});
  // An LU file without room for the new column.
  const int length = xlenlu;
  xlenlu = std::max(xnewco, xnewro) + xnentl + 1;
  step();
  xlenlu = length;
  EXPECT_TRUE(xrtcod != 0 || xlufdm > 0);
  EXPECT_EQ(ir, 1);
  EXPECT_EQ(xh[1], 2);
  EXPECT_EQ(xbxx[1], 0.0);
  EXPECT_EQ(xpxitr, 0);
  EXPECT_FALSE(xkey[1] & kKeyBasic);
  EXPECT_TRUE(xkey[2] & kKeyBasic);
}

// A candidate refused on every try is queued again once and then left
// where it is; it keeps moving onto the bounds costly, so all six passes
// run and the crossover ends with xxpass 6.
TEST_F(CrossoverPass, RefusedEveryTime) {
  set_up({"", -1, 1e-6, 100, 500, 0, 1000, -5e-4, -5e-4, 10, -5e4, -1e6, 1e6, 5, 1, 1, 0});
  xkey[1] |= kKeyAtUpper;
  xstat[1] = 1;
  xscatb();  // the point: basic values in xx too
  xxover();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xxpass, 6);
  EXPECT_EQ(xxncan, 2);
  EXPECT_EQ(xpxitr, 0);
  EXPECT_FALSE(xkey[1] & kKeyBasic);
  EXPECT_EQ(xx[1], 500.0);
  EXPECT_EQ(xh[1], 2);
  EXPECT_EQ(xh[2], 3);
}

// The slack basis with every structural on its bound: no candidates, one
// pass, xxpass 10; the frequency and the engine type come back.
TEST_F(CrossoverPass, NothingToDo) {
  for (const int lptyp : {2, 4}) {
    for (const int ipxov : {1, 3}) {
      lpkit::DenseLp lp(2, 3);
      lp.row(1, -kInf, 4.0, {1.0, 1.0, 0.0});
      lp.row(2, 1.0, kInf, {0.0, 1.0, 2.0});
      lp.ub[1] = 2.0;
      lpkit::start();
      xlptyp = lptyp;
      ASSERT_EQ(lpkit::prepare(lp), 0);
      xoutlv = 2;
      xipxov = ipxov;
      xfrinv = 0;
      xxover();
      EXPECT_EQ(xrtcod, 0);
      EXPECT_EQ(xxpass, 10);
      EXPECT_EQ(xxncan, 0);
      EXPECT_EQ(xfrinv, 0);
      EXPECT_EQ(xlptyp, lptyp);
      EXPECT_EQ(xxovph, 0);
      const std::vector<std::string>& log = orbe_test::captured();
      const auto has = [&log](const std::string& s) {
        for (const std::string& l : log)
          if (l == s) return true;
        return false;
      };
      EXPECT_TRUE(has(" - basis purification"));
      EXPECT_TRUE(has(lptyp == 4 && ipxov >= 3 ? " - hypersparse ftran" : " - normal ftran"));
      EXPECT_TRUE(has("   xfrinv redefined to       100"));
    }
  }
}

// The automatic frequency: min(xm / 200 + 100, 800).
TEST_F(CrossoverPass, AutomaticFrequency) {
  lpkit::start();
  for (const auto& [m, want] : std::vector<std::pair<int, int>>{{1, 100}, {100000, 600}, {200000, 800}}) {
    std::vector<double> real(static_cast<std::size_t>(m) + 1);
    std::vector<std::int32_t> ints(static_cast<std::size_t>(m) + 1);
    xy = xpi2 = xpi3 = real.data();
    xlink = xwork = xiwork = xistck = xdfstk = xlist = xnext = xystck = xmark = ints.data();
    xm = m;
    xfrinv = 0;
    xxinit();
    EXPECT_EQ(xfrinv, want) << m;
    xfrinv = 5;
    xxinit();
    EXPECT_EQ(xfrinv, 5);
  }
  lpkit::start();
}

TEST_F(CrossoverPass, Failures) {
  // Not xm basic variables: 1020 with return code 6 after one pass.
  one_column();
  xkey[2] &= ~kKeyBasic;
  xfrinv = 7;
  xxover();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 1020);
  EXPECT_EQ(xxpass, 1);
  EXPECT_EQ(xfrinv, 7);
  // Start type 5 selecting more variables than there are positions.
  one_column();
  xstat[1] = 2;
  xstat[2] = 3;
  xstart = 5;
  xxover();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 1020);
  EXPECT_EQ(xerin1, 2);
  EXPECT_EQ(xh[1], 1);
  // An unbounded step ends the crossover with lpsta 2, no failure.
  lpkit::DenseLp lp(1, 1);
  lp.row(1, -kInf, kInf, {1.0});
  lp.c[1] = -1.0;
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(lp), 0);
  xx[1] = 5.0;
  xstat[1] = 1;
  xxover();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(lpsta, 2);
}

TEST_F(CrossoverPass, StartTypes) {
  lpkit::DenseLp lp(2, 2);
  lp.row(1, 3.0, 3.0, {1.0, 1.0});
  lp.row(2, -kInf, 5.0, {1.0, -1.0});
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(lp), 0);
  // Type 4: every logical basic in its own row, the equation's fixed.
  xkey[1] |= kKeyBasic;
  xkey[3] &= ~kKeyBasic;
  xxst4();
  EXPECT_EQ(xh[1], 3);
  EXPECT_EQ(xh[2], 4);
  EXPECT_FALSE(xkey[1] & kKeyBasic);
  EXPECT_TRUE(xkey[3] & kKeyFixed);
  EXPECT_FALSE(xkey[4] & kKeyFixed);
  // Type 5: the variables preprocessing keeps basic, then logicals in row order.
  xstat[2] = 2;
  xxst5();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xh[1], 2);
  EXPECT_EQ(xh[2], 3);
  EXPECT_TRUE(xkey[2] & kKeyBasic);
  EXPECT_FALSE(xkey[4] & kKeyBasic);
}

TEST_F(CrossoverPass, CandidateSort) {
  const struct {
    std::vector<int> list, ikey;
    std::vector<double> rkey;
    std::vector<int> want;
  } cases[] = {
      {{0, 7, 8, 9, 10}, {}, {0, 0.5, 3.0, 1.0, 2.0}, {0, 8, 10, 9, 7}},
      {{0, 1, 2, 3, 4, 5}, {0, 2, 1, 2, 1, 0}, {0, 1.0, 5.0, 3.0, 1.0, 9.0}, {0, 5, 2, 4, 3, 1}},
      {{0, 4}, {}, {0, 1.0}, {0, 4}},
  };
  for (auto c : cases) {
    const int n = static_cast<int>(c.list.size()) - 1;
    xxsort(c.list.data(), n, c.ikey.empty() ? nullptr : c.ikey.data(), c.rkey.data());
    EXPECT_EQ(c.list, c.want);
  }
}

}  // namespace

// The crossover's statistics page against composed lines, its failures and
// when it is written; the diagnostics: reduced costs from prices or from
// scratch against the LP layer's, the point check at its tolerance, the
// dual infeasibility count and the older candidate list.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/basis_kit.h"
#include "tests/engine/presolve/scale_kit.h"
#include "tests/engine/simplex/lp_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
using lpkit::kInf;

class CrossoverReport : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
  void TearDown() override { lpkit::start(); }
};

std::string right(const std::string& s, std::size_t w) { return std::string(w - s.size(), ' ') + s; }
std::string padded(const std::string& s, std::size_t w) {
  std::string out = s;
  out.resize(w, ' ');
  return out;
}
// A pair line of the page grid: values right-aligned in columns 22-33 and 63-74.
std::string pair(const char* l1, const std::string& v1, const char* l2, const std::string& v2) {
  return padded(" " + std::string(l1), 21) + right(v1, 12) + padded("", 8) + padded(l2, 21) + right(v2, 12);
}

void page_words(double ipm) {
  xlpobj = 12.5;
  xmaxfl = 1;
  xn = 7;
  xxncan = 3;
  xpxitr = 11;
  xdxitr = 4;
  xbitim = 1.25;
  xipmtm = ipm;
  xnif = 2;
  xnrvac = 1;
  xnlost = 0;
  xnsgbs = 3;
}

TEST_F(CrossoverReport, PageLines) {
  for (const double ipm : {5.0, 0.0}) {
    SCOPED_TRACE(ipm);
    lpkit::start();
    page_words(ipm);
    xfnsta = "bi.sta";
    xstbid();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xopsta, 1);
    EXPECT_EQ(xlpfun, -12.5);
    const std::vector<std::string> want = {
        "",
        std::string(24, ' ').append("basis identification statistics"),
        " ",
        padded(" objective function value", 42) + right("-12.5000000000", 32),
        pair("nonbasics", "7", "superbasic", "3"),
        pair("primal iters.", "11", "dual iters.", "4"),
        pair("cp-time of BI (secs)", "1.25", "% of IPM", ipm > 0 ? "25.00" : "************"),
        pair("infeasibilities", "2", "reinv. (accuracy)", "1"),
        pair("lost feasibilty", "0", "singular bases", "3"),
    };
    EXPECT_EQ(bkit::read_lines("bi.sta"), want);
    rt::close(xstaun);
    xopsta = 0;
  }
}

TEST_F(CrossoverReport, PageFailures) {
  const std::string fifo = (orbe_test::work_dir() / "stats.fifo").string();
  const bool have_fifo = ::mkfifo(fifo.c_str(), 0600) == 0;
  const struct {
    std::string file;
    int ertyp;
  } cases[] = {{".", 30}, {fifo, 33}, {"/dev/full", 32}};
  for (const auto& c : cases) {
    if (c.ertyp == 33 && !have_fifo) continue;
    SCOPED_TRACE(c.file);
    page_words(5.0);
    xopsta = 0;
    xfnsta = c.file;
    xrtcod = 0;
    xstbid();
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, c.ertyp);
    EXPECT_EQ(xerunt, xstaun);
    EXPECT_EQ(xerfil.trimmed(), c.file);
    rt::close(xstaun);
  }
  xopsta = 0;
}

// The page follows the crossover at output level 2 outside the integer
// phase only.
TEST_F(CrossoverReport, PageOnlyForTheInitialLp) {
  const struct {
    int outlv, bbphs;
    bool page;
  } cases[] = {{2, 0, true}, {1, 0, false}, {2, 1, false}};
  for (const auto& c : cases) {
    lpkit::DenseLp lp(1, 1);
    lp.row(1, -kInf, 4.0, {1.0});
    lp.ub[1] = 2.0;
    lpkit::start();
    ASSERT_EQ(lpkit::prepare(lp), 0);
    xfnsta = "bi.sta";
    xoutlv = c.outlv;
    xbbphs = c.bbphs;
    xxover();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xopsta == 1, c.page);
    EXPECT_GE(xbitim, 0.0);
    rt::close(xstaun);
    xopsta = 0;
  }
}

// A small LP with the basis x1, x2 and the logical of row 3, x3 at its upper
// bound, its duals and reduced costs from the LP layer.
void hand_basis() {
  lpkit::DenseLp lp(3, 4);
  lp.row(1, -kInf, 8.0, {1.0, 2.0, 1.0, 0.0});
  lp.row(2, -2.0, kInf, {3.0, -1.0, 0.0, 1.0});
  lp.row(3, -5.0, 20.0, {1.0, 1.0, 1.0, 1.0});
  lp.c = {0, 1.0, -2.0, 1.0, 0.5};
  for (int j = 1; j <= 4; ++j) lp.ub[j] = 10.0;
  ASSERT_EQ(pskit::ready(lp, -1), 0);
  ASSERT_EQ(pskit::solve_basis({0, 1, 2, 7}, {3}), 0);
  xscatb();
}

TEST_F(CrossoverReport, ReducedCosts) {
  hand_basis();
  const std::vector<double> layer(xdjsc + 1, xdjsc + 1 + xj);
  for (int k = 1; k <= xj; ++k) xdjsc[k] = 99.0;
  xxdjpi();
  for (int k = 1; k <= xj; ++k) EXPECT_NEAR(xdjsc[k], layer[k - 1], 1e-12) << k;
  for (int k = 1; k <= xj; ++k) xdjsc[k] = 99.0;
  xtolfc = 3.0;
  xxdjcb();
  EXPECT_EQ(xtolfc, 1.0);
  for (int k = 1; k <= xj; ++k) EXPECT_NEAR(xdjsc[k], layer[k - 1], 1e-12) << k;
  for (int i = 1; i <= xm; ++i) EXPECT_EQ(xy2[i], 0.0);
}

TEST_F(CrossoverReport, PointCheckAtItsTolerance) {
  hand_basis();
  const double t = xtolx2;
  // A point within every bound (rows are not the check's business).
  const double point[] = {0, 1.0, 1.0, 10.0, 0.0, -8.0, 2.0, 0.0};
  for (int k = 1; k <= xj; ++k) xx[k] = point[k];
  // x4 nonbasic at its lower bound 0: exactly t below is feasible.
  xx[4] = -t;
  orbe_test::captured().clear();
  xxpchk();
  EXPECT_EQ(xnif, 0);
  EXPECT_EQ(xsuinf, 0.0);
  EXPECT_TRUE(orbe_test::captured().empty());
  // Farther: listed and counted; a basic variable above its bound counted.
  xx[4] = -3 * t;
  xx[1] = 10.0 + 5 * t;
  xxpchk();
  EXPECT_EQ(xnif, 2);
  EXPECT_NEAR(xsuinf, 2 * t + 4 * t, 1e-12);
  ASSERT_EQ(orbe_test::captured().size(), 1u);
  EXPECT_EQ(orbe_test::captured()[0].rfind(" at lb 4 ", 0), 0u) << orbe_test::captured()[0];
  // x3 at its upper bound, off it: listed under its side.
  xx[4] = 0.0;
  xx[1] = 5.0;
  xx[3] = 9.0;
  orbe_test::captured().clear();
  xxpchk();
  ASSERT_EQ(orbe_test::captured().size(), 1u);
  EXPECT_EQ(orbe_test::captured()[0].rfind(" at ub 3 9 10", 0), 0u) << orbe_test::captured()[0];
  EXPECT_EQ(xnif, 0);
}

TEST_F(CrossoverReport, DualInfeasibilitiesAndTheOlderList) {
  hand_basis();
  for (int k = 1; k <= xj; ++k) xdjsc[k] = 0.0;
  EXPECT_EQ(xxdinf(), 0);
  xdjsc[4] = -1.0;       // at its lower side, negative: counts
  xdjsc[5] = -0.5e-7;    // within xtold2: none
  xdjsc[3] = 2.0;        // at its upper side, positive: counts
  xdjsc[1] = 1.0;        // basic, but never priced: not looked at
  EXPECT_EQ(xxdinf(), 2);
  xkey[1] &= ~kKeyNoPrice;
  EXPECT_EQ(xxdinf(), 3);
  xkey[1] |= kKeyNoPrice;
  // The older list: nonbasic variables farther than xtolx from their side.
  xx[3] = 10.0 - 2 * xtolx;
  xx[4] = 0.5 * xtolx;
  xxcold();
  EXPECT_EQ(xrtcod, 0);
  ASSERT_EQ(xxncan, 1);
  EXPECT_EQ(xmdact[1], 3);
  xkey[4] |= kKeyBasic;
  xxcold();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 1020);
}

}  // namespace

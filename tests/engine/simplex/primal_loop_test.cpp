// The run frame of the primal simplex that needs no factorization: the
// refactorization frequency of a run and its restore, the stop at the
// iteration limit before the first pass, and the primal's own log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "engine/simplex/simplex.h"
#include "platform/runtime/units.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;
using lpkit::DenseLp;
using lpkit::kInf;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string field(const std::string& s, int w) { return blanks(w - static_cast<int>(s.size())) + s; }
std::string ifield(long v, int w) { return field(std::to_string(v), w); }

bool logged(const std::string& line) {
  for (const std::string& l : orbe_test::captured())
    if (l == line) return true;
  return false;
}

class PrimalLoop : public ::testing::Test {
 protected:
  void TearDown() override { lpkit::start(); }
};

TEST_F(PrimalLoop, RefactorizationFrequencyOfARunIsRestored) {
  struct Case {
    int rows, frinv, used;
  } cases[] = {{50000, 0, 600}, {100000, 0, 800}, {120000, 0, 800}, {300, 0, 103}, {300, 55, 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    lpkit::start();
    DenseLp lp(c.rows, 1);
    lp.at(1, 1) = 1.0;
    ASSERT_EQ(lpkit::prepare(lp), 0);
    xoutlv = 2;
    xfrinv = c.frinv;
    xmiter = 0;  // stops before the first pass, after the set-up
    xlptyp = 0;
    xprim();
    EXPECT_EQ(xrtcod, 1);
    EXPECT_EQ(xertyp, 1);
    EXPECT_EQ(xerin1, 0);
    EXPECT_EQ(lpsta, 5);  // no recount yet: every position counts as infeasible
    EXPECT_EQ(xfrinv, c.frinv);
    EXPECT_EQ(logged("  xfrinv redefined to" + ifield(c.used, 10)), c.frinv == 0);
    EXPECT_TRUE(logged("- primal simplex"));
    EXPECT_TRUE(logged("- use modified devex pricing"));
  }
}

TEST_F(PrimalLoop, ExitFoldsTheRunIntoTheLpCounters) {
  lpkit::start();
  DenseLp lp(2, 2);
  lp.row(1, 1.0, kInf, {1, 1});
  lp.row(2, -kInf, 4.0, {1, 0});
  ASSERT_EQ(lpkit::prepare(lp), 0);
  xiter = 17;
  xnpitr = 4;
  xnpivs = 9;
  xmiter = 17;  // the limit counts from the iterations before the run
  xlptyp = 1;
  xprim();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xpitbs, 17);
  EXPECT_EQ(xiter, 17);
  EXPECT_EQ(xnpitr, 4);
  EXPECT_EQ(xnpivs, 9);
  EXPECT_EQ(xnprlp, 1);
  // A negative limit counts as its magnitude.
  xmiter = -17;
  xprim();
  EXPECT_EQ(xmiter, 17);
  EXPECT_EQ(xertyp, 1);
}

TEST_F(PrimalLoop, LogLineLayoutAndHeaderOncePerProcess) {
  lpkit::start();
  const std::string h1 = blanks(3) + "Iter" + blanks(3) + "Vector" + blanks(2) + "Vector" + blanks(3) + "Reduced" +
                         blanks(2) + "Number" + blanks(6) + "Function" + blanks(2) + "Number" + blanks(6) + "Sum";
  const std::string h2 = blanks(2) + "Number" + blanks(3) + "Out" + blanks(6) + "In" + blanks(6) + "Cost" + blanks(4) +
                         "Nonopt" + blanks(7) + "Value" + blanks(4) + "Infeas" + blanks(4) + "Infeas";
  xpiter = 12;
  xout = 5;
  xdirot = -1;
  xin = 3;
  xdirin = -1;
  xpdjin = 1.5;
  xnnopt = 7;
  xpobj = -2.5;
  xpnif = 0;
  xpsinf = 0.0;
  const std::string line = " " + ifield(12, 7) + ifield(-5, 7) + " " + ifield(-3, 7) + field("0.1500D+01", 12) +
                           " " + ifield(7, 6) + " " + field("-0.25000D+01", 14) + " " + ifield(0, 5) +
                           field("0.0000D+00", 12);
  xplogl();
  ASSERT_EQ(xrtcod, 0);
  std::vector<std::string> first = orbe_test::captured();
  // An earlier test of this process may have written the header already.
  ASSERT_TRUE(first.size() == 1 || first.size() == 3) << first.size();
  if (first.size() == 3) {
    EXPECT_EQ(first[0], h1);
    EXPECT_EQ(first[1], h2);
  }
  EXPECT_EQ(first.back(), line);
  // A second LP in the same process: the line alone.
  lpkit::start();
  xpiter = 13;
  xout = 5;
  xdirot = 1;
  xin = 3;
  xdirin = 1;
  xpdjin = -1.5;
  xnnopt = 7;
  xpobj = -2.5;
  xpnif = 2;
  xpsinf = 0.25;
  xplogl();
  ASSERT_EQ(orbe_test::captured().size(), 1u);
  EXPECT_EQ(orbe_test::captured()[0], " " + ifield(13, 7) + ifield(5, 7) + " " + ifield(3, 7) +
                                      field("-0.1500D+01", 12) + " " + ifield(7, 6) + " " +
                                      field("-0.25000D+01", 14) + " " + ifield(2, 5) + field("0.2500D+00", 12));
  // A failed write: message 32 naming the log unit and file.
  rt::fail_next_operation(xoutun);
  xplogl();
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xertyp, 32);
  EXPECT_EQ(xerunt, xoutun);
  EXPECT_EQ(xerfil, xfnlog.trimmed());
}

}  // namespace

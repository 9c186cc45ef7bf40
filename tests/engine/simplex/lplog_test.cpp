// The iteration log: the detailed line with its header once per process, and
// the three refactorization lines. Expected lines are composed here from the
// field widths of the layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/bigm.h"
#include "engine/simplex/lplog.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
// Right-adjusted in a field of width w.
std::string field(const std::string& s, int w) { return blanks(w - static_cast<int>(s.size())) + s; }
std::string ifield(long v, int w) { return field(std::to_string(v), w); }

class LpLog : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    xiter = 42;
    xout = 7;
    xin = 3;
    xdirot = 1;
    xdirin = 1;
    xdjinc = -1.5;
    xnnopt = 12;
    xlpobj = 380.0;
    xnif = 2;
    xsuinf = 0.25;
    xlufdm = 3;
  }
  void TearDown() override { lpkit::start(); }
  // Lines the call writes.
  template <class F>
  static std::vector<std::string> lines_of(F call) {
    const std::size_t before = orbe_test::captured().size();
    call();
    return {orbe_test::captured().begin() + static_cast<long>(before), orbe_test::captured().end()};
  }
};

TEST_F(LpLog, HeaderOncePerProcessThenOneLinePerCall) {
  const std::string h1 = blanks(3) + "Iter" + blanks(3) + "Vector" + blanks(2) + "Vector" + blanks(3) + "Reduced" +
                         blanks(2) + "Number" + blanks(6) + "Function" + blanks(2) + "Number" + blanks(6) + "Sum";
  const std::string h2 = blanks(2) + "Number" + blanks(3) + "Out" + blanks(6) + "In" + blanks(6) + "Cost" + blanks(4) +
                         "Nonopt" + blanks(7) + "Value" + blanks(4) + "Infeas" + blanks(4) + "Infeas";
  // Whether an earlier test of this process wrote the header decides the
  // first call; the second call writes its line alone either way.
  const auto first = lines_of(xlghdr);
  ASSERT_EQ(xrtcod, 0);
  ASSERT_TRUE(first.size() == 1 || first.size() == 4) << first.size();
  if (first.size() == 4) {
    EXPECT_EQ(first[0], h1);
    EXPECT_EQ(first[1], h2);
    EXPECT_EQ(first[2], "");
  }
  const auto second = lines_of(xlghdr);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0], first.back());
  // A second LP run in the same process: still no header.
  lpkit::start();
  EXPECT_EQ(lines_of(xlghdr).size(), 1u);
}

TEST_F(LpLog, DetailedLineLayout) {
  xlghdr();  // the header, if still due, is out of the way
  // Leaving at the upper bound and a decreasing entering variable print negative.
  xdirot = -1;
  xdirin = -1;
  auto line = lines_of(xlghdr);
  ASSERT_EQ(line.size(), 1u);
  const std::string want = " " + ifield(42, 7) + ifield(-7, 7) + " " + ifield(-3, 7) + field("-0.1500D+01", 12) +
                           " " + ifield(12, 6) + " " + field("0.38000D+03", 14) + " " + ifield(2, 5) +
                           field("0.2500D+00", 12);
  EXPECT_EQ(line[0], want);
  // Other directions print as they are; the objective is the internal one
  // also for a maximisation.
  xdirot = 0;
  xdirin = 1;
  xmaxfl = 1;
  line = lines_of(xlghdr);
  EXPECT_EQ(line[0].substr(8, 15), ifield(7, 7) + " " + ifield(3, 7));
  EXPECT_EQ(line[0].substr(43, 14), field("0.38000D+03", 14));
  // A value too wide for its field prints as asterisks.
  xiter = 12345678;
  line = lines_of(xlghdr);
  EXPECT_EQ(line[0].substr(0, 8), " *******");
}

TEST_F(LpLog, RefactorizationLineVariants) {
  struct Case {
    const char* what;
    int bmact, usebm, nif, lptyp, bbphs, maxfl;
    const char* text;
    std::string value;
    const char* tail;
    int count;
  } cases[] = {
      {"phase 1 of the primal", 0, 0, 3, 0, 0, 0, " - sum of inf.: ", "  0.2500    ", " - infeas.:", 3},
      {"engine type 3 outside the integer phase", 0, 0, 3, 3, 0, 0, " - sum of inf.: ", "  0.2500    ",
       " - infeas.:", 3},
      {"the dual shows the objective", 0, 0, 3, 2, 0, 0, " - obj. funct.: ", "   380.0    ", " - infeas.:", 3},
      {"engine type 3 in the integer phase", 0, 0, 3, 3, 1, 0, " - obj. funct.: ", "   380.0    ",
       " - infeas.:", 3},
      {"primal in the integer phase", 0, 0, 3, 1, 1, 0, " - sum of inf.: ", "  0.2500    ", " - infeas.:", 3},
      {"phase 2", 0, 0, 0, 0, 0, 0, " - obj. funct.: ", "   380.0    ", " - infeas.:", 0},
      {"maximisation in the user's sense", 0, 0, 0, 0, 0, 1, " - obj. funct.: ", "  -380.0    ", " - infeas.:", 0},
      {"big-M, feasible: the big-M count", 4, 1, 0, 0, 0, 0, " - obj. funct.: ", "   380.0    ", " - inf. log.:",
       4},
      {"big-M, infeasible: the infeasibilities", 4, 1, 2, 0, 0, 0, " - obj. funct.: ", "   380.0    ",
       " - inf. log.:", 2},
      {"big-M words without big-M use", 4, 0, 0, 0, 0, 0, " - obj. funct.: ", "   380.0    ", " - inf. log.:", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xbmact = c.bmact;
    xusebm = c.usebm;
    xnif = c.nif;
    xlptyp = c.lptyp;
    xbbphs = c.bbphs;
    xmaxfl = c.maxfl;
    xrtcod = 5;
    const auto line = lines_of(xlglin);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0], " - luf: 3 - iteration: " + ifield(42, 7) + c.text + c.value + c.tail + ifield(c.count, 7));
    EXPECT_EQ(xrtcod, 0);
  }
}

TEST_F(LpLog, FailedWrites) {
  xlghdr();  // header out of the way
  // A failed detailed line: message 0032 naming the log unit and file.
  rt::fail_next_operation(xoutun);
  xlghdr();
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xertyp, 32);
  EXPECT_EQ(xerunt, xoutun);
  EXPECT_EQ(xerfil, xfnlog.trimmed());
  // A failed refactorization line is ignored.
  xrtcod = 0;
  xertyp = 0;
  rt::fail_next_operation(xoutun);
  xlglin();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(lines_of(xlglin).size(), 1u);
}

}  // namespace

// The incumbent update and its integer-solution log on set engine state: the
// table and log lines against lines written by hand from the columns, the
// title at the first solution, the incumbent and the gap test, and the file
// failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/mip/gaps.h"
#include "engine/mip/incumbent.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/result.h"
#include "engine/report/intlog.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/units.h"
#include "tests/engine/io/io_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
using Lines = std::vector<std::string>;

void expect_lines(const Lines& got, const Lines& want) {
  for (std::size_t k = 0; k < std::max(got.size(), want.size()); ++k) {
    SCOPED_TRACE("line " + std::to_string(k + 1));
    EXPECT_EQ(k < got.size() ? got[k] : "<missing>", k < want.size() ? want[k] : "<none>");
  }
}

Lines file(const char* name, int unit) {
  rt::flush(unit);
  return iokit::file_lines(name);
}

// A solution the search hands over: LP value, nodes and iterations so far,
// and the seconds since the start of the integer phase.
struct Found {
  double lpobj;
  int nodes, iter;
  double seconds;
};

class IntLog : public ::testing::Test {
 protected:
  iokit::LpFixture f;
  double mono = 1000.0;
  void SetUp() override {
    f.install();
    mono = 1000.0;
    rt::set_monotonic_source([this] { return mono; });
    xfnsta = "model.sta";
    xfnlog = "model.log";
    xoutun = 7;
    xlogop = 0;
    xbbphs = 1;
    xnints = 0;
    xnislg = 0;
    zbest = std::numeric_limits<double>::max();
    xsense = 1.0;
    xintob = 0;
    xzlbnd = -20;
    xzubnd = xinf;
    xcmgap = xinf;
    xrimpr = 1e-4;
    xglgap = 1e-4;
    xabgap = 0.0;
    xsipti = 2.0;
    xiptm0 = xclock();
    std::filesystem::remove("model.sta");
    std::filesystem::remove("model.log");
  }
  void TearDown() override { orbe_test::fresh_engine(); }
  void found(const Found& s) {
    xlpobj = s.lpobj;
    xnodes = s.nodes;
    xiter = s.iter;
    mono = 1000.0 + s.seconds;
    xrtcod = 0;
    xincup();
  }
};

const Found kThree[] = {{-10, 0, 3, 30}, {-12, 5, 40, 60}, {-12.5, 17, 95, 90}};
// Minutes: 2.5, 3, 3.5 (2 earlier minutes plus the phase's own).
const Lines kTable = {
    " Nr   1            -10.00000  node      0   LP-iter        3  mins    2.50",
    " Nr   2            -12.00000  node      5   LP-iter       40  mins    3.00",
    " Nr   3            -12.50000  node     17   LP-iter       95  mins    3.50",
};
const Lines kLog = {
    " - Nr   1          node        0       mins       2.50             -10.00000",
    " - Nr   2          node        5       mins       3.00             -12.00000",
    " - Nr   3          node       17       mins       3.50             -12.50000",
};
// The gap test after each: the cut-off -10.001, -12.0012, -12.50125 against
// the tree bound -20.
const Lines kTrace = {
    " - xtglgp: rc xcmgap xabgap   8                        90.89174       9.99900",
    " - xtglgp: rc xcmgap xabgap   8                        61.52355       7.99880",
    " - xtglgp: rc xcmgap xabgap   8                        55.54115       7.49875",
};
const Lines kTitle = {"", std::string(23, ' ') + "Integer solution(s)", " "};

TEST_F(IntLog, ThreeSolutionsAtEachOutputLevel) {
  for (int level : {0, 1, 2, 3}) {
    SCOPED_TRACE(level);
    SetUp();
    xoutlv = level;
    for (const Found& s : kThree) {
      found(s);
      EXPECT_EQ(xrtcod, 8);
    }
    EXPECT_EQ(xnints, 3);
    EXPECT_EQ(xnislg, 3);
    EXPECT_EQ(zbest, -12.5);
    EXPECT_EQ(xipfun, -12.5);
    EXPECT_DOUBLE_EQ(xzubnd, -12.50125);
    EXPECT_NEAR(xcmgap, 55.541153, 1e-5);
    Lines sta = level >= 1 ? kTitle : Lines{};
    if (level >= 1) sta.insert(sta.end(), kTable.begin(), kTable.end());
    expect_lines(file("model.sta", xstaun), sta);
    EXPECT_EQ(xopsta, level >= 1 ? 1 : 0);
    Lines log;
    for (int k = 0; k < 3 && level >= 2; ++k) {
      log.push_back(kLog[k]);
      if (level >= 3) log.push_back(kTrace[k]);
    }
    expect_lines(file("model.log", xoutun), log);
    rt::reset_for_tests();
  }
}

TEST_F(IntLog, RecordsTheSolutionAndItsReport) {
  xoutlv = 1;
  xmaxfl = 1;  // maximising: the user's value is the negated one
  xoutsl = 3;
  xfnips = "model.ips";
  found({-10, 0, 3, 30});
  EXPECT_EQ(xrtcod, 8);
  EXPECT_EQ(zbest, -10);
  EXPECT_EQ(xipfun, 10);
  expect_lines(file("model.sta", xstaun),
               {kTitle[0], kTitle[1], kTitle[2], " Nr   1             10.00000  node      0   LP-iter        3  mins    2.50"});
  // The status codes and vectors of the solution: the integer column y at
  // 2.5 within its bounds, the fixed column at its value.
  EXPECT_EQ(xintso[4], 2.5);
  EXPECT_EQ(xintso[2], 3.0);
  EXPECT_EQ(lptyp[4] % 10, 0);
  // The compact report went to the IP file, which stays open.
  EXPECT_TRUE(rt::is_connected(xunsol));
  EXPECT_FALSE(file("model.ips", xunsol).empty());
  // A second phase (the set-up zeroes xnislg) writes the title again, after
  // whatever the file already holds.
  xnislg = 0;
  found({-11, 3, 9, 30});
  const Lines sta = file("model.sta", xstaun);
  ASSERT_EQ(sta.size(), 8u);
  EXPECT_EQ(sta[5], kTitle[1]);
  EXPECT_EQ(sta[7], " Nr   2             11.00000  node      3   LP-iter        9  mins    2.50");
}

TEST_F(IntLog, GapCasesAgreeWithTheGapTest) {
  struct Case {
    const char* what;
    double lpobj, zlbnd;
    int intob, rc;
    const char* reached;  // the line at xoutlv 3, or nullptr
  };
  const Case cases[] = {
      {"cut-off on the tree bound: absolute gap 0", 5, 5, 0, 9, "   global absolute gap reached "},
      {"relative gap 5e-5", 100, 99.99 - 5e-5 * 100.99, 0, 9, "   global relative gap reached "},
      {"integral objective, one unit open", 7, 6, 1, 8, nullptr},
      {"infinite cut-off", 2e20, -20, 0, 8, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    xoutlv = 3;
    xzlbnd = c.zlbnd;
    xintob = c.intob;
    xcmgap = 123.0;
    found({c.lpobj, 1, 1, 0});
    EXPECT_EQ(xrtcod, c.rc);
    const double cmgap = xcmgap;
    if (c.lpobj > 1e20) {
      EXPECT_EQ(cmgap, 123.0);
    }
    const Lines log = file("model.log", xoutun);
    const bool has = c.reached != nullptr && std::find(log.begin(), log.end(), c.reached) != log.end();
    EXPECT_EQ(has, c.reached != nullptr);
    // The gap test of the search on the same state gives the same verdict.
    xrtcod = 8;
    xcmgap = 123.0;
    xtglgp();
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xcmgap, cmgap);
    rt::reset_for_tests();
  }
}

TEST_F(IntLog, FileFailuresKeepTheSolutionRecorded) {
  struct Case {
    const char* what;
    const char* sta;
    const char* log;
    int level, ertyp, unit;
    const char* name;
    std::size_t sta_lines;  // lines the statistics file keeps
  };
  std::filesystem::create_directory("adir");
  const Case cases[] = {
      {"a directory as statistics file", "adir", "model.log", 1, 30, 19, "adir", 0},
      {"a full statistics device", "/dev/full", "model.log", 1, 32, 19, "/dev/full", 0},
      {"a full log device", "model.sta", "/dev/full", 2, 32, 7, "/dev/full", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    xfnsta = c.sta;
    xfnlog = c.log;
    xoutlv = c.level;
    found({-10, 0, 3, 30});
    EXPECT_EQ(xrtcod, 3);
    EXPECT_EQ(xertyp, c.ertyp);
    EXPECT_EQ(xerunt, c.unit);
    EXPECT_EQ(xerfil, std::string_view(c.name));
    // Recorded before anything was written.
    EXPECT_EQ(xnints, 1);
    EXPECT_EQ(zbest, -10);
    EXPECT_EQ(xintso[4], 2.5);
    EXPECT_DOUBLE_EQ(xzubnd, -10.001);
    if (c.ertyp == 30) {
      EXPECT_EQ(xopsta, 0);
    }
    if (c.sta_lines > 0) {
      EXPECT_EQ(file(c.sta, xstaun).size(), c.sta_lines);
    }
    rt::reset_for_tests();
  }
  // A failing report ends before the gap test.
  SetUp();
  xoutlv = 0;
  xoutsl = 3;
  xfnips = "/dev/full";
  xcmgap = 123.0;
  found({-10, 0, 3, 30});
  EXPECT_EQ(xrtcod, 3);
  EXPECT_EQ(xerunt, xunsol);
  EXPECT_EQ(xcmgap, 123.0);
}

TEST_F(IntLog, WithoutTheIntegerBlocksNothingIsRecorded) {
  xoutlv = 1;
  xintso = nullptr;
  found({-10, 0, 3, 30});
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xnints, 0);
  EXPECT_NE(zbest, -10);
  EXPECT_FALSE(rt::is_connected(xstaun));
}

// One line of the debug listing: I8, status, four F12.4 fields, I5.
std::string listed(int j, const char* status, const Lines& values, int item) {
  const auto rjust = [](const std::string& t, std::size_t w) { return std::string(w - t.size(), ' ') + t; };
  std::string s = rjust(std::to_string(j), 8) + " " + status + " ";
  for (const std::string& v : values) s += rjust(v, 12);
  return s + rjust(std::to_string(item), 5);
}

TEST_F(IntLog, DebugListing) {
  xdebun = 33;
  xscflg = 2;
  f.scal = {1, 1, 2, 1, 1, 4, 1, 1};
  xdscal = f.scal.data();
  std::vector<std::int32_t> item = {0, 11, 12, 13, 14, 15, 16, 17}, rowvar = {0, 3, 9, 1};
  const std::string inf(12, '*');
  for (int phase : {1, 0}) {
    SCOPED_TRACE(phase);
    xbbphs = phase;
    rt::close(33);
    std::filesystem::remove("fort.33");
    xlsols(xkey, xx, xdjsc, xdscal, xlb, xub, item.data(), rowvar.data());
    expect_lines(file("fort.33", 33),
                 {phase ? " --- IP solution ---" : " --- LP solution ---", " --- structurals ---",
                  listed(1, "lb", {inf, "0.0000", inf, "0.0000"}, 11),
                  // at its upper bound and superbasic; scale factor 2
                  listed(2, "ub", {"1.5000", "1.5000", "1.5000", "3.0000"}, 12),
                  listed(3, "bs", {"1.0000", "0.9998", "10.0000", "0.0000"}, 13),
                  // an integer column in the integer phase
                  listed(4, phase ? "IV" : "bs", {"0.0000", "2.5000", "5.0000", "0.0000"}, 14),
                  " --- logicals ---",
                  // row 1 (scale factor 4) shows the item of column 3, row 2
                  // names no variable, row 3 the item of column 1
                  listed(5, "ub", {inf, "-0.5000", "-0.5000", "-2.0000"}, 13),
                  listed(6, "lb", {"-6.0000", "-6.0000", inf, "0.2500"}, 0),
                  listed(7, "bs", {inf, inf, inf, "0.0000"}, 11)});
  }
  xscflg = 0;
}

}  // namespace

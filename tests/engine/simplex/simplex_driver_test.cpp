// The simplex driver: the alternation of the methods by their outcomes, the
// run count, the iteration limit of integer-phase LPs, the restores, and its
// trace line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "platform/runtime/fmt.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;

// Scripted methods: each run appends its name and takes the next outcome.
struct Outcome {
  int lpsta, rc, calps, npprt, iters;
};
std::vector<std::string> runs;
std::vector<Outcome> script;
std::vector<int> lptyps;  // xlptyp seen by each run
std::vector<int> miters;  // xmiter seen by each run

void play(const char* name) {
  runs.push_back(name);
  lptyps.push_back(xlptyp);
  miters.push_back(xmiter);
  const Outcome o = script.empty() ? Outcome{5, 0, 0, 0, 0} : script.front();
  if (!script.empty()) script.erase(script.begin());
  lpsta = o.lpsta;
  xrtcod = o.rc;
  xcalps = o.calps;
  xnpprt = o.npprt;
  xiter += o.iters;
  // A run may change what the driver restores.
  xtold1 = 1e-9;
  xtolx = 1e-3;
  xdjscl = 0;
  xmiter = 7;
}
void fake_primal() { play("primal"); }
void fake_dual() { play("dual"); }
void fake_undo() {
  runs.push_back("undo");
  xnpprt = 0;
  xrtcod = 0;
}

class SimplexDriver : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  // A fresh engine with the fake methods in place, and a fresh script.
  void fresh() {
    lpkit::start();
    xsimth = {fake_primal, fake_dual, fake_undo};
    runs.clear();
    script.clear();
    lptyps.clear();
    miters.clear();
    xbbphs = 0;
    xiter = 100;
    xlptyp = 2;
    xertyp = 0;
  }
};

TEST_F(SimplexDriver, AlternatesByTheOutcomeOfEachRun) {
  struct Case {
    std::string name;
    int lptyp, ipxov;
    std::vector<Outcome> script;
    std::vector<std::string> runs;
    std::vector<int> lptyps;
  };
  const std::vector<Case> table = {
      {"dual optimal", 2, 3, {{0, 0, 0, 0, 5}}, {"dual"}, {2}},
      {"dual infeasible", 2, 3, {{1, 0, 1, 0, 5}}, {"dual"}, {2}},
      {"dual asks for the primal (xipxov 3)", 2, 3, {{0, 0, 1, 0, 5}, {0, 0, 0, 0, 2}}, {"dual", "primal"}, {2, 1}},
      {"dual asks for the primal (xipxov 2)", 2, 2, {{0, 0, 1, 0, 5}, {0, 0, 0, 0, 2}}, {"dual", "primal"}, {2, 0}},
      {"dual unfinished on a limit", 2, 3, {{5, 1, 0, 0, 5}, {0, 0, 0, 0, 2}}, {"dual", "primal"}, {2, 1}},
      {"primal optimal", 0, 3, {{0, 0, 0, 0, 5}}, {"primal"}, {0}},
      {"primal with its perturbation", 1, 3, {{0, 0, 0, 1, 5}, {0, 0, 0, 0, 2}}, {"primal", "undo", "dual"}, {1, 2}},
      {"primal unbounded, its perturbation undone", 0, 3, {{2, 0, 0, 1, 5}}, {"primal", "undo"}, {0}},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    fresh();
    xlptyp = c.lptyp;
    xipxov = c.ipxov;
    script = c.script;
    xtold1 = 1e-7;
    xtolx = 1e-4;
    xdjscl = 1;
    xmiter = 1000;
    xsiplx();
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(lptyps, c.lptyps);
    // The caller's settings are back; every run's iterations are counted.
    EXPECT_EQ(xlptyp, c.lptyp);
    EXPECT_EQ(xdjscl, 1);
    EXPECT_EQ(xmiter, 1000);
    EXPECT_EQ(xtold1, 1e-7);
    EXPECT_EQ(xtolx, 1e-4);
    int total = 100;
    for (const Outcome& o : c.script) total += o.iters;
    EXPECT_EQ(xiter, total);
  }
}

// A fourth run is never started: rc 6 with message 41, lpsta as the third
// run left it.
TEST_F(SimplexDriver, FourthRunStopsWithMessage41) {
  script = {{5, 0, 1, 0, 1}, {3, 0, 0, 1, 1}, {4, 0, 1, 0, 1}, {0, 0, 0, 0, 1}};
  xsiplx();
  EXPECT_EQ(runs, (std::vector<std::string>{"dual", "primal", "undo", "dual"}));
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 41);
  EXPECT_EQ(lpsta, 4);
  EXPECT_EQ(xiter, 103);
}

// Iteration limit of integer-phase LPs; message 1 becomes 4 there.
TEST_F(SimplexDriver, NodeIterationLimit) {
  struct Case {
    int m, n, mitip, sblim, lptyp, want;
  };
  const std::vector<Case> table = {
      {1000, 4000, 30000, 0, 2, 30000},
      {40000, 30000, 30000, 0, 2, 75000},
      {1000, 4000, 30000, 50, 2, 50},     // trial LPs of strong branching
      {1000, 4000, 30000, 50, 0, 30000},  // not with the primal first
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.m);
    xm = c.m;
    xn = c.n;
    xj = c.m + c.n;
    xmitip = c.mitip;
    xsblim = c.sblim;
    EXPECT_EQ(xsiplm(c.lptyp), c.want);
  }
  xm = 1000;
  xn = 4000;
  xj = 5000;
  xsblim = 0;
  xmitip = 30000;
  xbbphs = 1;
  xmiter = 123;
  script = {{5, 1, 0, 0, 0}, {5, 1, 0, 0, 0}};
  xertyp = 1;
  xsiplx();
  ASSERT_FALSE(miters.empty());
  EXPECT_EQ(miters[0], 30000);
  EXPECT_EQ(xmiter, 123);
  EXPECT_EQ(xertyp, 4);
  // In the initial LP the message stays 1.
  fresh();
  xbbphs = 0;
  script = {{5, 1, 0, 0, 0}, {5, 1, 0, 0, 0}};
  xertyp = 1;
  xsiplx();
  EXPECT_EQ(xertyp, 1);
}

// " - xsiplx: rc lpsta ert" at output level 3, values from column 30.
TEST_F(SimplexDriver, TraceLine) {
  xoutlv = 3;
  xlpfun = 12.5;
  script = {{0, 0, 0, 0, 3}};
  xsiplx();
  std::string want = " - xsiplx: rc lpsta ert";
  want.resize(29, ' ');
  want += rt::edit_i(0, 8) + rt::edit_i(0, 8) + rt::edit_i(0, 8) + rt::edit_e(12.5, 16, 5);
  bool found = false;
  for (const std::string& line : orbe_test::captured()) found = found || line == want;
  EXPECT_TRUE(found) << want;
}

}  // namespace

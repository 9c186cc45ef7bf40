// Model classification and strategy defaults over tables of counts and
// settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/heuri.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/locbra.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/result.h"
#include "engine/mip/strategy.h"
#include "engine/presolve/lpprep.h"
#include "tests/engine/mip/mip_kit.h"

namespace {

using namespace orbe;
using Lines = std::vector<std::string>;

// The settings under test are globals, so each test begins from lpkit::start(). Tests that run
// xbbdef() over a table restart again for each row, because xbbdef() writes its results over the
// settings it reads.
class Strategy : public ::testing::Test {
 protected:
  void SetUp() override { lpkit::start(); }
};

TEST_F(Strategy, Classes) {
  struct Case {
    // The class follows from two comparisons: xnbin equal to xmxjac means a 0-1 model, and xn -
    // xbinar equal to xmxjac means a pure one. With 10 integers, 15 columns and 5 removed, 15 - 5
    // = 10 is pure; 4 binaries out of 10 make it general, hence class 4.
    const char* what;
    int mxjac, nbin, n, binar, prlev, nodis, outlv;
    int cls, prlev_after, nodis_after;
    const char* line1;  // nullptr: xline1 untouched
    Lines log;
  };
  const Case cases[] = {
      {"pure 0-1, 4999 binaries", 4999, 4999, 5000, 1, 1, 0, 2, 1, 1, 0, nullptr, {" - pure 0-1 model"}},
      {"pure 0-1, 5000 binaries", 5000, 5000, 5000, 0, 1, 0, 2, 1, 0, 0, nullptr,
       {" - pure 0-1 model", " - xprlev set to 0"}},
      {"pure 0-1 drops implied bounds", 10, 10, 10, 0, 0, 2, 2, 1, 0, 0, nullptr,
       {" - pure 0-1 model", " - xnodis set to 0"}},
      {"mixed 0-1 keeps xprlev 1", 10, 10, 20, 0, 1, 2, 2, 2, 1, 2, nullptr, {" - mixed 0-1 model"}},
      {"mixed 0-1 lowers xprlev 2", 10, 10, 20, 0, 2, 2, 2, 2, 1, 2, nullptr,
       {" - mixed 0-1 model", " - xprlev set to 1"}},
      {"mixed general, xoutlv 1: only the xprlev line", 10, 4, 20, 0, 3, 2, 1, 3, 0, 2,
       "- mixed integer model with general ip-variables", {" - xprlev set to 0"}},
      {"mixed general, xoutlv 2", 10, 4, 20, 0, 1, 2, 2, 3, 1, 2, "- mixed integer model with general ip-variables",
       {" - mixed integer model with general ip-variables"}},
      {"pure general: removed columns make it pure", 10, 4, 15, 5, 2, 2, 2, 4, 2, 2,
       "- pure integer model with general ip-variables", {" - pure integer model with general ip-variables"}},
      {"quiet at xoutlv 0", 5000, 5000, 5000, 0, 1, 2, 0, 1, 0, 0, nullptr, {}},
  };
  // There is no restart between rows, so each row assigns all seven inputs and empties the
  // captured log itself; otherwise an xprlev or xnodis lowered by one row would carry into the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    orbe_test::captured().clear();
    // This marker and the 3 in ipsta show whether xipcls() wrote to them: the 0-1 classes leave
    // xline1 alone, and ipsta changes only when there is no integer variable.
    xline1 = "earlier";
    ipsta = 3;
    xmxjac = c.mxjac;
    xnbin = c.nbin;
    xn = c.n;
    xbinar = c.binar;
    xprlev = c.prlev;
    xnodis = c.nodis;
    xoutlv = c.outlv;
    xipcls();
    EXPECT_EQ(xmodcl, c.cls);
    EXPECT_EQ(xprlev, c.prlev_after);
    EXPECT_EQ(xnodis, c.nodis_after);
    EXPECT_EQ(xline1, c.line1 ? c.line1 : "earlier");
    EXPECT_EQ(ipsta, 3);
    EXPECT_EQ(orbe_test::captured(), c.log);
  }
  // No active integer variable: class 0 and the message lines.
  xmxjac = 0;
  // xline2 gets a text first so that the blank found afterwards must come from xipcls(). ipsta
  // still holds the 3 of the last row, so the 0 is a real change too.
  xline2 = "earlier";
  xipcls();
  EXPECT_EQ(xmodcl, 0);
  EXPECT_EQ(xline1, " - no integer variables - nothing to solve");
  EXPECT_TRUE(xline2.is_blank());
  EXPECT_EQ(ipsta, 0);
}

TEST_F(Strategy, RecordSectionsPartitionsAndPseudoCosts) {
  struct Case {
    const char* what;
    // The first six values are settings before xbbdef(), the rest are expected results. When
    // xpcfrw ends at 0, xpcini is cleared; when it ends at 1, xpcini is at least 1: 0 becomes 1,
    // while 1 and 2 stay.
    int nodse, parnd, brheu, pcini, locs, outlv;
    int parnd_after, pcsec, pcfrw, pcini_after, locs_after, prtok;
    double keywb, keywe;
    Lines log;
  };
  const Case cases[] = {
      {"depth first drops the partitioning", 0, -2, 2, 1, 0, 3, 0, 0, 0, 0, 0, 0, 1.0, 0.0,
       {" - lifo: no partitioning xparnd=0"}},
      {"depth first, rule 5 keeps the fraction word", 0, -2, 5, 1, 0, 2, 0, 0, 1, 1, 0, 0, 1.0, 0.0, {}},
      {"depth first drops local search 2", 0, 0, 5, 1, 2, 3, 0, 0, 1, 1, 0, 0, 1.0, 0.0,
       {" - lifo: no neighborhood search xlocs=0"}},
      {"depth first keeps local search 3", 0, 0, 5, 1, 3, 3, 0, 0, 1, 1, 3, 0, 1.0, 0.0, {}},
      {"lines only at level 3 exactly", 0, 1, 2, 1, 1, 4, 0, 0, 0, 0, 0, 0, 1.0, 0.0, {}},
      {"partitioning 2 alone asks for pseudo costs", 3, 2, 2, 0, 0, 3, 2, 1, 1, 1, 0, 1, 0.5, 0.5, {}},
      {"estimates keep xpcini", 5, 0, 2, 2, 0, 3, 0, 1, 1, 2, 0, 0, 1.0, 0.0, {}},
      {"partitioning 1: key on the bound", 3, -1, 3, 2, 0, 3, -1, 0, 0, 0, 0, 1, 1.0, 0.0, {}},
      {"partitioning 3: key on the estimate", 3, 3, 6, 2, 0, 3, 3, 1, 1, 2, 0, 1, 0.0, 1.0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Besides resetting the parameters, the restart drops the log lines of the row before; rows
    // that expect an empty log depend on that.
    lpkit::start();
    xheutp = -1;  // heuristic defaults apart
    xnodse = c.nodse;
    xparnd = c.parnd;
    xbrheu = c.brheu;
    xpcini = c.pcini;
    xlocs = c.locs;
    xoutlv = c.outlv;
    // The keys start with full weight on the bound. Partitioning 2 splits them 0.5 and 0.5, and
    // partitioning 3 moves the whole weight to the estimate.
    xkeywb = 1.0;
    xkeywe = 0.0;
    xbbdef();
    EXPECT_EQ(xparnd, c.parnd_after);
    EXPECT_EQ(xpcsec, c.pcsec);
    EXPECT_EQ(xpcfrw, c.pcfrw);
    EXPECT_EQ(xpcini, c.pcini_after);
    EXPECT_EQ(xlocs, c.locs_after);
    EXPECT_EQ(xprtok, c.prtok);
    EXPECT_EQ(xkeywb, c.keywb);
    EXPECT_EQ(xkeywe, c.keywe);
    // These four results do not depend on the row: xlifo is -1 even where xnodse is 0.
    EXPECT_EQ(xlifo, -1);
    EXPECT_EQ(xlbrow, 0);
    EXPECT_EQ(xfxchg, 0);
    EXPECT_EQ(xnlbab, 1000);
    EXPECT_EQ(orbe_test::captured(), c.log);
  }
}

TEST_F(Strategy, StrongBranchingInitialisationOnLargePure01) {
  struct Case {
    int nbin, mxjac, pcini;
  };
  // Only a large model whose integers are all binary drops from 2 to 1. With 7000 integers and
  // 6000 binaries, 1000 are general and 2 stays; 4999 binaries are too few.
  for (const Case& c : {Case{6000, 6000, 1}, Case{6000, 7000, 2}, Case{4999, 4999, 2}}) {
    // Both counts are packed into one number for the trace: 6000 and 7000 read as 60007000.
    SCOPED_TRACE(c.nbin * 10000 + c.mxjac);
    lpkit::start();
    xheutp = -1;
    xpcini = 2;  // the default rule 5 keeps it through the record sections
    xnbin = c.nbin;
    xmxjac = c.mxjac;
    xbbdef();
    EXPECT_EQ(xpcini, c.pcini);
  }
}

TEST_F(Strategy, HeuristicDefaults) {
  struct Case {
    const char* what;
    int heutp, vrins, mxj, cls;
    // A start value of -1 marks a fraction or xhfinb as unset, and only unset ones receive a
    // default. In the row for 5 from 15000, the given 0.3 and 0 stay while the upper fraction goes
    // from -1 to 0.75.
    double rdlb0, rdub0;
    int finb0;
    int heutp_after;
    double rdlb, rdub;
    int finb, mxit, fxmd, nods, bbheu;
    double chbd;
  };
  // Start values: xhmxit 1, xhfxmd 1, xhnods 3, xbbheu 3, xhchbd 0.05.
  const Case cases[] = {
      {"0 with 99999 integers selects 6", 0, 1, 99999, 3, -1, -1, -1, 6, 0.1, 0.9, 1, 1, 1, 3, 3, 0.05},
      {"0 with 100000 integers selects 5", 0, 1, 100000, 3, -1, -1, -1, 5, 0.1, 0.9, 1, 1, 1, 3, 3, 0.05},
      {"6 below 15000", 6, 1, 14999, 3, -1, -1, -1, 6, 0.4, 0.6, 1, 10, 1, 3, 3, 0.05},
      {"5 from 15000, set fractions stay", 5, 1, 15000, 4, 0.3, -1, 0, 5, 0.3, 0.75, 0, 5, 1, 3, 3, 0.05},
      {"1", 1, 1, 10, 3, -1, -1, -1, 1, 0.0, 1.0, 0, 21, 1, 3, 3, 0.025},
      {"3 without rins rounding as 1", 3, 0, 10, 3, 0.2, 0.7, 2, 3, 0.2, 0.7, 2, 21, 1, 3, 3, 0.025},
      {"3 with rins rounding", 3, 1, 10, 3, -1, -1, -1, 3, 0.1, -1, 1, 1, 1, 3, 3, 0.05},
      {"2", 2, 1, 10, 3, -1, -1, -1, 2, 0.05, -1, -1, 1, 1, 3, 3, 0.05},
      {"4", 4, 1, 10, 3, -1, -1, -1, 4, 0.05, 0.95, 1, 1, 2, 0, 0, 0.05},
      {"4 on a 0-1 model fixes in mode 0", 4, 1, 10, 2, -1, -1, -1, 4, 0.05, 0.95, 1, 1, 0, 0, 0, 0.05},
      {"no heuristic: nothing", -1, 1, 10, 1, -1, -1, -1, -1, -1, -1, -1, 1, 1, 3, 3, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lpkit::start();
    xheutp = c.heutp;
    xvrins = c.vrins;
    xmxj = c.mxj;
    xmodcl = c.cls;
    // lpkit::start() comes before these assignments, since it would otherwise wipe out the row's
    // start values.
    xhrdlb = c.rdlb0;
    xhrdub = c.rdub0;
    xhfinb = c.finb0;
    xbbdef();
    EXPECT_EQ(xheutp, c.heutp_after);
    EXPECT_DOUBLE_EQ(xhrdlb, c.rdlb);
    EXPECT_DOUBLE_EQ(xhrdub, c.rdub);
    EXPECT_EQ(xhfinb, c.finb);
    EXPECT_EQ(xhmxit, c.mxit);
    EXPECT_EQ(xhfxmd, c.fxmd);
    EXPECT_EQ(xhnods, c.nods);
    EXPECT_EQ(xbbheu, c.bbheu);
    EXPECT_DOUBLE_EQ(xhchbd, c.chbd);
    // The test is on the heuristic asked for, not the one selected, so 0 counts as a request and
    // gets the gap and time limit; -1 leaves both at -1.
    EXPECT_DOUBLE_EQ(xhgap, c.heutp >= 0 ? 0.05 : -1.0);
    EXPECT_DOUBLE_EQ(xhtlim, c.heutp >= 0 ? 10.0 : -1.0);
  }
  // A neighbourhood search gets a gap even without the heuristic defaults.
  lpkit::start();
  // With -1 alone the gap stays at -1, as the last row of the table shows, so the 0.05 here comes
  // from xlocs.
  xheutp = -1;
  xlocs = 3;
  xbbdef();
  EXPECT_DOUBLE_EQ(xhgap, 0.05);
  // The separate copy of the heuristic part changes nothing else.
  lpkit::start();
  xheutp = 2;
  // Under xbbdef(), partitioning 3 with xnodse 3 turns xpcsec on. Here xpcsec stays 0, which shows
  // that xhudef() sets the fractions without running the record sections.
  xparnd = 3;
  xhudef();
  EXPECT_DOUBLE_EQ(xhrdlb, 0.05);
  EXPECT_EQ(xparnd, 3);
  EXPECT_EQ(xpcsec, 0);
}

}  // namespace

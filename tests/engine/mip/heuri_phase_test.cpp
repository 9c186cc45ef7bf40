// The initial heuristic inside whole integer phases: small MIPs with optima
// known by enumeration, solved by the integer driver with each heuristic
// type before the search proper; the answer is the optimum, the incumbent
// feasible, and the heuristic's sub-searches stayed within their node limit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/heuri.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/result.h"
#include "tests/engine/mip/heuri_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace {

using namespace orbe;

struct Type {
  int heutp, vrins;
};

TEST(HeuriPhase, EveryTypeBeforeTheSearch) {
  const std::vector<std::pair<const char*, lpkit::DenseLp>> models = {{"knapsacks", heurkit::knapsacks()},
                                                                      {"binaries", heurkit::binaries()},
                                                                      {"generals", heurkit::generals()},
                                                                      {"equalities", heurkit::equalities()},
                                                                      {"integral root", heurkit::integral_root()}};
  for (const auto& m : models) {
    const double best = heurkit::optimum(m.second);
    for (const Type t : {Type{1, 1}, Type{2, 1}, Type{3, 0}, Type{3, 1}, Type{4, 1}, Type{5, 1}, Type{6, 1}}) {
      for (int scale : {0, 1}) {
        SCOPED_TRACE(std::string(m.first) + " xheutp " + std::to_string(t.heutp) + " xvrins " +
                     std::to_string(t.vrins) + " xscale " + std::to_string(scale));
        ASSERT_EQ(phasekit::prepare(m.second, [&] {
          xippre = -1;
          xipsw1 = 0;
          xscale = scale;
          xheutp = t.heutp;
          xvrins = t.vrins;
          xmnheu = 20;
        }), 0);
        xipopt(xmbase);
        EXPECT_EQ(xrtcod, 0) << xertyp;
        EXPECT_EQ(ipsta, 0);
        ASSERT_GT(xnints, 0);
        EXPECT_TRUE(heurkit::incumbent_sound(m.second, best));
        std::vector<double> x(m.second.n + 1, 0.0);
        for (int j = 1; j <= m.second.n; ++j) x[j] = xintso[j];
        EXPECT_NEAR(mipcheck::objective(m.second, x), best, 1e-6);
        EXPECT_LE(xhnnod, 20);
      }
    }
  }
}

// At default settings the strategy defaults choose type 6 and the integer
// driver runs the heuristic once before the search.
TEST(HeuriPhase, DefaultsRunTypeSixOnce) {
  const lpkit::DenseLp lp = heurkit::knapsacks();
  const double best = heurkit::optimum(lp);
  ASSERT_EQ(phasekit::prepare(lp, [] {
    xippre = -1;
    xipsw1 = 0;
  }), 0);
  ASSERT_EQ(xheutp, 6);  // the strategy defaults have run
  xoutlv = 2;
  xipopt(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(mipkit::lines_with("MIP-heuristic").size(), 1u);
  EXPECT_TRUE(heurkit::incumbent_sound(lp, best));
  std::vector<double> x(lp.n + 1, 0.0);
  for (int j = 1; j <= lp.n; ++j) x[j] = xintso[j];
  EXPECT_NEAR(mipcheck::objective(lp, x), best, 1e-6);
}

// A run of several cycles writes its line once, the loop's heuristic header
// once (at its first sub-search), and leaves the LP phase's solution as it
// was while rins compared with it.
TEST(HeuriPhase, LinesAndTheLpSolution) {
  const lpkit::DenseLp lp = heurkit::binaries();
  ASSERT_EQ(phasekit::prepare(lp, [] {
    xippre = -1;
    xipsw1 = 0;
    xscale = 0;
    xheutp = 3;
    xvrins = 1;
  }), 0);
  xoutlv = 2;
  const std::vector<double> relaxation(xlpsol + 1, xlpsol + xj + 1);
  xipopt(xmbase);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_GT(xhnnod, 0);  // sub-searches ran
  EXPECT_EQ(mipkit::lines_with("MIP-heuristic"), std::vector<std::string>{" - MIP-heuristic"});
  EXPECT_EQ(mipkit::lines_with("B&B in heuristic").size(), 1u);
  EXPECT_EQ(std::vector<double>(xlpsol + 1, xlpsol + xj + 1), relaxation);
}

}  // namespace

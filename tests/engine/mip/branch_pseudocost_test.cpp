// The pseudo costs' start and means, and the node estimates recomputed from
// the pseudo-cost sections of records the node store wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/mip/branch.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/strategy.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/node_kit.h"

namespace {

using namespace orbe;

class PseudoCosts : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    // The small MIP: columns 1-3 binary, 4 general integer, 5 continuous.
    ASSERT_EQ(boundkit::node(mipkit::small_mip()), 0);
  }
  void TearDown() override { nodekit::close_table(); }
};

TEST_F(PseudoCosts, StartFromCostsAndMeansOverObservedIntegerColumns) {
  // Costs as the LP holds them, one of them not exact in single precision
  // and one 0.
  const double costs[] = {0.0, -5.0, 0.1, 0.0, 2.5, 9.0};
  for (int j = 1; j <= 5; ++j) xcost[j] = costs[j];
  for (int pcini : {1, 0, 2}) {
    SCOPED_TRACE(pcini);
    xpcini = pcini;
    for (int j = 1; j <= 5; ++j) {
      xpcinl[j] = xpcinu[j] = 7;
      xpcl[j] = xpcu[j] = -1.0f;
    }
    xpcset();
    for (int j = 1; j <= 5; ++j) {
      const float want = pcini == 1 ? static_cast<float>(std::fabs(costs[j])) : 0.0f;
      EXPECT_EQ(xpcl[j], want) << j;
      EXPECT_EQ(xpcu[j], want) << j;
      EXPECT_EQ(xpcinl[j], 0);
      EXPECT_EQ(xpcinu[j], 0);
    }
    // No observation yet: both means are 1.
    float out = 0.0f;
    for (int mode : {1, 2}) {
      xpcavg(mode, out);
      EXPECT_EQ(out, 1.0f) << mode;
    }
  }
  // After xpcset from the costs: down observations on columns 1, 2 and the
  // continuous column 5 (which does not count), up observations on 3 and 4.
  xpcini = 1;
  xpcset();
  xpcinl[1] = xpcinl[2] = xpcinl[5] = 1;
  xpcinu[3] = xpcinu[4] = 2;
  xpcl[2] = 0.7f;
  xpcu[4] = 1.3f;
  float out = 0.0f;
  int mode = 1;
  xpcavg(mode, out);
  EXPECT_EQ(out, (5.0f + 0.7f) / 2.0f);
  mode = 0;
  xpcavg(mode, out);
  EXPECT_EQ(out, (0.0f + 1.3f) / 2.0f);
}

TEST_F(PseudoCosts, NodeEstimatesRecomputedFromTheRecords) {
  xmodcl = 3;
  xpcfrw = 1;
  xpcsec = 1;
  ASSERT_EQ(nodekit::open_table(), 0);
  nodekit::set_basis({6, 7, 8}, {});
  // Three nodes stored with their fractional lists, each record ending in
  // its pseudo-cost section.
  struct Node {
    double bound;
    std::vector<int> cols;
    std::vector<double> frac;
  };
  const std::vector<Node> nodes = {
      {-12.0, {1, 2, 4}, {0.5, 0.25, 0.75}},
      {-11.0, {4, 2}, {1.0 / 3.0, 0.9}},
      {-10.5, {1}, {0.125}},
  };
  for (const Node& nd : nodes) {
    xlpobj = nd.bound;
    xjbrvar = -nd.cols[0];
    xbrval = 0;
    xerre1 = nd.frac[0];
    xnfrac = static_cast<int>(nd.cols.size());
    for (int k = 1; k <= xnfrac; ++k) {
      xlink[k] = nd.cols[k - 1];
      xfrac[k] = nd.frac[k - 1];
    }
    xptnod();
    ASSERT_EQ(xrtcod, 0);
  }
  ASSERT_EQ(xnnode, 3);
  // New pseudo costs since the nodes were stored; slot 1 is not recomputed.
  xpcl[1] = 3.0f, xpcu[1] = 0.5f;
  xpcl[2] = 0.2f, xpcu[2] = 7.0f;
  xpcl[4] = 1.1f, xpcu[4] = 2.2f;
  xnodif[1] = 77.0;
  xoutlv = 2;
  xnodes = 41;
  xgetpc();
  EXPECT_EQ(xnodif[1], 77.0);
  for (int s = 2; s <= 3; ++s) {
    const Node& nd = nodes[s - 1];
    float sum = 0.0f;
    for (std::size_t k = 0; k < nd.cols.size(); ++k) {
      const int j = nd.cols[k];
      const float f = static_cast<float>(nd.frac[k]);
      sum += std::min(xpcl[j] * f, xpcu[j] * (1.0f - f));
    }
    EXPECT_EQ(xnodif[s], nd.bound + static_cast<double>(sum)) << s;
  }
  EXPECT_EQ(mipkit::lines_with("xgetpc").size(), 1u);
  EXPECT_EQ(mipkit::lines_with(" - xgetpc: recompute node pseudo costs at node" + mipkit::rjust("41", 8)).size(), 1u);
  // With one node left nothing is recomputed.
  xnnode = 1;
  xnodif[2] = xnodif[3] = -5.0;
  xgetpc();
  EXPECT_EQ(xnodif[2], -5.0);
  EXPECT_EQ(xnodif[3], -5.0);
}

}  // namespace

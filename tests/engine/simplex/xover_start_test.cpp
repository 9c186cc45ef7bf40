// The crossover's two roads from a basis file on generated LPs: from a
// strictly feasible interior point (the slack basis, every structural on an
// LL card with its value) and from a perturbed optimum (the optimal basis,
// bounded nonbasic structurals moved inward). The LP driver ends at the
// slack-start optimum with a point and duals that pass the independent
// check; the basis reader alone leaves exactly xm basic bits, those of xh,
// and from the perturbed optimum the optimal basis with its sides.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/report/basfile.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/io/basis_kit.h"
#include "tests/engine/io/mps_kit.h"
#include "tests/engine/presolve/xover_kit.h"

namespace {

using namespace orbe;

struct Generated {
  int m, n;
  unsigned seed;
  int per_col;
};

const Generated kModels[] = {{20, 30, 1, 3}, {40, 60, 2, 3}, {60, 45, 3, 4}, {30, 80, 4, 5}};

std::string model_file(const Generated& g) {
  const std::string path = "gen" + std::to_string(g.seed) + ".mps";
  bkit::write_file(path, bkit::mps_text(bkit::generate(g.m, g.n, g.seed, g.per_col)));
  return path;
}

void expect_optimum(const xkit::Run& r, double optimum) {
  EXPECT_EQ(r.rc, 0) << r.ertyp;
  EXPECT_EQ(r.status, 0);
  EXPECT_NEAR(r.objective, optimum, 1e-6 * std::max(1.0, std::fabs(optimum)));
  EXPECT_TRUE(r.check.ok()) << r.check.text();
}

TEST(CrossoverStart, FromAnInteriorPoint) {
  for (const Generated& g : kModels) {
    SCOPED_TRACE(g.seed);
    const bkit::GenLp lp = bkit::generate(g.m, g.n, g.seed, g.per_col);
    const std::string mps = model_file(g);
    const xkit::Optimum opt = xkit::slack_optimum(mps);
    ASSERT_EQ(opt.rc, 0);
    ASSERT_EQ(opt.status, 0);
    const std::string basis = bkit::interior_basis(lp);
    for (const char* scale : {"xscale = 0", "xscale = 2"}) {
      SCOPED_TRACE(scale);
      // The reader and its crossover alone.
      ASSERT_EQ(xkit::read_basis(mps, basis, {scale}), 0) << xertyp;
      EXPECT_TRUE(bkit::basis_consistent());
      EXPECT_EQ(xxpass, 10);
      EXPECT_GT(xpxitr, 0);
      // The passes keep the point feasible: the vertex reached is, too.
      EXPECT_EQ(xnif, 0) << xsuinf;
      // The whole LP.
      expect_optimum(xkit::solve_from(mps, basis, {scale}), opt.objective);
    }
  }
}

// Reduced costs left by earlier work (after preprocessing xdjsc holds its
// counts) do not hold the candidates back: the reader clears them, and the
// first pass after the one that only puts variables on their sides moves
// every column.
TEST(CrossoverStart, StaleReducedCostsHoldNothingBack) {
  const Generated g = kModels[0];
  const bkit::GenLp lp = bkit::generate(g.m, g.n, g.seed, g.per_col);
  const std::string mps = model_file(g);
  bkit::write_file("start.bas", bkit::interior_basis(lp));
  ASSERT_EQ(bkit::read(mps, {"xoutlv = 2"}), 0);
  ASSERT_EQ(bkit::prepare_lp(), 0);
  for (int k = 1; k <= xj; ++k) xdjsc[k] = 1e6;
  xfnbai = "start.bas";
  xinbas();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xxpass, 10);
  bool second = false;
  for (const std::string& l : mpskit::log_lines()) second = second || l == " - primal x-over pass           2";
  EXPECT_TRUE(second);
}

TEST(CrossoverStart, FromAPerturbedOptimum) {
  for (const Generated& g : kModels) {
    SCOPED_TRACE(g.seed);
    xkit::expect_perturbed_round_trip(model_file(g), std::nan(""));
  }
}

}  // namespace

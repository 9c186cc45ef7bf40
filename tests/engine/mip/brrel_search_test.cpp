// Searches under reliability branching: seeded random pure integer MIPs with
// more rows than the general table (so that nodes have several fractional
// columns and the rule runs its trials), solved through the host's solve
// entry under each start of the pseudo costs; each answer is the enumerated
// optimum with a feasible point, or "no solution" exactly when there is none.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/mip/brrel.h"
#include "tests/engine/mip/brrel_kit.h"
#include "tests/engine/mip/ipopt_kit.h"

namespace {

constexpr double kInf = lpkit::kInf;

// Eight integer columns on [0, 3] (some on [-1, 2]), six dense rows of small
// coefficients whose limits lie around a random integer point with a
// fractional slack.
lpkit::DenseLp random_mip(std::mt19937& gen) {
  std::uniform_int_distribution<int> coef(-3, 5), cost(-9, 9), pick(0, 3);
  lpkit::DenseLp lp(6, 8);
  std::vector<double> point(9, 0.0);
  for (int j = 1; j <= 8; ++j) {
    lp.type[j] = 1;
    lp.lb[j] = pick(gen) == 0 ? -1 : 0;
    lp.ub[j] = lp.lb[j] + 3;
    point[j] = lp.lb[j] + pick(gen);
    lp.c[j] = cost(gen);
  }
  for (int i = 1; i <= 6; ++i) {
    double act = 0.0;
    for (int j = 1; j <= 8; ++j) {
      lp.at(i, j) = coef(gen);
      act += lp.at(i, j) * point[j];
    }
    const double slack = 0.5 + pick(gen) * 0.75;
    if (pick(gen) % 2 == 0) {
      lp.rl[i] = -kInf;
      lp.ru[i] = act + slack;
    } else {
      lp.rl[i] = act - slack;
      lp.ru[i] = kInf;
    }
  }
  lp.maximise = pick(gen) % 2 == 0;
  return lp;
}

TEST(ReliabilitySearch, EnumeratedOptimaUnderEachPseudoCostStart) {
  // The trials logged as they run.
  orbe::xrltry = brrelkit::solve;
  brrelkit::arm();
  std::mt19937 gen(61123);
  int solved = 0;
  for (int round = 0; round < 100; ++round) {
    const lpkit::DenseLp lp = random_mip(gen);
    const mipcheck::Enumerated e = mipcheck::enumerate(lp);
    solved += e.found ? 1 : 0;
    for (int pcini = 0; pcini <= 2; ++pcini) {
      SCOPED_TRACE("round " + std::to_string(round) + ", xpcini " + std::to_string(pcini));
      auto options = ipkit::plain_options();
      options.push_back({"xbrheu", 6});
      options.push_back({"xpcini", static_cast<double>(pcini)});
      const ipkit::HostResult r = ipkit::solve_on_host(lp, options);
      ASSERT_TRUE(r.returned);
      ipkit::expect_answer(lp, e, r);
    }
  }
  orbe::xrltry = orbe::xlsub;
  // The models have integer points mostly, and the rule ran its trials.
  EXPECT_GE(solved, 60);
  EXPECT_GE(brrelkit::seen().size(), 50u);
}

}  // namespace

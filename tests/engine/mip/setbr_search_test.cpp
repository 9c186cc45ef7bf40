// Searches with special ordered sets: the hand-made MPS models of tests/data
// with an S1 and an S2 set whose relaxations violate them, solved by the
// solve entry under every branching rule and by the stand-alone program;
// each answer is the optimum found by enumerating the sets' supports and the
// integer values, and its point keeps the set and the rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "engine/mip/result.h"
#include "engine/solve/lpopt.h"
#include "tests/apps/run_kit.h"
#include "tests/engine/io/mps_kit.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace orbe;
constexpr double kInf = lpkit::kInf;

// A fixture as the tests see it: the model without its set, the set's
// members in order (S2 when `pairs`), the integer column and its range.
struct SetModel {
  const char* file;
  lpkit::DenseLp lp;
  std::vector<int> members;
  bool pairs;
  int integer, lo, hi;
};

// mip_sos1.mps: min -3a - 5b - 4c - 2z, 2a + 4b + 3c + z <= 6, a <= 1,
// b, c <= 2, z integer <= 3; S1 {a, b, c}.
SetModel sos1() {
  lpkit::DenseLp lp(1, 4);
  lp.row(1, -kInf, 6, {2, 4, 3, 1});
  lp.c = {0, -3, -5, -4, -2};
  lp.lb = {0, 0, 0, 0, 0};
  lp.ub = {0, 1, 2, 2, 3};
  lp.type = {0, 0, 0, 0, 1};
  return {"mip_sos1.mps", lp, {1, 2, 3}, false, 4, 0, 3};
}
// mip_sos2.mps: min 5l1 + 8l2 + 10l3 + 11l4 + 4.2y, l0 + .. + l4 = 1,
// x - l1 - 2l2 - 3l3 - 4l4 = 0, x + y >= 2.5, l <= 1, x integer <= 4,
// y <= 10; S2 {l0 .. l4}.
SetModel sos2() {
  lpkit::DenseLp lp(3, 7);
  lp.row(1, 1, 1, {1, 1, 1, 1, 1, 0, 0});
  lp.row(2, 0, 0, {0, -1, -2, -3, -4, 1, 0});
  lp.row(3, 2.5, kInf, {0, 0, 0, 0, 0, 1, 1});
  lp.c = {0, 0, 5, 8, 10, 11, 0, 4.2};
  lp.lb.assign(8, 0.0);
  lp.ub = {0, 1, 1, 1, 1, 1, 4, 10};
  lp.type = {0, 0, 0, 0, 0, 0, 1, 0};
  return {"mip_sos2.mps", lp, {1, 2, 3, 4, 5}, true, 6, 0, 4};
}

// The best objective over the supports the set allows (one member, or two
// neighbours for S2, or none) and the integer column's values, each an LP
// solved afresh.
double enumerated(const SetModel& s) {
  double best = kInf;
  const int n = static_cast<int>(s.members.size());
  for (int first = -1; first < n; ++first) {
    for (int width = 1; width <= (s.pairs ? 2 : 1); ++width) {
      for (int v = s.lo; v <= s.hi; ++v) {
        lpkit::DenseLp lp = s.lp;
        for (int p = 0; p < n; ++p) {
          if (first < 0 || p < first || p >= first + width) lp.ub[s.members[p]] = 0.0;
        }
        lp.lb[s.integer] = lp.ub[s.integer] = v;
        int status = -1;
        const double z = phasekit::cold_optimum(lp, &status);
        if (status == 0) best = std::min(best, z);
      }
    }
  }
  return best;
}

// The point keeps the set: at most one positive member, or two neighbours.
bool keeps_set(const SetModel& s, const std::vector<double>& x) {
  std::vector<int> positive;
  for (std::size_t p = 0; p < s.members.size(); ++p)
    if (x[s.members[p]] > 1e-6) positive.push_back(static_cast<int>(p));
  if (positive.size() <= 1) return true;
  return s.pairs && positive.size() == 2 && positive[1] == positive[0] + 1;
}

struct Solved {
  int rc = -1, status = -1, phase = -1;
  double objective = 0.0;
  std::vector<double> x;
};

// The fixture read by the engine's MPS reader and solved by the solve entry
// with branching rule `rule`, without root processing, heuristic and LP
// preprocessing.
Solved solve(const SetModel& s, int rule) {
  mpskit::fresh();
  xoutlv = 0;
  xlppre = -1;
  xippre = -1;
  xheutp = -1;
  xlpmip = 1;  // sized for the integer phase
  xderpa();    // the working settings, as after parameter lines
  xfnmps = (orbe_test::test_data_dir() / s.file).string();
  xconv();
  Solved r;
  if (xrtcod != 0) return r;
  xbrheu = rule;
  xmxnod = 2000;  // a search that fails to enforce the set stops (status 3 or 4)
  int direction = 1;
  xsolmp(direction, r.status, r.phase, r.objective);
  r.rc = xrtcod;
  if (r.phase == 1 && xintso != nullptr) r.x.assign(xintso, xintso + xn + 1);
  return r;
}

TEST(SetSearch, EveryRuleReachesTheEnumeratedOptimum) {
  for (const SetModel& s : {sos1(), sos2()}) {
    SCOPED_TRACE(s.file);
    const double want = enumerated(s);
    ASSERT_LT(want, kInf);
    // The relaxation violates the set, so the sets must be branched on.
    ASSERT_LT(phasekit::cold_optimum(s.lp), want - 0.1);
    for (int rule = 0; rule <= 6; ++rule) {
      SCOPED_TRACE(rule);
      const Solved r = solve(s, rule);
      ASSERT_EQ(r.rc, 0) << xertyp << " " << xplnam.str();
      ASSERT_EQ(r.phase, 1);
      EXPECT_EQ(r.status, 0);
      EXPECT_NEAR(r.objective, want, 1e-6 * std::max(1.0, std::fabs(want)));
      ASSERT_EQ(r.x.size(), static_cast<std::size_t>(s.lp.n) + 1);
      EXPECT_TRUE(keeps_set(s, r.x));
      EXPECT_EQ(mipcheck::check_point(s.lp, r.x, 1e-5, 1e-4), "");
    }
  }
}

std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    if (line.find(part) != std::string::npos) out.push_back(line);
    at = end + 1;
  }
  return out;
}

TEST(SetSearch, StandAloneProgramReachesTheOptimumUnderEveryRule) {
  for (const SetModel& s : {sos1(), sos2()}) {
    SCOPED_TRACE(s.file);
    const double want = enumerated(s);
    for (int rule = 0; rule <= 6; ++rule) {
      SCOPED_TRACE(rule);
      const fs::path dir = orbe_test::fresh_folder(fs::path(s.file).stem().string() + std::to_string(rule));
      fs::copy_file(orbe_test::test_data_dir() / s.file, dir / s.file);
      orbe_test::write_file(dir / "xorbe.pro", "xfnmps = '" + std::string(s.file) +
                                                   "'\nxlppre = -1\nxippre = -1\nxheutp = -1\nxbrheu = " +
                                                   std::to_string(rule) + "\n");
      const orbe_test::ProgramRun r = orbe_test::run_orbe(dir, "", 60);
      ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
      EXPECT_EQ(lines_with(r.out, "- B&B-search completed").size(), 1u) << r.out;
      const auto best = lines_with(r.out, "- Best integer solution");
      ASSERT_EQ(best.size(), 1u) << r.out;
      ASSERT_GE(best[0].size(), 63u);
      EXPECT_NEAR(std::stod(best[0].substr(32, 31)), want, 1e-6 * std::max(1.0, std::fabs(want))) << best[0];
    }
  }
}

}  // namespace

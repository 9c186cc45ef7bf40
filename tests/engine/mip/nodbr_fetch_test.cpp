// The fetch's node bound reduction, which passes over the rows it knows to
// change nothing, against a full pass (xnodbr from the same state): random
// models through sequences of random nodes (restored to the root and fixed
// again, or fixed further on top of the last node), with row limits changed
// on the way; and whole searches under several strategies, depth-first,
// heuristics, local search and general integers, every fetch checked. Same
// bounds, status bits, undo list, code and count of changes every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodes.h"
#include "tests/engine/mip/bound_kit.h"
#include "tests/engine/mip/ipopt_kit.h"

namespace {

using namespace orbe;
using lpkit::kInf;

// What a run reads and writes.
struct State {
  std::vector<double> lb, ub;
  std::vector<std::int32_t> key, jstat, undo, work, mark, changes;
  std::vector<std::int16_t> markj;
  int rtcod = 0, brchg = 0;

  static State take() {
    State s;
    s.lb.assign(xlb + 1, xlb + xj + 1);
    s.ub.assign(xub + 1, xub + xj + 1);
    s.key.assign(xkey + 1, xkey + xj + 1);
    s.jstat.assign(xjstat + 1, xjstat + xn + 1);
    s.markj.assign(xmarkj + 1, xmarkj + xn + 1);
    s.undo.assign(xjstck + 1, xjstck + xnjstk + 1);
    s.work.assign(xwork + 1, xwork + xm + 1);
    s.mark.assign(xmipmk + 1, xmipmk + xn + 1);
    s.changes.assign(xmipwo + 1, xmipwo + xbdinc + 1);
    s.rtcod = xrtcod;
    s.brchg = xbrchg;
    return s;
  }
  void put() const {
    std::copy(lb.begin(), lb.end(), xlb + 1);
    std::copy(ub.begin(), ub.end(), xub + 1);
    std::copy(key.begin(), key.end(), xkey + 1);
    std::copy(jstat.begin(), jstat.end(), xjstat + 1);
    std::copy(markj.begin(), markj.end(), xmarkj + 1);
    std::copy(undo.begin(), undo.end(), xjstck + 1);
    xnjstk = static_cast<int>(undo.size());
    std::copy(work.begin(), work.end(), xwork + 1);
    std::copy(mark.begin(), mark.end(), xmipmk + 1);
    std::copy(changes.begin(), changes.end(), xmipwo + 1);
    xbdinc = static_cast<int>(changes.size());
    xrtcod = rtcod;
    xbrchg = brchg;
  }
};

std::string differs(const State& a, const State& b) {
  for (std::size_t k = 0; k < a.lb.size(); ++k) {
    if (a.lb[k] != b.lb[k] || a.ub[k] != b.ub[k]) {
      return "bounds of variable " + std::to_string(k + 1) + ": [" + std::to_string(a.lb[k]) + ", " +
             std::to_string(a.ub[k]) + "] against [" + std::to_string(b.lb[k]) + ", " + std::to_string(b.ub[k]) + "]";
    }
    if (a.key[k] != b.key[k]) return "status bits of variable " + std::to_string(k + 1);
  }
  if (a.jstat != b.jstat) return "xjstat";
  if (a.markj != b.markj || a.undo != b.undo) return "undo list";
  if (a.rtcod != b.rtcod) return "code " + std::to_string(a.rtcod) + " against " + std::to_string(b.rtcod);
  if (a.brchg != b.brchg) return "changes " + std::to_string(a.brchg) + " against " + std::to_string(b.brchg);
  if (a.work != b.work || a.changes != b.changes) return "row states or change list left";
  return "";
}

// Checks every fetch_pass: after it, the state it started from is put back
// and xnodbr runs from there.
struct Check {
  State before;
  long long runs = 0;
  std::vector<std::string> wrong;
};
Check& check() {
  static Check c;
  return c;
}

void compare(int when) {
  Check& c = check();
  if (when == 0) {
    c.before = State::take();
    return;
  }
  ++c.runs;
  const State fast = State::take();
  c.before.put();
  int col = 0;
  xnodbr(col);
  const std::string d = differs(fast, State::take());
  if (!d.empty() && c.wrong.size() < 5) c.wrong.push_back("run " + std::to_string(c.runs) + ": " + d);
}

class FetchPass : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    check() = Check{};
    nodbr::watch(compare);
  }
  void TearDown() override { nodbr::watch(nullptr); }
};

// A node: its bounds back to the root (or, with `on_top`, the last node's
// kept), then one to four integer columns fixed or bounded inward.
void random_node(std::mt19937& gen, bool on_top) {
  if (!on_top) {
    int depth = xnfix;
    xrstbd(depth);
  }
  const int changes = 1 + static_cast<int>(gen() % 4);
  for (int c = 0; c < changes; ++c) {
    const int j = 1 + static_cast<int>(gen() % xn);
    if (!(xkey[j] & kKeyInteger) || (xkey[j] & kKeyFixed)) continue;
    const double l = std::max(xlb[j], -3.0), u = std::min(xub[j], 4.0);
    if (!(u > l)) continue;
    const double v = std::floor(l + (u - l + 1) * static_cast<double>(gen() % 100) / 100.0);
    switch (gen() % 3) {
      case 0:
        boundkit::fix(j, std::min(std::max(v, l), u));
        break;
      case 1:
        if (v > xlb[j] && v <= xub[j]) boundkit::set_lower(j, v);
        break;
      default:
        if (v < xub[j] && v >= xlb[j]) boundkit::set_upper(j, v);
    }
  }
}

TEST_F(FetchPass, SameBoundsAsAFullPassOnRandomNodes) {
  std::mt19937 gen(771);
  long long passed = 0;
  for (int t = 0; t < 120; ++t) {
    SCOPED_TRACE("model " + std::to_string(t));
    lpkit::start();
    nodbr::forget();
    const int m = 3 + static_cast<int>(gen() % 5), n = 5 + static_cast<int>(gen() % 6);
    const lpkit::DenseLp lp = boundkit::random_mip(gen, m, n, t % 3 == 1);
    ASSERT_EQ(boundkit::node(lp), 0);
    xlotst = 1 + static_cast<int>(gen() % 3);
    const long long before = nodbr::pass_counts().passed;
    for (int node = 0; node < 30; ++node) {
      random_node(gen, node % 4 != 0 && xrtcod == 0);
      // Now and then a row's limit moves, as the local-branching row's does.
      if (gen() % 4 == 0) {
        const int i = 1 + static_cast<int>(gen() % xm);
        const double step = gen() % 2 == 0 ? 1.0 : -1.0;
        if (xlb[xn + i] > -xinf && xlb[xn + i] + step <= xub[xn + i]) xlb[xn + i] += step;
        if (xub[xn + i] < xinf && xub[xn + i] - step >= xlb[xn + i]) xub[xn + i] -= step;
      }
      xbdinc = 0;
      nodbr::fetch_pass();
    }
    passed += nodbr::pass_counts().passed - before;
    for (const std::string& w : check().wrong) ADD_FAILURE() << w;
    check().wrong.clear();
  }
  EXPECT_EQ(check().runs, 120 * 30);
  // The memo did pass rows over.
  EXPECT_GT(passed, 100);
}

// ---- whole searches ----


TEST(FetchPassSearch, EveryFetchOfASearchAsAFullPass) {
  const lpkit::DenseLp lp = ipkit::facility_blocks();
  std::vector<ipkit::Options> cases = {
      {},
      {{"xnodse", 0}},
      {{"xnodse", 1}, {"xlotst", 3}},
      {{"xnodse", 5}, {"xparnd", 2}},
      {{"xheutp", 0}},
      {{"xheutp", 0}, {"xlocs", 1}},
      {{"xheutp", 0}, {"xlocs", 2}},
      {{"xlotst", 1}, {"xnodbf", 0}},
  };
  nodbr::watch(compare);
  long long passed = 0;
  ipkit::solve_cases(
      lp, cases,
      [&passed](const std::string&) {
        check() = Check{};
        passed = nodbr::pass_counts().passed;
      },
      [&passed](const std::string& what) {
        EXPECT_GT(check().runs, 100);
        EXPECT_GT(nodbr::pass_counts().passed, passed);
        std::printf("%-28s fetches %lld, rows passed over %lld\n", what.c_str(), check().runs,
                    nodbr::pass_counts().passed - passed);
        for (const std::string& w : check().wrong) ADD_FAILURE() << w;
      });
  nodbr::watch(nullptr);
}

}  // namespace

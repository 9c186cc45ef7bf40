// The node pick's index against the scan of every slot that it replaces:
// random tables changed the ways the search changes them (nodes stored,
// appended, erased, popped and stored again, slots changed in place, a new
// cut-off or incumbent, a moved lower partition), every rule, same slot,
// candidate count and least bound after each change; and whole searches
// under every strategy, mixed selection, partitioning, local search and a
// small table spilling to the node file, each pick checked against the scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/params.h"
#include "engine/mip/nodepick.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/mip/nodesel_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;

// ---- the reference: one scan of the live lower slots in slot order, by the
// rules' own values and tie windows ----

nodepick::Pick scan(int s) {
  nodepick::Pick p;
  p.least = xinf;
  const nodepick::Rule r = nodepick::rule(s);
  const bool all = s == 1 || s == 4;
  double best = 0.0, bound = 0.0;
  for (int i = xnodlo; i <= xnnode; ++i) {
    if (xnodrc[i] <= 0) continue;
    const double b = xnodfc[i];
    if (!all && !(b <= xzubnd)) continue;
    ++p.count;
    p.least = std::min(p.least, b);
    const double v = nodepick::value(s, i);
    bool take = p.slot == 0;
    if (!take) {
      if (r.tie != 0 && std::fabs(v - best) <= r.window) {
        take = r.tie < 0 ? b < bound : b > bound;
      } else {
        take = v < best;
      }
    }
    if (take) {
      p.slot = i;
      best = v;
      bound = b;
    }
  }
  return p;
}

std::string differs(int s, const nodepick::Pick& got) {
  const nodepick::Pick want = scan(s);
  if (got.slot == want.slot && got.count == want.count &&
      (got.least == want.least || (std::isnan(got.least) && std::isnan(want.least)))) {
    return "";
  }
  return "rule " + std::to_string(s) + ": slot " + std::to_string(got.slot) + " count " + std::to_string(got.count) +
         " least " + std::to_string(got.least) + ", the scan: slot " + std::to_string(want.slot) + " count " +
         std::to_string(want.count) + " least " + std::to_string(want.least);
}

// ---- random tables ----

struct Rng {
  std::uint64_t s;
  int next(int range) {
    s = (s * 16807) % 2147483647;
    return static_cast<int>(s % static_cast<std::uint64_t>(range));
  }
};

// Values on grids finer than the tie windows, so that ties, chains of ties
// longer than one window, infinite and undefined rule values all occur: the
// bounds around the cut-off 10, infeasibilities in steps of half xtolx (and
// 0, which rule 3 divides by), estimates in steps of 0.004.
nodeselkit::Node random_node(Rng& r) {
  nodeselkit::Node n{};
  n.bound = r.next(40) == 0 ? 10.0 : 9.0 + 0.004 * r.next(300);
  if (r.next(60) == 0) n.bound = std::nan("");
  n.inf = r.next(8) == 0 ? 0.0 : 5e-7 * r.next(12);
  n.est = n.bound + 0.004 * r.next(200);
  return n;
}

class NodePickTables : public ::testing::Test {
 protected:
  void SetUp() override {
    lpkit::start();
    nodeselkit::open(600, 4000);
    xtolx = 1e-6;
    xtolin = 1e-6;
  }
  void TearDown() override { nodeselkit::close(); }
};

TEST_F(NodePickTables, SameNodeAsTheScanAfterEveryChange) {
  for (int s = 1; s <= 6; ++s) {
    for (int seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE("rule " + std::to_string(s) + " seed " + std::to_string(seed));
      nodeselkit::open(600, 4000);
      Rng r{static_cast<std::uint64_t>(seed) * 7919 + static_cast<std::uint64_t>(s)};
      xzubnd = seed % 3 == 0 ? xinf : 10.0;
      zbest = seed % 3 == 0 ? 1.7976931348623157e308 : 9.6;
      xifwgt = 0.25 * r.next(5);
      int failures = 0;
      for (int step = 0; step < 400 && failures < 3; ++step) {
        const int op = r.next(20);
        if (op < 9 || xnnode < xnodlo) {
          nodeselkit::store(random_node(r));  // the node store
        } else if (op < 11) {
          nodeselkit::add(random_node(r));  // appended behind the index's back
        } else if (op < 15) {
          int slot = xnodlo + r.next(xnnode - xnodlo + 1);
          xernod(slot);
        } else if (op == 15) {
          // Cut back, then stored again over the slots given up.
          xnnode = std::max(xnodlo - 1, xnnode - 1 - r.next(4));
          for (int k = r.next(3); k > 0; --k) nodeselkit::store(random_node(r));
        } else if (op == 16) {
          const int slot = xnodlo + r.next(xnnode - xnodlo + 1);
          const nodeselkit::Node n = random_node(r);
          xnodfc[slot] = n.bound;
          xnodif[slot] = n.inf;
          xnodem[slot] = n.est;
          ++xntver;
        } else if (op == 17) {
          if (xzubnd < xinf) xzubnd -= 0.004 * r.next(3);
          if (xzubnd >= xinf || r.next(2) == 0) zbest = 9.0 + 0.004 * r.next(300);
        } else if (op == 18) {
          // A phase on top of the waiting nodes, or its end.
          xnodlo = xnodlo == 1 ? xnnode + 1 : 1;
        } else {
          xifwgt = 0.25 * r.next(5);
        }
        const std::string d = differs(s, nodepick::pick(s));
        if (!d.empty()) {
          ADD_FAILURE() << "step " << step << ": " << d;
          ++failures;
        }
      }
    }
  }
  // The tables had chains of ties longer than one window.
  EXPECT_GT(nodepick::counts().chains, 0);
}

// The same slot holds its node in every tree: a pick between the rules of
// the mixed selection keeps both.
TEST_F(NodePickTables, InterleavedRulesShareTheIndex) {
  Rng r{99};
  xzubnd = 10.0;
  zbest = 9.7;
  xnints = 1;
  for (int step = 0; step < 300; ++step) {
    if (r.next(3) != 0 || xnnode < 1) {
      nodeselkit::store(random_node(r));
    } else {
      int slot = 1 + r.next(xnnode);
      xernod(slot);
    }
    for (const int s : {1, 3, 1, 2}) {
      const std::string d = differs(s, nodepick::pick(s));
      ASSERT_EQ(d, "") << "step " << step;
    }
  }
}

// ---- whole searches ----

struct Watch {
  long long picks = 0;
  std::vector<std::string> wrong;
};
Watch& watch() {
  static Watch w;
  return w;
}

void check_pick(int s, const nodepick::Pick& p) {
  Watch& w = watch();
  ++w.picks;
  if (w.wrong.size() < 5) {
    const std::string d = differs(s, p);
    if (!d.empty()) w.wrong.push_back("pick " + std::to_string(w.picks) + ", " + d);
  }
}

TEST(NodePickSearch, EveryPickOfASearchIsTheScans) {
  const lpkit::DenseLp lp = ipkit::busy_knapsacks();
  std::vector<ipkit::Options> cases;
  for (int nodse = 1; nodse <= 7; ++nodse) {
    for (int nodbf : {0, 3}) {
      for (int parnd : {-2, 2}) {
        cases.push_back({{"xnodse", nodse}, {"xnodbf", nodbf}, {"xparnd", parnd}});
      }
    }
  }
  for (int locs = 1; locs <= 3; ++locs) cases.push_back({{"xlocs", locs}, {"xheutp", 0}});
  cases.push_back({{"xmaxno", 12}});
  cases.push_back({{"xmaxno", 30}, {"xnodse", 5}, {"xparnd", 1}});
  nodepick::observe(check_pick);
  ipkit::solve_cases(
      lp, cases, [](const std::string&) { watch() = Watch{}; },
      [](const std::string&) {
        EXPECT_GT(watch().picks, 20);
        for (const std::string& w : watch().wrong) ADD_FAILURE() << w;
      });
  nodepick::observe(nullptr);
}

}  // namespace

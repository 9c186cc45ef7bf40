// Which heuristic runs, and where, in whole solves on the host road: the
// initial heuristic, its preliminary rounding and fix-and-repair dive, the
// dive scheduler of the search proper and of the heuristic's sub-searches,
// the rounding sub-search and the local search phases, each against the rule
// that opens it, at the default settings (root processing off, as the
// integer phase needs it) and at the settings of the public-set runs (no LP
// preprocessing, gaps 1e-7, tolerances 1e-6), and with the settings that
// switch each of them on or off.
//
// The rules: the initial heuristic runs once when the heuristic type is
// positive after the strategy defaults (the default 0 becomes 6, -1 stays
// off); its preliminary rounding when at most a quarter of the rows are
// equalities, the fix-and-repair dive within it when the root LP leaves a
// fractional column. The loop calls the dive scheduler at every node step
// when a local search type is set (the strategy defaults leave the mixed
// LIFO rule off): in the search proper only with xlocs 1 to 3, in the
// sub-searches of heuristic type 6 always (its type 4); the rounding
// sub-search runs there every xnlbab = 5 nodes. A local search phase starts
// only after an incumbent, more than xnlbab nodes after the last one (1000
// unless set), and never for type 2 without the local-branching row, which
// only root processing appends.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/mip/heuri.h"
#include "engine/mip/result.h"
#include "tests/engine/mip/heuri_kit.h"
#include "tests/engine/mip/ipopt_kit.h"

namespace {

using namespace orbe;

// Starts by kind and mode (true: a sub-search of the initial heuristic).
struct Runs {
  std::map<std::pair<HeurRun, bool>, long> n;
  long of(HeurRun r, bool heuristic) const {
    const auto it = n.find({r, heuristic});
    return it == n.end() ? 0 : it->second;
  }
  long any(HeurRun r) const { return of(r, false) + of(r, true); }
};
Runs& runs() {
  static Runs r;
  return r;
}
void count(HeurRun r) { ++runs().n[{r, xbbphs == 2}]; }

// What a case expects of a count: none, exactly one, at least one.
enum Want { kNone, kOne, kSome };
bool meets(long n, Want w) { return w == kNone ? n == 0 : w == kOne ? n == 1 : n >= 1; }
const char* text(Want w) { return w == kNone ? "none" : w == kOne ? "one" : "some"; }

struct Case {
  const char* what;
  lpkit::DenseLp lp;
  ipkit::Options options;
  Want driver, rounding, repair, scheduler, sub_scheduler, phase;
};

const ipkit::Options kDefaults = {{"xippre", -1}};
const ipkit::Options kPublicSet = {{"xippre", -1}, {"xlppre", -1}, {"xglgap", 1e-7}, {"xrimpr", 1e-7},
                                   {"xtolin", 1e-6}, {"xtolx", 1e-6},  {"xtolx1", 1e-6}, {"xtolx2", 1e-6}};
ipkit::Options with(ipkit::Options o, const ipkit::Options& more) {
  o.insert(o.end(), more.begin(), more.end());
  return o;
}

TEST(HeuristicGates, EachRunsWhereItsRuleOpensIt) {
  const lpkit::DenseLp knapsacks = heurkit::knapsacks(), equalities = heurkit::equalities(),
                       integral = heurkit::integral_root(), busy = ipkit::busy_knapsacks(),
                       weak = ipkit::facility_blocks();
  const ipkit::Options off = with(kPublicSet, {{"xheutp", -1}});
  const std::vector<Case> cases = {
      // The default heuristic (type 6) with its sub-searches; no heuristic in
      // the search proper.
      {"knapsacks, defaults", knapsacks, kDefaults, kOne, kOne, kOne, kNone, kSome, kNone},
      {"knapsacks, public set", knapsacks, kPublicSet, kOne, kOne, kOne, kNone, kSome, kNone},
      {"busy, defaults", busy, kDefaults, kOne, kOne, kOne, kNone, kSome, kNone},
      {"busy, public set", busy, kPublicSet, kOne, kOne, kOne, kNone, kSome, kNone},
      // The rss step on the weak facilities fixes too little for a sub-search.
      {"weak, public set", weak, kPublicSet, kOne, kOne, kOne, kNone, kNone, kNone},
      // Three rows of four equalities: no preliminary rounding and no repair;
      // the rss step fixes too little for a sub-search.
      {"equalities, defaults", equalities, kDefaults, kOne, kNone, kNone, kNone, kNone, kNone},
      {"equalities, public set", equalities, kPublicSet, kOne, kNone, kNone, kNone, kNone, kNone},
      // An integral root LP decides the phase before the heuristic.
      {"integral root, public set", integral, kPublicSet, kNone, kNone, kNone, kNone, kNone, kNone},
      // The heuristic off.
      {"busy, no heuristic", busy, off, kNone, kNone, kNone, kNone, kNone, kNone},
      // Local search in the search proper: the scheduler at every node step.
      // A phase starts only once an incumbent leaves a relative gap above
      // 5 %: never on the knapsacks, whose first incumbent is within it; on
      // the weak facilities at a distance of 5 nodes, not within the default
      // 1000 of a search that short.
      {"busy, xlocs 3 every 5 nodes", busy, with(off, {{"xlocs", 3}, {"xnlbab", 5}}), kNone, kNone, kNone, kSome,
       kNone, kNone},
      {"weak, xlocs 1", weak, with(off, {{"xlocs", 1}}), kNone, kNone, kNone, kSome, kNone, kNone},
      {"weak, xlocs 1 every 5 nodes", weak, with(off, {{"xlocs", 1}, {"xnlbab", 5}}), kNone, kNone, kNone, kSome,
       kNone, kSome},
      {"weak, xlocs 3 every 5 nodes", weak, with(off, {{"xlocs", 3}, {"xnlbab", 5}}), kNone, kNone, kNone, kSome,
       kNone, kSome},
      // Local branching needs its row, which only root processing appends.
      {"weak, xlocs 2 every 5 nodes", weak, with(off, {{"xlocs", 2}, {"xnlbab", 5}}), kNone, kNone, kNone, kSome,
       kNone, kNone},
      // With the heuristic's incumbent within the heuristic gap the search
      // proper drops local search at its start.
      {"busy, xlocs 3 with the heuristic", busy, with(kPublicSet, {{"xlocs", 3}, {"xnlbab", 5}}), kOne, kOne, kOne,
       kNone, kSome, kNone},
  };
  heur_watch(count);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runs() = Runs{};
    const ipkit::HostResult r = ipkit::solve_on_host(c.lp, c.options);
    ASSERT_TRUE(r.returned);
    ASSERT_EQ(r.errorcode_ext, 0) << r.errmessage;
    const Runs& n = runs();
    const struct {
      const char* name;
      long got;
      Want want;
    } rows[] = {
        {"initial heuristic", n.any(HeurRun::kDriver), c.driver},
        {"preliminary rounding", n.any(HeurRun::kRounding), c.rounding},
        {"fix-and-repair dive", n.any(HeurRun::kRepair), c.repair},
        {"dive scheduler, search proper", n.of(HeurRun::kScheduler, false), c.scheduler},
        {"dive scheduler, heuristic sub-searches", n.of(HeurRun::kScheduler, true), c.sub_scheduler},
        {"local search phase", n.of(HeurRun::kPhase, false), c.phase},
    };
    for (const auto& row : rows) {
      EXPECT_TRUE(meets(row.got, row.want)) << row.name << ": " << row.got << " starts, expected " << text(row.want);
    }
    // Only the heuristic's sub-searches round (its type 6 sets xlocs 4 there),
    // at most once every five of their nodes; they do once they pass ten.
    const long rounded = n.of(HeurRun::kRoundingSearch, true);
    EXPECT_EQ(n.of(HeurRun::kRoundingSearch, false), 0);
    EXPECT_LE(rounded, xhnnod / 5 + 1);
    if (n.of(HeurRun::kScheduler, true) >= 10) {
      EXPECT_GT(rounded, 0);
    }
    // No phase of the search proper inside the heuristic, no heuristic step
    // without its driver.
    EXPECT_EQ(n.of(HeurRun::kPhase, true), 0);
    if (c.driver == kNone) {
      EXPECT_EQ(n.of(HeurRun::kScheduler, true), 0);
    }
    std::printf("%-36s heuristic nodes %d, search nodes %d, solutions %d\n", c.what, xhnnod, xnodes, xnints);
  }
  heur_watch(nullptr);
}

}  // namespace

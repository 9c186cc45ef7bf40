// Every tableau cut family on at once in root passes of public MIPs: the
// pool counts each family's cuts under the family's own id, the cuts hold
// at x*, and a pool that refuses a cut ends the pass there: the families
// before the refused one keep what they stored, the one refused stores up
// to its refusal, and no later family stores a cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/params.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/sepnames.h"
#include "engine/ipp/sepstage.h"
#include "engine/mip/cutpool.h"
#include "engine/separators/tabcut.h"
#include "tests/engine/separators/mrfam_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/separators/tabcut_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

// The families the tableau driver runs, in the order it runs them, with the
// setting that turns each on.
struct On {
  int id;
  void (*set)();
};
const std::vector<On>& every_family() {
  static const std::vector<On> all = [] {
    std::vector<On> v = {{1, [] { xgomct = 2; }},  {15, [] { xcgoct = 1; }}, {7, [] { xscgct = 1; }},
                         {10, [] { xlapct = 1; }}, {12, [] { xrasct = 1; }}, {13, [] { xparct = 1; }},
                         {11, [] { xlp2ct = 1; }}, {14, [] { xpr2ct = 1; }}};
    // The multi-row families at row counts 2, in the driver's order: each
    // plain family, then its lifted one; SP last.
    for (int id : {16, 21, 17, 22, 18, 23, 19, 24, 20, 25}) {
      v.push_back({id, nullptr});
    }
    return v;
  }();
  return all;
}

rootkit::Switches all_on() {
  rootkit::Switches sw;
  sw.tableau = true;
  sw.more = [] {
    tabkit::families_off();
    for (const On& f : every_family()) {
      if (f.set != nullptr) {
        f.set();
      } else {
        mrfam::family(f.id).on(2, 2);
      }
    }
  };
  return sw;
}

std::string name_of(int id) { return std::string(xsepna(id)); }

TEST(EveryTableauFamily, EachFamilysCutsCountUnderItsId) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  std::map<int, int> seen;  // cuts per family over every model and pass
  for (const char* model : {"p0033", "flugpl", "egout"}) {
    SCOPED_TRACE(model);
    rootkit::RootRun run;
    ASSERT_EQ(run.start_file(model, all_on()), 0);
    std::map<int, int> stored;
    for (int p = 1; p <= 3; ++p) {
      const rootkit::Pass& r = run.pass();
      ASSERT_EQ(r.placeholder, "");
      for (const rootkit::Cut& c : r.cuts) ++stored[c.family];
      if (r.rc != 0 || r.would_stop) break;
    }
    // The pool's per-family counts are those of the cuts it holds, by their
    // tags, and every tag is one of the families on.
    const CutPool* pool = cpool_at(xcutpl);
    ASSERT_NE(pool, nullptr);
    int total = 0;
    for (int f = 1; f <= kCpFamilies; ++f) {
      EXPECT_EQ(pool->stats[kCpPhase].accepted(f), stored[f]) << name_of(f);
      total += stored[f];
    }
    for (const On& f : every_family()) {
      total -= stored[f.id];
      seen[f.id] += stored[f.id];
    }
    EXPECT_EQ(total, 0) << "cuts under the id of a family that is off";
    EXPECT_EQ(rootkit::joined(run.xstar_faults()), "");
    std::printf("  %-7s", model);
    for (const On& f : every_family()) std::printf(" %d:%d", f.id, stored[f.id]);
    std::printf("\n");
  }
  // Each family's cuts show under its id on at least one of the models.
  for (const On& f : every_family()) EXPECT_GT(seen[f.id], 0) << name_of(f.id);
}

// The cuts each family stored in one pass of p0033 over a pool of its own
// made for `room` cuts, and whether the pass ended on a refusal. Such a pool
// stores room - 1 cuts: it refuses a cut once its next row is its last.
struct Pass {
  std::map<int, int> stored;
  bool refused = false;
};
Pass one_pass(int room) {
  static Pass out;
  static int capacity = 0;
  out = Pass{};
  capacity = room;
  rootkit::RootRun run;
  EXPECT_EQ(run.start_file("p0033", all_on()), 0);
  xspcal.tabcu = [](CutPassContext* ctx, Handle*) {
    tabkit::with_small_pool(ctx, capacity, [](CutPassContext* c, Handle* h) { xtabcu(c, h); }, [](const CutPool* p) {
      out.refused = (xtbstp & 1) != 0;
      for (int f = 1; f <= kCpFamilies; ++f) out.stored[f] = p->stats[kCpPhase].accepted(f);
    });
  };
  const rootkit::Pass& r = run.pass();
  xspcal = kSepCalls;
  EXPECT_EQ(r.placeholder, "");
  return out;
}

// A refusal in each family that stores two cuts or more when nothing is
// refused: room for the cuts of the families before it and one of its own.
// (A pool made for 1 + that many cuts.)
TEST(EveryTableauFamily, ARefusingPoolStoresNothingAfterTheRefusedFamily) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const Pass free = one_pass(5000);
  ASSERT_FALSE(free.refused);
  const std::vector<On>& order = every_family();
  int before = 0, refusals = 0;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int id = order[k].id;
    const int own = free.stored.at(id);
    bool later = false;  // a later family stores cuts when nothing is refused
    for (std::size_t l = k + 1; l < order.size(); ++l) later = later || free.stored.at(order[l].id) > 0;
    if (own >= 2 && later) {
      SCOPED_TRACE("refused in " + name_of(id));
      ++refusals;
      const Pass p = one_pass(before + 2);
      EXPECT_TRUE(p.refused);
      for (std::size_t l = 0; l < k; ++l) EXPECT_EQ(p.stored.at(order[l].id), free.stored.at(order[l].id));
      EXPECT_EQ(p.stored.at(id), 1);
      std::printf("  refused in %s, room for %d cuts\n", name_of(id).c_str(), before + 1);
      for (std::size_t l = k + 1; l < order.size(); ++l) EXPECT_EQ(p.stored.at(order[l].id), 0) << name_of(order[l].id);
    }
    before += own;
  }
  EXPECT_GE(refusals, 2);
}

}  // namespace

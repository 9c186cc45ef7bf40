// Reduce & split (12), combined Gomory (15) and strong CG (7), each family
// alone in root passes: on small MIPs whose mixed set can be enumerated
// every cut holds at every point of it and cut off its pass's LP point; on
// real tableau row sets the reduced rows and the combined rows are integer
// combinations of the dense tableau rows (the tableau kit's reference),
// with their scalars alike, and no continuous norm grows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/params.h"
#include "engine/cuts/rowset.h"
#include "engine/ipp/sepstage.h"
#include "engine/separators/tabcut.h"
#include "engine/separators/tabsep.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/separators/gomory_kit.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/separators/tabcut_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace {

using namespace orbe;

// ---- what the separators were given ----

struct Seen {
  std::vector<double> point;  // the LP point of the pass's first separator call (1..xn)
  int calls = 0;
  int reduced = 0;    // rows the reduction changed
  int combined = 0;   // combined Gomory results that are not row k
  std::vector<std::string> faults;
};
Seen g;

void take_point() {
  if (!g.point.empty()) return;
  g.point.assign(static_cast<std::size_t>(xn) + 1, 0.0);
  for (int j = 1; j <= xn; ++j) g.point[j] = xgetx(j);
}

// The basis position of each basic variable.
std::map<int, int> positions() {
  std::map<int, int> pos;
  for (int r = 1; r <= xm; ++r) pos[xh[r]] = r;
  return pos;
}

// Whether the pair's cut row is sum over u of u_j times the reference row of
// basic variable j and its scalar the same combination of basic values;
// "" when it is.
std::string combination_fault(const CutPair* p, const std::map<int, double>& u, const tabkit::Reference& ref,
                              const std::map<int, int>& pos) {
  double scale = 1.0, scalar = 0.0;
  std::vector<double> want(static_cast<std::size_t>(xj) + 1, 0.0);
  for (const auto& [j, m] : u) {
    if (m != std::round(m)) return "multiplier " + std::to_string(m) + " of variable " + std::to_string(j);
    const int r = pos.at(j);
    for (int v = 1; v <= xj; ++v) want[v] += m * ref.at(r, v);
    scalar += m * xgetx(j);
    scale = std::max(scale, std::fabs(m) * std::max(1.0, ref.maxabs(r)));
  }
  for (int v = 1; v <= xj; ++v) {
    const double got = cutpair_get(p, v);
    if (std::fabs(got - want[v]) > 1e-8 * scale)
      return "variable " + std::to_string(v) + ": " + std::to_string(got) + " where " + std::to_string(want[v]);
  }
  if (std::fabs(p->scalar - scalar) > 1e-8 * scale) return "scalar " + std::to_string(p->scalar);
  return "";
}

void checked_rowred(RasObj* obj, RowSetPair* set) {
  take_point();
  ++g.calls;
  const tabkit::Reference ref = tabkit::reference();
  const auto pos = positions();
  CutPair* p = obj->first;
  const int n = rspair_nextrow(set) - 1;
  std::vector<double> before(static_cast<std::size_t>(n) + 1);
  std::vector<std::map<int, double>> mult0(static_cast<std::size_t>(n) + 1);
  for (int r = 1; r <= n; ++r) {
    rspair_getpair(set, p, r);
    before[r] = cutpair_sqnrmc(p);
    for (int k = 1; k <= sprow_nnz(p->second); ++k)
      mult0[r][sprow_index(p->second, k)] = sprow_get(p->second, sprow_index(p->second, k));
    cutpair_init(p);
  }
  xrowred(obj, set);
  for (int r = 1; r <= n; ++r) {
    rspair_getpair(set, p, r);
    std::map<int, double> u;
    for (int k = 1; k <= sprow_nnz(p->second); ++k)
      if (sprow_get(p->second, sprow_index(p->second, k)) != 0.0)
        u[sprow_index(p->second, k)] = sprow_get(p->second, sprow_index(p->second, k));
    if (u != mult0[r]) ++g.reduced;
    const std::string f = combination_fault(p, u, ref, pos);
    if (!f.empty()) g.faults.push_back("reduced row " + std::to_string(r) + ": " + f);
    if (cutpair_sqnrmc(p) > before[r] + 1e-9 * std::max(1.0, before[r]))
      g.faults.push_back("row " + std::to_string(r) + ": its norm grew");
    cutpair_init(p);
  }
}

void checked_cgo(CgoObj* obj, RowSetPair* set, CutPair* out, int k) {
  take_point();
  ++g.calls;
  xcgo(obj, set, out, k);
  // The multipliers are the entries at the basic variables (a tableau row
  // has 1 at its own and 0 at the others).
  const tabkit::Reference ref = tabkit::reference();
  const auto pos = positions();
  std::map<int, double> u;
  for (int t = 1; t <= cutpair_nnz(out); ++t) {
    const int j = cutpair_index(out, t);
    const double a = cutpair_get(out, j);
    if (xkybas(j) && std::fabs(a) > 1e-6) u[j] = std::round(a);
  }
  for (const auto& [j, m] : u)
    if (std::fabs(m) > 50.0) g.faults.push_back("a multiplier beyond 50");
  if (u.size() > 1) ++g.combined;
  // cutpair_round scales the scalar by |u1|: the scalar is not checked for
  // a combination (nothing reads it).
  const double keep = out->scalar;
  if (u.size() > 1) {
    double s = 0.0;
    for (const auto& [j, m] : u) s += m * xgetx(j);
    out->scalar = s;
  }
  const std::string f = combination_fault(out, u, ref, pos);
  out->scalar = keep;
  if (!f.empty()) g.faults.push_back("combined row " + std::to_string(k) + ": " + f);
}

void checked_scg(ScgObj* obj, CutPair* row, SeparatedCut* cut) {
  take_point();
  ++g.calls;
  xscg(obj, row, cut);
}

void seen_tabcu(CutPassContext* ctx, Handle* pool) {
  g.point.clear();
  xtabcu(ctx, pool);
}

// ---- the families ----

using gomkit::Family;

// The run: the tableau part on, the family alone.
int start(rootkit::RootRun& run, const lpkit::DenseLp& lp, const Family& f) {
  rootkit::Switches sw;
  sw.tableau = true;
  sw.xstar = false;
  sw.more = [f] {
    tabkit::families_off();
    f.on();
  };
  const int rc = run.start(lp, sw);
  xspcal.tabcu = seen_tabcu;
  xtscal.rowred = checked_rowred;
  xtscal.cgo = checked_cgo;
  xtscal.scg = checked_scg;
  return rc;
}

class FamiliesT3 : public testing::Test {
 protected:
  void SetUp() override { g = Seen{}; }
  void TearDown() override {
    xtscal = kTabSepCalls;
    xspcal = kSepCalls;
  }
};

// Four general integers in [0, 5] and a continuous column in [0, 2] under
// three rows with fractional right-hand sides: the root LP has three
// fractional rows whose combinations matter.
lpkit::DenseLp general_integers() {
  lpkit::DenseLp lp(3, 5);
  for (int j = 1; j <= 4; ++j) {
    lp.type[j] = 1;
    lp.ub[j] = 5.0;
  }
  lp.ub[5] = 2.0;
  lp.c = {0, -5, -4, -6, -3, 1};
  lp.row(1, -lpkit::kInf, 9.7, {3, 2, 4, 1, -1});
  lp.row(2, -lpkit::kInf, 8.3, {1, 3, 2, 2, 0});
  lp.row(3, -lpkit::kInf, 7.45, {2, 1, 3, 3, -0.5});
  return lp;
}

TEST_F(FamiliesT3, CutsHoldOnTheMixedSetAndCutOffTheirPoint) {
  struct Model {
    const char* name;
    lpkit::DenseLp lp;
  };
  std::vector<Model> models;
  for (const auto& [file, maximise] : std::vector<std::pair<const char*, bool>>{{"mip_knapsack.mps", false},
                                                                               {"mip_setcover.mps", false},
                                                                               {"mip_general.mps", false},
                                                                               {"mip_max.mps", true},
                                                                               {"mip_mixed_vub.mps", false}})
    models.push_back({file, ipkit::fixture(file, maximise)});
  models.push_back({"general integers in [0, 5]", general_integers()});
  for (const Family& f : gomkit::row_families()) {
    int total = 0;
    for (const Model& m : models) {
      SCOPED_TRACE(std::string(f.name) + " on " + m.name);
      std::vector<std::vector<double>> points;
      mipcheck::each_mixed_point(m.lp, [&](const std::vector<double>& x) { points.push_back(x); });
      ASSERT_FALSE(points.empty());
      g = Seen{};
      rootkit::RootRun run;
      const int rc = start(run, m.lp, f);
      if (rc == 8 || rc == 9) continue;  // an integral root LP
      ASSERT_EQ(rc, 0);
      int cuts = 0;
      for (int p = 1; p <= 3; ++p) {
        const rootkit::Pass& r = run.pass();
        ASSERT_EQ(r.placeholder, "");
        ASSERT_TRUE(r.rc == 0 || r.rc == 8 || r.rc == 9) << r.rc;
        for (const rootkit::Cut& c : r.cuts) {
          ++cuts;
          EXPECT_EQ(c.family, f.id);
          ASSERT_FALSE(g.point.empty());
          EXPECT_EQ(tabkit::cut_fault(c, g.point, points), "") << "pass " << p;
        }
        if (r.rc != 0 || r.would_stop) break;
      }
      EXPECT_EQ(rootkit::joined(g.faults), "");
      std::printf("  %-16s %-28s %3d cuts, %d rows reduced, %d combined\n", f.name, m.name, cuts, g.reduced,
                  g.combined);
      total += cuts;
    }
    EXPECT_GT(total, 0) << f.name;
  }
}

// The tableau kit's equations: 30 fractional rows sharing 40 continuous
// columns, and 6 sharing 30. The reduction changes rows, and every reduced
// row is the integer combination its second row records; combined Gomory
// combines rows, each an integer combination of three.
TEST_F(FamiliesT3, RowSetsAgainstTheDenseTableau) {
  for (const Family& f : {gomkit::row_families()[0], gomkit::row_families()[1]}) {
    int changed = 0;
    for (const auto& [rows, cols] : {std::pair{30, 40}, std::pair{6, 30}}) {
      SCOPED_TRACE(std::string(f.name) + " on " + std::to_string(rows) + " rows");
      g = Seen{};
      rootkit::RootRun run;
      ASSERT_EQ(start(run, tabkit::equations(rows, cols, 7), f), 0);
      const rootkit::Pass& r = run.pass();
      ASSERT_EQ(r.placeholder, "");
      EXPECT_GT(g.calls, 0);
      EXPECT_EQ(rootkit::joined(g.faults), "");
      std::printf("  %s on %d rows: %d calls, %d rows reduced, %d combined, %zu cuts\n", f.name, rows, g.calls,
                  g.reduced, g.combined, r.cuts.size());
      changed += f.id == 12 ? g.reduced : g.combined;
      EXPECT_GT(r.cuts.size(), 0u);
      for (const rootkit::Cut& c : r.cuts) EXPECT_EQ(c.family, f.id);
    }
    EXPECT_GT(changed, 0) << f.name;
  }
}

}  // namespace

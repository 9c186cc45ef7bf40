// Zero-half cuts alone on public pure 0-1 models: five root passes reach no
// stand-in, every cut the pool stores holds at the integer optimum x*, and
// the cuts found and the LP gain are reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowstore.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/strategy.h"
#include "engine/pools/manager.h"
#include "engine/separators/zhalf.h"
#include "engine/sepobjects/zhobj.h"
#include "engine/simplex/lpaccess.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/test_support.h"

namespace {

TEST(ZeroHalfOnMiplib, EveryCutHoldsAtTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  int found = 0;
  for (const char* name : {"p0033", "lseu", "stein27", "p0201"}) {
    SCOPED_TRACE(name);
    rootkit::Switches sw;
    sw.zhcut = 1;
    rootkit::RootRun run;
    ASSERT_EQ(run.start_file(name, sw), 0);
    ASSERT_TRUE(run.has_xstar());
    ASSERT_TRUE(orbe::xmodcl == 1 || orbe::xmodcl == 4) << orbe::xmodcl;
    run.passes(5);
    int cuts = 0;
    for (const rootkit::Pass& p : run.history()) {
      EXPECT_TRUE(p.rc == 0 || p.rc == 8 || p.rc == 9) << p.rc << " " << p.placeholder;
      for (const rootkit::Cut& c : p.cuts) {
        EXPECT_EQ(c.family, 26);
        double act = 0.0, abssum = 0.0;
        for (const auto& [j, v] : c.a) {
          act += v * run.xstar()[static_cast<std::size_t>(j)];
          abssum += std::fabs(v * run.xstar()[static_cast<std::size_t>(j)]);
        }
        EXPECT_LE(act, c.rhs + 1e-6 * std::max({1.0, std::fabs(c.rhs), abssum})) << "pass " << p.number;
        ++cuts;
      }
    }
    found += cuts;
    const rootkit::Pass& first = run.history().front();
    const rootkit::Pass& last = run.history().back();
    std::cout << name << ": " << run.history().size() << " passes, " << cuts << " zero-half cuts, LP "
              << first.lp_before << " -> " << last.lp_after << " (f* " << run.fstar_internal() << ")\n";
    EXPECT_EQ(rootkit::joined(run.xstar_faults()), "");
  }
  EXPECT_GT(found, 0);
}

// The columns at a bound leave the system's rows in one walk over each row;
// the system is then exactly what removing them one by one leaves (the same
// entries in the same places, the same transposed store and active list),
// on models whose rows are long (air03: 10757 columns in 124 rows) and short.
TEST(ZeroHalfOnMiplib, ColumnsAtABoundLeaveAsOneByOne) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  using namespace orbe;
  for (const char* name : {"air03", "mod010", "p2756", "p0548"}) {
    SCOPED_TRACE(name);
    rootkit::Switches sw;
    sw.xstar = false;
    rootkit::RootRun run;
    ASSERT_EQ(run.start_file(name, sw), 0);
    SizeClassManager* mgr = xmmnew(10, 5);
    ZhObj* batch = nullptr;
    ZhObj* single = nullptr;
    for (ZhObj** o : {&batch, &single}) {
      zhobj_create(mgr, *o, std::max(2000, 2 * xnzmax), xm);
      ASSERT_NE(*o, nullptr);
      zhobj_limits(*o, xm, xnzero);
      xzhbld(*o);
      xzhact(*o);
    }
    xzhbnd(batch);
    int gone = 0;
    for (int j = 1; j <= xn; ++j) {
      const double x = xgetx(j), l = xgetlb(j), u = xgetub(j);
      const bool at = l > -1e20 ? std::fabs(x - l) <= 1e-9 : (u < 1e20 && std::fabs(u - x) <= 1e-9);
      if (xkyina(j) == 0 && !at) continue;
      xzhrmc(single, j);
      ++gone;
    }
    EXPECT_GT(gone, 0);
    const RowStore* a = batch->sys->rows;
    const RowStore* b = single->sys->rows;
    ASSERT_EQ(a->nextrow, b->nextrow);
    long differ = 0;
    for (int r = 1; r < a->nextrow; ++r) {
      if (a->start(r) != b->start(r) || a->len(r) != b->len(r)) {
        ++differ;
        continue;
      }
      for (int p = a->start(r); p < a->start(r) + a->len(r); ++p) differ += a->col(p) != b->col(p) || a->val(p) != b->val(p);
    }
    for (int j = 1; j <= xn; ++j) {
      differ += batch->sys->transposed->len(j) != single->sys->transposed->len(j);
      differ += batch->colpos(j) != single->colpos(j);
    }
    ASSERT_EQ(batch->ncols, single->ncols);
    for (int k = 1; k <= batch->ncols; ++k) differ += batch->actcols(k) != single->actcols(k);
    EXPECT_EQ(differ, 0);
    zhobj_destroy(mgr, batch);
    zhobj_destroy(mgr, single);
    xmmdel(mgr);
  }
}

}  // namespace

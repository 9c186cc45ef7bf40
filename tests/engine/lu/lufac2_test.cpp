// The second LU variant: random, singular and near-singular bases against the
// dense check, the storage-order lists, spare slots kept or halved under
// tight capacities, compressions that move only what moves, the retry after
// a space failure, lgs mode and the consistency test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lumem.h"
#include "engine/lu/luwork.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/lu/lu_kit.h"

using namespace orbe;
using lukit::Basis;

namespace {

lukit::LoadOptions second(int nwluu = 2) {
  lukit::LoadOptions o;
  o.nwluf = 2;
  o.nwluu = nwluu;
  return o;
}

// The factors independent of where they lie: the (column, value) pairs of
// every row of U in storage order, and every L eta.
std::string factors_text() {
  std::ostringstream s;
  s.precision(17);
  for (int i = 1; i <= xm; ++i) {
    s << "r" << i << ":";
    for (int q = xrstrt[i]; q < xrstrt[i] + xnentr[i]; ++q) s << " " << xcoli[q] << "=" << xluval[q];
    s << "\n";
  }
  for (int e = 1; e <= xnleta; ++e) {
    s << "e" << e << ":";
    for (int q = xetptr[e + 1] + 1; q <= xetptr[e]; ++q) s << " " << xcoli[q] << "=" << xluval[q];
    s << "\n";
  }
  return s.str();
}

// Singular and near-singular variants of a random basis.
enum Kind { kRegular, kDuplicate, kEmptyColumn, kDependent, kEmptyRow, kNearDuplicate };

Basis make_basis(Kind kind, std::uint32_t seed, int m, double density, double logicals) {
  Basis b = lukit::random_basis(seed, m, density, logicals);
  std::mt19937 g(seed + 17);
  std::vector<int> ks;
  for (int k = 1; k <= m; ++k)
    if (b.head[k] <= b.model.n) ks.push_back(k);
  std::shuffle(ks.begin(), ks.end(), g);
  if (kind == kRegular || ks.size() < 3) return b;
  auto col = [&](int k) { return b.model.col[b.head[k]]; };
  std::vector<std::pair<int, double>> e;
  switch (kind) {
    case kDuplicate: e = col(ks[1]); break;
    case kNearDuplicate: e = col(ks[1]); e.front().second += 1e-9; break;
    case kEmptyColumn: break;
    case kDependent: {
      std::map<int, double> sum;
      for (auto [r, v] : col(ks[1])) sum[r] += 0.5 * v;
      for (auto [r, v] : col(ks[2])) sum[r] -= 2.0 * v;
      e.assign(sum.begin(), sum.end());
      break;
    }
    case kEmptyRow: {
      const int r = col(ks[0]).front().first;
      for (int j = 1; j <= b.model.n; ++j) {
        auto& c = b.model.col[j];
        c.erase(std::remove_if(c.begin(), c.end(), [r](auto& x) { return x.first == r; }), c.end());
      }
      return b;
    }
    default: break;
  }
  b.head[ks[0]] = b.add_column(e);
  return b;
}

}  // namespace

TEST(LuSecondVariant, RandomSingularAndNearSingularBasesPassTheDenseCheck) {
  struct Spare {
    int ro, co, nwluu;
  };
  for (Kind kind : {kRegular, kDuplicate, kEmptyColumn, kDependent, kEmptyRow, kNearDuplicate})
    for (std::uint32_t seed : {1u, 2u})
      for (int m : {6, 40, 150})
        for (double density : {2.0 / m, 0.08})
          for (Spare sp : {Spare{0, 0, 2}, Spare{3, 2, 2}, Spare{1, 4, 0}}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " seed " << seed << " m " << m << " density "
                                            << density << " spares " << sp.ro << "/" << sp.co << " update "
                                            << sp.nwluu);
            const Basis b = make_basis(kind, seed * 100 + m, m, density, 0.3);
            lukit::load(b, second(sp.nwluu));
            ASSERT_EQ(xrtcod, 0);
            xfraro = sp.ro;
            xfraco = sp.co;
            const int rank = lukit::dense_rank(lukit::dense_basis(b.model, b.head));
            xlufac();
            ASSERT_EQ(xrtcod, 0) << "xertyp " << xertyp;
            EXPECT_EQ(xnwluf, 2);
            if (kind != kNearDuplicate) {
              EXPECT_EQ(xnsgcl, m - rank);
            }
            EXPECT_EQ(lukit::check_factors(b.model), "");
            EXPECT_EQ(lukit::dense_rank(lukit::dense_basis(b.model, lukit::head_now()),
                                        kind == kNearDuplicate ? 1e-20 : 1e-9),
                      m);
            // The column copy keeps min(xfraro, xfraco) spare slots.
            EXPECT_EQ(xfraco, std::min(sp.ro, sp.co));
            EXPECT_EQ(xfraro, sp.ro);
            EXPECT_EQ(lukit::check_storage_lists(sp.nwluu == 0), "");
          }
}

TEST(LuSecondVariant, HandMadeBasesGiveTheirKnownOutcome) {
  struct Case {
    const char* name;
    int m;
    std::vector<std::vector<std::pair<int, double>>> cols;
    std::vector<int> head;  // > 0 structural, <= 0 the logical of row -entry
    int nsgcl, nleta, nucor;
  };
  const std::vector<Case> cases = {
      {"all-logical", 4, {{{1, 1.0}}}, {-3, -1, -4, -2}, 0, 0, 0},
      // Row 3 holds only column 2: its eta takes column 2 out of rows 1 and 2.
      {"row singleton with eta", 3, {{{1, 1.0}, {2, 2.0}}, {{1, 1.0}, {2, 1.0}, {3, 4.0}}, {{1, 3.0}, {2, 1.0}}},
       {1, 2, 3}, 0, -1, 2},
      {"empty column", 3, {{{1, 2.0}}, {}, {{2, 1.0}, {3, 1.0}}}, {1, 2, 3}, 1, 1, 1},
      {"duplicate column", 3, {{{1, 1.0}, {2, 1.0}}, {{1, 1.0}, {2, 1.0}}}, {1, 2, -3}, 1, -1, -1},
      // A dense 4 x 4 nucleus.
      {"dense nucleus", 4,
       {{{1, 4.0}, {2, 1.0}, {3, 2.0}, {4, 1.0}},
        {{1, 1.0}, {2, 5.0}, {3, 1.0}, {4, 2.0}},
        {{1, 2.0}, {2, 1.0}, {3, 6.0}, {4, 1.0}},
        {{1, 1.0}, {2, 2.0}, {3, 1.0}, {4, 7.0}}},
       {1, 2, 3, 4}, 0, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Basis b;
    b.model = lukit::Model(c.m, 0);
    for (auto& col : c.cols) b.model.add_column(col);
    b.head.assign(1, 0);
    for (int v : c.head) b.head.push_back(v > 0 ? v : b.model.n - v);
    lukit::load(b, second());
    xlufac();
    ASSERT_EQ(xrtcod, 0) << xertyp;
    EXPECT_EQ(xnsgcl, c.nsgcl);
    if (c.nleta >= 0) {
      EXPECT_EQ(xnleta, c.nleta);
    }
    if (c.nucor >= 0) {
      EXPECT_EQ(xnucor, c.nucor);
    }
    EXPECT_EQ(lukit::check_factors(b.model), "");
    EXPECT_EQ(lukit::check_storage_lists(), "");
  }
}

TEST(LuSecondVariant, TightCapacitiesKeepOrHalveTheSpareSlots) {
  const Basis b = lukit::random_basis(51, 90, 0.1, 0.2);
  lukit::load(b, second());
  xfraro = xfraco = 0;
  xfactr2();
  ASSERT_EQ(xrtcod, 0);
  xgnuco2();
  const std::string roomy = factors_text();
  const int need = xlutot, basnz = xbasnz;
  // From a file that holds just the basis up to three times the final size,
  // once with four spare slots behind every row and column and once without.
  int halved = 0, kept = 0, rows_moved = 0, cols_moved = 0, rcomp = 0, ccomp = 0;
  const int step = std::max(1, (3 * need - basnz) / 120);
  for (int cap = basnz; cap <= 3 * need; cap += step) {
    SCOPED_TRACE(cap);
    bool failed[2] = {false, false};
    for (int spare : {4, 0}) {
      lukit::load(b, second());
      xlenlu = cap;
      xfraro = xfraco = spare;
      xfactr2();
      if (xrtcod == 0) xgnuco2();
      if (xrtcod != 0) {
        EXPECT_EQ(xrtcod, 1);
        EXPECT_EQ(xertyp, 5);
        failed[spare == 0] = true;
        continue;
      }
      EXPECT_EQ(lukit::check_factors(b.model), "");
      EXPECT_EQ(lukit::check_storage_lists(), "");
      EXPECT_EQ(factors_text(), roomy) << "the file management changed the factors";
      if (spare == 4) {
        // Spare slots that could not be kept were halved, never set otherwise.
        for (int f : {xfraro, xfraco}) EXPECT_TRUE(f == 4 || f == 2 || f == 1 || f == 0) << f;
        if (xfraro < 4 || xfraco < 4) ++halved;
        if (xfraro == 4 && xfraco == 4) ++kept;
        rows_moved += xnrmov > 0;
        cols_moved += xncmov > 0;
        rcomp += xnrcmp > 0;
        ccomp += xnccmp > 0;
      }
    }
    // Spare slots never cost a failure that a compact file avoids.
    if (failed[0]) {
      EXPECT_TRUE(failed[1]) << "failed with spare slots only";
    }
  }
  EXPECT_GT(halved, 0);
  EXPECT_GT(kept, 0);
  EXPECT_GT(rows_moved, 0);
  EXPECT_GT(cols_moved, 0);
  EXPECT_GT(rcomp, 0);
  EXPECT_GT(ccomp, 0);
}

TEST(LuSecondVariant, CompressionsCountOnlyMovedRows) {
  lukit::load(lukit::random_basis(52, 20, 0.2, 0.0), second());
  xfraro = 3;
  xprfac2();
  ASSERT_EQ(xertyp, 0);
  const std::string before = factors_text();
  // Every row already stands where the compression would put it.
  xrcomp2(0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(xnrcmp, 1);
  EXPECT_EQ(xnrmov, 0);
  EXPECT_EQ(xnremv, 0);
  EXPECT_EQ(lukit::check_storage_lists(), "");
  // With one spare slot each, every row but the first moves down.
  xfraro = 1;
  xrcomp2(0);
  EXPECT_EQ(xnrcmp, 2);
  EXPECT_EQ(xnrmov, xm - 1);
  EXPECT_EQ(xnremv, xnentu - xnentr[1]);
  EXPECT_EQ(xnewro, 1 + xnentu + xm);
  EXPECT_EQ(lukit::check_storage_lists(), "");
  EXPECT_EQ(factors_text(), before);
  // A row moved to the end leaves its slots to its predecessor; the older
  // row move compresses first when the end would reach the etas.
  xrmove2(5, 2);
  EXPECT_EQ(lu::row_order().last(), 5);
  EXPECT_EQ(xfspar[5], 2 + xfraro);
  EXPECT_EQ(lukit::check_storage_lists(), "");
  xnentl = xlenlu - xnewro - 3;  // the etas reach down to just above the file end
  xrmove2(7, 0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(xnrcmp, 3);
  EXPECT_EQ(lu::row_order().last(), 7);
  EXPECT_EQ(lukit::check_storage_lists(), "");
  EXPECT_EQ(factors_text(), before);
  // Without any room left the compression halves xfraro to 0 and gives up.
  xfraro = 2;
  xnentl = xlenlu - xnentu - 5;
  xrcomp2(0);
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 5);
  EXPECT_EQ(xfraro, 0);
  EXPECT_EQ(xnewro, 1 + xnentu);
}

TEST(LuSecondVariant, ColumnGrowthInPlaceOrAtTheEnd) {
  lukit::load(lukit::random_basis(53, 12, 0.3, 0.0), second());
  xfraco = 1;
  xprfac2();
  ASSERT_EQ(xertyp, 0);
  const lu::Order co = lu::col_order();
  // Column 4 needs three more slots than it has: it moves to the end.
  xwork[4] = 3;
  const int n4 = xnentc[4], old = xcstrt[4], end = xnewco;
  std::vector<int> rows4(xrowi + old, xrowi + old + n4);
  xccomp2(4, 0);
  EXPECT_EQ(xertyp, 0);
  EXPECT_EQ(co.last(), 4);
  EXPECT_EQ(xcstrt[4], end);
  EXPECT_EQ(xfspac[4], 3 + xfraco);
  EXPECT_EQ(std::vector<int>(xrowi + xcstrt[4], xrowi + xcstrt[4] + n4), rows4);
  EXPECT_EQ(xncmov, 1);
  EXPECT_EQ(xncemv, n4);
  EXPECT_EQ(lukit::check_storage_lists(), "");
  // Now last, it grows in place.
  xwork[4] = 6;
  xccomp2(4, 0);
  EXPECT_EQ(xcstrt[4], end);
  EXPECT_EQ(xnewco, end + n4 + 6 + xfraco);
  EXPECT_EQ(xncmov, 1);
  EXPECT_EQ(lukit::check_storage_lists(), "");
  // The older column compression packs the file along the storage order.
  xfraco = 0;
  xcpack2();
  EXPECT_EQ(xnewco, 1 + xbasnz);
  EXPECT_EQ(lukit::check_storage_lists(), "");
  xwork[4] = 0;
}

TEST(LuSecondVariant, SpaceFailuresAreRetriedWithMoreMemory) {
  const Basis b = lukit::random_basis(54, 80, 0.12, 0.1);
  lukit::load(b, second());
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  const int need = xlutot;
  // One failure: the retry in a separate allocation succeeds.
  lukit::load(b, second());
  xlenlu = xbasnz + 5;
  xnenmx = need + 200;
  xlufac();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  EXPECT_EQ(lukit::check_factors(b.model), "");
  EXPECT_EQ(lukit::check_storage_lists(), "");
  EXPECT_EQ(xnallu, 1);
  EXPECT_EQ(xlenlu, (need + 200) * 3 / 2);
  // Two in a row: the capacity grows 1.5 x 1.5, one separate allocation stays.
  lukit::load(b, second());
  xlenlu = xbasnz + 5;
  const int n0 = need * 11 / 20 + 30;
  xnenmx = n0;
  xlufac();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  EXPECT_EQ(xnenmx, (n0 + n0 / 2) + (n0 + n0 / 2) / 2);
  EXPECT_EQ(xlenlu, xnenmx);
  EXPECT_EQ(xnallu, 1);
  EXPECT_EQ(xnfact, 3);
  EXPECT_EQ(lukit::check_factors(b.model), "");
  xlufre();
  // A layout made for the classic variant (a sparse model) has no
  // storage-order lists: the second variant then asks for room and gets them
  // in a separate allocation.
  const Basis sparse = lukit::random_basis(57, 400, 1.0 / 400, 0.1);
  lukit::load(sparse);
  ASSERT_EQ(xisucr, nullptr);
  xnwluf = 2;
  xlufac();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  EXPECT_NE(xisucr, nullptr);
  EXPECT_EQ(xnallu, 1);
  EXPECT_EQ(lukit::check_factors(sparse.model), "");
  EXPECT_EQ(lukit::check_storage_lists(), "");
  xlufre();
}

TEST(LuSecondVariant, ColumnsGrownInOneStepKeepTheirRoomWhenTheFileIsTight) {
  // Without a reserve of nonzeros the first attempt runs out of space and
  // the retry still works close to the etas: nucleus steps whose columns
  // take more fill-in than their spare slots hold need a compression of the
  // column file first. That compression gives every column xfraco spare
  // slots again, taking those the pivot row and cancellations had freed, so
  // columns that fitted before must grow too; room made for only the others
  // ran out midway, and a second compression packed away the slots of the
  // columns already grown, whose fill-in then overwrote their neighbours.
  struct Case {
    std::uint32_t seed;
    int m;
    double density;
  };
  for (Case k : {Case{7, 150, 0.04}, Case{13, 150, 0.04}, Case{17, 150, 0.04}, Case{31, 150, 0.04},
                 Case{1, 200, 0.03}, Case{3, 200, 0.03}, Case{11, 200, 0.03}}) {
    SCOPED_TRACE(testing::Message() << "seed " << k.seed << " m " << k.m << " density " << k.density);
    const Basis b = lukit::random_basis(k.seed, k.m, k.density, 0.0);
    lukit::LoadOptions o = second();
    o.adnon = 0;
    lukit::load(b, o);
    ASSERT_EQ(xrtcod, 0);
    xdebug = 3;  // the consistency test in every nucleus step
    xlufac();
    ASSERT_EQ(xrtcod, 0) << "xertyp " << xertyp << " at step " << xpivsq;
    EXPECT_GE(xnfact, 2);  // a space retry
    EXPECT_GT(xnccmp, 0);
    EXPECT_EQ(lukit::check_factors(b.model), "");
    EXPECT_EQ(lukit::check_storage_lists(), "");
    xlufre();
  }
}

TEST(LuSecondVariant, LgsModeAndTheWorkArraysLeftBehind) {
  // A regular matrix keeps the head; a singular one ends with 650.
  Basis b = lukit::random_basis(55, 30, 0.1, 0.0);
  for (int k = 1; k <= 30; ++k) b.head[k] = k;
  lukit::load(b, second());
  xlpmip = -1;
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(lukit::head_now(), b.head);
  EXPECT_EQ(lukit::check_factors_unrenumbered(b.model), "");
  b.head[7] = b.add_column(b.model.col[b.head[3]]);
  lukit::load(b, second());
  xlpmip = -1;
  for (int k = 1; k <= 30; ++k) xwork[k] = 99;
  xlufac();
  EXPECT_EQ(xrtcod, 5);
  EXPECT_EQ(xertyp, 650);
  EXPECT_EQ(lukit::head_now(), b.head);
  // The driver of the variant clears xwork on every exit.
  for (int k = 1; k <= 30; ++k) EXPECT_EQ(xwork[k], 0) << k;
}

TEST(LuSecondVariant, ConsistencyTestRunsInEveryStepAndFindsBrokenFiles) {
  const Basis b = lukit::random_basis(56, 40, 0.15, 0.1);
  lukit::load(b, second());
  xdebug = 3;
  xlufac();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  EXPECT_EQ(lukit::check_factors(b.model), "");
  struct Break {
    const char* name;
    int want;
    void (*apply)();
  };
  // Files with one spare slot behind every column, so that a column can
  // claim a slot no row knows of.
  const std::vector<Break> breaks = {
      {"column index out of range", 1251, [] { xcoli[xrstrt[2]] = xm + 1; }},
      {"column twice in a row", 1252,
       [] {
         for (int i = 1; i <= xm; ++i)
           if (xnentr[i] >= 2) {
             xcoli[xrstrt[i] + 1] = xcoli[xrstrt[i]];
             return;
           }
       }},
      {"entry missing from its column", 1255,
       [] {
         for (int c = 1; c <= xm; ++c)
           if (xnentc[c] >= 2) {
             --xnentc[c];
             return;
           }
       }},
      {"row index out of range", 1250, [] { xrowi[xcstrt[5] + xnentc[5]++] = xm + 5; }},
      {"row twice in a column", 1254, [] { xrowi[xcstrt[5] + xnentc[5]++] = xrowi[xcstrt[5]]; }},
      {"entry missing from its row", 1256,
       [] {
         for (int r = 1; r <= xm; ++r)
           if (lu::find_in_row(r, 5) == 0) {
             xrowi[xcstrt[5] + xnentc[5]++] = r;
             return;
           }
       }},
  };
  for (const Break& br : breaks) {
    SCOPED_TRACE(br.name);
    lukit::load(b, second());
    xfraco = 1;
    xprfac2();
    ASSERT_EQ(xertyp, 0);
    xtstlu2();
    EXPECT_EQ(xrtcod, 0);
    br.apply();
    xtstlu2();
    EXPECT_EQ(xrtcod, 6);
    EXPECT_EQ(xertyp, br.want);
    for (int k = 1; k <= xm; ++k) ASSERT_EQ(xwork[k], 0);
  }
}

// The outcomes of the LU update other than success (a rejected pivot, files
// or eta directory without room, entries that cannot fit at all) and the
// small cases of its pivot-order rules: the column replaced only, a logical
// leaving the logical block, an elimination that stores nothing, and
// near-singular exchanges.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luorder.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/lu/luupd_kit.h"

using namespace orbe;
using lukit::Basis;

namespace {

// Loads `b` in the given variants and factorizes it with clean work vectors.
void start(const Basis& b, int nwluf = 0, int nwluu = 0, int lenlu = 0) {
  lukit::LoadOptions o;
  o.nwluf = nwluf;
  o.nwluu = nwluu;
  lukit::load(b, o);
  ASSERT_EQ(xrtcod, 0);
  lukit::clear_work();
  if (lenlu > 0) xlenlu = lenlu;
  xiter = 0;
  ASSERT_EQ(lukit::refactorize(), 0);
}

// An exchange whose spike reaches beyond the old step of its row (d > 0),
// so that the update runs its row steps; the spike stays for the update.
lukit::Exchange exchange_with_elimination(const lukit::Model& md, std::mt19937& g) {
  for (int tries = 0; tries < 200; ++tries) {
    lukit::Exchange ex = lukit::pick_exchange(md, g);
    if (ex.in == 0) continue;
    if (xetfre > lu::step_of(ex.r)) return ex;
    lukit::discard_spike();
  }
  return {};
}

// The files as the update may change them, to show that a step left them.
struct Snapshot {
  int nentu, nentl, newro, newco, neta;
  std::vector<int> pivro, rstrt, nentr, cstrt, nentc;
  std::vector<double> rows;
  static Snapshot take() {
    Snapshot s{xnentu, xnentl, xnewro, xnewco, xneta, {}, {}, {}, {}, {}, {}};
    for (int i = 1; i <= xm; ++i) {
      s.pivro.push_back(lu::row_at(i));
      s.rstrt.push_back(xrstrt[i]);
      s.nentr.push_back(xnentr[i]);
      s.cstrt.push_back(xcstrt[i]);
      s.nentc.push_back(xnentc[i]);
      for (int q = xrstrt[i]; q < xrstrt[i] + xnentr[i]; ++q) s.rows.push_back(xluval[q] + 1000.0 * xcoli[q]);
    }
    return s;
  }
  bool operator==(const Snapshot& o) const {
    return nentu == o.nentu && nentl == o.nentl && newro == o.newro && newco == o.newco && neta == o.neta &&
           pivro == o.pivro && rstrt == o.rstrt && nentr == o.nentr && cstrt == o.cstrt && nentc == o.nentc &&
           rows == o.rows;
  }
};

// After a request: the scratch of the update is cleared for the factorization.
void expect_scratch_clear() {
  for (int i = 1; i <= xm; ++i) {
    ASSERT_EQ(xlink[i], 0) << i;
    ASSERT_EQ(xy2[i], 0.0) << i;
  }
}

// A basis of m logicals.
Basis all_logicals(int m) {
  Basis b;
  b.model = lukit::Model(m, 0);
  b.head.assign(m + 1, 0);
  for (int k = 1; k <= m; ++k) b.head[k] = k;  // logicals are n + i, n = 0 for now
  return b;
}

}  // namespace

// A pivot element that disagrees with the new diagonal ratio: request 3 with
// the variable of the variant's rule marked and counted.
TEST(LuUpdateRequests, InaccuratePivotIsRejected) {
  struct Case {
    int nwluu, lptyp, ftmod;
    bool marks_leaving;
  };
  const Case cases[] = {{0, 2, 0, true}, {0, 0, 0, false}, {2, 2, 0, false}, {2, 2, 1, true}, {2, 0, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "nwluu " << c.nwluu << " xlptyp " << c.lptyp << " xftmod " << c.ftmod);
    Basis b = lukit::exchange_basis(5, 40);
    start(b, c.nwluu != 0 ? 2 : 0, c.nwluu);
    xlptyp = c.lptyp;
    std::mt19937 g(11);
    lukit::Exchange ex = exchange_with_elimination(b.model, g);
    ASSERT_NE(ex.in, 0);
    ex.pivot *= 1.0 + 1e-4;
    lukit::set_pivot_words(ex);
    xftmod = c.ftmod;
    const int in = xin, out = xout;
    xnrjcu = 0;
    xluupd();
    xftmod = 0;
    EXPECT_EQ(xrtcod, 0);
    EXPECT_EQ(xlufdm, 3);
    EXPECT_EQ(xnrjcu, 1);
    EXPECT_NEAR(xluacc, 1e-4, 1e-6);  // the relative difference, for the reinversion's log line
    xluacc = 0.0;
    const std::int32_t rejected = kKeyRejected, no_price = kKeyNoPrice;
    if (c.marks_leaving) {
      EXPECT_EQ(xkey[out] & (rejected | no_price), rejected);
      EXPECT_EQ(xkey[in] & (rejected | no_price), 0);
    } else {
      EXPECT_EQ(xkey[in] & (rejected | no_price), rejected | no_price);
      EXPECT_EQ(xkey[out] & rejected, 0);
    }
    expect_scratch_clear();
    // The refactorization of the old basis starts afresh.
    xlufdm = 0;
    ASSERT_EQ(lukit::refactorize(), 0);
    EXPECT_EQ(lukit::check_updated(b.model), "");
  }
}

// A relative difference within xtolel is accepted.
TEST(LuUpdateRequests, PivotWithinTheElementToleranceIsAccepted) {
  Basis b = lukit::exchange_basis(6, 40);
  start(b);
  std::mt19937 g(3);
  lukit::Exchange ex = exchange_with_elimination(b.model, g);
  ASSERT_NE(ex.in, 0);
  ex.pivot *= 1.0 + 0.5 * xtolel;
  lukit::set_pivot_words(ex);
  xluupd();
  EXPECT_EQ(xlufdm, 0);
  EXPECT_EQ(xrtcod, 0);
  lukit::finish_exchange(ex);
  EXPECT_EQ(lukit::check_updated(b.model), "");
}

// Files that would reach the eta area: request 5 before any change when the
// column step's test fails; entries that cannot fit at all: return code 1
// with message 5. Ten logicals fill the file with ten entries; the entering
// column has three.
TEST(LuUpdateRequests, NoRoomInTheFiles) {
  struct Case {
    int nwluu, lenlu, rtcod, ertyp, fdm;
  };
  const Case cases[] = {{0, 14, 0, 0, 5}, {0, 13, 1, 5, 0}, {2, 14, 0, 0, 5}, {2, 13, 1, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "nwluu " << c.nwluu << " xlenlu " << c.lenlu);
    Basis b = all_logicals(10);
    const int j = b.add_column({{2, 1.0}, {5, 2.0}, {9, -1.0}});
    start(b, c.nwluu != 0 ? 2 : 0, c.nwluu, c.lenlu);
    ASSERT_EQ(xlenlu, c.lenlu);
    // Leave the logical of the spike row pivoted first (the spike reaches
    // beyond it).
    lukit::forward_column(j, 1);
    ASSERT_EQ(xnywrk, 3);
    int r = 2;
    for (int i : {5, 9})
      if (lu::step_of(i) < lu::step_of(r)) r = i;
    lukit::Exchange ex{j, r, xy[r], 1};
    lukit::set_pivot_words(ex);
    const Snapshot before = Snapshot::take();
    xluupd();
    EXPECT_EQ(xrtcod, c.rtcod);
    if (c.rtcod != 0) {
      EXPECT_EQ(xertyp, c.ertyp);
    }
    EXPECT_EQ(xlufdm, c.fdm);
    EXPECT_TRUE(Snapshot::take() == before);
    expect_scratch_clear();
  }
}

// With little room every kind of room request comes up during a run, also
// from the later steps (a partly updated file); the refactorization after it
// always leaves factors that describe the basis and accurate solves.
TEST(LuUpdateRequests, TightFilesRefactorizeAndContinue) {
  for (int nwluu : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "nwluu " << nwluu);
    Basis b = lukit::exchange_basis(8, 60);
    start(b, nwluu != 0 ? 2 : 0, nwluu);
    const int base = xnentu + xnentl;
    xlenlu = base + base / 2;
    ASSERT_EQ(lukit::refactorize(), 0);
    std::mt19937 g(21);
    int requests = 0, partly = 0;
    for (int it = 0; it < 200; ++it) {
      lukit::Exchange ex = lukit::pick_exchange(b.model, g);
      ASSERT_NE(ex.in, 0);
      lukit::set_pivot_words(ex);
      const int p = lu::step_of(ex.r);
      const bool far = xetfre > p;
      const Snapshot before = Snapshot::take();
      ++xiter;
      xluupd();
      ASSERT_EQ(xrtcod, 0) << it;
      if (xlufdm == 5) {
        ++requests;
        if (far && !(Snapshot::take() == before)) ++partly;
        expect_scratch_clear();
      }
      ASSERT_TRUE(xlufdm == 0 || xlufdm == 5) << xlufdm;
      lukit::finish_exchange(ex);
      if (xlufdm != 0) {
        xlufdm = 0;
        ASSERT_EQ(lukit::refactorize(), 0);
      }
      ASSERT_EQ(lukit::check_updated(b.model), "") << it;
      const lukit::SolveErrors e = lukit::solve_errors(b.model, ex.in, ex.r);
      ASSERT_LE(e.worst(), 1e-10) << it;
    }
    EXPECT_GT(requests, 5);
    EXPECT_GT(partly, 0);
  }
}

// A full eta directory asks for a refactorization.
TEST(LuUpdateRequests, FullEtaDirectory) {
  Basis b = lukit::exchange_basis(9, 40);
  start(b);
  const int keep = xmxeta;
  xmxeta = xneta + 2;
  std::mt19937 g(5);
  bool asked = false;
  for (int it = 0; it < 100 && !asked; ++it) {
    lukit::Exchange ex = lukit::pick_exchange(b.model, g);
    ASSERT_NE(ex.in, 0);
    lukit::set_pivot_words(ex);
    xluupd();
    ASSERT_EQ(xrtcod, 0);
    if (xlufdm == 5) {
      asked = true;
      EXPECT_EQ(xneta, xmxeta);
      expect_scratch_clear();
    } else {
      ASSERT_EQ(xlufdm, 0);
      ASSERT_LT(xneta, xmxeta);
      lukit::finish_exchange(ex);
    }
  }
  xmxeta = keep;
  EXPECT_TRUE(asked);
}

// A spike whose last step is the old step of row r (d = 0): the column is
// replaced, no eta is written and row r keeps its step.
TEST(LuUpdateRequests, SpikeEndingAtTheOldStepReplacesTheColumnOnly) {
  for (int nwluu : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "nwluu " << nwluu);
    Basis b = lukit::permuted_triangle(4, 30, 3);
    for (int k = 0; k < 30; ++k) b.add_column({{1 + k, 1.5}, {1 + (k * 7) % 30, 0.25}});
    start(b, nwluu != 0 ? 2 : 0, nwluu);
    ASSERT_EQ(xnlgbs, 0);
    const int r = lu::row_at(xm);  // the last step: every spike ends there or before
    int done = 0;
    for (int j = 1; j <= xj && done < 3; ++j) {
      if (xkey[j] & kKeyBasic) continue;
      lukit::forward_column(j, -1);
      if (std::fabs(xy[r]) < 0.1) {
        lukit::discard_spike();
        continue;
      }
      lukit::Exchange ex{j, r, -xy[r], -1};
      lukit::set_pivot_words(ex);
      const int neta = xneta, nentl = xnentl;
      ASSERT_EQ(xetfre, xm);
      xluupd();
      ASSERT_EQ(xlufdm, 0);
      EXPECT_EQ(xneta, neta);
      EXPECT_EQ(xnentl, nentl);
      EXPECT_EQ(lu::step_of(r), xm);
      lukit::finish_exchange(ex);
      EXPECT_EQ(lukit::check_updated(b.model), "");
      EXPECT_LE(lukit::solve_errors(b.model, j, r).worst(), 1e-12);
      ++done;
    }
    EXPECT_EQ(done, 3);
  }
}

// A logical leaving from inside the logical block ends at its last step, so
// that the caller's decrement leaves it just outside; repeated, the block
// shrinks while it keeps only logicals.
TEST(LuUpdateRequests, LogicalLeavingTheLogicalBlock) {
  for (int nwluu : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "nwluu " << nwluu);
    Basis b = all_logicals(8);
    const int j1 = b.add_column({{2, 1.0}, {5, 2.0}, {7, -1.0}});
    const int j2 = b.add_column({{3, 0.5}, {6, 1.0}});
    const int j3 = b.add_column({{1, 4.0}});
    start(b, nwluu != 0 ? 2 : 0, nwluu);
    ASSERT_EQ(xnlgbs, 8);
    // Leave rows 5 (spike up to row 7), 3 (spike rows 3 and 6) and 1 (spike
    // at its own row only: d = 0).
    const int ins[] = {j1, j2, j3}, rows[] = {5, 3, 1};
    for (int u = 0; u < 3; ++u) {
      const int nlgbs = xnlgbs;
      lukit::forward_column(ins[u], 1);
      lukit::Exchange ex{ins[u], rows[u], xy[rows[u]], 1};
      lukit::set_pivot_words(ex);
      xluupd();
      ASSERT_EQ(xlufdm, 0);
      EXPECT_EQ(lu::step_of(rows[u]), nlgbs);
      lukit::finish_exchange(ex);
      EXPECT_EQ(xnlgbs, nlgbs - 1);
      EXPECT_EQ(lukit::check_updated(b.model), "");
      EXPECT_LE(lukit::solve_errors(b.model, ins[u], rows[u]).worst(), 1e-14);
    }
  }
}

// Row r holding its diagonal alone: the elimination has nothing to do, so
// no eta is stored, and row r still moves to step t.
TEST(LuUpdateRequests, EliminationWithoutMultipliersStoresNoEta) {
  for (int nwluu : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "nwluu " << nwluu);
    // Structural unit columns: no logicals, U the identity.
    Basis b;
    b.model = lukit::Model(4, 0);
    b.head.assign(5, 0);
    for (int i = 1; i <= 4; ++i) b.head[i] = b.model.add_column({{i, 1.0}});
    const int j = b.model.add_column({{1, 0.5}, {2, 1.0}, {3, 0.25}, {4, 2.0}});
    start(b, nwluu != 0 ? 2 : 0, nwluu);
    ASSERT_EQ(xnlgbs, 0);
    const int r = lu::row_at(1);
    lukit::forward_column(j, 1);
    ASSERT_EQ(xetfre, 4);
    lukit::Exchange ex{j, r, xy[r], 1};
    lukit::set_pivot_words(ex);
    xluupd();
    ASSERT_EQ(xlufdm, 0);
    EXPECT_EQ(xneta, xnleta);
    EXPECT_EQ(xnentl, 0);
    EXPECT_EQ(lu::step_of(r), 4);
    lukit::finish_exchange(ex);
    EXPECT_EQ(lukit::check_updated(b.model), "");
  }
}

// An entering column whose entry at the leaving position is about 1e-8 of
// its largest: rejected with request 3, or accepted with solves that stay
// accurate.
TEST(LuUpdateRequests, NearSingularExchanges) {
  int rejected = 0, accepted = 0;
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Basis b = lukit::exchange_basis(seed, 30);
    // Column of the entering variable: the column at position k plus 1e-8
    // times the one at position r, so that B^-1 a = e_k + 1e-8 e_r.
    std::mt19937 g(seed);
    int k = 1 + static_cast<int>(g() % 30), r;
    do {
      r = 1 + static_cast<int>(g() % 30);
    } while (r == k);
    std::vector<double> a = lukit::dense_column(b.model, b.head[k]);
    const std::vector<double> ar = lukit::dense_column(b.model, b.head[r]);
    std::vector<std::pair<int, double>> e;
    for (int i = 1; i <= 30; ++i)
      if (a[i] + 1e-8 * ar[i] != 0.0) e.push_back({i, a[i] + 1e-8 * ar[i]});
    const int j = b.add_column(e);
    start(b);
    // The factorization renumbers: find the positions of the two columns.
    const int vk = b.head[k], vr = b.head[r];
    int pk = 0, pr = 0;
    for (int i = 1; i <= xm; ++i) {
      if (xh[i] == vk) pk = i;
      if (xh[i] == vr) pr = i;
    }
    ASSERT_TRUE(pk != 0 && pr != 0);
    lukit::forward_column(j, 1);
    ASSERT_NEAR(xy[pk], 1.0, 1e-6);
    ASSERT_LT(std::fabs(xy[pr]), 1e-7);
    lukit::Exchange ex{j, pr, xy[pr], 1};
    lukit::set_pivot_words(ex);
    xluupd();
    ASSERT_EQ(xrtcod, 0);
    if (xlufdm == 3) {
      ++rejected;
      continue;
    }
    ASSERT_EQ(xlufdm, 0);
    ++accepted;
    lukit::finish_exchange(ex);
    for (int v : {j, vk, b.model.n + 1})
      EXPECT_LE(lukit::solve_errors(b.model, v, pr).worst(), 1e-10) << "variable " << v;
  }
  EXPECT_EQ(rejected + accepted, 6);
}

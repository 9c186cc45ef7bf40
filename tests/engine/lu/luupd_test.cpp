// Long runs of basis exchanges, each followed by the LU update, against the
// dense current basis: the updated file keeps describing B (rows and column
// copy, etas, pivot order, logical block), every solve stays accurate, and
// each update moves row r from step p to step t with at most one eta.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luorder.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/luupd.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/lu/luupd_kit.h"

using namespace orbe;
using lukit::Basis;

namespace {

struct Variant {
  int nwluf, nwluu, spare;  // factorization and update variants, spare slots of the second variant
};

struct RunCase {
  Variant v;
  double hypth;
  int lptyp;
  bool up2;  // the driver that always takes the hypersparse path
  int m;
  std::uint32_t seed;
  bool singular;  // start from a basis made singular (repaired by the factorization)
};

std::string describe(const RunCase& c) {
  std::ostringstream s;
  s << "nwluf " << c.v.nwluf << " nwluu " << c.v.nwluu << " spare " << c.v.spare << " xhypth " << c.hypth
    << " xlptyp " << c.lptyp << (c.up2 ? " xluup2" : "") << " m " << c.m << " seed " << c.seed << (c.singular ? " singular" : "");
  return s.str();
}

// One run of `updates` exchanges; the refactorization control of the simplex
// (xlutrg with a frequency of 100, the update's requests) refactorizes.
void exchange_run(const RunCase& c, int updates) {
  SCOPED_TRACE(describe(c));
  Basis b = lukit::exchange_basis(c.seed, c.m, c.singular);
  lukit::LoadOptions o;
  o.nwluf = c.v.nwluf;
  o.nwluu = c.v.nwluu;
  lukit::load(b, o);
  ASSERT_EQ(xrtcod, 0);
  lukit::clear_work();
  xfraro = xfraco = c.v.spare;
  xhypth = c.hypth;
  xlptyp = c.lptyp;
  xfrinv = 100;
  xiter = 0;
  xludep = 0;
  ASSERT_EQ(lukit::refactorize(), 0);
  if (c.singular) {
    ASSERT_GT(xnsgcl, 0);
  }
  const lukit::Model& md = b.model;
  const int every = c.m <= 60 ? 1 : 20;  // the dense check of the whole file
  std::mt19937 g(c.seed);
  int done = 0, requests = 0, refactorizations = 0, accuracy = 0;
  for (int it = 1; it <= updates; ++it) {
    // The trigger of the simplex loop.
    xlutrg();
    if (xlufdm != 0) {
      xlufdm = 0;
      ASSERT_EQ(lukit::refactorize(), 0);
      ++refactorizations;
    }
    lukit::Exchange ex = lukit::pick_exchange(md, g);
    ASSERT_NE(ex.in, 0) << "no exchange found at update " << it;
    lukit::set_pivot_words(ex);
    const int r = ex.r, p = lu::step_of(r), t = xetfre, nlgbs = xnlgbs, neta = xneta;
    const bool logical_out = xh[r] > md.n;
    ++xiter;
    if (c.up2) {
      xluup2();
    } else {
      xluupd();
    }
    ASSERT_EQ(xrtcod, 0) << "update " << it << " xertyp " << xertyp;
    if (xlufdm == 5 || xlufdm == 3) {
      // A refactorization follows; a rejected pivot leaves the basis as it was.
      ++requests;
      if (xlufdm == 3) ++accuracy;
      if (xlufdm == 5) lukit::finish_exchange(ex);
      xlufdm = 0;
      ASSERT_EQ(lukit::refactorize(), 0);
      continue;
    }
    ASSERT_EQ(xlufdm, 0);
    ++done;
    // At most one eta; row r at step t (the last logical step when it ends
    // inside the logical block); d <= 0 replaces the column only.
    ASSERT_LE(xneta - neta, 1) << "update " << it;
    const int end = std::max(t, p);
    if (end <= nlgbs) {
      ASSERT_EQ(lu::step_of(r), nlgbs) << "update " << it;
    } else {
      ASSERT_EQ(lu::step_of(r), end) << "update " << it;
    }
    if (t <= p) {
      ASSERT_EQ(xneta, neta) << "update " << it;
    }
    ASSERT_EQ(xlutot, xnentl + xnentu);
    lukit::finish_exchange(ex);
    if (logical_out) {
      ASSERT_EQ(xnlgbs, std::max(nlgbs - 1, 0));
    }
    if (it % every == 0 || it == updates) {
      ASSERT_EQ(lukit::check_updated(md), "") << "update " << it;
    }
    ASSERT_EQ(lukit::check_solve_lists(), "") << "update " << it;
    // Solves on the updated factors against the dense basis.
    int var = 1 + static_cast<int>(g() % static_cast<unsigned>(xj));
    const int rr = 1 + static_cast<int>(g() % static_cast<unsigned>(xm));
    lukit::SolveErrors e = lukit::solve_errors(md, var, rr);
    ASSERT_LE(e.worst(), 1e-10) << "update " << it << ": ftcol " << e.ftcol << " btrhs " << e.btrhs << " btrpi "
                                << e.btrpi;
  }
  // The run did update, and the refactorization control took part. The
  // pivot elements come from the factors themselves, so the accuracy test of
  // the new diagonal never rejects one.
  EXPECT_GE(done, updates * 9 / 10);
  EXPECT_EQ(accuracy, 0);
  EXPECT_GE(refactorizations + requests, updates / 100 - 1);
  // On large sparse bases the hypersparse elimination searched the row file.
  if (c.hypth != 0.0 && (c.lptyp != 0 || c.up2) && c.m >= 100) {
    EXPECT_GT(xludep, 0);
  }
}

}  // namespace

TEST(LuUpdate, ExchangeRunsKeepTheFactorsAndSolvesAccurate) {
  const Variant variants[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {2, 2, 2}};
  for (const Variant& v : variants)
    for (double hypth : {0.045, 0.0})
      for (auto [lptyp, up2] : {std::pair{0, false}, std::pair{2, false}, std::pair{0, true}})
        for (int m : {12, 50, 160})
          for (bool singular : {false, true}) {
            const std::uint32_t seed = static_cast<std::uint32_t>(m + 3 * v.nwluu + v.spare + (singular ? 1 : 0));
            exchange_run(RunCase{v, hypth, lptyp, up2, m, seed, singular}, 300);
            if (HasFatalFailure()) return;
          }
}

// Factorization of small hand-made bases with known outcomes, the driver's
// settings and errors, lgs mode, the pivot search and the consistency test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/engine/lu/lu_kit.h"
#include "tests/support/test_support.h"

using namespace orbe;
using lukit::Basis;
using lukit::Model;

namespace {

constexpr std::int32_t kBasic = 0x400000, kAtUpper = 0x800000, kNoPrice = 0x4000000;

// A basis over m rows whose structural columns are given; head entries > 0
// name structurals, entries <= 0 the logical of row -entry.
Basis make(int m, std::vector<std::vector<std::pair<int, double>>> cols, std::vector<int> head) {
  Basis b;
  b.model = Model(m, 0);
  for (auto& c : cols) b.model.add_column(c);
  b.head.assign(1, 0);
  for (int v : head) b.head.push_back(v > 0 ? v : b.model.n - v);
  return b;
}

// Load options of the classic (0) or the second (2) LU variant, the update
// of the same variant.
lukit::LoadOptions variant(int nwluf) {
  lukit::LoadOptions o;
  o.nwluf = nwluf;
  o.nwluu = nwluf;
  return o;
}

struct Outcome {
  int rc = 0, ert = 0;
  int nsgcl = 0;   // columns replaced
  int nleta = -1;  // L etas (-1: not checked)
  int nucor = -1;  // nucleus rows (-1: not checked)
  std::vector<int> entered;  // rows whose logical must stand at their own position
};

struct Case {
  const char* name;
  std::function<Basis()> basis;
  Outcome want;
};

}  // namespace

TEST(LuFactorization, HandMadeBasesGiveTheirKnownOutcome) {
  const std::vector<Case> cases = {
      {"all-logical", [] { return make(4, {{{1, 1.0}}, {{2, 1.0}}}, {-3, -1, -4, -2}); },
       {0, 0, 0, 0, 0, {}}},
      {"permuted triangle", [] { return lukit::permuted_triangle(7, 9, 3); }, {0, 0, 0, 0, 0, {}}},
      {"triangle with logicals", [] { return lukit::permuted_triangle(8, 12, 3, 0.4); }, {0, 0, 0, 0, 0, {}}},
      // Row 3 holds only column 2: a row singleton whose eta takes column 2
      // out of rows 1 and 2, leaving a 2 x 2 nucleus.
      {"row singleton with eta",
       [] {
         return make(3, {{{1, 1.0}, {2, 2.0}}, {{1, 1.0}, {2, 1.0}, {3, 4.0}}, {{1, 3.0}, {2, 1.0}}}, {1, 2, 3});
       },
       {0, 0, 0, -1, 2, {}}},
      // Rows 2 and 3 are singletons of column 3; row 3 is taken first (the
      // stack is last in, first out) and empties row 2, whose logical enters.
      {"empty column", [] { return make(3, {{{1, 2.0}}, {}, {{2, 1.0}, {3, 1.0}}}, {1, 2, 3}); },
       {0, 0, 1, 1, 1, {2}}},
      {"duplicate column",
       [] { return make(3, {{{1, 1.0}, {2, 1.0}}, {{1, 1.0}, {2, 1.0}}}, {1, 2, -3}); },
       {0, 0, 1, -1, -1, {}}},
      {"empty row with a singular column",
       [] { return make(3, {{{1, 1.0}}, {{3, 1.0}}, {{1, 1.0}, {3, 2.0}}}, {1, 2, 3}); },
       {0, 0, 1, -1, -1, {2}}},
      {"head entry 0", [] { return make(2, {{{1, 1.0}}}, {1, 0}); }, {6, 1201, 0, -1, -1, {}}},
      // The kit maps a head entry <= 0 to a logical; these two are patched below.
      {"head entry negative", [] { return make(2, {{{1, 1.0}}}, {1, -2}); }, {6, 1201, 0, -1, -1, {}}},
      {"head entry above xj", [] { return make(2, {{{1, 1.0}}}, {1, -2}); }, {6, 1201, 0, -1, -1, {}}},
      // Column 1 is a singleton of 1e-17 in row 1, below xtolsg = 1e-16; the
      // row singleton of row 2 eliminates column 2 from row 1, which is then
      // a row singleton of that size: pivot too small.
      {"row singleton below xtolsg", [] { return make(2, {{{1, 1e-17}}, {{1, 1.0}, {2, 1.0}}}, {1, 2}); },
       {4, 11, 0, -1, -1, {}}},
      // The same tiny column singleton is passed over; column 2 takes row 1
      // and column 1 ends unpivoted: the logical of the empty row 2 replaces it.
      {"column singleton below xtolsg", [] { return make(2, {{{1, 1e-17}}, {{1, 1.0}}}, {1, 2}); },
       {0, 0, 1, 0, 1, {2}}},
  };
  for (int nwluf : {0, 2})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", variant " << nwluf);
      Basis b = c.basis();
      lukit::load(b, variant(nwluf));
      ASSERT_EQ(xrtcod, 0);
      std::string name = c.name;
      if (name == "head entry 0") xh[2] = 0;
      if (name == "head entry negative") xh[2] = -1;
      if (name == "head entry above xj") xh[2] = xj + 1;
      xlufac();
      EXPECT_EQ(xrtcod, c.want.rc);
      EXPECT_EQ(xertyp, c.want.ert);
      if (c.want.rc == 4) {
        EXPECT_DOUBLE_EQ(xpivot, 1e-17);
      }
      if (c.want.rc != 0) continue;
      EXPECT_EQ(xnsgcl, c.want.nsgcl);
      EXPECT_EQ(xnsgbs, c.want.nsgcl > 0 ? 1 : 0);
      if (c.want.nleta >= 0) {
        EXPECT_EQ(xnleta, c.want.nleta);
      }
      if (c.want.nucor >= 0) {
        EXPECT_EQ(xnucor, c.want.nucor);
      }
      if (c.want.nleta == 0) {
        EXPECT_EQ(xnentl, 0);
        EXPECT_EQ(xlufil, 0);
      }
      for (int r : c.want.entered) EXPECT_EQ(xh[r], b.model.n + r) << "logical of row " << r;
      EXPECT_EQ(lukit::check_factors(b.model), "");
      EXPECT_EQ(lukit::dense_rank(lukit::dense_basis(b.model, lukit::head_now())), b.model.m);
      if (nwluf == 2) {
        EXPECT_EQ(lukit::check_storage_lists(), "");
      }
      if (name == "all-logical") {
        EXPECT_EQ(xnlgbs, 4);
        EXPECT_EQ(xnentu, 4);
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(xh[i], b.model.n + i);
      }
      if (name == "empty column") {
        // The empty structural 2 left the basis at its lower bound with its last value.
        EXPECT_EQ(xkey[2] & (kBasic | kAtUpper | kNoPrice), 0);
        EXPECT_DOUBLE_EQ(xx[2], 102.0);
        EXPECT_EQ(xkey[b.model.n + 2] & (kBasic | kNoPrice | kAtUpper), kBasic | kNoPrice);
        EXPECT_DOUBLE_EQ(xx[b.model.n + 2], 0.0);
      }
    }
}

TEST(LuFactorization, SettingsAreNormalised) {
  struct S {
    double pivlu, dropf;
    int trial;
    double want_pivlu, want_dropf;
    int want_trial;
  };
  const std::vector<S> table = {{1.0, 1e-12, 8, 0.999999, 1e-12, 8},   {0.0, 1e-12, 0, 0.0001, 1e-12, 1},
                                {-0.5, -1e-9, -3, 0.5, 1e-9, 3},        {2.5, 1e-3, 1, 0.999999, 1e-7, 1},
                                {0.00001, 0.0, 5, 0.0001, 0.0, 5}};
  for (const S& s : table) {
    lukit::load(lukit::random_basis(3, 6, 0.4, 0.3));
    xpivlu = s.pivlu;
    xdropf = s.dropf;
    xtrial = s.trial;
    xlufac();
    EXPECT_EQ(xrtcod, 0);
    EXPECT_DOUBLE_EQ(xpivlu, s.want_pivlu);
    EXPECT_DOUBLE_EQ(xdropf, s.want_dropf);
    EXPECT_EQ(xtrial, s.want_trial);
    EXPECT_DOUBLE_EQ(xtolsg, s.want_dropf / 10000.0);
    EXPECT_EQ(xnfact, 1);
  }
}

TEST(LuFactorization, DoesNothingAfterAnEarlierFailure) {
  lukit::load(lukit::random_basis(4, 5, 0.3, 0.2));
  xrtcod = 2;
  xertyp = 421;
  xlufac();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 421);
  EXPECT_EQ(xnfact, 0);
}

TEST(LuFactorization, LgsModeKeepsTheHeadAndFailsOnASingularMatrix) {
  // Regular: factorized in place, basis position i keeps variable i.
  Basis b = lukit::random_basis(11, 25, 0.2, 0.0);
  for (int k = 1; k <= 25; ++k) b.head[k] = k;
  lukit::load(b);
  xlpmip = -1;
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  for (int k = 1; k <= 25; ++k) EXPECT_EQ(xh[k], k);
  EXPECT_EQ(lukit::check_factors_unrenumbered(b.model), "");
  // Singular (column 2 equals column 1): return code 5 with 0650, head as given.
  Basis s = make(3, {{{1, 1.0}, {2, 2.0}}, {{1, 1.0}, {2, 2.0}}, {{3, 1.0}}}, {1, 2, 3});
  lukit::load(s);
  xlpmip = -1;
  xlufac();
  EXPECT_EQ(xrtcod, 5);
  EXPECT_EQ(xertyp, 650);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(xh[k], k);
}

TEST(LuFactorization, ThresholdNearOneTakesTheRowMaximum) {
  // A dense nucleus: every pivot is a Markowitz tie, so only the threshold
  // decides. Near 1 every row of U starts with its largest entry; a small
  // threshold accepts smaller ones, but never below the threshold.
  auto dense = [] {
    Basis b;
    b.model = Model(8, 0);
    std::uint32_t x = 12345;
    for (int j = 1; j <= 8; ++j) {
      std::vector<std::pair<int, double>> e;
      for (int i = 1; i <= 8; ++i) {
        x = x * 1103515245u + 12345u;
        e.push_back({i, 0.1 + (x >> 16) % 1000 / 1000.0});
      }
      b.model.add_column(e);
    }
    b.head = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    return b;
  }();
  auto worst_ratio = [] {
    double worst = 1.0;
    for (int i = 1; i <= xm; ++i) {
      double mx = 0.0;
      for (int q = xrstrt[i]; q < xrstrt[i] + xnentr[i]; ++q) mx = std::max(mx, std::fabs(xluval[q]));
      worst = std::min(worst, std::fabs(xluval[xrstrt[i]]) / mx);
    }
    return worst;
  };
  lukit::load(dense);
  xpivlu = 1.0;
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(lukit::check_factors(dense.model), "");
  EXPECT_GE(worst_ratio(), 0.999999);
  lukit::load(dense);
  xpivlu = 0.01;
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(lukit::check_factors(dense.model), "");
  EXPECT_LT(worst_ratio(), 0.999);
  EXPECT_GE(worst_ratio(), 0.01);
}

TEST(LuFactorization, PivotSearchStopsAfterXtrialCandidates) {
  // Nucleus of 4 (no singletons): columns 1 {1, 2} and 2 {3, 4} have count 2,
  // row 1 has count 2, rows 2 to 4 count 3. The list of count 2 is walked
  // from its last insertion: column 2 first gives the candidate (3, 2) with
  // Markowitz value 3; column 1 then offers (1, 1) with value 2, taken at once.
  Basis b = make(4,
                 {{{1, 1.0}, {2, 1.0}},
                  {{3, 1.0}, {4, 1.0}},
                  {{2, 1.0}, {3, 2.0}, {4, 3.0}},
                  {{1, 1.0}, {2, 2.0}, {3, 1.0}, {4, 5.0}}},
                 {1, 2, 3, 4});
  ASSERT_EQ(lukit::dense_rank(lukit::dense_basis(b.model, b.head)), 4);
  for (int trial : {1, 8}) {
    SCOPED_TRACE(trial);
    lukit::load(b);
    xtrial = trial;
    xtolsg = 1e-16;
    xprfac();
    xtrian();
    ASSERT_EQ(xertyp, 0);
    ASSERT_EQ(xnucor, 4);
    xcntls();
    xfpivt();
    ASSERT_EQ(xertyp, 0);
    EXPECT_EQ(xpvrwr, trial == 1 ? 3 : 1);
    EXPECT_EQ(xpvclc, trial == 1 ? 2 : 1);
    // The whole factorization holds either way.
    lukit::load(b);
    xtrial = trial;
    xlufac();
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(lukit::check_factors(b.model), "");
  }
}

TEST(LuFactorization, RejectedColumnComesBackAsASingleton) {
  // Column 1 has count 2 but entries of 1e-3 against row maxima of 1 and 3:
  // the search rejects it, pivots row 3 with column 3, and column 1 returns
  // through the column-singleton rule once its count falls to 1.
  Basis b = make(3, {{{1, 1e-3}, {2, 1e-3}}, {{1, 1.0}, {2, 1.0}, {3, 1.0}}, {{1, 3.0}, {2, 1.0}, {3, 2.0}}},
                 {1, 2, 3});
  ASSERT_EQ(lukit::dense_rank(lukit::dense_basis(b.model, b.head)), 3);
  lukit::load(b);
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xnrjcl, 1);
  EXPECT_EQ(xnsgcl, 0);
  EXPECT_EQ(lukit::check_factors(b.model), "");
}

TEST(LuFactorization, ConsistencyTestPassesGoodFilesAndFindsARowListingAColumnTwice) {
  // At xdebug 3 the nucleus runs the test near its end; good files pass.
  Basis b = lukit::random_basis(21, 40, 0.15, 0.2);
  lukit::load(b);
  xdebug = 3;
  xlufac();
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(lukit::check_factors(b.model), "");
  // A column whose matrix entries name row 1 twice puts it twice into row 1.
  Basis d = make(3, {{{1, 1.0}, {1, 2.0}, {2, 1.0}}, {{2, 1.0}, {3, 1.0}}, {{1, 1.0}, {3, 1.0}}}, {1, 2, 3});
  lukit::load(d);
  xprfac();
  ASSERT_EQ(xertyp, 0);
  xtstlu();
  EXPECT_EQ(xrtcod, 6);
  EXPECT_EQ(xertyp, 1252);
  // The mark array of the head has xj entries even when the LU file is short.
  lukit::load(lukit::random_basis(5, 6, 0.3, 0.5, 200));
  xlenlu = 40;
  xprfac();
  ASSERT_EQ(xertyp, 0);
  xtstlu();
  EXPECT_EQ(xrtcod, 0);
  // A duplicate head entry and a head variable without its basic bit.
  lukit::load(lukit::random_basis(5, 6, 0.3, 0.5));
  xprfac();
  xh[2] = xh[1];
  xtstlu();
  EXPECT_EQ(xertyp, 1257);
  lukit::load(lukit::random_basis(5, 6, 0.3, 0.5));
  xprfac();
  xkey[xh[3]] = 0;
  xtstlu();
  EXPECT_EQ(xertyp, 1258);
}

TEST(LuFactorization, NucleusFailureDumpsTheHeadToTheLog) {
  // Pivot (1, 3) cancels column 1 in row 3, leaving column 1 a singleton of
  // 1e-17 in row 2: pivot too small inside the nucleus, and the basis head
  // goes to the log as one list-directed record. A restart basis file the run
  // has open on its unit is left as it is, and no unnamed file appears.
  Basis b = make(3, {{{1, 1.0}, {2, 1e-17}, {3, 1.0}}, {{2, 1.0}, {3, 1.0}}, {{1, 1.0}, {3, 1.0}}}, {1, 2, 3});
  lukit::load(b);
  std::vector<std::string> log;
  rt::capture_stdout([&](std::string_view line) { log.emplace_back(line); });
  xoutun = rt::kStdoutUnit;
  xoutlv = 1;
  const auto restart = orbe_test::work_dir() / "run.sav";
  orbe_test::write_file(restart, "saved basis\n");
  const std::string restart_name = restart.string();
  rt::OpenSpec spec;
  spec.file = restart_name;
  spec.position = rt::Position::kAppend;
  ASSERT_EQ(rt::open(xsavun, spec), rt::kOk);
  xlufac();
  EXPECT_EQ(xrtcod, 4);
  EXPECT_EQ(xertyp, 11);
  EXPECT_EQ(xnucor, 3);
  EXPECT_DOUBLE_EQ(xpivot, 1e-17);
  rt::close(xsavun, rt::Disposition::kKeep);
  rt::capture_stdout(nullptr);
  EXPECT_EQ(orbe_test::read_file(restart), "saved basis\n");
  EXPECT_FALSE(std::filesystem::exists(orbe_test::work_dir() / "fort.17"));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], " - xlufac: basis head of the failed factorization");
  EXPECT_EQ(log.back(), " 1 2 3");
}

// The strong Chvatal-Gomory separator (xscg, xscgbs, xscgdv, xscgcu): its
// cases on hand-made variables as one table, and on seeded rows over small
// integer boxes every cut holds at every integer point that the row admits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/model.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sepcut.h"
#include "engine/ipp/ippstate.h"
#include "engine/separators/scg.h"
#include "engine/separators/tabsep.h"
#include "engine/simplex/lpaccess.h"
#include "tests/engine/cuts/cuts_kit.h"

namespace {

using namespace orbe;
using Coefs = std::map<int, double>;
// This magnitude stands for no bound: the lhs of the rows set up here, and the lower bound that
// one case takes away.
constexpr double kInf = 1e20;
constexpr int kN = 6;

struct Col {
  int j;
  double lb, ub, x;
  bool integer = true;
};
// Reads x_j <= s x_k + c: {5, 4, 10.0, 0.0} is x5 <= 10 x4.
struct Vub {
  int j, k;
  double s, c;
};

// One separator object, row and cut live through a whole test, so table cases and trials share
// them and arrange must clear what the last one left.
class StrongCg : public cutkit::FrameTest {
 protected:
  // xj is passed to create the row and the cut, so it is read after Vars has been built over the
  // kN columns.
  void SetUp() override {
    cutkit::FrameTest::SetUp();
    vars_ = std::make_unique<cutkit::Vars>(kN, 0);
    vbs_ = std::make_unique<cutkit::VarBounds>(kN);
    scgobj_create(mgr, obj_);
    cutpair_create(mgr, row_, xj);
    sepcut_build(mgr, cut_, xj);
    ASSERT_TRUE(obj_ && row_ && cut_);
  }
  void TearDown() override {
    sepcut_free(mgr, cut_);
    cutpair_free(mgr, row_);
    scgobj_destroy(mgr, obj_);
    vbs_.reset();
    vars_.reset();
    cutkit::FrameTest::TearDown();
  }
  // Puts all kN columns back to integer, [0, 10], value 0 before applying the listed ones, so a
  // case names only what differs and nothing carries over from the previous one. The row is
  // one-sided: its lhs stays at -kInf.
  void arrange(const std::vector<Col>& cols, const std::vector<Vub>& vubs, const Coefs& row, double rhs) {
    for (int j = 1; j <= kN; ++j) vars_->bounds(j, 0.0, 10.0).value(j, 0.0).integer(j, true);
    vbs_->clear();
    for (const Col& c : cols) vars_->bounds(c.j, c.lb, c.ub).value(c.j, c.x).integer(c.j, c.integer);
    for (const Vub& v : vubs) vbs_->upper(v.j, v.k, v.s, v.c);
    cutpair_init(row_);
    for (const auto& [j, a] : row) cutpair_set(row_, j, a);
    row_->cut->rhs = rhs;
    row_->cut->lhs = -kInf;
    sepcut_init(cut_);
  }
  Coefs cut_coefs() const {
    Coefs m;
    // sepcut_index turns a position 1..nnz into a column, and sepcut_get takes that column, not
    // the position.
    for (int k = 1; k <= sepcut_nnz(cut_); ++k) m[sepcut_index(cut_, k)] = sepcut_get(cut_, sepcut_index(cut_, k));
    return m;
  }
  std::unique_ptr<cutkit::Vars> vars_;
  std::unique_ptr<cutkit::VarBounds> vbs_;
  ScgObj* obj_ = nullptr;
  CutPair* row_ = nullptr;
  SeparatedCut* cut_ = nullptr;
};

// With f the fraction of the rhs, k satisfies 1/(k+1) <= f < 1/k, and a coefficient whose fraction
// exceeds f gains p/(k+1) over its floor, p being the number of steps of (1-f)/k above f, rounded
// up. For rhs 2.3, f = 0.3 gives k = 3 and steps of 0.2333; the fraction of 1.8 lies 0.5 above f,
// which is 2.14 steps, so p = 3 and the coefficient is 1 + 3/4. On an upper side the column is
// complemented first: 1.4995 - 1 = 0.4995 floors to 0, and undoing it returns rhs 1.
TEST_F(StrongCg, CasesOfTheSeparator) {
  const struct {
    const char* what;
    std::vector<Col> cols;
    std::vector<Vub> vubs;
    Coefs row;
    double rhs;
    bool cut;
    Coefs want = {};
    double wrhs = 0.0;
    int side_col = 0, side = 0;
  } cases[] = {
      {"rhs 3.5: k 1, 2.75 -> 2.5, 2.3 -> 2, rhs 3", {{3, 0, 10, 3.5 / 2.75}, {4, 0, 10, 0}}, {},
       {{3, 2.75}, {4, 2.3}}, 3.5, true, {{3, 2.5}, {4, 2.0}}, 3.0},
      {"f 0.3: k 3, a fraction 0.8 adds 3/4", {{3, 0, 10, 2.3 / 1.8}}, {}, {{3, 1.8}}, 2.3, true, {{3, 1.75}}, 2.0},
      {"a 0-1 column at 0.9995 on its upper side", {{3, 0, 1, 0.9995}, {4, 0, 10, 0.5}}, {}, {{3, 1.0}, {4, 1.0}},
       1.4995, true, {{3, 1.0}, {4, 1.0}}, 1.0, 3, -1},
      {"a continuous column without its lower bound fails the row",
       {{3, 0, 10, 1.5}, {5, -kInf, 10, 0, false}}, {}, {{3, 1.0}, {5, 1.0}}, 1.5, false},
      {"a continuous column dropped at its bound", {{3, 0, 10, 1.5}, {5, 0, 10, 0, false}}, {},
       {{3, 1.0}, {5, 1.0}}, 1.5, true, {{3, 1.0}}, 1.0, 5, 1},
      {"x5 <= 10 x4 at x4 = 0: column 4 gets -10, moved to the variable bound",
       {{3, 0, 10, 2.5}, {4, 0, 1, 0}, {5, 0, 10, 0, false}}, {{5, 4, 10.0, 0.0}}, {{3, 1.0}, {5, -1.0}}, 2.5,
       true, {{3, 1.0}, {4, -10.0}}, 2.0, 5, -1},
      {"a distance of 5e-8 is discarded", {{3, 0, 10, 5e-8}}, {}, {{3, 1.0}}, 0.5, false},
      {"a distance of 1.5e-7 is kept", {{3, 0, 10, 1.5e-7}}, {}, {{3, 1.0}}, 0.5, true, {{3, 1.0}}, 0.0},
      {"an rhs fraction below 0.01 gives none", {{3, 0, 10, 2.005}}, {}, {{3, 1.0}}, 2.005, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    arrange(c.cols, c.vubs, c.row, c.rhs);
    xscg(obj_, row_, cut_);
    if (!c.cut) {
      EXPECT_EQ(sepcut_nnz(cut_), 0);
      continue;
    }
    const Coefs got = cut_coefs();
    ASSERT_EQ(got.size(), c.want.size());
    // A missing column reads as 1e9, so it fails with its number instead of throwing from at().
    for (const auto& [j, a] : c.want) EXPECT_NEAR(got.count(j) ? got.at(j) : 1e9, a, 1e-12) << "column " << j;
    EXPECT_NEAR(sepcut_rhs(cut_), c.wrhs, 1e-12);
    EXPECT_EQ(sepcut_lhs(cut_), -kInf);
    EXPECT_GT(cut_->dist, 1e-7);
    if (c.side_col != 0) {
      EXPECT_EQ(obj_->bndside(c.side_col), c.side);
    }
    // The next case reuses obj_, so an entry left in the work row could leak into its cut.
    EXPECT_EQ(cutrow_nnz(obj_->work), 0);
  }
}

// The bound move alone: the variable bound's column appended with 10 a, the
// rhs unchanged (no constant), the coefficient of the moved column kept.
TEST_F(StrongCg, BoundMoveThroughAVariableUpperBound) {
  arrange({{3, 0, 10, 2.5}, {4, 0, 1, 0.3}, {5, 0, 10, 3, false}}, {{5, 4, 10.0, 0.0}}, {{5, -1.0}, {3, 1.0}}, 2.5);
  ASSERT_TRUE(xscgbs(obj_, row_));
  EXPECT_EQ(cutpair_get(row_, 4), -10.0);
  EXPECT_EQ(cutpair_get(row_, 5), -1.0);
  EXPECT_EQ(cutpair_rhs(row_), 2.5);
  EXPECT_EQ(obj_->bndside(5), -1);
  EXPECT_EQ(obj_->bndcol(5), 4);
  EXPECT_EQ(obj_->bndcol(4), -1);  // the appended column visited as well
  // Its own simple upper bound 1 would be looser: 10 x4 = 3 lies below 10.
  int n = 0;
  xscgdv(obj_, row_->cut, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(obj_->divisors(1), 1.0);
}

// Seeded rows a.x <= b over integer columns in [0, 3] (some at upper
// sides) and one continuous column in [0, 2]: every cut holds at every
// integer point whose continuous slice of the row is not empty.
TEST_F(StrongCg, SeededRowsHoldOnTheirIntegerPoints) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-3.0, 3.0);
  int cuts = 0;
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<Col> cols;
    Coefs row;
    for (int j = 1; j <= 4; ++j) {
      cols.push_back({j, 0, 3, std::uniform_real_distribution<double>(0, 3)(gen)});
      row[j] = std::round(u(gen) * 20) / 20;
    }
    cols.push_back({5, 0, 2, gen() % 2 == 0 ? 0.0 : 2.0, false});
    row[5] = u(gen);
    double act = 0.0;
    for (const Col& c : cols) act += row[c.j] * c.x;
    // The rhs lies 0.1 to 1.6 below the activity at the chosen point, so that point breaks the
    // row; the check below depends only on the integer points, not on it.
    const double rhs = act - 0.1 - 0.5 * std::fabs(u(gen));
    arrange(cols, {}, row, rhs);
    xscg(obj_, row_, cut_);
    if (sepcut_nnz(cut_) == 0) continue;
    ++cuts;
    const Coefs got = cut_coefs();
    // Two bits of p per column run through the 4^4 points: p = 27 is x = (3, 2, 1, 0).
    for (int p = 0; p < 256; ++p) {
      double lhs = 0.0, cut = 0.0;
      for (int j = 1; j <= 4; ++j) {
        const int v = (p >> (2 * (j - 1))) & 3;
        lhs += row[j] * v;
        cut += (got.count(j) ? got.at(j) : 0.0) * v;
      }
      // The continuous column at its best for the row.
      lhs += std::min(0.0, 2.0 * row[5]);
      if (lhs > rhs + 1e-9) continue;
      EXPECT_LE(cut, sepcut_rhs(cut_) + 1e-9) << "trial " << trial << " point " << p;
    }
  }
  // Without this floor, a separator that found nothing would pass the loop above.
  EXPECT_GT(cuts, 30);
}

}  // namespace

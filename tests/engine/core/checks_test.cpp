// The model check and the basis check: every test in its order, with the
// values of its message, on a valid model changed in one or two places.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/checks.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/core/imr_kit.h"
#include "tests/engine/core/memory_kit.h"

namespace {

using namespace orbe;
using orbe_test::HostModel;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 3 rows, 3 columns; column j holds rows j and (j mod 3) + 1, so positions
// 1-2 are column 1, 3-4 column 2, 5-6 column 3. Column 3 is fixed at 5 within
// the tolerance. Row bounds -1..4.
HostModel valid_model() {
  HostModel h = orbe_test::empty_model(3, 3);
  for (int j = 1; j <= 3; ++j) {
    h.add(j, j, 1.0 + j);
    h.add(j % 3 + 1, j, -2.0 * j);
  }
  h.lb[3] = 5.0;
  h.ub[3] = 5.0 + 1e-9;
  for (int i = 1; i <= 3; ++i) {
    h.rl[i] = -1.0;
    h.ru[i] = 4.0;
  }
  return h;
}

class Checks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(orbe_test::load_and_build(valid_model(), 0), 0);
    ASSERT_EQ(xinf, 1e20);
  }
  void TearDown() override { orbe_test::fresh_memory(); }
};

// A model check failure as the message shows it.
struct Fault {
  const char* what;
  std::function<void()> mutate;
  int message, in1, in2;
  double re1, re2;
};

// The model's arrays, to see that a check leaves them as they were.
struct Snapshot {
  std::vector<double> a, lb, ub;
  std::vector<std::int32_t> ia, jcp;
  static Snapshot take() {
    Snapshot s;
    s.a.assign(xa + 1, xa + 1 + 6);
    s.ia.assign(xia + 1, xia + 1 + 6);
    s.jcp.assign(xjcp + 1, xjcp + 1 + 4);
    s.lb.assign(xlb + 1, xlb + 1 + 6);
    s.ub.assign(xub + 1, xub + 1 + 6);
    return s;
  }
  bool operator==(const Snapshot& o) const {
    auto same = [](const std::vector<double>& x, const std::vector<double>& y) {
      for (std::size_t k = 0; k < x.size(); ++k) {
        if (!(x[k] == y[k] || (std::isnan(x[k]) && std::isnan(y[k])))) return false;
      }
      return true;
    };
    return same(a, o.a) && same(lb, o.lb) && same(ub, o.ub) && ia == o.ia && jcp == o.jcp;
  }
};

void expect_fault(const Fault& f) {
  SCOPED_TRACE(f.what);
  ASSERT_EQ(orbe_test::load_and_build(valid_model(), 0), 0);
  f.mutate();
  const Snapshot before = Snapshot::take();
  xerin1 = xerin2 = -99;
  xerre1 = xerre2 = -99.0;
  xchimr();
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, f.message);
  EXPECT_EQ(xerin1, f.in1);
  EXPECT_EQ(xerin2, f.in2);
  EXPECT_EQ(xerre1, f.re1);
  EXPECT_EQ(xerre2, f.re2);
  EXPECT_TRUE(Snapshot::take() == before);
}

TEST_F(Checks, ValidModelPasses) {
  // An element of exactly the largest admissible magnitude is admitted too.
  xa[6] = -1e15;
  const Snapshot before = Snapshot::take();
  xchimr();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_TRUE(Snapshot::take() == before);
}

TEST_F(Checks, EachStepFailsWithItsMessageAndValues) {
  constexpr int U = -99;      // integer value not set
  constexpr double R = -99.0;  // real value not set
  const Fault faults[] = {
      {"1 no rows", [] { xm = 0; }, 400, 0, U, R, R},
      {"1 rows beyond the layout", [] { xm = xmmax + 1; }, 400, xmmax + 1, U, R, R},
      {"2 no columns", [] { xn = 0; }, 401, 0, U, R, R},
      {"3 xj", [] { xj = 7; }, 402, 7, 6, R, R},
      {"4 negative count", [] { xnzero = -1; }, 403, -1, U, R, R},
      {"4 count beyond the layout", [] { xnzero = xnzmax + 1; }, 403, xnzmax + 1, U, R, R},
      {"5 end of the starts", [] { xjcp[4] = 8; }, 404, 6, 7, R, R},
      {"6 first start", [] { xjcp[1] = 0; }, 424, 0, U, R, R},
      // Crossed bounds name the column (or row) by its index, with no record.
      {"7 bounds crossed", [] { xlb[2] = 3.0, xub[2] = 1.0; }, 421, 2, 0, R, R},
      {"7 NaN lower bound", [] { xlb[2] = kNaN; }, 421, 2, 0, R, R},
      {"7 NaN upper bound", [] { xub[1] = kNaN; }, 421, 1, 0, R, R},
      {"8 fixed at minus infinity", [] { xlb[2] = xub[2] = -1e20; }, 420, 2, U, -1e20, R},
      {"8 fixed at infinity", [] { xlb[1] = xub[1] = 1e20; }, 420, 1, U, 1e20, R},
      {"9 starts decrease", [] { xjcp[3] = 2; }, 405, 3, 2, R, R},
      {"9 start beyond the end", [] { xjcp[2] = 100; }, 405, 100, 2, R, R},
      {"10 row 0", [] { xia[3] = 0; }, 408, 0, U, R, R},
      {"10 row beyond xm", [] { xia[6] = 4; }, 408, 4, U, R, R},
      {"11 repeated row", [] { xia[4] = xia[3]; }, 407, 0, 2, R, R},  // row set below
      {"12 element of the drop tolerance", [] { xa[5] = -1e-7; }, 409, U, U, 1e-7, 1e-7},
      {"13 element above the largest", [] { xa[2] = 2e15; }, 410, U, U, 2e15, 1e15},
      {"13 NaN element", [] { xa[2] = kNaN; }, 410, U, U, 0.0, 1e15},  // magnitude checked below
      {"14 row bounds crossed", [] { xlb[5] = 1.0, xub[5] = 0.0; }, 421, 2, 0, R, R},
      {"14 free row fixed at infinity", [] { xlb[6] = xub[6] = 1e20; }, 420, 6, U, 1e20, R},
  };
  for (const Fault& f : faults) {
    if (f.message == 407) {
      // The repeated row is whatever row the first entry of column 2 holds.
      ASSERT_EQ(orbe_test::load_and_build(valid_model(), 0), 0);
      Fault g = f;
      g.in1 = xia[3];
      expect_fault(g);
    } else if (std::string(f.what) == "13 NaN element") {
      ASSERT_EQ(orbe_test::load_and_build(valid_model(), 0), 0);
      f.mutate();
      xchimr();
      EXPECT_EQ(xrtcod, 2);
      EXPECT_EQ(xertyp, 410);
      EXPECT_TRUE(std::isnan(xerre1));
      EXPECT_EQ(xerre2, 1e15);
    } else {
      expect_fault(f);
    }
  }
}

TEST_F(Checks, TheEarlierStepWins) {
  constexpr int U = -99;
  constexpr double R = -99.0;
  const Fault pairs[] = {
      {"400 before 401", [] { xm = 0, xn = 0; }, 400, 0, U, R, R},
      {"403 before 424", [] { xnzero = -1, xjcp[1] = 0; }, 403, -1, U, R, R},
      {"404 before 424", [] { xjcp[4] = 9, xjcp[1] = 0; }, 404, 6, 8, R, R},
      {"421 before 420 on one column", [] { xlb[1] = 1e20, xub[1] = -1e20; }, 421, 1, 0, R, R},
      {"bounds of column 1 before its entries", [] { xlb[1] = 2.0, xub[1] = 1.0, xia[1] = 9; }, 421, 1, 0, R, R},
      {"entries of column 1 before bounds of column 2", [] { xia[2] = 9, xlb[2] = 2.0, xub[2] = 1.0; }, 408, 9, U,
       R, R},
      {"408 before 409 in one entry", [] { xia[3] = 0, xa[3] = 1e-9; }, 408, 0, U, R, R},
      {"409 before 410 in later entries", [] { xa[3] = 1e-8, xa[4] = 3e15; }, 409, U, U, 1e-8, 1e-7},
      {"entries before row bounds", [] { xa[6] = 5e15, xlb[4] = 1.0, xub[4] = 0.0; }, 410, U, U, 5e15, 1e15},
  };
  for (const Fault& f : pairs) expect_fault(f);
  // A repeated row and a tiny value in the same entry: the row is found first.
  ASSERT_EQ(orbe_test::load_and_build(valid_model(), 0), 0);
  const int row = xia[1];
  expect_fault({"407 before 409 in one entry", [] { xia[2] = xia[1], xa[2] = 1e-9; }, 407, row, 1, R, R});
}

TEST_F(Checks, RowMarkersLiveInTheValueArray) {
  for (int j = 1; j <= xj; ++j) xx[j] = 12.5;
  xchimr();
  ASSERT_EQ(xrtcod, 0);
  // The markers hold the last column of each row: row 1 is in columns 1 and
  // 3, row 2 in 1 and 2, row 3 in 2 and 3.
  const std::int32_t* seen = as_ints(xx);
  EXPECT_EQ(std::vector<std::int32_t>(seen + 1, seen + 4), (std::vector<std::int32_t>{3, 2, 3}));
}

// The basis check on 8 rows and 3 columns: the logicals 4..11 form the basis.
class Basis : public ::testing::Test {
 protected:
  void SetUp() override {
    HostModel h = orbe_test::empty_model(8, 3);
    for (int j = 1; j <= 3; ++j) h.add(j, j, 1.0);
    ASSERT_EQ(orbe_test::load_and_build(h, 0), 0);
    ASSERT_EQ(xj, 11);
    for (int k = 1; k <= xm; ++k) {
      xh[k] = xn + k;
      xkey[xn + k] |= kKeyBasic;
    }
  }
  void TearDown() override { orbe_test::fresh_memory(); }
};

TEST_F(Basis, SlackBasisPassesAndLeavesTheMarkersClear) {
  for (int v = 1; v <= xj; ++v) xdjsc[v] = 3.25;
  xchbas();
  EXPECT_EQ(xrtcod, 0);
  const std::int32_t* mark = as_ints(xdjsc);
  for (int v = 1; v <= xj; ++v) EXPECT_EQ(mark[v], 0) << v;
}

TEST_F(Basis, FaultsOfTheHeadAndTheBasicBits) {
  struct Case {
    const char* what;
    std::function<void()> mutate;
    int message, in1, in2;
  };
  const Case cases[] = {
      {"variable at positions 2 and 7", [] { xh[7] = xh[2]; }, 17, 7, 5},
      {"0 at position 3", [] { xh[3] = 0; }, 18, 3, 0},
      {"head beyond xj", [] { xh[4] = 12; }, 18, 4, 12},
      {"basic bit missing", [] { xkey[9] &= ~kKeyBasic; }, 16, 9, -99},
      {"one extra basic bit", [] { xkey[2] |= kKeyBasic; }, 15, 9, -99},
      {"a column in the head without its bit", [] { xh[5] = 1; }, 16, 1, -99},
      {"missing bit at position 1 before the duplicate at 6", [] { xh[6] = xh[1], xkey[xh[1]] &= ~kKeyBasic; }, 16, 4,
       -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.mutate();
    const std::vector<std::int32_t> head(xh + 1, xh + 1 + xm), keys(xkey + 1, xkey + 1 + xj);
    xerin1 = xerin2 = -99;
    xchbas();
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, c.message);
    EXPECT_EQ(xerin1, c.in1);
    EXPECT_EQ(xerin2, c.in2);
    EXPECT_EQ(std::vector<std::int32_t>(xh + 1, xh + 1 + xm), head);
    EXPECT_EQ(std::vector<std::int32_t>(xkey + 1, xkey + 1 + xj), keys);
  }
}

}  // namespace

// Model input from arrays in the three matrix forms, the second array entry
// with its append mode, special ordered sets and the file-model layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/core/memory_kit.h"
#include "tests/engine/core/params_kit.h"

namespace {

using namespace orbe;
using orbe_test::captured;
using orbe_test::fresh_memory;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A model as the host hands it: 1-based arrays (entry 0 unused).
struct Model {
  int m = 0, n = 0;
  std::vector<int> ti{0}, tj{0};  // triplets
  std::vector<double> tv{0};
  std::vector<double> lb, ub, rl, ru, c, cospi;
  std::vector<std::int32_t> type;
  double inf = 1e20;

  Model(int rows, int cols) : m(rows), n(cols) {
    lb.assign(n + 1, 0.0);
    ub.assign(n + 1, 10.0);
    c.assign(n + 1, 1.0);
    cospi.assign(n + 1, 0.0);
    type.assign(n + 1, 0);
    rl.assign(m + 1, -1e30);
    ru.assign(m + 1, 1.0);
  }
  void add(int i, int j, double v) {
    ti.push_back(i);
    tj.push_back(j);
    tv.push_back(v);
  }
  int nz() const { return static_cast<int>(tv.size()) - 1; }
};

// Loads `md` through xlomod in `format` (0 triplets, 1 row-wise, 2
// column-wise); the start array handed in is returned in `starts`.
void load(const Model& md, int format, std::vector<std::int32_t>* starts = nullptr, double* inf_back = nullptr) {
  std::vector<std::int32_t> rows(1), cols(1);
  std::vector<double> vals(1);
  const int nz = md.nz();
  if (format == 0) {
    rows.assign(md.ti.begin(), md.ti.end());
    cols.assign(md.tj.begin(), md.tj.end());
    vals.assign(md.tv.begin(), md.tv.end());
  } else {
    // Group by row (format 1) or by column (format 2), keeping input order.
    const int lines = format == 1 ? md.m : md.n;
    std::vector<std::int32_t> ptr(lines + 2, 0);
    for (int k = 1; k <= nz; ++k) ++ptr[format == 1 ? md.ti[k] : md.tj[k]];
    std::vector<std::int32_t> at(lines + 2);
    int pos = 1;
    for (int l = 1; l <= lines; ++l) {
      at[l] = pos;
      pos += ptr[l];
      ptr[l] = at[l];
    }
    ptr[lines + 1] = -77;  // the loader stores nz + 1 here
    std::vector<std::int32_t> idx(nz + 1);
    vals.assign(nz + 1, 0.0);
    for (int k = 1; k <= nz; ++k) {
      const int l = format == 1 ? md.ti[k] : md.tj[k];
      idx[at[l]] = format == 1 ? md.tj[k] : md.ti[k];
      vals[at[l]++] = md.tv[k];
    }
    if (format == 1) {
      rows = ptr;
      cols = idx;
    } else {
      rows = idx;
      cols = ptr;
    }
  }
  int f = format, m = md.m, n = md.n, nzz = nz, nsos = 0;
  double inf = md.inf;
  xlomod(f, inf, m, n, nzz, rows.data(), cols.data(), vals.data(), md.lb.data(), md.ub.data(), md.rl.data(),
         md.ru.data(), md.c.data(), md.type.data(), md.cospi.data(), nsos);
  if (starts) *starts = format == 1 ? rows : cols;
  if (inf_back) *inf_back = inf;
}

using Triplet = std::tuple<int, int, double>;  // column, row, value

std::vector<Triplet> stored_triplets() {
  std::vector<Triplet> t;
  for (int k = 1; k <= xnzero; ++k) t.emplace_back(xcoli[k], xia[k], xa[k]);
  std::sort(t.begin(), t.end());
  return t;
}

// Everything model input writes per variable, for comparing loads.
struct VarArrays {
  std::vector<double> lb, ub, cost, lpdj, cospi, sowsc;
  std::vector<std::int32_t> key;
  bool operator==(const VarArrays&) const = default;
};
VarArrays var_arrays() {
  VarArrays v;
  for (int j = 1; j <= xj; ++j) {
    v.lb.push_back(xlb[j]);
    v.ub.push_back(xub[j]);
    v.key.push_back(xkey[j]);
  }
  for (int j = 1; j <= xn; ++j) {
    v.cost.push_back(xcost[j]);
    v.lpdj.push_back(xlpdj[j]);
    v.cospi.push_back(xcospi[j]);
    v.sowsc.push_back(xsowsc[j]);
  }
  return v;
}

class ModelInput : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_memory();
    xoutlv = 0;
    xlpmip = 0;  // integer columns are counted and marked, the memory sized as for an LP
  }
  void TearDown() override { fresh_memory(); }
};

TEST_F(ModelInput, ThreeFormatsStoreTheSameModel) {
  std::mt19937 rng(7);
  Model md(30, 40);
  std::vector<Triplet> kept;
  std::vector<char> used(31 * 41, 0);
  while (md.nz() < 150) {
    const int i = 1 + static_cast<int>(rng() % 30), j = 1 + static_cast<int>(rng() % 40);
    if (used[i * 41 + j]) continue;
    used[i * 41 + j] = 1;
    double v = std::uniform_real_distribution<double>(-5, 5)(rng);
    if (md.nz() % 13 == 0) v = (md.nz() % 2 ? 1 : -1) * 1e-7;  // dropped: exactly the tolerance
    md.add(i, j, v);
    if (std::fabs(v) > 1e-7) kept.emplace_back(j, i, v);
  }
  std::sort(kept.begin(), kept.end());
  for (int j = 1; j <= 40; ++j) {
    md.type[j] = std::vector<int>{0, 1, 2, 3, 4, 5, -1, 0}[j % 8];
    md.lb[j] = j % 8 == 3 ? 2.5 : 0.0;
    md.ub[j] = j % 8 == 1 ? 1.0 : 10.0;
    md.cospi[j] = j % 8 == 5 ? 5.0 : 0.5 * j;
    md.c[j] = j - 20.0;
  }
  for (int i = 1; i <= 30; ++i) {
    md.rl[i] = i % 3 == 0 ? -1e30 : -i;
    md.ru[i] = i % 4 == 0 ? 1e30 : i;
  }

  std::vector<std::vector<Triplet>> triplets;
  std::vector<VarArrays> arrays;
  for (int format : {0, 1, 2}) {
    SCOPED_TRACE(format);
    std::vector<std::int32_t> starts;
    load(md, format, &starts);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(ximrst, 3);
    EXPECT_EQ(xpbndh, 0);
    EXPECT_EQ(xm, 30);
    EXPECT_EQ(xn, 40);
    EXPECT_EQ(xj, 70);
    EXPECT_EQ(xnzero, static_cast<int>(kept.size()));
    if (format != 0) {
      EXPECT_EQ(starts.back(), 151);  // nz + 1 in the caller's last start
    }
    triplets.push_back(stored_triplets());
    arrays.push_back(var_arrays());
  }
  EXPECT_EQ(triplets[0], kept);
  EXPECT_EQ(triplets[1], kept);
  EXPECT_EQ(triplets[2], kept);
  EXPECT_TRUE(arrays[0] == arrays[1]);
  EXPECT_TRUE(arrays[0] == arrays[2]);
  // Counts of the 40 columns: 35 typed, codes 1 (bounds 0..1) and -1 as 0-1.
  EXPECT_EQ(xmxj, 30);
  EXPECT_EQ(xnbinv, 10);
  EXPECT_EQ(xntyp3, 10);
  EXPECT_EQ(xntyp4, 5);
  EXPECT_EQ(xnsos, 5);
  EXPECT_EQ(xnegty, 1);
  // Logical bounds -ru .. -rl, infinite ones as xinf.
  EXPECT_EQ(xlb[40 + 1], -1.0);
  EXPECT_EQ(xub[40 + 1], 1.0);
  EXPECT_EQ(xub[40 + 3], xinf);
  EXPECT_EQ(xlb[40 + 4], -xinf);
  EXPECT_EQ(xkey[40 + 1], 0);
  // Status words and type codes.
  EXPECT_EQ(xkey[8], 0);
  EXPECT_EQ(xkey[1], kKeyInteger);
  EXPECT_EQ(xkey[6], kKeyInteger);
  EXPECT_EQ(xlpdj[6], -1.0);
  EXPECT_EQ(xlpdj[5], 5.0);
  EXPECT_EQ(xcospi[2], 1.0);
}

TEST_F(ModelInput, ThresholdsOfSemiColumns) {
  Model md(1, 5);
  md.add(1, 1, 1.0);
  const int types[] = {0, 3, 3, 4, 4, 0};
  const double lbs[] = {0, 0.0, 2.5, 0.3, 3.7, -1};
  for (int j = 1; j <= 5; ++j) {
    md.type[j] = types[j];
    md.lb[j] = lbs[j];
  }
  load(md, 0);
  ASSERT_EQ(xrtcod, 0);
  // Each at its own column, where the search and the reports read it, with
  // the status bits the model file's reader sets: a semicontinuous column is
  // not integer, a semi-integer one is.
  EXPECT_EQ(xsowsc[1], xtolin);
  EXPECT_EQ(xsowsc[2], 2.5);
  EXPECT_EQ(xsowsc[3], 1.0);
  EXPECT_EQ(xsowsc[4], 3.0);
  EXPECT_EQ(xntyp3, 4);
  EXPECT_EQ(xntyp4, 2);
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(xlb[j], 0.0) << j;
    EXPECT_EQ(xkey[j], j <= 2 ? kKeySemiCont : kKeySemiInt | kKeyInteger) << j;
  }
  EXPECT_EQ(xlb[5], -1.0);
  EXPECT_EQ(xkey[5], 0);
}

TEST_F(ModelInput, CountsAndSets) {
  struct Case {
    std::vector<int> codes;
    std::vector<double> lb, ub;
    int nsos, nbinv, mxj;
  };
  const Case cases[] = {
      {{-1, 0, -1}, {0, 0, 0}, {1, 1, 1}, 1, 2, 2},
      {{-1, -2, -1}, {0, 0, 0}, {1, 1, 1}, 3, 3, 3},
      {{-1, 2, -1}, {0, 0, 0}, {1, 1, 1}, 2, 2, 3},
      {{1, 1, 1}, {0, 0, -1}, {1, 2, 1}, 0, 1, 3},
  };
  for (const Case& cs : cases) {
    Model md(1, 3);
    md.add(1, 1, 1.0);
    for (int j = 1; j <= 3; ++j) {
      md.type[j] = cs.codes[j - 1];
      md.lb[j] = cs.lb[j - 1];
      md.ub[j] = cs.ub[j - 1];
    }
    load(md, 0);
    ASSERT_EQ(xrtcod, 0);
    EXPECT_EQ(xnsos, cs.nsos);
    EXPECT_EQ(xnbinv, cs.nbinv);
    EXPECT_EQ(xmxj, cs.mxj);
  }
}

TEST_F(ModelInput, InfinityDropsAndBounds) {
  Model md(2, 2);
  md.inf = 1000;
  md.add(1, 1, 1e-7);
  md.add(2, 1, -1.0000001e-7);
  md.rl[1] = -1e30;
  md.ru[1] = 5;
  md.ub[2] = 5e9;  // beyond the raised infinity: finite
  md.ub[1] = 2e10;
  double inf = 0;
  load(md, 0, nullptr, &inf);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(inf, 1e10);  // raised and written back
  EXPECT_EQ(xnzero, 1);
  EXPECT_EQ(xa[1], -1.0000001e-7);
  EXPECT_EQ(xlb[2 + 1], -5.0);
  EXPECT_EQ(xub[2 + 1], xinf);
  EXPECT_EQ(xub[1], xinf);
  EXPECT_EQ(xub[2], 5e9);

  // A NaN infinity counts as too small; a matrix of drops only stores nothing.
  Model all(1, 1);
  all.inf = kNaN;
  all.add(1, 1, 0.0);
  load(all, 2, nullptr, &inf);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(inf, 1e10);
  EXPECT_EQ(xnzero, 0);
}

TEST_F(ModelInput, InputErrors) {
  struct Case {
    const char* what;
    int format;
    int m, n;
    std::vector<std::int32_t> rows, cols;
    int type;
    double lb, ub, rl, ru, cospi;
    int message, value;
  };
  const double nan = kNaN;
  const Case cases[] = {
      {"no column and no row: columns first", 0, 0, 0, {0}, {0}, 0, 0, 1, 0, 1, 0, 401, 0},
      {"no row", 0, 0, 1, {0}, {0}, 0, 0, 1, 0, 1, 0, 400, 0},
      // An element with an index out of range is named by its position.
      {"row index beyond xm", 0, 2, 2, {0, 3}, {0, 1}, 0, 0, 1, 0, 1, 0, 436, 1},
      {"column index 0", 0, 2, 2, {0, 1}, {0, 0}, 0, 0, 1, 0, 1, 0, 437, 1},
      {"first row start 0", 1, 2, 2, {0, 0, 1, 0}, {0, 1}, 0, 0, 1, 0, 1, 0, 400, 2},
      {"decreasing row starts", 1, 2, 2, {0, 1, 3, 0}, {0, 1}, 0, 0, 1, 0, 1, 0, 400, 2},
      {"column index beyond xn", 1, 2, 2, {0, 1, 1, 0}, {0, 3}, 0, 0, 1, 0, 1, 0, 437, 1},
      {"column-wise row index beyond xm", 2, 2, 2, {0, 1, 5}, {0, 1, 2, 0}, 0, 0, 1, 0, 1, 0, 436, 2},
      {"first column start 0", 2, 2, 2, {0, 1}, {0, 0, 1, 0}, 0, 0, 1, 0, 1, 0, 405, 2},
      {"column starts 1, 3, 2", 2, 2, 2, {0, 1}, {0, 1, 3, 0}, 0, 0, 1, 0, 1, 0, 400, 2},
      {"lb above ub", 0, 1, 1, {0, 1}, {0, 1}, 0, 2, 1, 0, 1, 0, 421, 1},
      // A NaN says so, not "lower bound larger than upper bound".
      {"NaN lower bound", 0, 1, 1, {0, 1}, {0, 1}, 0, nan, 1, 0, 1, 0, 433, 1},
      {"NaN lower bound of code 6", 0, 1, 1, {0, 1}, {0, 1}, 6, nan, 1, 0, 1, 0, 433, 1},
      {"row bounds crossed", 0, 1, 1, {0, 1}, {0, 1}, 0, 0, 1, 2, 1, 0, 421, 1},
      {"NaN row bound", 0, 1, 1, {0, 1}, {0, 1}, 0, 0, 1, 0, nan, 0, 434, 1},
      {"semicontinuous with lb < 0", 0, 1, 1, {0, 1}, {0, 1}, 3, -1, 1, 0, 1, 0, 62, 1},
      {"partial integer value outside", 0, 1, 1, {0, 1}, {0, 1}, 5, 0, 1, 0, 1, 2, 61, 1},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    fresh_memory();
    xoutlv = 0;
    xlpmip = 0;
    std::vector<std::int32_t> rows = cs.rows, cols = cs.cols;
    const int nz = static_cast<int>((cs.format == 1 ? cols : cs.format == 2 ? rows : rows).size()) - 1;
    std::vector<double> vals(nz + 1, 1.0);
    std::vector<double> lb{0, cs.lb, 0}, ub{0, cs.ub, 0}, rl{0, cs.rl, 0}, ru{0, cs.ru, 0}, c{0, 0, 0},
        cospi{0, cs.cospi, 0};
    std::vector<std::int32_t> type{0, cs.type, 0};
    int f = cs.format, m = cs.m, n = cs.n, nzz = nz, nsos = 0;
    double inf = 1e20;
    xlomod(f, inf, m, n, nzz, rows.data(), cols.data(), vals.data(), lb.data(), ub.data(), rl.data(), ru.data(),
           c.data(), type.data(), cospi.data(), nsos);
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, cs.message);
    if (cs.message == 400 || cs.message == 401 || cs.message >= 433) {
      EXPECT_EQ(xerin1, cs.value);
    }
    EXPECT_NE(ximrst, 3);
  }
  // A column with lb > ub and code 6 is accepted.
  fresh_memory();
  xoutlv = 0;
  xlpmip = 0;
  Model md(1, 1);
  md.add(1, 1, 1.0);
  md.type[1] = 6;
  md.lb[1] = 3;
  md.ub[1] = 1;
  load(md, 0);
  EXPECT_EQ(xrtcod, 0);
}

// A bad element is named by its position, row and column in the message a
// host sees, in every matrix form; a NaN says NaN.
TEST_F(ModelInput, ABadElementIsNamedInTheMessage) {
  struct Case {
    const char* what;
    int format;
    int row;       // row index of the third element (column 2)
    double value;  // its value
    const char* line1;
    const char* line2;
  };
  const Case cases[] = {
      {"NaN, triplets", 0, 1, kNaN, "0435 matrix element is NaN - position: 3", "     row and column: 1 2"},
      {"NaN, column-wise", 2, 2, kNaN, "0435 matrix element is NaN - position: 3", "     row and column: 2 2"},
      {"row 4 of 3, triplets", 0, 4, 1.0, "0436 row index out of range - position: 3",
       "     row index and column: 4 2"},
      {"row 4 of 3, column-wise", 2, 4, 1.0, "0436 row index out of range - position: 3",
       "     row index and column: 4 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_memory();
    xoutlv = 0;
    xlpmip = 0;
    Model md(3, 2);
    md.add(1, 1, 1.0);
    md.add(3, 1, 2.0);
    md.add(c.row, 2, c.value);
    load(md, c.format);
    EXPECT_EQ(xrtcod, 2);
    xwrmsg();
    EXPECT_EQ(xline1.trimmed(), c.line1);
    EXPECT_EQ(xline2.trimmed(), c.line2);
  }
  // A column index out of range (row-wise form) names the index it found.
  fresh_memory();
  xoutlv = 0;
  std::vector<std::int32_t> rows{0, 1, 2}, cols{0, 5};
  std::vector<double> vals{0, 1.0}, lb{0, 0}, ub{0, 1}, rl{0, 0}, ru{0, 1}, c{0, 1}, cospi{0, 0};
  std::vector<std::int32_t> type{0, 0};
  int f = 1, m = 1, n = 1, nz = 1, nsos = 0;
  double inf = 1e20;
  xlomod(f, inf, m, n, nz, rows.data(), cols.data(), vals.data(), lb.data(), ub.data(), rl.data(), ru.data(),
         c.data(), type.data(), cospi.data(), nsos);
  xwrmsg();
  EXPECT_EQ(xline1.trimmed(), "0437 column index out of range - position: 1");
  EXPECT_EQ(xline2.trimmed(), "     row and column index: 1 5");
}

TEST_F(ModelInput, EmptyColumnAndTraces) {
  Model md(2, 3);
  md.add(1, 1, 1.0);
  md.add(2, 1, 2.0);
  md.add(1, 3, 3.0);
  md.add(2, 3, 4.0);
  xoutlv = 3;
  std::vector<std::int32_t> starts;
  load(md, 2, &starts);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(starts, (std::vector<std::int32_t>{0, 1, 3, 3, 5}));
  EXPECT_EQ(stored_triplets(), (std::vector<Triplet>{{1, 1, 1.0}, {1, 2, 2.0}, {3, 1, 3.0}, {3, 2, 4.0}}));
  // The exit trace: label, xm, xn, xnzero in 12 columns, xrtcod and xertyp in 3.
  const auto& log = captured();
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "   xptmod m n nz rc ert           2           3           4  0  0"),
            log.end());
}

TEST_F(ModelInput, SecondEntryBitsStartsAndAppend) {
  const int m = 2, n = 3;
  std::vector<std::int32_t> rows{0, 1, 2, 2}, cols{0, 1, 2, 3, 0};  // column-wise, one entry per column
  std::vector<double> vals{0, 1.0, 2.0, 3.0};
  std::vector<double> lb{0, 0, 0, 0, -1e30, 1}, ub{0, 5, 1, 1, 4, 1e30}, c{0, 1, 2, 3};
  std::vector<std::int32_t> type{0, 1, 2, 5};
  int f = 2, mm = m, nn = n, nz = 3;
  double inf = 1e20;
  xnsose = 7;
  xadcol = 10;  // room for appended columns
  xptmod(f, inf, mm, nn, nz, rows.data(), cols.data(), vals.data(), lb.data(), ub.data(), c.data(), type.data());
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xnsose, 0);
  EXPECT_EQ(xkey[1], kKeyBinary | kKeyInteger);  // code 1 whatever the bounds
  EXPECT_EQ(xkey[2], kKeyInteger);
  EXPECT_EQ(xkey[3], 0);  // code 5: no bit, no value test
  EXPECT_EQ(xlb[n + 1], -4.0);
  EXPECT_EQ(xub[n + 1], xinf);
  EXPECT_EQ(xlb[n + 2], -xinf);
  EXPECT_EQ(xub[n + 2], -1.0);
  for (int j = 1; j <= 4; ++j) EXPECT_EQ(xjcp[j], j);
  EXPECT_EQ(ximrst, 3);

  // Appending needs a built model.
  std::vector<std::int32_t> arows{0, 1, 2}, acols{0, 1, 2, 0};
  std::vector<double> avals{0, 7.0, 8.0}, alb{0, 0, 1}, aub{0, 9, 2}, ac{0, 4, 5};
  std::vector<std::int32_t> atype{0, 0, 2};
  int fa = 3, an = 2, anz = 2;
  xptmod(fa, inf, mm, an, anz, arows.data(), acols.data(), avals.data(), alb.data(), aub.data(), ac.data(),
         atype.data());
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 42);

  // The column-wise load is already in column form: take it as built.
  ximrst = 1;
  const double row1_lb = xlb[n + 1], row2_ub = xub[n + 2];
  xptmod(fa, inf, mm, an, anz, arows.data(), acols.data(), avals.data(), alb.data(), aub.data(), ac.data(),
         atype.data());
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xn, 5);
  EXPECT_EQ(xj, 7);
  EXPECT_EQ(xnzero, 5);
  EXPECT_EQ(xlb[5 + 1], row1_lb);  // logicals moved up by two places
  EXPECT_EQ(xub[5 + 2], row2_ub);
  EXPECT_EQ(xub[4], 9.0);
  EXPECT_EQ(xlb[5], 1.0);
  EXPECT_EQ(xcost[5], 5.0);
  EXPECT_EQ(xkey[5], kKeyInteger);
  EXPECT_EQ(xjcp[4], 4);
  EXPECT_EQ(xjcp[5], 5);
  EXPECT_EQ(xjcp[6], 6);
  EXPECT_EQ(stored_triplets(),
            (std::vector<Triplet>{{1, 1, 1.0}, {2, 2, 2.0}, {3, 2, 3.0}, {4, 1, 7.0}, {5, 2, 8.0}}));
  EXPECT_EQ(ximrst, 3);

  // Limits of the append: columns (xn + n >= xnmax) and nonzeros.
  ximrst = 1;
  int big = xnmax - xn;
  xptmod(fa, inf, mm, big, anz, arows.data(), acols.data(), avals.data(), alb.data(), aub.data(), ac.data(),
         atype.data());
  EXPECT_EQ(xertyp, 159);
  int bignz = xnzmax - xnzero;
  xptmod(fa, inf, mm, an, bignz, arows.data(), acols.data(), avals.data(), alb.data(), aub.data(), ac.data(),
         atype.data());
  EXPECT_EQ(xertyp, 156);
}

TEST_F(ModelInput, SpecialOrderedSets) {
  Model md(2, 5);
  md.add(1, 1, 1.0);
  load(md, 0);
  ASSERT_EQ(xrtcod, 0);
  // Two sets: {1, 2} of type 1 and {3, 4, 5} of type 3.
  int nsets = 2, nmem = 5;
  const std::int32_t members[] = {0, 1, 2, 3, 4, 5}, starts[] = {0, 1, 3, 6}, types[] = {0, 1, 3},
                     flags[] = {0, 0, 0};
  const double weights[] = {0, 1, 2, 1, 2, 3};
  int end_before = 0;
  for (int k = 1; k <= kBlockEntries; ++k) {
    if (xblktb[k].len > 0) end_before = std::max(end_before, xblktb[k].start + xblktb[k].len);
  }
  xptsos(nsets, nmem, members, starts, weights, types, flags);
  ASSERT_EQ(xrtcod, 0);
  EXPECT_EQ(xnsose, 2);
  EXPECT_EQ(xnspc2, 5);
  EXPECT_EQ(xblktb[40].start, end_before);  // behind every block laid out
  EXPECT_EQ(xblktb[40].len, 3);
  EXPECT_EQ(xblktb[43].len, xmmax + 3);
  EXPECT_EQ(xblktb[43].name, "xrkey");
  EXPECT_EQ(xbsize, xblktb[43].start + xblktb[43].len);
  EXPECT_EQ(xsoptr[3], 6);
  EXPECT_EQ(xsovar[4], 4);
  EXPECT_EQ(xsogew[5], 3.0);
  EXPECT_EQ(xkey[1], kKeySos | kKeyS1);
  EXPECT_EQ(xkey[4], kKeySos | kKeyBinary);
  int type2[] = {0, 2, 2};
  xptsos(nsets, nmem, members, starts, weights, type2, flags);
  EXPECT_EQ(xkey[5] & kKeyS2, kKeyS2);

  // Errors: no member, no set, an unknown type, and the capacity check.
  int zero = 0;
  xptsos(nsets, zero, members, starts, weights, types, flags);
  EXPECT_EQ(xertyp, 401);
  xptsos(zero, nmem, members, starts, weights, types, flags);
  EXPECT_EQ(xertyp, 400);
  int bad[] = {0, 1, 9};
  xptsos(nsets, nmem, members, starts, weights, bad, flags);
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 401);
  const std::int32_t ask[] = {0, 1, 0};
  xm = xmmax - 2;
  xertyp = 0;
  xptsos(nsets, nmem, members, starts, weights, types, ask);
  EXPECT_EQ(xrtcod, 2);
  EXPECT_EQ(xertyp, 0);
}

TEST_F(ModelInput, FileModelEntryAndLayout) {
  xinmps();
  EXPECT_EQ(xrtcod, 2);  // no model file: the unit's default file does not exist
  EXPECT_EQ(xertyp, 30);

  Model md(10, 20);
  md.add(1, 1, 1.0);
  load(md, 0);
  ASSERT_EQ(xrtcod, 0);
  xdim();
  ASSERT_EQ(xrtcod, 0);
  const int order[] = {52, 58, 65, 66, 67, 68, 70, 112, 113, 130};
  int s = xbsize;
  for (int k : order) {
    EXPECT_EQ(xblktb[k].start, s) << k;
    s += xblktb[k].len;
  }
  EXPECT_EQ(xblktb[65].len, xnenmx);
  EXPECT_EQ(xblktb[132].start, xblktb[112].start);
  EXPECT_EQ(xblktb[133].len, xblktb[113].len);
  EXPECT_EQ(xblktb[150].start, xblktb[130].start);
  EXPECT_EQ(xbeto + 1, xmbase + xblktb[112].start - 1);
  // Too small a block: the figure is the megabytes up to the end, plus one.
  const int full = xmelem;
  xmelem = s - 1;
  xdim();
  EXPECT_EQ(xrtcod, 1);
  EXPECT_EQ(xertyp, 19);
  EXPECT_EQ(xmemmb, static_cast<int>(s * 8.0 / 1048576 + 1));
  xmelem = full;
}

}  // namespace

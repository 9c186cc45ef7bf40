// Reading back the integer and LP results, the model in the three matrix
// forms, and the pointing of the integer result vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/imr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/mip/result.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/readback.h"
#include "platform/runtime/units.h"
#include "tests/engine/core/imr_kit.h"
#include "tests/engine/core/memory_kit.h"

namespace {

using namespace orbe;
using orbe_test::HostModel;

constexpr double kX = 777.0;  // sentinel of the real outputs
constexpr int kS = 77;        // sentinel of the status outputs
// Vectors run over the columns first and the rows after them, so entries 1 to 3 are the columns
// and 4 and 5 the logicals of rows 1 and 2.
constexpr int kCount = 5;     // 3 columns and 2 rows

// Outputs of one read-back, 1-based, with one sentinel entry on either side.
struct Out {
  int status = kS;
  double fval = kX;
  std::vector<double> x = std::vector<double>(kCount + 2, kX);
  std::vector<double> d = std::vector<double>(kCount + 2, kX);
  std::vector<int> s = std::vector<int>(kCount + 2, kS);
  // Looks at the three vectors only. status and fval are left out because xgetip is expected to
  // set the status even when it delivers no vectors.
  bool untouched() const {
    return std::all_of(x.begin(), x.end(), [](double v) { return v == kX; }) &&
           std::all_of(d.begin(), d.end(), [](double v) { return v == kX; }) &&
           std::all_of(s.begin(), s.end(), [](int v) { return v == kS; });
  }
  // Entries 0 and 6 lie just outside the 1-based range 1 to 5. A read-back that counted from 0 or
  // ran one entry too far would overwrite one of them.
  bool ends_intact() const {
    return x[0] == kX && x[kCount + 1] == kX && d[0] == kX && d[kCount + 1] == kX && s[0] == kS &&
           s[kCount + 1] == kS;
  }
};

// Status codes per variable: tens digit LP, units digit integer solution.
const std::int8_t kCodes[kCount + 1] = {0, 12, 21, 33, 45, 71};
// The integer result vectors, set directly.
std::vector<double> g_intso, g_djint;

// Loads an empty model of 2 rows and 3 columns and then writes the result arrays directly, without
// a solve. The tests therefore choose the phase and status words freely, in combinations a real
// solve need not produce.
class Readback : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(orbe_test::load_and_build(orbe_test::empty_model(2, 3), 0), 0);
    xmorig = 2;
    g_intso = {0, 1.5, 2.5, 3.5, 4.5, 5.5};
    g_djint = {0, -1.0, -2.0, -3.0, -4.0, 1e-13};
    // The pointers are taken after the assignments above, since assigning to a vector may move its
    // storage. Entry 0 is filler for the 1-based indexing.
    xintso = g_intso.data();
    xdjint = g_djint.data();
    for (int v = 1; v <= kCount; ++v) {
      lptyp[v] = kCodes[v];
      xlpsol[v] = 10.0 * v;
      xlpdj[v] = v == 1 ? 1e-13 : 0.5 * v;  // variable 1 is basic in the LP
    }
    // Three different numbers, so that the fval a test gets back tells which of these words it was
    // read from.
    xipfun = 42.0;
    xlpfun = 17.0;
    xsuinf = 3.5;
  }
  void TearDown() override {
    // The pointers lead into vectors owned by the tests, in one test a local one that is already
    // gone at this point. They are cleared so that nothing later reads through them.
    xintso = xdjint = nullptr;
    orbe_test::fresh_memory();
  }
};

void expect_integer_vectors(const Out& o) {
  for (int v = 1; v <= kCount; ++v) {
    EXPECT_EQ(o.x[v], g_intso[v]) << v;
    EXPECT_EQ(o.s[v], kCodes[v] % 10) << v;
    // A variable with units digit 1 must come back with reduced cost exactly 0, whatever is
    // stored. Variable 5 (code 71) holds 1e-13, but variable 2 (code 21) holds -2.0 and is also
    // expected as 0, so the status decides and not the size of the value.
    EXPECT_EQ(o.d[v], kCodes[v] % 10 == 1 ? 0.0 : g_djint[v]) << v;
  }
  EXPECT_TRUE(o.ends_intact());
}

void expect_lp_vectors(const Out& o) {
  for (int v = 1; v <= kCount; ++v) {
    EXPECT_EQ(o.x[v], 10.0 * v) << v;
    EXPECT_EQ(o.s[v], kCodes[v] / 10) << v;
    // The same rule with the tens digit: only variable 1 (code 12) has LP status 1, and its stored
    // 1e-13 must be returned as 0.
    EXPECT_EQ(o.d[v], kCodes[v] / 10 == 1 ? 0.0 : 0.5 * v) << v;
  }
  EXPECT_TRUE(o.ends_intact());
}

TEST_F(Readback, IntegerResult) {
  struct Case {
    const char* what;
    int bbphs, ipsta, nints, lpsta;
    const char* minmx;
    int status;
    double fval;
    bool vectors;
  };
  // With xbbphs 1 or 2 the status comes from ipsta and xnints: 0 or 1 for a completed search with
  // or without solutions, 3 or 4 for a stopped one. With xbbphs 0 it is lpsta, and ipsta and
  // xnints do not count, as the unbounded case with 1 and 3 shows. There fval is 1e20, negative
  // for MAX, or stays at the sentinel when the LP is optimal.
  const Case cases[] = {
      {"completed with solutions", 1, 0, 2, 0, "MIN", 0, 42.0, true},
      {"completed without", 1, 0, 0, 0, "MIN", 1, 42.0, false},
      {"stopped after two solutions", 1, 1, 2, 0, "MAX", 3, 42.0, true},
      {"stopped before any", 1, 1, 0, 0, "MIN", 4, 42.0, false},
      {"stopped in the root LP", 2, 1, 1, 0, "MIN", 3, 42.0, true},
      {"no integer phase, infeasible, max", 0, 0, 0, 1, "MAX", 1, -1e20, false},
      {"no integer phase, unbounded, min", 0, 1, 3, 2, "MIN", 2, 1e20, false},
      {"no integer phase, optimal LP", 0, 0, 0, 0, "MAX", 0, kX, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xbbphs = c.bbphs;
    ipsta = c.ipsta;
    xnints = c.nints;
    lpsta = c.lpsta;
    xminmx = c.minmx;
    Out o;
    // An arbitrary nonzero code, set to show that the read-back neither clears nor replaces an
    // earlier return code.
    xrtcod = 9;
    xgetip(o.status, o.fval, o.x.data(), o.d.data(), o.s.data());
    EXPECT_EQ(xrtcod, 9);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.fval, c.fval);
    if (c.vectors) {
      expect_integer_vectors(o);
    } else {
      EXPECT_TRUE(o.untouched());
    }
  }
}

TEST_F(Readback, LpResult) {
  struct Case {
    const char* what;
    int lprst, lpsta;
    int status;
    double fval;
    bool vectors;
  };
  // Two words steer the result. xlprst gives the status and picks fval: xlpfun for 0, xsuinf for
  // 1, otherwise 0. lpsta decides on the vectors, which are delivered for 0 and 1. The last two
  // cases set the words apart to prove this: 5 with 0 gives status 5 and fval 0 with vectors, 0
  // with 2 gives 17 without them.
  const Case cases[] = {
      {"optimal", 0, 0, 0, 17.0, true},
      {"infeasible", 1, 1, 1, 3.5, true},
      {"primal but not dual feasible", 3, 3, 3, 0.0, false},
      {"not solved", 5, 5, 5, 0.0, false},
      {"status from the copy, vectors from the LP", 5, 0, 5, 0.0, true},
      {"optimal copy over an unbounded LP", 0, 2, 0, 17.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xlprst = c.lprst;
    lpsta = c.lpsta;
    xbbphs = 1;  // the LP result does not depend on the phase
    Out o;
    xgetlp(o.status, o.fval, o.x.data(), o.d.data(), o.s.data());
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.fval, c.fval);
    if (c.vectors) {
      expect_lp_vectors(o);
    } else {
      // Unlike xgetip, which leaves the vectors alone when it has none to give, xgetlp fills them
      // with zeros and status -1.
      for (int v = 1; v <= kCount; ++v) {
        EXPECT_EQ(o.x[v], 0.0);
        EXPECT_EQ(o.d[v], 0.0);
        EXPECT_EQ(o.s[v], -1);
      }
      EXPECT_TRUE(o.ends_intact());
    }
  }
}

TEST_F(Readback, IntegerVectorsComeFromTheIntegerBlocks) {
  // Entries xipblk + 3 and + 4 of the table, relative to the given base.
  std::vector<double> area(40, 0.0);
  // The second number is a 1-based position in the area. Start 11 puts element 1 of the vector at
  // area[10], and start 21 puts it at area[20].
  xblktb[xipblk + 3] = {6, 11, ftext<8>("xintso")};
  xblktb[xipblk + 4] = {6, 21, ftext<8>("xdjint")};
  xiprpt(area.data());
  ASSERT_NE(xintso, nullptr);
  ASSERT_NE(xdjint, nullptr);
  EXPECT_EQ(&xintso[1], &area[10]);
  EXPECT_EQ(&xdjint[1], &area[20]);
  // Read back through them.
  for (int v = 1; v <= kCount; ++v) {
    xintso[v] = 100.0 + v;
    xdjint[v] = -v;
  }
  xbbphs = 1;
  ipsta = 0;
  xnints = 1;
  Out o;
  xgetip(o.status, o.fval, o.x.data(), o.d.data(), o.s.data());
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.x[5], 105.0);
  // Variable 3 has units digit 3, so its value is passed through and not set to 0.
  EXPECT_EQ(o.d[3], -3.0);
  // Not laid out: no vectors.
  xblktb[xipblk + 4] = WorkBlock{};
  xiprpt(area.data());
  EXPECT_EQ(xdjint, nullptr);
}

// The model fetched by xgetmd, in one matrix form.
struct Fetched {
  int m = 0, n = 0, nz = 0;
  double inf = 0.0;
  std::vector<std::int32_t> rows, cols, intflag;
  std::vector<double> values, lb, ub, c;
};

// All vectors are 1-based and prefilled, so a refused fetch shows as untouched entries. cap must
// exceed both the nonzeros and columns plus rows; the largest model here has at most 9 x 12 = 108
// nonzeros.
Fetched fetch(int format, int cap = 400) {
  Fetched f;
  f.rows.assign(cap, -1);
  f.cols.assign(cap, -1);
  f.values.assign(cap, kX);
  f.lb.assign(cap, kX);
  f.ub.assign(cap, kX);
  f.c.assign(cap, kX);
  f.intflag.assign(cap, -1);
  int fmt = format;
  xgetmd(fmt, f.inf, f.m, f.n, f.nz, f.rows.data(), f.cols.data(), f.values.data(), f.lb.data(), f.ub.data(),
         f.c.data(), f.intflag.data());
  return f;
}

// The fetched matrix as sorted (column, row, value) triplets.
std::vector<std::tuple<int, int, double>> entries(const Fetched& f, int format) {
  // Form 0 holds plain triplets, form 1 row starts with column indices, form 2 column starts with
  // row indices. Row starts {1, 3, 4} mean entries 1 and 2 for row 1 and entry 3 for row 2.
  // Sorting removes the order within a row or column, which differs between the forms.
  std::vector<std::tuple<int, int, double>> e;
  if (format == 0) {
    for (int k = 1; k <= f.nz; ++k) e.emplace_back(f.cols[k], f.rows[k], f.values[k]);
  } else if (format == 1) {
    for (int i = 1; i <= f.m; ++i) {
      for (int k = f.rows[i]; k < f.rows[i + 1]; ++k) e.emplace_back(f.cols[k], i, f.values[k]);
    }
  } else {
    for (int j = 1; j <= f.n; ++j) {
      for (int k = f.cols[j]; k < f.cols[j + 1]; ++k) e.emplace_back(j, f.rows[k], f.values[k]);
    }
  }
  std::sort(e.begin(), e.end());
  return e;
}

TEST_F(Readback, RowWiseFormOfASmallModel) {
  HostModel h = orbe_test::empty_model(2, 2);
  h.add(1, 1, 1.0);
  h.add(1, 2, 2.0);
  h.add(2, 2, 3.0);
  h.rl = {0, -1e30, 2.0};
  h.ru = {0, 4.0, 1e30};
  h.type = {0, 0, 1};
  ASSERT_EQ(orbe_test::load_and_build(h, 2), 0);
  const Fetched f = fetch(1);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(f.m, 2);
  EXPECT_EQ(f.n, 2);
  EXPECT_EQ(f.nz, 3);
  EXPECT_EQ(f.inf, 1e20);
  EXPECT_EQ(std::vector<std::int32_t>(f.rows.begin() + 1, f.rows.begin() + 4), (std::vector<std::int32_t>{1, 3, 4}));
  // Row 1 comes back with column 2 before column 1, so callers cannot count on ascending indices
  // within a row.
  EXPECT_EQ(std::vector<std::int32_t>(f.cols.begin() + 1, f.cols.begin() + 4), (std::vector<std::int32_t>{2, 1, 2}));
  EXPECT_EQ(std::vector<double>(f.values.begin() + 1, f.values.begin() + 4), (std::vector<double>{2.0, 1.0, 3.0}));
  // The logicals turned back into row bounds.
  EXPECT_EQ(f.lb[3], -1e20);
  EXPECT_EQ(f.ub[3], 4.0);
  EXPECT_EQ(f.lb[4], 2.0);
  EXPECT_EQ(f.ub[4], 1e20);
  EXPECT_EQ(f.intflag[1], 0);
  EXPECT_EQ(f.intflag[2], 1);
  EXPECT_EQ(f.c[2], 2.0);
}

TEST_F(Readback, ModelRoundTripThroughEveryForm) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const HostModel h = orbe_test::random_model(seed, 9, 12, 0.3);
    const auto want = orbe_test::host_entries(h);
    for (int in : {0, 1, 2}) {
      for (int out : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " in " << in << " out " << out);
        ASSERT_EQ(orbe_test::load_and_build(h, in), 0);
        const Fetched f = fetch(out);
        ASSERT_EQ(xrtcod, 0);
        EXPECT_EQ(f.m, h.m);
        EXPECT_EQ(f.n, h.n);
        EXPECT_EQ(f.nz, h.nz());
        EXPECT_EQ(entries(f, out), want);
        // The host model may hold larger infinities than the engine returns, so the expected
        // bounds are cut to 1e20 in size before comparing.
        auto bound = [](double v) { return v >= 1e20 ? 1e20 : v <= -1e20 ? -1e20 : v; };
        for (int j = 1; j <= h.n; ++j) {
          EXPECT_EQ(f.lb[j], bound(h.lb[j])) << j;
          EXPECT_EQ(f.ub[j], bound(h.ub[j])) << j;
          EXPECT_EQ(f.c[j], h.c[j]) << j;
          EXPECT_EQ(f.intflag[j], h.type[j] != 0 ? 1 : 0) << j;
        }
        for (int i = 1; i <= h.m; ++i) {
          EXPECT_EQ(f.lb[h.n + i], bound(h.rl[i])) << i;
          EXPECT_EQ(f.ub[h.n + i], bound(h.ru[i])) << i;
        }
        if (out == 1) {
          // The start after the last row closes it, which lets entries() read the end of row i
          // from rows[i + 1].
          EXPECT_EQ(f.rows[h.m + 1], h.nz() + 1);
        }
        if (out == 2) {
          EXPECT_EQ(f.cols[h.n + 1], h.nz() + 1);
        }
      }
    }
  }
}

TEST_F(Readback, ModelFetchNeedsABuiltModelAndClosesTheModelUnit) {
  struct Case {
    const char* what;
    int m, n, state;
    int message, in1;
  };
  const Case cases[] = {
      {"no columns", 2, 0, 1, 401, 0},
      {"no rows", 0, 3, 1, 400, 0},
      {"triplets not sorted", 2, 3, 3, 24, -5},
      {"column form to compact", 2, 3, 2, 24, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opened anew for each case, because every fetch, refused or not, is expected to close the
    // unit.
    ASSERT_EQ(rt::open(xmpsun, {"model.mps"}), rt::kOk);
    xm = c.m;
    xn = c.n;
    ximrst = c.state;
    // A marker: messages 400 and 401 set xerin1 to 0, while message 24 leaves it alone, so -5 must
    // still be there.
    xerin1 = -5;
    const Fetched f = fetch(0);
    EXPECT_EQ(xrtcod, 2);
    EXPECT_EQ(xertyp, c.message);
    EXPECT_EQ(xerin1, c.in1);
    EXPECT_EQ(f.m, 0);
    EXPECT_EQ(f.rows[1], -1);
    EXPECT_FALSE(rt::is_connected(xmpsun));
  }
  // A successful fetch closes it too.
  xm = 2;
  xn = 3;
  // The last case left the matrix state at 2, which the fetch refuses; state 1 is the one it
  // accepts.
  ximrst = 1;
  ASSERT_EQ(rt::open(xmpsun, {"model.mps"}), rt::kOk);
  fetch(2);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_FALSE(rt::is_connected(xmpsun));
}

}  // namespace

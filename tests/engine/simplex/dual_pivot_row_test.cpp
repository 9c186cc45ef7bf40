// The dual's pivot row: the column-wise values, whether summed column by
// column or gathered from the row-wise copy over the rows of rho, are the
// same to the last bit and listed in the same order; a copy whose columns do
// not list their rows in ascending order is never used for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;

// A covering LP (a.x >= b, a > 0, costs > 0) with three long rows over every
// column and nine short ones of four entries, so that rho over several short
// rows touches few entries of the matrix. Values with many digits make
// differently ordered sums differ.
lpkit::DenseLp covering() {
  constexpr int m = 12, n = 60;
  lpkit::DenseLp lp(m, n);
  unsigned s = 12345;
  auto next = [&s] {
    s = s * 1103515245u + 12345u;
    return 0.1 + static_cast<double>((s >> 8) % 100000) / 7919.0;
  };
  for (int j = 1; j <= n; ++j) lp.c[j] = next();
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= n; ++j) lp.at(i, j) = next();
  for (int i = 4; i <= m; ++i)
    for (int k = 0; k < 4; ++k) lp.at(i, 1 + (7 * i + 13 * k) % n) = next();
  for (int i = 1; i <= m; ++i) {
    lp.rl[i] = 10.0 * i;
    lp.ru[i] = lpkit::kInf;
  }
  return lp;
}

// Runs a few dual iterations and factorizes the basis they leave.
void run_into_a_basis(const lpkit::DenseLp& lp) {
  lpkit::start();
  ASSERT_EQ(lpkit::prepare(lp), 0);
  xdptyp = 0;
  xbbphs = 0;
  xdstat = 1;
  xlufdm = 1;
  xtmbeg = xclock();
  xmiter = 8;
  xdjscl = 1;
  xdual();
  ASSERT_EQ(xrtcod, 1);
  xrtcod = 0;
  xertyp = 0;
  xlufdm = 1;
  xreinv();
  ASSERT_EQ(xrtcod, 0);
}

// Puts every column's entries in ascending (or descending) row order and
// builds the row-wise copy again.
void order_columns(bool ascending) {
  for (int j = 1; j <= xn; ++j) {
    const int p0 = xjcp[j], p1 = xjcp[j] + xnenta[j];
    std::vector<std::pair<int, double>> e;
    for (int p = p0; p < p1; ++p) e.emplace_back(xia[p], xa[p]);
    std::sort(e.begin(), e.end());
    if (!ascending) std::reverse(e.begin(), e.end());
    for (int p = p0; p < p1; ++p) {
      xia[p] = e[p - p0].first;
      xa[p] = e[p - p0].second;
    }
  }
  xdrwcp();
}

struct Row {
  std::vector<int> cols;
  std::vector<double> vals;
  int rowwise = 0;
  long long touched = 0;  // entries of the matrix rows where rho is nonzero
  int nrho = 0;
};

// The pivot row of basis position r, from a clean sparse vector.
Row pivot_row(int r) {
  for (int i = 1; i <= xm; ++i) {
    xpi3[i] = 0.0;
    xiwork[i] = 0;
  }
  xnpi3 = 0;
  ir = r;
  const int rw = xnrwpr;
  xdprow();
  Row out;
  out.rowwise = xnrwpr - rw;
  out.nrho = xnrho;
  for (int k = 1; k <= xnrho; ++k) out.touched += xdentr[xzeig[k]];
  for (int k = 1; k <= xnalph; ++k) {
    out.cols.push_back(xpoint[k]);
    out.vals.push_back(xuppro[k]);
  }
  return out;
}

void expect_same(const Row& a, const Row& b, int r) {
  ASSERT_EQ(a.cols, b.cols) << "row " << r;
  for (std::size_t k = 0; k < a.vals.size(); ++k)
    EXPECT_EQ(a.vals[k], b.vals[k]) << "row " << r << " column " << a.cols[k];
}

TEST(DualPivotRow, ValuesFromTheRowCopyEqualTheColumnSums) {
  run_into_a_basis(covering());
  order_columns(true);
  ASSERT_EQ(xdrwsc, 1);
  int gathered = 0;
  for (int r = 1; r <= xm; ++r) {
    xdrwws = 0;
    const Row plain = pivot_row(r);
    xdrwws = 1;
    const Row copy = pivot_row(r);
    if (copy.rowwise) continue;  // the row-wise form has its own order
    if (copy.touched * 2 <= xdrwnz) ++gathered;
    expect_same(plain, copy, r);
  }
  // The fixture must reach the gathered form.
  EXPECT_GT(gathered, 0);
}

TEST(DualPivotRow, ACopyWithUnorderedColumnsIsNotUsedForColumnSums) {
  run_into_a_basis(covering());
  order_columns(false);
  ASSERT_EQ(xdrwsc, 0);
  for (int r = 1; r <= xm; ++r) {
    xdrwws = 0;
    const Row plain = pivot_row(r);
    xdrwws = 1;
    const Row copy = pivot_row(r);
    if (!copy.rowwise) expect_same(plain, copy, r);
  }
}

}  // namespace

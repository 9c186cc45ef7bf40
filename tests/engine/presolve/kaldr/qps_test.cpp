// The presolve package's QPS writer: the number fields, the file of a small
// equality row, a fixture with every row and bound kind (removed items among
// them) written line by line, the same file read back by the MPS reader, and
// the problems for which nothing is written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/presolve/kaldr/qps.h"
#include "tests/engine/io/mps_kit.h"
#include "tests/support/test_support.h"

namespace {

using orbe::qps_number;
using orbe::write_qps;

constexpr double kInf = 1e30;

std::vector<std::string> file_lines(const std::string& path) {
  std::istringstream in(orbe_test::read_file(orbe_test::work_dir() / path));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

TEST(QpsNumber, FixedFormDownToAThousandthAndWhileThePointFitsThirteenCharacters) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.5, "1.5000000000"},
      {-1.5, "-1.500000000"},
      {123.456, "123.45600000"},
      {1.0 / 3.0, "0.3333333333"},        // cut, not rounded
      {0.001, "0.0010000000"},            // the smallest magnitude in fixed form
      {-0.001, "-0.001000000"},
      {0.00099, "9.9000000e-4"},          // just below: exponent form
      {-0.00099, "-9.900000e-4"},
      {1.5e-7, "1.5000000e-7"},
      {999999999999.0, "999999999999"},   // the point in column 13: cut before it
      {-99999999999.0, "-99999999999"},
      {1e12, "1.0000000e12"},             // the point in column 14
      {-999999999999.0, "-9.999999e11"},
      {2.5e-12, "2.500000e-12"},         // two exponent digits
      {1.25e100, "1.250000e100"},         // three exponent digits
      {-1.25e-100, "-1.2500e-100"},
      {4.9e-324, "4.94065e-324"},
      {1.7976931348623157e308, "1.797693e308"},
      {0.0, "0.00000000e0"},
      {INFINITY, "inf         "},
      {NAN, "nan         "},
  };
  for (const auto& c : cases) {
    char buffer[13];
    std::string want = c.text;
    want.resize(12, ' ');
    EXPECT_EQ(qps_number(buffer, c.value), buffer);
    EXPECT_EQ(std::string(buffer), want) << c.value;
  }
}

// A problem laid out as the presolve leaves it: 1-based arrays, bounds of
// the columns and then the row activity bounds, row constants apart.
struct Problem {
  int m, n;
  std::vector<std::int32_t> colstat, rowstat, colstart, rowind;
  std::vector<double> val, cost, mrhs, lb, ub;
  double objcn = 0.0;
  std::vector<std::int32_t> qstart, qrow;
  std::vector<double> qdiag, qval;

  Problem(int rows, int cols)
      : m(rows), n(cols), colstat(cols + 1), rowstat(rows + 1), colstart(cols + 2, 1), rowind(1), val(1),
        cost(cols + 1), mrhs(rows + 1), lb(cols + rows + 1), ub(cols + rows + 1, kInf), qstart(cols + 2, 1),
        qrow(1), qdiag(cols + 1), qval(1) {}
  // Entries of column j (columns in order, each once).
  void column(int j, std::vector<std::pair<int, double>> entries) {
    for (auto [i, v] : entries) {
      rowind.push_back(i);
      val.push_back(v);
    }
    for (int k = j + 1; k <= n + 1; ++k) colstart[k] = static_cast<std::int32_t>(val.size());
  }
  void offdiag(int j, std::vector<std::pair<int, double>> entries) {
    for (auto [k, v] : entries) {
      qrow.push_back(k);
      qval.push_back(v);
    }
    for (int k = j + 1; k <= n + 1; ++k) qstart[k] = static_cast<std::int32_t>(qval.size());
  }
  void row(int i, double lo, double hi, double constant) {
    lb[n + i] = lo;
    ub[n + i] = hi;
    mrhs[i] = constant;
  }
  bool write(int quad, int offdiag) const {
    return write_qps(m, n, 0, quad, offdiag, colstat.data(), rowstat.data(), colstart.data(), rowind.data(),
                     val.data(), qstart.data(), qdiag.data(), qrow.data(), qval.data(), cost.data(), objcn,
                     mrhs.data(), ub.data(), lb.data());
  }
};

class QpsWriter : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::remove_all(orbe_test::work_dir() / "kaldr.qps"); }
};

TEST_F(QpsWriter, AnEqualityRowAndAnUpperBoundThatCountsAsInfinite) {
  // 3x + y = 6 with 0 <= x <= 1e12: x's upper bound is infinite; then x >= 2.
  Problem p(1, 2);
  p.cost[1] = 1.0;
  p.column(1, {{1, 3.0}});
  p.column(2, {{1, 1.0}});
  p.row(1, 6.0, 6.0, 0.0);
  p.ub[1] = 1e12;
  const std::vector<std::string> head = {
      "NAME        KALDR",
      "ROWS",
      " N  OBJ.FUNC",
      " E  R------1",
      "COLUMNS",
      "    C------1  OBJ.FUNC  1.0000000000   R------1  3.0000000000",
      "    C------2  R------1  1.0000000000",
      "RHS",
      "    RHS       R------1  6.0000000000",
      "RANGES",
      "BOUNDS",
  };
  ASSERT_TRUE(p.write(0, 0));
  auto want = head;
  want.push_back("ENDATA");
  EXPECT_EQ(file_lines("kaldr.qps"), want);

  p.lb[1] = 2.0;
  ASSERT_TRUE(p.write(0, 0));
  want = head;
  want.push_back(" LO BOUNDS    C------1  2.0000000000");
  want.push_back("ENDATA");
  EXPECT_EQ(file_lines("kaldr.qps"), want);
}

// Columns: 1 free, 2 at most 4, 3 at least 1.5, 4 in [0, 8], 5 removed, 6 in
// [-1, 2] with entries in removed rows only, 7 in [0, 1e12]. Rows: 1 = 6, 2
// >= 2 with constant 1, 3 <= 5 with constant -1, 4 in [-2, 7] with constant
// 0.5, 5 free, 6-11 removed, 12 <= 0 with constant 2. A quadratic part on
// columns 1 and 4, and on the removed column 5.
Problem fixture() {
  Problem p(12, 7);
  p.colstat[5] = -3;
  for (int i = 6; i <= 11; ++i) p.rowstat[i] = i % 2 == 0 ? -3 : -4;
  p.cost = {0, 1.0, -2.0, 0.0, 3.0, 4.0, 0.0, 1e-31};
  p.column(1, {{1, 3.0}, {2, 1.0}, {4, -1.0}});
  p.column(2, {{1, 1.0}, {3, 2.0}});
  p.column(3, {{2, 1.0}, {3, 1e-31}, {5, 1.5e-7}});
  p.column(4, {{4, 1.0}, {12, -1.0}});
  p.column(5, {{1, 5.0}});
  p.column(6, {{6, 1.0}, {7, 2.0}});
  p.column(7, {{12, 1.0 / 3.0}});
  p.lb[1] = -kInf;
  p.lb[2] = -kInf;
  p.ub[2] = 4.0;
  p.lb[3] = 1.5;
  p.ub[4] = 8.0;
  p.lb[6] = -1.0;
  p.ub[6] = 2.0;
  p.ub[7] = 1e12;
  p.row(1, 6.0, 6.0, 0.0);
  p.row(2, 2.0, kInf, 1.0);
  p.row(3, -kInf, 5.0, -1.0);
  p.row(4, -2.0, 7.0, 0.5);
  p.row(5, -kInf, kInf, 3.0);
  p.row(12, -kInf, 0.0, 2.0);
  p.objcn = 2.5;
  p.qdiag = {0, 2.0, 0.0, 0.0, 1.0, 3.0, 0.0, 0.0};
  p.offdiag(1, {{4, 0.5}, {5, 0.7}});
  p.offdiag(2, {{1, 0.3}});
  p.offdiag(4, {{1, 0.5}});
  p.offdiag(5, {{1, 0.7}});
  return p;
}

const std::vector<std::string> kFixtureLines = {
    "NAME        KALDR",
    "ROWS",
    " N  OBJ.FUNC",
    " E  R------1",
    " G  R------2",
    " L  R------3",
    " G  R------4",
    " N  R------5",
    " L  R-----12",
    "COLUMNS",
    "    C------1  OBJ.FUNC  1.0000000000   R------1  3.0000000000",
    "    C------1  R------2  1.0000000000   R------4  -1.000000000",
    "    C------2  OBJ.FUNC  -2.000000000   R------1  1.0000000000",
    "    C------2  R------3  2.0000000000",
    "    C------3  R------2  1.0000000000   R------5  1.5000000e-7",
    "    C------4  OBJ.FUNC  3.0000000000   R------4  1.0000000000",
    "    C------4  R-----12  -1.000000000",
    "    C------6  OBJ.FUNC  0.00000000e0",
    "    C------7  R-----12  0.3333333333",
    "RHS",
    "    RHS       OBJ.FUNC  -2.500000000",
    "    RHS       R------1  6.0000000000",
    "    RHS       R------2  3.0000000000",
    "    RHS       R------3  4.0000000000",
    "    RHS       R------4  -1.500000000",
    "    RHS       R-----12  2.0000000000",
    "RANGES",
    "    RANGES    R------4  9.0000000000",
    "BOUNDS",
    " FR BOUNDS    C------1",
    " MI BOUNDS    C------2",
    " UP BOUNDS    C------2  4.0000000000",
    " LO BOUNDS    C------3  1.5000000000",
    " UP BOUNDS    C------4  8.0000000000",
    " LO BOUNDS    C------6  -1.000000000",
    " UP BOUNDS    C------6  2.0000000000",
};

TEST_F(QpsWriter, EveryRowAndBoundKindWithTheQuadraticPart) {
  const Problem p = fixture();
  auto want = kFixtureLines;
  for (const char* l : {"QUADOBJ", "    C------1  C------1  2.0000000000", "    C------1  C------4  0.5000000000",
                        "    C------4  C------4  1.0000000000", "    C------4  C------1  0.5000000000", "ENDATA"}) {
    want.push_back(l);
  }
  ASSERT_TRUE(p.write(1, 1));
  EXPECT_EQ(file_lines("kaldr.qps"), want);

  // Without the off-diagonal entries, only the diagonal.
  ASSERT_TRUE(p.write(1, 0));
  want = kFixtureLines;
  for (const char* l : {"QUADOBJ", "    C------1  C------1  2.0000000000", "    C------4  C------4  1.0000000000",
                        "ENDATA"}) {
    want.push_back(l);
  }
  EXPECT_EQ(file_lines("kaldr.qps"), want);
}

TEST_F(QpsWriter, TheMpsReaderReadsTheActivePartBack) {
  const Problem p = fixture();
  ASSERT_TRUE(p.write(0, 0));
  auto want = kFixtureLines;
  want.push_back("ENDATA");
  ASSERT_EQ(file_lines("kaldr.qps"), want);
  ASSERT_EQ(mpskit::read_text(orbe_test::read_file(orbe_test::work_dir() / "kaldr.qps")), 0) << orbe::xertyp;

  using namespace orbe;
  const std::vector<int> cols = {1, 2, 3, 4, 6, 7}, rows = {1, 2, 3, 4, 5, 12};
  ASSERT_EQ(xn, 6);
  ASSERT_EQ(xm, 6);
  EXPECT_EQ(xobjcn, 2.5);
  const auto close = [](double got, double want) {
    if (std::fabs(want) >= 1e12) return std::fabs(got) >= xinf && got * want > 0;
    return std::fabs(got - want) <= 1e-10 * (1.0 + std::fabs(want));
  };
  std::vector<int> reduced_row(p.m + 1, 0);
  for (std::size_t k = 0; k < rows.size(); ++k) reduced_row[rows[k]] = static_cast<int>(k) + 1;
  for (int k = 1; k <= xn; ++k) {
    const int j = cols[k - 1];
    SCOPED_TRACE("column " + std::to_string(j));
    EXPECT_TRUE(close(xcost[k], std::fabs(p.cost[j]) > 1e-30 ? p.cost[j] : 0.0));
    EXPECT_TRUE(close(xlb[k], p.lb[j])) << xlb[k];
    EXPECT_TRUE(close(xub[k], p.ub[j])) << xub[k];
    std::vector<std::pair<int, double>> entries;
    for (int q = p.colstart[j]; q < p.colstart[j + 1]; ++q) {
      if (p.rowstat[p.rowind[q]] > -2 && std::fabs(p.val[q]) > 1e-30) {
        entries.emplace_back(reduced_row[p.rowind[q]], p.val[q]);
      }
    }
    ASSERT_EQ(xjcp[k + 1] - xjcp[k], static_cast<int>(entries.size()));
    for (std::size_t e = 0; e < entries.size(); ++e) {
      EXPECT_EQ(xia[xjcp[k] + e], entries[e].first);
      EXPECT_TRUE(close(xa[xjcp[k] + e], entries[e].second)) << xa[xjcp[k] + e];
    }
  }
  // The logicals carry minus the row activity: the activity lies in
  // [-xub, -xlb] and must be the row's bounds plus its constant.
  for (int k = 1; k <= xm; ++k) {
    const int i = rows[k - 1];
    SCOPED_TRACE("row " + std::to_string(i));
    const double lo = p.lb[p.n + i], hi = p.ub[p.n + i];
    EXPECT_TRUE(close(-xub[xn + k], lo <= -1e12 ? -kInf : lo + p.mrhs[i])) << -xub[xn + k];
    EXPECT_TRUE(close(-xlb[xn + k], hi >= 1e12 ? kInf : hi + p.mrhs[i])) << -xlb[xn + k];
  }
}

TEST_F(QpsWriter, NothingIsWrittenForAProblemItCannotNameOrAFileItCannotOpen) {
  Problem p = fixture();
  // Seven places name at most 9999999 rows or columns; the arrays are not read.
  EXPECT_FALSE(write_qps(10'000'000, 1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, 0.0, nullptr, nullptr, nullptr));
  EXPECT_FALSE(write_qps(1, 10'000'000, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, 0.0, nullptr, nullptr, nullptr));
  EXPECT_FALSE(std::filesystem::exists(orbe_test::work_dir() / "kaldr.qps"));
  // A row index beyond m in an active column, or a quadratic entry naming
  // column 0.
  p.rowind[p.colstart[4]] = 13;
  EXPECT_FALSE(p.write(0, 0));
  EXPECT_FALSE(std::filesystem::exists(orbe_test::work_dir() / "kaldr.qps"));
  p = fixture();
  p.qrow[p.qstart[4]] = 0;
  EXPECT_FALSE(p.write(1, 1));
  EXPECT_TRUE(p.write(1, 0));  // the off-diagonal entries are not read
  // The file's name taken by a directory.
  std::filesystem::remove(orbe_test::work_dir() / "kaldr.qps");
  std::filesystem::create_directory(orbe_test::work_dir() / "kaldr.qps");
  EXPECT_FALSE(fixture().write(0, 0));
  EXPECT_TRUE(std::filesystem::is_empty(orbe_test::work_dir() / "kaldr.qps"));
}

}  // namespace

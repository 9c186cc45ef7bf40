// The tests' own MPS reader on small files: fixed and free fields, the row
// bounds of every row type with and without ranges, the objective constant,
// the bound types, integer markers, and the failures it reports.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/mpsref_kit.h"
#include "tests/support/test_support.h"

namespace {

using mpsref::kInf;

mpsref::Model read_text(const std::string& name, const std::string& text, std::string* err = nullptr) {
  const auto path = orbe_test::work_dir() / name;
  orbe_test::write_file(path, text);
  mpsref::Model md;
  const std::string e = mpsref::read(path, md);
  if (err != nullptr) {
    *err = e;
  } else {
    EXPECT_EQ(e, "");
  }
  return md;
}

// One data line in fixed fields: columns 2-3, 5-12, 15-22, 25-36, 40-47, 50-61.
std::string card(const std::string& type, const std::string& name, const std::string& r1 = "",
                 const std::string& v1 = "", const std::string& r2 = "", const std::string& v2 = "") {
  std::string l(61, ' ');
  auto put = [&](int col, const std::string& s) { l.replace(col - 1, s.size(), s); };
  put(2, type);
  put(5, name);
  put(15, r1);
  put(25, v1);
  put(40, r2);
  put(50, v2);
  return l.substr(0, l.find_last_not_of(' ') + 1) + "\r\n";
}

// Rows of every type, ranges of both signs, a right-hand side of the
// objective row, the bound types, integer markers; fixed fields with CR-LF
// line ends, a blank RHS vector name and a second vector of RHS and BOUNDS.
std::string fixed_text() {
  std::string t = "* a comment\r\nNAME          TINY\r\nROWS\r\n";
  t += card("N", "COST") + card("L", "LIM1") + card("G", "LIM2") + card("E", "EQ1") + card("E", "EQ2") +
       card("E", "EQ3") + "  N FREE\r\n";  // the type a column to the right, as some files have it
  t += "COLUMNS\r\n";
  t += card("", "X1", "COST", "1.0", "LIM1", "1.0") + card("", "X1", "LIM2", "1.0", "FREE", "2.5");
  t += card("", "MARKER", "'MARKER'", "", "'INTORG'");
  t += card("", "X2", "COST", "-2.", "EQ1", "-1.") + card("", "X2", "EQ2", "0.0");
  t += card("", "MARKER", "'MARKER'", "", "'INTEND'");
  t += card("", "X3", "EQ3", "3.5", "LIM1", "1.") + card("", "X4", "EQ2", "1.") + card("", "X5", "LIM2", "1.");
  t += "RHS\r\n";
  t += card("", "", "LIM1", "4.0", "LIM2", "1.0") + card("", "", "EQ1", "7.0", "EQ2", "5.0") +
       card("", "", "EQ3", "2.0", "COST", "10.0") + card("", "", "FREE", "9.0") + card("", "OTHER", "LIM1", "99.0");
  t += "RANGES\r\n";
  t += card("", "RNG", "LIM1", "2.5", "LIM2", "-3.0") + card("", "RNG", "EQ1", "-3.0", "EQ2", "3.0");
  t += "BOUNDS\r\n";
  t += card("UP", "BND", "X1", "4.0") + card("MI", "BND", "X3") + card("UP", "BND", "X3", "8.0") +
       card("FR", "BND", "X4") + card("BV", "BND", "X5") + card("FX", "OTHER", "X1", "1.0");
  t += "ENDATA\r\n";
  return t;
}

TEST(MpsRef, FixedFieldsGiveTheModelInItsOwnTerms) {
  const mpsref::Model md = read_text("fixed.mps", fixed_text());
  EXPECT_EQ(md.name, "TINY");
  ASSERT_EQ(md.m, 6);  // the objective is no row; the second N row is a free row
  ASSERT_EQ(md.n, 5);
  EXPECT_EQ(md.row_name[6], "FREE");
  EXPECT_EQ(md.row_type[6], 'N');
  EXPECT_EQ(md.nonzeros(), 8);  // the explicit zero is left out
  EXPECT_DOUBLE_EQ(md.objcn, -10.0);
  // Row bounds: L, G and E with ranges, an E row without, a free row.
  struct Row {
    int i;
    double lo, up;
  };
  for (Row r : {Row{1, 1.5, 4.0}, Row{2, 1.0, 4.0}, Row{3, 4.0, 7.0}, Row{4, 5.0, 8.0}, Row{5, 2.0, 2.0},
                Row{6, -kInf, kInf}}) {
    EXPECT_DOUBLE_EQ(md.row_lo[r.i], r.lo) << r.i;
    EXPECT_DOUBLE_EQ(md.row_up[r.i], r.up) << r.i;
  }
  // Costs, bounds, integers (the other BOUNDS vector is skipped).
  EXPECT_DOUBLE_EQ(md.cost[1], 1.0);
  EXPECT_DOUBLE_EQ(md.cost[2], -2.0);
  EXPECT_DOUBLE_EQ(md.ub[1], 4.0);
  EXPECT_DOUBLE_EQ(md.lb[1], 0.0);
  EXPECT_TRUE(md.integer[2]);
  EXPECT_DOUBLE_EQ(md.ub[2], 1.0);  // a marked column without bounds is binary
  EXPECT_DOUBLE_EQ(md.lb[3], -kInf);
  EXPECT_DOUBLE_EQ(md.ub[3], 8.0);
  EXPECT_DOUBLE_EQ(md.lb[4], -kInf);
  EXPECT_DOUBLE_EQ(md.ub[4], kInf);
  EXPECT_TRUE(md.integer[5]);
  EXPECT_DOUBLE_EQ(md.ub[5], 1.0);
  // Entries in file order.
  ASSERT_EQ(md.col[1].size(), 3u);
  EXPECT_EQ(md.col[1][2].first, 6);
  EXPECT_DOUBLE_EQ(md.col[1][2].second, 2.5);
}

TEST(MpsRef, FreeFieldsReadTheSameModel) {
  const std::string text =
      "NAME TINY\n"
      "ROWS\n N COST\n L LIM1\n G LIM2\n E EQ1\n E EQ2\n E EQ3\n N FREE\n"
      "COLUMNS\n"
      " X1 COST 1.0 LIM1 1.0\n X1 LIM2 1.0 FREE 2.5\n"
      " MARKER 'MARKER' 'INTORG'\n X2 COST -2. EQ1 -1.\n X2 EQ2 0.0\n MARKER 'MARKER' 'INTEND'\n"
      " X3 EQ3 3.5 LIM1 1.\n X4 EQ2 1.\n X5 LIM2 1.\n"
      "RHS\n LIM1 4.0 LIM2 1.0\n EQ1 7.0 EQ2 5.0\n EQ3 2.0 COST 10.0\n FREE 9.0\n OTHER LIM1 99.0\n"
      "RANGES\n RNG LIM1 2.5 LIM2 -3.0\n RNG EQ1 -3.0 EQ2 3.0\n"
      "BOUNDS\n UP BND X1 4.0\n MI BND X3\n UP BND X3 8.0\n FR BND X4\n BV BND X5\n FX OTHER X1 1.0\n"
      "ENDATA\n";
  const mpsref::Model a = read_text("free.mps", text), b = read_text("fixed2.mps", fixed_text());
  ASSERT_EQ(a.m, b.m);
  ASSERT_EQ(a.n, b.n);
  for (int i = 1; i <= a.m; ++i) {
    EXPECT_EQ(a.row_lo[i], b.row_lo[i]) << i;
    EXPECT_EQ(a.row_up[i], b.row_up[i]) << i;
  }
  for (int j = 1; j <= a.n; ++j) {
    EXPECT_EQ(a.col[j], b.col[j]) << j;
    EXPECT_EQ(a.cost[j], b.cost[j]) << j;
    EXPECT_EQ(a.lb[j], b.lb[j]) << j;
    EXPECT_EQ(a.ub[j], b.ub[j]) << j;
    EXPECT_EQ(a.integer[j], b.integer[j]) << j;
  }
  EXPECT_EQ(a.objcn, b.objcn);
}

TEST(MpsRef, ProblemsAreReportedWithTheirLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"unknown row", "NAME X\nROWS\n N C\n L R\nCOLUMNS\n X1 S 1.0\nENDATA\n", "line 6: unknown row S"},
      {"bad value", "NAME X\nROWS\n N C\n L R\nCOLUMNS\n X1 R 1.0x\nENDATA\n", "line 6: bad value 1.0x"},
      {"unknown column in BOUNDS", "NAME X\nROWS\n N C\n L R\nCOLUMNS\n X1 R 1\nBOUNDS\n UP B X9 1\nENDATA\n",
       "line 8: unknown column X9"},
      {"column in two blocks", "NAME X\nROWS\n N C\n L R\nCOLUMNS\n X1 R 1\n X2 R 1\n X1 C 1\nENDATA\n",
       "line 8: column X1 not in one block"},
      {"no end", "NAME X\nROWS\n N C\n L R\nCOLUMNS\n X1 R 1\n", "no ENDATA"},
      {"bound type not read", "NAME X\nROWS\n N C\n L R\nCOLUMNS\n X1 R 1\nBOUNDS\n SC B X1 1\nENDATA\n",
       "line 8: bound type SC not read here"},
  };
  for (const Case& c : cases) {
    std::string err;
    read_text("bad.mps", c.text, &err);
    EXPECT_EQ(err, c.message) << c.what;
  }
}

}  // namespace

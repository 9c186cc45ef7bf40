// Fixed-column editing: a table of (edit list, value) -> text written by hand
// from the edit rules, the record structure of edit lists, and agreement of
// the digits with the C library's correctly rounded conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/fmt.h"

namespace {

struct Case {
  const char* format;
  rt::Item item;
  const char* text;
};

TEST(RuntimeFormat, SingleEditTable) {
  const std::vector<Case> cases = {
      // Integers.
      {"(I5)", 42, "   42"},
      {"(I5)", -42, "  -42"},
      {"(I1)", 0, "0"},
      {"(I5.3)", 7, "  007"},
      {"(I3.0)", 0, "   "},
      {"(I12)", 1000000000000LL, "************"},
      {"(I12)", 100000000000LL, "100000000000"},
      {"(I3)", -100, "***"},
      {"(I0)", -1234, "-1234"},
      // Fixed form.
      {"(F12.2)", -32767.0, "   -32767.00"},
      {"(F12.2)", 32767.0, "    32767.00"},
      {"(F12.2)", 1e11, "************"},
      {"(F12.2)", 1e8, "100000000.00"},
      {"(F4.2)", 0.5, "0.50"},
      {"(F3.2)", 0.5, ".50"},
      {"(F5.2)", -0.5, "-0.50"},
      {"(F4.2)", -0.5, "-.50"},
      {"(F3.2)", -0.5, "***"},
      {"(F5.1)", 0.25, "  0.2"},     // exactly halfway: ties to even
      {"(F5.1)", 0.35, "  0.3"},     // stored a little below 0.35
      {"(F5.2)", -0.001, "-0.00"},
      {"(F5.2)", -0.0, " 0.00"},
      {"(F3.0)", 2.5, " 2."},
      {"(F3.0)", 0.2, " 0."},
      {"(F8.3)", 1234.5678, "1234.568"},
      {"(F8.2)", 3, "    3.00"},  // an integer item under F
      {"(1PF8.2)", 1.5, "   15.00"},
      {"(-1PF8.3)", 1.5, "   0.150"},
      {"(F17.2)", 12345.678, "         12345.68"},
      // Exponent forms without scale factor: a "0." mantissa.
      {"(D16.5)", 380.0, "     0.38000D+03"},
      {"(D16.5)", 1e300, "     0.10000+301"},
      {"(D16.5)", -1e-300, "    -0.10000-299"},
      {"(D12.4)", 1e-7, "  0.1000D-06"},
      {"(E12.4)", 0.0, "  0.0000E+00"},
      {"(E12.4)", -12345.0, " -0.1234E+05"},  // exactly halfway: ties to even
      {"(E12.4)", -12346.0, " -0.1235E+05"},
      {"(E10.4)", -1.0, "-.1000E+01"},
      {"(E9.4)", -1.0, "*********"},
      {"(E12.4E3)", 1.0, " 0.1000E+001"},
      {"(E11.3E1)", 1e8, "   0.100E+9"},
      {"(E11.3E1)", 1e10, "***********"},  // the exponent needs more digits than e
      {"(D13.6)", 0.9999994, " 0.999999D+00"},
      {"(D13.6)", 0.9999996, " 0.100000D+01"},
      // Scale factor and ES.
      {"(1PE31.5)", 1.5e-6, "                    1.50000E-06"},
      {"(1PE12.4)", 12345.0, "  1.2345E+04"},
      {"(2PE12.4)", 12345.0, "  12.345E+03"},
      {"(-1PE12.4)", 12345.0, "  0.0123E+06"},
      {"(1PD13.6)", -0.5, "-5.000000D-01"},
      {"(ES12.4)", 0.00012345, "  1.2345E-04"},
      {"(ES10.2)", 9.999, "  1.00E+01"},
      {"(E60.50)", 0.1, "    0.10000000000000000555111512312578270211815834045410E+00"},  // exact digits
      // General form with 1P: F in [0.1, 10^d) with four trailing blanks.
      {"(1PG12.5)", 1.0, "  1.0000    "},
      {"(1PG12.5)", 0.5, " 0.50000    "},
      {"(1PG12.5)", 0.0, "  0.0000    "},
      {"(1PG12.5)", 123456.0, " 1.23456E+05"},
      {"(1PG12.5)", 99999.4, "  99999.    "},
      {"(1PG12.5)", 99999.6, " 9.99996E+04"},  // rounds to 10^5 in 5 digits: E form
      {"(1PG12.5)", 0.099999, " 9.99990E-02"},
      {"(1PG12.5)", 0.0999996, " 0.10000    "},
      {"(1PG12.5)", -1e-300, "-1.00000-300"},
      {"(G12.5)", 123456.0, " 0.12346E+06"},
      {"(G12.5)", -2.5, " -2.5000    "},
      {"(G12.5)", 7, "           7"},
      {"(G12.5)", "ab", "          ab"},
      // Texts.
      {"(A)", "text  ", "text  "},
      {"(A8)", "abc", "     abc"},
      {"(A2)", "abc", "ab"},
      {"(A3)", 5, "***"},
      {"(I3)", 5.0, "***"},
      // Infinity and NaN.
      {"(F10.2)", INFINITY, "  Infinity"},
      {"(F5.2)", -INFINITY, " -Inf"},
      {"(E12.4)", NAN, "         NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(rt::format(c.format, {c.item}), c.text) << c.format;
}

TEST(RuntimeFormat, SingleEditEntriesMatchDescriptors) {
  EXPECT_EQ(rt::edit_i(-5, 4), "  -5");
  EXPECT_EQ(rt::edit_i(0, 3), "  0");
  EXPECT_EQ(rt::edit_i(5, 4, 3), " 005");
  EXPECT_EQ(rt::edit_f(-32767.0, 12, 2), "   -32767.00");
  EXPECT_EQ(rt::edit_e(380.0, 16, 5, 0, 'D'), "     0.38000D+03");
  EXPECT_EQ(rt::edit_e(1.5e-6, 31, 5, 1), "                    1.50000E-06");
  EXPECT_EQ(rt::edit_e(1.0, 12, 4, 0, 'E', 3), " 0.1000E+001");
  EXPECT_EQ(rt::edit_es(0.00012345, 12, 4), "  1.2345E-04");
  EXPECT_EQ(rt::edit_g(0.5, 12, 5, 1), " 0.50000    ");
  EXPECT_EQ(rt::edit_a("abcdef", 4), "abcd");
  EXPECT_EQ(rt::edit_a("ab", 4), "  ab");
}

TEST(RuntimeFormat, PositioningTextsAndRecords) {
  EXPECT_EQ(rt::format("(1X,A,I12)", {"n", 7}), " n           7");
  EXPECT_EQ(rt::format("(A,T10,A)", {"ab", "cd"}), "ab       cd");
  EXPECT_EQ(rt::format("(A,T2,A)", {"abcd", "X"}), "aXcd");
  EXPECT_EQ(rt::format("(A,TL2,A)", {"abcd", "X"}), "abXd");
  EXPECT_EQ(rt::format("(A,TR2,A)", {"ab", "c"}), "ab  c");
  EXPECT_EQ(rt::format("(A,5X)", {"ab"}), "ab");  // a trailing skip writes nothing
  EXPECT_EQ(rt::format("('it''s',1X,\"q\")", {}), "it's q");
  EXPECT_EQ(rt::format("(3HabcI2)", {4}), "abc 4");
  EXPECT_EQ(rt::format("( 2 X , I 3 )", {5}), "    5");  // blanks are insignificant
  EXPECT_EQ(rt::format("(3(I2,1X),'end')", {1, 2, 3}), " 1  2  3 end");
  EXPECT_EQ(rt::format("(2I3,2(1X,A))", {1, 2, "a", "b"}), "  1  2 a b");
  EXPECT_EQ(rt::format("(SP,I3,SS,I3)", {1, 2}), " +1  2");
  std::vector<int> three(3);
  EXPECT_EQ(rt::format("(I3,I3)", {three.size(), short(-4)}), "  3 -4");  // sizes and short integers
  EXPECT_EQ(rt::format("(1PE10.3,F6.2)", {1.0, 1.0}), " 1.000E+00 10.00");  // P stays on for F

  using V = std::vector<std::string>;
  EXPECT_EQ(rt::format_records("(I2,/,I2)", {1, 2}), (V{" 1", " 2"}));
  EXPECT_EQ(rt::format_records("(/)", {}), (V{"", ""}));
  EXPECT_EQ(rt::format_records("(I2,2/I2)", {1, 2}), (V{" 1", "", " 2"}));
  // Items run out: output stops at the next data descriptor.
  EXPECT_EQ(rt::format_records("(I2,' a',I2,' b')", {1}), (V{" 1 a"}));
  EXPECT_EQ(rt::format_records("(I2,:,' a')", {1}), (V{" 1"}));
  EXPECT_EQ(rt::format_records("(I3)", {}), (V{""}));
  // Items left at the end: a new record from the last top-level group.
  EXPECT_EQ(rt::format_records("(3I3)", {1, 2, 3, 4, 5}), (V{"  1  2  3", "  4  5"}));
  EXPECT_EQ(rt::format_records("(A,2(I2))", {"x", 1, 2, 3}), (V{"x 1 2", " 3"}));
  EXPECT_EQ(rt::format("(I2,/,I2)", {1, 2}), " 1\n 2");
  // A list without data descriptors takes no item.
  EXPECT_EQ(rt::format_records("('x')", {1, 2}), (V{"x"}));
}

TEST(RuntimeFormat, BadEditListsAreReported) {
  std::vector<std::string> out;
  for (const char* bad : {"(I5", "(Q5)", "(F8)", "(I5))", "('abc)", "(0I3)", "(T0,I2)", "(E12.4E0)"}) {
    EXPECT_FALSE(rt::format_records(bad, {1}, out)) << bad;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NE(out[0].find("edit list not understood"), std::string::npos);
  }
  EXPECT_TRUE(rt::format_records("I5,F8.2", {1, 2.0}, out));  // outer parentheses may be left out
  EXPECT_EQ(out[0], "    1    2.00");
}

TEST(RuntimeFormat, ListDirected) {
  EXPECT_EQ(rt::list_directed({"- LU memory [MB]", 12, " xlenlu ", 3456}), " - LU memory [MB] 12  xlenlu  3456");
  EXPECT_EQ(rt::list_directed({0.1, -2.5, 1e20, 7}), " 0.1 -2.5 1E+20 7");
  EXPECT_EQ(rt::list_directed({}), " ");
}

// Digits from snprintf's "%.*e" regrouped as the "0." mantissa of E editing.
std::string expected_e(double v, int w, int d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(v));
  std::string digits;
  digits.push_back(buf[0]);
  for (const char* p = buf + 1; *p != 'e'; ++p)
    if (*p != '.') digits.push_back(*p);
  int x = std::atoi(std::strchr(buf, 'e') + 1) + 1;
  char ex[16];
  if (std::abs(x) <= 99)
    std::snprintf(ex, sizeof ex, "E%c%02d", x < 0 ? '-' : '+', std::abs(x));
  else
    std::snprintf(ex, sizeof ex, "%c%03d", x < 0 ? '-' : '+', std::abs(x));
  std::string s = std::string(v < 0 ? "-" : "") + "0." + digits + ex;
  return std::string(w - s.size(), ' ') + s;
}

TEST(RuntimeFormat, RandomValuesAgreeWithCorrectlyRoundedDigits) {
  std::mt19937_64 gen(12345);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  std::uniform_int_distribution<int> expo(-300, 300);
  std::uniform_int_distribution<int> decs(1, 16);
  for (int t = 0; t < 20000; ++t) {
    double v = mant(gen) * std::pow(10.0, expo(gen));
    if (v == 0.0) continue;
    int d = decs(gen);
    int w = d + 12;
    ASSERT_EQ(rt::edit_e(v, w, d), expected_e(v, w, d)) << v << " E" << w << "." << d;
  }
  std::uniform_int_distribution<int> fexpo(-8, 12);
  for (int t = 0; t < 20000; ++t) {
    double v = mant(gen) * std::pow(10.0, fexpo(gen));
    int d = decs(gen) - 1;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*f", d, v);
    std::string s = buf;
    if (d == 0) s += ".";  // F keeps its point
    int w = static_cast<int>(s.size()) + 3;
    ASSERT_EQ(rt::edit_f(v, w, d), std::string(3, ' ') + s) << v << " F" << w << "." << d;
  }
}

}  // namespace

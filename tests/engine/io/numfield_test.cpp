// The number fields of the solution files give the characters of the
// runtime's edits, checked on the fields the reports use against the C
// library's own conversions and against the runtime.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/io/numfield.h"
#include "platform/runtime/fmt.h"

namespace {

using namespace orbe;

// The buffer starts as w question marks, so any position the routine leaves unwritten shows up in
// the comparison. The routine writes exactly a field, with no terminator, and the string length
// stays w.
std::string f_field(double v, int w, int d) {
  std::string s(static_cast<std::size_t>(w), '?');
  numfld::put_f(s.data(), v, w, d);
  return s;
}
std::string e_field(double v, int w, int d) {
  std::string s(static_cast<std::size_t>(w), '?');
  numfld::put_e(s.data(), v, w, d);
  return s;
}

// Fw.d built from printf's "%.*f": no sign on a zero, the sign of a negative
// value that rounds to zero kept, a point after the digits without
// decimals, the zero before the point dropped when only that makes it fit.
std::string printf_f(double v, int w, int d) {
  // DBL_MAX with six decimals takes 309 digits, a point and 6 decimals, 316 characters, so 400
  // also leaves room for a sign and the terminator.
  char buf[400];
  // The comparison is true for -0.0 as well, so a negative zero is replaced by a plain one before
  // printf can put a minus sign on it.
  std::snprintf(buf, sizeof buf, "%.*f", d, v == 0.0 ? 0.0 : v);
  std::string s = buf;
  if (d == 0) s += '.';
  if (static_cast<int>(s.size()) > w && d > 0) {
    // The zero sits behind the sign if there is one. 0.5 in F3.2 turns from "0.50" into ".50" and
    // fits; -0.5 in F3.2 only shrinks to "-.50", still four characters, and ends as stars below.
    const std::size_t z = s[0] == '-' ? 1 : 0;
    if (s.compare(z, 2, "0.") == 0) s.erase(z, 1);
  }
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(NumberFields, FixedFieldsOfTheReports) {
  struct Case {
    double v;
    int w, d;
    const char* text;  // nullptr: as printf gives it
  } cases[] = {
      {0.0, 15, 5, "        0.00000"},       {-0.0, 15, 5, "        0.00000"},
      {-1e-14, 15, 5, "       -0.00000"},    {1e-14, 15, 5, "        0.00000"},
      {4.999e-6, 15, 5, "        0.00000"},  {1e-5, 15, 5, "        0.00001"},
      {0.015625, 15, 5, "        0.01562"},  {0.046875, 15, 5, "        0.04688"},  // ties to even
      {-0.015625, 15, 5, "       -0.01562"}, {0.0078125, 20, 6, "            0.007812"},
      {0.5, 4, 0, "  0."},                   {1.5, 4, 0, "  2."},
      {2.5, 4, 0, "  2."},                   {0.7, 15, 5, "        0.70000"},
      {999999.99999, 15, 5, "   999999.99999"}, {999999.999996, 15, 5, "  1000000.00000"},
      {-99999.99999, 15, 5, "   -99999.99999"}, {-99999.999995, 15, 5, "  -100000.00000"},
      {123456789.0, 15, 5, "123456789.00000"}, {1234567890.0, 15, 5, "***************"},
      {-123456789.0, 15, 5, "***************"}, {0.5, 4, 2, "0.50"},
      {0.5, 3, 2, ".50"},                    {-0.5, 4, 2, "-.50"},
      {-0.5, 3, 2, "***"},                   {-0.5, 5, 2, "-0.50"},
      {1e17, 15, 5, "***************"},      {DBL_MAX, 30, 6, "******************************"},
      {5e-324, 15, 5, "        0.00000"},    {-5e-324, 15, 5, "       -0.00000"},
      {338864.25, 30, 6, "                 338864.250000"}, {-1e12, 20, 6, nullptr},
      {9.5e12, 20, 6, "9500000000000.000000"}, {1e13, 20, 6, "********************"},
      {9007199254740993.0, 30, 6, nullptr},  {0.1 + 0.2, 20, 6, nullptr},
      {kInf, 15, 5, nullptr},                {-kInf, 15, 5, nullptr},
      {kNaN, 15, 5, nullptr},
  };
  // Three references are used: the runtime for each case, the literal text where one is given, and
  // printf for finite values only, since the helper has no rule for how the field spells
  // infinities and NaN.
  for (const Case& c : cases) {
    const std::string got = f_field(c.v, c.w, c.d);
    EXPECT_EQ(got, rt::edit_f(c.v, c.w, c.d)) << c.v << " in F" << c.w << "." << c.d;
    if (c.text != nullptr) {
      EXPECT_EQ(got, c.text) << c.v << " in F" << c.w << "." << c.d;
    }
    if (std::isfinite(c.v)) {
      EXPECT_EQ(got, printf_f(c.v, c.w, c.d)) << c.v << " in F" << c.w << "." << c.d;
    }
  }
}

// The mantissa lies between 0.1 and 1, so the printed exponent is one above the scientific one:
// 1e98 gives E+99, while 1e99 needs +100, and a three-digit exponent takes the place of the letter
// E. Rounding can carry into the exponent too: 999995 is 0.999995E+06, which rounds up to
// 0.10000E+07.
TEST(NumberFields, ExponentFieldsOfTheReports) {
  struct Case {
    double v;
    int w, d;
    const char* text;
  } cases[] = {
      {0.0, 15, 5, "    0.00000E+00"},    {-0.0, 15, 5, "    0.00000E+00"},
      {1e-6, 15, 5, "    0.10000E-05"},   {-1e-6, 15, 5, "   -0.10000E-05"},
      {1e-100, 15, 5, "    0.10000E-99"},
      {123456.5, 15, 5, "    0.12346E+06"}, {1e99, 15, 5, "    0.10000+100"},
      {1e98, 15, 5, "    0.10000E+99"},   {1e-99, 15, 5, "    0.10000E-98"},
      {1e-101, 15, 5, "    0.10000-100"},  {1.5e300, 15, 5, "    0.15000+301"},
      {-1.5e300, 15, 5, "   -0.15000+301"}, {5e-324, 15, 5, "    0.49407-323"},
      {DBL_MAX, 15, 5, "    0.17977+309"}, {999995.0, 15, 5, "    0.10000E+07"},
      {1.25, 8, 2, "0.12E+01"},            {1.0, 7, 2, ".10E+01"},
      {-1.0, 8, 2, "-.10E+01"},            {1.0, 6, 2, "******"},
      {1e30, 15, 5, "    0.10000E+31"},    {kInf, 15, 5, nullptr},
      {kNaN, 15, 5, nullptr},
  };
  for (const Case& c : cases) {
    const std::string got = e_field(c.v, c.w, c.d);
    EXPECT_EQ(got, rt::edit_e(c.v, c.w, c.d)) << c.v << " in E" << c.w << "." << c.d;
    if (c.text != nullptr) {
      EXPECT_EQ(got, c.text) << c.v << " in E" << c.w << "." << c.d;
    }
  }
}

// The minus sign counts towards the width: -1234567 fills eight columns exactly, -12345678 needs
// nine and becomes stars.
TEST(NumberFields, IntegerFields) {
  const struct {
    long long v;
    int w;
    const char* text;
  } cases[] = {{0, 8, "       0"},         {7, 8, "       7"},   {12345678, 8, "12345678"},
               {123456789, 8, "********"}, {-1234567, 8, "-1234567"}, {-12345678, 8, "********"}};
  for (const auto& c : cases) {
    std::string s(static_cast<std::size_t>(c.w), '?');
    numfld::put_i(s.data(), c.v, c.w);
    EXPECT_EQ(s, c.text) << c.v;
    EXPECT_EQ(s, rt::edit_i(c.v, c.w)) << c.v;
  }
}

// Random values over the magnitudes the reports meet, halfway cases of the
// decimals among them, in the fields the reports use.
TEST(NumberFields, RandomValuesAsTheRuntimeEditsThem) {
  // The seed is fixed, so a value reported by a failing assertion comes up again on the next run.
  std::mt19937_64 g(20261227);
  std::uniform_real_distribution<double> mant(1.0, 10.0);
  std::uniform_int_distribution<int> expo(-16, 14);
  std::vector<double> values;
  for (int k = 0; k < 40000; ++k) {
    // Magnitudes run from 1e-16 to just below 1e15. F15.5 has room for nine digits before the
    // point and F20.6 for thirteen, so the upper end also exercises the overflow to stars.
    double v = mant(g) * std::pow(10.0, expo(g));
    if (g() & 1) v = -v;
    values.push_back(v);
  }
  for (int k = 0; k < 4000; ++k) {
    // Multiples of 1/128 are exact in binary. Odd multiples, such as 0.0078125, lie halfway
    // between two six-decimal values; odd multiples of 1/64, such as 0.015625, do so for five
    // decimals. Both must round to the even digit.
    const double tie = static_cast<double>(g() % 100000000) / 128.0;
    values.push_back(g() & 1 ? tie : -tie);
    // An integer below one million moved down by 0 to 59 binary places: again exact, reaching from
    // whole numbers to tiny fractions, zero included.
    values.push_back(std::ldexp(static_cast<double>(g() % 1000000), -static_cast<int>(g() % 60)));
  }
  for (double v : values) {
    // ASSERT stops at the first mismatch instead of reporting up to 48000 values.
    ASSERT_EQ(f_field(v, 15, 5), rt::edit_f(v, 15, 5)) << v;
    ASSERT_EQ(f_field(v, 20, 6), rt::edit_f(v, 20, 6)) << v;
    ASSERT_EQ(f_field(v, 15, 5), printf_f(v, 15, 5)) << v;
    ASSERT_EQ(e_field(v, 15, 5), rt::edit_e(v, 15, 5)) << v;
  }
}

}  // namespace

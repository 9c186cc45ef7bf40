// The value fields of the model exports: the general form where it is exact,
// otherwise the shortest text that reads back, otherwise the nearest value
// twelve columns hold.
#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "engine/io/valtext.h"
#include "platform/runtime/fread.h"
#include "platform/runtime/units.h"

namespace {

using orbe::xedval;

double read_back(const std::string& s) {
  double x = 0.0;
  EXPECT_EQ(rt::read_real_field(s, x), rt::kOk) << s;
  return x;
}

TEST(ValueFields, TextOfValues) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {1.0, "1.0000"},          {0.5, "0.50000"},      {0.0, "0.0000"},           {123456.0, "1.23456E+05"},
      {-1.0, "-1.0000"},        {0.1, "0.10000"},      {99999.0, "99999."},       {1e-7, "1.00000E-07"},
      {1e20, "1.00000E+20"},    {-1e300, "-1.00000+300"}, {3.25, "3.2500"},     {-7.5, "-7.5000"},
      // Not exact in the general form: the shortest text that reads back.
      {123456789.0, "123456789"}, {0.1234567, ".1234567"}, {1.234567e-7, "1.234567E-7"},
      {-0.001234567, "-.001234567"}, {3.14159265, "3.14159265"}, {1.25e-20, "1.25000E-20"},
      {123456700000.0, "1234567E5"}, {1e25 + 1e19, "1000001E19"},
      // Nothing short reads back: the nearest value of 12 columns.
      {1.0 / 3.0, ".33333333333"}, {-2.0 / 3.0, "-.6666666667"}, {3.141592653589793, "3.1415926536"},
      {1e-300 / 3.0, "3333333E-307"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(xedval(c.v), c.text);
  }
}

TEST(ValueFields, FieldsInTheirColumns) {
  char f[13] = {};
  orbe::xputvl(f, 1.0, true);
  EXPECT_EQ(std::string(f, 12), "      1.0000");
  orbe::xputvl(f, 1.0, false);
  EXPECT_EQ(std::string(f, 12), "  1.0000    ");
  orbe::xputvl(f, -1e20, false);
  EXPECT_EQ(std::string(f, 12), "-1.00000E+20");
  orbe::xputvl(f, 0.1234567, false);
  EXPECT_EQ(std::string(f, 12), "    .1234567");
  orbe::xputib(f, -32767.0);
  EXPECT_EQ(std::string(f, 12), "   -32767.00");
  orbe::xputib(f, 32767.0);
  EXPECT_EQ(std::string(f, 12), "    32767.00");
  orbe::xputvl(f, std::nan(""), true);
  EXPECT_EQ(std::string(f, 12), "************");
}

// Random doubles: whenever some text of at most 12 columns reads back as the
// value (the shortest text does then), the field reads back exactly; any
// other value comes back as the nearest that 12 columns hold.
TEST(ValueFields, RandomValuesReadBack) {
  std::mt19937_64 gen(20240611);
  std::uniform_int_distribution<int> digits(1, 17), expo(-30, 30);
  std::uniform_real_distribution<double> unit(1.0, 10.0);
  int exact = 0, nearest = 0;
  for (int k = 0; k < 50000; ++k) {
    // A value of a random number of significant digits and magnitude.
    const int p = digits(gen);
    char buf[64];
    double v = unit(gen) * std::pow(10.0, expo(gen));
    if (k % 2) v = -v;
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, p - 1);
    std::from_chars(buf, r.ptr, v);
    const std::string s = xedval(v);
    ASSERT_LE(s.size(), 12u) << v;
    const double back = read_back(s);
    // The shortest text of v: its digits with the best placement of the point.
    r = std::to_chars(buf, buf + sizeof buf, v);
    std::string shortest(buf, r.ptr);
    std::size_t e = shortest.find('e');
    int q = 0;  // significant digits of the shortest text
    for (std::size_t i = 0; i < (e == std::string::npos ? shortest.size() : e); ++i) {
      if (std::isdigit(static_cast<unsigned char>(shortest[i])) && !(q == 0 && shortest[i] == '0')) ++q;
    }
    const int room = v < 0 ? 11 : 12;
    if (q <= room - 5) {  // room for the digits, a point and an exponent of up to three characters
      EXPECT_EQ(back, v) << s;
    }
    if (back == v) {
      ++exact;
    } else {
      ++nearest;
      EXPECT_LE(std::fabs(back - v), 5e-6 * std::fabs(v)) << s;
    }
  }
  EXPECT_GT(exact, 0);
  EXPECT_GT(nearest, 0);
}

}  // namespace

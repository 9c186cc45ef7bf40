// Reading numbers from text fields: integers, reals in free form and reals in
// a fixed field with blanks ignored; texts that are not finite numbers fail.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/fread.h"
#include "platform/runtime/units.h"

namespace {

// Starting the result at -1, a value no accepted row expects, makes a call that returns kOk
// without storing anything fail the value check.
TEST(RuntimeRead, IntegerFields) {
  struct Ok {
    const char* text;
    std::int32_t value;
  };
  // Blanks are dropped wherever they stand, so "+ 1 2 " gives 12, while a comma ends the field, so
  // "12,34" gives 12 as well. The twenty-character text for 42 shows that the range limit applies
  // to the value and not to the number of digits.
  for (const Ok& c : std::vector<Ok>{{"12", 12},
                                     {"  -7", -7},
                                     {"+ 1 2 ", 12},
                                     {"1 2 3", 123},
                                     {"12,34", 12},
                                     {"0", 0},
                                     {"2147483647", 2147483647},
                                     {"-2147483648", std::numeric_limits<std::int32_t>::min()},
                                     {"00000000000000000042", 42}}) {
    std::int32_t v = -1;
    EXPECT_EQ(rt::read_int(c.text, v), rt::kOk) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  // 2147483648 and -2147483649 lie one past either end of the 32-bit range. A field with nothing
  // before its comma fails, and a tab does not count as a blank.
  for (const char* bad : {"", "   ", "+", "-", ",5", "1.5", "12a", "1-2", "--1", "0x10", "2147483648",
                          "-2147483649", "99999999999999999999", "1e3", "\t1"}) {
    std::int32_t v = 99;
    EXPECT_EQ(rt::read_int(bad, v), rt::kErr) << bad;
    EXPECT_EQ(v, 99) << bad;  // untouched on failure
  }
}

TEST(RuntimeRead, RealsInFreeForm) {
  struct Ok {
    const char* text;
    double value;
    std::size_t used;
  };
  // The last number is how many characters were consumed, leading blanks included and the ending
  // comma or blank left out: "  -2.5e3 rest" uses 2 + 6 = 8. A sign straight after the digits
  // starts an exponent, so "1.5-3" is 0.0015. A value too small for a double, such as 1e-400,
  // reads as zero with kOk.
  for (const Ok& c : std::vector<Ok>{{"1.5", 1.5, 3},
                                     {"  -2.5e3 rest", -2500.0, 8},
                                     {"1.5D-2,", 0.015, 6},
                                     {"1.5d+2", 150.0, 6},
                                     {"1.5-3", 0.0015, 5},
                                     {"1+3", 1000.0, 3},
                                     {".5", 0.5, 2},
                                     {"5.", 5.0, 2},
                                     {"-0.0", 0.0, 4},
                                     {"0e99999", 0.0, 7},
                                     {"1e-400", 0.0, 6},
                                     {"1.7976931348623157e308", 1.7976931348623157e308, 22},
                                     {"0.1000000000000000055511151231257827", 0.1, 36},
                                     {"00012.50000", 12.5, 11}}) {
    double v = -1;
    std::size_t used = 0;
    EXPECT_EQ(rt::read_real_free(c.text, v, &used), rt::kOk) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
  // Overflow is an error, unlike underflow: 1.7976931348623159e308 already rounds past the largest
  // double. "1.5x" fails because only a blank, a comma or the end of the text may follow the
  // number.
  for (const char* bad : {"", "   ", "+", ".", "-.", "1.5E", "1.5E+", "1.5x", "1..5", "e5", "inf", "-inf",
                          "infinity", "nan", "NaN", "0x1p3", "1e400", "-1e400", "1.7976931348623159e308",
                          "1e99999999999999999999"}) {
    double v = 99;
    EXPECT_EQ(rt::read_real_free(bad, v), rt::kErr) << bad;
    EXPECT_EQ(v, 99) << bad;
  }
  double v = 0;
  ASSERT_EQ(rt::read_real_free("1,junk", v), rt::kOk);  // the comma ends the number
  EXPECT_EQ(v, 1.0);
}

TEST(RuntimeRead, RandomValuesReadBackExactly) {
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  std::uniform_int_distribution<int> expo(-300, 300);
  for (int t = 0; t < 20000; ++t) {
    double x = mant(gen) * std::pow(10.0, expo(gen));
    char buf[64];
    // Seventeen significant digits identify a double uniquely, so the comparisons below can ask
    // for exact equality.
    std::snprintf(buf, sizeof buf, "%.17g", x);
    double v = 0;
    ASSERT_EQ(rt::read_real_free(buf, v), rt::kOk) << buf;
    ASSERT_EQ(v, x) << buf;
    // The same digits go through the fixed-field reader with a D exponent and a blank on either
    // side.
    std::string d = buf;
    for (char& c : d)
      if (c == 'e') c = 'D';
    ASSERT_EQ(rt::read_real_field(" " + d + " ", v), rt::kOk) << d;
    ASSERT_EQ(v, x) << d;
  }
}

// Short decimal texts, as model files hold them, around the limits where a
// conversion by one exact multiplication or division applies (15 digits, a
// power of ten up to 22) and beyond them: each value is the correctly
// rounded one, as the C library's conversion gives it.
TEST(RuntimeRead, ShortDecimalsAreCorrectlyRounded) {
  // A failed ASSERT leaves only this lambda, so the loops below go on to their next text. The
  // bytes are compared because == would take -0.0 for 0.0.
  const auto check = [](const std::string& text) {
    const double want = std::strtod(text.c_str(), nullptr);
    double v = 0;
    ASSERT_EQ(rt::read_real_free(text, v), rt::kOk) << text;
    ASSERT_EQ(std::memcmp(&v, &want, sizeof v), 0) << text << ": " << v << " against " << want;
  };
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and must go to the even one,
  // 9007199254740992.
  for (const char* t : {"0.1", "0.3", "4.35", "-0.000001", "999999999999999", "9999999999999999", "1e22", "1e23",
                        "123456789012345e-22", "123456789012345e-23", "1e-22", "1e-23", "8.589973e9",
                        "0.000000000000000000000123", "9007199254740993", "900719925474099.3e1",
                        "1.00000000000000", "12345678901234.5", "-7.0e-10", "3.14159265358979"}) {
    check(t);
  }
  std::mt19937_64 gen(11);
  std::uniform_int_distribution<int> ndig(1, 17), digit(0, 9), expo(-30, 30);
  for (int t = 0; t < 100000; ++t) {
    const int n = ndig(gen);
    std::string text = gen() % 2 ? "-" : "";
    std::string digits;
    for (int k = 0; k < n; ++k) digits += static_cast<char>('0' + digit(gen));
    // The point may fall before, between or after the digits: 123 with point 1 gives "1.23", and
    // with point 3 "123.", which the line below extends to "123.0".
    const int point = static_cast<int>(gen() % (n + 1));
    text += digits.substr(0, point) + "." + digits.substr(point);
    if (text.back() == '.' || text == "-.") text += "0";
    if (gen() % 2) text += "e" + std::to_string(expo(gen));
    check(text);
  }
}

TEST(RuntimeRead, RealsInFixedFieldsIgnoreBlanks) {
  struct Ok {
    const char* text;
    double value;
  };
  // Unlike the free form, an empty or blank field is a valid zero, and blanks inside a number do
  // not end it: "1.5 E 3" reads as 1.5E3.
  for (const Ok& c : std::vector<Ok>{{"  1.5  ", 1.5},
                                     {"1 2 3", 123.0},  // no point: a whole number
                                     {"", 0.0},
                                     {"            ", 0.0},
                                     {"1.5 E 3", 1500.0},
                                     {"  12.5D+02 ", 1250.0},
                                     {"- 4", -4.0},
                                     {"1.5,9", 1.5}}) {
    double v = -1;
    EXPECT_EQ(rt::read_real_field(c.text, v), rt::kOk) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  // A lone sign still fails, although a field with nothing in it reads as zero.
  for (const char* bad : {"abc", "NaN", "  Inf ", "0x10", "1.5E", "1e400", "1.2.3", "+"}) {
    double v = 99;
    EXPECT_EQ(rt::read_real_field(bad, v), rt::kErr) << bad;
    EXPECT_EQ(v, 99) << bad;
  }
}

}  // namespace

// Reading integers and reals from text fields. The text is checked character
// by character and only a plain decimal form is handed to the conversion, so
// that no "inf", "nan" or hexadecimal text can pass.
#include "platform/runtime/fread.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/runtime/units.h"

namespace rt {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Scanner of one real: sign, digits with an optional point, an optional
// exponent (E, D or a bare sign after the mantissa).
struct RealText {
  bool neg = false;
  std::string digits;     // mantissa digits, leading zeros dropped
  long long exp10 = 0;    // value = 0.digits x 10^exp10
  bool any_digit = false;
  bool point = false;
};

constexpr long long kExpCap = 100000000;  // far beyond any double

// The powers of ten a double holds exactly.
constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Feeds characters of a real in order; returns false on a character that
// cannot stand where it stands.
class RealScanner {
 public:
  enum Stage { kStart, kMantissa, kExpStart, kExpSign, kExpDigits };

  bool feed(char c) {
    switch (stage_) {
      case kStart:
        stage_ = kMantissa;
        if (c == '+' || c == '-') {
          r_.neg = c == '-';
          return true;
        }
        [[fallthrough]];
      case kMantissa:
        if (is_digit(c)) {
          r_.any_digit = true;
          if (c == '0' && r_.digits.empty()) {
            if (r_.point) --r_.exp10;  // a zero after the point before any other digit
          } else {
            r_.digits.push_back(c);
            if (!r_.point) ++r_.exp10;
          }
          return true;
        }
        if (c == '.' && !r_.point) {
          r_.point = true;
          return true;
        }
        if (!r_.any_digit) return false;
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
          stage_ = kExpStart;
          return true;
        }
        if (c == '+' || c == '-') {  // 1.5-3 is 1.5E-3
          exp_neg_ = c == '-';
          stage_ = kExpSign;
          return true;
        }
        return false;
      case kExpStart:
        if (c == '+' || c == '-') {
          exp_neg_ = c == '-';
          stage_ = kExpSign;
          return true;
        }
        [[fallthrough]];
      case kExpSign:
      case kExpDigits:
        if (!is_digit(c)) return false;
        stage_ = kExpDigits;
        if (exp_ < kExpCap) exp_ = exp_ * 10 + (c - '0');
        return true;
    }
    return false;
  }

  // The value once all characters are fed; kErr when incomplete or not finite.
  int finish(double& out) const {
    if (!r_.any_digit) return kErr;
    if (stage_ == kExpStart || stage_ == kExpSign) return kErr;  // a letter or sign without digits
    if (r_.digits.empty()) {
      out = r_.neg ? -0.0 : 0.0;
      return kOk;
    }
    long long e = r_.exp10 + (exp_neg_ ? -exp_ : exp_);
    // 1. Far outside the range of a double: overflow is an error, underflow zero.
    if (e > 400) return kErr;
    if (e < -400) {
      out = r_.neg ? -0.0 : 0.0;
      return kOk;
    }
    // 2. Up to 15 digits with a power of ten that a double holds exactly
    //    (10^0 .. 10^22): one multiplication or division of two exact
    //    values, rounded once, gives the correctly rounded value that the
    //    conversion below gives too.
    const long long k = e - static_cast<long long>(r_.digits.size());
    if (r_.digits.size() <= 15 && k >= -22 && k <= 22) {
      std::int64_t m = 0;
      for (char c : r_.digits) m = m * 10 + (c - '0');
      const double mv = static_cast<double>(m);
      const double v = k >= 0 ? mv * kPowers[k] : mv / kPowers[-k];
      out = r_.neg ? -v : v;
      return kOk;
    }
    // 3. Otherwise convert the plain form "DIGITSe(E - n)".
    std::string text = r_.digits + "e" + std::to_string(e - static_cast<long long>(r_.digits.size()));
    double v = 0.0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
      if (e > 0) return kErr;
      v = 0.0;
    } else if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
      return kErr;
    }
    if (!std::isfinite(v)) return kErr;
    out = r_.neg ? -v : v;
    return kOk;
  }

 private:
  RealText r_;
  Stage stage_ = kStart;
  bool exp_neg_ = false;
  long long exp_ = 0;
};

}  // namespace

int read_int(std::string_view field, std::int32_t& out) {
  bool neg = false, sign = false, any = false;
  long long v = 0;
  for (char c : field) {
    if (c == ',') break;
    if (c == ' ') continue;
    if ((c == '+' || c == '-') && !sign && !any) {
      sign = true;
      neg = c == '-';
      continue;
    }
    if (!is_digit(c)) return kErr;
    any = true;
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return kErr;
  }
  if (!any) return kErr;
  if (neg) v = -v;
  if (v > std::numeric_limits<std::int32_t>::max()) return kErr;
  out = static_cast<std::int32_t>(v);
  return kOk;
}

int read_real_free(std::string_view text, double& out, std::size_t* used) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  RealScanner sc;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ' || c == ',') break;
    if (!sc.feed(c)) return kErr;
  }
  double v = 0.0;
  if (sc.finish(v) != kOk) return kErr;
  out = v;
  if (used) *used = i;
  return kOk;
}

int read_real_field(std::string_view field, double& out) {
  RealScanner sc;
  bool any = false;
  for (char c : field) {
    if (c == ',') break;
    if (c == ' ') continue;
    any = true;
    if (!sc.feed(c)) return kErr;
  }
  if (!any) {
    out = 0.0;
    return kOk;
  }
  double v = 0.0;
  if (sc.finish(v) != kOk) return kErr;
  out = v;
  return kOk;
}

}  // namespace rt

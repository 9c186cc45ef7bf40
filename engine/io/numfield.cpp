#include "engine/io/numfield.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/runtime/fmt.h"

namespace orbe::numfld {

namespace {

__extension__ typedef unsigned __int128 u128;

constexpr std::uint64_t kPow10[] = {1ull,
                                    10ull,
                                    100ull,
                                    1000ull,
                                    10000ull,
                                    100000ull,
                                    1000000ull,
                                    10000000ull,
                                    100000000ull,
                                    1000000000ull};

// Magnitudes below kLimit[d] have a value times 10^d below 10^18, which the
// exact rounding below holds in 64 bits.
constexpr double kLimit[] = {1e18, 1e17, 1e16, 1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9};

// The runtime's edit of w characters into out.
void copy_edit(char* out, const std::string& s, int w) {
  const int n = static_cast<int>(s.size()) < w ? static_cast<int>(s.size()) : w;
  std::memset(out, ' ', static_cast<std::size_t>(w - n));
  std::memcpy(out + (w - n), s.data(), static_cast<std::size_t>(n));
}

// Right-aligns t[0..n) in out[0..w), asterisks when it does not fit.
void place(char* out, int w, const char* t, int n) {
  if (n > w) {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return;
  }
  std::memset(out, ' ', static_cast<std::size_t>(w - n));
  std::memcpy(out + (w - n), t, static_cast<std::size_t>(n));
}

// a * 10^d rounded to the nearest integer, ties to even, computed from the
// exact binary value of a (0 <= a < kLimit[d]).
std::uint64_t scaled_round(double a, int d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = static_cast<int>(bits >> 52) & 0x7ff;
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
  if (m == 0) return 0;
  // a = m * 2^e.
  if (e >= 0) return (m << e) * kPow10[d];
  const int s = -e;
  // m * 10^d < 2^83: from 2^84 on the shift leaves less than half a unit.
  if (s > 84) return 0;
  const u128 p = static_cast<u128>(m) * kPow10[d];
  const u128 q = p >> s;
  const u128 r = p - (q << s);
  const u128 half = static_cast<u128>(1) << (s - 1);
  std::uint64_t n = static_cast<std::uint64_t>(q);
  if (r > half || (r == half && (n & 1) != 0)) ++n;
  return n;
}

}  // namespace

void put_f(char* out, double v, int w, int d) {
  const double a = std::fabs(v);
  if (d < 0 || d > 9 || !(a < kLimit[d])) {
    copy_edit(out, rt::edit_f(v, w, d), w);
    return;
  }
  const bool neg = std::signbit(v) && v != 0.0;
  std::uint64_t n = scaled_round(a, d);
  std::uint64_t ip = n / kPow10[d];
  std::uint64_t fp = n % kPow10[d];
  char t[48];
  int k = sizeof t;
  for (int i = 0; i < d; ++i) {
    t[--k] = static_cast<char>('0' + fp % 10);
    fp /= 10;
  }
  t[--k] = '.';
  if (ip == 0) {
    // The zero before the point when it fits, always without decimals.
    const int with_zero = static_cast<int>(sizeof t) - k + 1 + (neg ? 1 : 0);
    if (with_zero <= w || d == 0) t[--k] = '0';
  } else {
    while (ip != 0) {
      t[--k] = static_cast<char>('0' + ip % 10);
      ip /= 10;
    }
  }
  if (neg) t[--k] = '-';
  place(out, w, t + k, static_cast<int>(sizeof t) - k);
}

void put_e(char* out, double v, int w, int d) {
  if (d < 1 || d > 17 || !std::isfinite(v)) {
    copy_edit(out, rt::edit_e(v, w, d), w);
    return;
  }
  const double a = std::fabs(v);
  const bool neg = std::signbit(v) && v != 0.0;
  // d significant digits, correctly rounded, and the exponent of a "0."
  // mantissa.
  char digits[24];
  int x = 0;
  if (a == 0.0) {
    std::memset(digits, '0', static_cast<std::size_t>(d));
  } else {
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, d - 1);
    const char* p = buf;
    digits[0] = *p++;
    if (*p == '.') ++p;
    for (int i = 1; i < d; ++i) digits[i] = *p++;
    ++p;  // the 'e'
    const bool eneg = *p++ == '-';
    int ex = 0;
    while (p < r.ptr) ex = 10 * ex + (*p++ - '0');
    x = (eneg ? -ex : ex) + 1;
  }
  const int ax = x < 0 ? -x : x;
  if (ax > 999) {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return;
  }
  char t[48];
  int n = 0;
  if (neg) t[n++] = '-';
  const int zero_at = n;
  t[n++] = '0';
  t[n++] = '.';
  std::memcpy(t + n, digits, static_cast<std::size_t>(d));
  n += d;
  if (ax <= 99) t[n++] = 'E';
  t[n++] = x < 0 ? '-' : '+';
  if (ax > 99) t[n++] = static_cast<char>('0' + ax / 100);
  t[n++] = static_cast<char>('0' + ax / 10 % 10);
  t[n++] = static_cast<char>('0' + ax % 10);
  // The zero before the point only when it fits.
  if (n > w) {
    std::memmove(t + zero_at, t + zero_at + 1, static_cast<std::size_t>(n - zero_at - 1));
    --n;
  }
  place(out, w, t, n);
}

void put_i(char* out, std::int64_t v, int w) {
  std::uint64_t a = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char t[24];
  int k = sizeof t;
  do {
    t[--k] = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a != 0);
  if (v < 0) t[--k] = '-';
  place(out, w, t + k, static_cast<int>(sizeof t) - k);
}

}  // namespace orbe::numfld

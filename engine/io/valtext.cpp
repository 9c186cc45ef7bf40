// Value fields of the model exports.
#include "engine/io/valtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/io/stats.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/fread.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Leading and trailing blanks dropped.
std::string_view strip(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// True when the model readers read `text` as v.
bool reads_back(std::string_view text, double v) {
  double x = 0.0;
  return rt::read_real_field(text, x) == rt::kOk && x == v;
}

// The shortest text of |v| rounded to p significant digits (1..17), with the
// sign of v: fixed form without leading zero, d.dddE-x or dddE-x, whichever
// is shortest (fixed form first, then the form with a point, on ties).
std::string digits_text(double v, int p) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, p - 1);
  const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t epos = s.find('e');
  int e = 0;
  std::from_chars(s.data() + epos + 1 + (s[epos + 1] == '+' ? 1 : 0), s.data() + s.size(), e);
  std::string d;
  for (char c : s.substr(0, epos)) {
    if (c != '.') d += c;
  }
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  const int q = static_cast<int>(d.size());
  const std::string sign = v < 0.0 ? "-" : "";
  std::string best;
  // Fixed form, only where it can be short.
  if (e >= -kValueWidth && e <= kValueWidth) {
    if (e >= q - 1) {
      best = d + std::string(static_cast<std::size_t>(e - q + 1), '0');
    } else if (e >= 0) {
      best = d.substr(0, static_cast<std::size_t>(e) + 1) + "." + d.substr(static_cast<std::size_t>(e) + 1);
    } else {
      best = "." + std::string(static_cast<std::size_t>(-e - 1), '0') + d;
    }
  }
  const std::string pointed = d.substr(0, 1) + (q > 1 ? "." + d.substr(1) : "") + "E" + std::to_string(e);
  const std::string whole = d + "E" + std::to_string(e - q + 1);
  if (best.empty() || pointed.size() < best.size()) best = pointed;
  if (whole.size() < best.size()) best = whole;
  return sign + best;
}

}  // namespace

namespace {

// The field of v: the general form as edited when it reads back as v
// (*exact), else the shortest or nearest text right-justified.
std::string field_of(double v, bool* general) {
  *general = false;
  if (!std::isfinite(v)) return std::string(kValueWidth, '*');
  // 1. The general form with 5 significant digits, when exact.
  std::string g = rt::edit_g(v, kValueWidth, 5, 1);
  const std::string_view t = strip(g);
  if (g.size() == static_cast<std::size_t>(kValueWidth) && !t.empty() && t.front() != '*' && reads_back(t, v)) {
    *general = true;
    return g;
  }
  std::string s;
  // 2. The fewest digits that read back; the first such text is the shortest.
  for (int p = 1; p <= 17 && s.empty(); ++p) {
    std::string c = digits_text(v, p);
    if (!reads_back(c, v)) continue;
    if (c.size() > static_cast<std::size_t>(kValueWidth)) break;
    s = c;
  }
  // 3. Else the most digits that fit: the nearest value the field holds.
  for (int p = 17; p >= 1 && s.empty(); --p) {
    std::string c = digits_text(v, p);
    if (c.size() <= static_cast<std::size_t>(kValueWidth)) s = c;
  }
  if (s.empty()) return std::string(kValueWidth, '*');
  return std::string(kValueWidth - s.size(), ' ') + s;
}

}  // namespace

std::string xedval(double v) {
  bool general = false;
  return std::string(strip(field_of(v, &general)));
}

void xputvl(char* out, double v, bool right) {
  bool general = false;
  const std::string f = field_of(v, &general);
  std::memcpy(out, f.data(), kValueWidth);
  if (right) xradj(out, kValueWidth);
}

void xputib(char* out, double v) {
  std::string s = rt::edit_f(v, kValueWidth, 2);
  if (!s.empty() && s.front() == '*') s = rt::edit_e(v, kValueWidth, 5, 0, 'D');
  std::memset(out, ' ', kValueWidth);
  std::memcpy(out, s.data(), std::min<std::size_t>(s.size(), kValueWidth));
}

}  // namespace orbe

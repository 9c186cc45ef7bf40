// Fixed-column editing: the edit-list parser, the record builder that walks
// the list over the items, and the single edits of integers, reals and texts.
#include "platform/runtime/fmt.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_map>

#include "platform/runtime/units.h"

namespace rt {

namespace {

// ---------------------------------------------------------------------------
// Number texts
// ---------------------------------------------------------------------------

std::string stars(int w) { return std::string(w > 0 ? w : 1, '*'); }

// Right-aligns `s` in a field of w characters; w = 0 is the minimal width.
std::string fit(std::string s, int w) {
  if (w <= 0) return s;
  if (static_cast<int>(s.size()) > w) return stars(w);
  if (static_cast<int>(s.size()) < w) s.insert(0, w - s.size(), ' ');
  return s;
}

// Infinity and NaN in a numeric field: the longest form that fits.
std::string edit_special(double v, int w, bool plus) {
  std::string s;
  if (std::isnan(v)) {
    s = "NaN";
  } else {
    const char* sign = std::signbit(v) ? "-" : (plus ? "+" : "");
    s = std::string(sign) + "Infinity";
    if (w > 0 && static_cast<int>(s.size()) > w) s = std::string(sign) + "Inf";
  }
  return fit(s, w);
}

// Correctly rounded significant digits: |v| ~ 0.D1D2..Dn x 10^exp10.
struct SigDigits {
  std::string digits;
  int exp10 = 0;
};

SigDigits significant(double a, int n) {
  SigDigits r;
  if (a == 0.0) {
    r.digits.assign(n, '0');
    return r;
  }
  char small[64];
  std::vector<char> big;
  char* buf = small;
  if (n + 16 > static_cast<int>(sizeof small)) {
    big.resize(n + 16);
    buf = big.data();
  }
  std::snprintf(buf, n + 16, "%.*e", n - 1, a);
  // buf is "D.DDDDe+XX" (or "De+XX" when n is 1).
  const char* p = buf;
  r.digits.push_back(*p++);
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') r.digits.push_back(*p++);
  }
  ++p;  // the 'e'
  r.exp10 = std::atoi(p) + 1;
  return r;
}

// |a| with exactly d decimals, correctly rounded: "III.FFF" without sign.
std::string fixed_text(double a, int d) {
  char buf[128];
  int n = std::snprintf(buf, sizeof buf, "%.*f", d, a);
  if (n < static_cast<int>(sizeof buf)) return std::string(buf, n);
  std::string s(n + 1, '\0');
  std::snprintf(s.data(), s.size(), "%.*f", d, a);
  s.resize(n);
  return s;
}

std::string sign_text(bool neg, bool plus) { return neg ? "-" : (plus ? "+" : ""); }

// F editing with scale factor k (the value times 10^k is shown).
std::string edit_f_impl(double v, int w, int d, int k, bool plus) {
  if (d < 0) return stars(w);
  if (!std::isfinite(v)) return edit_special(v, w, plus);
  double a = std::fabs(v);
  bool neg = std::signbit(v) && v != 0.0;

  // 1. The digits with d + k decimals, then the point moved k places right,
  //    so that scaling introduces no rounding of its own.
  std::string ipart, fpart;
  if (d + k >= 0) {
    std::string s = fixed_text(a, d + k);
    std::size_t dot = s.find('.');
    std::string digs = dot == std::string::npos ? s : s.substr(0, dot) + s.substr(dot + 1);
    long point = static_cast<long>(dot == std::string::npos ? s.size() : dot) + k;
    if (point < 0) {
      digs.insert(0, -point, '0');
      point = 0;
    }
    ipart = digs.substr(0, point);
    fpart = digs.substr(point);
  } else {
    std::string s = fixed_text(a * std::pow(10.0, k), d);
    std::size_t dot = s.find('.');
    ipart = s.substr(0, dot);
    fpart = dot == std::string::npos ? "" : s.substr(dot + 1);
  }
  std::size_t nz = ipart.find_first_not_of('0');
  ipart = nz == std::string::npos ? "" : ipart.substr(nz);

  // 2. A lone leading zero is shown when it fits (always when d is 0).
  std::string sign = sign_text(neg, plus);
  std::string body = ipart + "." + fpart;
  if (ipart.empty()) {
    std::string with_zero = sign + "0" + body;
    if (w <= 0 || static_cast<int>(with_zero.size()) <= w || d == 0) return fit(with_zero, w);
  }
  return fit(sign + body, w);
}

// Exponent part: letter, sign and two digits; three digits without letter
// up to 999; with e given, letter, sign and e digits. Empty: does not fit.
bool exponent_text(int x, char letter, int e, std::string& out) {
  int ax = x < 0 ? -x : x;
  char sign = x < 0 ? '-' : '+';
  char buf[32];
  if (e <= 0) {
    if (ax <= 99) {
      std::snprintf(buf, sizeof buf, "%c%c%02d", letter, sign, ax);
    } else if (ax <= 999) {
      std::snprintf(buf, sizeof buf, "%c%03d", sign, ax);
    } else {
      return false;
    }
    out = buf;
    return true;
  }
  std::string digs = std::to_string(ax);
  if (static_cast<int>(digs.size()) > e) return false;
  out = std::string(1, letter) + sign + std::string(e - digs.size(), '0') + digs;
  return true;
}

// E and D editing with scale factor k; `sci` is the ES form (one nonzero
// digit before the point, scale factor ignored).
std::string edit_e_impl(double v, int w, int d, int k, char letter, int e, bool plus, bool sci) {
  if (!std::isfinite(v)) return edit_special(v, w, plus);
  if (sci) k = 1;
  // 1. Significant digits: d + k after k zeros when k <= 0, else d + 1.
  int nsig;
  if (k <= 0) {
    if (k <= -d) return stars(w);
    nsig = d + k;
  } else {
    if (k >= d + 2) return stars(w);
    nsig = d + 1;
  }
  double a = std::fabs(v);
  bool neg = std::signbit(v) && v != 0.0;
  SigDigits sd = significant(a, nsig);
  if (static_cast<int>(sd.digits.size()) < nsig) sd.digits.append(nsig - sd.digits.size(), '0');
  int x = a == 0.0 ? 0 : sd.exp10 - k;

  // 2. Mantissa: "0." then -k zeros and the digits, or k digits, point, rest.
  std::string mant;
  bool optional_zero = false;
  if (k <= 0) {
    mant = "." + std::string(-k, '0') + sd.digits;
    optional_zero = true;
  } else {
    mant = sd.digits.substr(0, k) + "." + sd.digits.substr(k);
  }
  std::string ex;
  if (!exponent_text(x, letter, e, ex)) return stars(w);
  std::string sign = sign_text(neg, plus);
  if (optional_zero) {
    std::string with_zero = sign + "0" + mant + ex;
    if (w <= 0 || static_cast<int>(with_zero.size()) <= w) return fit(with_zero, w);
  }
  return fit(sign + mant + ex, w);
}

// G editing: F for magnitudes that round to [0.1, 10^d) and for zero, then
// n trailing blanks (4, or e + 2 with an exponent width); E otherwise.
std::string edit_g_impl(double v, int w, int d, int k, int e, bool plus) {
  if (!std::isfinite(v)) return edit_special(v, w, plus);
  int n = e > 0 ? e + 2 : 4;
  if (d > 0) {
    double a = std::fabs(v);
    int before = -1;  // digits before the point in the F form
    if (a == 0.0) {
      before = 1;
    } else {
      SigDigits sd = significant(a, d);
      if (sd.exp10 >= 0 && sd.exp10 <= d) before = sd.exp10;
    }
    if (before >= 0) {
      int fw = w > 0 ? w - n : 0;
      if (w > 0 && fw <= 0) return stars(w);
      std::string f = edit_f_impl(v, fw, d - before, 0, plus);
      if (!f.empty() && f[0] == '*') return stars(w);
      return f + std::string(n, ' ');
    }
  }
  return edit_e_impl(v, w, d, k, 'E', e, plus, false);
}

// m < 0: no minimum number of digits (Iw); Iw.0 shows zero as a blank field.
std::string edit_i_impl(std::int64_t v, int w, int m, bool plus) {
  std::uint64_t a = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  if (a == 0 && m == 0) return std::string(w > 0 ? w : 0, ' ');
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, a);
  std::string digs(buf, r.ptr);
  if (static_cast<int>(digs.size()) < m) digs.insert(0, m - digs.size(), '0');
  return fit(sign_text(v < 0, plus) + digs, w);
}

std::string edit_a_impl(std::string_view s, int w) {
  if (w <= 0) return std::string(s);
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, w));
  return std::string(w - s.size(), ' ') + std::string(s);
}

// ---------------------------------------------------------------------------
// Edit lists
// ---------------------------------------------------------------------------

struct Node {
  enum Type { kData, kText, kSkip, kTab, kTabLeft, kTabRight, kSlash, kColon, kScale, kGroup, kSign };
  Type type = kData;
  int repeat = 1;
  char code = 0;  // data: 'I' 'F' 'E' 'D' 'G' 'A' 'S' (ES); sign: '+' or '-'
  int w = -1, d = -1, e = 0, m = 0;
  int n = 0;  // skips, tabs, scale factor
  std::string text;
  std::vector<Node> children;
};

class Parser {
 public:
  explicit Parser(std::string_view f) {
    // Blanks outside quoted texts carry no meaning.
    char quote = 0;
    for (char c : f) {
      if (quote) {
        s_.push_back(c);
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
        s_.push_back(c);
      } else if (c != ' ' && c != '\t') {
        s_.push_back(c);
      }
    }
  }

  bool parse(std::vector<Node>& out) {
    if (!s_.empty() && s_[0] == '(') {
      ++i_;
      if (!list(out)) return false;
      if (i_ >= s_.size() || s_[i_] != ')') return false;
      ++i_;
      return i_ == s_.size();
    }
    if (!list(out)) return false;
    return i_ == s_.size();
  }

 private:
  std::string s_;
  std::size_t i_ = 0;

  char peek(std::size_t off = 0) const { return i_ + off < s_.size() ? up(s_[i_ + off]) : '\0'; }
  static char up(char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
  static bool digit(char c) { return c >= '0' && c <= '9'; }

  bool number(int& v) {
    if (!digit(peek())) return false;
    long long x = 0;
    while (digit(peek())) {
      x = x * 10 + (s_[i_++] - '0');
      if (x > 1000000) return false;
    }
    v = static_cast<int>(x);
    return true;
  }

  bool list(std::vector<Node>& out) {
    while (i_ < s_.size() && s_[i_] != ')') {
      if (s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (!item(out)) return false;
    }
    return true;
  }

  bool quoted(std::string& text) {
    char q = s_[i_++];
    while (i_ < s_.size()) {
      char c = s_[i_++];
      if (c == q) {
        if (i_ < s_.size() && s_[i_] == q) {
          text.push_back(q);
          ++i_;
          continue;
        }
        return true;
      }
      text.push_back(c);
    }
    return false;
  }

  bool item(std::vector<Node>& out) {
    Node nd;
    // 1. A signed number is a scale factor (before P), otherwise a repeat
    //    count or the width of a skip or a Hollerith text.
    bool has_num = false, neg = false;
    int num = 0;
    if (peek() == '-' || peek() == '+') {
      neg = peek() == '-';
      ++i_;
      if (!number(num)) return false;
      if (peek() != 'P') return false;
      has_num = true;
    } else if (digit(peek())) {
      number(num);
      has_num = true;
    }
    char c = peek();
    if (c == '\0') return false;
    if (has_num && c == 'P') {
      ++i_;
      nd.type = Node::kScale;
      nd.n = neg ? -num : num;
      out.push_back(nd);
      return true;
    }
    if (has_num && num == 0 && c != 'P') return false;
    if (has_num) nd.repeat = num;
    if (c == '(') {
      ++i_;
      nd.type = Node::kGroup;
      if (!list(nd.children)) return false;
      if (peek() != ')') return false;
      ++i_;
      out.push_back(std::move(nd));
      return true;
    }
    if (c == '\'' || c == '"') {
      if (has_num) return false;
      nd.type = Node::kText;
      if (!quoted(nd.text)) return false;
      out.push_back(std::move(nd));
      return true;
    }
    if (c == 'H' && has_num) {
      ++i_;
      if (i_ + num > s_.size()) return false;
      nd.type = Node::kText;
      nd.repeat = 1;
      nd.text = s_.substr(i_, num);
      i_ += num;
      out.push_back(std::move(nd));
      return true;
    }
    if (c == '/') {
      ++i_;
      nd.type = Node::kSlash;
      out.push_back(nd);
      return true;
    }
    if (c == ':') {
      ++i_;
      nd.type = Node::kColon;
      out.push_back(nd);
      return true;
    }
    if (c == 'X') {
      ++i_;
      nd.type = Node::kSkip;
      nd.n = has_num ? num : 1;
      nd.repeat = 1;
      out.push_back(nd);
      return true;
    }
    if (c == 'T') {
      if (has_num) return false;
      ++i_;
      nd.type = Node::kTab;
      if (peek() == 'L' || peek() == 'R') {
        nd.type = peek() == 'L' ? Node::kTabLeft : Node::kTabRight;
        ++i_;
      }
      if (!number(nd.n)) return false;
      if (nd.type == Node::kTab && nd.n < 1) return false;
      out.push_back(nd);
      return true;
    }
    if (c == 'S' && peek(1) != 'P' && peek(1) != 'S') {
      if (has_num) return false;
      ++i_;
      nd.type = Node::kSign;
      nd.code = '-';
      out.push_back(nd);
      return true;
    }
    if (c == 'S') {
      if (has_num) return false;
      nd.type = Node::kSign;
      nd.code = peek(1) == 'P' ? '+' : '-';
      i_ += 2;
      out.push_back(nd);
      return true;
    }
    if (c == 'B' && (peek(1) == 'N' || peek(1) == 'Z')) {  // input-only blank modes
      if (has_num) return false;
      i_ += 2;
      return true;
    }
    // 2. Data descriptors.
    nd.type = Node::kData;
    nd.m = -1;
    switch (c) {
      case 'I':
      case 'F':
      case 'D':
      case 'G':
      case 'A':
        nd.code = c;
        ++i_;
        break;
      case 'E':
        ++i_;
        nd.code = 'E';
        if (peek() == 'S') {
          nd.code = 'S';
          ++i_;
        }
        break;
      default:
        return false;
    }
    if (digit(peek())) number(nd.w);
    if (nd.code == 'A') {
      out.push_back(nd);
      return true;
    }
    if (nd.w < 0) return false;
    if (peek() == '.') {
      ++i_;
      if (!number(nd.code == 'I' ? nd.m : nd.d)) return false;
    }
    if (nd.code != 'I' && nd.d < 0) return false;
    if ((nd.code == 'E' || nd.code == 'S' || nd.code == 'G') && peek() == 'E') {
      ++i_;
      if (!number(nd.e) || nd.e < 1) return false;
    }
    out.push_back(nd);
    return true;
  }
};

// Walks an edit list over the items and builds the records.
class Writer {
 public:
  explicit Writer(const std::vector<Item>& items) : items_(items) {}

  std::vector<std::string> run(const std::vector<Node>& top) {
    // 1. One pass over the whole list.
    list(top, 0);
    // 2. Items left: new record, again from the last top-level group (a list
    //    that took no item at all takes none on a second pass either).
    std::size_t restart = 0;
    for (std::size_t k = 0; k < top.size(); ++k)
      if (top[k].type == Node::kGroup) restart = k;
    while (!stop_ && next_ > 0 && next_ < items_.size()) {
      std::size_t before = next_;
      end_record();
      list(top, restart);
      if (next_ == before) break;  // a list without data descriptors
    }
    records_.push_back(std::move(cur_));
    return std::move(records_);
  }

 private:
  const std::vector<Item>& items_;
  std::size_t next_ = 0;
  std::vector<std::string> records_;
  std::string cur_;
  std::size_t pos_ = 0;
  int scale_ = 0;
  bool plus_ = false;
  bool stop_ = false;

  void end_record() {
    records_.push_back(std::move(cur_));
    cur_.clear();
    pos_ = 0;
  }

  void put(std::string_view s) {
    if (cur_.size() < pos_) cur_.resize(pos_, ' ');
    std::size_t over = std::min(s.size(), cur_.size() - pos_);
    cur_.replace(pos_, over, s.substr(0, over));
    cur_.append(s.substr(over));
    pos_ += s.size();
  }

  void list(const std::vector<Node>& nodes, std::size_t from) {
    for (std::size_t k = from; k < nodes.size() && !stop_; ++k) node(nodes[k]);
  }

  void node(const Node& nd) {
    switch (nd.type) {
      case Node::kGroup:
        for (int r = 0; r < nd.repeat && !stop_; ++r) list(nd.children, 0);
        break;
      case Node::kData:
        for (int r = 0; r < nd.repeat; ++r) {
          if (next_ >= items_.size()) {
            stop_ = true;
            return;
          }
          put(edit(nd, items_[next_++]));
        }
        break;
      case Node::kText:
        put(nd.text);
        break;
      case Node::kSkip:
      case Node::kTabRight:
        pos_ += nd.n;
        break;
      case Node::kTab:
        pos_ = nd.n - 1;
        break;
      case Node::kTabLeft:
        pos_ = pos_ > static_cast<std::size_t>(nd.n) ? pos_ - nd.n : 0;
        break;
      case Node::kSlash:
        for (int r = 0; r < nd.repeat; ++r) end_record();
        break;
      case Node::kColon:
        if (next_ >= items_.size()) stop_ = true;
        break;
      case Node::kScale:
        scale_ = nd.n;
        break;
      case Node::kSign:
        plus_ = nd.code == '+';
        break;
    }
  }

  // One item under one data descriptor. A text under a numeric descriptor or
  // a real under I cannot be edited and fills the field with asterisks.
  std::string edit(const Node& nd, const Item& it) {
    int w = nd.w;
    switch (nd.code) {
      case 'A':
        if (it.kind != Item::kText) return stars(w);
        return edit_a_impl(it.s, w);
      case 'I':
        if (it.kind != Item::kInt) return stars(w);
        return edit_i_impl(it.i, w, nd.m, plus_);
      case 'G':
        if (it.kind == Item::kText) return edit_a_impl(it.s, w);
        if (it.kind == Item::kInt) return edit_i_impl(it.i, w, 0, plus_);
        return edit_g_impl(it.d, w, nd.d, scale_, nd.e, plus_);
      default:
        break;
    }
    if (it.kind == Item::kText) return stars(w);
    double v = it.kind == Item::kInt ? static_cast<double>(it.i) : it.d;
    switch (nd.code) {
      case 'F':
        return edit_f_impl(v, w, nd.d, scale_, plus_);
      case 'E':
        return edit_e_impl(v, w, nd.d, scale_, 'E', nd.e, plus_, false);
      case 'D':
        return edit_e_impl(v, w, nd.d, scale_, 'D', 0, plus_, false);
      case 'S':
        return edit_e_impl(v, w, nd.d, scale_, 'E', nd.e, plus_, true);
      default:
        return stars(w);
    }
  }
};

std::string join(const std::vector<std::string>& recs) {
  std::string out;
  for (std::size_t k = 0; k < recs.size(); ++k) {
    if (k) out.push_back('\n');
    out += recs[k];
  }
  return out;
}

std::string list_item(const Item& it) {
  char buf[64];
  switch (it.kind) {
    case Item::kInt: {
      auto r = std::to_chars(buf, buf + sizeof buf, it.i);
      return std::string(buf, r.ptr);
    }
    case Item::kReal: {
      if (!std::isfinite(it.d)) return std::isnan(it.d) ? "NaN" : (it.d < 0 ? "-Infinity" : "Infinity");
      auto r = std::to_chars(buf, buf + sizeof buf, it.d);
      std::string s(buf, r.ptr);
      for (char& c : s)
        if (c == 'e') c = 'E';
      return s;
    }
    case Item::kText:
      break;
  }
  return std::string(it.s);
}

}  // namespace

// ---------------------------------------------------------------------------
// Public entries
// ---------------------------------------------------------------------------

namespace {

// Parsed edit lists by their text: the engine writes many records with few
// distinct lists. Null: the list is not understood.
const std::vector<Node>* parsed(std::string_view format) {
  static std::unordered_map<std::string, std::unique_ptr<std::vector<Node>>> cache;
  auto it = cache.find(std::string(format));
  if (it != cache.end()) return it->second.get();
  if (cache.size() >= 1024) cache.clear();  // bounded: lists built at run time
  auto top = std::make_unique<std::vector<Node>>();
  if (!Parser(format).parse(*top)) top.reset();
  return cache.emplace(std::string(format), std::move(top)).first->second.get();
}

}  // namespace

bool format_records(std::string_view format, const std::vector<Item>& items, std::vector<std::string>& out) {
  const std::vector<Node>* top = parsed(format);
  if (!top) {
    out.assign(1, "*** edit list not understood: " + std::string(format));
    return false;
  }
  out = Writer(items).run(*top);
  return true;
}

std::vector<std::string> format_records(std::string_view format, const std::vector<Item>& items) {
  std::vector<std::string> out;
  format_records(format, items, out);
  return out;
}

std::vector<std::string> format_records(std::string_view format, std::initializer_list<Item> items) {
  return format_records(format, std::vector<Item>(items));
}

std::string format(std::string_view format, std::initializer_list<Item> items) {
  return join(format_records(format, std::vector<Item>(items)));
}

std::string format(std::string_view format, const std::vector<Item>& items) {
  return join(format_records(format, items));
}

int write_formatted(int unit, std::string_view format, const std::vector<Item>& items) {
  std::vector<std::string> recs;
  if (!format_records(format, items, recs)) return kErr;
  for (const std::string& r : recs) {
    int rc = write_line(unit, r);
    if (rc != kOk) return rc;
  }
  return kOk;
}

int write_formatted(int unit, std::string_view format, std::initializer_list<Item> items) {
  return write_formatted(unit, format, std::vector<Item>(items));
}

std::string list_directed(const std::vector<Item>& items) {
  std::string out;
  for (const Item& it : items) {
    out.push_back(' ');
    out += list_item(it);
  }
  if (out.empty()) out = " ";
  return out;
}

std::string list_directed(std::initializer_list<Item> items) { return list_directed(std::vector<Item>(items)); }

int write_list(int unit, const std::vector<Item>& items) { return write_line(unit, list_directed(items)); }

int write_list(int unit, std::initializer_list<Item> items) { return write_list(unit, std::vector<Item>(items)); }

std::string edit_i(std::int64_t v, int w, int m) { return edit_i_impl(v, w, m > 0 ? m : -1, false); }

std::string edit_f(double v, int w, int d, int scale) { return edit_f_impl(v, w, d, scale, false); }

std::string edit_e(double v, int w, int d, int scale, char letter, int exp_digits) {
  return edit_e_impl(v, w, d, scale, letter, exp_digits, false, false);
}

std::string edit_es(double v, int w, int d, int exp_digits) {
  return edit_e_impl(v, w, d, 1, 'E', exp_digits, false, true);
}

std::string edit_g(double v, int w, int d, int scale) { return edit_g_impl(v, w, d, scale, 0, false); }

std::string edit_a(std::string_view s, int w) { return edit_a_impl(s, w); }

}  // namespace rt

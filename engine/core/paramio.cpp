#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/core/token.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/fread.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

constexpr int kLineLen = 256;  // a parameter line is always read as 256 characters

// Saves the shared token bounds and restores them when the scope ends.
struct TokenBoundsGuard {
  int beg = xtkbeg, end = xtkend;
  ~TokenBoundsGuard() {
    xtkbeg = beg;
    xtkend = end;
  }
};

// Search key of a name: left-adjusted, cut or padded to 8, upper-cased (with
// the scanner's upper-casing over positions 1..8, which xtkbeg/xtkend must hold).
ftext<8> make_key(std::string_view name) {
  std::size_t i = 0;
  while (i < name.size() && name[i] == ' ') ++i;
  ftext<8> key(name.substr(i));
  xupcas(key.c);
  return key;
}

// True when the registered name equals the key after the same treatment.
bool name_matches(const ftext<8>& registered, const ftext<8>& key) {
  std::string_view r = registered.view();
  std::size_t i = 0;
  while (i < r.size() && r[i] == ' ') ++i;
  ftext<8> k(r.substr(i));
  for (char& c : k.c)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return k == key;
}

// Index of the first of table[1..last] whose name equals the key; 0 if none.
template <class Rec>
int find_entry(const Rec* table, const ftext<8>& key, int last) {
  for (int i = 1; i <= last; ++i)
    if (name_matches(table[i].name, key)) return i;
  return 0;
}
int find_int(const ftext<8>& key, int last) { return find_entry(xiparm, key, last); }
int find_real(const ftext<8>& key, int last) { return find_entry(xrparm, key, last); }
int find_char(const ftext<8>& key, int last) { return find_entry(xcparm, key, last); }

std::string d12(double v) { return rt::edit_e(v, 12, 5, 0, 'D'); }

}  // namespace

// Composes the unknown-parameter notice in xline1 and logs it at xoutlv >= 2.
void xunkpa(std::string_view a, std::string_view b, std::string_view c) {
  std::string s = "- ";
  s += ftext<256>::trim_right(a);
  s += ' ';
  s += ftext<256>::trim_right(b);
  s += ' ';
  s += ftext<256>::trim_right(c);
  xline1 = s;
  if (xoutlv >= 2) xlogln(" " + xline1.str());
}

// Looks a parameter up by name in every table.
void xgetpa(std::string_view name, ftext<36>& desc, int& ival, double& rval, ftext<256>& text, int& index,
            int& type) {
  // 1. Outputs start empty; the upper-casing works on positions 1..8.
  ival = 0;
  rval = 0.0;
  text.blank();
  desc.blank();
  type = kParUnknown;
  xtkbeg = 1;
  xtkend = 8;
  ftext<8> key = make_key(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  // 2. Character, then real, then integer entries, result values included.
  if (int i = find_char(key, xncpar)) {
    const ParamChar& r = xcparm[i];
    type = kParChar;
    text = std::string_view(r.var, static_cast<std::size_t>(r.len));
    ival = r.len;
    desc = r.desc;
    index = i;
    return;
  }
  if (int i = find_real(key, xnrpar)) {
    const ParamReal& r = xrparm[i];
    type = kParReal;
    rval = *r.var;
    desc = r.desc.view();
    index = i;
    return;
  }
  if (int i = find_int(key, xnipar)) {
    const ParamInt& r = xiparm[i];
    type = kParInt;
    ival = *r.var;
    desc = r.desc;
    index = i;
    return;
  }
  // 3. Unknown: the notice, at output level 1 or more.
  if (xoutlv >= 1) xunkpa("parameter", ftext<8>(name).view(), "is unknown - ignored");
}

namespace {

// Sets a settable number parameter by name: clamp into the range, write the
// clamped value back to the caller, store it, and write the notices with
// `edit` (12 columns). `switch_to_log`: an in-range notice moves the output
// from standard output to the log when a log file is kept.
template <class Rec, class T, class Edit>
void set_number(const Rec* table, int last, std::string_view name, T& value, int& status, Edit edit,
                bool switch_to_log) {
  TokenBoundsGuard guard;
  xtkbeg = 1;
  xtkend = 8;
  int i = find_entry(table, make_key(name), last);
  if (i == 0) {
    status = kSetNoName;
    return;
  }
  const Rec& r = table[i];
  const T given = value;
  T v = given;
  if (v < r.min) v = r.min;
  if (v > r.max) v = r.max;
  status = v == given ? kSetStored : kSetAdjusted;
  value = v;
  *r.var = v;
  const std::string shown(ftext<8>(name).view());
  if (status == kSetAdjusted) {
    if (xoutlv >= 1) {
      xlogln(" - parameter " + shown + "is " + edit(given) + " set to " + edit(v));
      xlogln(" - range is " + edit(r.min) + edit(r.max));
    }
    return;
  }
  if (switch_to_log && xlogfl >= 1 && xoutun == rt::kStdoutUnit) xoutun = 7;
  if (xoutlv >= 2) xlogln(" - parameter " + shown + "set to" + edit(v));
}

}  // namespace

// Sets a settable integer parameter by name, clamped into its range.
void xstint(std::string_view name, int& value, int& status) {
  set_number(xiparm, xnipst, name, value, status, [](int v) { return rt::edit_i(v, 12); }, true);
}

// Sets a settable real parameter by name, clamped into its range.
void xstrea(std::string_view name, double& value, int& status) {
  set_number(xrparm, xnrpst, name, value, status, d12, false);
}

// Sets a character parameter (any entry) by name; a value longer than the
// declared length is refused.
void xstchr(std::string_view name, std::string_view value, int& status) {
  TokenBoundsGuard guard;
  xtkbeg = 1;
  xtkend = 8;
  const ftext<8> key = make_key(name);
  int i = find_char(key, xncpar);
  if (i == 0) {
    status = kSetNoName;
    return;
  }
  ParamChar& r = xcparm[i];
  std::string_view v = ftext<256>::trim_right(value.substr(0, std::min<std::size_t>(value.size(), 256)));
  const std::string shown(key.view());
  if (static_cast<int>(v.size()) > r.len) {
    status = kSetAdjusted;
    if (xoutlv >= 2) xlogln(" - parameter " + shown + "is too long " + std::string(v));
    return;
  }
  status = kSetStored;
  std::memset(r.var, ' ', static_cast<std::size_t>(r.len));
  if (!v.empty()) std::memcpy(r.var, v.data(), v.size());
  r.text = v;
  if (xoutlv >= 2) xlogln(" - parameter " + shown + "set to " + std::string(v));
}

namespace {

ftext<256> g_name;   // name buffer of the parser
ftext<256> g_value;  // value buffer of the parser

// Copies the current token of `line` into `buf`.
void take_token(const char* line, ftext<256>& buf) {
  buf.assign(std::string_view(line + xtkbeg - 1, static_cast<std::size_t>(xtkend - xtkbeg + 1)));
}

// Raises a parser failure; xernam shows the start of `shown`.
void parse_fail(int number, const ftext<256>& shown) {
  xertyp = number;
  xrtcod = 2;
  xerin1 = xrecrd;
  xernam = shown.view().substr(0, 64);
}

}  // namespace

// Parses one parameter line of 256 characters and applies its assignments.
void xprlin(char* line) {
  int from = 1;  // where the next name is looked for
  for (;;) {
    // 2. Next name; none left ends the line.
    if (!xtknxt(line, from, kLineLen, false)) {
      xrtcod = 0;
      if (xlogfl >= 1) xoutun = 7;
      return;
    }
    // 3. Upper-case the name in the caller's line and keep it.
    xupcas(line);
    g_name.blank();
    take_token(line, g_name);
    const int name_end = xtkend;
    // 4. At most 6 characters, beginning with X.
    if (xtkend - xtkbeg + 1 > 6 || g_name[0] != 'X') return parse_fail(50, g_name);
    // 5. The number text; a name without a value cannot be applied.
    g_value.blank();
    if (!xtknxt(line, name_end + 1, kLineLen, false)) return parse_fail(54, g_value);
    take_token(line, g_value);
    const int value_beg = xtkbeg, value_end = xtkend;
    xtkbeg = 1;
    xtkend = 8;
    const ftext<8> key = make_key(g_name.view().substr(0, 8));
    // A comma would end the number and leave its prefix as the value: a
    // number with a comma is refused (the host's lines have points there).
    const bool comma = g_value.view().find(',') != std::string_view::npos;
    // 6. Integer parameter: one integer field of the first 64 characters.
    if (find_int(key, xnipst)) {
      std::int32_t v = 0;
      if (comma || rt::read_int(g_value.view().substr(0, 64), v) != rt::kOk) return parse_fail(54, g_value);
      int value = v, status = 0;
      xstint(g_name.view().substr(0, 8), value, status);
      from = value_end + 1;
      continue;
    }
    // 7. Real parameter: a real constant in free form, finite.
    if (find_real(key, xnrpst)) {
      double v = 0.0;
      if (comma || rt::read_real_free(g_value.view(), v) != rt::kOk || !std::isfinite(v)) {
        return parse_fail(54, g_value);
      }
      int status = 0;
      xstrea(g_name.view().substr(0, 8), v, status);
      from = value_end + 1;
      continue;
    }
    // 8. The direction takes MIN or MAX only, upper-cased in the line.
    if (key == std::string_view("XMINMX")) {
      xtkbeg = value_beg;
      xtkend = value_end;
      xupcas(line);
      g_value.blank();
      take_token(line, g_value);
      if (!(g_value == std::string_view("MIN") || g_value == std::string_view("MAX"))) return parse_fail(50, g_name);
    }
    // 9. A text value: read again from behind the name, up to an apostrophe.
    g_value.blank();
    if (!xtknxt(line, name_end + 1, kLineLen, true)) return parse_fail(54, g_value);
    take_token(line, g_value);
    const int text_end = xtkend;
    int status = 0;
    xstchr(g_name.view().substr(0, 8), g_value.view(), status);
    if (status == kSetAdjusted) return parse_fail(49, g_value);
    if (status == kSetNoName) xunkpa("parameter", g_name.view(), "is unknown - ignored");
    from = text_end + 1;
  }
}

void xsetln(char* line, int /*len*/) { xprlin(line); }

namespace {

// Raises an open or read failure of the profile and closes it.
void profile_fail(int number) {
  xertyp = number;
  xrtcod = 2;
  xerunt = xprfun;
  xerfil = xfnpro.view();
  rt::close(xprfun);
}

}  // namespace

// Reads the profile file through the parameter-line parser.
void xrprof() {
  // 1.-3. Is there a profile at all?
  xrtcod = 0;
  const std::string name = xfnpro.str();
  const std::string probe = !name.empty()                   ? name
                            : rt::is_connected(xprfun) ? rt::connected_name(xprfun)
                                                            : "fort." + std::to_string(xprfun);
  if (!rt::file_exists(probe)) {
    xrtcod = 2;
    if (xoutlv >= 2) {
      xlogln("");
      xlogln("xrprof - no profile present - defaults taken");
    }
    return;
  }
  // 4. Open and rewind it.
  rt::OpenSpec spec;
  spec.file = name;
  spec.status = rt::Status::kOld;
  if (rt::open(xprfun, spec) != rt::kOk) return profile_fail(30);
  if (rt::rewind(xprfun) != rt::kOk) return profile_fail(31);
  // 5. Record by record; comments skipped, Ctrl-Z ends the file. A record
  //    longer than a parameter line is refused rather than cut (0052).
  xrecrd = 0;
  char record[kLineLen];
  for (;;) {
    std::string text;
    int rc = rt::read_line(xprfun, text);
    if (rc == rt::kEof || (rc == rt::kOk && !text.empty() && text[0] == '\x1a')) break;
    if (rc != rt::kOk) return profile_fail(31);
    ++xrecrd;
    if (!text.empty() && (text[0] == 'C' || text[0] == 'c' || text[0] == '*')) continue;
    if (ftext<256>::trim_right(text).size() > static_cast<std::size_t>(kLineLen)) {
      xertyp = 52;
      xrtcod = 2;
      xerin1 = xrecrd;
      xernam = std::string_view(text).substr(0, 64);
      rt::close(xprfun);
      return;
    }
    std::memset(record, ' ', sizeof record);
    std::memcpy(record, text.data(), std::min(text.size(), sizeof record));
    xprlin(record);
    if (xrtcod != 0) {
      rt::close(xprfun);
      return;
    }
  }
  xrtcod = 0;
  xderpa();
  rt::close(xprfun);
}

}  // namespace orbe

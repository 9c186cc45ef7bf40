// Records and fields of the MPS model reader.
#include "engine/io/mpsrec.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/model.h"
#include "engine/core/namehash.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/token.h"
#include "engine/io/mpsread.h"
#include "platform/runtime/fread.h"
#include "platform/runtime/units.h"

namespace orbe::mps {

bool open_model() {
  if (xopmps == 0) {
    rt::OpenSpec spec;
    spec.file = xfnmps.trimmed();
    spec.status = rt::Status::kOld;
    if (rt::open(xmpsun, spec) != rt::kOk) {
      fail(30);
      xrtcod = 2;
      return false;
    }
    xopmps = 1;
  }
  if (rt::rewind(xmpsun) != rt::kOk) {
    fail(33);
    xrtcod = 2;
    return false;
  }
  return true;
}

int next_record() {
  // The line as the reader's buffer holds it, its length kept so that the
  // scans of the record stop at its end instead of running over the padding.
  // Only the columns the last record left non-blank are blanked again.
  std::string_view line;
  const int st = rt::read_line_view(xmpsun, line);
  if (st != rt::kOk) return st;
  const int n = static_cast<int>(std::min<std::size_t>(line.size(), kRecLen));
  if (n > 0) std::memcpy(rec + 1, line.data(), static_cast<std::size_t>(n));
  if (recdty > n) std::memset(rec + 1 + n, ' ', static_cast<std::size_t>(recdty - n));
  recdty = n;
  reclen = n;
  ++xrecrd;
  return st;
}

Class record_class() {
  const char c1 = rec[1];
  if (c1 == '*') return kComment;
  // Free fields are separated by blanks and tabs alike: a record that begins
  // with a tab is a data record there, and one of blanks and tabs is blank.
  const bool free = xnwcon != 0;
  if (c1 != ' ' && !(free && c1 == '\t')) return kCard;
  for (int c = 2; c <= reclen; ++c) {
    if (rec[c] != ' ' && !(free && rec[c] == '\t')) return kData;
  }
  return kBlank;
}

bool next_classified(Class& cls, int read_err) {
  const int st = next_record();
  if (st != rt::kOk) {
    read_failed(st, read_err);
    return false;
  }
  cls = record_class();
  if (cls == kData && xnwcon != 0) {
    const Tokens t = tokens();
    for (int k = 0; k < t.n; ++k) {
      if (t.t[k].size() <= static_cast<std::size_t>(kNameLen)) continue;
      fail(142);
      xerin1 = xrecrd;
      xernam = t.t[k].substr(0, 64);
      return false;
    }
  }
  return true;
}

bool columns_follow() {
  if (std::memcmp(rec + 1, "COLUMN", 6) != 0) {
    fail(132);
    return false;
  }
  xmpsec = 4;
  if (xm == 0) {
    fail(122);
    return false;
  }
  return true;
}

std::string_view cols(int first, int last) {
  return std::string_view(rec + first, static_cast<std::size_t>(last - first + 1));
}

bool blank_cols(int first, int last) {
  for (int c = first; c <= last; ++c) {
    if (rec[c] != ' ') return false;
  }
  return true;
}

void fail(int msg) {
  xertyp = msg;
  xrtcod = 1;
}

void read_failed(int status, int err_msg) {
  fail(status == rt::kEof ? 110 : err_msg);
  // Inside the SOS section every read failure has the section's number.
  if (err_msg == 228) xertyp = 228;
}

void give_up() {
  xertyp = 0;
  xrtcod = 1;
}

Tokens tokens() {
  const int rc = xrtcod;
  Tokens t;
  xcntok(rec + 1, 0);
  while (xrtcod != 1) {
    if (xtkbeg > 0 && t.n < kMaxTokens) t.t[t.n++] = cols(xtkbeg, xtkend);
    if (xrtcod != 0) break;
    xcntok(rec + 1, 1);
  }
  xrtcod = rc;
  return t;
}

void free_fields(std::string_view kinds, Field* out) {
  const Tokens t = tokens();
  int k = 0;
  for (std::size_t f = 0; f < kinds.size(); ++f) {
    Field& d = out[f];
    d = Field{};
    if (k >= t.n) continue;
    std::string_view s = t.t[k++];
    switch (kinds[f]) {
      case kType: s = s.substr(0, 2); break;
      case kKey: s = s.substr(0, 4); break;
      case kName: s = s.substr(0, kNameLen); break;
      case kValue:
        // The sign may stand apart from its number.
        if (s == "-") {
          d.neg = true;
          s = k < t.n ? t.t[k++] : std::string_view();
        }
        break;
      default: break;
    }
    d.text = s;
  }
}

Field fixed_field(int first, int last) { return Field{cols(first, last), false}; }

bool parse_value(const Field& f, double& v) {
  // 1. A free-field token longer than the value field would be cut into a
  //    different number: refused.
  if (xnwcon != 0 && f.text.size() > static_cast<std::size_t>(kValueLen)) return false;
  // 2. Only the characters of the decimal notation may stand in the field;
  //    the conversion then refuses what is still malformed or out of range.
  for (char c : f.text) {
    const bool ok = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e' ||
                    c == 'D' || c == 'd' || c == ' ';
    if (!ok) return false;
  }
  double x = 0.0;
  if (rt::read_real_field(f.text, x) != rt::kOk) return false;
  v = f.neg ? -x : x;
  return true;
}

bool value(const Field& f, double& v) {
  if (parse_value(f, v)) return true;
  fail(163);
  xerin1 = xrecrd;
  xernam = f.text.substr(0, 64);
  return false;
}

Step section_record(bool own, int refused, int read_err) {
  Class cls;
  if (!next_classified(cls, read_err)) return kFailed;
  if (cls == kBlank) return kNext;
  if (cls == kData) return kRead;
  if (own) {
    if (cls == kComment) return kNext;
    static const char* const kKeys[6] = {"RHS   ", "RANGES", "BOUNDS", "SOS   ", "REFROW", "ENDATA"};
    for (int k = 0; k < 6; ++k) {
      if (std::memcmp(rec + 1, kKeys[k], 6) == 0) {
        xmpsec = k + 5;
        return kEnd;
      }
    }
    fail(refused);
    return kFailed;
  }
  xcnsec(rec + 1);
  if (xrtcod == 0) return kNext;
  if (xrtcod > 0) {
    xrtcod = 0;
    return kEnd;
  }
  fail(refused);
  return kFailed;
}

Step column_record(Field f[5], void (*marker)(const char* record)) {
  const Step step = section_record(false, 166, 31);
  if (step != kRead) return step;
  if (xnwcon == 0) {
    f[0] = fixed_field(5, 12);
    f[1] = fixed_field(15, 22);
    f[2] = fixed_field(25, 36);
    f[3] = fixed_field(40, 47);
    f[4] = fixed_field(50, 61);
  } else {
    free_fields("nnvnv", f);
  }
  if (marker_card(f[0], f[1], f[2])) {
    marker(rec + 1);
    if (xrtcod == 0) return kNext;
    if (xrtcod == 1) return kFailed;
  } else if (misspelled_marker(f)) {
    return kFailed;
  }
  return kRead;
}

namespace {

// A field cut to a name's length and without its trailing blanks.
std::string_view trimmed_field(const Field& f) {
  std::string_view t = f.text.substr(0, std::min<std::size_t>(f.text.size(), kNameLen));
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// True when `t` reads `word` with letters of either case.
bool same_nocase(std::string_view t, std::string_view word) {
  if (t.size() != word.size()) return false;
  for (std::size_t k = 0; k < t.size(); ++k) {
    if (std::toupper(static_cast<unsigned char>(t[k])) != std::toupper(static_cast<unsigned char>(word[k]))) {
      return false;
    }
  }
  return true;
}

// True when a field, cut to a name's length, reads `word` but for trailing
// blanks (as the name texts compare). Every COLUMNS record asks this, so it
// looks at the characters in place.
bool field_is(const Field& f, std::string_view word) {
  // A field that agrees with a word begins with the word's first character.
  if (!word.empty() && (f.text.empty() || f.text.front() != word.front())) return false;
  return trimmed_field(f) == word;
}

// The marker word, whose letters may be of either case (a quote first).
bool marker_word(const Field& f) {
  return !f.text.empty() && f.text.front() == '\'' && same_nocase(trimmed_field(f), "'MARKER'");
}

// What a marker keyword asks for, its letters of either case; kUnknownKey
// for any other word.
MarkerKey keyword_of(std::string_view kw) {
  const bool free = xnwcon != 0;
  if (same_nocase(kw, "'INTORG'")) return kIntOrg;
  if (same_nocase(kw, "'INTEND'")) return kIntEnd;
  if (same_nocase(kw, "'SOSEND'") || (free && same_nocase(kw, "'SETEND'"))) return kSosEnd;
  if (same_nocase(kw, "'SOSORG'") || (free && same_nocase(kw, "'SETORG'"))) return kSosOrg;
  return kUnknownKey;
}

// A marker card refused at its record: 0144 with the word that is not
// understood.
void unknown_word(std::string_view word) {
  fail(144);
  xerin1 = xrecrd;
  xernam = word.substr(0, 64);
}

}  // namespace

bool marker_card(const Field& col, const Field& row1, const Field& value1) {
  if (marker_word(row1)) return true;
  return (field_is(col, "S1") || field_is(col, "S2") || field_is(col, "LI")) && marker_word(value1);
}

bool misspelled_marker(const Field f[5]) {
  // The keyword stands where a marker card has it: columns 40-47, or the
  // token after the marker word (which follows the name and, on a set
  // marker, its type).
  const int at = xnwcon == 0 ? 3 : 2;
  for (int k = at; k <= 3; ++k) {
    const std::string_view kw = trimmed_field(f[k]);
    if (kw.size() < 2 || kw.front() != '\'' || keyword_of(kw) == kUnknownKey) continue;
    unknown_word(trimmed_field(f[xnwcon == 0 ? 1 : k - 1]));
    return true;
  }
  return false;
}

bool marker_fields(Marker& m) {
  m = Marker{};
  if (xnwcon == 0) {
    if (!(blank_cols(25, 36) && blank_cols(50, 61))) return false;
    m.type = cols(2, 3);
    m.name = cols(5, 12);
    m.keyword = cols(40, 47);
    return true;
  }
  // Free fields: [type] name, the marker word, the keyword (a value after it
  // has no use).
  const Tokens t = tokens();
  int k = 0;
  if (t.n > 0 && (t.t[0] == "LI" || t.t[0] == "S1" || t.t[0] == "S2")) m.type = t.t[k++];
  if (k < t.n) m.name = t.t[k++].substr(0, kNameLen);
  ++k;
  if (k < t.n) {
    // A number after the marker word makes the card an entry of a row of
    // that name.
    Field v{t.t[k], false};
    double x = 0.0;
    if (parse_value(v, x)) return false;
    m.keyword = t.t[k].substr(0, 64);
  }
  return true;
}

MarkerKey read_marker(Marker& m) {
  if (!marker_fields(m)) {
    xrtcod = 2;
    return kNoKey;
  }
  xrtcod = 0;
  // 1. The keyword; a word that is none is refused at its card.
  const std::string_view kw = m.keyword.trimmed();
  if (kw.empty()) return kNoKey;
  const MarkerKey key = keyword_of(kw);
  if (key == kUnknownKey) {
    unknown_word(kw);
    return kNoKey;
  }
  // 2. Its place among the open blocks.
  bool in_order = true;
  switch (key) {
    case kIntOrg: in_order = xintmk == 0 && xsosmk == 0; break;
    case kIntEnd: in_order = xintmk != 0 && xsosmk == 0; break;
    case kSosEnd: in_order = xsosmk != 0; break;
    default: break;
  }
  if (!in_order) {
    fail(170);
    xerin1 = xrecrd;
    return kNoKey;
  }
  return key;
}

void make_integer(int j) {
  if ((xkey[j] & kKeyInteger) == 0) ++xmxj;
  xkey[j] |= kKeyInteger;
}

bool too_large(double v) {
  const double maxel = xgmxel();
  if (std::fabs(v) <= maxel) return false;
  fail(167);
  xerre1 = v;
  xerre2 = maxel;
  xerin1 = xrecrd;
  return true;
}

ftext<kNameLen> entered_name(bool row, int i) {
  if (xnwcon == 0) {
    const int e = row ? i : xm + i;
    if (xx == nullptr || e < 1) return {};
    return ftext<kNameLen>(std::string_view(reinterpret_cast<const char*>(&xx[e]), 8));
  }
  const int k = row ? xrnoff + i : i;
  if (xrcnam == nullptr || xrcptr == nullptr || xrclen == nullptr || k < 1 || xrclen[k] <= 0) return {};
  return ftext<kNameLen>(std::string_view(xrcnam + xrcptr[k], static_cast<std::size_t>(xrclen[k])));
}

void duplicate_entry(const ftext<kNameLen>& col, const ftext<kNameLen>& row) {
  fail(161);
  xerin2 = xrecrd;
  xernam = std::string(col.trimmed()) + " " + std::string(row.trimmed());
}

ftext<kNameLen> name_of(std::string_view s) { return ftext<kNameLen>(s); }

bool same64(const ftext<kNameLen>& name, const ftext<64>& param) {
  // Both are padded with blanks to 64 characters and more: without their
  // trailing blanks they agree exactly when their first 64 characters do.
  static_assert(kNameLen >= 64);
  return std::memcmp(name.c, param.c, 64) == 0;
}

int choose_vector(ftext<64>& param, const ftext<kNameLen>& v, VectorChoice& c) {
  if (!c.chosen) {
    if (param.is_blank()) param = v.view().substr(0, 64);
    c.chosen = true;
  }
  if (same64(v, param)) {
    if (c.block == 2) return -1;
    c.block = 1;
    return 1;
  }
  if (c.block == 1) c.block = 2;
  return 0;
}

void note_report_failure() {
  if (xrtcod != 0 && state.report_rc == 0) {
    state.report_rc = xrtcod;
    state.report_msg = xertyp;
    state.report_unit = xerunt;
    state.report_file = xerfil;
  }
  // Later messages of the read name the model file again.
  xrtcod = 0;
  xertyp = 0;
  xerunt = xmpsun;
  xerfil = xfnmps;
}

}  // namespace orbe::mps

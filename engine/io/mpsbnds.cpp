// The MPS sections RHS, RANGES, BOUNDS (twelve or nine bound types) and SOS.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "engine/io/mpsrec.h"
#include "engine/core/namehash.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

using mps::cols;
using mps::Field;
using Name = ftext<mps::kNameLen>;

using mps::Step;
using mps::kNext;
using mps::kRead;
using mps::kEnd;
using mps::kFailed;

// The five fields of an RHS or RANGES record: vector, row 1, value 1, row 2, value 2.
void pair_fields(Field* f) {
  if (xnwcon == 0) {
    f[0] = mps::fixed_field(5, 12);
    f[1] = mps::fixed_field(15, 22);
    f[2] = mps::fixed_field(25, 36);
    f[3] = mps::fixed_field(40, 47);
    f[4] = mps::fixed_field(50, 61);
  } else {
    mps::free_fields("nnvnv", f);
  }
}

// The gap columns of a fixed-field record; with `second` also those of the
// second pair. False (the read gives up) when one is not blank.
bool gaps_blank(bool second) {
  if (xnwcon != 0) return true;
  if (!(mps::blank_cols(23, 24) && mps::blank_cols(37, 39))) return false;
  return !second || (mps::blank_cols(48, 49) && mps::rec[62] == ' ');
}

// Clears the row marks left by COLUMNS (the rows of the last column) and by
// the previous RHS or RANGES section, in time of the marks set.
void clear_row_marks() {
  mps::ReadState& st = mps::state;
  if (!st.column_marks_cleared) {
    st.column_marks_cleared = true;
    if (xn > 0) {
      for (int p = xjcp[xn]; p <= xnzero; ++p) xrwmrk[xia[p]] = 0;
    }
  }
  for (int i : st.marked_rows) xrwmrk[i] = 0;
  st.marked_rows.clear();
}

void mark_row(int i) {
  xrwmrk[i] = 1;
  mps::state.marked_rows.push_back(i);
}

// Row i found by the last look-up, or 0.
int find_row(const Name& row) {
  xhsmod = 1;
  xhsrow(row);
  const int i = xrtcod == 1 ? xhsidx : 0;
  xrtcod = 0;
  return i;
}

int find_column(const Name& col) {
  xhsmod = 1;
  xhscol(col);
  const int j = xrtcod == 1 ? xhsidx : 0;
  xrtcod = 0;
  return j;
}

void unknown_row(const Name& row) {
  mps::fail(162);
  xerin1 = xrecrd;
  xernam = mps::msg_name(row);
}

// ---- RHS ----

bool rhs_entry(const Name& row, const Field& vf) {
  double v = 0.0;
  const int i = find_row(row);
  // 1. The objective row's right-hand side is minus the objective constant.
  if (i == 0) {
    if (!mps::same64(row, xobj)) {
      unknown_row(row);
      return false;
    }
    if (!mps::value(vf, v)) return false;
    if (std::fabs(v) > xdropm) xobjcn = -v;
    return true;
  }
  if (!mps::value(vf, v)) return false;
  const int code = std::abs(xinact[i]);
  // 3. A set row: the members sum to 1.
  if (code >= 5) {
    if (v != 1.0) {
      mps::fail(182);
      xerre1 = v;
      return false;
    }
    xinact[i] = code == 5 || code == 8 ? 4 : 2;
    return true;
  }
  // 2. A constraint row moves the bounds of its logical.
  if (xrwmrk[i] != 0) {
    mps::fail(186);
    xernam = mps::msg_name(row);
    xerin1 = xrecrd;
    return false;
  }
  mark_row(i);
  if (std::fabs(v) <= xdropm) return true;
  if (mps::too_large(v)) return false;
  const int l = xn + i;
  if (code == 2 || code == 4) xlb[l] = -v;
  if (code == 3 || code == 4) xub[l] = -v;
  return true;
}

// ---- RANGES ----

bool range_entry(const Name& row, const Field& vf) {
  const int i = find_row(row);
  if (i == 0) {
    unknown_row(row);
    return false;
  }
  double r = 0.0;
  if (!mps::value(vf, r)) return false;
  if (xrwmrk[i] != 0) {
    mps::fail(203);
    xernam = mps::msg_name(row);
    return false;
  }
  mark_row(i);
  const int code = std::abs(xinact[i]);
  if (code == 1 || code >= 5) {
    mps::fail(125);
    xernam = mps::msg_name(row);
    return false;
  }
  const bool big = std::fabs(r) > xdropm;
  if (big && mps::too_large(r)) return false;
  const int l = xn + i;
  if (code == 2) {
    // b - |R| <= activity <= b
    if (big) {
      xub[l] = xlb[l] + std::fabs(r);
    } else {
      xub[l] = xlb[l];
      xinact[i] = 4;
    }
  } else if (code == 3) {
    // b <= activity <= b + |R|
    if (big) {
      xlb[l] = xub[l] - std::fabs(r);
    } else {
      xlb[l] = xub[l];
      xinact[i] = 4;
    }
  } else if (big && r < 0.0) {
    // b + R <= activity <= b
    xub[l] = xlb[l] - r;
    xinact[i] = 2;
  } else if (big) {
    // b <= activity <= b + R
    xlb[l] = xub[l] - r;
    xinact[i] = 3;
  }
  if (big) ++xcntw;
  return true;
}

// The records of an RHS or RANGES section.
void pair_section(bool rhs) {
  const int refused = rhs ? 185 : 202, twice = rhs ? 184 : 201;
  ftext<64>& param = rhs ? xrhs : xrange;
  // 1. No row is given yet in this section.
  clear_row_marks();
  mps::VectorChoice choice;
  for (;;) {
    const Step step = mps::section_record(true, refused, 31);
    if (step == kFailed) return;
    if (step == kEnd) break;
    if (step == kNext) continue;
    // 2. A record of the chosen vector.
    Field f[5];
    pair_fields(f);
    const int c = mps::choose_vector(param, Name(f[0].text), choice);
    if (c < 0) {
      mps::fail(twice);
      return;
    }
    if (c == 0) continue;
    const Name row1(f[1].text), row2(f[3].text);
    if (rhs && row1.is_blank()) {
      mps::fail(126);
      return;
    }
    if (!gaps_blank(!row2.is_blank())) {
      mps::give_up();
      return;
    }
    if (!(rhs ? rhs_entry(row1, f[2]) : range_entry(row1, f[2]))) return;
    if (!row2.is_blank() && !(rhs ? rhs_entry(row2, f[4]) : range_entry(row2, f[4]))) return;
  }
  xrtcod = 0;
}

// ---- BOUNDS ----

enum BoundType { kLO = 1, kUP, kFX, kFR, kMI, kPL, kBV, kUI, kLI, kSC, kSI, kPI };

int bound_type(const ftext<2>& t, int types) {
  static const char* const kTypes[12] = {"LO", "UP", "FX", "FR", "MI", "PL", "BV", "UI", "LI", "SC", "SI", "PI"};
  for (int k = 0; k < types; ++k) {
    if (std::memcmp(t.c, kTypes[k], 2) == 0) return k + 1;
  }
  return 0;
}

// The bound rules of one BOUNDS section.
class Bounds {
 public:
  explicit Bounds(bool twelve) : twelve_(twelve) {}

  // Applies bound type t with value v (the value field blank: `vblank`) to
  // column j; false on a conflict (0226).
  bool apply(int t, int j, double v, bool vblank) {
    std::int32_t& key = xkey[j];
    const bool member = (key & kKeySos) != 0;
    switch (t) {
      case kLO: return lower(j, v);
      case kUP: return upper(j, v);
      case kFX:
        if (state(j) == 0) {
          key |= kMpsLower | kMpsUpper;
          xlb[j] = xub[j] = v;
          return true;
        }
        return state(j) == 3 && xlb[j] == v && xub[j] == v;
      case kFR:
        if (state(j) == 0) {
          key |= kMpsLower | kMpsUpper;
          xlb[j] = -xinf;
          xub[j] = xinf;
          return true;
        }
        return state(j) == 3 && xlb[j] == -xinf && xub[j] == xinf;
      case kMI:
        if (state(j) & 1) return xlb[j] == -xinf;
        if (member) return false;
        if (state(j) == 0) {
          key |= kMpsUpper;
          xub[j] = 0.0;
        }
        key |= kMpsLower;
        xlb[j] = -xinf;
        return true;
      case kPL:
        if (state(j) >= 2) return xub[j] == xinf;
        if (member) return false;
        key |= kMpsUpper;
        xub[j] = xinf;
        return true;
      case kBV: {
        const int s = state(j);
        if ((s & 1) && xlb[j] != 0.0) return false;
        if ((s & 2) && xub[j] != 1.0) return false;
        key |= kMpsLower | kMpsUpper;
        xlb[j] = 0.0;
        xub[j] = 1.0;
        make_integer(j);
        key |= kKeyBinary;
        return true;
      }
      case kUI:
        make_integer(j);
        return upper(j, v);
      case kLI:
        make_integer(j);
        if (v == 0.0) {
          xub[j] = xinf;
          if (!twelve_) key |= kMpsUpper;
        }
        return lower(j, v);
      case kSC:
      case kSI: return semi(t == kSI, j, v, vblank);
      case kPI: {
        const int s = state(j);
        if ((s & 2) && v >= xub[j]) return false;
        if ((s & 1) && v <= xlb[j]) return false;
        make_integer(j);
        key |= kMpsPartInt;
        ++xnspc1;
        xcospi[j] = v;
        return true;
      }
      default: return false;
    }
  }

  // Section end: the lower bound of a semicontinuous or semi-integer column
  // becomes its threshold xsowsc and the column may take 0.
  bool finish() {
    for (std::size_t k = 0; k < semi_.size(); ++k) {
      const int j = semi_[k];
      if (xlb[j] == 0.0 || xlb[j] == xtolin) {
        // No positive threshold was given: the smallest non-zero value is the
        // tolerance, which needs a finite upper value.
        if (xub[j] >= xinf) {
          conflict_col_ = j;
          conflict_rec_ = semi_record_[k];
          return false;
        }
        xsowsc[j] = xtolin;
      } else {
        xsowsc[j] = xlb[j];
      }
      xlb[j] = 0.0;
    }
    return true;
  }
  int conflict_col() const { return conflict_col_; }
  int conflict_record() const { return conflict_rec_; }

 private:
  static int state(int j) { return ((xkey[j] & kMpsLower) ? 1 : 0) + ((xkey[j] & kMpsUpper) ? 2 : 0); }
  static bool is_semi(int j) { return (xkey[j] & (kKeySemiCont | kKeySemiInt)) != 0; }
  static void make_integer(int j) { mps::make_integer(j); }

  bool lower(int j, double v) {
    std::int32_t& key = xkey[j];
    if (key & kKeySos) {
      // On a set member the value is the column's weight in its first set.
      const int p = first_position(j);
      if (p > 0) xsogew[p] = twelve_ ? v : -v;
      xlb[j] = 0.0;
      key |= kMpsLower;
      return true;
    }
    const int s = state(j);
    if (s & 1) return v == xlb[j];
    if (s == 2 && v > xub[j]) return false;
    if (twelve_ && is_semi(j) && xlb[j] < 0.0) return false;
    if (twelve_ && (key & kMpsPartInt) && v <= xcospi[j]) return false;
    key |= kMpsLower;
    xlb[j] = v;
    return true;
  }

  bool upper(int j, double v) {
    std::int32_t& key = xkey[j];
    if (twelve_ && is_semi(j)) {
      xcospi[j] = v;
      return true;
    }
    if (state(j) < 2) {
      if ((state(j) & 1) && xlb[j] > v) return false;
      if (twelve_ && (key & kMpsPartInt) && xcospi[j] >= v) return false;
      key |= kMpsUpper;
      xub[j] = v;
      return true;
    }
    if (v == xub[j]) return true;
    if (xlb[j] == -xinf && xub[j] == 0.0) {
      // The upper bound 0 that MI set gives way to the one given now.
      xub[j] = v;
      return true;
    }
    return false;
  }

  bool semi(bool integer, int j, double v, bool vblank) {
    std::int32_t& key = xkey[j];
    if (!integer && (key & kKeyInteger)) return false;
    if (xlb[j] < 0.0) return false;
    if (integer) {
      xlb[j] = xlb[j] == 0.0 ? 1.0 : std::trunc(xlb[j]);
    } else if (xlb[j] == 0.0) {
      xlb[j] = xtolin;
    }
    xcospi[j] = xub[j] < xinf ? xub[j] : 0.0;
    xub[j] = vblank ? xinf : v;
    if (!is_semi(j)) {
      semi_.push_back(j);
      semi_record_.push_back(xrecrd);
    }
    if (integer) {
      ++xntyp4;
      key |= kKeySemiInt;
      make_integer(j);
    } else {
      ++xntyp3;
      key |= kKeySemiCont;
    }
    return true;
  }

  // Position of column j in the first set that holds it (0 when none).
  static int first_position(int j) {
    mps::ReadState& st = mps::state;
    if (!st.first_position_valid) {
      st.first_position_valid = true;
      st.first_position.assign(static_cast<std::size_t>(xn) + 1, 0);
      if (xsoptr != nullptr && xsovar != nullptr && xsetno > 0) {
        for (int p = xsoptr[xsetno + 1] - 1; p >= 1; --p) {
          const int c = xsovar[p];
          if (c >= 1 && c <= xn) st.first_position[c] = p;
        }
      }
    }
    return st.first_position[j];
  }

  bool twelve_;
  std::vector<int> semi_;         // semicontinuous and semi-integer columns in the order of their records
  std::vector<int> semi_record_;  // the record that made each of them semi
  int conflict_col_ = 0;
  int conflict_rec_ = 0;
};

// A bound that contradicts an earlier one: 0226 with the column and the
// record that gave it.
void conflict(const Name& col, int record) {
  mps::fail(226);
  xernam = mps::msg_name(col);
  xerin1 = record;
}

void bounds_section(bool twelve) {
  if (xoutlv >= 2) xlogfm("(3X,A)", {"bound section"});
  // 1. Kind counts of this section.
  xntyp3 = xnspc1 = xntyp4 = 0;
  Bounds rules(twelve);
  mps::VectorChoice choice;
  const bool fixed = xnwcon == 0;
  for (;;) {
    const Step step = mps::section_record(false, 228, 31);
    if (step == kFailed) return;
    if (step == kEnd) break;
    if (step == kNext) continue;
    // 2. A record of the chosen bound vector: type and column.
    Field f[4];
    if (fixed) {
      f[0] = mps::fixed_field(2, 3);
      f[1] = mps::fixed_field(5, 12);
      f[2] = mps::fixed_field(15, 22);
      f[3] = mps::fixed_field(25, 36);
    } else {
      mps::free_fields("tnnv", f);
    }
    const int c = mps::choose_vector(xbound, Name(f[1].text), choice);
    if (c < 0) {
      mps::fail(222);
      return;
    }
    if (c == 0) continue;
    if (!gaps_blank(false)) {
      mps::give_up();
      return;
    }
    const ftext<2> type(f[0].text);
    const int t = bound_type(type, twelve ? 12 : 9);
    if (t == 0) {
      mps::fail(224);
      xernam = type.view();
      xerin1 = xrecrd;
      return;
    }
    const Name col(f[2].text);
    const int j = find_column(col);
    if (j == 0) {
      // Not a column of the model: listed in the warnings, no error.
      xcnwrn(col);
      mps::note_report_failure();
      continue;
    }
    // 3. The value, for the types that have one.
    double v = 0.0;
    const bool vblank = ftext<mps::kValueLen>(f[3].text).is_blank() && !f[3].neg;
    if (t != kFR && t != kMI && t != kPL && t != kBV) {
      if (!mps::value(f[3], v)) return;
      if (std::fabs(v) <= xdropm) v = 0.0;
    }
    // 4. The bound rules.
    if (!rules.apply(t, j, v, vblank)) {
      conflict(col, xrecrd);
      return;
    }
    // The record stays known for a message about the column's bounds.
    std::vector<int>& records = mps::state.bound_record;
    if (records.size() <= static_cast<std::size_t>(j)) records.resize(static_cast<std::size_t>(xn) + 1, 0);
    records[static_cast<std::size_t>(j)] = xrecrd;
  }
  // 5. Thresholds of the semi columns.
  if (!rules.finish()) {
    conflict(mps::entered_name(false, rules.conflict_col()), rules.conflict_record());
    return;
  }
  xrtcod = 0;
}

// ---- SOS ----

// Opens set xsetno + 1 of kind `kind`; false when the layout has no room.
bool open_sos(std::int32_t kind) {
  if (xsoptr == nullptr || xsetno + 1 > xnsose) {
    mps::fail(130);
    return false;
  }
  ++xsetno;
  xsoptr[xsetno + 1] = xsoptr[xsetno];
  xrkey[xmmax + xsetno] = kind;
  return true;
}

}  // namespace

int xbdrec(int j) {
  const std::vector<int>& records = mps::state.bound_record;
  return j >= 1 && static_cast<std::size_t>(j) < records.size() ? records[static_cast<std::size_t>(j)] : 0;
}

// Reads the RHS section.
void xcnrhs() {
  if (xoutlv >= 2) xlogfm("(3X,A)", {"rhs section"});
  pair_section(true);
}

// Reads the RANGES section.
void xcnrng() {
  if (xoutlv >= 2) xlogfm("(3X,A)", {"range section"});
  pair_section(false);
}

// Reads the BOUNDS section with twelve bound types.
void xcnbnd() { bounds_section(true); }

// Reads the BOUNDS section with the nine classic bound types.
void xcnbd9() { bounds_section(false); }

// Reads the SOS section.
void xcnsos() {
  if (xoutlv >= 2) xlogfm("(3X,A)", {"sos section"});
  // 1. Start.
  if (xsoptr != nullptr) xsoptr[1] = 1;
  xnewbb = 1;
  int refstate = 0;          // 0 no reference row yet, 2 the current set has one, 3 and an earlier too, 1 an earlier only
  int ref = 0;               // reference row of the current set
  std::int32_t kind = kSetS1;  // kind of the last header (S1 before any)
  std::unordered_set<long long> appended;  // (column, row) of the elements appended here
  for (;;) {
    const Step step = mps::section_record(false, 228, 228);
    if (step == kFailed) return;
    if (step == kEnd) break;
    if (step == kNext) continue;
    const mps::Tokens t = mps::tokens();
    if (t.n == 0) continue;
    // 2. A header opens the next set.
    if (t.t[0] == "S1" || t.t[0] == "S2" || t.t[0] == "S3") {
      kind = t.t[0] == "S1" ? kSetS1 : t.t[0] == "S2" ? kSetS2 : kSetThird;
      if (!open_sos(kind)) return;
      ref = t.n > 1 ? find_row(Name(t.t[1])) : 0;
      if (ref > 0) {
        const int l = xn + ref;
        xlb[l] = -1.0;
        if (std::abs(xinact[ref]) == 4) xub[l] = -1.0;
        refstate = refstate > 0 ? 3 : 2;
      } else if (refstate > 0) {
        refstate = 1;
      }
      continue;
    }
    // 3. A member: column, a token without effect, weight.
    const Name col(t.t[0].substr(0, mps::kNameLen));
    const int j = find_column(col);
    if (j == 0) {
      xcnwrn(col);
      mps::note_report_failure();
      continue;
    }
    Field wf;
    if (t.n > 2) wf.text = t.t[2];
    if (xnwcon != 0 && wf.text == "-") {
      wf.neg = true;
      wf.text = t.n > 3 ? t.t[3] : std::string_view();
    }
    double w = 0.0;
    if (!mps::parse_value(wf, w)) {
      mps::fail(228);
      return;
    }
    if (std::fabs(w) <= xdropm) w = 0.0;
    // A member before any set opens one of the first kind.
    if (xsetno == 0 && !open_sos(kSetS1)) return;
    const int p = xsoptr[xsetno + 1];
    if (xsovar == nullptr || xsogew == nullptr || p < 1 || p > xnspc2) {
      mps::fail(156);
      return;
    }
    std::int32_t& key = xkey[j];
    key |= kKeySos;
    xsovar[p] = j;
    mps::state.first_position_valid = false;
    if (ref > 0) {
      // The element (ref, 1.0) goes behind the matrix, out of column order.
      if (xnzero >= xnzmax) {
        mps::fail(156);
        return;
      }
      bool twice = !appended.insert(static_cast<long long>(j) << 32 | static_cast<unsigned>(ref)).second;
      for (int q = xjcp[j]; q < xjcp[j + 1] && !twice; ++q) twice = xia[q] == ref;
      if (twice) {
        mps::duplicate_entry(col, mps::entered_name(true, ref));
        return;
      }
      if (!mps::state.elcol) {
        for (int c = 1; c <= xn; ++c) {
          for (int q = xjcp[c]; q < xjcp[c + 1]; ++q) xelcol[q] = c;
        }
        mps::state.elcol = true;
        ximrst = 3;
      }
      ++xnzero;
      xa[xnzero] = 1.0;
      xia[xnzero] = ref;
      xelcol[xnzero] = j;
    }
    if (kind == kSetS2) {
      key |= kKeyS2;
      ++xnsos2;
      if ((key & kMpsUpper) == 0) xub[j] = 1.0;
    } else if (kind == kSetS1) {
      key |= kKeyS1;
      ++xnsos1;
      if ((key & kMpsUpper) == 0) xub[j] = 1.0;
    } else {
      mps::make_integer(j);
      key |= kKeyBinary;
      ++xnsos3;
      if (xlpmip > 0) xub[j] = 1.0;
    }
    xsogew[p] = w;
    ++xsoptr[xsetno + 1];
  }
  // 4. Appended elements are put into column order when the read ends.
  if (refstate > 0 && mps::state.elcol) mps::state.regenerate = true;
  xrtcod = 0;
}

}  // namespace orbe

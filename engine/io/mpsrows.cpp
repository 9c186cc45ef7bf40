// The MPS sections ROWS and COLUMNS with their MARKER cards.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "engine/io/mpsrec.h"
#include "engine/core/namehash.h"

namespace orbe {

namespace {

using mps::cols;
using mps::Field;
using Name = ftext<mps::kNameLen>;

constexpr std::int32_t kSetKinds = kSetS1 | kSetS2 | kSetThird;

// Type code of a row type field: 1 N, 2 L, 3 G, 4 E, 0 unknown.
int row_code(const ftext<2>& t) {
  static const struct {
    const char* text;
    int code;
  } kTypes[] = {{"L ", 2}, {"LT", 2}, {" L", 2}, {"G ", 3}, {"GT", 3}, {" G", 3},
                {"E ", 4}, {"EQ", 4}, {" E", 4}, {"N ", 1}, {" N", 1}};
  for (const auto& e : kTypes) {
    if (std::memcmp(t.c, e.text, 2) == 0) return e.code;
  }
  return 0;
}

// A name that is already present: its number, the record and the name.
void duplicate(int msg, int index, const Name& name) {
  mps::fail(msg);
  xerin1 = index;
  xerin2 = xrecrd;
  xernam = mps::msg_name(name);
}

// The failures of an insert into a name table.
void insert_failed(bool rows, const Name& name) {
  switch (xrtcod) {
    case 1: duplicate(rows ? 128 : 157, xhsidx, name); break;
    case -1: mps::fail(rows ? 129 : 158); break;
    case -2: mps::fail(rows ? 130 : 159); break;
    default: mps::fail(143); break;  // the user sizes the name space by xdfnal
  }
}

// Logical bounds of a row of type code `code`.
void logical_bounds(int code, double& lo, double& up) {
  switch (code) {
    case 1: lo = -xinf; up = xinf; break;
    case 2: lo = 0.0; up = xinf; break;
    case 3: lo = -xinf; up = 0.0; break;
    case 4: lo = 0.0; up = 0.0; break;
    case 5: lo = -1.0; up = -1.0; break;
    default: lo = -1.0; up = xinf; break;
  }
}

// Enters column j as the next member of the set being filled; false after a
// failure.
bool set_member(int j) {
  // 1. The member list.
  const int p = xsoptr[xsetno + 1];
  if (xsovar == nullptr || xsogew == nullptr || p < 1 || p > xnspc2) {
    mps::fail(156);
    return false;
  }
  xsovar[p] = j;
  xsogew[p] = 0.0;
  ++xsoptr[xsetno + 1];
  // 2. The kind of the set (its own key bits tell it also when its reference
  //    row carries sets of several kinds).
  const std::int32_t kind = xrkey[xmmax + xsetno];
  if (kind & kSetThird) {
    xkey[j] |= kKeySos | kKeyBinary;
    mps::make_integer(j);
    ++xnsos3;
    if (xlpmip > 0) xub[j] = 1.0;
  } else if (kind & kSetS2) {
    xkey[j] |= kKeySos | kKeyS2;
    ++xnsos2;
    xub[j] = 1.0;
  } else {
    xkey[j] |= kKeySos | kKeyS1;
    ++xnsos1;
    xub[j] = 1.0;
  }
  // 3. With a reference row the member has the entry 1.0 in it.
  if (xsosmk > 0) {
    const int r = xsosmk;
    if (xnzero >= xnzmax) {
      mps::fail(156);
      return false;
    }
    if (xrwmrk[r] != 0) {
      mps::duplicate_entry(mps::entered_name(false, j), mps::entered_name(true, r));
      return false;
    }
    ++xnzero;
    xa[xnzero] = 1.0;
    xia[xnzero] = r;
    xrwmrk[r] = 1;
  }
  return true;
}

// One (row, value) pair of a COLUMNS record for column j; false after a failure.
bool column_entry(int j, std::string_view col, std::string_view row_field, const Field& vf) {
  double v = 0.0;
  if (!mps::value(vf, v)) return false;
  const std::string_view row = mps::name_view(row_field);
  xhsmod = 1;
  mps::hash_row(row_field);
  if (xrtcod == 1) {
    const int i = xhsidx;
    xrtcod = 0;
    if (std::fabs(v) <= xdropm) return true;
    if (mps::too_large(v)) return false;
    if (xnzero >= xnzmax) {
      mps::fail(156);
      return false;
    }
    if (xrkey[i] & kSetKinds) {
      // A set row takes entries only from the members of its sets.
      if (xsosmk != 0) return true;
      mps::fail(165);
      xerin1 = -1;
      xernam = std::string(col) + " " + std::string(row);
      return false;
    }
    if (xrwmrk[i] != 0) {
      mps::duplicate_entry(Name(col), Name(row));
      return false;
    }
    ++xnzero;
    xa[xnzero] = v;
    xia[xnzero] = i;
    xrwmrk[i] = 1;
    return true;
  }
  xrtcod = 0;
  if (ftext<64>::trim_right(row.substr(0, std::min<std::size_t>(row.size(), 64))) == xobj.trimmed()) {
    // The objective row gives the cost; a later entry replaces an earlier one.
    if (std::fabs(v) <= xdropm) return true;
    if (mps::too_large(v)) return false;
    xcost[j] = v;
    return true;
  }
  mps::fail(162);
  xerin1 = xrecrd;
  xernam = mps::msg_name(row);
  return false;
}

// Opens a special ordered set from a SOSORG marker named `name` of type `type`.
void open_set(const ftext<2>& type, const Name& name) {
  // 1. Kind.
  std::int32_t kind = 0;
  if (type == "S2") {
    kind = kSetS2;
  } else if (type == "S1") {
    kind = kSetS1;
  } else if (type.is_blank()) {
    kind = kSetThird;
  } else {
    mps::fail(175);
    xernam = mps::msg_name(name);
    xerin1 = xrecrd;
    return;
  }
  // 2. Room for one more set (none without the counting pass).
  if (xsoptr == nullptr || xsetno + 1 > xnsose) {
    mps::fail(130);
    return;
  }
  // 3. A row of the marker's name is the reference row: an equation or a
  //    less-or-equal row without a set of this kind.
  xhsmod = 1;
  xhsrow(name);
  const int r = xrtcod == 1 ? xhsidx : 0;
  xrtcod = 0;
  if (r > 0) {
    if (xrkey[r] & kind) {
      mps::fail(172);
      xernam = mps::msg_name(name);
      return;
    }
    const int code = std::abs(xinact[r]);
    if (code != 4 && code != 2) {
      mps::fail(177);
      xernam = mps::msg_name(name);
      return;
    }
    xinact[r] = 5;
  }
  // 4. Counts and the new, empty set.
  if (kind == kSetS2) {
    ++xnsos2;
    xnewbb = 1;
  } else if (kind == kSetS1) {
    ++xnsos1;
    xnewbb = 1;
  } else {
    ++xnsos3;
  }
  xsosmk = r > 0 ? r : -1;
  ++xsetno;
  xsoptr[xsetno + 1] = xsoptr[xsetno];
  if (r > 0) xrkey[r] |= kind;
  xrkey[xmmax + xsetno] = kind;
}

}  // namespace

// Reads the ROWS section.
void xcnrow() {
  // 1. Log line; no objective yet.
  if (xoutlv >= 2) xlogfm("(3X,A)", {"row section"});
  bool objective = false;
  const bool fixed = xnwcon == 0;
  for (;;) {
    // 2. Next record; a card ends the section.
    mps::Class cls;
    if (!mps::next_classified(cls)) return;
    if (cls == mps::kBlank || cls == mps::kComment) continue;
    if (cls == mps::kCard) break;
    // 3. Type and name.
    ftext<2> type;
    Name name;
    if (fixed) {
      type = cols(2, 3);
      name = cols(5, 12);
    } else {
      Field f[2];
      mps::free_fields("tn", f);
      type = f[0].text;
      name = f[1].text;
    }
    if (name.is_blank()) {
      mps::fail(126);
      return;
    }
    // 4. Row type.
    int code = row_code(type);
    if (code == 0) {
      mps::fail(125);
      xernam = type.view();
      return;
    }
    // 5. The first N row is the objective (unless xobj names another one).
    if (code == 1) {
      if (xobj.is_blank()) xobj = name.view().substr(0, 64);
      if (mps::same64(name, xobj)) {
        objective = true;
        continue;
      }
    }
    // 6. Enter the row.
    xhsmod = 2;
    xhsrow(name);
    if (xrtcod != 0) {
      insert_failed(true, name);
      return;
    }
    xinact[xm] = code;
  }
  // 7. Only COLUMNS may follow.
  if (!mps::columns_follow()) return;
  if (!objective) {
    mps::fail(123);
    return;
  }
  const Name obj(xobj.view());
  xhsmod = 1;
  xhsrow(obj);
  if (xrtcod == 1) {
    duplicate(128, xhsidx, obj);
    return;
  }
  xrtcod = 0;
}

// Reads the COLUMNS section with its MARKER cards.
void xcncol() {
  // 1. Log line and start state.
  if (xoutlv >= 2) xlogfm("(3X,A)", {"columns section"});
  xsosmk = xintmk = 0;
  for (int i = 1; i <= xm; ++i) xrwmrk[i] = 0;
  for (int k = 1; k <= xmmax + xsetno; ++k) xrkey[k] = 0;
  xnsos1 = xnsos2 = xnsos3 = xnsos = 0;
  const bool fixed = xnwcon == 0;
  // The names of a record are taken as views of its fields (no padded name
  // texts per record); the current column's name is kept as a copy.
  std::string prev;  // name of the current column, trailing blanks removed
  int j = 0;         // the current column (0 before the first)
  for (;;) {
    // 2. Next record with its fields; cards go to the keyword table, MARKER
    //    cards to xcnmrk.
    Field f[5];
    const mps::Step step = mps::column_record(f, xcnmrk);
    if (step == mps::kFailed) return;
    if (step == mps::kEnd) break;
    if (step == mps::kNext) continue;
    // 3. The names of the record.
    std::string_view col = mps::name_view(f[0].text);
    // 4. A new column, unless the record continues the current one (a blank
    //    fixed-field column name means the previous column).
    if (fixed && col.empty()) col = prev;
    if (j == 0 && col.empty()) {
      mps::fail(152);
      xerin1 = xrecrd;
      return;
    }
    if (j == 0 || col != prev) {
      if (j > 0) {
        for (int p = xjcp[j]; p <= xnzero; ++p) xrwmrk[xia[p]] = 0;
      }
      xhsmod = 2;
      mps::hash_col(f[0].text);
      if (xrtcod != 0) {
        insert_failed(false, Name(col));
        return;
      }
      j = xhsidx;
      prev.assign(col);
      col = prev;
      xjcp[j] = xnzero + 1;
      xkey[j] = 0;
      xlb[j] = 0.0;
      xub[j] = xinf;
      xcost[j] = 0.0;
      if (xsosmk != 0 && !set_member(j)) return;
      if (xintmk != 0) {
        // Inside INTORG .. INTEND: a 0-1 column unless BOUNDS says otherwise.
        mps::make_integer(j);
        xkey[j] |= kKeyBinary;
        xub[j] = 1.0;
        ++mps::state.int_block_columns;
      }
    }
    // 5. The gap columns, then the pairs.
    if (fixed && !(mps::blank_cols(23, 24) && mps::blank_cols(37, 39))) {
      mps::give_up();
      return;
    }
    if (!mps::name_view(f[1].text).empty() && !column_entry(j, col, f[1].text, f[2])) return;
    if (!mps::name_view(f[3].text).empty()) {
      if (fixed && !(mps::blank_cols(48, 49) && mps::rec[62] == ' ')) {
        mps::give_up();
        return;
      }
      if (!column_entry(j, col, f[3].text, f[4])) return;
    }
  }
  // 6. End of the matrix; the logicals get their bounds from the row types.
  //    An integer block still open made every column after its INTORG
  //    integer: the read says so once it has succeeded.
  mps::state.unclosed_int_block = xintmk != 0;
  xjcp[xn + 1] = xnzero + 1;
  xj = xn + xm;
  for (int i = 1; i <= xm; ++i) {
    const int l = xn + i;
    xkey[l] = 0;
    xcost[l] = 0.0;
    logical_bounds(std::abs(xinact[i]), xlb[l], xub[l]);
  }
  xrtcod = 0;
}

// Handles one MARKER card.
void xcnmrk(const char* record) {
  (void)record;  // the card is the reader's current record
  // 1. Fields and keyword; a marker without keyword does nothing, one out of
  //    order is refused.
  mps::Marker m;
  const mps::MarkerKey key = mps::read_marker(m);
  const ftext<2>& type = m.type;
  const Name& name = m.name;
  // 2. By keyword.
  switch (key) {
    case mps::kNoKey: break;
    case mps::kIntOrg:
      mps::state.int_block_record = xrecrd;
      mps::state.int_block_columns = 0;
      if (type == "LI") {
        xintmk = 2;
        ++xnsos;
        xnewbb = 1;
      } else if (!type.is_blank()) {
        mps::fail(175);
        xernam = mps::msg_name(name);
        xerin1 = xrecrd;
      } else {
        xintmk = 1;
      }
      break;
    case mps::kIntEnd: xintmk = 0; break;
    case mps::kSosEnd: xsosmk = 0; break;
    case mps::kSosOrg: open_set(type, name); break;
    default: xrtcod = 2; break;
  }
}

}  // namespace orbe

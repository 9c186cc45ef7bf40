// The MPS model reader: entry, one read, header cards, section cards, the
// free-field token scanner and the closing steps of a read.
#include "engine/io/mpsread.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/imr.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/namehash.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/token.h"
#include "engine/io/mpsrec.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

using mps::cols;

void blank_names() {
  xdata.blank();
  xobj.blank();
  xrhs.blank();
  xrange.blank();
  xbound.blank();
}

void clear_search_counts() {
  xrsnum = xcsnum = xrssum = xcssum = xrsmax = xcsmax = 0;
}

// Closes the model file (steps 8 on end this way, with or without success).
void close_model_file() {
  rt::close(xmpsun);
  xopmps = 0;
}

// The optimization direction from the word of an OBJSENSE card: MAX,
// MAXIMIZE or MAXIMISE maximise, MIN, MINIMIZE or MINIMISE minimise (any
// case). Any other word is refused (0141 with the record and the word), so
// that no model is solved in a sense its file did not ask for.
bool objective_sense(std::string_view word) {
  std::string w(word);
  for (char& c : w)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (w == "MAX" || w == "MAXIMIZE" || w == "MAXIMISE") {
    xminmx = "MAX";
  } else if (w == "MIN" || w == "MINIMIZE" || w == "MINIMISE") {
    xminmx = "MIN";
  } else {
    mps::fail(141);
    xerin1 = xrecrd;
    xernam = word.substr(0, 64);
    return false;
  }
  return true;
}

// Ends a failed read: return code 2, the model file closed.
void read_failed_closing() {
  xrtcod = 2;
  close_model_file();
}

// Ends a read that failed before the file was read (counting pass, memory
// layout): return code 2, except for an output failure (3) or a system
// failure (6), which keep their codes and are no failure of the file.
void read_failed_keeping() {
  if (xrtcod == 3 || xrtcod >= 6) {
    mps::state.not_the_file = true;
    return;
  }
  xrtcod = 2;
}

}  // namespace

// Reads the model file, with free fields when the fixed-field read fails.
void xconv() {
  // 1. Blank the vector names; no model yet.
  blank_names();
  xpbndh = 0;
  // 2. Free fields asked for: one read, names always kept.
  if (xnwcon == 1) {
    xstorn = 1;
    xcnvrd();
    return;
  }
  // 3. Fixed fields first. Only the read itself decides: a report that could
  //    not be written after a good read keeps its message and no retry runs.
  const int mreal = xmreal;
  xcnvrd();
  if (mps::state.read_ok && xnzero != 0) return;
  // A failure that is not the file's (an output file, a part not built)
  // would fail the second read the same way: it stands.
  if (mps::state.not_the_file) return;
  xnwcon = 1;
  xstorn = 1;
  xdimcn = 1;
  blank_names();
  xmreal = mreal;
  xcnvrd();
}

namespace {

// A notice (0145) that COLUMNS ended inside an integer block: every column
// after its INTORG card is integer. The read stands.
void unclosed_block_notice() {
  const int ert = xertyp, in1 = xerin1, in2 = xerin2;
  xertyp = 145;
  xerin1 = mps::state.int_block_record;
  xerin2 = mps::state.int_block_columns;
  xwrnot();
  xertyp = ert;
  xerin1 = in1;
  xerin2 = in2;
}

}  // namespace

// One read of the model file in the field mode xnwcon.
void xcnvrd() {
  mps::state = mps::ReadState{};
  // 1. Scanner state, clock, log line.
  xtokrs();
  xcvclk = xclock();
  if (xoutlv >= 2) xlogfm("(1X,A)", {"- Convert mps file (IBM standard format)"});
  // 2. Message values of the file errors; the first warning of this read
  //    opens the message file afresh.
  xerfil = xfnmps;
  xerunt = xmpsun;
  xmsgop = 0;
  xscflg = 0;
  xobjcn = 0.0;
  // 3. Counts and reader state.
  xrnoff = 0;
  xnspc1 = xntyp3 = xntyp4 = xnsos = xnsose = xnsets = xnspc2 = 0;
  xertyp = xrtcod = 0;
  xnzero = xrecrd = xrcfre = xmxj = xnbinv = xm = xn = 0;
  clear_search_counts();
  xsetno = xnsos1 = xnsos2 = xnsos3 = xcntw = 0;
  xncnam = xnmax;
  xcnnch = 0;
  // 4. Counting pass.
  if (xdimcn != 0) {
    xcncnt();
    if (xrtcod != 0) {
      read_failed_keeping();
      return;
    }
  }
  const int counted_rows = xm, counted_cols = xn;
  // 5. Work memory from the counts. Free-field rows are entered behind the
  //    room of all columns, so that no column can reach them whatever the
  //    counts were; the closing step moves them behind the last column.
  xalmem();
  if (xrtcod != 0) {
    read_failed_keeping();
    return;
  }
  xrwmrk = xh;
  xelcol = xcoli;
  if (xrwmrk == nullptr || xelcol == nullptr || xx == nullptr) {
    mps::fail(19);
    xrtcod = 2;
    return;
  }
  // 6. Counts of the reading pass.
  xcnrst();
  if (xnwcon != 0) xrnoff = xnmax;
  // 7. Empty name tables, backed by huge pages when the counted names are
  //    dense over them.
  xclhsh();
  xhscmt(counted_rows, counted_cols);
  // 8. The model file, from its start.
  if (!mps::open_model()) {
    close_model_file();
    return;
  }
  // 9. Header.
  xdata.blank();
  xcnhdr();
  if (xrtcod != 0) {
    read_failed_closing();
    return;
  }
  // 10. Sections in the order of their cards; each reader returns at the next
  //     section card with xmpsec set to it.
  while (xmpsec >= 3 && xmpsec <= 8) {
    switch (xmpsec) {
      case 3:
        xcnrow();
        xmorig = xm;
        break;
      case 4: xcncol(); break;
      case 5: xcnrhs(); break;
      case 6: xcnrng(); break;
      case 7:
        if (xnewbb == 1) {
          xcnbnd();
        } else {
          xcnbd9();
        }
        break;
      default: xcnsos(); break;
    }
    if (xrtcod != 0) {
      read_failed_closing();
      return;
    }
  }
  // 11. 0-1 columns.
  xcnbin();
  // 12. Names into the name store.
  if (xstorn >= 1) {
    xcnnam();
    if (xrtcod != 0) {
      read_failed_closing();
      return;
    }
  } else {
    xj = xm + xn;
  }
  // Elements the SOS section appended go into column order now that the
  // names are in the store (the build compresses the store and may use xx).
  if (mps::state.regenerate) {
    xgnimr();
    if (xrtcod != 0) {
      close_model_file();
      return;
    }
  }
  // 13. The "Convert" page; a failure to write it does not undo the read.
  if (xoutlv > 0) {
    xstcnv();
    mps::note_report_failure();
  }
  // 14. Done: model built, file closed.
  xerfil.blank();
  ximrst = 1;
  xpbndh = 0;
  if (xn == 0) {
    mps::fail(401);
    xerin1 = 0;
    read_failed_closing();
    return;
  }
  close_model_file();
  xrtcod = 0;
  mps::state.read_ok = true;
  if (mps::state.unclosed_int_block) unclosed_block_notice();
  // A report that failed leaves its output error and message.
  if (mps::state.report_rc != 0) {
    xrtcod = mps::state.report_rc;
    xertyp = mps::state.report_msg;
    xerunt = mps::state.report_unit;
    xerfil = mps::state.report_file;
  }
}

// Reads the header cards up to and including ROWS.
void xcnhdr() {
  // State: 0 take the first model, 1 look for the model named xdata, 2 skip
  // a model of another name, 3 after an OBJSENSE card (free fields).
  int s = xdata.is_blank() ? 0 : 1;
  int before_sense = s;  // the state an OBJSENSE card without its word left
  const bool fixed = xnwcon == 0;
  bool named = false;  // fixed fields: a NAME card was taken, ROWS must follow
  for (;;) {
    mps::Class cls;
    if (!mps::next_classified(cls)) return;
    if (cls == mps::kBlank || cls == mps::kComment) continue;
    ftext<4> key;
    ftext<mps::kNameLen> name;
    if (fixed) {
      key = cols(1, 4);
      name = cols(15, 22);
    } else {
      mps::Field f[2];
      mps::free_fields("kn", f);
      key = f[0].text;
      name = f[1].text;
    }
    // 1. Fixed fields: ROWS follows the NAME card.
    if (named) {
      if (key == "ROWS") {
        xmpsec = 3;
        xrtcod = 0;
        return;
      }
      mps::fail(113);
      return;
    }
    // 2. A card that is not NAME.
    if (!(key == "NAME")) {
      if (fixed) {
        if (s == 2) continue;
        mps::fail(112);
        return;
      }
      if (key == "OBJS") {
        // The direction stands on the OBJSENSE card itself or on the next card.
        const mps::Tokens t = mps::tokens();
        if (t.n >= 2) {
          if (!objective_sense(t.t[1])) return;
          continue;
        }
        before_sense = s;
        s = 3;
        continue;
      }
      if (key == "ROWS") {
        xmpsec = 3;
        xrtcod = 0;
        return;
      }
      if (s == 3) {
        if (!objective_sense(mps::tokens().t[0])) return;
        s = before_sense;
        continue;
      }
      if (s == 0) {
        mps::fail(112);
        return;
      }
      continue;
    }
    // 3. A NAME card: the first model, or the one named xdata.
    if (s != 0 && !(name.trimmed() == xdata.trimmed())) {
      s = 2;
      continue;
    }
    xdata = name.view().substr(0, 64);
    if (xoutlv >= 2) xlogfm("(3X,A,A,A)", {"found ", xdata.view()});
    xmpsec = 3;
    if (fixed) {
      named = true;
    } else {
      s = 1;
    }
  }
}

// Classifies a card whose column 1 is not blank.
void xcnsec(const char* card) {
  if (card[0] == '*') {
    xrtcod = 0;
    return;
  }
  static const char* const kKeys[7] = {"COLUMN", "RHS   ", "RANGES", "BOUNDS", "SOS   ", "REFROW", "ENDATA"};
  int idx = 0;
  for (int k = 0; k < 7; ++k) {
    if (std::memcmp(card, kKeys[k], 6) == 0) {
      idx = k + 1;
      break;
    }
  }
  if (idx == 1 && xmpsec <= 3) {
    xmpsec = 4;
    xrtcod = 1;
  } else if (idx >= 2 && idx <= 4 && xmpsec >= 4) {
    xmpsec = idx + 3;
    xrtcod = 1;
  } else if (idx >= 5) {
    xmpsec = idx + 3;
    xrtcod = 2;
  } else {
    xrtcod = -1;
  }
}

// Next token of a free-field record.
void xcntok(const char* record, int first) {
  static int len = 0;  // the record ends at its last non-blank character before any NUL
  const auto sep = [](char c) { return c == ' ' || c == '\t'; };
  // 1. A new record.
  if (first == 0) {
    xtkbeg = xtkend = 0;
    // The reader's own record is blank behind the characters read.
    const int end = record == mps::rec + 1 ? mps::reclen : mps::kRecLen;
    const void* nul = std::memchr(record, '\0', static_cast<std::size_t>(end));
    len = nul ? static_cast<int>(static_cast<const char*>(nul) - record) : end;
    while (len > 0 && record[len - 1] == ' ') --len;
    if (len == 0) {
      xrtcod = 1;
      return;
    }
  }
  // 2. Skip blanks and tabs.
  int p = xtkend + 1;
  while (p <= len && sep(record[p - 1])) ++p;
  if (p > len) {
    xtkbeg = xtkend = 0;
    xrtcod = -1;
    return;
  }
  // 3. The token runs to the next blank or tab.
  xtkbeg = p;
  while (p <= len && !sep(record[p - 1])) ++p;
  xtkend = p - 1;
  xrtcod = xtkend == len ? -1 : 0;
}

// Tests a 12-character value field.
void xchnum(const char* field) {
  constexpr int kWidth = 12;
  const bool ebc = xtokfl != 0;
  const auto u = [&](int p) { return static_cast<unsigned char>(field[p]); };
  const auto blank = [&](int p) { return ebc ? u(p) == 0x40 : field[p] == ' '; };
  const auto digit = [&](int p) {
    return ebc ? (u(p) >= 0xF0 && u(p) <= 0xF9) : ((field[p] >= '0' && field[p] <= '9') || field[p] == '\t');
  };
  const auto point = [&](int p) { return ebc ? u(p) == 0x4B : field[p] == '.'; };
  const auto sign = [&](int p) { return ebc ? (u(p) == 0x4E || u(p) == 0x60) : (field[p] == '+' || field[p] == '-'); };
  const auto letter = [&](int p) {
    return ebc ? (u(p) == 0xC4 || u(p) == 0xC5 || u(p) == 0x84 || u(p) == 0x85)
               : (field[p] == 'D' || field[p] == 'E' || field[p] == 'd' || field[p] == 'e');
  };
  // 1. Leading blanks and one sign, recognised by their ASCII codes.
  int p = 0;
  while (p < kWidth && field[p] == ' ') ++p;
  if (p < kWidth && (field[p] == '+' || field[p] == '-')) {
    ++p;
    while (p < kWidth && field[p] == ' ') ++p;
  }
  // 2. The number.
  bool seen_point = false, seen_letter = false, after_letter = false;
  xrtcod = 0;
  for (; p < kWidth; ++p) {
    const bool was_letter = after_letter;
    after_letter = false;
    if (digit(p)) continue;
    if (blank(p)) {
      for (int q = p + 1; q < kWidth; ++q) {
        if (!blank(q)) xrtcod = -1;
      }
      return;
    }
    if (point(p) && !seen_point && !seen_letter) {
      seen_point = true;
      continue;
    }
    if (letter(p) && !seen_letter) {
      seen_letter = after_letter = true;
      continue;
    }
    if (sign(p) && was_letter) continue;
    xrtcod = -1;
    return;
  }
}

// Resets the counts of the reading pass.
void xcnrst() {
  xertyp = xrtcod = 0;
  xnzero = xrecrd = xrcfre = xmxj = xnbinv = xm = xn = 0;
  clear_search_counts();
  xsetno = xnsos1 = xnsos2 = xnsos3 = 0;
  xncnam = xnmax;
  if (xnsose > 0 && xsoptr != nullptr) xsoptr[1] = 1;
}

// Flags the 0-1 columns among the integer columns.
void xcnbin() {
  xnbinv = 0;
  for (int j = 1; j <= xn; ++j) {
    // The marks of given bounds served the BOUNDS rules only; they share
    // their bits with the basis status and go now.
    xkey[j] &= ~(kMpsLower | kMpsUpper);
    if ((xkey[j] & kKeyInteger) == 0) continue;
    if (xlb[j] >= 0.0 && xub[j] <= 1.0) {
      xkey[j] |= kKeyBinary;
      ++xnbinv;
    } else {
      xkey[j] &= ~kKeyBinary;
    }
  }
}

// Moves the names into the name store: column j to entry j, row i to entry
// xn + i (also recorded in xrnptr/xrnlen).
void xcnnam() {
  xj = xm + xn;
  if (xnwcon == 0) {
    // 1. Fixed fields: every name with its 8 characters, back to back.
    if (8LL * xj > xrcmax || xrcnam == nullptr) {
      mps::fail(143);
      return;
    }
    for (int k = 1; k <= xj; ++k) {
      const int e = k <= xn ? xm + k : k - xn;  // element of xx holding the name
      xrcptr[k] = 8 * (k - 1) + 1;
      xrclen[k] = 8;
      std::memcpy(xrcnam + xrcptr[k], &xx[e], 8);
    }
    xrcfre = 8 * xj;
  } else if (xrnoff != xn) {
    // 2. Free fields: the names are stored; the row entries move down behind
    //    the last column.
    for (int i = 1; i <= xm; ++i) {
      xrcptr[xn + i] = xrcptr[xrnoff + i];
      xrclen[xn + i] = xrclen[xrnoff + i];
    }
    xrnoff = xn;
  }
  for (int i = 1; i <= xm; ++i) {
    xrnptr[i] = xrcptr[xn + i];
    xrnlen[i] = xrclen[xn + i];
  }
  xncnam = xn;
  xrtcod = 0;
}

}  // namespace orbe

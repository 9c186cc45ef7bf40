// MPS basis input: a start basis from the slack basis and the cards of the
// file, names looked up in the rebuilt name-hash tables; cards that carry
// values start the crossover from the point they give.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/namehash.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lufile.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/basfile.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/fread.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

constexpr int kCard = 80;       // characters of a card read
constexpr int kNameField = 8;   // characters of a name field
constexpr int kValueField = 12; // characters of a value field
constexpr int kNameMax = 64;    // characters of a stored name

// Characters of a stored name (at most 64), or none when it lies outside
// the store.
std::string_view stored_name(const std::int32_t* starts, const std::int32_t* lens, int k) {
  if (xrcnam == nullptr || starts == nullptr || lens == nullptr) return {};
  const int s = starts[k];
  const int n = std::min(static_cast<int>(lens[k]), kNameMax);
  if (n < 1 || s < 1 || static_cast<long long>(s) + n - 1 > xrcmax) return {};
  return std::string_view(xrcnam + s, static_cast<std::size_t>(n));
}

// A failure of the read: its message with the unit and the file.
void fail(int rc, int message) {
  xrtcod = rc;
  xertyp = message;
  xerunt = xbaiun;
  xerfil = xfnbai;
}

void trace(int level, const char* format, std::initializer_list<rt::Item> items) {
  if (xoutlv >= level) xlogfm(format, items);
}

// Rows and columns as the cards name them. Model row r of the table is the
// LP row xrperm(r) after the compaction. A row or column the preprocessing
// removed is no part of the LP.
int model_rows() { return xlpcpd == 1 ? xmorig : xm; }
int lp_row(int r) { return xlpcpd == 1 ? xrperm[r] : r; }
bool row_removed(int r) {
  if (xlpcpd == 1) return xrperm[r] > xmact;
  return xstat[xn + r] <= -2;
}
bool column_removed(int j) { return xstat[j] <= -2; }

// Looks a name field up with all its 8 characters, then, when that fails,
// without its trailing blanks (names stored with their own length). The
// number found, or 0.
int look_up(const char* field, bool row) {
  const auto find = [row](const char* name, int len) {
    xhsmod = kNameLookup;
    if (row) {
      xinsrn(name, len, 0);
    } else {
      xinscn(name, len, 0);
    }
    const int found = xrtcod == 1 ? xhsidx : 0;
    xrtcod = 0;
    return found;
  };
  int k = find(field, kNameField);
  if (k != 0) return k;
  int len = kNameField;
  while (len > 0 && field[len - 1] == ' ') --len;
  if (len > 0 && len < kNameField) k = find(field, len);
  return k;
}

bool blank(const char* field, int len) {
  for (int i = 0; i < len; ++i)
    if (field[i] != ' ') return false;
  return true;
}

// The state of one read.
struct Reader {
  int rejected = 0;
  bool name_seen = false;

  void reject(const char* text, const char* field, int len) {
    ++rejected;
    trace(3, "(1X,A,1X,A)", {text, std::string_view(field, static_cast<std::size_t>(len))});
  }

  // A logical that leaves the basis goes to the bound the card asks for, or
  // the other finite one, or to 0 when both are open.
  static void place_logical(int l, bool upper_first) {
    const bool ub = xub[l] < xinf, lb = xlb[l] > -xinf;
    xkey[l] &= ~kKeyBasic;
    if (upper_first ? ub : !lb && ub) {
      xkey[l] |= kKeyAtUpper;
      xx[l] = xub[l];
    } else if (lb) {
      xkey[l] &= ~kKeyAtUpper;
      xx[l] = xlb[l];
    } else {
      xkey[l] &= ~kKeyAtUpper;
      xx[l] = 0.0;
    }
  }

  // "BS": the logical of a row, when basic, gets the value 0 at its lower side.
  void basic_row(const char* c) {
    const char* name = c + 4;
    const int r = look_up(name, true);
    if (r == 0) return reject("name not found - card rejected ", name, kNameField);
    if (row_removed(r)) return;
    const int l = xn + lp_row(r);
    if (xkey[l] & kKeyBasic) {
      xkey[l] &= ~kKeyAtUpper;
      xx[l] = 0.0;
    }
  }

  // "XU", "XL", "UL", "LL".
  void column_card(const char* c, bool exchange, bool upper) {
    const char* name = c + 4;
    const int j = look_up(name, false);
    if (j == 0) return reject("name not found - card rejected ", name, kNameField);
    if (column_removed(j)) return;
    if (xkey[j] & kKeyBasic) {
      if (exchange) xx[j] = 0.0;
      return reject("name already in basis - card rejected ", name, kNameField);
    }
    if (exchange) {
      // The column enters in the position of the row's logical.
      const char* row_name = c + 14;
      const int r = look_up(row_name, true);
      if (r == 0) return reject("name not found - card rejected ", row_name, kNameField);
      if (row_removed(r)) return;
      const int row = lp_row(r);
      const int l = xn + row;
      if (xkey[l] & kKeyBasic) {
        const int p = xfndbh(l, row);
        xh[p] = j;
        xkey[j] = (xkey[j] | kKeyBasic) & ~kKeyAtUpper;
        xx[j] = 0.0;
        place_logical(l, upper);
      }
      if (!blank(c + 49, kValueField)) xinbvl(c + 49, l);
      return;
    }
    // Nonbasic at a bound: the lower one unless the card asks for the
    // upper one and it is finite; 0 for a free column.
    const bool lb = xlb[j] > -xinf, ub = xub[j] < xinf;
    if (!lb && !ub) {
      xkey[j] &= ~kKeyAtUpper;
      xx[j] = 0.0;
    } else if (lb && !(upper && ub)) {
      xkey[j] &= ~kKeyAtUpper;
      xx[j] = xlb[j];
    } else {
      xkey[j] |= kKeyAtUpper;
      xx[j] = xub[j];
    }
    if (!blank(c + 24, kValueField)) xinbvl(c + 24, j);
  }

  // One card after the NAME card; false at ENDATA.
  bool apply(const char* c) {
    if (std::memcmp(c, "ENDATA", 6) == 0) return false;
    const char ind[4] = {c[1], c[2], ' ', ' '};
    const std::string_view key(ind, 4);
    if (key == "BS  ") {
      basic_row(c);
    } else if (key == "LL  " || key == "UL  ") {
      column_card(c, false, key == "UL  ");
    } else if (key == "XL  " || key == "XU  ") {
      column_card(c, true, key == "XU  ");
    } else {
      reject("Indicator invalid - card rejected ", ind, 4);
    }
    return true;
  }
};

// The end of a read after ENDATA: rejected cards, the crossover.
void finish_read(int rejected) {
  if (rejected > 0) {
    trace(2, "(3X,A,1X,I10)", {"Rejected basis cards", rejected});
    fail(1, 34);
  } else {
    xrtcod = 0;
  }
  if (xnvalb > 0) {
    // The crossover's outcome replaces the one of the cards.
    const int ipxov = xipxov;
    xipxov = 1;
    xxbcmp = 1;
    xxover();
    xxbcmp = 0;
    xipxov = ipxov;
    xnvalb = 0;
    if (xrtcod == 0) xertyp = 0;
  }
}

}  // namespace

// Reads a start basis in MPS basis format.
void xinbas() {
  // 1. Trace; counts of the read.
  if (xoutlv >= 2) xlogfm("(1X,A,1X,A)", {"- Insert ", xfnbai.view()});
  xncnam = xn;
  xrecrd = 0;
  xnvalb = 0;
  // 2. The slack basis, every structural at the bound of its side with that
  //    value (a column without a card stays there), and no reduced costs.
  xslbas();
  for (int j = 1; j <= xn; ++j) {
    if (xkey[j] & kKeyAtUpper) {
      xx[j] = xub[j];
    } else {
      xx[j] = xlb[j] > -xinf ? xlb[j] : (xub[j] < xinf ? xub[j] : 0.0);
    }
  }
  for (int i = 1; i <= xm; ++i) xx[xn + i] = 0.0;
  for (int k = 1; k <= xj; ++k) xdjsc[k] = 0.0;
  // 3. The file.
  rt::OpenSpec spec;
  spec.file = xfnbai.trimmed();
  spec.status = rt::Status::kOld;
  if (rt::open(xbaiun, spec) != rt::kOk) {
    fail(2, 30);
    rt::close(xbaiun);
    return;
  }
  if (rt::rewind(xbaiun) != rt::kOk) {
    fail(2, 33);
    rt::close(xbaiun);
    return;
  }
  // 5. The basis size; a factorization first.
  xj = xn + xm;
  xrtcod = 0;
  xlufdm = 1;
  // 6. The name-hash tables (their storage is the LU file's).
  if (xdebug > 0) rt::write_list(xdebun, {"rebuild hash table - xrcmax xrcfre", xrcmax, xrcfre});
  xrhash(xrnptr, xrnlen, model_rows(), xrcptr, xrclen);
  if (xdebug > 0) rt::write_list(xdebun, {"rc after xrhash", xrtcod});
  if (xrtcod != 0) {
    const int message = xertyp;
    fail(2, message);
    rt::close(xbaiun);
    return;
  }
  // 7. The cards.
  Reader rd;
  char card[kCard];
  for (;;) {
    const int status = rt::read_line(xbaiun, card, kCard);
    if (status == rt::kEof) {
      // 9. The end before ENDATA: no crossover.
      trace(2, "(3X,A)", {"Premature E-O-F"});
      trace(2, "(3X,A,1X,I10)", {"Rejected basis cards ", rd.rejected});
      fail(1, 110);
      rt::close(xbaiun);
      return;
    }
    if (status != rt::kOk) {
      fail(2, 31);
      rt::close(xbaiun);
      return;
    }
    ++xrecrd;
    if (card[0] == '*') continue;
    if (!rd.name_seen) {
      if (std::memcmp(card, "NAME", 4) != 0) {
        fail(2, 301);
        rt::close(xbaiun);
        return;
      }
      rd.name_seen = true;
      trace(3, "(1X,A,1X,A)", {"  Name", std::string_view(card + 14, 32)});
      continue;
    }
    if (!rd.apply(card)) break;
  }
  // 8. After ENDATA.
  rt::close(xbaiun);
  finish_read(rd.rejected);
}

// Rebuilds the name-hash tables.
void xrhash(const std::int32_t* rptr, const std::int32_t* rlen, int rows, const std::int32_t* cptr,
            const std::int32_t* clen) {
  xrtcod = 0;
  const auto failed = [](int message, std::string_view name, int k) {
    xrtcod = 2;
    xertyp = message;
    xernam.blank();
    xernam = name;
    xerin1 = k;
    xerin2 = xrecrd;
  };
  if (xrcnam == nullptr || rptr == nullptr || rlen == nullptr || cptr == nullptr || clen == nullptr) {
    // No name store (a model given without names): no card can be matched.
    failed(126, "", 1);
    return;
  }
  xclhsh();
  xhsmod = kNameRebuild;
  const int model_rows_before = xmold > 0 ? xmold : rows;
  for (int r = 1; r <= rows; ++r) {
    const std::string_view name = stored_name(rptr, rlen, r);
    xinsrn(name.data(), static_cast<int>(name.size()), r);
    if (xrtcod == 0) continue;
    const int rc = xrtcod;
    xrtcod = 0;
    if (r > model_rows_before) continue;
    // Blank names (a model given without names) are reported as such, not
    // as a duplicate of the first blank one.
    failed(rc == 1 ? (name.empty() ? 126 : 128) : (rc == -1 ? 129 : xertyp), name, r);
    return;
  }
  for (int j = 1; j <= xn; ++j) {
    const std::string_view name = stored_name(cptr, clen, j);
    xinscn(name.data(), static_cast<int>(name.size()), j);
    if (xrtcod == 0) continue;
    const int rc = xrtcod;
    failed(rc == 1 ? (name.empty() ? 152 : 157) : (rc == -1 ? 129 : xertyp), name, j);
    return;
  }
  xmdflg = 1;
  xrtcod = 0;
}

// The value field of a card.
void xinbvl(const char* field, int k) {
  double v = 0.0;
  if (rt::read_real_field(std::string_view(field, kValueField), v) != rt::kOk) {
    trace(3, "(1X,A,1X,A)", {"  numeric value invalid - ignored ", std::string_view(field, kValueField)});
    return;
  }
  if (k > xn) {
    // A row's activity a.x: the logical's value is xmrhs - a.x, scaled by
    // the row factor.
    if (xscflg > 0) v *= xdscal[k];
    v = xmrhs[k - xn] - v;
  } else if (xscflg > 1) {
    v *= xdscal[k];
  }
  xx[k] = v;
  ++xnvalb;
}

int xinbnc(const char* name, int len, int k) {
  if (k < 1 || k > xj) return 0;
  const std::string_view s = k <= xn ? stored_name(xrcptr, xrclen, k) : stored_name(xrnptr, xrnlen, k - xn);
  const int stored = k <= xn ? (xrclen ? xrclen[k] : 0) : (xrnlen ? xrnlen[k - xn] : 0);
  if (stored != len) return 0;
  if (len == 0) return 1;
  return static_cast<int>(s.size()) == len && std::memcmp(s.data(), name, static_cast<std::size_t>(len)) == 0 ? 1
                                                                                                              : 0;
}

void xinbnm(int k, ftext<64>& buffer, int& status) {
  buffer.blank();
  buffer.c[0] = '?';
  if (k < 1 || k > xj) {
    status = 1;
    return;
  }
  status = 0;
  const std::string_view s = k <= xn ? stored_name(xrcptr, xrclen, k) : stored_name(xrnptr, xrnlen, k - xn);
  if (!s.empty()) {
    buffer.blank();
    std::memcpy(buffer.c, s.data(), s.size());
  }
}

}  // namespace orbe

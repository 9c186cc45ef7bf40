// The MPS export of the internal model: names, set-up and the cards.
#include "engine/io/mpswrite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/ftext.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/token.h"
#include "engine/io/modfiles.h"
#include "engine/io/valtext.h"
#include "engine/simplex/lpsetup.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

constexpr int kCardLen = 80;

// A trace line of the log at output level `level` and above.
void trace(int level, std::string_view text) {
  if (xoutlv >= level) xlogln(rt::list_directed({text}));
}

// One card of 80 columns, written to the width its kind asks for.
class Card {
 public:
  Card() { clear(); }
  void clear() { std::memset(c_, ' ', kCardLen); }
  // Text from column `col` on, cut at column 80.
  void put(int col, std::string_view s) {
    const std::size_t room = static_cast<std::size_t>(kCardLen - col + 1);
    std::memcpy(c_ + col - 1, s.data(), std::min(room, s.size()));
  }
  // A value field ending in column col + 11.
  void value(int col, double v) { xputvl(c_ + col - 1, v, true); }
  // Writes the first `width` columns; false after 0032.
  bool write(int width = kCardLen) {
    if (rt::write_line(xnewun, std::string_view(c_, static_cast<std::size_t>(width))) == rt::kOk) return true;
    xnewfl(3, 32);
    return false;
  }

 private:
  char c_[kCardLen];
};

// The names of the file: stored names (8 columns, blank-padded) or the
// index right-justified in 8 columns.
class Names {
 public:
  explicit Names(bool numbers) : numbers_(numbers) {}
  // Name of variable j: columns 1..xn, the logical xn + i for row i.
  std::string of(int j) const {
    if (numbers_) return rt::edit_i(j <= xn ? j : j - xn, 8);
    std::string s(static_cast<std::size_t>(xrclen[j]), ' ');
    std::memcpy(s.data(), xrcnam + xrcptr[j], s.size());
    s.resize(8, ' ');
    return s;
  }

 private:
  bool numbers_;
};

// Up to two (name, value) entries per card behind the name in columns 5-12.
class Entries {
 public:
  Entries(Card& card, std::string_view first) : card_(card) {
    card_.clear();
    first_.assign(first.substr(0, 8));
  }
  bool add(std::string_view name, double v) {
    const int at = n_ == 0 ? 15 : 40;
    if (n_ == 0) card_.put(5, first_);
    card_.put(at, name.substr(0, 8));
    card_.value(at + 10, v);
    if (++n_ < 2) return true;
    n_ = 0;
    const bool ok = card_.write();
    card_.clear();
    return ok;
  }
  // Writes a card holding one entry.
  bool finish() {
    if (n_ == 0) return true;
    n_ = 0;
    const bool ok = card_.write();
    card_.clear();
    return ok;
  }

 private:
  Card& card_;
  std::string first_;
  int n_ = 0;
};

// The first 8 characters of a vector-name parameter, or the default name.
std::string vector_name(const ftext<64>& param, std::string_view fallback) {
  std::string s(param.is_blank() ? fallback : param.view().substr(0, 8));
  s.resize(8, ' ');
  return s;
}

// Scale factors that turn the stored values back into the model's: columns
// only after scaling of columns and rows, rows after any scaling.
double column_factor(int j) { return xscflg >= 2 ? xdscal[j] : 1.0; }
double row_factor(int i) { return xscflg >= 1 ? xdscal[xn + i] : 1.0; }

bool infinite_lower(double lb) { return lb <= -xinf; }
bool infinite_upper(double ub) { return ub >= xinf; }

// The marker card of an integer run.
bool marker(Card& card, bool start) {
  card.clear();
  card.put(5, start ? "ISTART01" : "IEND0001");
  card.put(15, "'MARKER'");
  card.put(40, start ? "'INTORG'" : "'INTEND'");
  return card.write();
}

// One bound card: type, vector name, column name and (unless FR, MI or PL)
// the value.
enum class BoundValue { kNone, kValue };
bool bound_card(Card& card, std::string_view type, const std::string& vec, const std::string& col, double v,
                BoundValue kind) {
  card.clear();
  card.put(2, type);
  card.put(5, vec);
  card.put(15, col);
  if (kind == BoundValue::kValue) card.value(25, v);
  return card.write();
}

// Whether column j needs a card in BOUNDS.
bool needs_bound(int j) {
  if (xstat[j] <= -2) return false;
  const double lb = xlb[j], ub = xub[j];
  if (std::fabs(ub - lb) <= xtolfx) return true;
  const double cf = column_factor(j);
  if (xkey[j] & kKeyInteger) {
    if (xkey[j] & kKeyBinary) return false;
    return std::fabs(lb / cf) > xtolin || std::fabs(ub / cf - 1.0) > xtolin;
  }
  return ub < xinf || std::fabs(lb) > xdropm;
}

// The bound cards of column j. Every card means the same to this reader
// and to the others: an infinite bound is written as infinite (FR, MI, PL),
// never as a large number, and an MI card is always followed by the upper
// bound, since readers differ on the upper bound MI leaves (0 here, the
// column's earlier one elsewhere). An integer column's upper bound is
// always written too, since readers differ on the one an integer marker
// gives.
bool column_bounds(Card& card, const std::string& vec, const std::string& col, int j) {
  const double cf = column_factor(j);
  const bool integer = (xkey[j] & kKeyInteger) != 0;
  const bool binary = (xkey[j] & kKeyBinary) != 0;
  const bool lo_inf = infinite_lower(xlb[j]), up_inf = infinite_upper(xub[j]);
  const double lb = lo_inf ? xlb[j] : xlb[j] / cf;
  const double ub = up_inf ? xub[j] : xub[j] / cf;
  const std::string_view lo = integer ? "LI" : "LO", up = integer ? "UI" : "UP";
  const auto value = [&](std::string_view t, double v) { return bound_card(card, t, vec, col, v, BoundValue::kValue); };
  const auto bare = [&](std::string_view t) { return bound_card(card, t, vec, col, 0.0, BoundValue::kNone); };
  if (std::fabs(xub[j] - xlb[j]) <= xtolfx) return value("FX", ub);
  if (lo_inf && up_inf) return bare("FR");
  if (lo_inf) return bare("MI") && value(up, ub);
  if (up_inf) {
    if (integer && binary) return true;
    if (integer && !bare("PL")) return false;
    return std::fabs(lb) <= xdropm || value(lo, lb);
  }
  if (integer && std::fabs(lb) <= xtolin && std::fabs(ub - 1.0) <= xtolin) return true;
  if (std::fabs(lb) > xdropm && !value(lo, lb)) return false;
  return value(up, ub);
}

}  // namespace

void xnewfl(int rc, int message) {
  xrtcod = rc;
  xertyp = message;
  xerfil = xfnnew;
  xerunt = xnewun;
  rt::close(xnewun);
}

// Whether the stored names can stand in the MPS file.
void xcrnmk(const std::int32_t* lengths, const std::int32_t* starts, const char* store) {
  xrtcod = 1;
  if (xstorn != 1 || lengths == nullptr || starts == nullptr || store == nullptr) return;
  for (int j = 1; j <= xn + xm; ++j) {
    const int n = lengths[j], p = starts[j];
    if (n < 1 || n > 8 || p < 1 || static_cast<long long>(p) + n - 1 > xrcmax) return;
    if (std::all_of(store + p, store + p + n, [](char ch) { return ch == ' '; })) return;
  }
  xrtcod = 0;
}

// Set-up of the model for the export.
void xcrmpv(std::int32_t* starts, std::int32_t* type, std::int32_t* lengths, std::int32_t* key, double* ub,
            double* lb, double* cost, std::int32_t* stat, double* x, double* rowval, const std::int32_t* nstart,
            const std::int32_t* nlength, const char* store) {
  // 1. Counts; the last column's end; integer marks dropped for an LP.
  xj = xn + xm;
  starts[xn + 1] = xnzero + 1;
  if (xlpmip <= 0) {
    for (int j = 1; j <= xn; ++j) key[j] &= ~(kKeyInteger | kKeyBinary);
  }
  int integers = 0, binaries = 0, members = 0;
  const auto counts = [&] {
    xmxj = integers;
    xnbinv = binaries;
    xnsosv = members;
  };
  const auto fail = [&](int message, int j) {
    xrtcod = 2;
    xertyp = message;
    xerin1 = j;
    counts();
  };
  // 2. Columns.
  for (int j = 1; j <= xn; ++j) {
    stat[j] = 0;
    x[j] = 0.0;
    if (key[j] & kKeyInteger) {
      ++integers;
      if (std::fabs(lb[j]) <= xtolin) {
        lb[j] = 0.0;
        if (std::fabs(ub[j] - 1.0) <= xtolin) {
          ub[j] = 1.0;
          key[j] |= kKeyBinary;
          ++binaries;
        }
      }
      if (key[j] & kKeySos) ++members;
    }
    if (!(lb[j] <= ub[j])) {
      counts();
      xbdcrs(false, j, 0);
      xerre1 = ub[j];
      return;
    }
    if (infinite_lower(lb[j]) && infinite_upper(ub[j])) {
      key[j] |= kKeyFree;
    } else if (std::fabs(ub[j] - lb[j]) <= xtolfx) {
      key[j] = (key[j] | kKeyFixed) & ~kKeyFree;
      ub[j] = lb[j];
      if (std::fabs(lb[j]) >= xinf) {
        fail(420, j);
        xerre1 = lb[j];
        return;
      }
      // A fixed integer column must sit on an integer (the nearest one, so
      // that 3 - 1e-9 passes as 3).
      if ((key[j] & kKeyInteger) && std::fabs(lb[j] - std::nearbyint(lb[j])) > xtolin) {
        fail(750, j);
        xerre1 = lb[j];
        xernam.blank();
        if (nstart != nullptr && nlength != nullptr && store != nullptr && xstorn >= 1 && nlength[j] > 0 &&
            nstart[j] >= 1 && static_cast<long long>(nstart[j]) + nlength[j] - 1 <= xrcmax) {
          // The name as the token scanner delimits it (a blank behind it ends it).
          std::string line(store + nstart[j], static_cast<std::size_t>(nlength[j]));
          line += ' ';
          xtoken(line.c_str(), kTokFirst, static_cast<int>(line.size()));
          if (xrtcod == 0) xernam = std::string_view(line).substr(xtkbeg - 1, xtkend - xtkbeg + 1);
          xrtcod = 2;
        }
        return;
      }
    }
    lengths[j] = starts[j + 1] - starts[j];
    if (lengths[j] < 0) {
      fail(405, j);
      xerin2 = starts[j];
      xerin3 = starts[j + 1];
      return;
    }
  }
  counts();
  // 3. Logicals and row types.
  for (int i = 1; i <= xm; ++i) {
    const int l = xn + i;
    stat[l] = 0;
    x[l] = 0.0;
    cost[l] = 0.0;
    rowval[i] = 0.0;
    if (!(lb[l] <= ub[l])) {
      xbdcrs(true, i, 0);
      xerre1 = ub[l];
      return;
    }
    const bool lo_inf = infinite_lower(lb[l]), up_inf = infinite_upper(ub[l]);
    if (lo_inf && up_inf) {
      type[i] = 1;
      key[l] |= kKeyFree;
    } else if (std::fabs(ub[l] - lb[l]) <= xtolfx) {
      key[l] = (key[l] | kKeyFixed) & ~kKeyFree;
      ub[l] = lb[l];
      type[i] = 4;
      if (std::fabs(lb[l]) >= xinf) {
        fail(420, l);
        xerre1 = lb[l];
        return;
      }
    } else if (up_inf) {
      type[i] = 2;
    } else if (lo_inf) {
      type[i] = 3;
    } else {
      type[i] = 2;
      key[l] |= kKeyRanged;
    }
  }
  // 4. Done.
  xrtcod = 0;
}

// Writes the internal model as a fixed-field MPS file.
void xcrmps() {
  // 1. Trace.
  const bool after_prep = xwrmps > 1;
  if (xoutlv >= 2) {
    xlogln(after_prep ? " - create mps-file from imr after LP-prepprocessing"
                      : " - create mps-file from imr before LP-prepprocessing");
  }
  // 2. Columns to write; the names; the set-up (the bound check of the LP
  //    layer on a preprocessed model).
  if (xn <= 0) return xnewfl(6, 703);
  xcrnmk(xrclen, xrcptr, xrcnam);
  const bool numbers = xrtcod != 0;
  xrtcod = 0;
  if (after_prep && xlppre >= 0) {
    xchbnd();
  } else {
    xcrmpv(xjcp, xinact, xnenta, xkey, xub, xlb, xcost, xstat, xx, xmrhs, xrcptr, xrclen, xrcnam);
  }
  if (xrtcod != 0) return;
  // An index that 8 columns cannot hold cannot stand for a name.
  if (numbers && std::max(xn, xm) > 99999999) return xnewfl(6, 777);
  const Names names(numbers);
  // 3. The file, from its start; NAME and ROWS.
  rt::OpenSpec spec;
  spec.file = xfnnew.trimmed();
  spec.status = rt::Status::kUnknown;
  if (rt::open(xnewun, spec) != rt::kOk) return xnewfl(3, 30);
  if (rt::rewind(xnewun) != rt::kOk) return xnewfl(3, 33);
  if (xdata.is_blank()) xdata = "NONAME";
  if (xobj.is_blank()) xobj = "OBJ-FUNC";
  std::string objname(xobj.view().substr(0, 8));
  Card card;
  card.put(1, "NAME");
  card.put(15, xdata.view());
  if (!card.write()) return;
  card.clear();
  card.put(1, "ROWS");
  if (!card.write(4)) return;
  // 4. ROWS: the objective, then every row by its type.
  trace(3, "   write rows section");
  card.clear();
  card.put(2, "N");
  card.put(5, objname);
  if (!card.write()) return;
  static constexpr const char* kLetter[] = {"", "N", "L", "G", "E"};
  for (int i = 1; i <= xm; ++i) {
    if (xstat[xn + i] <= -2) continue;
    const int t = std::abs(xinact[i]);
    if (t < 1 || t > 4) return xnewfl(6, 703);
    card.clear();
    card.put(2, kLetter[t]);
    card.put(5, names.of(xn + i));
    if (!card.write(12)) return;
  }
  // 5. COLUMNS, with a marker card wherever an integer run starts or ends.
  trace(3, "   write columns section");
  card.clear();
  card.put(1, "COLUMNS");
  if (!card.write(7)) return;
  bool in_run = false, written = false;
  for (int j = 1; j <= xn; ++j) {
    if (xstat[j] <= -2) continue;
    const bool integer = (xkey[j] & kKeyInteger) != 0;
    if (integer != in_run) {
      if (!marker(card, integer)) return;
      in_run = integer;
    }
    const double cf = column_factor(j);
    Entries e(card, names.of(j));
    const double c = xcost[j] * cf;
    if (std::fabs(c) > xdropm || xnenta[j] == 0) {
      if (!e.add(objname, c)) return;
    }
    for (int k = xjcp[j]; k < xjcp[j] + xnenta[j]; ++k) {
      const int i = xia[k];
      if (!e.add(names.of(xn + i), xa[k] / row_factor(i) * cf)) return;
    }
    if (!e.finish()) return;
    written = true;
  }
  if (in_run && !marker(card, false)) return;
  if (!written) return xnewfl(6, 703);
  // 6. RHS: the objective constant alone on the first card, then the rows.
  trace(3, "   write rhs section");
  card.clear();
  card.put(1, "RHS");
  if (!card.write(3)) return;
  const std::string rhsname = vector_name(xrhs, "RHS");
  std::vector<double> rhs(static_cast<std::size_t>(xm) + 1, 0.0);
  xrwrhs(rhs.data(), xinact, xub, xlb, xmrhs);
  if (std::fabs(xobjcn) > xtolzr) {
    Entries e(card, rhsname);
    if (!e.add(objname, -xobjcn) || !e.finish()) return;
  }
  {
    Entries e(card, rhsname);
    for (int i = 1; i <= xm; ++i) {
      const double b = rhs[i] / row_factor(i);
      if (xstat[xn + i] > -2 && std::fabs(b) > xdropm && !e.add(names.of(xn + i), b)) return;
    }
    if (!e.finish()) return;
  }
  // 7. RANGES: rows whose logical has two finite bounds apart.
  const auto ranged = [](int i) {
    const int l = xn + i;
    return xstat[l] > -2 && !infinite_lower(xlb[l]) && !infinite_upper(xub[l]) && xub[l] - xlb[l] > xtolfx;
  };
  int first = 1;
  while (first <= xm && !ranged(first)) ++first;
  if (first <= xm) {
    trace(3, "   write ranges section");
    card.clear();
    card.put(1, "RANGES");
    if (!card.write()) return;
    Entries e(card, vector_name(xrange, "RANGE"));
    for (int i = first; i <= xm; ++i) {
      if (!ranged(i)) continue;
      const int l = xn + i;
      double r = (xub[l] - xlb[l]) / row_factor(i);
      if (std::abs(xinact[i]) == 3) r = -r;
      if (!e.add(names.of(l), r)) return;
    }
    if (!e.finish()) return;
  }
  // 8. BOUNDS, from the first column that needs a card.
  first = 1;
  while (first <= xn && !needs_bound(first)) ++first;
  if (first <= xn) {
    trace(3, "   write bounds section");
    card.clear();
    card.put(1, "BOUNDS");
    if (!card.write()) return;
    const std::string bndname = vector_name(xbound, "BOUND");
    for (int j = first; j <= xn; ++j) {
      if (xstat[j] < -1) continue;
      if (!column_bounds(card, bndname, names.of(j), j)) return;
    }
  }
  // 9. ENDATA; the file closed.
  card.clear();
  card.put(1, "ENDATA");
  if (!card.write()) return;
  if (rt::close(xnewun) != rt::kOk) return xnewfl(3, 32);
  xrtcod = 0;
}

}  // namespace orbe

// The triplet model reader: the token scanner, the counting pass that sizes
// the work memory and the reading pass that fills the model.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/imr.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/token.h"
#include "engine/io/modfiles.h"
#include "engine/io/mpsread.h"
#include "engine/io/triplet.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/fread.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// State of one read.
struct TripletRead {
  char rec[kTrpRecLen];  // the current record, blank-padded
  int header = 0;        // record number of the header
  bool names = false;    // records carry names that are kept
};
TripletRead g;

bool separator(char c) { return c == ' ' || c == ',' || c == ';' || c == '"' || c == '\t'; }

void fail(int message) {
  xrtcod = 2;
  xertyp = message;
}

// A failure of the file itself: its unit and name into the message values.
void file_failed(int message) {
  fail(message);
  xerfil = xfnmps;
  xerunt = xmpsun;
}

// A token that is not the number it should be: the record number and the
// token's first 64 characters into the message values.
void number_failed(int message, std::string_view token) {
  fail(message);
  xerin1 = xrecrd;
  xernam = token.substr(0, 64);
}

void close_file() {
  rt::close(xmpsun);
  xopmps = 0;
}

// Reads the next record into g.rec and counts it. False at the end of the
// file (eof set) or after 0031.
bool next_record(bool& eof) {
  eof = false;
  const int s = rt::read_line(xmpsun, g.rec, kTrpRecLen);
  if (s == rt::kOk) {
    ++xrecrd;
    return true;
  }
  if (s == rt::kEof) {
    eof = true;
  } else {
    file_failed(31);
  }
  return false;
}

// The tokens of the current record, at most kMax of them.
struct Tokens {
  static constexpr int kMax = 6;
  int n = 0;
  std::string_view t[kMax];
};

// Splits the current record into at most `max` tokens; false after 0060.
bool split(int max, Tokens& out) {
  out.n = 0;
  int state = 0;
  while (out.n < max) {
    xtrtok(g.rec, state, kTrpRecLen);
    state = 1;
    if (xrtcod != 0) break;
    const int len = xtkend - xtkbeg + 1;
    if (len > kTrpTokenLen) {
      fail(60);
      return false;
    }
    out.t[out.n++] = std::string_view(g.rec + xtkbeg - 1, static_cast<std::size_t>(len));
  }
  xrtcod = 0;
  return true;
}

// A real in free numeric form; the whole token must be the number (0054).
bool real_of(std::string_view token, double& v) {
  std::size_t used = 0;
  if (rt::read_real_free(token, v, &used) == rt::kOk && used == token.size()) return true;
  number_failed(54, token);
  return false;
}

// An integer (0055).
bool int_of(std::string_view token, int& v) {
  std::int32_t x = 0;
  if (rt::read_int(token, x) == rt::kOk) {
    v = x;
    return true;
  }
  number_failed(55, token);
  return false;
}

bool k_record(const Tokens& t) { return t.n >= 1 && (t.t[0] == "k" || t.t[0] == "K"); }

// The name of entry j (columns 1..xn, then the rows), packed behind the
// names before it; an entry without a name gets an empty one. False after 0131.
bool enter_name(int j, std::string_view name) {
  const int len = static_cast<int>(name.size());
  if (static_cast<long long>(xrcfre) + len > xrcmax) {
    fail(131);
    return false;
  }
  xrcptr[j] = xrcfre + 1;
  xrclen[j] = len;
  if (len > 0) std::memcpy(xrcnam + xrcptr[j], name.data(), name.size());
  xrcfre += len;
  if (j > xn) {
    xrnptr[j - xn] = xrcptr[j];
    xrnlen[j - xn] = xrclen[j];
  }
  return true;
}

// Reads the next record that is not a "k" record into the tokens (the
// counting pass applied the codes of those). False at the end of the file
// (eof) or after a failure.
bool next_data_record(Tokens& t, bool& eof) {
  for (;;) {
    if (!next_record(eof)) return false;
    if (!split(5, t)) return false;
    if (!k_record(t)) return true;
  }
}

// Bounds of variable j from the tokens lower, upper: 0421 when they cross,
// then clamped to the infinity.
bool bounds_of(int j, const Tokens& t) {
  double lb = 0.0, ub = 0.0;
  if (!real_of(t.t[0], lb) || !real_of(t.t[1], ub)) return false;
  if (!(lb <= ub)) {
    xbdcrs(j > xn, j > xn ? j - xn : j, xrecrd);
    xerre1 = ub;
    return false;
  }
  xlb[j] = std::max(-xinf, lb);
  xub[j] = std::min(xinf, ub);
  return true;
}

}  // namespace

// Scans the next token of a triplet record.
void xtrtok(const char* record, int state, int length) {
  int p = state == 0 ? 1 : xtkend + 1;
  while (p <= length && separator(record[p - 1])) ++p;
  if (p > length) {
    xrtcod = 1;
    return;
  }
  int e = p;
  while (e < length && !separator(record[e])) ++e;
  // A token must end before the last position.
  if (e >= length) {
    xrtcod = 1;
    return;
  }
  xtkbeg = p;
  xtkend = e;
  xrtcod = 0;
}

// Counting pass: the columns by their type codes.
void sctrp() {
  // 1. Counts.
  xmxj = xnbinv = xndwrd = xnsets = xnsos = 0;
  const long long last_set = static_cast<long long>(xm) + 5;
  int counted = 0, code = 0, prev_negative = 0, prev_set = 0;
  bool column_seen = false;
  const auto apply = [&](int c) {
    if (c == 1) {
      ++xmxj;
      ++xnbinv;
    } else if (c == 2) {
      ++xmxj;
    } else if (c == 3 || c == 4) {
      ++xmxj;
      xerin1 = 1;
    } else if (c == 5) {
      ++xmxj;
      xerin2 = 1;
    } else if (c < 0) {
      ++xmxj;
      ++xnbinv;
      if (c != prev_negative) ++xnsos;
      prev_negative = c;
      xnegty = 1;
    } else if (c >= 6) {
      if (c <= last_set) {
        ++xmxj;
        ++xnbinv;
      } else {
        ++xndwrd;
      }
      if (c != prev_set) ++xnsets;
      prev_set = c;
      xerin3 = 1;
    }
  };
  // 2.-4. Column records and "k" records up to the n-th column; after a
  //       code 3, 4 or 5 there, one record more.
  for (;;) {
    if (counted == xn && (code < 3 || code > 5)) break;
    bool eof = false;
    if (!next_record(eof)) {
      if (eof) fail(900);
      return;
    }
    if (counted == xn) break;
    Tokens t;
    if (!split(5, t)) return;
    if (k_record(t)) {
      if (!column_seen) {
        fail(63);
        return;
      }
      apply(code);
      continue;
    }
    if (t.n < 4) {
      fail(58);
      return;
    }
    double v = 0.0;
    for (int k = 0; k < 3; ++k) {
      if (!real_of(t.t[k], v)) return;
    }
    if (!int_of(t.t[3], code)) return;
    ++counted;
    column_seen = true;
    apply(code);
  }
  // 5. Back to the record behind the header.
  if (rt::rewind(xmpsun) != rt::kOk) {
    file_failed(33);
    return;
  }
  xrecrd = 0;
  while (xrecrd < g.header) {
    bool eof = false;
    if (!next_record(eof)) {
      if (eof) fail(900);
      return;
    }
  }
  if (xdebug > 0) {
    rt::write_list(xdebun, {"end sctrp m n nz int 01 rc ert", xm, xn, xnzero, xmxj, xnbinv, xrtcod, xertyp});
  }
}

// Reading pass: columns, rows and triplets.
void xrtrip() {
  if (xdebug > 0) {
    rt::write_list(xdebun, {"beg xrtrip xmmax xnmax xnzmax", xmmax, xnmax, xnzmax});
    rt::write_list(xdebun, {"beg xrtrip xrcmax xstorn xinf", xrcmax, xstorn, xinf});
  }
  const auto no_model = [](int kept) {
    if (xdebug > 0) rt::write_list(xdebun, {"xrtrip xrecrd nzero", xrecrd, kept});
    fail(900);
  };
  Tokens t;
  bool eof = false;
  // 1. Columns: bounds, cost, type code, name.
  for (int j = 1; j <= xn; ++j) {
    if (!next_data_record(t, eof)) {
      if (eof) no_model(0);
      return;
    }
    if (t.n < 4) return fail(58);
    xkey[j] = 0;
    double cost = 0.0;
    int code = 0;
    if (!real_of(t.t[2], cost) || !int_of(t.t[3], code)) return;
    if (!bounds_of(j, t)) return;
    xcost[j] = cost;
    if (code != 0) xkey[j] |= kKeyInteger;
    if (g.names && !enter_name(j, t.n >= 5 ? t.t[4] : std::string_view())) return;
  }
  // 2. Rows: the bounds of their logicals, name.
  for (int l = xn + 1; l <= xn + xm; ++l) {
    if (!next_data_record(t, eof)) {
      if (eof) no_model(0);
      return;
    }
    if (t.n < 2) return fail(58);
    xkey[l] = 0;
    xcost[l] = 0.0;
    if (!bounds_of(l, t)) return;
    if (g.names && !enter_name(l, t.n >= 3 ? t.t[2] : std::string_view())) return;
  }
  // 3. Triplets up to the end of the file or a record of fewer than three
  //    tokens; entries within the drop tolerance are left out.
  int kept = 0;
  for (;;) {
    if (!next_record(eof)) {
      if (eof) break;
      return;
    }
    if (!split(3, t)) return;
    if (t.n < 3) break;
    int i = 0, j = 0;
    double v = 0.0;
    if (!int_of(t.t[0], i) || !int_of(t.t[1], j) || !real_of(t.t[2], v)) return;
    if (i < 1 || i > xm) {
      fail(400);
      xerin1 = i;
      xerin2 = xrecrd;
      return;
    }
    if (j < 1 || j > xn) {
      fail(401);
      xerin1 = j;
      xerin2 = xrecrd;
      return;
    }
    if (std::fabs(v) <= xdropm) continue;
    if (kept >= xnzmax) return fail(156);
    ++kept;
    xia[kept] = i;
    xelcol[kept] = j;
    xa[kept] = v;
  }
  // 4. A model needs a matrix entry.
  if (kept == 0) return no_model(kept);
  if (xdebug > 0) rt::write_list(xdebun, {"end rtrip m n nz rc ert", xm, xn, kept, 0, 0});
  xnzero = kept;
  xpbndh = 0;
  ximrst = 3;
  xrtcod = 0;
}

// Reads the triplet model file xfnmps into the internal model.
void xrdtrp() {
  // 1. Counts; the file from its start.
  xrecrd = xm = xn = xrcfre = 0;
  xerin1 = xerin2 = xerin3 = 0;
  xnegty = 0;
  g = TripletRead{};
  const auto failed = [] {
    xrtcod = 2;
    close_file();
  };
  if (xopmps == 0) {
    rt::OpenSpec spec;
    spec.file = xfnmps.trimmed();
    spec.status = rt::Status::kOld;
    if (rt::open(xmpsun, spec) != rt::kOk) {
      file_failed(30);
      return failed();
    }
    xopmps = 1;
  }
  if (rt::rewind(xmpsun) != rt::kOk) {
    file_failed(33);
    return failed();
  }
  // 2. Comments, then the header: m n nz names [infinity [switch]]. A file
  //    without a header ends prematurely.
  bool eof = false;
  do {
    if (!next_record(eof)) {
      if (eof) file_failed(110);
      return failed();
    }
  } while (g.rec[0] == '*');
  g.header = xrecrd;
  Tokens t;
  if (!split(6, t)) return failed();
  if (t.n < 4) {
    fail(58);
    return failed();
  }
  int m = 0, n = 0, nz = 0, names = 0;
  if (!int_of(t.t[0], m) || !int_of(t.t[1], n) || !int_of(t.t[2], nz) || !int_of(t.t[3], names)) return failed();
  if (t.n >= 5) {
    double inf = 0.0;
    if (!real_of(t.t[4], inf)) return failed();
    if (!(inf >= 1e10 && inf <= 1e35)) {
      number_failed(54, t.t[4]);
      return failed();
    }
    xinf = inf;
  }
  if (t.n >= 6) {
    int sw = 0;
    if (!int_of(t.t[5].substr(0, 2), sw)) return failed();
    xgistr = sw;
    if (sw > 0) xnewbb = 1;
  }
  // 3. Names: none, or up to 64 characters each.
  if (names <= 0) {
    xstorn = 0;
  } else {
    xdfnal = 64;
    xrcmax = static_cast<int>(std::min<long long>((static_cast<long long>(m) + n) * 64, 2147483647));
  }
  g.names = names > 0 && xstorn >= 1;
  // 4. Dimensions; counting pass, memory, reading pass, model build.
  if (m <= 0 || n <= 0) {
    fail(900);
    return failed();
  }
  xm = m;
  xn = n;
  xnzero = std::max(nz, 0);
  xj = m + n;
  sctrp();
  if (xrtcod != 0) return failed();
  const int mxj = xmxj, nbinv = xnbinv, ndwrd = xndwrd, nsos = xnsos;
  xalmem();
  xm = m;
  xn = n;
  xnzero = std::max(nz, 0);
  xmxj = mxj;
  xnbinv = nbinv;
  xndwrd = ndwrd;
  xnsos = nsos;
  xj = m + n;
  if (xrtcod != 0) return failed();
  xelcol = xcoli;
  if (xelcol == nullptr || xia == nullptr || xa == nullptr || (g.names && (xrcnam == nullptr || xrnptr == nullptr))) {
    fail(19);
    return failed();
  }
  xscflg = 0;
  xrcfre = 0;
  xrtrip();
  if (xrtcod != 0) return failed();
  xgnimr();
  close_file();
}

}  // namespace orbe

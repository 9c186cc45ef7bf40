// The LP and IP solution files.
//
// The LP file (unit xlpsun, name xfnlps) receives the report of the LP run and
// is closed after each full report; the IP file (unit xunsol, name xfnips)
// receives one report per integer solution and stays open, rewound before each
// report when it keeps only the latest solution (xninso <= 1).
#include "engine/report/solfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/imr.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/numfield.h"
#include "engine/io/stats.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/result.h"
#include "engine/report/solstat.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Ends the report with an output error of the current file.
void fail(int msg) {
  xrtcod = 3;
  xertyp = msg;
  xerunt = xsolun;
  xerfil = xfnsol;
}

bool put(std::string_view rec) {
  if (rt::write_line(xsolun, rec) == rt::kOk) return true;
  fail(32);
  return false;
}

bool integer_phase() { return xbbphs != 0; }

// Open flag of the file the current phase reports to.
int& open_flag() { return integer_phase() ? xopips : xoplps; }

// 1-3. Selects the file of the phase, opens it on first use and, when the IP
// file keeps only the latest solution, rewinds it.
bool select_and_open() {
  if (!integer_phase()) {
    xfnsol = xfnlps;
    xsolun = xlpsun;
  } else {
    xfnsol = xfnips;
    xsolun = xunsol;
  }
  int& flag = open_flag();
  if (flag == 0) {
    rt::OpenSpec spec;
    spec.file = xfnsol.trimmed();
    spec.status = rt::Status::kUnknown;
    if (rt::open(xsolun, spec) != rt::kOk) {
      fail(30);
      return false;
    }
    flag = 1;
    if (rt::rewind(xsolun) != rt::kOk) {
      fail(33);
      return false;
    }
  }
  if (integer_phase() && xninso <= 1 && rt::rewind(xsolun) != rt::kOk) {
    fail(33);
    return false;
  }
  return true;
}

void close_file() {
  rt::close(xsolun);
  open_flag() = 0;
}

// Reported vectors and status digit of the current phase.
const double* values() { return integer_phase() ? xintso : xlpsol; }
const double* duals() { return integer_phase() ? xdjint : xlpdj; }
int digit(int j) { return integer_phase() ? lptyp[j] % 10 : lptyp[j] / 10; }

bool narrow_fits(double v) {
  return (v > 1e-5 && v <= 999999.99999) || (v >= -99999.99999 && v < -1e-5) || std::fabs(v) < 1e-13;
}

// A 15-column value into out[0..14]: F15.5 when it fits, else E15.5.
void num15(char* out, double v) {
  if (narrow_fits(v)) {
    numfld::put_f(out, v, 15, 5);
  } else {
    numfld::put_e(out, v, 15, 5);
  }
}

// Name of variable j (a logical: that of its row), empty when the model
// carries no names.
std::string_view name_of(int j) {
  if (xrcfre <= 0 || xrcnam == nullptr) return {};
  const std::int32_t* start = xrcptr;
  const std::int32_t* length = xrclen;
  int k = j;
  if (j > xn) {
    start = xrnptr;
    length = xrnlen;
    k = j - xn;
  }
  if (start == nullptr || length == nullptr || length[k] <= 0) return {};
  return std::string_view(xrcnam + start[k], static_cast<std::size_t>(length[k]));
}

// Objective of the current point in the user's sense: the constant and the
// costs times the values as the LP holds them (both scaled alike).
double current_objective() {
  double z = xobjcn;
  for (int j = 1; j <= xn; ++j) z += xcost[j] * xx[j];
  return xmaxfl == 1 ? -z : z;
}

// The header of both report forms.
bool write_header() {
  // 1. Title.
  if (!put(xsttit.view())) return false;
  // 2. Status of the solution.
  static const char* const kStatus[] = {"solution: optimal",
                                        "solution: infeasible",
                                        "solution: unbounded",
                                        "solution: primal feasible but not dual feasible",
                                        "solution: dual feasible but not primal feasible"};
  ftext<50> status;
  if (integer_phase()) status = "best integer solution";
  else if (lpsta >= 0 && lpsta <= 4) status = kStatus[lpsta];
  else status = "solution: neither primal nor dual feasible";
  if (!put(status.view())) return false;
  // 3. Objective value: F30.6 in a 32-character text, left-adjusted. An LP
  //    that is not optimal has no optimal value: the value is the objective
  //    of the point the file reports, under the status above.
  ftext<32> value(rt::edit_f(integer_phase() ? xipfun : lpsta == 0 ? xlpfun : current_objective(), 30, 6));
  xladj(value.c, value.size());
  if (!put(std::string("functional value: ").append(value.view()))) return false;
  // 4-5. Vector names; the last three only when given.
  if (!put(std::string("functional name: ").append(xobj.view()))) return false;
  const struct {
    const char* label;
    const ftext<64>* name;
  } vec[] = {{"restraints name: ", &xrhs}, {"bounds name....: ", &xbound}, {"ranges name....: ", &xrange}};
  for (const auto& v : vec)
    if (!v.name->is_blank() && !put(std::string(v.label).append(v.name->view()))) return false;
  return true;
}

// Column header of a full-report section; `what` is the name column, `third`
// the slack or cost column, `last` the dual or reduced-cost column.
bool section_header(const char* title, const char* what, const char* third, const char* last) {
  if (!put(title)) return false;
  std::string h = "   number  ";
  h.append(what).append("  at  ...activity...  ").append(third);
  h.append("  ..lower limit.  ..upper limit.  ").append(last);
  return put(h);
}

// One line of the full report (columns 1-103) of variable j, built in the
// caller's buffer: number, the first 8 characters of the name, the status
// text (2 characters) and five 15-column values, an infinite limit as
// "none".
class ReportLine {
 public:
  std::string_view build(int j, const char* st, double activity, double third, double lower, double upper,
                         double last) {
    char* p = c_;
    *p++ = ' ';
    numfld::put_i(p, j, 8);
    p += 8;
    p = blanks(p, 2);
    const std::string_view name = name_of(j).substr(0, 8);
    // An unnamed variable (a host model carries no names) has an empty view
    // whose data may be null: copy nothing then.
    if (!name.empty()) std::memcpy(p, name.data(), name.size());
    p = blanks(p + name.size(), 10 - name.size());
    const std::size_t n = std::min<std::size_t>(std::strlen(st), kStatusRoom);
    std::memcpy(p, st, n);
    p = blanks(p + n, 1);
    p = value(p, activity);
    p = value(blanks(p, 1), third);
    p = limit(p, lower, lower <= -xinf);
    p = limit(p, upper, upper >= xinf);
    p = value(blanks(p, 1), last);
    return std::string_view(c_, static_cast<std::size_t>(p - c_));
  }

 private:
  static constexpr std::size_t kStatusRoom = 8;
  static char* blanks(char* p, std::size_t n) {
    std::memset(p, ' ', n);
    return p + n;
  }
  static char* value(char* p, double v) {
    num15(p, v);
    return p + 15;
  }
  static char* limit(char* p, double v, bool infinite) {
    if (!infinite) return value(blanks(p, 1), v);
    std::memcpy(p, "            none", 16);
    return p + 16;
  }
  char c_[128];
};

// Text of a full-report line when the activity lies outside its limits.
const char* violation_text(double activity, double lower, double upper, const char* st) {
  if (activity - upper > xtolx) return "++";
  if (lower - activity > xtolx) return "--";
  return st;
}

}  // namespace

int xfitfl(double v) {
  xrtcod = narrow_fits(v) ? 0 : 1;
  return xrtcod;
}

void xladj(char* t, std::size_t n) {
  std::size_t k = 0;
  while (k < n && t[k] == ' ') ++k;
  if (k == 0 || k == n) return;
  std::memmove(t, t + k, n - k);
  std::memset(t + (n - k), ' ', k);
}

// Header and, at xoutsl 2 and above, section 1: one line per model row.
void xwsrow() {
  if (!write_header()) return;
  if (xoutsl >= 2) {
    if (!section_header("section 1 - rows", "...row..", "slack activity", ".dual activity")) return;
    const double* v = values();
    const double* dv = duals();
    ReportLine line;
    for (int i = 1; i <= xmorig; ++i) {
      const int j = xn + i;
      const double act = v[j];
      // Row limits from the logical's bounds, those the integer solution's
      // digits were set against in the integer phase (a row the Euclidean
      // reduction scaled is reported as given); rows are scaled from state 1.
      double lower = -xub[j], upper = -xlb[j];
      if (integer_phase()) {
        xsirow(j, lower, upper);
      } else if (xscflg > 0) {
        if (lower > -xinf) lower /= xdscal[j];
        if (upper < xinf) upper /= xdscal[j];
      }
      const int d = digit(j);
      const char* st;
      double slack;
      if (d == 1) {
        st = "BS";
        const int t = std::abs(xinact[i]);
        if (t == 2) slack = upper >= xinf ? -act : upper - act;
        else if (t == 3) slack = lower <= -xinf ? -act : lower - act;
        else if (t >= 4) slack = 0.0;
        else slack = -act;  // free row, and a row without type
      } else if (lower <= -xinf && upper >= xinf) {
        st = d == 5 ? "SB" : "LL";
        slack = -act;
      } else {
        slack = 0.0;
        st = d == 2 ? "LL" : d == 3 ? "UL" : "EQ";
        if (std::fabs(lower - upper) <= xtolfx) st = "EQ";
        if (d == 5 && std::strcmp(st, "EQ") == 0) st = "SB";
      }
      st = violation_text(act, lower, upper, st);
      if (!put(line.build(j, st, act, slack, lower, upper, dv[j]))) return;
    }
  }
  xrtcod = 0;
}

// Section 2: one line per column.
void xwscol() {
  if (!section_header("section 2 - columns", ".columns", "..input cost..", ".reduced cost.")) return;
  const double* v = values();
  const double* dv = duals();
  const bool ip = integer_phase();
  ReportLine line;
  for (int j = 1; j <= xn; ++j) {
    const double act = v[j];
    double red = dv[j];
    double lower = xlb[j];
    double upper = xub[j];
    double cost = xmaxfl == 1 ? -xcost[j] : xcost[j];
    // An empty column shows its own bounds, not those the LP set-up fixed
    // it at (they are unscaled).
    const EmptyColumn* empty = xecfnd(j);
    const bool fx = empty ? std::fabs(empty->lb - empty->ub) <= xtolfx : std::fabs(xlb[j] - xub[j]) <= xtolfx;
    const int d = digit(j);
    const char* st;
    if (d == 1) {
      st = "BS";
      red = 0.0;
    } else if (d == 3) {
      st = fx ? "FX" : "UL";
    } else {
      st = fx ? "EQ" : "LL";
      if (d == 5) st = "SB";
    }
    if (ip) {
      // The column's kind overrides the text; later tests win.
      const std::int32_t key = xkey[j];
      if (key & kKeyInteger) st = "IV";
      if (key & kKeySemiInt) st = "SI";
      if (key & kKeySemiCont) st = "SC";
      if (key & kKeySos) st = "S3";
      if (key & kKeyS1) st = "S1";
      if (key & kKeyS2) st = "S2";
    }
    if (xscflg > 1) {
      if (lower > -xinf) lower /= xdscal[j];
      if (upper < xinf) upper /= xdscal[j];
      cost *= xdscal[j];
    }
    if (empty) {
      lower = empty->lb;
      upper = empty->ub;
    }
    st = violation_text(act, lower, upper, st);
    if (ip && (std::strcmp(st, "SC") == 0 || std::strcmp(st, "SI") == 0)) lower = xsowsc[j];
    if (!put(line.build(j, st, act, cost, lower, upper, red))) return;
  }
  xrtcod = 0;
}

void xwrsol() {
  const bool ok = select_and_open();
  if (ok) {
    xwsrow();
    if (xrtcod == 0) xwscol();
  }
  // The LP file is closed after each report, either file after a failure;
  // what is written must reach the file, or the report failed.
  if (!ok || xrtcod != 0) {
    close_file();
  } else if (!integer_phase()) {
    const int rc = rt::close(xsolun);
    open_flag() = 0;
    if (rc != rt::kOk) fail(32);
  } else if (rt::flush(xsolun) != rt::kOk) {
    fail(32);
    close_file();
  }
}

void xwrips() {
  if (!select_and_open() || !write_header()) return;
  const double* v = values();
  // Name from column 1, value in columns 48-67 (after a longer name).
  std::string text;
  auto line = [&text](int j, double val) {
    const std::string_view name = name_of(j);
    text.assign(name);
    text.resize(std::max<std::size_t>(name.size() + 1, 47), ' ');
    const std::size_t at = text.size();
    text.resize(at + 20);
    numfld::put_f(&text[at], val, 20, 6);
    return std::string_view(text);
  };
  // 2. Rows, at xoutsl 5 (nonzero values) and 6 (all).
  if (xoutsl >= 5) {
    if (!put("section 1 - rows")) return;
    for (int i = 1; i <= xmorig; ++i) {
      const int j = xn + i;
      if (std::fabs(v[j]) <= xtolx && xoutsl == 5) continue;
      if (!put(line(j, v[j]))) return;
    }
  }
  // 3. Columns: all at xoutsl 4 and 6, else those with nonzero values.
  if (!put("section 2 - columns")) return;
  for (int j = 1; j <= xn; ++j) {
    if (std::fabs(v[j]) <= xtolx && xoutsl != 4 && xoutsl != 6) continue;
    if (!put(line(j, v[j]))) return;
  }
  if (rt::flush(xsolun) != rt::kOk) {
    fail(32);
    return;
  }
  xrtcod = 0;
}

void xrwact(const int* jcp, const int* inact, const int* ia, const double* a, double* x, double* w) {
  if (xnirow < 1) return;
  for (int i = 1; i <= xm; ++i) w[i] = 0.0;
  for (int j = 1; j <= xn; ++j) {
    const double xj = x[j];
    if (xj == 0.0) continue;
    for (int k = jcp[j]; k < jcp[j + 1]; ++k) w[ia[k]] -= a[k] * xj;
  }
  for (int i = 1; i <= xm; ++i)
    if (inact[i] < 2) x[xn + i] = w[i];
}

}  // namespace orbe

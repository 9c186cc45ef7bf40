// The integer-solution log: every new integer solution of the search gets its
// line in the "Integer solution(s)" table of the statistics file and in the
// log, and its report.
#include "engine/report/intlog.h"

#include <string>

#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/stats.h"
#include "engine/mip/incumbent.h"
#include "engine/report/solfile.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// A failed write of the log line names the log.
void log_failed() {
  xrtcod = 3;
  xertyp = 32;
  xerunt = xoutun;
  xerfil = xfnlog;
}

// The statistics file's part: opened on first use without rewind and header,
// the title at the first solution of the phase, then the table line.
bool table_line(double minutes) {
  if (!xstopn(false, false)) return false;
  if (xnislg == 1 && !stgrid::title("Integer solution(s)", 24, " ")) return false;
  return stgrid::put(rt::format("(1X,'Nr',I4,F21.5,T31,'node',I7,T45,'LP-iter',T53,I8,T63,'mins',T68,F7.2)",
                                {xnints, xipfun, xnodes, xiter, minutes})) &&
         stgrid::flush();
}

// The log line of the solution.
bool log_line(double minutes) {
  if (xlogfm("(1X,'- Nr',I4,T20,'node',T26,I7,T40,'mins',T45,F10.2,T56,F21.5)", {xnints, xnodes, minutes, xipfun}) !=
          rt::kOk ||
      rt::flush(xoutun) != rt::kOk) {
    log_failed();
    return false;
  }
  return true;
}

}  // namespace

// Writes a new integer solution.
bool xintlg(double minutes) {
  // 3. The table line (with the title at the first solution) and the log line.
  if (xoutlv >= 1 && !table_line(minutes)) return false;
  if (xoutlv >= 2 && !log_line(minutes)) return false;
  // 4. The solution report.
  if (xoutsl >= 1 && xoutsl <= 2) {
    xwrsol();
  } else if (xoutsl >= 3) {
    xwrips();
  }
  return xrtcod != 3;
}

// Debug listing of a solution.
void xlsols(const std::int32_t* key, const double* x, const double* dj, const double* scale, const double* lb,
            const double* ub, const std::int32_t* item, const std::int32_t* rowvar) {
  const bool integer_phase = xbbphs > 0;
  rt::write_list(xdebun, {integer_phase ? "--- IP solution ---" : "--- LP solution ---"});
  const auto line = [&](int j, int it, bool structural) {
    const char* status = (key[j] & kKeyBasic)      ? "bs"
                         : (key[j] & kKeyAtUpper)  ? "ub"
                         : (key[j] & kKeySuperbasic) ? "sb"
                                                    : "lb";
    if (structural && integer_phase && (key[j] & kKeyInteger)) status = "IV";
    double l = lb[j], v = x[j], u = ub[j], d = dj[j];
    if (xscflg > 1) {
      const double s = scale[j];
      if (l > -xinf) l /= s;
      if (u < xinf) u /= s;
      v /= s;
      d *= s;
    }
    rt::write_formatted(xdebun, "(I8,1X,A2,1X,4F12.4,I5)", {j, status, l, v, u, d, it});
  };
  rt::write_list(xdebun, {"--- structurals ---"});
  for (int j = 1; j <= xn; ++j) line(j, item[j], true);
  rt::write_list(xdebun, {"--- logicals ---"});
  const int nvar = xn + xm;
  for (int i = 1; i <= xmorig; ++i) {
    const int r = rowvar[i];
    line(xn + i, r >= 1 && r <= nvar ? item[r] : 0, false);
  }
}

}  // namespace orbe

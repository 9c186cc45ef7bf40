// The stand-alone run of the engine and the closing of its files.
#include "engine/solve/samain.h"

#include <string_view>

#include "engine/core/files.h"
#include "engine/core/fnames.h"
#include "engine/core/ftext.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/runfiles.h"
#include "engine/core/state.h"
#include "engine/io/modfiles.h"
#include "engine/io/mpsread.h"
#include "engine/mip/nodefile.h"
#include "engine/simplex/lpstate.h"
#include "engine/solve/bench.h"
#include "engine/solve/lpopt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Ends a run that failed before the solve.
void fail_before_solve() {
  xsloc = -2;
  xclsfl();
}

// A run that cannot go on before its files are settled: the lines kept for
// the log go where `where` says (a log file that is not to be touched stays
// closed), no message file is named, and the run ends.
void fail_with_files(LogRelease where) {
  const int rc = xrtcod, ert = xertyp;
  if (xloghd == 1) xlogrl(where);
  xfnmsg.blank();
  xrtcod = rc;
  xertyp = ert;
  fail_before_solve();
}

// -1 when the direction text, leading blanks dropped, begins with "MAX".
int direction_of(const ftext<8>& minmx) {
  std::string_view t = minmx.trimmed();
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  return t.substr(0, 3) == "MAX" ? -1 : 1;
}

// Closes the node file with its header written, so that a named one stays
// for a restart and a scratch one goes. Its closing reports its own failure
// only when the run had none: the run's failure is what the caller must see.
void close_node_file() {
  if (xnodse <= 0 || xndfst <= 0) return;
  const int rc = xrtcod, ert = xertyp;
  xclnof();
  if (rc != 0) {
    xrtcod = rc;
    xertyp = ert;
  }
}

}  // namespace

// Runs the engine once on the model the profile names.
void xsamai() {
  // 1. Every parameter at its default; the trace to standard output, a log
  //    file held back until the profile has named it.
  xrtcod = 0;
  xinipa();
  if (xrtcod != 0) return xclsfl();
  xoutun = rt::kStdoutUnit;
  xloghl();
  // 2. The profile of the working directory. Without one the run has nothing
  //    to solve. Messages that arise before the model is known go to the log
  //    (and, by the caller, to standard error), never to an unnamed file.
  xrprof();
  if (xrtcod != 0) {
    if (xertyp == 0) {
      xertyp = 72;
      xerfil = xfnpro;
    }
    // The log file is written only when it is none of the run's other files.
    const bool clash = !xfnchk(true, false).empty();
    return fail_with_files(clash ? kLogToStdout : kLogToFile);
  }
  // 3. Output names from the model name; without a model name (the solve
  //    will report the missing model) they are named after the engine, so
  //    that no file of the run is left to a unit's default file.
  xfnams();
  if (xrtcod != 0) xfnrun("orbe");
  xrtcod = 0;
  // 4. Solution vectors kept out of the files when asked; then no two files
  //    of the run may be one file, checked before any is written.
  if (xresfl == 1) xoutsl = 0;
  if (!xfnchk(true).empty()) return fail_with_files(kLogToStdout);
  // 5. The log file the profile named, and the debug unit.
  const int log_unit = xoutun;
  if (xlogrl(kLogToFile) != rt::kOk) {
    xrtcod = 3;
    xertyp = 30;
    xerunt = log_unit;
    xerfil = xfnlog;
    return fail_with_files(kLogToStdout);
  }
  //    A benchmark run names each model's files after the model; the list
  //    file has no debug file of its own.
  const bool bench = xinfor == -2 || xinfor == -1;
  if (!bench) xdbopn();
  if (xrtcod != 0) return fail_before_solve();
  // 6. How the result files stand before the run writes any.
  xrsnap();
  // 7. The model, or a benchmark run, by the input format.
  xertyp = 0;
  switch (xinfor) {
    case -2: xbchip(); break;
    case -1: xbchlp(); break;
    case 1: xconv(); break;
    case 2: xrdtrp(); break;
    default: break;  // no model file: the solve reports the missing model
  }
  if (xrtcod != 0 || xertyp != 0) return fail_before_solve();
  if (bench) return xclsfl();
  // 8. The solve.
  int direction = direction_of(xminmx);
  int status = 0, phase = 0;
  double objective = 0.0;
  xsolmp(direction, status, phase, objective);
  if (xrtcod > 0) {
    // A search that a limit or a stop ended: its lines (the best integer
    // solution it keeps) in the log, before the run's message.
    if (xrtcod == 1 && phase == 1 && xoutlv >= 2) {
      xlogln(xline1.view());
      xlogln(xline2.view());
    }
    return xclsfl();
  }
  // 9. The outcome's message lines, also over a message file an earlier run
  //    left; then the memory back.
  if (xoutlv >= 2) {
    xlogln(xline1.view());
    xlogln(xline2.view());
  }
  xmsgfn();
  // 10. The node file of a completed run, before the engine's close deletes
  //     whatever is still open on its unit.
  close_node_file();
  xfrmem();
}

// Closes the files of a stand-alone run.
void xclsfl() {
  // 1. Files by unit, each open flag cleared; a unit not open is left alone.
  rt::close(xprfun);
  rt::close(xnewun);
  rt::close(xtmpun);
  xlppfl = 0;
  rt::close(xbndun);
  xlppf2 = 0;
  rt::close(xstaun);
  xopsta = 0;
  rt::close(xlpsun);
  xoplps = 0;
  rt::close(xunsol);
  xopips = 0;
  xopsol = 0;
  rt::close(xmsgun);
  xmsgop = 0;
  rt::close(xbaiun);
  rt::close(xbaoun);
  rt::close(xsavun);
  for (int k = 1; k <= 3; ++k) xopnfl[k] = 0;
  xdbcls();
  rt::close(xoutun);
  xlogop = 0;
  // 2. The node file.
  close_node_file();
}

}  // namespace orbe

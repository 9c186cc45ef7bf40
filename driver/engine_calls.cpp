#include "driver/engine_calls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/progress.h"
#include "engine/core/close.h"
#include "engine/core/files.h"
#include "engine/core/fnames.h"
#include "engine/core/ftext.h"
#include "engine/core/imr.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/runfiles.h"
#include "engine/core/state.h"
#include "engine/lu/lesolve.h"
#include "engine/lu/lumem.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/nodefile.h"
#include "engine/solve/lpopt.h"
#include "engine/solve/readback.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// The interface's static buffers.
ftext<256> g_line;   // parameter line handed to the parser
ftext<8> g_name;     // parameter name looked up
ftext<36> g_desc;    // its description (not used further)
ftext<256> g_chval;  // value of a character parameter
ftext<256> g_text;   // value text being composed

// Digits of an integer as the I12 edit writes them, blanks removed; empty when
// the edit fails.
std::string plain_digits(int v) {
  std::vector<std::string> out;
  if (!rt::format_records("(I12)", {rt::Item(v)}, out) || out.empty()) return {};
  std::string s = out.front();
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  if (s.find('*') != std::string::npos) return {};
  return s;
}

// First and second 1-based position of the entry (row, col) in the arrays of
// a load; 0 for a match that is not there.
void duplicate_positions(int format, int m, int n, int nz, const std::int32_t* ia, const std::int32_t* ja, int row,
                         int col, int& first, int& second) {
  first = second = 0;
  // Format 0 (triplets): every position, matching row and column.
  int lo = 1, hi = nz;
  const std::int32_t* key = ia;
  int want = row;
  const std::int32_t* other = ja;
  if (format != 0) {
    // Format 1 stores rows one after another (ia the row starts), any other
    // format columns (ja the column starts): scan the entry's own line.
    const bool by_row = format == 1;
    const std::int32_t* starts = by_row ? ia : ja;
    const int line = by_row ? row : col;
    if (line < 1 || line > (by_row ? m : n)) return;
    lo = starts[line];
    hi = starts[line + 1] - 1;
    key = by_row ? ja : ia;
    want = by_row ? col : row;
    other = nullptr;
  }
  lo = std::max(lo, 1);
  hi = std::min(hi, nz);
  for (int k = lo; k <= hi; ++k) {
    if (key[k] != want || (other && other[k] != col)) continue;
    if (first == 0) {
      first = k;
    } else {
      second = k;
      return;
    }
  }
}

// Message lines of a duplicate element (0407): both positions of the entry
// whose row and column the engine left in xerin1 and xerin2. The message
// writer is not called, so the lines stay for the caller. `rc` becomes xrtcod.
int duplicate_message(int rc, int format, int m, int n, int nz, const std::int32_t* ia, const std::int32_t* ja) {
  int first = 0, second = 0;
  duplicate_positions(format, m, n, nz, ia, ja, xerin1, xerin2, first, second);
  xline1 = "0407 duplicate element in ia and ja";
  const std::string p1 = plain_digits(first), p2 = plain_digits(second);
  if (p1.empty() || p2.empty()) {
    xline2 = "Unable to write positions in ia and ja";
  } else {
    xline2 = "     positions in ia and ja: " + p1 + " and " + p2;
  }
  xertyp = 407;
  xrtcod = rc;
  return rc;
}

// Writes the message of a failed service and hands its return code back.
int failed() {
  xwrmsg();
  return xrtcod;
}

// Start of an array load: no model counted yet, and every host model checked.
void begin_load() {
  xmxj = 0;
  xm = 0;
  xn = 0;
  xrcfre = 0;
  xchksw = 1;
}

// A failed array load: any failure but a duplicate element gets its message
// once; a duplicate element gets lines naming its two positions instead.
int load_failed(int format, int m, int n, int nz, const std::int32_t* ia, const std::int32_t* ja) {
  if (std::abs(xertyp) != 407) return failed();
  return duplicate_message(xrtcod, format, m, n, nz, ia, ja);
}

}  // namespace

// Starts the engine with every parameter at its default and no engine file open.
int xinit() {
  // 1. Defaults, with the log on unit 7.
  xoutun = 7;
  xlogfl = 1;
  xinipa();
  // 2. The host path keeps a log file and no names, and shows the progress
  //    events on the host console.
  xhssnk();
  xoutun = 7;
  xlogfl = 1;
  xstorn = 0;
  xloghl();
  // 3. A failure of the defaults ends here.
  if (xrtcod != 0) return xrtcod;
  // 4. Close what an earlier, aborted solve left open; the node file and the
  //    two preprocessing scratch files are deleted.
  for (int unit = 1; unit <= rt::kMaxUnit; ++unit) {
    if (unit == xoutun) continue;
    const bool scratch = unit == xndfun || unit == xtmpun || unit == xbndun;
    rt::close(unit, scratch ? rt::Disposition::kDelete : rt::Disposition::kDefault);
  }
  // 5. Started.
  return 0;
}

// Settles the files of the solve.
int xsetfl() {
  // 1. Names, then no file twice; an earlier failure stands, with its
  //    message values.
  const bool earlier = xrtcod != 0;
  xfnrun("orbe");
  const std::string clash = xfnchk(false, !earlier);
  if (!clash.empty()) {
    // Nothing is written to the files of the clash.
    xlogrl(clash.find("xfnlog") != std::string::npos ? kLogDropped : kLogToFile);
    xfnmsg.blank();
    return xrtcod;
  }
  // 2. The log file the options named; without it the solve goes on, with
  //    no log (the host's standard output is not the engine's).
  xlogrl(kLogToFile, kLogDropped);
  // 3. The debug unit, and the files as they stand.
  if (!earlier) {
    xdbopn();
    if (xrtcod != 0) return xrtcod;
    xrsnap();
  }
  return xrtcod;
}

// The notice of an option xminmx that is not applied.
int xsnsop(std::string_view value) {
  const ftext<64> nam = xernam;
  xertyp = 71;
  xernam = value.substr(0, std::min<std::size_t>(value.size(), 64));
  xwrnot();
  xernam = nam;
  return 0;
}

// Ends the engine: memory freed (the work block, the LU's, the equation
// solver's and the node table's allocations), every engine file closed.
int xfinis() {
  // An open node file is closed with its header written first, so that a
  // named one stays for a restart (the closing sweep below removes only what
  // the engine made for itself); its own failure does not replace the run's.
  if (xndfst > 0) {
    const int rc = xrtcod, ert = xertyp;
    xclnof();
    if (rc != 0) {
      xrtcod = rc;
      xertyp = ert;
    }
  }
  xfrmem();
  xlufre();
  xlgfre();
  xntrel();
  xclose();
  return xrtcod;
}

// Applies one parameter line.
int xsetpr(std::string_view line) {
  // 0. A line longer than the buffer would be cut into another assignment
  //    (a file name cut short): refused, as a profile record is.
  if (ftext<256>::trim_right(line).size() > 256) {
    xrtcod = 2;
    xertyp = 52;
    xerin1 = xrecrd;
    xernam = line.substr(0, 64);
    xwrmsg();
    return 1;
  }
  // 1. The line in the 256-character buffer, commas turned into points.
  g_line = line.substr(0, std::min<std::size_t>(line.size(), 256));
  std::replace(g_line.c, g_line.c + 256, ',', '.');
  // 2. The parser, with the model state remembered.
  const int pbndh = xpbndh;
  const int imrst = ximrst;
  xsetln(g_line.c, 256);
  // 3. A rejected line.
  if (xrtcod != 0) {
    xwrmsg();
    return 1;
  }
  // 4. The model state as it was; a model that has just become present is
  //    moved into place.
  ximrst = imrst;
  if (pbndh < 0 && xpbndh >= 0) {
    xmover();
    if (xrtcod != 0) {
      xwrmsg();
      return 1;
    }
  }
  return 0;
}

// Value of a parameter as text.
int xgetpr(std::string_view name, char* text) {
  // 1. At most 6 characters of the name, upper-cased.
  g_name = name.substr(0, std::min<std::size_t>(name.size(), 6));
  for (int i = 0; i < 6; ++i) {
    if (g_name[i] >= 'a' && g_name[i] <= 'z') g_name[i] = static_cast<char>(g_name[i] - 'a' + 'A');
  }
  text[0] = '\0';
  // 2. The look-up.
  int ival = 0, index = 0, type = kParUnknown;
  double rval = 0.0;
  xgetpa(g_name.view(), g_desc, ival, rval, g_chval, index, type);
  if (type != kParInt && type != kParReal && type != kParChar) return 1;
  // 3. The value text.
  g_text.blank();
  std::vector<std::string> out;
  if (type == kParInt) {
    if (!rt::format_records("(I12)", {rt::Item(ival)}, out) || out.empty()) return 2;
    g_text = out.front();
  } else if (type == kParReal) {
    // Small (zero and negatives included) and huge values in exponent form;
    // the rest fixed, without trailing zeros.
    const bool exponent = rval < 1e-5 || rval > 1e15;
    if (!rt::format_records(exponent ? "(1PE31.5)" : "(F31.6)", {rt::Item(rval)}, out) || out.empty()) return 2;
    g_text = out.front();
    if (!exponent) {
      std::size_t k = g_text.size();
      while (k > 0 && (g_text[k - 1] == '0' || g_text[k - 1] == ' ')) g_text[--k] = ' ';
    }
  } else {
    g_text = g_chval.trimmed().substr(0, std::min<std::size_t>(static_cast<std::size_t>(ival), 256));
  }
  // 4. Left-adjusted, without trailing blanks, terminated.
  std::string_view v = g_text.trimmed();
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  std::memcpy(text, v.data(), v.size());
  text[v.size()] = '\0';
  return 0;
}

// Loads a model from arrays and builds the internal model.
int xldmod(int format, double infinity, int m, int n, int nz, std::int32_t* ia, std::int32_t* ja, double* a,
           double* lb, double* ub, double* rl, double* ru, double* cost, std::int32_t* types, double* cospi,
           int nsos) {
  // 1. No model yet; every host model is checked.
  begin_load();
  // 2. Model input, then the internal model. An earlier failure (a rejected
  //    parameter line) stands as the load's failure.
  if (xrtcod == 0) {
    xlomod(format, infinity, m, n, nz, ia, ja, a, lb, ub, rl, ru, cost, types, cospi, nsos);
    if (xrtcod == 0) {
      xgnimr();
      if (xrtcod == 0) {
        xmorig = xm;
        return 0;
      }
    }
  }
  // 3.-6. The failure's message, or the positions of a duplicate element.
  return load_failed(format, m, n, nz, ia, ja);
}

// Load variant over the shorter argument list, without the internal model build.
int xputmd(int format, double infinity, int m, int n, int nz, std::int32_t* ia, std::int32_t* ja, double* a,
           double* lb, double* ub, double* cost, std::int32_t* types) {
  begin_load();
  xstorn = 0;
  if (xrtcod == 0) {
    xptmod(format, infinity, m, n, nz, ia, ja, a, lb, ub, cost, types);
    if (xrtcod == 0) {
      if (ximrst < 2) xmorig = xm;
      return 0;
    }
  }
  return load_failed(format, m, n, nz, ia, ja);
}

// Enters special ordered sets.
int xputso(int nsets, int nmembers, const std::int32_t* members, const std::int32_t* starts, const double* weights,
           const std::int32_t* settypes, const std::int32_t* rowflags) {
  xnsose = 0;
  xnspc2 = 0;
  if (xrtcod != 0) return failed();
  xptsos(nsets, nmembers, members, starts, weights, settypes, rowflags);
  if (xrtcod != 0) xwrmsg();
  return xrtcod;
}

// Names the model file and reads it.
int xsetmp(std::string_view name) {
  // 1.-2. The name, at most 255 characters, into a blank file name.
  const std::string_view taken = name.substr(0, std::min<std::size_t>(name.size(), 255));
  std::memset(xfnmps.c, ' ', 255);
  std::memcpy(xfnmps.c, taken.data(), taken.size());
  // 3. A name with a blank, or none, cannot name the file.
  if (taken.empty() || taken.find(' ') != std::string_view::npos) {
    xrtcod = 1;
    xertyp = 30;
    xerunt = xmpsun;
    xerfil = xfnmps.view();
    xwrmsg();
    return 1;
  }
  // 4. The model file.
  xinmps();
  if (xrtcod != 0) return failed();
  return 0;
}

// Runs the solve.
int xsolve(int sense, int& status, int& phase, double& fval) {
  xderpa();
  xiplpt = 2;
  int direction = sense;
  xsolmp(direction, status, phase, fval);
  if (xrtcod != 0) {
    xwrmsg();
  } else {
    xmsgfn();
  }
  return xrtcod;
}

// The LP result.
int xgtlps(int& status, double& fval, double* x, double* d, std::int32_t* vstat) {
  xgetlp(status, fval, x, d, vstat);
  return 0;
}

// The integer result.
int xgtips(int& status, double& fval, double* x, double* d, std::int32_t* vstat) {
  xgetip(status, fval, x, d, vstat);
  return 0;
}

// Dimensions of the loaded model.
int xgtdim(int& m, int& n, int& nz) {
  m = xmorig;
  n = xn;
  nz = xnzero;
  return 0;
}

// The loaded model back.
int xgtmdl(int format, double& infinity, int& m, int& n, int& nz, std::int32_t* rows, std::int32_t* cols,
           double* values, double* lb, double* ub, double* c, std::int32_t* intflag) {
  // Only a model in column form that no solve stage has scaled or processed.
  if (ximrst > 2 || xstage != 0 || xscflg != 0) {
    xrtcod = 2;
    xertyp = 500;
    xwrmsg();
    return 2;
  }
  xgetmd(format, infinity, m, n, nz, rows, cols, values, lb, ub, c, intflag);
  if (xrtcod != 0) return failed();
  return 0;
}

}  // namespace orbe

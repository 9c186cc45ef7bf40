// The check of a fixed list of settings of every subsystem.
#include "engine/solve/chkpar.h"

#include <string>

#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufac.h"
#include "engine/lu/luupd.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/primal.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// A value in exponent form with the letter D, 16 columns, 5 decimals, without
// its leading blanks.
std::string d16(double v) {
  std::string s = rt::edit_e(v, 16, 5, 0, 'D');
  return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

// The note of the stage checks: the message to raise and its arguments.
struct Note {
  int number = 0;
  void real(const char* name, double v, double lo, double hi) {
    number = 600;
    xernam = name;
    xerre1 = v;
    xerre2 = lo;
    xerre3 = hi;
  }
  void integer(const char* name, int v, int lo, int hi) {
    number = 601;
    xernam = name;
    xerin1 = v;
    xerin2 = lo;
    xerin3 = hi;
  }
};

bool outside(double v, double lo, double hi) { return v < lo || v > hi; }
bool outside(int v, int lo, int hi) { return v < lo || v > hi; }

}  // namespace

// Notice of a real setting that was pulled back into its range.
void xwrrng(std::string_view name, double old_value, double new_value, bool below) {
  if (xoutlv < 1) return;
  // 1. Open the message file on first use.
  if (xmsgop == 0) {
    rt::OpenSpec spec;
    spec.file = xfnmsg.trimmed();
    spec.status = rt::Status::kUnknown;
    if (rt::open(xmsgun, spec) != rt::kOk) {
      // The unit is not usable: the failure goes to the log instead.
      xlogln("0030 open error on file xfnmsg");
      xertyp = 30;
      xrtcod = 3;
      xerfil = xfnmsg.view();
      xerunt = xmsgun;
      return;
    }
    xmsgop = 1;
    rt::rewind(xmsgun);
  }
  // 2. Two lines: what the value was, and what it is now.
  std::string first = "0600 floating value " + std::string(name) +
                      (below ? " is too small - value is: " : " is too large - value is: ") + d16(old_value);
  if (first.size() > 72) first.resize(72);
  rt::write_line(xmsgun, first);
  rt::write_line(xmsgun, "     orbe sets it to: " + d16(new_value));
  xertyp = 0;
}

// Checks a fixed list of settings against ranges of their own.
void xchkpa() {
  xertyp = 0;
  bool msg_file_failed = false;

  // 1. Reals pulled back into their ranges, each with a notice.
  struct Clamp {
    const char* name;
    double* var;
    double lo, hi;
  };
  const Clamp clamps[] = {
      {"xinf", &xinf, 1e10, 1e35},       {"xpivlu", &xpivlu, 0.01, 0.999}, {"xdropm", &xdropm, 1e-12, 1e-4},
      {"xdropf", &xdropf, 1e-20, 1e-9},  {"xluctr", &xluctr, 1.1, 5.0},    {"xtolx", &xtolx, 1e-8, 1e-3},
      {"xtolx1", &xtolx1, 1e-9, 1e-3},   {"xtolx2", &xtolx2, 1e-9, 1e-3},  {"xtolr1", &xtolr1, 0.0, 1e-7},
      {"xtolr2", &xtolr2, 0.0, 1e-7},    {"xtolel", &xtolel, 1e-7, 0.01},  {"xtold1", &xtold1, 1e-10, 1e-5},
      {"xtold2", &xtold2, 1e-10, 1e-5},  {"xtolpv", &xtolpv, 1e-8, 1e-3},  {"xtolch", &xtolch, 1e-8, 1e-3},
      {"xtolzr", &xtolzr, 1e-14, 1e-9},
  };
  for (const Clamp& c : clamps) {
    const double old = *c.var;
    if (!(old < c.lo) && !(old > c.hi)) continue;
    const bool below = old < c.lo;
    *c.var = below ? c.lo : c.hi;
    xwrrng(c.name, old, *c.var, below);
    if (xertyp == 30) {
      msg_file_failed = true;
      xertyp = 0;
    }
  }

  // 2. LP settings: xlptyp is noted and the checks go on; of the others the
  //    first failure replaces it and ends the stage.
  Note note;
  if (outside(xlptyp, 0, 4)) note.integer("xlptyp", xlptyp, 0, 4);
  if (outside(xdeps, 0.0, 1e30)) note.real("xdeps", xdeps, 0.0, 1e30);
  else if (!(xfrwgt > 1.0)) note.real("xfrwgt", xfrwgt, 1.0, 1e30);
  else if (outside(xtolre, 0.0, 1e-7)) note.real("xtolre", xtolre, 0.0, 1e-7);
  else if (outside(xstart, 0, 3)) note.integer("xstart", xstart, 0, 3);
  else if (outside(xrectf, 0, 200)) note.integer("xrectf", xrectf, 0, 200);
  else if (outside(xfrinv, 1, 200)) note.integer("xfrinv", xfrinv, 1, 200);
  else if (outside(xtrial, 2, 32768)) note.integer("xtrial", xtrial, 2, 32768);
  else if (outside(xbatyp, 1, 3)) note.integer("xbatyp", xbatyp, 1, 3);
  else if (outside(xdjscl, 0, 2)) note.integer("xdjscl", xdjscl, 0, 2);
  else if (outside(xscale, 0, 3)) note.integer("xscale", xscale, 0, 3);
  else if (xcycsw < 0) note.integer("xcycsw", xcycsw, 0, 32767);
  else if (outside(xchksw, 0, 2)) note.integer("xchksw", xchksw, 0, 2);
  else if (outside(xposdj, 0, 100)) note.integer("xposdj", xposdj, 0, 100);
  else if (outside(xbinar, 0, 1)) note.integer("xbinar", xbinar, 0, 1);
  else if (outside(xbndha, 0, 4)) note.integer("xbndha", xbndha, 0, 4);
  else if (xsense != 1.0 && xsense != -1.0) {
    note.number = 602;
    xernam = "xsscal";
    xerre1 = xsense;
  }

  // 3. IP settings, only when the integer phase can run: the first failure
  //    ends the check, whatever stage 2 noted.
  if (xlpmip > 0) {
    Note ip;
    if (outside(xrimpr, 1e-7, 0.01)) ip.real("xrimpr", xrimpr, 1e-7, 0.01);
    else if (outside(xglgap, 1e-8, 1.0)) ip.real("xglgap", xglgap, 1e-8, 1.0);
    else if (outside(xtolin, 1e-6, 0.01)) ip.real("xtolin", xtolin, 1e-6, 0.01);
    else if (outside(xiplpt, 0, 3)) ip.integer("xiplpt", xiplpt, 0, 3);
    else if (outside(xbrheu, 0, 6)) ip.integer("xbrheu", xbrheu, 0, 6);
    else if (outside(xheutp, 0, 5)) ip.integer("xheutp", xheutp, 0, 5);
    else if (outside(xnodse, -7, 7)) ip.integer("xnodse", xnodse, -7, 7);
    else if (outside(xnoict, 0, 2)) ip.integer("xnoict", xnoict, 0, 2);
    else if (outside(xnocct, 0, 2)) ip.integer("xnocct", xnocct, 0, 2);
    else if (outside(xnodis, 0, 2)) ip.integer("xnodis", xnodis, 0, 2);
    else if (outside(xprlev, 0, 3)) ip.integer("xprlev", xprlev, 0, 3);
    if (ip.number != 0) note = ip;
  }

  // End: the noted message with return code 2; else a message file that
  // could not be opened stays reported as an output failure.
  if (note.number != 0) {
    xertyp = note.number;
    xrtcod = 2;
  } else if (msg_file_failed) {
    xertyp = 30;
    xrtcod = 3;
  } else {
    xertyp = 0;
    xrtcod = 0;
  }
}

}  // namespace orbe

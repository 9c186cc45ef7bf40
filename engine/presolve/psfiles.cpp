// The scratch files of LP preprocessing: opening, and the records xprepr
// writes.
#include "engine/presolve/psfiles.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/presolve/kaldr/siderec.h"
#include "engine/presolve/lpprep.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

bool failed(int message) {
  xrtcod = 3;
  xertyp = message;
  return false;
}

// Opens the file for writing: its unit and name into the message arguments
// first, a scratch file when the name is blank, else the named file with
// status "unknown"; the open flag set; rewound.
bool open_for_writing(int unit, const ftext<256>& name, int& flag) {
  xerunt = unit;
  xerfil = name;
  rt::OpenSpec spec;
  spec.form = rt::Form::kUnformatted;
  if (name.is_blank()) {
    spec.status = rt::Status::kScratch;
  } else {
    spec.file = name.trimmed();
    spec.status = rt::Status::kUnknown;
  }
  if (rt::open(unit, spec) != rt::kOk) return failed(30);
  flag = 1;
  if (rt::rewind(unit) != rt::kOk) return failed(33);
  return true;
}

bool put(int unit, const void* data, std::size_t bytes) {
  return rt::write_record(unit, data, bytes) == rt::kOk || failed(32);
}

// What was written reaches the file now, so that a full disk shows as a
// write failure here and not as a short record when the postsolve reads.
bool settle(int unit) { return rt::flush(unit) == rt::kOk || failed(32); }

// A failed rewind or read: the file that failed is named.
bool unreadable(int unit, const ftext<256>& name) {
  xrtcod = 2;
  xertyp = 30;
  xerunt = unit;
  xerfil = name;
  return false;
}

bool get(int unit, const ftext<256>& name, void* data, std::size_t bytes) {
  return rt::read_record(unit, data, bytes) == rt::kOk || unreadable(unit, name);
}

}  // namespace

bool xwrbcf() {
  const int unit = xtmpun;
  if (!open_for_writing(unit, xfntmp, xlppf2)) return false;
  const std::size_t j = static_cast<std::size_t>(xn) + static_cast<std::size_t>(xm);
  return put(unit, xub + 1, j * sizeof(double)) && put(unit, xlb + 1, j * sizeof(double)) &&
         put(unit, xcost + 1, static_cast<std::size_t>(xn) * sizeof(double)) && settle(unit);
}

bool xwrbif() {
  const int unit = xbndun;
  if (!open_for_writing(unit, xfnbnd, xlppfl)) return false;
  if (!put(unit, pretyp + 1, static_cast<std::size_t>(xn) * sizeof(std::int32_t))) return false;
  for (int j = 1; j <= xn; ++j) {
    if (xstat[j] > -20) continue;
    const int k = -19 - xstat[j];
    const double upper = xub[k] / xdscal[k], lower = xlb[k] / xdscal[k];
    if (!put(unit, &upper, sizeof upper) || !put(unit, &lower, sizeof lower)) return false;
  }
  const std::int32_t count = xnside;
  if (!put(unit, &count, sizeof count)) return false;
  if (count > 0 && (!put(unit, xsdint + 1, 4 * static_cast<std::size_t>(count) * sizeof(std::int32_t)) ||
                    !put(unit, xsdval + 1, 3 * static_cast<std::size_t>(count) * sizeof(double))))
    return false;
  return settle(unit);
}

bool xrdbif() {
  const int unit = xbndun;
  if (rt::rewind(unit) != rt::kOk) return unreadable(unit, xfnbnd);
  if (!get(unit, xfnbnd, pretyp + 1, static_cast<std::size_t>(xn) * sizeof(std::int32_t))) return false;
  for (int j = 1; j <= xn; ++j) {
    if (xstat[j] > -20) continue;
    const int k = -19 - xstat[j];
    if (!get(unit, xfnbnd, &xub[k], sizeof(double)) || !get(unit, xfnbnd, &xlb[k], sizeof(double))) return false;
    // An infinite bound stays the engine's infinity.
    if (xscflg > 1) {
      if (std::fabs(xub[k]) < xinf) xub[k] *= xdscal[k];
      if (std::fabs(xlb[k]) < xinf) xlb[k] *= xdscal[k];
    }
  }
  // The side records; a count other than the one the presolve left is a
  // file that does not belong to this run.
  std::int32_t count = -1;
  if (!get(unit, xfnbnd, &count, sizeof count)) return false;
  if (count != xnside) return unreadable(unit, xfnbnd);
  if (count == 0) return true;
  if (!get(unit, xfnbnd, xsdint + 1, 4 * static_cast<std::size_t>(count) * sizeof(std::int32_t)) ||
      !get(unit, xfnbnd, xsdval + 1, 3 * static_cast<std::size_t>(count) * sizeof(double)))
    return false;
  // A compacted LP numbers its rows in the compacted order.
  if (xlpcpd > 0) {
    for (int t = 1; t <= count; ++t) {
      std::int32_t* rec = xsdint + 4 * (t - 1);
      if (rec[2] == kSideSparser) rec[3] = xrperm[rec[3]];
      rec[4] = xrperm[rec[4]];
    }
  }
  return true;
}

bool xrdbcf() {
  const int unit = xtmpun;
  if (rt::rewind(unit) != rt::kOk) return unreadable(unit, xfntmp);
  const std::size_t j = static_cast<std::size_t>(xpsnm);
  return get(unit, xfntmp, xub + 1, j * sizeof(double)) && get(unit, xfntmp, xlb + 1, j * sizeof(double)) &&
         get(unit, xfntmp, xcost + 1, static_cast<std::size_t>(xn) * sizeof(double));
}

}  // namespace orbe

// LP preprocessing: the model handed to the presolve in its calling form, the
// record the postsolve needs saved, the reduced matrix moved back into the
// matrix blocks, and the outcome mapped to the LP status and reported.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/blocks.h"
#include "engine/core/clock.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/presolve/kaldr/presolve.h"
#include "engine/presolve/lpprep.h"
#include "engine/presolve/psfiles.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

using i64 = std::int64_t;

// The presolve's work area inside the work-memory block, counted in elements
// from the first element of xa (block 48): the column file's values 1..Z,
// eight real arrays of J entries, three of m, then from element R + 1 the
// integer area (4-byte positions from 2R + 1): Z row indices, E column
// indices of the row file, seven integer arrays of J entries; behind it the
// side records' storage for `cap` records: 3 cap reals, then 4 cap integers.
struct WorkArea {
  i64 z = 0, e = 0, j = 0, m = 0, r = 0, cap = 0;
  double* real(int k) const { return xa + z + k * j; }         // k = 0..7, 1-based
  double* row(int k) const { return xa + z + 8 * j + k * m; }  // k = 0..2, 1-based
  std::int32_t* ints() const { return as_ints(xa); }           // integer position q at ints()[q]
  std::int32_t* rowind() const { return ints() + 2 * r; }
  std::int32_t* colind() const { return ints() + 2 * r + z; }
  std::int32_t* integer(int k) const { return ints() + 2 * r + z + e + k * j; }  // k = 0..6
  // Elements from the first of xa to the end of the integer area.
  i64 extent() const { return r + (z + e + 7 * j + 1) / 2; }
  double* side_vals() const { return xa + extent(); }                            // 1-based
  std::int32_t* side_ints() const { return as_ints(xa + extent() + 3 * cap); }  // 1-based
  // Elements from the first of xa to the end of the side records.
  i64 total() const { return extent() + 5 * cap; }
};

// Room for one side record per column, row and entry (more than the
// reductions write), but never more than a fifth of the row file's room
// beyond the entries, so that the storage takes at most half of the fill
// room.
i64 side_capacity(const WorkArea& w) {
  const i64 wanted = w.j + xnzero;
  const i64 spare = (w.e - xnzero) / 5;
  return std::max<i64>(0, std::min<i64>({wanted, spare, INT32_MAX / 4}));
}

// E from the free space behind block 49 (truncated toward zero, so it may be
// negative), then lowered as far as needed to keep the whole area with the
// side records inside the block; Z = xnzero + E.
WorkArea lay_out_area() {
  WorkArea w;
  w.j = static_cast<i64>(xn) + xm;
  w.m = xm;
  w.e = (static_cast<i64>(xfresp) - 3 * w.m - 8 * w.j - (7 * w.j + 7) / 2) / 2;
  const i64 room = static_cast<i64>(xmelem) - xblktb[48].start + 1;  // elements from xa's first on
  for (;;) {
    w.z = static_cast<i64>(xnzero) + w.e;
    w.r = w.z + 8 * w.j + 3 * w.m;
    w.cap = side_capacity(w);
    const i64 over = w.total() - room;
    if (over <= 0 || w.e < 0) break;
    w.e -= over / 2 + 1;
  }
  return w;
}

// Blocks 1 and 2 (prehis, pretyp) hold j integers each.
bool record_blocks_laid_out(i64 j) {
  return prehis != nullptr && pretyp != nullptr && 2 * static_cast<i64>(xblktb[1].len) >= j &&
         2 * static_cast<i64>(xblktb[2].len) >= j;
}

std::int32_t clamp32(i64 v) {
  return static_cast<std::int32_t>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
}

// Steps 3 and 9: the logicals' bounds swapped and negated, so that they are
// the row-activity bounds for the presolve and the engine's own again after.
void swap_logicals() {
  for (int v = xn + 1; v <= xn + xm; ++v) {
    const double lower = xlb[v];
    xlb[v] = -xub[v];
    xub[v] = -lower;
  }
}

// Step 5: in a model with integer structure, the integer columns (the
// semi-integer ones among them) are integral for the presolve, the set
// members and semicontinuous columns that are not integer are special (kept
// from the reductions for continuous columns, their bounds not rounded); 0
// elsewhere (rows too).
void integer_flags() {
  const bool ip = xhasip() == 1;
  const std::int32_t kinds = kKeySos | kKeySemiCont | kKeySemiInt;
  for (int j = 1; j <= xn; ++j) {
    const std::int32_t key = xkey[j];
    xmdact[j] = !ip ? 0 : (key & kKeyInteger) ? kIntegralColumn : (key & kinds) ? kSpecialColumn : 0;
  }
  for (int i = 1; i <= xm; ++i) xmdact[xn + i] = 0;
}

// Step 6: the presolve on the work area, its 51 arguments in order.
std::int32_t run_presolve(const WorkArea& w, std::int32_t mask, std::int32_t mode) {
  std::int32_t m = xm, n = xn, colcap = xpscap, rowcap = xpsfil, unused39 = 0, result = 0;
  std::int32_t bndmode = mode, scale = xscale, scflg = xscflg, nhist = 0, nirow = 0;
  double unused24 = 0.0, inf = xinf;
  std::int32_t count = 0;
  xsdint = w.side_ints();
  xsdval = w.side_vals();
  xsdcap = clamp32(w.cap);
  SideRecords side{xsdint, xsdval, xsdcap, &count};
  presolve(m, n, xnzero, colcap, rowcap, xcost, xmrhs, xlb, xub, xdjsc, xx, w.real(0), w.real(1), w.real(2),
           w.real(3), w.real(4), w.real(5), w.real(6), w.row(0), w.row(1), w.row(2), w.real(7), xdscal, unused24,
           xa, pretyp, pretyp + xn, xjcp, w.integer(0), w.integer(1), xstat, w.integer(2), w.integer(3),
           w.integer(4), w.integer(5), w.integer(6), prehis, xmdact, unused39, xnenta, w.rowind(), w.colind(),
           nhist, result, xobjcn, inf, scflg, nirow, mask, bndmode, scale, &side);
  xnhist = nhist;
  xnside = count;
  xnirow = nirow;
  return result;
}

// Step 8: the reduced matrix back into blocks 48 and 49, entries of
// magnitude at most xdropm dropped (from xnenta too when they were active).
// Returns nz, the presolve's entry count, or -1 when the row indices would
// land beyond the start of their copy.
i64 move_back(const WorkArea& w) {
  const i64 nz = static_cast<i64>(xjcp[xn + 1]) - 1;
  const i64 t = 2 * (static_cast<i64>(xadnon) + nz);
  if (t > 2 * w.r) return -1;
  std::int32_t* ints = w.ints();
  std::memmove(ints + t + 1, w.rowind() + 1, static_cast<std::size_t>(nz) * sizeof(std::int32_t));
  std::int32_t* rows = ints + t;  // rows[k]: row index of entry k
  std::int32_t p = xjcp[1];
  for (int j = 1; j <= xn; ++j) {
    const std::int32_t first = xjcp[j], last = xjcp[j + 1], active_end = first + xnenta[j];
    xjcp[j] = p;
    for (std::int32_t k = first; k < last; ++k) {
      if (std::fabs(xa[k]) > xdropm) {
        xa[p] = xa[k];
        rows[p] = rows[k];
        ++p;
      } else if (k < active_end) {
        --xnenta[j];
      }
    }
  }
  xnzero = p - 1;
  xnzmax = clamp32(static_cast<i64>(xadnon) + p - 1);
  xjcp[xn + 1] = p;
  return nz;
}

// Step 11: the per-column value of fixed semicontinuous and semi-integer
// columns (type codes 3 and 4, kept as reals in xlpdj) at a positive bound.
void fixed_special_columns() {
  for (int j = 1; j <= xn; ++j) {
    if (xstat[j] != -6 && xstat[j] != -3) continue;
    if (xlpdj[j] < 3.0 || xlpdj[j] > 4.0 || xlb[j] < xtolin) continue;
    xobjcn += xcospi[j];
  }
}

// Step 12: blocks 48 and 49 laid out for the reduced matrix, whose row
// indices start at element xadnon + nz + 1 of block 48.
void lay_out_matrix(i64 nz) {
  WorkBlock& a = xblktb[48];
  WorkBlock& ia = xblktb[49];
  const i64 len = static_cast<i64>(xnzero) + xadnon;
  a.len = clamp32(len);
  ia.start = clamp32(a.start + xadnon + nz);
  ia.len = clamp32(len / 2 + 1);
  xbsize = clamp32(ia.start + len / 2 + 1);
  xfresp = clamp32(static_cast<i64>(xmelem) - xbsize);
}

}  // namespace

// The preprocessing step, in the order of its record: time, scratch files,
// presolve, move-back, outcome, page and progress record.
void xprepr() {
  // 1. Clock; the model will carry the presolve's scale factors.
  const double started = xclock();
  xpivot = started;
  if (xscale >= 1) xscflg = 2;
  // 2. Dimension words and the work area; the bounds and costs saved.
  xpsn = xn;
  xpsm = xm;
  xpsnm = xpsn + xpsm;
  xpsnz = xnzero;
  const WorkArea w = lay_out_area();
  xpsfil = clamp32(w.e);
  xpscap = clamp32(w.z);
  xnzstg = xnzero;
  xnside = 0;
  xpsdif = 0;
  if (!xwrbcf()) return;
  // 3. The logicals' bounds become row-activity bounds; no row constants.
  swap_logicals();
  for (int i = 1; i <= xm; ++i) xmrhs[i] = 0.0;
  std::int32_t result = -2;
  i64 nz = 0;
  // 4. Room for the column file twice over and for the row file (and the
  //    history blocks, which a model loaded without preprocessing lacks).
  if (2 * static_cast<i64>(xnzero) <= w.z && xnzero <= w.e && record_blocks_laid_out(w.j)) {
    // 5. Row indices into the integer area, the flags, mask and mode.
    std::memmove(w.rowind() + 1, xia + 1, static_cast<std::size_t>(xnzero) * sizeof(std::int32_t));
    integer_flags();
    std::int32_t mask = 0, mode = 0;
    xprmsk(mask, mode);
    // 6. The presolve.
    result = run_presolve(w, mask, mode);
    xstage = 2;
    // 7. The bound-information file with the side records, which the
    //    reduced matrix overwrites next; the row factors as reciprocals.
    const bool saved = xwrbif();
    xsdint = nullptr;
    xsdval = nullptr;
    if (!saved) {
      swap_logicals();
      return;
    }
    for (int i = 1; i <= xm; ++i) xdscal[xn + i] = 1.0 / xdscal[xn + i];
    // 8. The reduced matrix back into its blocks.
    nz = move_back(w);
    if (nz < 0) result = -2;
  }
  // 9. The logicals' bounds in the engine's form again, on every path.
  swap_logicals();
  // 10. The outcome.
  if (result < 0) {
    xrtcod = 1;
    xertyp = 21;
    return;
  }
  if (result == 2) {
    lpsta = 0;
    xlpobj = xobjcn;
    xlpfun = xminmx == "MAX" ? -xobjcn : xobjcn;
  } else if (result == 3) {
    lpsta = 2;
    xpsdif = 1;
    return;
  } else if (result == 4) {
    lpsta = 1;
    return;
  }
  // 11. Fixed special columns of an integer model.
  if (xhasip() == 1) fixed_special_columns();
  // 12. Status bits of the reduced model and its matrix blocks.
  bool checked = false;
  if (xrtcod == 0 && lpsta != 1 && lpsta != 2) {
    xchbnd();
    checked = xrtcod == 0;
    xerunt = 0;
    xerfil.blank();
    lay_out_matrix(nz);
  }
  // 13. Time and page.
  xpivot = xclock() - started;
  if (xoutlv >= 1) xstprp(xstat, xnenta);
  // 14. Progress record.
  if (checked && xrtcod == 0) xprdsp();
}

void xprmsk(std::int32_t& mask, std::int32_t& mode) {
  const bool ip = xhasip() == 1;
  if (xpreme <= 0) xpreme = !ip ? 1983 : (xmxj < xn ? 3583 : 3903);
  mask = xpreme;
  mode = xlptyp <= 1 ? 2 : ((xlptyp == 2 || ip) ? 1 : 0);
}

// The progress record of the step: removed rows (equalities apart), removed
// columns, removed and active nonzeros.
void xprdsp() {
  if (xdsplp() == 0) return;
  int equalities = 0, others = 0, columns = 0;
  i64 active = 0;
  for (int i = 1; i <= xm; ++i) {
    if (xstat[xn + i] > -2) continue;
    if (xinact[i] == -4) {
      ++equalities;
    } else {
      ++others;
    }
  }
  for (int j = 1; j <= xn; ++j) {
    if (xstat[j] <= -2) {
      ++columns;
    } else {
      active += xnenta[j];
    }
  }
  xevlpp(xprgev, xpivot, others, equalities, columns, clamp32(xnzstg - active), clamp32(active));
  xevflu(xprgev);
  xdllpp(xprgev);
}

}  // namespace orbe

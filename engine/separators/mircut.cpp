// The MIR separator: its temporary blocks, the start rows, the aggregation
// of rows along continuous columns with undo, the two passes over R and -R
// and the hand-over of the staged cuts.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufile.h"
#include "engine/mip/nodelp.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/mircut.h"
#include "engine/separators/sepstate.h"
#include "engine/separators/workspace.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

using i64 = std::int64_t;

inline bool integer_column(int j) { return (xkey[j] & (kKeyInteger | kKeyBinary)) != 0; }

// ---- the temporary blocks ----

enum Kind { kReal, kInt };
struct BlockDef {
  const char* name;
  Kind kind;
  int per;  // 1: xj entries, 2: xn, 3: xm
};
constexpr BlockDef kDefs[kMirBlocks] = {
    {"rowaj", kReal, 1}, {"rowj", kInt, 1},   {"agrwaj", kReal, 1}, {"agrwj", kInt, 1},  {"cutaj", kReal, 2},
    {"cutj", kInt, 2},   {"bcutaj", kReal, 2}, {"bcutj", kInt, 2},  {"jins", kInt, 2},   {"ajins", kReal, 2},
    {"miknj", kInt, 2},  {"miknaj", kReal, 2}, {"aggrow", kInt, 3}, {"aggstck", kInt, 3}, {"mix", kInt, 3},
    {"con", kInt, 3},    {"inte", kInt, 3},    {"covb", kInt, 3},   {"tcj", kInt, 2},    {"tcv", kReal, 2},
    {"uj", kInt, 2},     {"agrwel", kInt, 1},  {"bcutel", kInt, 2}, {"crowaj", kReal, 1}, {"crowj", kInt, 1},
};

i64 block_length(const BlockDef& d) {
  const i64 n = d.per == 1 ? xj : d.per == 2 ? xn : xm;
  return d.kind == kReal ? n : n / 2 + 1;
}

// The address variables of xmirwk over the registered blocks, in kDefs order.
void set_addresses(double* base, const WsBlock* blocks) {
  MirWork& w = xmirwk;
  void* at[kMirBlocks];
  for (int b = 0; b < kMirBlocks; ++b) at[b] = base + (blocks[b].start - 1);
  const auto r = [&](int b) { return base1<double>(at[b]); };
  const auto k = [&](int b) { return base1<std::int32_t>(at[b]); };
  w.rowaj = r(0), w.rowj = k(1), w.agrwaj = r(2), w.agrwj = k(3), w.cutaj = r(4), w.cutj = k(5);
  w.bcutaj = r(6), w.bcutj = k(7), w.jins = k(8), w.ajins = r(9), w.miknj = k(10), w.miknaj = r(11);
  w.aggrow = k(12), w.aggstck = k(13), w.mix = k(14), w.con = k(15), w.inte = k(16), w.covb = k(17);
  w.tcj = k(18), w.tcv = r(19), w.uj = k(20), w.agrwel = k(21), w.bcutel = k(22), w.crowaj = r(23);
  w.crowj = k(24);
}

// ---- rows and lists ----

// Row i into a list with dense values (marks when given): its valid entries
// in stored order and its logical by its state; the right-hand side.
void load_row(int i, std::int32_t* list, int& n, double* val, std::int32_t* mark, double& b) {
  for (int p = 1; p <= n; ++p) {
    val[list[p]] = 0.0;
    if (mark) mark[list[p]] = 0;
  }
  n = 0;
  const auto put = [&](int j, double a) {
    list[++n] = j;
    val[j] = a;
    if (mark) mark[j] = 1;
  };
  for (int q = xirp[i]; q < xirp[i] + xrentr[i]; ++q) put(xja[q], xar[q]);
  const int s = xn + i;
  if (xinact[i] == 2) {
    put(s, 1.0);
    b = xmrhs[i] - xlb[s];
  } else if (xinact[i] == 3) {
    put(s, -1.0);
    b = xmrhs[i] - xub[s];
  } else {
    b = xmrhs[i] - xub[s];
  }
}

// Level-4 lines of a row (the aggregation layout).
void print_entries(const std::int32_t* list, int n, const double* val) {
  for (int p = 1; p <= n; ++p) {
    const int j = list[p];
    xlogfm("(A,I31,A,F20.2,A,F10.5,A,F10.5,A,F10.2)",
           {" Index:", j, " Koeff:", val[j], " UB", xub[j], " LB", xlb[j], " xlp", xx[j]});
  }
}

void print_new_row(int r) {
  const MirWork& w = xmirwk;
  xlogfm("(A,I4)", {"New row with index ", r});
  xlogfm("(A,F10.5)", {"RHS", w.br});
  for (int p = 1; p <= w.nr; ++p) {
    const int j = w.agrwj[p];
    xlogfm("(A,I31,A,F10.2,A,F10.2,A,F10.2,A,F10.2)",
           {" Index:", j, " Koeff.", w.agrwaj[j], " UB", xub[j], " LB", xlb[j], " xlp", xx[j]});
  }
}

void print_aggregated() {
  const MirWork& w = xmirwk;
  xlogln(rt::list_directed({"Aggregated Row"}));
  xlogfm("(A,F10.2)", {"AggRHS", w.br});
  print_entries(w.agrwj, w.nr, w.agrwaj);
}

// W := sign * R (pass 1: R, pass 2: -R).
void work_row(double sign) {
  MirWork& w = xmirwk;
  for (int p = 1; p <= w.nw; ++p) w.rowaj[w.rowj[p]] = 0.0;
  w.nw = 0;
  for (int p = 1; p <= w.nr; ++p) {
    const int j = w.agrwj[p];
    w.rowj[++w.nw] = j;
    w.rowaj[j] = sign * w.agrwaj[j];
  }
  w.bw = sign * w.br;
}

// ---- the call's cuts ----

// The cut in cutj/cutaj (nc, rc) as the next staged cut, when it fits.
void stage_cut() {
  MirWork& w = xmirwk;
  if (w.ncut + 1 > xmmax || static_cast<i64>(xnzstg) + w.nc > xnenmx) {
    w.full = 1;
    return;
  }
  ++w.ncut;
  for (int p = 1; p <= w.nc; ++p) {
    ++xnzstg;
    xrowi[xnzstg] = w.ncut;
    xcoli[xnzstg] = w.cutj[p];
    xluval[xnzstg] = w.cutaj[w.cutj[p]];
  }
  xy1[w.ncut] = -xinf;
  xy2[w.ncut] = w.rc;
}

// Both passes over the current R; true when either staged a cut.
bool cut_passes() {
  bool produced = false;
  for (double sign : {1.0, -1.0}) {
    work_row(sign);
    xmirknp(xmirbs);
    if (xrtcod != 0) continue;
    xmircmi(xmirbs);
    if (xrtcod != 0) continue;
    stage_cut();
    if (xmirwk.full != 0) return produced;
    produced = true;
  }
  return produced;
}

// One aggregation step after the cut passes of a start row found nothing:
// rows are chosen until one aggregates into a usable R (true), none is left
// or the aggregation level is passed (false). k counts the rows tried.
bool aggregate(int& k) {
  MirWork& w = xmirwk;
  for (;;) {
    double lambda = 0.0;
    const int i = xmirsel(lambda);
    if (i == 0) return false;
    load_row(i, w.rowj, w.nw, w.rowaj, nullptr, w.bw);
    // Save R.
    for (int p = 1; p <= w.ncr; ++p) w.crowaj[w.crowj[p]] = 0.0;
    w.ncr = w.nr;
    for (int p = 1; p <= w.nr; ++p) {
      w.crowj[p] = w.agrwj[p];
      w.crowaj[w.agrwj[p]] = w.agrwaj[w.agrwj[p]];
    }
    w.bcr = w.br;
    if (xoutlv >= 4) {
      xlogfm("(A,F10.5)", {"Coefficient ", lambda});
      xlogln(rt::list_directed({"Selected Row"}));
      xlogfm("(A,F10.2)", {"SelRHS", w.bw});
      print_entries(w.rowj, w.nw, w.rowaj);
      print_aggregated();
    }
    const bool unusable = xmiradd(lambda);
    if (xoutlv >= 4) print_aggregated();
    if (!unusable) return true;
    // Undo: R back from its copy; the row stays marked.
    for (int p = 1; p <= w.nr; ++p) {
      w.agrwaj[w.agrwj[p]] = 0.0;
      w.agrwel[w.agrwj[p]] = 0;
    }
    w.nr = w.ncr;
    for (int p = 1; p <= w.ncr; ++p) {
      const int j = w.crowj[p];
      w.agrwj[p] = j;
      w.agrwaj[j] = w.crowaj[j];
      w.agrwel[j] = 1;
    }
    w.br = w.bcr;
    ++k;
    if (k > xmirag) return false;
  }
}

}  // namespace

void xmirrcl() {
  MirWork& w = xmirwk;
  w.nmix = w.ncon = w.ninte = w.ncovb = 0;
  int rmax = xmirct < 3 ? xmold : xm;
  if (rmax > xrwtm) rmax = xrwtm;
  if (rmax > xm) rmax = xm;
  for (int i = 1; i <= rmax; ++i) {
    if (xrwtyp[i] < 0 || xinact[i] < 2) continue;
    if (xrwtyp[i] == 4) w.mix[++w.nmix] = i;
    if (xrwtyp[i] == 5) w.con[++w.ncon] = i;
    if (xrwtyp[i] == 6) w.inte[++w.ninte] = i;
  }
  for (int p = 1; p <= w.ncon; ++p) {
    const int i = w.con[p];
    for (int q = xirp[i]; q < xirp[i] + xrentr[i]; ++q) {
      const int j = xja[q];
      if (xvubj[j] > 0 || xvlbj[j] > 0) {
        w.covb[++w.ncovb] = i;
        break;
      }
    }
  }
}

void xmirlod(int i) {
  MirWork& w = xmirwk;
  load_row(i, w.agrwj, w.nr, w.agrwaj, w.agrwel, w.br);
}

bool xmircln() {
  MirWork& w = xmirwk;
  if (std::fabs(w.br) >= xinf) return true;
  bool unusable = false;
  int kept = 0;
  for (int p = 1; p <= w.nr; ++p) {
    const int j = w.agrwj[p];
    const double a = w.agrwaj[j];
    if (std::fabs(a) > xdropm) {
      w.agrwj[++kept] = j;
      continue;
    }
    w.agrwaj[j] = 0.0;
    w.agrwel[j] = 0;
    if (a == 0.0) continue;
    // The term bounded: a slack by 0 and its range, a column by its
    // effective bounds.
    const double lb = j > xn ? 0.0 : xmirlb(j);
    const double ub = j > xn ? xub[j] - xlb[j] : xmirub(j);
    if (a > 0.0) {
      if (lb <= -xinf) unusable = true;
      w.br -= a * lb;
    } else {
      if (ub >= xinf) unusable = true;
      w.br -= a * ub;
    }
  }
  w.nr = kept;
  return unusable;
}

int xmirsel(double& lambda) {
  MirWork& w = xmirwk;
  lambda = 0.0;
  if (xmirss != 1) return 0;
  int choice = 0, candidates = 0;
  double to_beat = 0.0;
  for (int p = 1; p <= w.nr; ++p) {
    const int j = w.agrwj[p];
    if (j > xn || integer_column(j)) continue;
    const double dist = std::fmin(xx[j] - xmirlb(j), xmirub(j) - xx[j]);
    if (!(dist > to_beat)) continue;
    double slack = xinf, dual = 0.0;
    for (int q = xjcp[j]; q < xjcp[j] + xnenta[j]; ++q) {
      const int i = xia[q];
      const double a = xa[q];
      if ((xmirct < 3 && i > xmold) || i > xrwtm || w.aggrow[i] == 1 || std::fabs(a) <= xdropm || xinact[i] < 2 ||
          (xrwtyp[i] != 4 && xrwtyp[i] != 5)) {
        continue;
      }
      if (++candidates > xmirp3) break;
      const double sv = xmirsv(i);
      const double lam = w.agrwaj[j] / a;
      if ((sv < slack || (sv == slack && xpi[i] > dual)) && std::fabs(lam) > xdropm) {
        slack = sv;
        dual = xpi[i];
        choice = i;
        lambda = lam;
        to_beat = dist;
      }
    }
  }
  if (choice > 0) {
    w.aggstck[++w.nstk] = choice;
    w.aggrow[choice] = 1;
  }
  return choice;
}

bool xmiradd(double lambda) {
  MirWork& w = xmirwk;
  w.br -= lambda * w.bw;
  for (int p = 1; p <= w.nw; ++p) {
    const int j = w.rowj[p];
    const double s = w.rowaj[j];
    if (w.agrwel[j] == 0) {
      w.agrwel[j] = 1;
      w.agrwj[++w.nr] = j;
      w.agrwaj[j] = -lambda * s;
    } else {
      w.agrwaj[j] -= lambda * s;
    }
  }
  return xmircln();
}

void xmirone(int r) {
  MirWork& w = xmirwk;
  if (xmirag < 1) return;
  int k = 1;
  w.aggstck[++w.nstk] = r;
  w.aggrow[r] = 1;
  xmirlod(r);
  if (xmircln()) return;
  if (xoutlv >= 4) print_new_row(r);
  for (;;) {
    if (cut_passes() || w.full != 0 || k + 1 > xmirag) return;
    ++k;
    if (!aggregate(k)) return;
  }
}

void xmircu(double* base) {
  // 1. A stop asked for: nothing.
  if (xintrp() != 0) return;
  // 2. The blocks, packed from xbsize in entries xfrind .. xfrind + 24; their
  //    end is xbsize plus their lengths.
  WsBlock blocks[kMirBlocks];
  i64 end = xbsize;
  for (int b = 0; b < kMirBlocks; ++b) {
    blocks[b] = WsBlock{kDefs[b].name, block_length(kDefs[b])};
    end += blocks[b].len;
  }
  int saved_start[kMirBlocks] = {};
  for (int b = 0; b < kMirBlocks && xfrind + b <= kBlockEntries; ++b) saved_start[b] = xblktb[xfrind + b].start;
  i64 last = 0;
  if (end > xmelem || xfrind < 1 || !xwsreg(blocks, kMirBlocks, last)) {
    xrtcod = 1;
    xertyp = 19;
    xmemmb = xwsmb(end);
    if (xoutlv >= 2) {
      xlogfm("(1X,A,1X,T65,I12)", {"- warning insuff. memory to derive cuts - set xmreal to: ", xmemmb});
    }
    return;
  }
  const int saved_fresp = xfresp;
  xfresp = static_cast<int>(xmelem - end - 1);
  if (xdebug >= 2) xprlay();
  set_addresses(base, blocks);
  MirWork& w = xmirwk;
  // 3. Cleared work arrays.
  for (int j = 1; j <= xn; ++j) {
    w.miknaj[j] = w.cutaj[j] = w.bcutaj[j] = 0.0;
    w.miknj[j] = w.cutj[j] = w.bcutj[j] = w.bcutel[j] = w.uj[j] = 0;
    w.tcv[j] = 0.0;
  }
  for (int j = 1; j <= xj; ++j) {
    w.rowaj[j] = w.crowaj[j] = w.agrwaj[j] = 0.0;
    w.rowj[j] = w.crowj[j] = w.agrwj[j] = w.agrwel[j] = 0;
  }
  for (int i = 1; i <= xm; ++i) w.aggrow[i] = 0;
  w.nw = w.nr = w.ncr = w.nk = w.ns = w.nc = w.nb = w.ntc = w.nstk = 0;
  w.ncut = w.full = 0;
  xnmirp = 0;
  xnzstg = 0;
  // 4. The LP values of the basic variables.
  xscatb();
  // 5.-6. The start rows: mix, covb, inte, the first xmxfrr.
  xmirrcl();
  const int nstart = std::min(w.nmix + w.ncovb + w.ninte, xmxfrr);
  // 7. Each start row.
  for (int t = 1; t <= nstart && w.full == 0; ++t) {
    const int r = t <= w.nmix ? w.mix[t] : t <= w.nmix + w.ncovb ? w.covb[t - w.nmix] : w.inte[t - w.nmix - w.ncovb];
    for (int p = 1; p <= w.nstk; ++p) w.aggrow[w.aggstck[p]] = 0;
    w.nstk = 0;
    if (xintrp() != 0) break;
    xmirone(r);
  }
  for (int p = 1; p <= w.nstk; ++p) w.aggrow[w.aggstck[p]] = 0;
  w.nstk = 0;
  // 8. The cuts to the model or to the pool, and the LP re-solved.
  const int count = w.ncut;
  xrtcod = 0;
  xertyp = 0;
  xnmirp = count;
  if (count > 0) {
    if (xusepl == 0) {
      xaprow();
      if (xrtcod == 0) xcrimr();
    } else {
      xcpadc(6);
    }
    if (xrtcod == 0) {
      xlufdm = 1;
      xslvlp(base);
    }
  }
  // 9. The count.
  if (xusepl == 0 && count > 0 && xoutlv >= 2) xlogfm("(1X,A,T46,I31)", {"  mir cuts added", count});
  xnmir += count;
  // 10. The blocks released.
  for (int b = 0; b < kMirBlocks; ++b) {
    WorkBlock& e = xblktb[xfrind + b];
    e.len = 0;
    e.start = saved_start[b];
    xsetbn("        ", xfrind + b);
  }
  xfresp = saved_fresp;
  xmirwk = MirWork{};
}

}  // namespace orbe

// The flow cut driver: the work blocks, the variable-bound rows, the flow
// set of a row, the two passes and their hand-over; the cut list and the
// row copy the two separators share.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufile.h"
#include "engine/mip/nodelp.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/flow.h"
#include "engine/separators/sepstate.h"
#include "engine/separators/workspace.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

inline constexpr int kFlowCoverFamily = 5;  // "flow cover"
inline constexpr int kFlowPathFamily = 8;   // "flow path"
inline constexpr int kFlowBlocks = 30;

// Per column: its position in the current row (0 none) and in the cut list
// (0 none); sized at every call, cleared after each use.
std::vector<std::int32_t> rowmark_;
std::vector<std::int32_t> cutmark_;
// Per column: 1 for a binary that bounds a continuous column of the current
// row, 2 once absorbed into an item.
std::vector<std::uint8_t> absorb_;

void count_line(const char* text, int count) { xlogfm("(1X,A,T46,I31)", {text, count}); }

// The bound tables at output level 5.
void bound_lines(const double* v, const std::int32_t* b, const char* rel) {
  for (int j = 1; j <= xn; ++j) {
    if (b[j] == 0) continue;
    xlogln("        x" + std::to_string(j) + rel + xflnum(v[j]).substr(1) + " y" + std::to_string(b[j]));
  }
}

// A variable bound v of column c by binary `bin`: a new one is set, an
// existing one replaced only when the new is tighter by more than 1e-05.
void set_vub(int c, int bin, double v) {
  FlowWork& w = xflwk;
  if (w.vubi[c] == 0) {
    w.vubi[c] = bin;
    w.vubv[c] = xub[c] <= v + 1e-05 ? xub[c] : v;
  } else if (w.vubv[c] > v + 1e-05) {
    w.vubi[c] = bin;
    w.vubv[c] = v;
  }
}
void set_vlb(int c, int bin, double v) {
  FlowWork& w = xflwk;
  if (w.vuli[c] == 0) {
    w.vuli[c] = bin;
    w.vulv[c] = v - 1e-05 <= xlb[c] ? xlb[c] : v;
  } else if (v - 1e-05 > w.vulv[c]) {
    w.vuli[c] = bin;
    w.vulv[c] = v;
  }
}

// The row's orientations: signs and the right-hand side of its logical
// (xtolfx for an equality). 0 orientations for a ranged or free row.
int orientations(int i, int signs[2], double& rhs) {
  const int s = xn + i;
  if (xub[s] >= xinf && xlb[s] > -xinf) {
    signs[0] = 1;
    rhs = xmrhs[i] - xlb[s];
    return 1;
  }
  if (xlb[s] <= -xinf && xub[s] < xinf) {
    signs[0] = -1;
    rhs = xmrhs[i] - xub[s];
    return 1;
  }
  if (std::fabs(xlb[s] - xub[s]) <= xtolfx) {
    signs[0] = 1;
    signs[1] = -1;
    rhs = xmrhs[i] - xub[s];
    return 2;
  }
  return 0;
}

// The hand-over of a pass's staged cuts; false when the call must end
// (xrtcod says with what).
bool hand_over(double* base, int family) {
  const int staged_cover = xnflcs, staged_path = xnflps;
  if (staged_cover <= 0 && staged_path <= 0) return true;
  const int level = xoutlv;
  xoutlv = level - 5;
  if (xusepl == 1) {
    xcpadc(family);
    xnzstg = 0;
    xnflwc += staged_cover;
    xnflpc += staged_path;
  } else {
    xaprow();
    xnzstg = 0;
    if (xrtcod == 6) {
      xoutlv = level;
      return false;
    }
    xoutlv = level;
    if (level >= 2 && staged_path >= 1) count_line("  flow path cuts added", staged_path);
    xnflwc += staged_cover;
    xnflpc += staged_path;
    xoutlv = level - 5;
    xcrimr();
  }
  xlufdm = 1;
  xslvlp(base);
  xoutlv = level;
  if (xrtcod != 0 || lpsta != 0) return false;
  // The next pass reads the new LP point.
  xscatb();
  return true;
}

}  // namespace

// ---- shared pieces ----

bool xflbin(int j) { return (xkey[j] & kKeyBinary) != 0; }

std::string xflnum(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, " %g", v);
  return buf;
}

void xflmks(int n) {
  xflpsz(n);
  if (n < 0) {
    std::vector<std::int32_t>().swap(rowmark_);
    std::vector<std::int32_t>().swap(cutmark_);
    std::vector<std::uint8_t>().swap(absorb_);
    return;
  }
  rowmark_.assign(static_cast<std::size_t>(n) + 1, 0);
  cutmark_.assign(static_cast<std::size_t>(n) + 1, 0);
  absorb_.assign(static_cast<std::size_t>(n) + 1, 0);
}

int xflrow(int i, double scale) {
  FlowWork& w = xflwk;
  const int first = xirp[i], len = xrentr[i];
  for (int t = 1; t <= len; ++t) {
    w.rowaj[t] = scale * xar[first + t - 1];
    w.rowj[t] = xja[first + t - 1];
  }
  return len;
}

void xflclr() {
  FlowWork& w = xflwk;
  for (int t = 1; t <= w.ncut; ++t) cutmark_[w.cutj[t]] = 0;
  w.ncut = 0;
  w.cutrhs = 0.0;
}

void xflapd(int col, double v) {
  FlowWork& w = xflwk;
  ++w.ncut;
  w.cutj[w.ncut] = col;
  w.cutaj[w.ncut] = v;
  if (cutmark_[col] == 0) cutmark_[col] = w.ncut;
}

void xflmrg(int col, double v, bool may_append) {
  FlowWork& w = xflwk;
  const int at = cutmark_[col];
  if (at != 0) {
    w.cutaj[at] += v;
  } else if (may_append) {
    xflapd(col, v);
  }
}

bool xflfrb(int len) {
  const FlowWork& w = xflwk;
  const auto fractional = [](int j) { return xx[j] > xtolin && xx[j] < 1.0 - xtolin; };
  for (int t = 1; t <= len; ++t) {
    const int c = w.rowj[t];
    if (xflbin(c) ? fractional(c) : (w.vubi[c] != 0 && fractional(w.vubi[c]))) return true;
  }
  return false;
}

double xflxbr(int k) {
  const int b = xflwk.ystrj[k];
  return b != 0 ? xx[b] : 1.0;
}

double xflflo(int k) {
  const FlowWork& w = xflwk;
  const int y = w.xstrj[k];
  return (y != 0 ? w.astr[k] * xx[y] : 0.0) + w.gstr[k] * xflxbr(k);
}

bool xflrhs(int i, double& rhs) {
  int signs[2];
  return orientations(i, signs, rhs) > 0;
}

// ---- the flow set ----

int xfltrf(int len) {
  FlowWork& w = xflwk;
  // The row's columns marked (the first match wins); the binaries that bound
  // a continuous column of the row flagged.
  for (int t = len; t >= 1; --t) rowmark_[w.rowj[t]] = t;
  for (int t = 1; t <= len; ++t) {
    const int c = w.rowj[t];
    if (!xflbin(c) && w.vubi[c] != 0 && rowmark_[w.vubi[c]] != 0) absorb_[w.vubi[c]] = 1;
  }
  int k = 0;
  for (int t = 1; t <= len; ++t) {
    const int c = w.rowj[t];
    const double v = w.rowaj[t];
    const bool in = v > xdropm;
    if (xflbin(c)) {
      // A binary absorbed in the items of its columns makes no item.
      if (absorb_[c] != 0) continue;
      ++k;
      w.xstrj[k] = 0;
      w.ystrj[k] = c;
      w.astr[k] = 0.0;
      w.gstr[k] = w.ustr[k] = w.lstr[k] = in ? v : -v;
      w.inn1[k] = in ? 1 : 0;
      continue;
    }
    ++k;
    const double a = in ? v : -v;
    const int b = w.vubi[c];
    double g = 0.0;
    w.xstrj[k] = c;
    w.ystrj[k] = b;
    w.astr[k] = a;
    w.inn1[k] = in ? 1 : 0;
    if (b == 0) {
      w.ustr[k] = xub[c] >= xinf ? xinf : a * xub[c];
    } else {
      // Into the first of the items it bounds only, so that the items
      // still add up to the row.
      if (rowmark_[b] != 0 && absorb_[b] == 1) {
        const double cb = w.rowaj[rowmark_[b]];
        g = in ? cb : -cb;
        absorb_[b] = 2;
      }
      w.ustr[k] = a * w.vubv[c] + g;
    }
    w.gstr[k] = g;
    if (w.vuli[c] != 0)
      w.lstr[k] = a * w.vulv[c] + g;
    else if (xlb[c] > -xinf)
      w.lstr[k] = a * xlb[c] + g;
    else
      w.lstr[k] = -xinf;
  }
  for (int t = 1; t <= len; ++t) {
    rowmark_[w.rowj[t]] = 0;
    absorb_[w.rowj[t]] = 0;
  }
  return k;
}

// ---- the variable-bound rows ----

void xflvub() {
  FlowWork& w = xflwk;
  for (int j = 1; j <= xn; ++j) w.vubi[j] = w.vuli[j] = 0;
  for (int i = 1; i <= xm; ++i) w.urows[i] = 0;
  int nvub = 0, nvlb = 0, usable = 0, unusable = 0;
  for (int i = 1; i <= xm; ++i) {
    const int len = xrentr[i];
    if (xinact[i] < 2 || len < 2 || len > xmxknp) {
      ++unusable;
      continue;
    }
    const int s = xn + i;
    bool le = false, ge = false;
    double rhs = 0.0;
    if (xub[s] >= xinf && xlb[s] > -xinf) {
      le = true;
      rhs = xmrhs[i] - xlb[s];
    } else if (xlb[s] <= -xinf && xub[s] < xinf) {
      ge = true;
      rhs = xmrhs[i] - xub[s];
    } else if (std::fabs(xub[s] - xlb[s]) <= xtolzr) {
      le = ge = true;
      rhs = xmrhs[i] - xub[s];
    } else {
      continue;  // ranged or free: neither usable nor counted
    }
    const int first = xirp[i], last = first + len - 1;
    int nbin = 0, nb1 = 0, npos = 0, nneg = 0, bin = 0;
    double abin = 0.0;
    for (int p = first; p <= last; ++p) {
      const int j = xja[p];
      const double a = xar[p];
      if (xflbin(j)) {
        ++nbin;
        if (std::fabs(a) > xdropm) {
          ++nb1;
          bin = j;
          abin = a;
        }
      } else if (xlb[j] >= 0.0) {
        if (a > xdropm) ++npos;
        if (a < -xdropm) ++nneg;
      }
    }
    const bool zero = nb1 == 1 && std::fabs(rhs) <= xtolzr;
    const bool vlb = zero && len == 2 && ((le && nneg == 1) || (ge && npos == 1));
    const bool vub = zero && ((le && npos == len - 1) || (ge && nneg == len - 1));
    if (!vub && !vlb) {
      if (len > nbin) {
        w.urows[i] = 1;
        ++usable;
      } else {
        ++unusable;
      }
      continue;
    }
    for (int p = first; p <= last; ++p) {
      const int c = xja[p];
      if (xflbin(c)) continue;
      const double v = -abin / xar[p];
      if (vub) {
        set_vub(c, bin, v);
        ++nvub;
      }
      if (vlb) {
        set_vlb(c, bin, v);
        ++nvlb;
      }
    }
  }
  if (xoutlv >= 3) {
    count_line("   vubs rows", nvub);
    if (xoutlv >= 5) bound_lines(w.vubv, w.vubi, " <= ");
    count_line("   vlbs rows", nvlb);
    if (xoutlv >= 5) bound_lines(w.vulv, w.vuli, " >= ");
    count_line("   usable rows", usable);
    if (xoutlv >= 5) {
      std::string line;
      for (int i = 1; i <= xm; ++i) line += " " + std::to_string(w.urows[i]);
      xlogln(line);
    }
    count_line("   unusable rows", unusable);
  }
  xrtcod = nvub == 0 ? 1 : (usable == 0 ? 2 : 0);
}

// ---- the passes ----

void xflow(double* base) {
  FlowWork& w = xflwk;
  // 1. The path limit and the LP point.
  xflpln = 6;
  xscatb();
  // 2. The variable-bound rows.
  xflvub();
  if (xrtcod == 1) {
    if (xoutlv >= 3) xlogln("   no vubs found");
  } else if (xrtcod == 2) {
    if (xoutlv >= 3) xlogln("   exit xflow: no usable rows");
    xflwct = 0;
    xrtcod = 0;
    return;
  }
  xrtcod = 0;
  // 3.-5. One flow cover pass, then one flow path pass.
  for (int pass = 1; pass <= 2; ++pass) {
    if (pass == 1 ? xflwct < 1 : xflwpa < 1) continue;
    xnflcs = 0;
    xnflps = 0;
    xnzstg = 0;
    for (int i = 1; i <= xm; ++i) {
      if (w.urows[i] != 1) continue;
      int signs[2];
      double rhs = 0.0;
      const int n = orientations(i, signs, rhs);
      for (int o = 0; o < n; ++o) {
        const int len = xflrow(i, signs[o]);
        if (pass == 1)
          xflcov(i, len, signs[o] * rhs);
        else
          xflpth(i, signs[o]);
      }
    }
    xrtcod = 0;
    if (!hand_over(base, pass == 1 ? kFlowCoverFamily : kFlowPathFamily)) return;
  }
  // 6.
  xrtcod = 0;
}

void xflwcu(double* base) {
  // 1. The thirty blocks.
  xmxknp = std::min(xmmax, 500);
  const std::int64_t n = xn, m = xm, kn = static_cast<std::int64_t>(xmxknp) + 1;
  const std::int64_t ni = n / 2 + 1, mi = m / 2 + 1, ki = xmxknp / 2 + 1;
  WsBlock ws[kFlowBlocks] = {
      {"cminz", kn}, {"cpsignz", kn}, {"cwsignz", kn}, {"ccrcz", kn}, {"ccrpz", kn},  {"vubv", n},
      {"vubi", ni},  {"vulv", n},     {"vuli", ni},    {"urows", mi}, {"rowaj", n},   {"rowj", ni},
      {"xstrj", ni}, {"ystrj", ni},   {"astr", n},     {"gstr", n},   {"ustr", n},    {"lstr", n},
      {"inN1", ni},  {"cutaj", n},    {"cutj", ni},    {"r", xmxknp}, {"knpsta", ki}, {"pos", ki},
      {"indM", ni},  {"bigM", n + 1}, {"rho", n},      {"path", mi},  {"pascl", m},   {"ysum", m}};
  std::int64_t end = 0;
  if (!xwsreg(ws, kFlowBlocks, end)) {
    xmemmb = static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(end, 0) * 8 / 1048576, INT32_MAX));
    xrtcod = 1;
    xertyp = 19;
    return;
  }
  // 2. The free space while the blocks live; the addresses.
  const int fresp = xfresp;
  xfresp = static_cast<int>(std::max<std::int64_t>(0, xmelem - end - 1));
  xrtcod = 0;
  const auto reals = [base](const WsBlock& b) { return base1<double>(base + (b.start - 1)); };
  const auto ints = [base](const WsBlock& b) { return base1<std::int32_t>(base + (b.start - 1)); };
  FlowWork& w = xflwk;
  w = FlowWork{};
  w.cminz = reals(ws[0]);
  w.cpsignz = reals(ws[1]);
  w.cwsignz = reals(ws[2]);
  w.ccrcz = reals(ws[3]);
  w.ccrpz = reals(ws[4]);
  w.vubv = reals(ws[5]);
  w.vubi = ints(ws[6]);
  w.vulv = reals(ws[7]);
  w.vuli = ints(ws[8]);
  w.urows = ints(ws[9]);
  w.rowaj = reals(ws[10]);
  w.rowj = ints(ws[11]);
  w.xstrj = ints(ws[12]);
  w.ystrj = ints(ws[13]);
  w.astr = reals(ws[14]);
  w.gstr = reals(ws[15]);
  w.ustr = reals(ws[16]);
  w.lstr = reals(ws[17]);
  w.inn1 = ints(ws[18]);
  w.cutaj = reals(ws[19]);
  w.cutj = ints(ws[20]);
  w.r = reals(ws[21]);
  w.knpsta = ints(ws[22]);
  w.pos = ints(ws[23]);
  w.indm = ints(ws[24]);
  w.bigm = base + (ws[25].start - 1);  // M(0) first
  w.rho = reals(ws[26]);
  w.path = ints(ws[27]);
  w.pascl = reals(ws[28]);
  w.ysum = reals(ws[29]);
  xknpwa[0] = w.cminz;
  xknpwa[1] = w.cwsignz;
  xknpwa[2] = w.ccrcz;
  xknpwa[3] = w.ccrpz;
  xknpwa[4] = w.cpsignz;
  xflmks(xn);
  if (xdebug >= 2) xprlay();
  // 3. The passes.
  if (xrtcod == 0) xflow(base);
  // 4.
  xflmks(-1);
  xflwk = FlowWork{};
  xfresp = fresp;
}

}  // namespace orbe

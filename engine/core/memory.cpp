#include "engine/core/memory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/blocks.h"
#include "engine/core/imr.h"
#include "engine/core/layout.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/io/stats.h"
#include "engine/mip/miplayout.h"
#include "platform/runtime/alloc.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

using i64 = std::int64_t;
constexpr i64 kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr int kMaxMegabytes = 2000;   // cap of the block
constexpr int kMinElements = 10000;   // smallest block
constexpr int kAttempts = 15;         // allocation attempts in all
constexpr i64 kElementsPerMb = 131072;

// Maxima of the last sizing in 64 bits; the words hold them clamped to 32 bits.
struct Maxima {
  i64 mmax = 0, nmax = 0, jmax = 0, nzmax = 0, nenmx = 0, rcmax = 0, mxeta = 0;
  bool fits() const {
    return mmax <= kI32Max && nmax <= kI32Max && jmax <= kI32Max && nzmax <= kI32Max && nenmx <= kI32Max &&
           rcmax <= kI32Max && mxeta <= kI32Max;
  }
};
Maxima g_max;

double* g_alloc = nullptr;  // the allocation: one spare element, then elements 1..xmelem

int clamp32(i64 v) {
  return static_cast<int>(std::clamp<i64>(v, std::numeric_limits<std::int32_t>::min(), kI32Max));
}

i64 megabytes(i64 elements) { return static_cast<i64>(static_cast<double>(elements) * 8.0 / 1048576.0); }

bool log_open() { return xlogop == 1; }

void trace_rc(const char* label) { xlogln(rt::list_directed({label, xrtcod, xertyp})); }

}  // namespace

// Sets the maximum dimensions of the layout from the model counts.
void xmaxdm() {
  // 1. Integer columns at least the binaries, at most all columns.
  xmxj = std::min(std::max(xmxj, xnbinv), xn);
  const bool ip = xhasip() == 1;
  // 2.-4. Reserves chosen from the model size.
  if (ip && xparow < 0) xparow = xm <= 1000 ? 0.5 : xm <= 10000 ? 0.3 : xm <= 100000 ? 0.2 : 0.01;
  if (xpanon < 0) {
    xpanon = xnzero <= 10000     ? 0.5
             : xnzero <= 100000  ? 0.3
             : xnzero <= 1000000 ? 0.2
             : xnzero <= 1500000 ? 0.15
                                 : 0.05;
  }
  if (xlppre == 3) xpanon = 3 * xpanon;
  // 5.-6. A dense model takes the second LU variant and more fill room.
  const double cells = static_cast<double>(xn) * static_cast<double>(xm);
  const double d = cells > 0 ? static_cast<double>(xnzero) / cells : 0.0;
  if (d > 0.01) {
    if (xoutlv >= 2) xlogln(" - activate special LUF / LUU");
    xpanon = 2 * xpanon;
    xnwluu = 2;
    xnwluf = 2;
  }
  // 7.-11. The maxima, in 64 bits.
  Maxima& x = g_max;
  x.nmax = static_cast<i64>(xn) + xadcol;
  x.mmax = ip ? static_cast<i64>(xm) + xadrow + static_cast<i64>(xparow * xm) : static_cast<i64>(xm) + 1;
  const i64 extra = static_cast<i64>(xpanon * static_cast<double>(xnzero));
  x.nzmax = static_cast<i64>(xnzero) + xadnon + extra;
  x.nenmx = d > 0.01 ? x.nzmax + extra : x.nzmax;
  x.mxeta = x.mmax + 500;
  //    The name store: xdfnal characters a name, or, when the model reader
  //    counted the names, room for those and xdfnal a name for the rows and
  //    columns still to come.
  const i64 len = (xnwcon == 1 && xdfnal <= 8) ? 32 : xdfnal;
  const i64 later = x.mmax - xm + x.nmax - xn + 1;
  const i64 counted = xcnnch > 0 ? xcnnch + std::max<i64>(later, 1) * len : 0;
  x.rcmax = xstorn >= 1 ? std::max((x.mmax + x.nmax + 1) * len, counted) : 0;
  x.jmax = x.mmax + x.nmax;
  xnmax = clamp32(x.nmax);
  xmmax = clamp32(x.mmax);
  xnzmax = clamp32(x.nzmax);
  xnenmx = clamp32(x.nenmx);
  xmxeta = clamp32(x.mxeta);
  xrcmax = clamp32(x.rcmax);
  // 12. Trace.
  if (xoutlv >= 3) {
    xlogln("maximum problem size");
    xlogfm("(A,2I8,2I10,I12)", {"  mmax nmax nzmax nenmx rcmax", xmmax, xnmax, xnzmax, xnenmx, xrcmax});
  }
}

// Computes the block size to request, in megabytes.
int xmemrq() {
  // 1. Maxima; a failure left by an earlier call does not count here.
  xrtcod = 0;
  xmaxdm();
  Maxima& x = g_max;
  xjmax = clamp32(x.jmax);
  // 2. The LP model and solver blocks (with the side effects of their layouts).
  xlenlu = xnenmx;
  xncnam = xnmax;
  if (xstorn < 1) {
    xrcmax = 0;
    x.rcmax = 0;
  }
  xlu2on();
  LayoutDims dims = layout_dims();
  dims.m = x.mmax;
  dims.n = x.nmax;
  dims.j = x.jmax;
  dims.nz = x.nzmax;
  dims.ne = x.nenmx;
  dims.rcmax = x.rcmax;
  double t = blocks_total(1, kLastModelBlock, dims) + blocks_total(kLastModelBlock + 1, kLastSolverBlock, dims);
  const double m = static_cast<double>(x.mmax), n = static_cast<double>(x.nmax), j = static_cast<double>(x.jmax);
  const double nz = static_cast<double>(x.nzmax), ne = static_cast<double>(x.nenmx);
  //    With the LU entry arrays outside the block the solver layout has no
  //    blocks 65-68, but the input phase still lays them out early (name
  //    tables and triplet columns): count them so that the input layout fits.
  if (xluinb < 1) t += 2 * ne + 2 * (std::floor(nz / 2) + 1);
  // 3. Separate Cholesky area.
  if (xlptyp == 4 && xipmem == 0) t += 10 * nz + 5 * j;
  // 4. LP preprocessing area.
  if (xlppre >= 0) t += 8 * j + 6 * m + n;
  // 5. Integer phase: its blocks and the largest cut-family work area. Its
  //    layout is sized only when the maxima are 32-bit counts; otherwise the
  //    need already passes the cap.
  if (xhasip() == 1 && x.fits()) {
    double ipt = 0.0;
    int last = 0;
    xlnmipe(nullptr, &ipt, &last);
    if (xrtcod != 0) return 0;
    const double r = std::min(m, 500.0);
    const auto half = [](double v) { return std::floor(v / 2); };
    double area = 0.0;
    if (xclict >= 0) {
      double a = 2 * m;
      if (xclict >= 2) a += 4 * (n + j) + 2 * ne + 3 * nz + xm + xmncli;
      area = std::max(area, a);
    }
    if (xcovct >= 0) area = std::max(area, 5 * (r + 1) + 7 * n + m + j + 1);
    if (xflwct >= 0) {
      area = std::max(area, 7 * (r + 1 + half(n) + 1) + 8 * n + 2 * m + 2 * (half(m) + 1) + j + half(j) + 1);
    }
    if (xmirct >= 0) {
      area = std::max(area, 3 * j + 4 * (half(j) + 1) + 5 * n + 7 * (half(n) + 1) + 6 * (half(m) + 1));
    }
    t += ipt + area;
  }
  // 6. Need in megabytes.
  const double needd = static_cast<double>(xadmem) + std::floor(t * 8.0 / 1048576.0) + 2.0;
  int need = needd > static_cast<double>(kI32Max) ? static_cast<int>(kI32Max) : static_cast<int>(needd);
  xmbreq = need;
  xmbrq2 = need;
  // 7. Beyond the cap (a maximum beyond 32 bits always is): nothing is allocated.
  if (need > kMaxMegabytes || !x.fits()) {
    xlogln("- required memory exceeds 32 Bit limit of 2 GB");
    xlogln("  required is " + std::to_string(need) + " MB");
    xrtcod = 1;
    xertyp = 19;
    xmemmb = need > kMaxMegabytes ? need - kMaxMegabytes : 1;
    xfresp = 0;
    need = 0;
  }
  // 8.-9. The request; a small interior-point block keeps its factor outside.
  const int result = xmreal > 0 ? xmreal : need;
  if (result <= 1300 && xlptyp == 4) xipmem = 1;
  // 10. Trace.
  if (xoutlv >= 2) {
    if (xlptyp == 4) xlogln(xipmem == 1 ? "- cholesky is allocated separately" : "- cholesky is allocated in block");
    xlogln(rt::list_directed({"- mrealmin mrealmax mreal", need, need, result}));
  }
  // 11. Effective request.
  xmbeff = result;
  return result;
}

// Sizes, allocates and lays out the work memory for a new model.
void xalmem() {
  // A new model: its empty columns are taken again at its build.
  xecset = 0;
  xecbnd.clear();
  // 1. LP preprocessing runs at full level whenever it is on.
  if (xlppre >= 0) xlppre = 3;
  // 2. Size.
  int size = xmemrq();
  if (xrtcod != 0) return;
  // 3. Trace.
  if (xoutlv >= 2) xlogln(rt::list_directed({"- memory [MB] requested", size}));
  // 4. Allocate.
  xalblk(size);
  // 5. Memory page of the statistics file, also after a refused allocation.
  if (xoutlv >= 1) xstmem();
  // 6. Input layout.
  if (xrtcod == 0) xdfptr();
}

// Opens the log when due and allocates a block of `size` megabytes.
void xalblk(int& size) {
  // 1. The model reader's counting pass ends here.
  xdimcn = 0;
  // 2. Log.
  if (rt::is_connected(xoutun)) {
    xlogop = 1;
  } else if (xoutlv >= 2) {
    xlogop = xlogen() == rt::kOk ? 1 : 0;
  }
  // 3.-5. Size and trace.
  if (size < 1) size = 600;
  xmreal = size;
  ximrst = -1;
  if (xoutlv >= 2 && log_open()) xlogln(rt::list_directed({"- Allocate memory [MB]", size}));
  // 6. Allocate.
  xalloc(0);
  // 7. Dimensions.
  if (xrtcod != 0) return;
  if (xoutlv >= 3 && log_open()) {
    xlogln("  default LP dimensions");
    xlogfm("(A,5I8)", {"   mmax,nmax,nzmax nenmax rcmax", xmmax, xnmax, xnzmax, xnenmx, xrcmax});
    xlogfm("(A,3I8)", {"  adrow,adcol,adnon", xadrow, xadcol, xadnon});
    if (xhasip() == 1) {
      xlogln("  default IP dimensions");
      xlogfm("(A,5I8)", {"   mncli, mximp, mxcli, maxno maxni", xmncli, xmximp, xclqsz, xmaxno, xmaxni});
    }
  }
  // 8. Empty the block table.
  xfrind = 1;
  for (int k = 1; k <= kBlockEntries; ++k) {
    xblktb[k].len = 0;
    xblktb[k].start = 0;
  }
  xfresp = xmelem;
}

// Allocates the block (mode 0) or only releases it (any other mode).
void xalloc(int mode) {
  // 1. Release a block left from an earlier load; a release-only call ends here.
  if (g_alloc != nullptr || mode != 0) {
    if (g_alloc != nullptr) {
      rt::large_free(g_alloc);
      g_alloc = nullptr;
      if (xoutlv >= 2 && log_open()) xlogln(rt::list_directed({"- memory deallocation status ", 0}));
    }
    xmbase = nullptr;
    xmelem = 0;
    ximrst = -1;
    if (mode != 0) return;
  }
  // 2. Cap the request at 2000 MB and 10000 elements at least.
  int mb = std::min(xmreal, kMaxMegabytes);
  xmreal = mb;
  i64 n = std::max<i64>(static_cast<i64>(mb) * kElementsPerMb, kMinElements);
  // 3.-4. Attempts, each 1.1 times smaller, never at or below the requirement.
  //    Addresses are native pointers here; the 2000 MB cap keeps every element
  //    number and every 32-bit integer index of the block below 2^31.
  for (int attempt = 1;; ++attempt) {
    // One spare element in front keeps every 1-based address inside the allocation.
    void* p = rt::large_alloc(static_cast<std::size_t>(n + 1) * sizeof(double));
    if (p != nullptr) {
      // 5. Success.
      g_alloc = static_cast<double*>(p);
      xmelem = static_cast<int>(n);
      xmbase = g_alloc + 1;
      xmreal = static_cast<int>(megabytes(n));
      ximrst = 0;
      xrtcod = 0;
      if (xoutlv >= 2 && log_open()) xlogln(rt::list_directed({"  memory block [MB] allocated", xmreal}));
      return;
    }
    n = static_cast<i64>(static_cast<double>(n) / 1.1);
    mb = static_cast<int>(megabytes(n));
    xmreal = mb;
    if (mb <= xmbreq || attempt == kAttempts) {
      xmemmb = xmbreq - mb + 5;
      xertyp = 19;
      xfresp = 0;
      xrtcod = 1;
      if (xoutlv >= 2 && log_open()) {
        xlogln("- insufficient memory " + std::to_string(xmemmb) + " [MB] missing");
      }
      return;
    }
  }
}

// Lays out the blocks of the model-input phase and resets the model.
void xdfptr() {
  // 1. Empty the block table.
  xfrind = 1;
  for (int k = 1; k <= kBlockEntries; ++k) {
    xblktb[k].len = 0;
    xblktb[k].start = 0;
  }
  xfresp = xmelem;
  xipblk = 120;
  // 2.-3. The LP model blocks (printed at xdebug >= 1).
  xacmod();
  // 4. Traces of a failure.
  if (xrtcod != 0) {
    if (xoutlv >= 2 && log_open()) {
      trace_rc("  rc ert after xacmod in xdfptr");
      trace_rc(" xdfptr rc ert");
    }
    return;
  }
  // 5. The early blocks, one behind the other. The two name-hash tables take
  //    xlenlu = xnenmx slots each, so their blocks get xnenmx elements.
  const i64 h = xmmax / 2, hz = xnzmax / 2;
  struct Early {
    int k;
    i64 len;
  };
  const Early early[] = {{52, xmmax},          {58, h + 1},          {65, xnenmx},     {66, xnenmx},
                         {67, hz + 1},         {68, hz + 1},         {70, h + 1},      {xipblk + 12, xmmax},
                         {xipblk + 13, xmmax}, {xipblk + 30, h + 1}};
  i64 e = xbsize;
  for (const Early& b : early) {
    xblktb[b.k].start = clamp32(e);
    xblktb[b.k].len = clamp32(b.len);
    e += b.len;
  }
  // 6. They must fit.
  if (e > xmelem) {
    const int need = clamp32(megabytes(e) + 10);
    if (xoutlv >= 2 && log_open()) {
      xlogln(rt::list_directed({"- xdfptr: insuff. memory", xmelem}));
      xlogln(rt::list_directed({"  increase memory to", need}));
    }
    xrtcod = 1;
    xertyp = 19;
    xmemmb = need;
    if (xoutlv >= 2 && log_open()) trace_rc(" xdfptr rc ert");
    return;
  }
  // 7. Addresses of the input phase.
  xrtcod = 0;
  xsetpm(xmbase);
  // 8. Reset the model.
  xrsmod();
}

// Resets the model to an empty one in the laid-out block.
void xrsmod() {
  ximrst = 0;
  xscflg = 0;
  xstage = 0;
  xertyp = 0;
  xmorig = 0;
  xm = 0;
  xn = 0;
  xj = 0;
  xnzero = 0;
  xmxj = 0;
  xnbinv = 0;
  xndwrd = 0;
  xntyp3 = 0;
  xnsos = 0;
  xnspc1 = 0;
  xrcfre = 0;
  xnewco = 0;
  xnints = 0;
  xobjcn = 0.0;
  xjcp[1] = 1;
  if (xstorn > 0) {
    xrsnam();
    xmdflg = 1;
  } else {
    xmdflg = 0;
  }
  // The arrays are sized for the largest model the block takes: the parts
  // no earlier model touched read as zero already and stay untouched.
  const auto zero = [](auto* a, int n) {
    if (n > 0) rt::large_zero(a + 1, static_cast<std::size_t>(n) * sizeof(*a));
  };
  zero(xia, xnzmax);
  zero(xmrhs, xmmax);
  zero(xcost, xjmax);
  zero(xlb, xjmax);
  zero(xx, xjmax);
  zero(xlpsol, xjmax);
  zero(xstat, xjmax);
  zero(xkey, xjmax);
  for (int j = 1; j <= xjmax; ++j) xub[j] = xinf;
  xpbndh = 0;
  if (xstorn > 0) {
    xrcptr[1] = 1;
    xrnptr[1] = 1;
  }
  xrtcod = 0;
}

// Releases the work-memory block.
void xfrmem() {
  xalloc(1);
  xmbase = nullptr;
  ximrst = -1;
}

}  // namespace orbe

#include "engine/core/blocks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/files.h"
#include "engine/core/layout.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/namehash.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/mip/mipblocks.h"
#include "engine/presolve/compact.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

using i64 = std::int64_t;
constexpr i64 kI32Max = std::numeric_limits<std::int32_t>::max();

const char* const kBlockNames[kLastSolverBlock + 1] = {
    "",
    // LP model blocks 1..49
    "prehis", "pretyp", "xlb", "xub", "xcost", "xjcp", "xrcnam", "xrcptr", "xrclen", "xnenta",    // 1-10
    "xdscal", "xx", "xlpsol", "xpi", "xdjsc", "xkey", "xstat", "xmdact", "xmrhs", "xinact",       // 11-20
    "xbxx", "xjcpin", "xrperm", "xstaol", "xlbold", "xubold", "xscold", "xmrold", "", "xrnptr",   // 21-30
    "xrnlen", "xlpdj", "lptyp", "xfspar", "xiprer", "xisucr", "xfspac", "xiprec", "xisucc",       // 31-39
    "xsoptr", "xsovar", "xsogew", "xrkey", "xbrstc", "xbrow", "xsowsc", "xcospi", "xa", "xia",    // 40-49
    // LP solver blocks 50..114
    "xblb", "xbub", "xbcost", "xy", "xpi2", "xpi3", "xy1", "xy2", "xh", "xjtab",                  // 50-59
    "xchgst", "xlink", "xwork", "xstack", "xtable", "xluval", "xlucol", "xcoli", "xrowi",         // 60-68
    "xcstrt", "xrstrt", "xnentc", "xnentr", "xpivro", "xpivco", "xpvrow", "xetptr", "xoffro",     // 69-77
    "xoffco", "xgamma", "isrp", "jsa", "xdirp", "xdentr", "xdja", "xdar", "xuppro", "xpoint",     // 78-87
    "xzeig", "xorcst", "xbeta", "xdrstr", "xtmp", "xmrk", "xistck", "xiwork", "xpifs", "xpifsi",  // 88-97
    "xystck", "xspar1", "xspar2", "xind1", "xind2", "xlborg", "xuborg", "xrhsrg", "xdfstk",       // 98-106
    "xlist", "xnext", "xmark", "xrowpv", "xpcost", "xbeto", "xbetoi", "xjpm",                     // 107-114
};

int clamp32(i64 v) { return static_cast<int>(std::clamp<i64>(v, 0, kI32Max)); }

// Megabytes of `elements` 8-byte elements, truncated.
i64 megabytes(i64 elements) { return static_cast<i64>(static_cast<double>(elements) * 8.0 / 1048576.0); }

// Sets the 0019 failure of a layout whose first free element is `needed`.
void layout_short(i64 needed) {
  xmemmb = clamp32(megabytes(needed) + 5);
  xrtcod = 1;
  xertyp = 19;
  xfresp = 0;
}

// Address variable of entry k: index 1 is the entry's first element; null
// when the entry is not laid out or no block exists.
template <class T>
T* addr(int k) {
  const WorkBlock& b = xblktb[k];
  if (xmbase == nullptr || b.start < 1) return nullptr;
  return base1<T>(xmbase + (b.start - 1));
}
template <class T>
void point(T*& var, int k, bool when = true) {
  var = when ? addr<T>(k) : nullptr;
}
// The same for a block that the layout may have left empty: no address over
// a block of length 0.
template <class T>
void point_laid(T*& var, int k, bool when) {
  point(var, k, when && xblktb[k].len > 0);
}

// Lays blocks lo..hi out one behind the other from element s, with the
// lengths already in the table and names from `names`; returns the first free
// element behind them.
i64 place(int lo, int hi, i64 s, const ftext<8>* names) {
  for (int k = lo; k <= hi; ++k) {
    xblktb[k].start = clamp32(s);
    xblktb[k].name = names[k];
    s += xblktb[k].len;
  }
  return s;
}

// Lengths of blocks lo..hi into the table, names into the buffer.
double fill_lengths(int lo, int hi, ftext<8>* names, const LayoutDims& d) {
  double total = 1.0;
  for (int k = lo; k <= hi; ++k) {
    const i64 len = block_length(k, d);
    xblktb[k].len = clamp32(len);
    total += static_cast<double>(len);
    if (names) names[k] = len > 0 ? block_name(k) : "";
  }
  return total;
}

}  // namespace

// ---- length rules ----

bool xlu2on() {
  const bool on = (xnwluf >= 1 || xnwluu >= 1) && xluinb >= 1;
  if (on && xnwluu > 0) xnwluf = 2;
  return on;
}

// Engine type 3 counts as 2: the LP driver turns it into 2 before the LP
// phase lays out its blocks, so the sizing at model load must already make
// room for the dual blocks.
bool xdualb() { return (xlptyp >= 2 && xlptyp <= 4) || (xhasip() == 1 && xiplpt == 2); }

LayoutDims layout_dims() {
  LayoutDims d;
  d.m = xmmax;
  d.n = xnmax;
  d.j = xjmax;
  d.nz = xnzmax;
  d.ne = xnenmx;
  d.rcmax = xrcmax;
  d.nsose = xnsose;
  d.nspc2 = xnspc2;
  d.maxno = xmaxno;
  d.lppre = xlppre >= 0;
  d.lpcmp = xlppre >= 0 && xlpcmp >= 1;
  d.storn = xstorn >= 1;
  d.lu2 = (xnwluf >= 1 || xnwluu >= 1) && xluinb >= 1;
  d.luinb = xluinb >= 1;
  d.dual = xdualb();
  return d;
}

const char* block_name(int k) { return (k >= 1 && k <= kLastSolverBlock) ? kBlockNames[k] : ""; }

i64 block_length(int k, const LayoutDims& d) {
  const i64 m = d.m, n = d.n, j = d.j, nz = d.nz, ne = d.ne;
  const i64 mh = m / 2, nh = n / 2, jh = j / 2;
  const i64 spar = std::max(d.maxno, j);
  const bool sets = d.nsose >= 1;
  switch (k) {
    case 1: case 2: return d.lppre ? jh + 1 : 0;                       // prehis, pretyp
    case 3: case 4: case 5: return j;                                  // xlb, xub, xcost
    case 6: return nh + 2;                                             // xjcp
    case 7: return d.storn ? d.rcmax / 8 + 1 : 0;                      // xrcnam
    case 8: return d.storn ? jh + 1 : 0;                               // xrcptr
    case 9: return d.storn ? jh + 2 : 0;                               // xrclen
    case 10: return nh + 1;                                            // xnenta
    case 11: case 12: case 13: return j;                               // xdscal, xx, xlpsol
    case 14: return m;                                                 // xpi
    case 15: return j;                                                 // xdjsc
    case 16: case 17: case 18: return jh + 1;                          // xkey, xstat, xmdact
    case 19: return m;                                                 // xmrhs
    case 20: return mh + 1;                                            // xinact
    case 21: return m;                                                 // xbxx
    case 22: return d.lpcmp ? nh + 2 : 0;                              // xjcpin
    case 23: case 24: return d.lpcmp ? mh + 1 : 0;                     // xrperm, xstaol
    case 25: case 26: case 27: case 28: return d.lpcmp ? m : 0;        // xlbold .. xmrold
    case 29: return 0;
    case 30: case 31: return mh + 1;                                   // xrnptr, xrnlen
    case 32: return j;                                                 // xlpdj
    case 33: return j / 4 + 1;                                         // lptyp
    case 34: case 35: case 36: case 37: case 38: case 39: return d.lu2 ? mh + 3 : 0;  // second LU variant
    case 40: return sets ? d.nsose + 1 : 0;                            // xsoptr
    case 41: case 42: return sets ? d.nspc2 : 0;                       // xsovar, xsogew
    case 43: return m + d.nsose + 1;                                   // xrkey
    case 44: return n;                                                 // xbrstc
    case 45: return m;                                                 // xbrow
    case 46: case 47: return n;                                        // xsowsc, xcospi
    case 48: return nz;                                                // xa
    case 49: return nz / 2 + 1;                                        // xia
    case 50: case 51: case 52: case 53: case 54: case 55: case 56: case 57: return m;  // xblb .. xy2
    case 58: case 59: case 60: return mh + 1;                          // xh, xjtab, xchgst
    case 61: return 2 * mh + 2;                                        // xlink
    case 62: case 63: return mh + 1;                                   // xwork, xstack
    case 64: return 400;                                               // xtable
    case 65: case 66: return d.luinb ? ne : 0;                         // xluval, xlucol
    case 67: case 68: return d.luinb ? ne / 2 + 1 : 0;                 // xcoli, xrowi
    case 69: case 70: case 71: case 72: return mh + 2;                 // xcstrt .. xnentr
    case 73: case 74: case 75: return mh + 1;                          // xpivro, xpivco, xpvrow
    case 76: return mh + 500;                                          // xetptr
    case 77: case 78: return d.luinb ? ne / 2 + 1 : 0;                 // xoffro, xoffco
    case 79: return j;                                                 // xgamma
    case 80: return mh + 1;                                            // isrp
    case 81: return nz / 2 + 1;                                        // jsa
    case 82: return d.dual ? mh + 2 : 0;                               // xdirp
    case 83: return d.dual ? mh + 1 : 0;                               // xdentr
    case 84: return d.dual ? nz / 2 + 1 : 0;                           // xdja
    case 85: return nz + 1;                                            // xdar
    case 86: return d.dual ? n + 1 : 0;                                // xuppro
    case 87: return d.dual ? nh + 1 : 0;                               // xpoint
    case 88: return d.dual ? mh + 1 : 0;                               // xzeig
    case 89: return d.dual ? j + 1 : 0;                                // xorcst
    case 90: case 91: return d.dual ? m + 1 : 0;                       // xbeta, xdrstr
    case 92: return d.dual ? n + 1 : 0;                                // xtmp
    case 93: return nh + 1;                                            // xmrk
    case 94: case 95: return mh + 1;                                   // xistck, xiwork
    case 96: return d.dual ? m + 1 : 0;                                // xpifs
    case 97: return d.dual ? mh + 1 : 0;                               // xpifsi
    case 98: return mh + 1;                                            // xystck
    case 99: return spar + 1;                                          // xspar1
    case 100: return d.dual ? j + 1 : 0;                               // xspar2
    case 101: return spar / 2 + 1;                                     // xind1
    case 102: return d.dual ? jh + 1 : 0;                              // xind2
    case 103: case 104: return d.dual ? j + 1 : 0;                     // xlborg, xuborg
    case 105: return d.dual ? m + 1 : 0;                               // xrhsrg
    case 106: case 107: case 108: case 109: case 110: return mh + 1;   // xdfstk .. xrowpv
    case 111: return d.dual ? j + 1 : 0;                               // xpcost
    case 112: return d.dual ? m + 1 : 0;                               // xbeto
    case 113: return d.dual ? mh + 1 : 0;                              // xbetoi
    case 114: return d.dual ? n + 1 : 0;                               // xjpm
    default: return 0;
  }
}

double blocks_total(int lo, int hi, const LayoutDims& d) {
  double total = 1.0;
  for (int k = lo; k <= hi; ++k) total += static_cast<double>(block_length(k, d));
  return total;
}

// ---- layouts ----

// Computes the lengths (and names) of the LP model blocks 1..49.
void xlaymd(ftext<8>* names, double* total) {
  // 1. Side effects on the maxima and the LU variant.
  xjmax = clamp32(static_cast<i64>(xnmax) + xmmax);
  xlenlu = xnenmx;
  xncnam = xnmax;
  if (xstorn < 1) xrcmax = 0;
  xlu2on();
  // 2. Lengths, names and total.
  const double t = fill_lengths(1, kLastModelBlock, names, layout_dims());
  if (total) *total = t;
}

// Computes the lengths (and names) of the LP solver blocks 50..114.
void xlaysl(ftext<8>* names, double* total, int* last) {
  xfrind = kLastModelBlock + 1;
  xlu2on();
  const double t = fill_lengths(kLastModelBlock + 1, kLastSolverBlock, names, layout_dims());
  if (total) *total = t;
  if (last) *last = kLastSolverBlock;
}

// Lays out the LP model blocks from element 1.
void xacmod() {
  // 1.-2. Capacity and the lengths and names of blocks 1..49.
  const i64 e = xmelem;
  ftext<8> names[kLastSolverBlock + 1];
  xlaymd(names, nullptr);
  // 3. Starts one behind the other.
  const i64 s = place(1, kLastModelBlock, 1, names);
  // 4. A provisional start for the solver layout.
  xfrind = kLastModelBlock + 1;
  xblktb[kLastModelBlock + 1].start = clamp32(s + 1);
  // 5. The first free element must not pass the last element of the block.
  if (s > e) {
    layout_short(s);
  } else {
    xfresp = clamp32(xmelem - s - 1);
    xbsize = clamp32(s);
    xrtcod = 0;
  }
  // 6. Layout print.
  if (xdebug >= 1) xprlay();
}

// Lays out the LP solver blocks behind the model blocks.
void xacsol() {
  // 1. The LU file holds at least the model's nonzeros.
  if (xnzero > xnenmx) {
    xnenmx = xnzero;
    xlenlu = xnzero;
  }
  // 2.-3. Lengths and names of blocks 50..114, starts from xbsize.
  ftext<8> names[kLastSolverBlock + 1];
  xlaysl(names, nullptr, nullptr);
  const i64 s = place(kLastModelBlock + 1, kLastSolverBlock, xbsize, names);
  // 4. Bookkeeping and a provisional start behind the solver blocks.
  xfrind = kLastSolverBlock + 1;
  xbsize = clamp32(s);
  xblktb[kLastSolverBlock + 1].start = clamp32(s + 1);
  // 5. Room that the LP preprocessing takes behind the blocks.
  i64 needed = s;
  if (xlppre >= 0) needed += 7 * (static_cast<i64>(xn) + xadcol + xmorig);
  // 6. Check.
  if (needed > xmelem) {
    layout_short(needed);
  } else {
    xfresp = clamp32(xmelem - s - 1);
    xrtcod = 0;
  }
  // 7. Layout print.
  if (xdebug >= 1) xprlay();
}

namespace {

// Addresses that both phases set; the conditions apply in the LP phase only
// (the input phase passes true for all of them).
void point_common(bool names, bool sets, bool lu) {
  point(xlb, 3);
  point(xub, 4);
  point(xcost, 5);
  point(xjcp, 6);
  point(xrcnam, 7, names);
  point(xrcptr, 8, names);
  point(xrclen, 9, names);
  point(xnenta, 10);
  point(xdscal, 11);
  point(xx, 12);
  point(xlpsol, 13);
  point(xpi, 14);
  point(xdjsc, 15);
  point(xkey, 16);
  point(xstat, 17);
  point(xmdact, 18);
  point(xmrhs, 19);
  point(xinact, 20);
  point(xbxx, 21);
  point(xrnptr, 30);
  point(xrnlen, 31);
  point(xlpdj, 32);
  point(lptyp, 33);
  point(xsoptr, 40, sets);
  point(xsovar, 41, sets);
  point(xsogew, 42, sets);
  point(xrkey, 43);
  point(xbrstc, 44);
  point(xsowsc, 46);
  point(xcospi, 47);
  point(xa, 48);
  point(xia, 49);
  point(xbcost, 52);
  point(xh, 58);
  point(xluval, 65, lu);
  point(xlucol, 66, lu);
  point(xcoli, 67, lu);
  point(xrowi, 68, lu);
  point(xrstrt, 70);
}

}  // namespace

// Sets the address variables of the model-input phase.
void xsetpm(double* base) {
  xmbase = base;
  // Model blocks 3..21, 22, 30..33, 40..44, 46..49; the early blocks 52, 58,
  // 65..68, 70 and the integer-phase entries placed with them.
  point_common(true, true, true);
  point(xjcpin, 22);
  point(xam, xipblk + 12);
  point(xap, xipblk + 13);
  point(xrowst, xipblk + 30);
  xhstab();
  if (xoutlv >= 3 && xlogop == 1) xprlay();
}

// Sets the address variables of the LP phase.
void xsetpt(double* base) {
  xmbase = base;
  const bool pre = xlppre >= 0;
  const bool cmp = pre && xlpcmp >= 1;
  const bool lu2 = xnwluf >= 1 && xluinb > 0;
  const bool lu = xluinb > 0;
  const bool dual = xlptyp == 2 || xiplpt == 2;
  // Model blocks.
  point_common(xstorn > 0, xnsose > 0, lu);
  point(prehis, 1, pre);
  point(pretyp, 2, pre);
  point(xjcpin, 22, cmp);
  point(xrperm, 23, cmp);
  point(xstaol, 24, cmp);
  point(xlbold, 25, cmp);
  point(xubold, 26, cmp);
  point(xscold, 27, cmp);
  point(xmrold, 28, cmp);
  point(xfspar, 34, lu2);
  point(xiprer, 35, lu2);
  point(xisucr, 36, lu2);
  point(xfspac, 37, lu2);
  point(xiprec, 38, lu2);
  point(xisucc, 39, lu2);
  point(xbrow, 45);
  // Solver blocks.
  point(xblb, 50);
  point(xbub, 51);
  point(xy, 53);
  point(xpi2, 54);
  point(xpi3, 55);
  point(xy1, 56);
  point(xy2, 57);
  point(xjtab, 59);
  point(xchgst, 60);
  point(xlink, 61);
  point(xwork, 62);
  point(xstack, 63);
  point(xtable, 64);
  point(xcstrt, 69);
  point(xnentc, 71);
  point(xnentr, 72);
  point(xpivro, 73);
  point(xpivco, 74);
  point(xpvrow, 75);
  point(xetptr, 76);
  point(xoffro, 77, lu);
  point(xoffco, 78, lu);
  point(xgamma, 79);
  point(isrp, 80);
  point(jsa, 81);
  point(xdar, 85);
  point(xmrk, 93);
  point(xistck, 94);
  point(xiwork, 95);
  point(xystck, 98);
  point(xspar1, 99);
  point(xind1, 101);
  point(xdfstk, 106);
  point(xlist, 107);
  point(xnext, 108);
  point(xmark, 109);
  point(xrowpv, 110);
  // Dual blocks: the layout gives them a length only when the dual simplex
  // can run, which xiplpt 2 alone does not make so.
  point_laid(xdirp, 82, dual);
  point_laid(xdentr, 83, dual);
  point_laid(xdja, 84, dual);
  point_laid(xuppro, 86, dual);
  point_laid(xpoint, 87, dual);
  point_laid(xzeig, 88, dual);
  point_laid(xorcst, 89, dual);
  point_laid(xbeta, 90, dual);
  point_laid(xtmp, 92, dual);
  point_laid(xpifs, 96, dual);
  point_laid(xpifsi, 97, dual);
  point_laid(xspar2, 100, dual);
  point_laid(xind2, 102, dual);
  point_laid(xlborg, 103, dual);
  point_laid(xuborg, 104, dual);
  point_laid(xrhsrg, 105, dual);
  point_laid(xpcost, 111, dual);
  point_laid(xbeto, 112, dual);
  point_laid(xbetoi, 113, dual);
  point_laid(xjpm, 114, dual);
  xhstab();
}

// Prints the block table to the debug unit.
void xprlay() {
  // 1. A single layout on the file unless layouts are to follow one another.
  if (xdebug < 2 && rt::rewind(xdebun) != rt::kOk) return;
  // 2. Header lines.
  const char* pair = "(1X,A,T22,I14,T40,A,T60,I14)";
  rt::write_formatted(xdebun, pair, {"blocksize [xmreal MB]", xmreal, "r8 elements", xmelem});
  rt::write_formatted(xdebun, pair, {"r*8 elements used", xbsize, "free r*8 elements", xfresp});
  rt::write_formatted(xdebun, pair, {"xnmax", xnmax, "xmmax", xmmax});
  rt::write_formatted(xdebun, pair, {"xjmax", xjmax, "xnzmax", xnzmax});
  rt::write_formatted(xdebun, pair, {"xnenmx", xnenmx, "xrcmax", xrcmax});
  rt::write_formatted(xdebun, pair, {"xadrow", xadrow, "xadcol", xadcol});
  rt::write_formatted(xdebun, pair, {"xadnon", xadnon, "xdfnal", xdfnal});
  if (xbbphs > 0) {
    rt::write_formatted(xdebun, pair, {"xmncli", xmncli, "xmximp", xmximp});
    rt::write_formatted(xdebun, pair, {"xmaxno", xmaxno, "xmaxni", xmaxni});
  }
  // 3. One line per entry that is laid out.
  const int last = std::min(xblkmx, kBlockEntries);
  for (int k = 1; k <= last; ++k) {
    const WorkBlock& b = xblktb[k];
    if (b.len == 0 || b.start == 0) continue;
    rt::write_formatted(xdebun, "(1X,'nr',I5,T15,A8,T25,' length',T35,I10,T47,' offset',T55,I15)",
                        {k, b.name.view(), b.len, b.start});
  }
}

void xsetbn(std::string_view name, int k) {
  if (k >= 1 && k <= kBlockEntries) xblktb[k].name = name;
}

void xgetbn(ftext<8>& name, int k) {
  if (k >= 1 && k <= kBlockEntries) name = xblktb[k].name;
}

int xhasip() {
  if (xlpmip == 0) return 0;
  const i64 count = static_cast<i64>(xmxj) + xnbinv + xnspc1 + xntyp3 + xntyp4 + xnspc2 + xnsose;
  return count > 0 ? 1 : 0;
}

// Lists the name of every variable with its start and length.
void xprnam(const std::int32_t* ptr, const std::int32_t* len, const char* chars) {
  if (xstorn < 1 || ptr == nullptr || len == nullptr || chars == nullptr) {
    rt::write_line(xdebun, " names are not available");
    return;
  }
  for (int j = 1; j <= xj; ++j) {
    const int p = ptr[j];
    const int n = std::min(len[j], 64);
    std::string name;
    if (p >= 1 && n >= 1 && static_cast<i64>(p) + n - 1 <= xrcmax) name.assign(chars + p, n);
    rt::write_list(xdebun, {"j name ptr len ", j, name, ptr[j], len[j]});
  }
}

}  // namespace orbe

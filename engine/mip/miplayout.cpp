// The integer-phase blocks of the work memory: their lengths, their layout
// behind the LP blocks and their address variables.
#include "engine/mip/miplayout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/branch.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "engine/separators/sepstate.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

using i64 = std::int64_t;

int clamp32(i64 v) { return static_cast<int>(std::clamp<i64>(v, 0, std::numeric_limits<std::int32_t>::max())); }

// Name and length rule of one integer-phase block.
enum class Len { kN2, kN2p2, kN4, kN3, kMN, kM, kM2, kZ, kZ2, kSN2, kQ2, kQ2p2, kI, kI2, kX, kX2, kMS, kZero };

struct IpBlock {
  const char* name;
  Len len;
};

// Blocks 120 .. 189 in order; 158 .. 178 are reserved.
constexpr IpBlock kIpBlocks[kLastIpBlock - kFirstIpBlock + 1] = {
    {"xjcm", Len::kN2},     {"xjstat", Len::kN2},   {"xjstck", Len::kN2},   {"xintso", Len::kMN},   // 120-123
    {"xdjint", Len::kMN},   {"xprior", Len::kN2},   {"xaminf", Len::kM2},   {"xapinf", Len::kM2},   // 124-127
    {"xirp", Len::kM2},     {"xrentr", Len::kM2},   {"xar", Len::kZ},       {"xja", Len::kZ2},      // 128-131
    {"xam", Len::kM},       {"xap", Len::kM},       {"xpcl", Len::kSN2},    {"xpcu", Len::kSN2},    // 132-135
    {"xapzro", Len::kM},    {"xamzro", Len::kM},    {"xmipwo", Len::kN3},   {"ximpt1", Len::kN2p2}, // 136-139
    {"ximpt0", Len::kN2},   {"xclrpt", Len::kQ2p2}, {"xclcpt", Len::kN2p2}, {"xclcmt", Len::kN2},   // 140-143
    {"xclar", Len::kI2},    {"xclac", Len::kQ2},    {"xlbsav", Len::kMN},   {"xubsav", Len::kMN},   // 144-147
    {"ximval", Len::kI},    {"ximind", Len::kI2},   {"xrowst", Len::kM2},   {"xvubj", Len::kX2},    // 148-151
    {"xvubs", Len::kX},     {"xvubc", Len::kX},     {"xvlbj", Len::kX2},    {"xvlbs", Len::kX},     // 152-155
    {"xvlbc", Len::kX},     {"xrwtyp", Len::kM2},                                                   // 156-157
    {"", Len::kZero}, {"", Len::kZero}, {"", Len::kZero}, {"", Len::kZero}, {"", Len::kZero},      // 158-162
    {"", Len::kZero}, {"", Len::kZero}, {"", Len::kZero}, {"", Len::kZero}, {"", Len::kZero},      // 163-167
    {"", Len::kZero}, {"", Len::kZero}, {"", Len::kZero}, {"", Len::kZero}, {"", Len::kZero},      // 168-172
    {"", Len::kZero}, {"", Len::kZero}, {"", Len::kZero}, {"", Len::kZero}, {"", Len::kZero},      // 173-177
    {"", Len::kZero},                                                                               // 178
    {"xxint", Len::kMN},    {"xlpsnp", Len::kMN},   {"xbdcha", Len::kZero}, {"xbdstk", Len::kZero}, // 179-182
    {"xmarkj", Len::kN4},   {"xfrac", Len::kMS},    {"xpcinl", Len::kN3},   {"xsavlb", Len::kMN},   // 183-186
    {"xsavub", Len::kMN},   {"xpmark", Len::kN4},   {"xhstck", Len::kN2},                           // 187-189
};

const IpBlock& ip_block(int k) { return kIpBlocks[k - kFirstIpBlock]; }

// Length in elements of a block under the rule, in 64 bits.
i64 length(Len rule) {
  const i64 n = static_cast<i64>(xn) + xadcol, m = xmmax, x = xnmax, z = xnzmax, s = xmsos, i = xmximp,
            q = xclqsz;
  switch (rule) {
    case Len::kN2: return n / 2 + 1;
    case Len::kN2p2: return n / 2 + 2;
    case Len::kN4: return n / 4 + 1;
    case Len::kN3: return n + 3;
    case Len::kMN: return m + n;
    case Len::kM: return m;
    case Len::kM2: return m / 2 + 1;
    case Len::kZ: return z;
    case Len::kZ2: return z / 2 + 1;
    case Len::kSN2: return s + n / 2 + 1;
    case Len::kQ2: return q / 2 + 1;
    case Len::kQ2p2: return q / 2 + 2;
    case Len::kI: return i;
    case Len::kI2: return i / 2 + 1;
    case Len::kX: return x;
    case Len::kX2: return x / 2 + 1;
    case Len::kMS: return m + s;
    case Len::kZero: return 0;
  }
  return 0;
}

// Address of element `offset` (0-based) of block k as a 1-based array; null
// when the block has no start.
template <class T>
T* at_block(double* base, int k, i64 offset = 0) {
  const WorkBlock& b = xblktb[k];
  if (base == nullptr || b.start < 1) return nullptr;
  return base1<T>(base + (b.start - 1) + offset);
}

}  // namespace

// Lengths (and names) of the integer-phase blocks into the block table.
void xlnmipe(ftext<8>* names, double* total, int* last) {
  // The layout state: the integer blocks follow the last block laid out
  // before them; a repeated integer layout replaces the earlier one behind
  // the LP solver blocks.
  const int prev = xfrind > kFirstIpBlock ? kLastSolverBlock : std::clamp(xfrind - 1, 0, kBlockEntries);
  xbsize = clamp32(static_cast<i64>(xblktb[prev].start) + xblktb[prev].len + 1);
  xfrind = kFirstIpBlock;
  xipblk = kFirstIpBlock;
  // Lengths, names and total.
  double sum = 1.0;
  for (int k = kFirstIpBlock; k <= kLastIpBlock; ++k) {
    const i64 len = length(ip_block(k).len);
    xblktb[k].len = clamp32(len);
    sum += static_cast<double>(len);
    if (names) names[k - (kFirstIpBlock - 1)] = ip_block(k).name;
  }
  if (total) *total = sum;
  if (last) *last = kLastIpBlock;
  // First estimate of the node save area in words.
  const i64 per_node = (static_cast<i64>(xmmax) + 2 * static_cast<i64>(xnmax)) / 32 + 6;
  xmaxni = clamp32(per_node * std::max(xmaxno, 0));
}

void xlnmip(ftext<8>* names, double* total, int* last) { xlnmipe(names, total, last); }

// Lays the integer-phase blocks out behind the LP blocks.
void xacmip() {
  // 1. Lengths, names and the last block.
  ftext<8> names[kLastIpBlock - kFirstIpBlock + 2];
  int last = 0;
  xlnmipe(names, nullptr, &last);
  // 2. Starts one behind the other from xbsize; names into the table.
  i64 s = xbsize;
  for (int k = kFirstIpBlock; k <= last; ++k) {
    xblktb[k].start = clamp32(s);
    xsetbn(names[k - (kFirstIpBlock - 1)].view(), k);
    s += xblktb[k].len;
  }
  // 3. Bookkeeping and a provisional start behind the last block.
  xfrind = last + 1;
  xbsize = clamp32(s);
  if (last + 1 <= kBlockEntries) xblktb[last + 1].start = clamp32(s + 1);
  // 4. Capacity, with the room that LP preprocessing takes behind the blocks.
  i64 required = s;
  if (xlppre >= 0) required += 7 * (static_cast<i64>(xn) + xadcol + xmorig);
  if (required > xmelem) {
    xrtcod = 1;
    xertyp = 19;
    xfresp = 0;
    xmemmb = clamp32(static_cast<i64>(static_cast<double>(required) * 7.62939453125e-6 + 5.0));
  } else {
    xrtcod = 0;
    xertyp = 0;
    xfresp = clamp32(static_cast<i64>(xmelem) - xbsize);
  }
  // 5. Trace and layout page.
  if (xoutlv >= 3) xlogfm("(A,3I12)", {" - after xacmip: xfrind xbsize xfresp ", xfrind, xbsize, xfresp});
  if (xdebug > 0) xprlay();
}

// Sets the address variables of the integer-phase blocks.
void xsetip(double* base) {
  // Every block of positive length must have been laid out.
  for (int k = kFirstIpBlock; k <= kLastIpBlock; ++k) {
    if (xblktb[k].len > 0 && xblktb[k].start < 1) {
      xrtcod = 6;
      if (xoutlv >= 1) xlogln(rt::list_directed({"xsetip: an array is not allocated"}));
      return;
    }
  }
  xjcm = at_block<std::int32_t>(base, 120);
  xjstat = at_block<std::int32_t>(base, 121);
  xjstck = at_block<std::int32_t>(base, 122);
  xintso = at_block<double>(base, 123);
  xdjint = at_block<double>(base, 124);
  xprior = at_block<std::int32_t>(base, 125);
  xaminf = at_block<std::int32_t>(base, 126);
  xapinf = at_block<std::int32_t>(base, 127);
  xirp = at_block<std::int32_t>(base, 128);
  xrentr = at_block<std::int32_t>(base, 129);
  xar = at_block<double>(base, 130);
  xja = at_block<std::int32_t>(base, 131);
  xam = at_block<double>(base, 132);
  xap = at_block<double>(base, 133);
  xpcl = at_block<float>(base, 134);
  xpcu = at_block<float>(base, 135);
  xapzro = at_block<std::int32_t>(base, 136);
  xamzro = at_block<std::int32_t>(base, 137);
  xmipwo = at_block<std::int32_t>(base, 138);
  xmipmk = at_block<std::int32_t>(base, 138, xblktb[138].len / 2);
  ximpt1 = at_block<std::int32_t>(base, 139);
  ximpt0 = at_block<std::int32_t>(base, 140);
  xclrpt = at_block<std::int32_t>(base, 141);
  xclcpt = at_block<std::int32_t>(base, 142);
  xclcmt = at_block<std::int32_t>(base, 143);
  xclar = at_block<std::int32_t>(base, 144);
  xclac = at_block<std::int32_t>(base, 145);
  xlbsav = at_block<double>(base, 146);
  xubsav = at_block<double>(base, 147);
  ximval = at_block<double>(base, 148);
  ximind = at_block<std::int32_t>(base, 149);
  xrowst = at_block<std::int32_t>(base, 150);
  xvubj = at_block<std::int32_t>(base, 151);
  xvubs = at_block<double>(base, 152);
  xvubc = at_block<double>(base, 153);
  xvlbj = at_block<std::int32_t>(base, 154);
  xvlbs = at_block<double>(base, 155);
  xvlbc = at_block<double>(base, 156);
  xrwtyp = at_block<std::int32_t>(base, 157);
  xxint = at_block<double>(base, 179);
  xlpsnp = at_block<double>(base, 180);
  xmarkj = at_block<std::int16_t>(base, 183);
  xfrac = at_block<double>(base, 184);
  xpcinl = at_block<std::int32_t>(base, 185);
  xpcinu = at_block<std::int32_t>(base, 185, xblktb[185].len / 2);
  xsavlb = at_block<double>(base, 186);
  xsavub = at_block<double>(base, 187);
  xpmark = at_block<std::int16_t>(base, 188);
  xhstck = at_block<std::int32_t>(base, 189);
  xipblk = kFirstIpBlock;
  xrtcod = 0;
}

// Points the node-table arrays into blocks 220 .. 227 of the work memory.
void xntptr(double* base) {
  for (int k = 220; k <= 227; ++k) {
    if (xblktb[k].start < 1 || base == nullptr) {
      xrtcod = 6;
      if (xoutlv >= 1) xlogln(rt::list_directed({"xntptr: an array is not allocated"}));
      return;
    }
  }
  xnodfc = at_block<double>(base, 220);
  xnodif = at_block<double>(base, 221);
  xnodrc = at_block<std::int32_t>(base, 222);
  xnodei = at_block<std::int32_t>(base, 223);
  xnodbj = at_block<std::int32_t>(base, 224);
  xnodst = at_block<std::int16_t>(base, 225);
  xnodle = at_block<std::int32_t>(base, 226);
  xnodem = at_block<double>(base, 227);
  xrtcod = 0;
}

}  // namespace orbe

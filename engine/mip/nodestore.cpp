// Storing a node after a branching: its record, the pseudo-cost update from
// the child just solved, its slot, partitioning on demand and the capacity
// of the table; the root LP snapshot at the bottom of the save area.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/branch.h"
#include "engine/mip/dive.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodepick.h"
#include "engine/mip/noderec.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

using noderec::Words;

namespace {

// Results of the compression that are outcomes, not failures.
bool compression_outcome(int code) { return (code >= 0 && code <= 4) || code == 9; }

// A free slot between the partitions.
bool slot_free() {
  if (xnnode + 1 < xnodup) return true;
  xrtcod = 6;
  xertyp = 2014;
  return false;
}

// floor(a / b) for b > 0, also for a negative a.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The pseudo-cost section from word pos + 1 on, shortened to end before the
// reserve; `sum` receives the sum of min(down, up) estimates over its pairs,
// in single precision.
bool put_costs(int& pos, float& sum) {
  const std::int64_t q = pos;
  const std::int64_t room = static_cast<std::int64_t>(xmaxni) - xrecmx;
  std::int64_t most = xnfrac;
  if (q + 2 * most + 1 > room) most = std::max<std::int64_t>(0, floor_div(room - q - 1, 2) - 1);
  Words w{pos, xmaxni, 2018};
  std::int32_t pairs = 0;
  float s = 0.0f;
  for (int k = 1; k <= xnfrac && pairs < most; ++k) {
    const int j = std::abs(xlink[k]);
    if (j < 1 || j > xn || xjstat[j] > 0) continue;
    const float f = static_cast<float>(xfrac[k]);
    if (!w.put(j) || !w.put(noderec::float_word(f))) return false;
    ++pairs;
    s += xpcmin(j, f);
  }
  if (!w.put(pairs)) return false;
  pos = w.at;
  sum = s;
  return true;
}

// Waiting nodes in both partitions.
int waiting() { return (xnnode - xnodlo + 1) + (xmaxno - xnodup + 1); }

void stop_full() {
  xrtcod = 1;
  xertyp = 7;
}

// Steps 9 to 11 of xptnod: partitioning on demand and the room left.
void keep_room() {
  // 9. Partitioning on demand once the table is half full.
  if (xparnd < 0 && xnnode > xmaxno / 2 && xbbphs != 2) {
    xparnd = std::abs(xparnd);
    if (xparnd == 2 || xparnd == 3) {
      xestup();
      if (xrtcod != 0) return;
    }
    nodetab::set_threshold(xnints > 0 ? xptrsh : 0.1);
    int mode = 2;
    xcmnod(mode);
    if (xrtcod != 0) return;
  }
  // 10. Room for a full record, the partitions apart, below 95 % fill.
  if (xnodpt > xmaxni) {
    xrtcod = 6;
    xertyp = 2018;
    return;
  }
  const double fill = static_cast<double>(xnnode + xmaxno - xnodup + 1) / static_cast<double>(xmaxno);
  const bool room = static_cast<std::int64_t>(xnodpt) + xrecmx < xmaxni;
  if (room && xnodup > xnnode + 1 && fill < 0.95) return;
  // 11. Nearly full: depth-first search goes on by strategy 3, unless it was
  //     the strategy from the start; then compression, moves to the node
  //     file and compression again.
  if (xnodse == 0) {
    if (xlfstp != 0) {
      stop_full();
      return;
    }
    xnodse = 3;
  }
  int mode = 0;
  xcmnod(mode);
  int code = xrtcod;
  if (!compression_outcome(code)) return;
  if (code >= 2 && code <= 4) {
    if (xdvact > 0) {
      stop_full();
      return;
    }
    if (xbbphs == 2) return;
    const int nodes = waiting();
    if (nodes > 1) {
      int k = std::max(1, code == 3 ? nodes / 4 : nodes / 2);
      xworno(k);
      if (xrtcod != 0) return;
      mode = 0;
      xcmnod(mode);
      code = xrtcod;
      if (!compression_outcome(code)) return;
    }
  }
  if (static_cast<std::int64_t>(xnodpt) + xrecmx >= xmaxni) {
    stop_full();
    return;
  }
  xrtcod = code;
}

// The elements of the snapshot's reduced costs: the first of them, counting
// the save area in doubles (element k = words 2k - 1 and 2k).
int first_cost_element() { return (xsnbas + 1) / 2 + (xsnbas % 2 == 1 ? 1 : 2); }
double& cost_element(int k) { return as_reals(xnodei)[k]; }

}  // namespace

// Stores one node for the branching just chosen.
void xptnod() {
  const auto leave = [] {
    if (xrtcod != 0 && xoutlv >= 3) {
      xlogfm("(A,T30,4I8)", {" - xptnod: rc ert node j ", xrtcod, xertyp, xnnode, xjbrvar});
    }
  };
  // 1. A slot must be free; the record starts after xnodpt.
  xrtcod = 0;
  if (!slot_free()) return leave();
  int first = xnodpt + 1;
  int pos = xnodpt;
  // 2. - 4. Header words, bound changes, fixings, basis.
  xpthdr(pos);
  if (xrtcod != 0) return leave();
  if (noderec::bound_changes()) {
    xptbdc(pos);
    if (xrtcod != 0) return leave();
  }
  xptfix(pos);
  if (xrtcod != 0) return leave();
  int basis = pos + 1;
  xstolp(basis);
  if (xrtcod != 0) return leave();
  pos = basis;
  // 5. The pseudo-cost section with the node's estimate, and what the child
  //    just solved teaches of its branching column.
  if (xpcfrw == 1) {
    if (xpcsec == 1) {
      float sum = 0.0f;
      if (!put_costs(pos, sum)) return leave();
      xndest = xlpobj + sum;
    }
    xpcupd();
  }
  // 6. - 8. The slot.
  xptslt(first, pos);
  if (xrtcod != 0) return leave();
  keep_room();
  nodetab::give_back();
  leave();
}

// Steps 6 to 8 of the node store: key, slot and its arrays.
void xptslt(int& first, int& last) {
  if (!slot_free()) return;
  if (xintob == 1) xlpobj = xceitl(xlpobj);
  const double key = xkeywb * xlpobj + xkeywe * xndest;
  xkeymn = std::min(xkeymn, key);
  xkeymx = std::max(xkeymx, key);
  int slot;
  if (xparnd > 0 && key > xkeyth) {
    slot = --xnodup;
    xupbmn = std::min(xupbmn, xlpobj);
  } else {
    slot = ++xnnode;
  }
  xnodfc[slot] = xlpobj;
  xnodif[slot] = xfrsum;
  xnodrc[slot] = first;
  xnodst[slot] = 1;
  xnodbj[slot] = xjbrvar;
  xnodem[slot] = xndest;
  xnodle[slot] = last - first + 1;
  xnodpt = last;
  nodepick::placed(slot);
}

// Pseudo-cost update from the child just solved.
void xpcupd() {
  if (nodac <= 1 || nodac > xmaxno || xnchg == 0 || std::abs(xnchg) > xn) return;
  // A fraction on the boundary would give an infinite cost.
  if (!(xndfrc > 0.0 && xndfrc < 1.0)) return;
  const int j = std::abs(xnchg);
  const double gain = std::max(0.0, xlpobj - xnodfc[nodac]);
  // The child's true direction, as the strong-branching trials count it: the
  // negative child fixes a 0-1 column at its upper bound (up) and lowers the
  // upper bound of any other column (down).
  const bool binary = (xkey[j] & kKeyBinary) && !(xkey[j] & (kKeySemiCont | kKeySemiInt));
  if ((xnchg < 1) == binary) {
    xpcu[j] = static_cast<float>(gain / (1.0 - xndfrc));
    ++xpcinu[j];
  } else {
    xpcl[j] = static_cast<float>(gain / xndfrc);
    ++xpcinl[j];
  }
}

// The older pseudo-cost update, from words of the save area.
void xpcold() {
  if (nodac < 1 || nodac > xmaxno) return;
  int c;
  double f, parent;
  if (xnodse != 0) {
    // The column and its fraction lie just before the next slot's record.
    if (nodac + 1 > xmaxno) return;
    const int r = std::abs(xnodrc[nodac + 1]);
    if (r - 4 < 1 || r > xmaxni) return;
    c = xnodei[r - 3];
    f = noderec::word_float(xnodei[r - 4]);
    parent = xnodfc[nodac];
  } else {
    // Fraction and parent value beside the undo-list position of the column.
    c = xnchg;
    if (c == 0 || noderec::code_size(c) > xn) return;
    int k = 0;
    for (int p = 1; p <= xnjstk && k == 0; ++p) {
      if (std::abs(xjstck[p]) == std::abs(c)) k = p;
    }
    if (k == 0) {
      xrtcod = 6;
      xertyp = 2047;
      return;
    }
    if (static_cast<std::int64_t>(k) + xn > xmaxni) return;
    f = noderec::word_float(xnodei[k]);
    parent = noderec::word_float(xnodei[k + xn]);
  }
  if (c == 0 || noderec::code_size(c) > xn || !(f > 0.0 && f < 1.0)) return;
  const int j = std::abs(c);
  const double gain = std::max(0.0, xlpobj - parent);
  if (c < 0) {
    xpcl[j] = static_cast<float>(gain / f);
  } else {
    xpcu[j] = static_cast<float>(gain / (1.0 - f));
  }
}

void xclrer() {
  xrtcod = 0;
  xertyp = 0;
}

// The root LP snapshot: basis, reduced costs once, primal values.
void xstlpn() {
  const auto leave = [] {
    if (xoutlv >= 3) xlogfm("(A,T30,I8)", {" - xstlpn: rc ", xrtcod});
  };
  xrtcod = 0;
  // The basis from word 1.
  int pos = 1;
  xstolp(pos);
  if (xrtcod != 0) return leave();
  xsnbas = pos;
  // The reduced costs, for the initial heuristic, when no snapshot came before.
  int end = xsnbas;
  if (xheutp >= 1 && xnsabs == 0) {
    const int e0 = first_cost_element();
    const std::int64_t words = 2 * (static_cast<std::int64_t>(e0) + xn);
    if (words > xmaxni) {
      xrtcod = 6;
      xertyp = 2012;
      return leave();
    }
    for (int j = 1; j <= xn; ++j) cost_element(e0 + j - 1) = xdjsc[j];
    end = static_cast<int>(words);
  }
  xsnend = xnsabs = xnodpt = end;
  // The primal values, unscaled.
  for (int v = 1; v <= xj; ++v) xlpsnp[v] = xscflg > 1 ? xx[v] / xdscal[v] : xx[v];
  leave();
}

// The snapshot's basis back, and its reduced costs in the root phase.
void xgtlpn() {
  const auto leave = [] {
    if (xoutlv >= 3) xlogfm("(A,T30,I8)", {" - xgtlpn: rc ", xrtcod});
  };
  xrtcod = 0;
  Words r{0, std::min(xsnbas, xmaxni), 2018};
  std::int32_t rows;
  if (xnsabs <= 0 || !r.get(rows) || !noderec::read_basis(rows, r)) {
    if (xrtcod == 0) r.refuse();
    return leave();
  }
  xlufdm = 1;
  if (xbbphs == 2 && xsnend > xsnbas) {
    const int e0 = first_cost_element();
    for (int j = 1; j <= xn; ++j) xdjsc[j] = cost_element(e0 + j - 1);
  }
  leave();
}

}  // namespace orbe

// Fetching the next child: the node pick, the restore of the child's bounds,
// fixings and basis from its record, dropping impossible or empty children;
// the undo of bound changes, the erasing of a node and the table's
// consistency test.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufile.h"
#include "engine/lu/reinv.h"
#include "engine/mip/branch.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodepick.h"
#include "engine/mip/noderec.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/simplex/basmove.h"
#include "platform/runtime/fmt.h"

namespace orbe {

using noderec::Words;

namespace {

// A slot of one of the partitions whose node is not erased.
bool live(int s) {
  if (s < 1 || s > xmaxno || (s > xnnode && s < xnodup)) return false;
  return xnodrc[s] > 0;
}

// Largest branching code: columns, logicals, sets, then rows.
std::int64_t largest_code() { return static_cast<std::int64_t>(xn) + 2 * static_cast<std::int64_t>(xm) + xnsose; }

void pick_fails() {
  xrtcod = 6;
  xertyp = 2027;
}

// The root state of column j: its root bounds, the free bit from them, the
// status it had when it was pushed, off the undo list.
void restore_root(int j) {
  xlb[j] = xlbsav[j];
  xub[j] = xubsav[j];
  xkey[j] &= ~(kKeyFree | kKeyFixed);
  if (xlb[j] <= -xinf && xub[j] >= xinf) xkey[j] |= kKeyFree;
  xjstat[j] = xmarkj[j];
  xmarkj[j] = 1;
}

// The undo list above `depth` undone in increasing order. An entry whose
// xmarkj is 1 was not pushed by the search (a permanent root fixing that the
// set-up counted) and keeps its place.
void undo_above(int depth) {
  int kept = depth;
  for (int k = depth + 1; k <= xnjstk; ++k) {
    const int j = std::abs(xjstck[k]);
    if (j < 1 || j > xn) continue;
    if (xmarkj[j] == 1) {
      xjstck[++kept] = xjstck[k];
    } else {
      restore_root(j);
    }
  }
  xnjstk = kept;
}

// Most column exchanges that move the factors of the last LP's basis to the
// basis of a sibling: beyond them a factorization is cheaper.
int exchange_limit() { return 20 + xm / 20; }

// The factors of the node LP in the search proper. The LP solves on the
// factors the last LP left when they serve: unchanged for the basis that LP
// ended on (a child of the node just solved, also after a jump, where they
// are as fresh as a renewal would make them), or moved there by a few
// column exchanges for a sibling. Otherwise (after a jump to another basis,
// or when a factorization is already due: a changed matrix, trial LPs
// since) the node LP starts on fresh factors. The exchanges wait until the
// child has passed its node bound reduction.
struct Factors {
  std::vector<std::int32_t> held;  // held[1..xm]: the heading the file factors
  bool keep = false;               // the held factors may serve the child read last
  bool jump = false;
  int pending = 0;                 // the request that stood before the pick
};
Factors factors;

// Before the record's basis is read over xh.
void hold_factors(bool jump, int pending) {
  Factors& f = factors;
  f.jump = jump;
  f.pending = pending;
  f.keep = xbbphs == 1 && (pending == 0 || pending == 9);
  if (f.keep && lu::factors_current()) {
    f.held.assign(1, 0);
    f.held.insert(f.held.end(), xh + 1, xh + 1 + xm);
  } else if (f.keep) {
    // A child dropped in this fetch had its basis read over the held one.
    f.keep = f.held.size() == static_cast<std::size_t>(xm) + 1 && lu::factors_heading(f.held.data());
  }
  if (f.keep && jump && xlunup != 0) f.keep = false;
  // The pick's request for a jump waits for the decision.
  if (f.keep) xlufdm = pending;
}

// The child is taken: its factors.
void settle_factors() {
  Factors& f = factors;
  if (!f.keep) {
    xlufdm = 1;
    return;
  }
  f.keep = false;
  xlufdm = xbsmov(f.held.data(), f.jump ? 0 : exchange_limit()) ? 0 : 1;
}

// No child is taken: no LP may start on factors of another basis.
void drop_factors() {
  factors.keep = false;
  if (xlufdm == 0 && !lu::factors_current()) xlufdm = 1;
}

}  // namespace

// The node pick of the fetch.
void xgtnod(int& cursor, int& restore, int& j, int& status, int& value) {
  const int last = xrtcod;
  // 1. After an integral node the row states of the node LP are stale.
  if (last == 8) {
    for (int i = 1; i <= xm; ++i) xwork[i] = 0;
  }
  xrtcod = 0;
  if (xnodse != 0) {
    // 2. The sibling of the child just solved, else a jump to the slot the
    //    selection chooses, on fresh factors.
    restore = 1;
    if (!(live(nodac) && xnodst[nodac] == -1)) {
      xselnd();
      if (xrtcod != 0) return;
      if (nodac < 1 || nodac > xmaxno) return pick_fails();
      xlufdm = 1;
    }
  } else if (last != 0) {
    // 3. The last node was not branched: pop down to the first live slot,
    //    the save area cut back to its record.
    restore = 1;
    nodac = -1;
    for (int s = xnnode; s >= xnodlo; --s) {
      xnodpt = std::abs(xnodrc[s]);
      if (xnodrc[s] > 0) {
        nodac = s;
        break;
      }
    }
    if (nodac < 1) {
      xnnode = xnodlo - 1;
      xrtcod = 10;
      return;
    }
    xnnode = nodac - 1;
  } else {
    // 4. The last node was stored: its top slot, without popping.
    restore = 0;
    if (xnnode < xnodlo || xnodrc[xnnode] <= 0) {
      if (xoutlv >= 3) xlogln(rt::list_directed({"error in lifo node selection", xnnode, xnodlo}));
      return pick_fails();
    }
    nodac = xnnode;
  }
  // 5. The slot's branching, its fraction word and its value word.
  const int s = nodac;
  j = xnodbj[s];
  if (j == 0 || noderec::code_size(j) > largest_code()) return pick_fails();
  Words r{std::abs(xnodrc[s]) - 1, noderec::record_end(s), 2018};
  std::int32_t w = 0;
  if (xpcfrw == 1) {
    if (!r.get(w)) return;
    xndfrc = noderec::word_float(w);
  }
  value = 0;
  if (noderec::code_size(j) > static_cast<std::int64_t>(xm) + xn) {
    if (!r.get(w)) return;
    xbrspl = w;
  } else if (noderec::value_word(j)) {
    if (!r.get(value)) return;
  }
  cursor = r.at + 1;
  status = xnodst[s];
  xnodst[s] = static_cast<std::int16_t>(status == 1 || status == -2 ? -1 : 0);
  xnchg = status == -1 ? -j : j;
}

// Fetches the next child.
void xgetnd() {
  int j = 0;
  const auto leave = [&j](int code) {
    if (code != 0) drop_factors();
    xrtcod = code < 0 ? 0 : code;
    if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xgetnd: rc ert j ", xrtcod, xertyp, j});
  };
  int last = xrtcod;  // the code of the last node
  // 1. The table's consistency, on request.
  if (xdebug >= 1) {
    xtstnt();
    if (xrtcod != 0) return leave(xrtcod);
  }
  for (;;) {
    // A change list left by the node before belongs to its bounds.
    noderec::drop_change_list();
    // 1. Re-partition every xndlim nodes.
    if (xprtok == 1 && xparnd >= 1 && static_cast<std::int64_t>(xlstcm) + xndlim < xnodes) {
      int mode = 2;
      xcmnod(mode);
      if (!((xrtcod >= 0 && xrtcod <= 4) || xrtcod == 9)) return leave(xrtcod);
    }
    // 2. The next child.
    int cursor = 0, restore = 0, s = 0, v = 0;
    const int pending = xlufdm;  // a factorization asked for before this pick
    xrtcod = last;
    xgtnod(cursor, restore, j, s, v);
    if (xrtcod != 0) return leave(xrtcod);
    const bool jump = xlufdm == 1 && pending != 1;
    int slot = nodac;
    Words r{cursor - 1, noderec::record_end(slot), 2018};
    // 3. On top of the root: the undo list undone, then the record's bound
    //    changes and fixings.
    if (restore == 1) {
      undo_above(xnfix);
      if (noderec::bound_changes() && !noderec::read_bound_changes(r)) return leave(xrtcod);
      if (!noderec::read_fixings(r)) return leave(xrtcod);
    }
    // 4. The node's basis; depth-first keeps the last one.
    if (xnodse != 0) {
      hold_factors(jump, pending);
      std::int32_t rows = 0;
      if (!r.get(rows) || !noderec::read_basis(rows, r)) return leave(xrtcod);
    }
    // 5. - 6. The child's own branching; an impossible child erases the node.
    xrtcod = 0;
    xapbrn(j, v, s, restore);
    int code = xrtcod;
    if (code == -1) {
      xernod(slot);
      last = code;
      continue;
    }
    // 7. Node bound reduction on the applied branching.
    xbdinc = 0;
    if (code == 0 && xlotst > 0) {
      nodbr::fetch_pass();
      code = xrtcod;
    }
    // 8. A second child exhausts its slot; an empty first child leaves the
    //    slot to its sibling.
    if (code == 0) {
      if (s == -1) xernod(slot);
      if (xnodse != 0) settle_factors();
      return leave(0);
    }
    if (s != 1) xernod(slot);
    last = code;
  }
}

void xrstbd(int& depth) {
  if (depth >= xnjstk) return;
  undo_above(depth < 0 ? 0 : depth);
}

void xernod(int& slot) {
  if (slot >= 1 && slot <= xmaxno && xnodrc[slot] > 0) {
    xnodrc[slot] = -xnodrc[slot];
    nodepick::erased(slot);
  }
  if (xoutlv >= 3) xlogfm("(A,T30,2I8)", {" - xernod: rc nodac ", xrtcod, slot});
}

// Consistency test of the node table.
void xtstnt() {
  xrtcod = 0;
  const auto bad = [](int s) {
    const std::int64_t bj = noderec::code_size(xnodbj[s]);
    if (bj == 0 || (bj > xn && xbrheu != 7 && xndwrd == 0)) return 2047;
    if (std::abs(xnodst[s]) > 1) return 2048;
    const std::int64_t rc = std::llabs(static_cast<long long>(xnodrc[s]));
    if (rc < 1 || rc > xmaxni) return 2049;
    // A record may end on the area's last word.
    if (xnodle[s] < 2 || rc + xnodle[s] - 1 > xmaxni) return 2050;
    return 0;
  };
  const auto test = [&bad](int s) {
    const int msg = bad(s);
    if (msg == 0) return true;
    xrtcod = 6;
    xertyp = msg;
    return false;
  };
  for (int s = 1; s <= xnnode; ++s) {
    if (!test(s)) return;
  }
  if (xparnd >= 1) {
    for (int s = xnodup; s <= xmaxno; ++s) {
      if (!test(s)) return;
    }
  }
}

}  // namespace orbe

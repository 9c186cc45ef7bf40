/*
 * Backs the engine's global node table with vectors held here, so a test can build a table by hand
 * and read it back. Opening must come first, since it points the engine's array variables into
 * those vectors; entering nodes then writes through the same globals the engine uses. Record words
 * are derived from a node's id, which lets the readers identify a node by its record after it has
 * changed slot.
 */
#include "tests/engine/mip/nodesel_kit.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/state.h"
#include "engine/core/memory.h"
#include "engine/mip/branch.h"
#include "engine/mip/dive.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"
#include "engine/simplex/lpstate.h"

namespace nodeselkit {

using namespace orbe;

namespace {

struct Area {
  std::vector<double> fc, fi, em;
  std::vector<std::int32_t> rc, bj, le, ei;
  std::vector<std::int16_t> st;
  std::vector<float> pcl, pcu;
  int next_id = 0;
};

Area& area() {
  static Area a;
  return a;
}

// Writes the record of a new node at xnodpt + 1; its first word.
int put_record(int id, int len) {
  const int first = xnodpt + 1;
  const auto w = words_of(id, len);
  for (int k = 0; k < len; ++k) xnodei[first + k] = w[k];
  return first;
}

}  // namespace

void open(int slots, int words, int reserve, int columns) {
  Area& a = area();
  // Replacing the whole area also restarts the ids at 1, so a test may open repeatedly and get the
  // same ids each time.
  a = Area{};
  // One element extra because slots, words and columns count from 1; index 0 stays unused.
  a.fc.assign(slots + 1, 0.0);
  a.fi.assign(slots + 1, 0.0);
  a.em.assign(slots + 1, 0.0);
  a.rc.assign(slots + 1, 0);
  a.bj.assign(slots + 1, 0);
  a.le.assign(slots + 1, 0);
  a.st.assign(slots + 1, 0);
  a.ei.assign(words + 1, 0);
  a.pcl.assign(columns + 1, 0.0f);
  a.pcu.assign(columns + 1, 0.0f);
  ++xntver;  // a new table
  xnodfc = a.fc.data();
  xnodif = a.fi.data();
  xnodem = a.em.data();
  xnodrc = a.rc.data();
  xnodbj = a.bj.data();
  xnodle = a.le.data();
  xnodst = a.st.data();
  xnodei = a.ei.data();
  xpcl = a.pcl.data();
  xpcu = a.pcu.data();
  xn = columns;
  xmaxno = slots;
  xmaxni = words;
  xrecmx = reserve;
  xnnode = 0;
  xnodlo = 1;
  xnodup = slots + 1;
  nodac = 0;
  xnodpt = xnsabs = 0;
  xparnd = 0;
  xkeymx = -xinf;
  xkeymn = xkeyth = xupbmn = xinf;
  xzubnd = xinf;
  zbest = 1.7976931348623157e308;
  xnints = 0;
  xzlbnd = 0.0;
  xbbphs = 1;
  xdvact = 0;
  xdvnsb = 0;
  xndfnn = 0;
  xndfbd = xinf;
  xcmpfl = 1;
  xintob = 0;
  xnodes = 1;
  xlstbb = 0;
}

void close() {
  // Only the pointers are cleared; the vectors stay in the static area until the next open
  // replaces them.
  xnodfc = xnodif = xnodem = nullptr;
  xnodrc = xnodbj = xnodle = xnodei = nullptr;
  xnodst = nullptr;
  xpcl = xpcu = nullptr;
  xn = 0;
}

int add(const Node& n, bool upper) {
  Area& a = area();
  const int id = ++a.next_id;
  const int first = put_record(id, n.len);
  // The partitions grow towards each other: with 20 slots the lower one fills 1, 2, ... and the
  // upper one 20, 19, ...
  const int s = upper ? --xnodup : ++xnnode;
  xnodfc[s] = n.bound;
  xnodif[s] = n.inf;
  xnodem[s] = n.est;
  xnodrc[s] = first;
  xnodle[s] = n.len;
  xnodbj[s] = id;
  xnodst[s] = 1;
  // The record becomes part of the used area only here: from xnodpt 0, a length of 3 fills words 1
  // to 3 and leaves xnodpt at 3.
  xnodpt = first + n.len - 1;
  if (upper) xupbmn = std::min(xupbmn, n.bound);
  return s;
}

int store(const Node& n) {
  Area& a = area();
  const int id = ++a.next_id;
  int first = put_record(id, n.len);
  int last = first + n.len - 1;
  xlpobj = n.bound;
  xfrsum = n.inf;
  xndest = n.est;
  xjbrvar = id;
  xptslt(first, last);
  return id;
}

// A dead node has its record position negated, so the magnitude still finds its first word.
int id(int s) { return xnodei[std::abs(xnodrc[s])]; }

std::vector<std::int32_t> words_of(int id, int len) {
  std::vector<std::int32_t> w(len);
  // Needs len of at least 1. Id 2 with length 3 gives 2, 2001, 2002.
  w[0] = id;
  for (int k = 1; k < len; ++k) w[k] = id * 1000 + k;
  return w;
}

std::map<int, Held> held() {
  std::map<int, Held> out;
  const auto take = [&out](int s) {
    if (xnodrc[s] <= 0) return;
    Held h{xnodfc[s], xnodif[s], xnodem[s], xnodbj[s], xnodst[s], {}};
    // The words are copied, so a result taken earlier stays comparable after records move.
    h.words.assign(xnodei + xnodrc[s], xnodei + xnodrc[s] + xnodle[s]);
    out[id(s)] = h;
  };
  for (int s = 1; s <= xnnode; ++s) take(s);
  for (int s = xnodup; s <= xmaxno; ++s) take(s);
  return out;
}

bool dense() {
  // Empty partitions pass: after opening 20 slots, xnnode is 0 and xnodup 21.
  if (xnnode < xnodlo - 1 || xnodup > xmaxno + 1 || xnnode >= xnodup) return false;
  for (int s = xnodlo; s <= xnnode; ++s) {
    if (xnodrc[s] <= 0 || xnodrc[s] + xnodle[s] - 1 > xnodpt) return false;
  }
  for (int s = xnodup; s <= xmaxno; ++s) {
    if (xnodrc[s] <= 0 || xnodrc[s] + xnodle[s] - 1 > xnodpt) return false;
  }
  return true;
}

int slot_of(int id_) {
  for (int s = 1; s <= xnnode; ++s) {
    if (xnodrc[s] > 0 && id(s) == id_) return s;
  }
  for (int s = xnodup; s <= xmaxno; ++s) {
    if (xnodrc[s] > 0 && id(s) == id_) return s;
  }
  return 0;
}

}  // namespace nodeselkit

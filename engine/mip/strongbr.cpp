// Strong-branching initialisation of the pseudo costs: short dual simplex
// runs on both children of the fractional columns that lack observations.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufile.h"
#include "engine/mip/branchrules.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodbr.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/pseudocost.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"

namespace orbe {

namespace {

constexpr std::int32_t kBoundBits = kKeyFree | kKeyFixed;
constexpr int kInterrupted = 10;  // message of a run stopped by an interrupt

// The undo lists: the node's (marks xmarkj, stack xjstck, count xnjstk)
// while it is in place, the trial list (marks xpmark, stack xhstck) while a
// trial runs, counted from 0.
struct Lists {
  std::int16_t* node_mark = xmarkj;
  std::int32_t* node_stack = xjstck;
  int node_count = xnjstk;
  void trial() {
    node_count = xnjstk;
    xmarkj = xpmark;
    xjstck = xhstck;
    xnjstk = 0;
  }
  // The node's list back in place; returns the trial count.
  int node() {
    const int t = xnjstk;
    xmarkj = node_mark;
    xjstck = node_stack;
    xnjstk = node_count;
    return t;
  }
};

// A column that branching fixes rather than splits.
bool fixes(int j) { return (xkey[j] & kKeyBinary) && !(xkey[j] & (kKeySemiCont | kKeySemiInt)); }

// Undoes the trial list (in place): the bounds saved in xsavlb, xsavub, the
// free bit from them, the fixed bit cleared, xjstat from the trial mark.
void undo_trial() {
  for (int p = 1; p <= xnjstk; ++p) {
    const int c = std::abs(xjstck[p]);
    if (c < 1 || c > xn) continue;
    xlb[c] = xsavlb[c];
    xub[c] = xsavub[c];
    xkey[c] &= ~kBoundBits;
    if (xlb[c] <= -xinf && xub[c] >= xinf) xkey[c] |= kKeyFree;
    xjstat[c] = xmarkj[c];
    xmarkj[c] = 1;
  }
  xnjstk = 0;
}

// What the trials overwrite of the node's LP beyond the blocks the list and
// the basis head are saved in: status words, primal values, basic values,
// reduced costs, the dual's pricing weights by basis position and the LP
// status. The status words are kept here rather than in xlpsnp, which holds
// the root LP's solution that the heuristics take as their reference.
struct Solution : branchrules::LpValues {
  void put() const {
    std::copy(key.begin(), key.end(), xkey + 1);
    put_values();
  }
};

// The changes an infeasible trial forced, t entries of the trial list, kept
// at the node (its list in place): a column not yet on the node's list goes
// on it with the status the trial mark saved; its bounds become the saved
// ones and its bound bits enter the saved status word, so that later trials
// and the final restore keep the change.
void keep_forced(int t, Solution& node) {
  for (int p = 1; p <= t; ++p) {
    const int c = std::abs(xhstck[p]);
    if (c < 1 || c > xn) continue;
    if (xmarkj[c] == 1) {
      xjstck[++xnjstk] = c;
      xmarkj[c] = xpmark[c];
    }
    xsavlb[c] = xlb[c];
    xsavub[c] = xub[c];
    std::int32_t& saved = node.key[static_cast<std::size_t>(c) - 1];
    saved = (saved & ~kBoundBits) | (xkey[c] & kBoundBits);
    xpmark[c] = 1;
  }
}

void clear_code() {
  xrtcod = 0;
  xertyp = 0;
}

// How the trials of one column ended.
enum class Trials { kDone, kEmpty, kStop };

// Both trials of column j at branching value b and fractional part f
// against the node's value z0: kEmpty when the node turned out empty, kStop
// when a stop was requested during a trial (no observation from it).
Trials try_column(int j, int b, double f, double z0, Lists& lists, Solution& node) {
  for (int s = 1; s >= -1; s -= 2) {
    // The trial child on the trial list, solved and undone.
    lists.trial();
    int col = j, value = b, code = s, flag = 1;
    xapbrn(col, value, code, flag);
    if (xrtcod != 0) {
      undo_trial();
      lists.node();
      clear_code();
      return Trials::kDone;
    }
    xsiplx();
    // The simplex uses the row states of node bound reduction as scratch.
    std::fill(xwork + 1, xwork + 1 + std::max(xm, 0), 0);
    const int rc = xrtcod, status = lpsta;
    const double z = xlpobj;
    undo_trial();
    if (rc == 1 && xertyp == kInterrupted) {
      // The search is to stop: no more trials.
      lists.node();
      clear_code();
      return Trials::kStop;
    }
    if ((rc == 0 && status == 0) || rc == 1) {
      // Solved, or stopped at its limit: the gain per unit in the child's
      // true direction.
      lists.node();
      clear_code();
      const double gain = std::max(0.0, z - z0);
      const bool up = (s > 0) != fixes(j);
      if (up && f < 1.0) {
        xpcu[j] = static_cast<float>(gain / (1.0 - f));
      } else if (!up && f > 0.0) {
        xpcl[j] = static_cast<float>(gain / f);
      }
      continue;
    }
    if (rc == 0 && status == 1) {
      // The child is empty: the node keeps the other side of the branching.
      clear_code();
      code = -s;
      xapbrn(col, value, code, flag);
      int result = xrtcod;
      if (result == 0) {
        // The trial list holds no permanent entries.
        const int permanent = xnfix;
        xnfix = 0;
        int from = 0;
        xnodbr(from);
        xnfix = permanent;
        result = xrtcod;
      }
      keep_forced(lists.node(), node);
      clear_code();
      return result == 7 ? Trials::kEmpty : Trials::kDone;
    }
    // Unbounded or failed: no observation.
    lists.node();
    clear_code();
  }
  return Trials::kDone;
}

}  // namespace

void xpcsbi(double* a) {
  (void)a;  // the simplex driver works on the LP in place
  // 1. The node's state: column bounds, trial marks, the fractional list and
  //    the basis head, the status words and the solution vectors.
  const int level = xoutlv;
  if (level > 0) xoutlv = level - 1;
  for (int j = 1; j <= xn; ++j) {
    xsavlb[j] = xlb[j];
    xsavub[j] = xub[j];
    xpmark[j] = 1;
  }
  for (int i = 1; i <= xm; ++i) {
    xapinf[i] = xlink[i];
    xaminf[i] = xh[i];
  }
  Solution solution;
  solution.take();
  const int n = xnfrac;
  // 2. Trial limit: a tenth of the iterations per node outside strong
  //    branching, rounded up (0: none).
  const double per_node = (static_cast<double>(xiter) - xsbits) * 0.1 / std::max(1.0, xnodes + 1.0);
  xsblim = branchrules::as_value(std::max(0.0, xceitl(per_node)));
  // 3. The dual simplex without cost perturbation, as for node LPs.
  const int lptyp = xlptyp, djscl = xdjscl, dptyp = xdptyp;
  const double z0 = xlpobj;
  xlptyp = 2;
  xdjscl = 3;
  xdptyp = 0;
  const int i0 = xiter;
  Lists lists;
  // 4. The columns without a first down observation.
  int tried = 0;
  Trials end = Trials::kDone;
  // (The list never exceeds the rows; only that much of it was saved.)
  for (int k = 1; k <= std::min(n, xm) && end == Trials::kDone; ++k) {
    const int j = std::abs(xapinf[k]);
    if (j < 1 || j > xn || xjstat[j] > 0 || xpcinl[j] == 1) continue;
    xpcinl[j] = 1;
    ++tried;
    end = try_column(j, branchrules::as_value(xflrtl(xxint[j])), xfrac[k], z0, lists, solution);
  }
  const bool empty = end == Trials::kEmpty;
  // 5. The node's LP state back; its factors are stale.
  if (!empty) {
    for (int i = 1; i <= xm; ++i) {
      xlink[i] = xapinf[i];
      xh[i] = xaminf[i];
    }
    solution.put();
  }
  xlufdm = 1;
  // 6. Counters and settings.
  xsbits += xiter - i0;
  xoutlv = level;
  xlptyp = lptyp;
  xdjscl = djscl;
  xdptyp = dptyp;
  xlpobj = z0;
  xnfrac = n;
  xsblim = 0;
  xrtcod = empty ? 7 : 0;
  xertyp = 0;
  if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xpcsbi: rc tried iterations", xrtcod, tried, xiter - i0});
}

}  // namespace orbe

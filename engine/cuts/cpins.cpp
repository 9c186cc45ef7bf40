// Adding pool cuts to the model: the live cuts by decreasing score down to
// the quality threshold go through the staging area to xaprow as new rows,
// the LP is re-solved with them, and the cuts added are reported per family.
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/progress.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowstore.h"
#include "engine/cuts/sepnames.h"
#include "engine/ipp/rowcopy.h"
#include "engine/mip/result.h"
#include "engine/mip/nodelp.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

void note(const char* text) {
  if (xoutlv >= 2) xlogfm("(1X,A)", {text});
}

// Raises (by = 1) or lowers (by = -1) the added counts of row r's family.
void count_added(CutPool* p, int r, int by) {
  const int f = p->family(r);
  p->added += by;
  p->stats[kCpPhase].added(f) += by;
  p->stats[kCpSel].added(f) += by;
}

// Stages the qualifying cuts; their rows and previous ages go to `staged`.
void stage(CutPool* p, std::vector<std::pair<int, int>>& staged) {
  const int total = xcplmt(p->totfac);
  const int round = xcplmt(p->selfac);
  const RowStore* st = p->rows->rows;
  xnzstg = 0;
  int count = 0;
  for (int k = 1; k < p->nactive; ++k) {
    const int r = p->active(k);
    // 1. Down to the threshold; cuts in the LP stay out.
    if (p->score(r) < p->thresh) return;
    if (p->age(r) > 0) continue;
    // 2. Room in the staging area.
    if (xnzstg + st->len(r) > xnenmx || count >= xmmax) {
      note("  cut pool: intermediate space is exhausted (LU factorization), exiting");
      ++p->stopstage;
      return;
    }
    // 3.-5. The cut staged as cut `count`, in the LP from now on.
    ++count;
    staged.emplace_back(r, p->age(r));
    p->age(r) = 1;
    for (int q = st->start(r); q < st->start(r) + st->len(r); ++q) {
      ++xnzstg;
      xrowi[xnzstg] = count;
      xcoli[xnzstg] = st->col(q);
      xluval[xnzstg] = st->val(q);
    }
    xy1[count] = -xinf;
    xy2[count] = rowset_rhs(p->rows, r);
    count_added(p, r, 1);
    // 6.-7. The limits of one selection, of the phase and of the model.
    if (count >= round) {
      ++p->stopround;
      note("  cut pool: maximum number of cuts per round reached");
      return;
    }
    if (p->added >= total) {
      ++p->stoptotal;
      note("  cut pool: maximum number of cuts in total reached");
      return;
    }
    if (xmmax <= xm + count) {
      ++p->stopform;
      note("  cut pool: maximum number of cuts in formulation reached, increase xadrow");
      return;
    }
  }
}

// The count line and one line and one cut-generation event per
// family with cuts added in this selection.
void report(const CutPool* p, int count) {
  const CpStats& sel = p->stats[kCpSel];
  if (xoutlv >= 2) {
    xlogfm("(1X,A,T46,I31)", {"  pool cuts added", count});
    for (int f = 1; f <= p->nfam && !xsepna(f).empty(); ++f) {
      if (sel.added(f) <= 0) continue;
      const std::string text = "  - " + std::string(xsepna(f)) + " cuts";
      xlogfm("(1X,A,T46,I31)", {text, sel.added(f)});
    }
  }
  if (xdspmi() == 0) return;
  for (int f = 1; f <= p->nfam && !xsepna(f).empty(); ++f) {
    if (sel.added(f) <= 0) continue;
    xevcut(xprgev, 0.0, f, p->selno, sel.offered(f), sel.accepted(f), sel.added(f), xlpobj, std::max(xlpobj, xzubnd),
           zbest);
  }
}

}  // namespace

void xcpins(CutPool* p) {
  std::vector<std::pair<int, int>> staged;
  stage(p, staged);
  // 3. The staged rows into the model, whether or not there are any. Rows
  //    the model could not take (no room for their entries) leave the LP
  //    again: their previous ages back, no longer counted as added.
  const int m0 = xm;
  xaprow();
  const int appended = std::max(0, xm - m0);
  for (std::size_t k = static_cast<std::size_t>(appended); k < staged.size(); ++k) {
    const auto [r, age] = staged[k];
    p->age(r) = age;
    count_added(p, r, -1);
  }
  if (xrtcod == 0) {
    xcrimr();
    xslvlp(xmbase);
  }
  if (appended > 0) report(p, appended);
}

}  // namespace orbe

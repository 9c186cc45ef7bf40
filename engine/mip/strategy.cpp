// Model classification and the strategy defaults of the integer phase: which
// node-record sections exist, the pseudo-cost mode, the partitioning of the
// node table and the heuristic defaults.
#include "engine/mip/strategy.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/logwr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/heuri.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/locbra.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/result.h"
#include "engine/presolve/lpprep.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// A line of the classification, one blank column first.
void note(int level, const char* text) {
  if (xoutlv >= level) xlogln(std::string(" ") + text);
}

constexpr const char* kMixedGeneral = "- mixed integer model with general ip-variables";
constexpr const char* kPureGeneral = "- pure integer model with general ip-variables";

}  // namespace

// Sets the model class from the counts after LP preprocessing.
void xipcls() {
  // 1. No active integer variable: nothing for the search to do.
  if (xmxjac < 1) {
    xmodcl = 0;
    xline1 = " - no integer variables - nothing to solve";
    xline2 = "";
    ipsta = 0;
    return;
  }
  if (xn - xbinar > xmxjac) {
    // 2. Mixed: continuous columns remain among the active ones.
    if (xmxjac > xnbin) {
      xmodcl = 3;
      note(2, kMixedGeneral);
      if (xprlev >= 2) {
        note(1, "- xprlev set to 0");
        xprlev = 0;
      }
      xline1 = kMixedGeneral;
    } else {
      xmodcl = 2;
      note(2, "- mixed 0-1 model");
      if (xprlev >= 2) {
        note(2, "- xprlev set to 1");
        xprlev = 1;
      }
    }
  } else if (xmxjac > xnbin) {
    // 3. Pure, with general integers.
    xmodcl = 4;
    note(2, kPureGeneral);
    xline1 = kPureGeneral;
  } else {
    xmodcl = 1;
    note(2, "- pure 0-1 model");
    if (xnodis != 0) {
      note(2, "- xnodis set to 0");
      xnodis = 0;
    }
    if (xnbin >= 5000 && xprlev > 0) {
      note(2, "- xprlev set to 0");
      xprlev = 0;
    }
  }
}

// Derives the search settings from the parameters.
void xbbdef() {
  const int s = xnodse;
  // 1. No local-branching row yet.
  xlbrow = 0;
  // 2. Depth-first search keeps neither partitions nor a neighbourhood search.
  if (s <= 0) {
    if (xparnd != 0) {
      if (xoutlv == 3) xlogln(rt::list_directed({"- lifo: no partitioning xparnd=0"}));
      xparnd = 0;
    }
    if (xlocs == 1 || xlocs == 2) {
      if (xoutlv == 3) xlogln(rt::list_directed({"- lifo: no neighborhood search xlocs=0"}));
      xlocs = 0;
    }
  }
  // 3. The search always runs with mixed LIFO dives marked off.
  if (s >= 0) xlifo = -1;
  // 4. Sections of the node records and the pseudo-cost mode, from the
  //    partitioning as step 2 left it.
  const int p = std::abs(xparnd);
  const bool by_search = std::abs(s) >= 5;
  const bool by_rule = xbrheu == 5 || xbrheu == 6;
  xpcsec = (by_search || p >= 2) ? 1 : 0;
  xpcfrw = (by_search || p >= 2 || by_rule) ? 1 : 0;
  if (xpcfrw == 1 && !by_search && !by_rule) xpcini = 1;  // only the partitioning asks for it
  if (xpcfrw == 0) xpcini = 0;
  // 5. Partition key weights.
  if (p == 1) {
    xkeywb = 1.0;
    xkeywe = 0.0;
  } else if (p == 2) {
    xkeywb = 0.5;
    xkeywe = 0.5;
  } else if (p == 3) {
    xkeywb = 0.0;
    xkeywe = 1.0;
  }
  // 6. No re-partitioning without partitions.
  if (xparnd == 0) xprtok = 0;
  // 7. Integer slack rounding belongs to a branching rule outside the range.
  xfxchg = xbrheu == 9 ? 1 : 0;
  // 8. Heuristic defaults.
  xhudef();
  // 9. A neighbourhood search needs a gap.
  if (xlocs > 0 && xhgap < 0.0) xhgap = 0.05;
  // 10. Strong-branching initialisation is too dear on large pure 0-1 models.
  if (xpcini == 2 && xnbin >= xmxjac && xnbin >= 5000) xpcini = 1;
  // 11. Node distance of local search.
  if (xnlbab < 0) xnlbab = 1000;
}

// The heuristic defaults, by the initial heuristic type.
void xhudef() {
  if (xheutp < 0) return;
  if (xheutp == 0) xheutp = xmxj >= 100000 ? 5 : 6;
  if (xhgap < 0.0) xhgap = 0.05;
  if (xhtlim < 0.0) xhtlim = 10.0;
  // The fixing fractions and xhfinb change only where they are unset (negative).
  const auto unset = [](double& v, double value) {
    if (v < 0.0) v = value;
  };
  const auto unset_int = [](int& v, int value) {
    if (v < 0) v = value;
  };
  switch (xheutp) {
    case 1:
    case 3:
      if (xheutp == 1 || xvrins == 0) {
        xhrdlb = std::max(0.0, xhrdlb);
        unset(xhrdub, 1.0);
        xhfinb = std::max(0, xhfinb);
        xhmxit = 21;
        xhchbd = 0.025;
      } else {
        unset_int(xhfinb, 1);
        unset(xhrdlb, 0.1);
      }
      break;
    case 2:
      unset(xhrdlb, 0.05);
      break;
    case 4:
      xhnods = 0;
      xbbheu = 0;
      unset(xhrdlb, 0.05);
      unset(xhrdub, 0.95);
      unset_int(xhfinb, 1);
      xhfxmd = 2;
      xhmxit = 1;
      break;
    case 5:
    case 6:
      if (xmxj < 15000) {
        unset(xhrdlb, 0.4);
        unset(xhrdub, 0.6);
        xhmxit = 10;
      } else if (xmxj < 50000) {
        unset(xhrdlb, 0.25);
        unset(xhrdub, 0.75);
        xhmxit = 5;
      } else {
        unset(xhrdlb, 0.1);
        unset(xhrdub, 0.9);
        xhmxit = 1;
      }
      unset_int(xhfinb, 1);
      break;
    default:
      break;
  }
  // Models without general integers fix nothing by the heuristic's own mode.
  if (xmodcl <= 2) xhfxmd = 0;
}

}  // namespace orbe

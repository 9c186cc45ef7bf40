// The integer side's pages of the statistics file: root processing, the IP
// parameters, the MIP run and the branch-and-cut parameters.
#include "engine/report/stmip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/io/stats.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufile.h"
#include "engine/mip/dive.h"
#include "engine/mip/heurfix.h"
#include "engine/mip/heuri.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodelp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/result.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/simplex.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

using i64 = std::int64_t;
using stgrid::put;

// Returns what put returns, as the line helpers below do, so a page can chain its lines and leave
// at the first one that fails.
bool edit(std::string_view format, std::initializer_list<rt::Item> items) { return put(rt::format(format, items)); }

// The line shapes of these pages beside the grid's own.
bool pair_f5(std::string_view l1, double v1, std::string_view l2, double v2) {
  // The values fill columns 22 to 33 and 63 to 74. F12.5 leaves six places before the point, sign
  // included.
  return edit("(1X,A,T22,F12.5,T42,A,T63,F12.5)", {l1, v1, l2, v2});
}
bool pair_i10(std::string_view l1, i64 v1, std::string_view l2, i64 v2) {
  // The fields are ten wide but start two columns later than in pair_f5, so the numbers still end
  // in columns 33 and 74.
  return edit("(1X,A,T24,I10,T42,A,T65,I10)", {l1, v1, l2, v2});
}
bool left_i(std::string_view l, i64 v) { return edit("(1X,A,T22,I12)", {l, v}); }
bool left_d(std::string_view l, double v) { return edit("(1X,A,T22,D12.4)", {l, v}); }
// The field runs from column 43 to 74, so the value lines up on the right with the second value of
// the pair lines.
bool real2_line(std::string_view l, double v) { return edit("(1X,A,T43,F32.2)", {l, v}); }
bool int_line(std::string_view l, i64 v) { return edit("(1X,A,T63,I12)", {l, v}); }
bool two_empty_lines() { return put("") && put(""); }

// A title with a counter of width 4 right after it: an empty line, the line,
// a line holding one blank.
bool counted_title(std::string_view text, int col, i64 counter) {
  // col counts from 1, so col - 1 blanks come first: column 25 means 24 blanks. The counter
  // follows the text directly, right-adjusted in its four places.
  return put("") && put(std::string(static_cast<std::size_t>(col - 1), ' ') + std::string(text) + rt::edit_i(counter, 4)) &&
         put(" ");
}

// A section heading: an empty line, the text from column 23, a line holding one blank.
bool section(std::string_view text) { return stgrid::title(text, 23, " "); }

// A value in the user's sense: internal values are negated when maximising.
double user(double v) { return xmaxfl == 1 ? -v : v; }

// Texts of the MIP run page, kept between calls.
ftext<12> run_direction;
// A new status text must fit in 40 characters; the longest one in use has 39.
ftext<40> run_status;
ftext<40> run_reason;

// xertyp is read only when xrtcod is 1; the other codes have one text each. A pair without an
// entry gives an empty text, and the run page then still writes its reason line, with nothing
// after the label.
const char* reason_text() {
  switch (xrtcod) {
    case 1:
      switch (xertyp) {
        case 1: return "LP-iter. limit exeeded";
        case 3: return "IP time limit reached";
        case 6: return "node limit reached";
        case 7: return "node table too small";
        case 8: return "disk full";
        case 9: return "granted disk space exhausted";
        case 10: return "optimization terminated by user";
        case 14: return "max no IP-solutions reached";
        case 19: return "insufficient memory - increase xmreal";
        default: return "";
      }
    case 2: return "input error";
    case 3: return "output error during optimization";
    case 4: return "unresolvable numerical problems";
    case 6: return "system failure";
    case 7: return "user interrupt - esc";
    default: return "";
  }
}

}  // namespace

// Writes the root-processing page.
void xstsup() {
  // Values computed before the first line.
  const i64 cuts = static_cast<i64>(xnflpc) + xnimct + xnflwc + xncovc + xnclct + xnmir;
  // Sums the entry counts of the columns that are neither out of the LP nor fixed; either bit
  // alone excludes a column. The sum stays 0 when the counts or the key words are not allocated.
  i64 active = 0;
  if (xnenta != nullptr && xkey != nullptr) {
    for (int j = 1; j <= xn; ++j)
      if ((xkey[j] & (kKeyOutOfLp | kKeyFixed)) == 0) active += xnenta[j];
  }
  const i64 further = static_cast<i64>(xmmax) - xm;
  // xjcp counts from 1 and xjcp[xn + 1] is the position after the last entry, so xjcp[xn + 1] - 1
  // entries are in use. With xnzmax 1000 and xjcp[xn + 1] 801, 800 are used and 200 are left.
  // Without a matrix the whole of xnzmax counts as left.
  const i64 left = xjcp != nullptr ? static_cast<i64>(xnzmax) - xjcp[xn + 1] + 1 : xnzmax;
  const i64 entries = ximpt1 != nullptr ? ximlst() : 0;
  using namespace stgrid;
  if (!xstopn(true, false)) return;
  if (!counted_title(" Supernode processing level", 25, xippre)) return;
  // When maximising, an internal value of -120 is shown as 120.
  if (!real_line("LP value before MIP-preprocessing", user(xfunbf))) return;
  if (!real_line("LP value after MIP-preprocessing", user(xfunaf))) return;
  if (!pair_if("lp-iterations", xsupit, "CP-time (sec)", xsuptm)) return;
  if (!pair_i("fract. iv before", xnfrb, "fract. iv after", xnfra)) return;
  if (!pair_i("cliques", xnclq, "clique entries", xnclqe)) return;
  // A negative xnimcl is shown as 0.
  if (!pair_i("implications", std::max(0, xnimcl), "implication entries", xnimpe)) return;
  if (!pair_i("bound implications", xncbnd, "variables fixed", xnfix)) return;
  if (!pair_i("simple coeff. reduc.", xncfrd, "enhanced coeff. red.", xnecrd)) return;
  if (!pair_i("bounds reduced", xnbdrd, "constr. inactivated", xninac)) return;
  if (!pair_i("(lifted) clique cuts", static_cast<i64>(xnlcli) + xnclct, "euclidean scaled rows", xmpsec)) return;
  if (!pair_i("implication cuts", xnimct, "cover cuts", xncovc)) return;
  if (!pair_i("flow cuts", xnflwc, "MIR cuts", xnmir)) return;
  // The total includes xnflpc, which has no line of its own, and leaves out xnlcli, so the cut
  // lines above need not add up to it.
  if (!pair_i("total cuts added", cuts, "active nonzeros", active)) return;
  if (!pair_i("further poss. cuts", further, "nonz. for cuts left", left)) return;
  if (!pair_i("imp. table entries", entries, "size of impl. table", xmximp)) return;
  if (!two_empty_lines()) return;
  flush();
}

// Writes the IP parameter page.
void xstipp() {
  using namespace stgrid;
  if (!xstopn(true)) return;
  if (!put(std::string(22, ' ') + "Parameters for IP-optimization")) return;
  // Root processing, only when it runs.
  if (xipsw1 > 0) {
    if (!section("     Super node processing")) return;
    if (!pair_i("xadrow", xadrow, "xadcol", xadcol)) return;
    if (!pair_i("xadnon", xadnon, "xadmem", xadmem)) return;
    if (!pair_i("xmncli", xmncli, "xmximp", xmximp)) return;
    if (!pair_i("snp", xipsw1, "xlipre", xlipre)) return;
    if (!pair_i("xmxpsu", xmxpsu, "xmxecr", xmxecr)) return;
    // Some labels of this section differ from the variable behind them: ximbnd shows xnodis,
    // xcovct shows xcovlv and snp shows xipsw1.
    if (!pair_i("ximbnd", xnodis, "xbndrd", xbndrd)) return;
    if (!pair_i("xlotst", xlotst, "xprlev", xprlev)) return;
    if (!pair_i("xcovct", xcovlv, "xflwct", xflwct)) return;
    if (!pair_i("xmirct", xmirct, "xmirbs", xmirbs)) return;
    if (!pair_i("xmirss", xmirss, "xmirag", xmirag)) return;
    if (!left_i("xgomct", xgomct)) return;
  }
  // The heuristic; the page ends after its type without one.
  if (!section("      heuristic algorithm")) return;
  if (!pair_i("xheutp", xheutp, "xmnheu", xmnheu)) return;
  if (xheutp >= 1) {
    // xnewbb decides which group of heuristic settings is listed; only xbbheu appears in both.
    if (xnewbb != 0) {
      if (!pair_i("xbbheu", xbbheu, "xhnods", xhnods)) return;
      if (!pair_f("xhrdlb", xhrdlb, "xhrdub", xhrdub)) return;
      if (!pair_i("xhmxit", xhmxit, "xhfinb", xhfinb)) return;
      if (!pair_f("xhnbpt", xhnbpt, "xhchbd", xhchbd)) return;
      if (xheutp == 2 && !left_i("xvrins", xvrins)) return;
    } else {
      if (!pair_i("xbbheu", xbbheu, "xrouty", xrouty)) return;
      if (!pair_i("xrbint", xrbint, "xrnint", xrnint)) return;
    }
  }
  flush();
}

// Writes the MIP run page.
void xstmip() {
  using namespace stgrid;
  // Averages the page shows, made in place before the first line.
  xndits = static_cast<int>(static_cast<double>(xndits) / std::max(1, xnprlp + xndulp));
  // Turns seconds into minutes in the shared variable itself, before the file is opened, so the
  // change stays even if the page fails. Another call would divide again; the same holds for the
  // average in xndits.
  xlptot /= 60.0;
  // Texts of the page; status and reason end in column 74.
  run_direction = xminmx == "MAX" ? "Maximization" : "Minimization";
  // A nonzero ipsta also brings in the bound and gap lines further down.
  if (ipsta != 0) {
    run_status = "search not completed";
  } else if (xrimpr <= 1e-5 && xglgap <= 1e-5) {
    run_status = "search completed - optimality proved";
  } else {
    // Reached when either tolerance is above 1e-5: with xrimpr 0 and xglgap 0.01 a finished search
    // proves only the required gap.
    run_status = "search completed - required gap reached";
  }
  run_reason = reason_text();
  xradj(run_status);
  xradj(run_reason);
  // Kept from before the page is opened, so the test for the reason line uses the code of the run
  // and not one set while writing.
  const int rc = xrtcod;
  if (!xstopn(true, false)) return;
  if (!counted_title("MIP optimization statistics - run", 20, xipsw2)) return;
  if (!text_line("MIP-status", run_status.view())) return;
  if (!int_line("integer solutions found", xnints)) return;
  if (xnpibd > 0) {
    if (!int_line("integer columns beyond xpibnd", xnpibd)) return;
    if (!text_line("their integrality beyond xpibnd", "not enforced")) return;
  }
  if (rc != 0 && !text_line("termination reason", run_reason.view())) return;
  if (!text_line("optimization direction", run_direction.view())) return;
  if (xnints > 0 && !real_line("best integer solution", xipfun)) return;
  if (ipsta != 0) {
    // Negating turns the internal lower bound into an upper one: when maximising, xzlbnd -50 is
    // shown as upper bound 50. xipfun above is printed as stored.
    if (!real_line(xmaxfl == 1 ? "upper bound for IP-solution" : "lower bound for IP-solution", user(xzlbnd))) return;
    // The gap needs an integer solution to refer to and a finite value.
    if (xnints > 0 && xcmgap < xinf && !real_line("gap to best IP-solution (%)", xcmgap)) return;
  }
  if (!real_line("LP-value of supernode 0", user(xzlbnd))) return;
  if (!real2_line("total time LP+IP (mins)", xctime)) return;
  if (!pair_i("total LP-iterations", xiter, "LU-factorizations", xnfact)) return;
  if (!pair_f5("xglgap", xglgap, "xrimpr", xrimpr)) return;
  if (!pair_f("IP-time (mins)", xsipti, "time in LP (mins)", xlptot)) return;
  if (!pair_i("primal use", xnprlp, "dual use", xndulp)) return;
  if (!pair_i("primal iterations", xnpitr, "dual iterations", xnditr)) return;
  if (!pair_i("partial dual", xnpdua, "LP total", std::max<i64>(1, static_cast<i64>(xnprlp) + xndulp))) return;
  if (!pair_i("nodes (total)", xnodes, "supernodes", xsupct)) return;
  if (!pair_i("probings", xnprob, "branch. prob.", xnbrpr)) return;
  // Feasible probings are not counted separately; they are all probings less the infeasible ones.
  if (!pair_i("infeas. probings", xnifpr, "feas. probings", static_cast<i64>(xnprob) - xnifpr)) return;
  if (!pair_i10("max. iter. at a node", xmxnit, "avg. iter. at a node", xndits)) return;
  if (xndfnn > 0 && !pair_if("Nodes in node file", xndfnn, "node file size [MB]", xndfsz)) return;
  if (xnodse >= 1 && !pair_i10("node table compress.", xntcmp, "no. I/O-operations", xndfio)) return;
  flush();
}

// Writes the branch-and-cut parameter page.
void xstbcp() {
  using namespace stgrid;
  // Converting a double outside the 64-bit range is undefined, so the value is clamped first, just
  // inside the limit of about 9.22e18. A setting of 1e20 becomes 9.2e18, and 100.7 becomes 100.
  const i64 range = static_cast<i64>(std::clamp(std::trunc(xpibnd), -9.2e18, 9.2e18));
  // Four bytes per entry, in megabytes, plus one before the fraction is cut off: one million
  // entries give 3.81 + 1, shown as 4. Computing in double keeps the product from overflowing an
  // int.
  const i64 area = static_cast<i64>(static_cast<double>(xmaxni) * 4.0 / 1048576.0 + 1.0);
  if (!xstopn(true)) return;
  if (!section("          branch-and-cut")) return;
  if (!pair_i("xnewbb", xnewbb, "integer range", range)) return;
  if (!pair_i("node table size", xmaxno, "node save area [MB]", area)) return;
  if (!pair_i("xnodse", xnodse, "xbrheu", xbrheu)) return;
  if (!left_i("xiplpt", xiplpt)) return;
  // Tests for exactly 1, so other nonzero values of xnewbb do not show xnodbf.
  if (xnewbb == 1 && !left_i("xnodbf", xnodbf)) return;
  if (!pair_i("xparnd", xparnd, "xpcini", xpcini)) return;
  if (!pair_i("xlocs", xlocs, "xlifo", xlifo)) return;
  // These two settings are listed only when xlocs or xlifo is switched on.
  if ((xlocs >= 1 || xlifo > 0) && !pair_i("xnlbab", xnlbab, "xnlstr", xnlstr)) return;
  if (!pair_i("xprobl", xprobl, "xsvcon", xsvcon)) return;
  if (!left_d("xtolin", xtolin)) return;
  if (!pair_d("xrimpr", xrimpr, "xglgap", xglgap)) return;
  if (!pair_d("xabgap", xabgap, "xlpgap", xlpgap)) return;
  if (!pair_d("xmxmin", xmxmin, "xmxdsk", xmxdsk)) return;
  if (!two_empty_lines()) return;
  flush();
}

}  // namespace orbe

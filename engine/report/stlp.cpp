// The LP pages of the statistics file: "LP optimization", the general
// parameter page, the "Interior Point Method" page and the LP parameter page.
#include <string>

#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/io/stats.h"
#include "engine/ipp/ippstate.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luupd.h"
#include "engine/lu/reinv.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/stlp.h"
#include "engine/simplex/crash.h"
#include "engine/simplex/crossover.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/lpstate.h"
#include "engine/simplex/primal.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

// Direction of the optimization, 12 characters.
const char* direction() { return xmaxfl == 1 ? "maximization" : "minimization"; }

// Termination reason by xrtcod and xertyp (blank when the table has none).
const char* reason_text() {
  switch (xrtcod) {
    case 1:
      switch (xertyp) {
        case 1: return "LP iteration limit reached";
        case 2: return "LP time limit reached";
        case 5: return "insufficient space for eta nonzeros";
        case 20: return "insufficient main memory (xmreal)";
        default: return "";
      }
    case 2: return "input error - imr incorrect";
    case 3: return "output error during optimization";
    case 4: return "unresolvable numerical problems";
    case 6: return "system failure";
    default: return "";
  }
}

// Status text of the interior-point page; keeps its contents between calls.
ftext<25> ipm_status;

}  // namespace

// LP status by lpsta.
const char* xlpstt() {
  switch (lpsta) {
    case 0: return "optimal";
    case 1: return "infeasible";
    case 2: return xpsdif == 1 ? "infeasible or unbounded" : "unbounded";
    case 3: return "primal feasible but not dual feasible";
    case 4: return "dual feasible but not primal feasible";
    default: return "neither primal nor dual feasible";
  }
}

// Writes the "LP optimization" page.
void xstlpo() {
  using namespace stgrid;
  // 1. Blank the pieces of the file name; open on first use, with header.
  ftext<64> piece1;
  ftext<73> piece[3];
  if (!xstopn(true)) return;
  // 2. Texts of the page.
  ftext<12> dir(direction());
  ftext<38> status(xlpstt());
  ftext<38> reason(reason_text());
  xradj(reason);
  xradj(status);
  // 3. The LP time the integer pages see excludes the basis identification.
  xlptot -= xbitim;
  // 4. The model file name in pieces of 64, 73, 73 and 46 characters.
  const std::string_view name = xfnmps.trimmed();
  if (!name.empty()) {
    piece1 = name.substr(0, 64);
    for (int k = 0; k < 3; ++k) {
      const std::size_t from = 64 + 73 * static_cast<std::size_t>(k);
      if (from < name.size()) piece[k] = name.substr(from, k < 2 ? 73 : 46);
    }
    xradj(piece1);
    for (auto& p : piece) xradj(p);
  }
  // 5. The lines.
  if (!title("LP optimization", 28, "")) return;
  if (!piece1.is_blank()) {
    if (!put(std::string(" mps file ").append(piece1.view()))) return;
    for (const auto& p : piece)
      if (!p.is_blank() && !put(std::string(" ").append(p.view()))) return;
  }
  if (!text_line("LP-status", status.view())) return;
  if (xrtcod != 0 && !text_line("termination reason", reason.view())) return;
  if (!real_line("objective function value", xlpfun)) return;
  if (!text_line("optim. direction", dir.view())) return;
  if (!pair_i("simplex iterations", xiter, "IPM iterations", xipmit)) return;
  if (!pair_f("total cp-time (sec)", xlptim, "IPM cp-time (sec)", xipmtm)) return;
  if (!pair_i("pivots", xnpivs, "degenerate pivots", xndgpv)) return;
  if (!pair_i("primal iterations", xnpitr, "dual iterations", xnditr)) return;
  if (!pair_i("feasible at", xitfea, "reinv. (accuracy)", xnrvac)) return;
  if (!pair_i("primal pertub.", xnpprt, "dual pertub.", xndprt)) return;
  if (!pair_i("lost feasibilty", xnlost, "singular bases", xnsgbs)) return;
  if (!pair_i("no of reinv.", xnfact, "reinv. (space)", xnrvsp)) return;
  if (!pair_i("row compressions", xnrcmp, "col compressions", xnccmp)) return;
  if (!pair_i("xfraro", xfraro, "xfraco", xfraco)) return;
  if (!pair_i("rows moved", xnrmov, "cols moved", xncmov)) return;
  if (!pair_i("row ele. moved", xnremv, "col ele. moved", xncemv)) return;
  // Element moves by factorization and update are not counted: they show 0.
  if (xoutlv >= 3 && xbbphs == 0) {
    if (!pair_i("r els moved in LUF", 0, "c els moved in LUF", 0)) return;
    if (!pair_i("r els moved in LUU", 0, "c els moved in LUU", 0)) return;
  }
  if (!pair_d("max. dual error", xmxder, "max. primal error", xmxper)) return;
  flush();
}

// Writes the general parameter page.
void xstpar() {
  using namespace stgrid;
  // 1. Open on first use, with header; title.
  if (!xstopn(true) || !title("General parameters for orbe", 26, " ")) return;
  // 2. Integer settings.
  if (!pair_i("memory alloc. [MB]", xmreal, "xallty", xallty)) return;
  if (!pair_i("input typ ", xinfor, "xdimcn", xdimcn)) return;
  if (!pair_i("max. cols.", xnmax, "max. rows", xmmax)) return;
  if (!pair_i("xadcol", xadcol, "xadrow", xadrow)) return;
  if (!pair_i("max. nonz. for A", xnzmax, "max. nonz. for LU", xnenmx)) return;
  if (!pair_i("reserve nz", xadnon, "name space xrcmax", xrcmax)) return;
  if (!pair_i("LU-factorization typ ", xnwluf, "LU-update typ ", xnwluu)) return;
  if (!pair_i("xfraro", xfraro, "xfraco", xfraco)) return;
  if (!pair_i("LP-typ  for init. LP", xlptyp, "cholesky ordering", xoripm)) return;
  if (xlptyp == 2 && !pair_i("dual phase 1", xdph1m, "dual pertubation", xdptyp)) return;
  if (!pair_i("start basis", xstart, "chuzr-typ ", xchztp)) return;
  if (!pair_i("scaling", xscale, "data check", xchksw)) return;
  if (!pair_i("LP preprocessing", xlppre, "LP prep. typ ", xpreme)) return;
  if (!pair_i("xcratp", xcratp, "xfrinv", xfrinv)) return;
  if (!pair_i("xposdj", xposdj, "xdjscl", xdjscl)) return;
  // 3. Real settings.
  if (!pair_d("xtolx", xtolx, "xtolre", xtolre)) return;
  if (!pair_d("xtolx1", xtolx1, "xtolr1", xtolr1)) return;
  if (!pair_d("xtolx2", xtolx2, "xtolr2", xtolr2)) return;
  if (!pair_d("xtolpv", xtolpv, "xtolzr", xtolzr)) return;
  if (!pair_d("xtold1", xtold1, "xtold2", xtold2)) return;
  if (!pair_d("xpivlu", xpivlu, "xdropf", xdropf)) return;
  if (!pair_d("xdjpct", xdjpct, "xdropm", xdropm)) return;
  if (!pair_d("xtolel", xtolel, "xluctr", xluctr)) return;
  if (!pair_d("xdeps ", xdeps, "xeps  ", xeps)) return;
  flush();
}

// Writes the "Interior Point Method" page; the status of the interior-point
// run sets the outcome words.
void xstipm(int status) {
  using namespace stgrid;
  // 1. Open on first use, without header.
  if (!xstopn(false)) return;
  // 2-3. Direction and the outcome by status; 0 and above 5 keep the text.
  ftext<12> dir(direction());
  if (status < 0) {
    xrtcod = 1;
    xertyp = 20;
    ipm_status = "insuffient main memory";
  } else if (status == 1) {
    xrtcod = 1;
    xertyp = 1;
    ipm_status = "time limit reached";
  } else if (status == 2) {
    lpsta = 1;
    ipm_status = "dual infeasible";
  } else if (status == 3) {
    lpsta = 2;
    ipm_status = "primal infeasible";
  } else if (status == 4) {
    lpsta = 0;
    ipm_status = "optimal solution";
  } else if (status == 5) {
    xrtcod = 1;
    ipm_status = "not optimal";
  }
  xradj(ipm_status);
  // 4. The lines.
  if (!title("Interior Point Method", 25, " ")) return;
  if (!real_line("objective function value", xlpfun)) return;
  if (!put(rt::format("(1X,A,T22,A,T42,A,T50,A)", {"optim. direction", dir.view(), "status", ipm_status.view()})))
    return;
  if (!pair_if("IPM iterations", xipmit, "CP-time (secs)", xipmtm)) return;
  flush();
}

// Writes the LP parameter page.
void xstlpp() {
  using namespace stgrid;
  if (!xstopn(true)) return;
  // Both title lines end with one blank.
  if (!title("Parameters for LP-optimization ", 23, nullptr)) return;
  if (!title(std::string("          Initial LP    ") + " ", 23, nullptr)) return;
  if (!pair_i("xranha", xranha, "xbndha", xbndha)) return;
  if (!pair_i("xlptyp", xlptyp, "xipxov", xipxov)) return;
  if (!pair_i("xnwluf", xnwluf, "xnwluu", xnwluu)) return;
  if (!pair_i("xdjscl", xdjscl, "xnwluu", xnwluu)) return;
  if (!pair_i("xdptyp", xdptyp, "xfour ", xfour)) return;
  if (!pair_i("xstart", xstart, "xdrwws", xdrwws)) return;
  if (!pair_d("xtolpv", xtolpv, "xtolzr", xtolzr)) return;
  if (!pair_d("xtolx1", xtolx1, "xtolx2", xtolx2)) return;
  if (!pair_d("xtold1", xtold1, "xtold2", xtold2)) return;
  flush();
}

}  // namespace orbe

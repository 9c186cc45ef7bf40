// engine/lu/lustat.cpp — the LU statistics page of the statistics file and
// the older LU reports.
#include "engine/lu/lustat.h"

#include <string>

#include "engine/core/blocks.h"
#include "engine/core/files.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/stats.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lumem.h"
#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// Writes the page; `memline` adds its first line (LU memory), `header` lets
// the file's header follow its opening.
void lu_page(bool memline, bool header) {
  // 1. Open on first use.
  if (!xstopn(header)) return;
  // 2.-3. Title from column 25 between empty lines, then the pairs: labels
  //       from columns 2 and 40, values right-aligned in 20-31 and 60-71.
  const char* ints = "(1X,A,T20,I12,T40,A,T60,I12)";
  const char* reals = "(1X,A,T20,D12.4,T40,A,T60,D12.4)";
  bool ok = rt::write_line(xstaun, "") == rt::kOk &&
            rt::write_line(xstaun, std::string(24, ' ') + "lu-factorization statistics") == rt::kOk &&
            rt::write_line(xstaun, "") == rt::kOk;
  if (ok && memline) ok = rt::write_formatted(xstaun, ints, {"xmemlu", xmemlu, "#of allocations", xnallu}) == rt::kOk;
  ok = ok && rt::write_formatted(xstaun, reals, {"pivot tolerance", xpivlu, "singl. tolerance", xtolsg}) == rt::kOk &&
       rt::write_formatted(xstaun, reals, {"rel. drop tol.", xdropf, "cp-time (sec)", xlutim}) == rt::kOk &&
       rt::write_formatted(xstaun, ints, {"no luf", xnfact, "lp-iteration", xiter}) == rt::kOk &&
       rt::write_formatted(xstaun, ints, {"luf-demand", xlufdm, "max. searching", xtrial}) == rt::kOk &&
       rt::write_formatted(xstaun, ints, {"basis size", xm, "logicals", xnlgbs}) == rt::kOk &&
       rt::write_formatted(xstaun, ints, {"elements", xbasnz, "singular cols.", xnsgcl}) == rt::kOk &&
       rt::write_formatted(xstaun, ints, {"orig. nucleus", xnucor, "final nucleus", xnucfi}) == rt::kOk &&
       rt::write_formatted(xstaun, ints, {"l-entries", xnentl, "u-entries", xnentu}) == rt::kOk &&
       rt::write_formatted(xstaun, ints, {"lu-total", xlutot, "fill ", xlufil}) == rt::kOk &&
       rt::write_formatted(xstaun, ints, {"cancellations", xncanc, "rejected cols", xnrjcl}) == rt::kOk &&
       rt::write_formatted(xstaun, ints, {"xfraro", xfraro, "xfraco", xfraco}) == rt::kOk &&
       rt::write_formatted(xstaun, ints, {"rows moved", xnrmov, "cols moved", xncmov}) == rt::kOk &&
       rt::write_formatted(xstaun, ints, {"row ele. moved", xnremv, "col ele. moved", xncemv}) == rt::kOk &&
       rt::flush(xstaun) == rt::kOk;
  // 4. A failed write ends the page.
  if (!ok) {
    xrtcod = 3;
    xertyp = 32;
    xerunt = xstaun;
    xerfil = xfnsta;
  }
}

}  // namespace

// Writes the LU statistics page.
void xstluf() { lu_page(true, false); }

// Older form of the page.
void xstluo() { lu_page(false, true); }

// Dumps the row file and the column file of U as free-form lines.
void xludmp() {
  const int u = rt::kStdoutUnit;
  rt::write_line(u, rt::list_directed({"U-rows xnewro xlenlu xnentl", xnewro, xlenlu, xnentl}));
  for (int i = 1; i <= xm; ++i) {
    int sp = xfspar != nullptr ? xfspar[i] : 0;
    rt::write_line(u, rt::list_directed({"row i strt entr frsp", i, xrstrt[i], xnentr[i], sp}));
    for (int q = xrstrt[i]; q < xrstrt[i] + xnentr[i]; ++q)
      rt::write_line(u, rt::list_directed({q, xcoli[q], xluval[q]}));
  }
  rt::write_line(u, rt::list_directed({"U-cols xnewco xlenlu xnentl", xnewco, xlenlu, xnentl}));
  for (int k = 1; k <= xm; ++k) {
    int sp = xfspac != nullptr ? xfspac[k] : 0;
    rt::write_line(u, rt::list_directed({"col i strt entr frsp", k, xcstrt[k], xnentc[k], sp}));
    for (int q = xcstrt[k]; q < xcstrt[k] + xnentc[k]; ++q)
      rt::write_line(u, rt::list_directed({q, xrowi[q], xlucol[q]}));
  }
}

}  // namespace orbe

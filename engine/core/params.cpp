/*
 * Fills the engine's parameter tables and gives callers access to the entries by number. xinipa
 * drives it: it resets the subsystems, registers the integer, real and character parameters, and
 * last derives the working settings. Registering sets the variable to its default and appends a
 * record that points at it. The records hold pointers, so the by-index readers see whatever engine
 * code last wrote to a variable directly. Registration order is index order, and a counter saved
 * midway through each table marks where the settable entries end and the result values begin.
 * Until xinipa has run the counters are 0 and the accessors refuse any index.
 */
#include "engine/core/params.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/solve/engstart.h"

namespace orbe {

namespace {

// Upper range end for integer parameters that have no tighter limit of their own; kRealMax plays
// the same part for the reals.
constexpr int kIntMax = INT_MAX;

}  // namespace

// The record keeps the address of var, so var has to outlive the table; the parameters qualify
// because they are namespace-scope variables. The default is stored as given, without a check
// against min and max, so a new entry needs a default inside its own range.
void xregin(int& var, std::string_view name, std::string_view desc, int min, int max, int def) {
  var = def;
  // The default is already stored at this point, so a variable that finds the table full still
  // starts correctly but gets no record and cannot be reached by index.
  if (xnipar >= kNumIntParams) return;  // the table is sized for its fixed contents
  // Incrementing before use puts the first record in slot 1 and leaves slot 0 unused. With 140
  // entries the last one lands in slot 140, which is why the array is declared one larger than the
  // count.
  ParamInt& r = xiparm[++xnipar];
  r.name = name;
  r.desc = desc;
  r.min = min;
  r.max = max;
  r.def = def;
  r.var = &var;
}

// Works like xregin for doubles, but the description field is narrower: 32 characters instead of
// 36. The 33-character text of xtolx, for example, loses its closing parenthesis.
void xregre(double& var, std::string_view name, std::string_view desc, double min, double max, double def) {
  var = def;
  if (xnrpar >= kNumRealParams) return;
  ParamReal& r = xrparm[++xnrpar];
  r.name = name;
  r.desc = desc;
  r.min = min;
  r.max = max;
  r.def = def;
  r.var = &var;
}

// Handles variables of differing lengths through a plain pointer plus len. The template overload
// in the header supplies len from the ftext size, so the two cannot disagree. The stored text is
// blank-padded and has no terminating zero.
void xregch(char* var, int len, std::string_view name, std::string_view desc, std::string_view def) {
  // A default longer than the variable is cut to fit. For xminmx, with length 8 and default MIN, n
  // is 3 and the variable becomes MIN followed by five blanks.
  std::size_t n = std::min<std::size_t>(def.size(), static_cast<std::size_t>(len));
  // The whole field is blanked before copying, so a restart leaves no tail of a longer earlier
  // value behind a short default.
  std::memset(var, ' ', static_cast<std::size_t>(len));
  if (n) std::memcpy(var, def.data(), n);
  if (xncpar >= kNumCharParams) return;
  ParamChar& r = xcparm[++xncpar];
  r.name = name;
  r.desc = desc;
  r.text = def.substr(0, n);
  // Since the variable carries no terminator, this length is what xgpchr and xspchr rely on to
  // stay inside it.
  r.len = len;
  r.var = var;
}

// Restores every parameter and internal setting and derives the working settings.
void xinipa() {
  // 1. Internal settings and state words of every subsystem.
  xrsall();
  // 2. Integer parameters; the settable ones first, the result values behind.
  xnipar = 0;
  // The counter was just set back to 0, so this becomes entry 1 and a repeated xinipa overwrites
  // the old records instead of running into the full-table check. Inserting or moving a
  // registration shifts the index of the entries behind it, and adding one also means raising
  // kNumIntParams.
  xregin(xadcol, "xadcol", "reserve for additional cols", 0, kIntMax, 0);
  xregin(xadnon, "xadnon", "reserve for additional nonzeros", 0, kIntMax, 400000);
  xregin(xadrow, "xadrow", "reserve for additional rows", 0, kIntMax, 2000);
  xregin(xadmem, "xadmem", "additional memory [MB]", 0, 8000, 0);
  xregin(xautom, "xautom", "automatic pricing strategy", 0, 1, 1);
  xregin(xbatyp, "xbatyp", "save basis format", 1, 3, 1);
  xregin(xbndha, "xbndha", "LPP: bound reduction level", -1, 2, 0);
  xregin(xbndrd, "xbndrd", "IPP: bound reduction level", 0, 4, 2);
  xregin(xbrheu, "xbrheu", "IP: branching heuristic", 0, 6, 5);
  xregin(xchksw, "xchksw", "check level for imr", 0, 2, 0);
  xregin(xchztp, "xchztp", "chuzr type", 0, 1, 1);
  xregin(xclict, "xclict", "IPP: clique cut level", -1, 4, 2);
  xregin(xcored, "xcored", "IPP: coefficient red. level", -1, 2, 1);
  xregin(xcovct, "xcovct", "IPP: cover cut level", -1, 3, 2);
  xregin(xdebug, "xdebug", "debug level", 0, 4, 0);
  xregin(xdptyp, "xdptyp", "debug level", 0, 2, 1);
  xregin(xdfnal, "xdfnal", "avrg. name length mps", 4, 64, 8);
  xregin(xdjscl, "xdjscl", "LP pricing strategy", 0, 3, 1);
  xregin(xeucrd, "xeucrd", "IPP: euclidean reduction", 0, 1, 1);
  xregin(xextbd, "xextbd", "IPP: ext. bound reduction", 0, 1, 0);
  xregin(xflwct, "xflwct", "IPP: flow cut level", -1, 5, 4);
  xregin(xflwpa, "xflwpa", "IPP: flow path cut level", -1, 5, 0);
  xregin(xfrbas, "xfrbas", "simplex basis save frequ.", -1, kIntMax, -1);
  xregin(xfrinv, "xfrinv", "simplex reinversion frequ.", 0, kIntMax, 0);
  xregin(xfrlog, "xfrlog", "simplex log frequ.", 0, kIntMax, 0);
  xregin(xgomct, "xgomct", "IPP: Gomory cut level", -1, 4, 2);
  xregin(xheutp, "xheutp", "initial IP heuristic", -1, 6, 0);
  xregin(xhfinb, "xhfinb", "fix nonbasics bef. heuristic", 0, 1, 1);
  xregin(ximbnd, "ximbnd", "IPP: use level of implied bounds", 0, 2, 2);
  xregin(ximpli, "ximpli", "IPP: use level of bound implications", 0, 2, 2);
  xnoict = ximpli;  // working copy, set again by the derivation
  xregin(xinfor, "xinfor", "format type of input file", -2, 2, 1);
  xregin(xipdua, "xipdua", "if m * 100 / n > xipdua: dual use in", 0, 1000, 150);
  xregin(xiplpt, "xiplpt", "simplex type during b&c", 0, 2, 2);
  xregin(xipmem, "xipmem", "Cholesky allocation type", 0, 1, 1);
  xregin(xipxov, "xipxov", "X-over type after IPM", 0, 4, 3);
  xregin(xlifo, "xlifo", "mixed LIFO in b&c", 0, 2, 1);
  xregin(xlocs, "xlocs", "Set local search type", 0, 3, 0);
  xregin(xlogfl, "xlogfl", "Write a log file", 0, 1, 0);
  xregin(xlotst, "xlotst", "Bound red. level in b&c", 0, 3, 2);
  xregin(xlpmip, "xlpmip", "if 0 solve IP as LP", 0, 1, 1);
  xregin(xlppre, "xlppre", "level of LP preprocessing", -1, 3, 0);
  xregin(xlptyp, "xlptyp", "Engine type for initial LP", 0, 4, 2);
  xregin(xluinb, "xluinb", "LU is alloc. in b block", 0, 1, 1);
  xregin(xvirtm, "xvirtm", "memory [MB] to be allocated", 0, 8000, 0);
  xregin(xmirct, "xmirct", "IPP: MIR cut level", 0, 4, 3);
  xregin(xmirbs, "xmirbs", "IPP: MIR cut bound subst.", 0, 1, 1);
  xregin(xmirss, "xmirss", "IPP: MIR cut select. strat.", 0, 1, 1);
  xregin(xmirag, "xmirag", "IPP: MIR cut aggreg. level", 0, 9, 6);
  // Default and upper limit coincide at the largest int, so the iteration count is in effect
  // unlimited until a smaller value is set; xmxint below is set up the same way.
  xregin(xmiter, "xmiter", "simplex iter. limit for intial LP", 0, kIntMax, kIntMax);
  xregin(xmitip, "xmitip", "IP: node iteration limit", 0, kIntMax, 30000);
  xregin(xmaxno, "xmaxno", "IP: node table size", 10, kIntMax, 10000);
  xregin(xmnheu, "xmnheu", "nodes in heuristic", 0, kIntMax, 50);
  xregin(xmncli, "xmncli", "max. no. cliques", 0, kIntMax, 20000);
  xregin(xmximp, "xmximp", "implication table size", 0, kIntMax, 500000);
  // With the default just stored this gives 500000 / 5 = 100000. The line has to follow the
  // registration of xmximp, otherwise it would use the value left from before the restart. xclqsz
  // has no table entry of its own.
  xclqsz = xmximp / 5;  // clique-table capacity follows the implication table
  xregin(xmxint, "xmxint", "limit search to #IP-sol.", 0, kIntMax, kIntMax);
  xregin(xmxnod, "xmxnod", "node limit for b&c (0: no limit)", 0, kIntMax, 9999999);
  xregin(xmxpsu, "xmxpsu", "max. passes in IPP", 0, 50, 10);
  xregin(xnlbab, "xnlbab", "node distance LOCS", -1, 1000, -1);
  xregin(xnewbb, "xnewbb", "new b&b", 0, 1, 1);
  xregin(xninso, "xninso", "# of IP-solutions", 0, 3, 1);
  xregin(xnlstr, "xnlstr", "node limit in LOCS", 0, kIntMax, 1000);
  xregin(xnodbf, "xnodbf", "mixed node sel. strategy", 0, 7, 3);
  xregin(xnodse, "xnodse", "node selection strategy", 0, 7, 3);
  xregin(xnogap, "xnogap", "no recomputation of xrimpr, xglgap", 0, 1, 0);
  // The closing xderpa call reads this level and applies its preset.
  xregin(xippre, "xippre", "level of IP preprocessing", -1, 15, 0);
  xregin(xmxfrr, "xmxfrr", "max.#fract. rows for cuts", 10, 400, 50);
  xregin(xnored, "xnored", "IPP: coefficient red. level", -1, 2, 1);
  xregin(xnproc, "xnproc", "max. processors to be used in IPM", 1, 8, 2);
  xregin(xnwluu, "xnwluu", "new LU-update", 0, 2, 0);
  xregin(xnwluf, "xnwluf", "new LU-factorization", 0, 2, 0);
  xregin(xnwcon, "xnwcon", "force new convert", 0, 1, 0);
  xregin(xoripm, "xoripm", "ordering heuristic for Cholesky", 0, 4, 0);
  xregin(xoutlv, "xoutlv", "output level for log file", 0, 5, 2);
  xregin(xoutsl, "xoutsl", "mps solution file level", 0, 6, 1);
  xregin(xparnd, "xparnd", "partitioning of node table", -3, 3, -2);
  xregin(xpcini, "xpcini", "computation of pseudo costs", 0, 2, 1);
  xregin(xpreme, "xpreme", "detailed strategy for LPP", 0, 4096, 0);
  xregin(xprlev, "xprlev", "probing level for 0-1-vars", 0, 2, 1);
  xregin(xranha, "xranha", "ranged rows are split", 0, 1, 0);
  xregin(xscale, "xscale", "scaling type", 0, 3, 2);
  xregin(xstart, "xstart", "initial type of LP basis", 0, 5, 1);
  xregin(xstorn, "xstorn", "retain names after convert", 0, 1, 1);
  xregin(xusepl, "xusepl", "Build cut pool in IPP", 0, 1, 1);
  xregin(xusebm, "xusebm", "use big M in psx", 0, 2, 0);
  xregin(xwrmps, "xwrmps", "Write mps file of imr", 0, 2, 0);
  xregin(xlapct, "xlapct", "IPP: L&P cut level", 0, 1, 0);
  xregin(xlp2ct, "xlp2ct", "IPP: L&P cut level", 0, 1, 0);
  xregin(xrasct, "xrasct", "IPP: R&S cut level", 0, 3, 0);
  xregin(xparct, "xparct", "IPP: P&R cut level", 0, 3, 0);
  xregin(xpr2ct, "xpr2ct", "IPP: P&R cut level", 0, 1, 0);
  xregin(xscgct, "xscgct", "IPP: Strong CG cut level", 0, 1, 0);
  xregin(xcgoct, "xcgoct", "IPP: Comb. Gomory cut level", 0, 1, 0);
  xregin(xmtrgo, "xmtrgo", "IPP: MTR Gomory cut level", 0, 1, 0);
  xregin(xmtrt1, "xmtrt1", "IPP: MTR T1 cut level", 0, 1, 0);
  xregin(xmtrt2, "xmtrt2", "IPP: MTR T2 cut level", 0, 1, 0);
  xregin(xmtrt3, "xmtrt3", "IPP: MTR T3 cut level", 0, 1, 0);
  xregin(xmtrsp, "xmtrsp", "IPP: MTR split cut level", 0, 1, 0);
  xregin(xmtlgo, "xmtlgo", "IPP: MTR LGomory cut level", 0, 1, 0);
  xregin(xmtlt1, "xmtlt1", "IPP: MTR LT1 cut level", 0, 1, 0);
  xregin(xmtlt2, "xmtlt2", "IPP: MTR LT2 cut level", 0, 1, 0);
  xregin(xmtlt3, "xmtlt3", "IPP: MTR LT3 cut level", 0, 1, 0);
  xregin(xmtlsp, "xmtlsp", "IPP: MTR Lsplit cut level", 0, 1, 0);
  xregin(xzhcut, "xzhcut", "IPP: Zerohalf cut level", 0, 1, 0);
  xregin(xmtrwo, "xmtrwo", "IPP: MTR-cuts #rows", 1, 1000, 20);
  xregin(xmtrwr, "xmtrwr", "IPP: MTR-cuts #rows", 1, 1000, 20);
  // The dimension limits come in pairs, lower then upper, each an independent entry with range
  // 2..100. Both ends default to 2, so each pair starts out covering the single dimension 2.
  xregin(xmclt1, "xmclt1", "IPP: MTR-cuts T1 dim. LB", 2, 100, 2);
  xregin(xmcut1, "xmcut1", "IPP: MTR-cuts T1 dim. UB", 2, 100, 2);
  xregin(xmclt2, "xmclt2", "IPP: MTR-cuts T2 dim. LB", 2, 100, 2);
  xregin(xmcut2, "xmcut2", "IPP: MTR-cuts T2 dim. UB", 2, 100, 2);
  xregin(xmclt3, "xmclt3", "IPP: MTR-cuts T3 dim. LB", 2, 100, 2);
  xregin(xmcut3, "xmcut3", "IPP: MTR-cuts T3 dim. UB", 2, 100, 2);
  xregin(xmclgo, "xmclgo", "IPP: MTR-cuts HC dim. LB", 2, 100, 2);
  xregin(xmcugo, "xmcugo", "IPP: MTR-cuts HC dim. UB", 2, 100, 2);
  xregin(xmclsp, "xmclsp", "IPP: MTR-cuts SP dim. LB", 2, 100, 2);
  xregin(xmcusp, "xmcusp", "IPP: MTR-cuts SP dim. UB", 2, 100, 2);
  xregin(xmllt1, "xmllt1", "IPP: MTR-cuts T1 dim. LB", 2, 100, 2);
  xregin(xmlut1, "xmlut1", "IPP: MTR-cuts T1 dim. UB", 2, 100, 2);
  xregin(xmllt2, "xmllt2", "IPP: MTR-cuts T2 dim. LB", 2, 100, 2);
  xregin(xmlut2, "xmlut2", "IPP: MTR-cuts T2 dim. UB", 2, 100, 2);
  xregin(xmllt3, "xmllt3", "IPP: MTR-cuts T3 dim. LB", 2, 100, 2);
  xregin(xmlut3, "xmlut3", "IPP: MTR-cuts T3 dim. UB", 2, 100, 2);
  xregin(xmllgo, "xmllgo", "IPP: MTR-cuts HC dim. LB", 2, 100, 2);
  xregin(xmlugo, "xmlugo", "IPP: MTR-cuts HC dim. UB", 2, 100, 2);
  xregin(xmllsp, "xmllsp", "IPP: MTR-cuts SP dim. LB", 2, 100, 2);
  xregin(xmlusp, "xmlusp", "IPP: MTR-cuts SP dim. UB", 2, 100, 2);
  xregin(xctrlc, "xctrlc", "poll for ctrl+c", 0, 1, 0);
  xregin(xdispl, "xdispl", "iterative display", 0, 4, 0);
  xregin(xoutfn, "xoutfn", "enable output fcn", 0, 3, 0);
  // Freezes the number of settable entries, 128 here. An entry registered above this line counts
  // as settable and one below it as a result value, so the position of a registration decides its
  // class.
  xnipst = xnipar;
  // Result values get the range 0..0 because the engine writes them directly. Registering them
  // still matters: it zeroes them for the new start and makes them readable through the table.
  xregin(xertyp, "xertyp", "internal error number", 0, 0, 0);
  xregin(xipmit, "xipmit", "IPM iterations", 0, 0, 0);
  xregin(xiter, "xiter", "total simplex iterations", 0, 0, 0);
  // Registration stores 0, so xinipa also clears the return code, as it does the error number
  // above; a caller that needs the old code must save it first.
  xregin(xrtcod, "xrtcod", "return code", 0, 0, 0);
  xregin(xm, "xm", "Current # constraints in IMR", 0, 0, 0);
  xregin(xmold, "xmold", "# constraints before IPP", 0, 0, 0);
  xregin(xmxj, "xmxj", "# of integer variables", 0, 0, 0);
  xregin(xmorig, "xmorig", "# constraints in model", 0, 0, 0);
  xregin(xn, "xn", "Current # variables in IMR", 0, 0, 0);
  xregin(xnif, "xnif", "# of primal infeas.", 0, 0, 0);
  xregin(xnints, "xnints", "# of IP solutions.", 0, 0, 0);
  xregin(xnodes, "xnodes", "# of nodes in b&c", 0, 0, 0);

  // 3. Real parameters.
  xnrpar = 0;
  xregre(xabgap, "xabgap", "IP: max. absolute gap", 0.0, kRealMax, 0.0);
  xregre(xdropf, "xdropf", "LU drop tolerance", 1e-18, 1e-9, 1e-12);
  xregre(xdropm, "xdropm", "matrix drop tol.", 0.0, 0.0001, 1e-7);
  xregre(xeps, "xeps", "LP progress phase2", 0.0, 10.0, 0.1);
  xregre(xfiltl, "xfiltl", "fill level of aggregator during", 0.0, kRealMax, 4.0);
  xregre(xglgap, "xglgap", "IP: max. relative gap", 0.0, 1.0, 0.0001);
  xregre(xinf, "xinf", "value of infinity", 1e15, kRealMax, 1e20);
  // The lower end is written as -kRealMax because numeric_limits max is the largest positive
  // double. The default at the upper end means no bound applies at the start.
  xregre(xipbnd, "xipbnd", "tree bound for b&c", -kRealMax, kRealMax, kRealMax);
  xregre(xlpgap, "xlpgap", "factor to compute xipbnd from LP", 0.0, kRealMax, kRealMax);
  xregre(xluctr, "xluctr", "new LUF if fill >= old*(xluctr-1)", 1.1, 5.0, 2.0);
  xregre(xmxdsk, "xmxdsk", "disk space limit [MB] b&c tree", 0.0, kRealMax, 10000.0);
  xregre(xmxmin, "xmxmin", "time limit [min] for b&c", 0.0, kRealMax, 380.0);
  xregre(xmxtlp, "xmxtlp", "time limit [sec] for initial LP", 0.0, kRealMax, kRealMax);
  xregre(xparow, "xparow", "perc. rows to be added", -0.1, 100.0, -0.1);
  xregre(xpanon, "xpanon", "perc. nonzeros to be added", -0.1, 100.0, -0.1);
  // The upper limit is the largest 32-bit int, which a double holds exactly; the default of 2.1e9
  // stays a little below it.
  xregre(xpibnd, "xpibnd", "integer range for IP variables", 0.0, 2147483647.0, 2100000000.0);
  xregre(xpivlu, "xpivlu", "thresold pivoting tolerance", 0.0, 1.0, 0.1);
  xregre(xplmpl, "xplmpl", "factor to increase cut pool size", 0.0, 10.0, 0.5);
  xregre(xrimpr, "xrimpr", "rel. improv. for better IP-sol.", 0.0, 1.0, 0.0001);
  xregre(xtold1, "xtold1", "dual feas. tolerance simplex", 1e-10, 0.1, 1e-7);
  xregre(xtolin, "xtolin", "integer feasibility tolerance", 1e-6, 0.001, 1e-5);
  xregre(xtolpv, "xtolpv", "minimum pivot size tolerance", 1e-8, 0.001, 1e-7);
  xregre(xtolre, "xtolre", "rel. feasibility tolerance", 0.0, 1e-7, 1e-10);
  // The three primal tolerances share one range but differ in default: 1e-4 for the unscaled
  // check, 1e-6 in phase 1 and 1e-5 in phase 2.
  xregre(xtolx, "xtolx", "primal feas. tolerance (unscaled)", 1e-9, 0.001, 0.0001);
  xregre(xtolx1, "xtolx1", "primal feas. tolerance in phase1", 1e-9, 0.001, 1e-6);
  xregre(xtolx2, "xtolx2", "primal feas. tolerance in phase2", 1e-9, 0.001, 1e-5);
  xregre(xtolzr, "xtolzr", "zero tolerance", 1e-14, 1e-10, 1e-12);
  // Marks the end of the 27 settable reals; the eight result values that follow bring the table to
  // 35.
  xnrpst = xnrpar;
  xregre(xcmgap, "xcmgap", "global gap (%) in b&c", 0.0, 0.0, 0.0);
  xregre(xctime, "xctime", "total CP-time (mins)", 0.0, 0.0, 0.0);
  xregre(xipfun, "xipfun", "best IP value", 0.0, 0.0, 0.0);
  xregre(xlptim, "xlptim", "initial LP-time (secs)", 0.0, 0.0, 0.0);
  xregre(xlpfun, "xlpfun", "initial LP value", 0.0, 0.0, 0.0);
  xregre(xsipti, "xsipti", "time in b&c (mins)", 0.0, 0.0, 0.0);
  xregre(xzlbnd, "xzlbnd", "value of best waiting node", 0.0, 0.0, 0.0);
  xregre(xzubnd, "xzubnd", "cut off value for all nodes", 0.0, 0.0, 0.0);

  // 4. Character parameters.
  xncpar = 0;
  // An empty default leaves the variable all blanks, which stands for no name given.
  xregch(xbound, "xbound", "bound vector name in mps file", "");
  xregch(xdata, "xdata", "data vector name in mps file", "");
  xregch(xobj, "xobj", "objective function name in mps file", "");
  xregch(xrange, "xrange", "range vector name in mps file", "");
  xregch(xrhs, "xrhs", "rhs vector name in mps file", "");
  xregch(xfnbai, "xfnbai", "basis input file for LP restart", "");
  xregch(xfnbao, "xfnbao", "mps basis output file for LP restart", "");
  xregch(xfnips, "xfnips", "IP solution file name", "");
  xregch(xfnlog, "xfnlog", "log file name", "orbe.log");
  xregch(xfnlps, "xfnlps", "LP solution file name", "");
  xregch(xfnmps, "xfnmps", "mps input file name", "");
  xregch(xfnmsg, "xfnmsg", "message file name", "");
  xregch(xfnnew, "xfnnew", "mps output file name", "create.mps");
  xregch(xfnpro, "xfnpro", "profile name", "xorbe.pro");
  xregch(xfnsav, "xfnsav", "internal basis file name for restart", "");
  xregch(xfnsta, "xfnsta", "statistic file name", "");
  xregch(xfntre, "xfntre", "tree file name", "");
  xregch(xfntmp, "xfntmp", "Internal file for original bnds/costs", "");
  xregch(xfnbnd, "xfnbnd", "Internal file for bound info", "");
  // The default is in upper case, the form xprlin also gives this value when it comes from a
  // parameter line. The description has 37 characters, so the record drops its final quote.
  xregch(xminmx, "xminmx", "Optimization direction 'min' or 'max'", "MIN");
  // Saved at 20, which keeps the two message lines behind it out of reach of xspchr, while xgpchr
  // can still read them.
  xncpst = xncpar;
  xregch(xline1, "xline1", "message line1", "");
  xregch(xline2, "xline2", "message line2", "");

  // 5. Working settings follow the parameters just set.
  xderpa();
}

// 1e-5 times xinf, computed as a quotient so that the default gives 1e15 exactly.
double xgmxel() { return xinf / 1e5; }

// Enlarged model size limits of the integer benchmark driver.
void xbnlim() {
  // These assignments go straight to the variables and leave the table records alone, so xgpint
  // afterwards reports 1500 as the value of xmaxno beside its registered default of 10000. Call
  // this after xinipa, which would otherwise put the registered defaults back.
  xmmax = 30000;
  xnmax = 50000;
  xjmax = 80000;
  xnzmax = 500000;
  xnenmx = 500000;
  xmxeta = 30500;
  // Scales with the average name length in force at the time of the call: 80000 * 8 = 640000 by
  // default, and 5120000 at the limit of 64, well within an int. A later change of xdfnal does not
  // carry over.
  xrcmax = 80000 * xdfnal;
  xmncli = 20000;
  xmximp = 500000;
  // Keeps the ratio used in xinipa, one fifth of xmximp, but as a constant; change the two
  // together.
  xclqsz = 100000;
  xmaxno = 1500;
  xmaxni = 6102000;
}

// ---- by-index accessors ----

void xgpint(int index, ftext<9>& name, ftext<36>& desc, int& value, int& def, int& min, int& max) {
  // The check uses the full count, not xnipst, so result values (129 to 140) can be read too. No
  // status is returned, so a caller that must detect a refused index can preset the outputs and
  // see whether they changed.
  if (index < 1 || index > xnipar) return;
  const ParamInt& r = xiparm[index];
  name = r.name.view();
  desc = r.desc;
  // Read through the pointer, so this is the current value even when engine code assigned the
  // variable without going through a setter.
  value = *r.var;
  def = r.def;
  min = r.min;
  max = r.max;
}

void xgprea(int index, ftext<9>& name, ftext<36>& desc, double& value, double& def, double& min, double& max) {
  if (index < 1 || index > xnrpar) return;
  const ParamReal& r = xrparm[index];
  name = r.name.view();
  // The view is needed because the record's 32-character field and the 36-character output are
  // different types.
  desc = r.desc.view();
  value = *r.var;
  def = r.def;
  min = r.min;
  max = r.max;
}

void xgpchr(int index, ftext<9>& name, ftext<36>& desc, ftext<256>& text, int& len) {
  if (index < 1 || index > xncpar) return;
  const ParamChar& r = xcparm[index];
  name = r.name.view();
  desc = r.desc;
  // Takes the text from the variable rather than from r.text, which only follows registration and
  // the setter and would miss a direct assignment. The explicit length is required because no
  // terminator marks the end.
  text = std::string_view(r.var, static_cast<std::size_t>(r.len));
  // The length comes from the copied text, not from the declared length kept in the record.
  len = static_cast<int>(text.len());
}

// Stores the text as given, without changing its case. It must not point into the parameter's own
// variable, because that is blanked before the copy.
void xspchr(int index, std::string_view text) {
  // Compares with the settable count, so entries 21 and 22, the message lines, are ignored.
  if (index < 1 || index > xncpst) return;
  ParamChar& r = xcparm[index];
  // Trailing blanks are dropped before the length check, so a value from a padded buffer is judged
  // by its content: MAX in a 20-character field counts as 3 and fits xminmx.
  std::string_view t = ftext<256>::trim_right(text.substr(0, std::min<std::size_t>(text.size(), 256)));
  // Leaves both the variable and the record as they were and reports nothing; a 9-character text
  // for the 8-character xminmx ends here. Read the entry back with xgpchr to confirm a change.
  if (static_cast<int>(t.size()) > r.len) return;  // too long: nothing stored
  std::memset(r.var, ' ', static_cast<std::size_t>(r.len));
  // An empty or all-blank text skips the copy and so clears the parameter to blanks.
  if (!t.empty()) std::memcpy(r.var, t.data(), t.size());
  // Keeps the record's copy in step with the variable.
  r.text = t;
}

// Gives callers the loop limits for the accessors: in each table the settable entries run from 1
// to the first count and the result values from there to the second. After xinipa the pairs are
// 128 and 140, 27 and 35, 20 and 22.
void xgpcnt(int& nipst, int& nipar, int& nrpst, int& nrpar, int& ncpst, int& ncpar) {
  nipst = xnipst;
  nipar = xnipar;
  nrpst = xnrpst;
  nrpar = xnrpar;
  ncpst = xncpst;
  ncpar = xncpar;
}

}  // namespace orbe

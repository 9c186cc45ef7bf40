// Cross-check of the registered tables against the parameters that the
// subsystems reading them name (label, default, range), transcribed from those
// subsystems' own descriptions, independently of the registration code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/params.h"
#include "engine/core/settings.h"
#include "tests/engine/core/params_kit.h"

namespace {

using namespace orbe;

enum Kind { I, R, C8, C64, C256, RI, RR, RC };
constexpr double U = std::numeric_limits<double>::quiet_NaN();  // not stated
constexpr double kMax = std::numeric_limits<double>::max();

struct Stated {
  const char* piece;
  const char* name;
  Kind kind;
  const char* label;  // nullptr: not stated as the stored label
  double def, lo, hi;  // numbers (U: not stated)
  const char* text;    // default text of a character parameter
};

const Stated kStated[] = {
    {"02", "xadnon", I, "reserve for additional nonzeros", 400000, 0, 2147483647, nullptr},
    {"02", "xadrow", I, "reserve for additional rows", 2000, 0, 2147483647, nullptr},
    {"02", "xautom", I, "automatic pricing strategy", 1, 0, 1, nullptr},
    {"02", "xbatyp", I, "save basis format", 1, 1, 3, nullptr},
    {"02", "xbndha", I, "LPP: bound reduction level", 0, -1, 2, nullptr},
    {"02", "xchksw", I, "check level for imr", 0, 0, 2, nullptr},
    {"02", "xchztp", I, "chuzr type", 1, 0, 1, nullptr},
    {"02", "xctrlc", I, "poll for ctrl+c", 0, 0, 1, nullptr},
    {"02", "xdebug", I, "debug level", 0, 0, 4, nullptr},
    {"02", "xdispl", I, "iterative display", 0, 0, 4, nullptr},
    {"02", "xdjscl", I, "LP pricing strategy", 1, 0, 3, nullptr},
    {"02", "xdptyp", I, "debug level", 1, 0, 2, nullptr},
    {"02", "xdropf", R, "LU drop tolerance", 1e-12, 1e-18, 1e-09, nullptr},
    {"02", "xdropm", R, "matrix drop tol.", 1e-07, 0, 0.0001, nullptr},
    {"02", "xfnbnd", C256, "Internal file for bound info", 0, 0, 0, ""},
    {"02", "xfnlog", C256, "log file name", 0, 0, 0, "orbe.log"},
    {"02", "xfnsta", C256, "statistic file name", 0, 0, 0, ""},
    {"02", "xfntmp", C256, "Internal file for original bnds/costs", 0, 0, 0, ""},
    {"02", "xfrbas", I, "simplex basis save frequ.", -1, -1, 2147483647, nullptr},
    {"02", "xfrinv", I, "simplex reinversion frequ.", 0, 0, 2147483647, nullptr},
    {"02", "xfrlog", I, "simplex log frequ.", 0, 0, 2147483647, nullptr},
    {"02", "xinf", R, "value of infinity", 1e+20, 1e15, kMax, nullptr},
    {"02", "xinfor", I, "format type of input file", 1, -2, 2, nullptr},
    {"02", "xiplpt", I, "simplex type during b&c", 2, 0, 2, nullptr},
    {"02", "xipxov", I, "X-over type after IPM", 3, 0, 4, nullptr},
    {"02", "xlogfl", I, "Write a log file", 0, 0, 1, nullptr},
    {"02", "xlpmip", I, "if 0 solve IP as LP", 1, 0, 1, nullptr},
    {"02", "xlppre", I, "level of LP preprocessing", 0, -1, 3, nullptr},
    {"02", "xlptyp", I, "Engine type for initial LP", 2, 0, 4, nullptr},
    {"02", "xluctr", R, "new LUF if fill >= old*(xluctr-1)", 2.0, 1.1, 5.0, nullptr},
    {"02", "xluinb", I, "LU is alloc. in b block", 1, 0, 1, nullptr},
    {"02", "xmaxno", I, "IP: node table size", 10000, 10, 2147483647, nullptr},
    {"02", "xminmx", C8, "Optimization direction 'min' or 'max'", 0, 0, 0, "MIN"},
    {"02", "xmiter", I, "simplex iter. limit for intial LP", 2147483647, 0, 2147483647, nullptr},
    {"02", "xmitip", I, "IP: node iteration limit", 30000, 0, 2147483647, nullptr},
    {"02", "xmxtlp", R, "time limit [sec] for initial LP", kMax, 0, kMax, nullptr},
    {"02", "xnodse", I, "node selection strategy", 3, 0, 7, nullptr},
    {"02", "xoutlv", I, "output level for log file", 2, 0, 5, nullptr},
    {"02", "xoutsl", I, "mps solution file level", 1, 0, 6, nullptr},
    {"02", "xpivlu", R, "thresold pivoting tolerance", 0.1, 0, 1.0, nullptr},
    {"02", "xpreme", I, "detailed strategy for LPP", 0, 0, 4096, nullptr},
    {"02", "xranha", I, "ranged rows are split", 0, 0, 1, nullptr},
    {"02", "xscale", I, "scaling type", 2, 0, 3, nullptr},
    {"02", "xstart", I, "initial type of LP basis", 1, 0, 5, nullptr},
    {"02", "xstorn", I, "retain names after convert", 1, 0, 1, nullptr},
    {"02", "xtold1", R, "dual feas. tolerance simplex", 1e-07, 1e-10, 0.1, nullptr},
    {"02", "xtolin", R, "integer feasibility tolerance", 1e-05, 1e-06, 0.001, nullptr},
    {"02", "xtolpv", R, "minimum pivot size tolerance", 1e-07, 1e-08, 0.001, nullptr},
    {"02", "xtolre", R, "rel. feasibility tolerance", 1e-10, 0, 1e-07, nullptr},
    {"02", "xtolx", R, "primal feas. tolerance (unscaled)", 0.0001, 1e-09, 0.001, nullptr},
    {"02", "xtolx1", R, "primal feas. tolerance in phase1", 1e-06, 1e-09, 0.001, nullptr},
    {"02", "xtolx2", R, "primal feas. tolerance in phase2", 1e-05, 1e-09, 0.001, nullptr},
    {"02", "xtolzr", R, "zero tolerance", 1e-12, 1e-14, 1e-10, nullptr},
    {"02", "xusebm", I, "use big M in psx", 0, 0, 2, nullptr},
    {"02", "xwrmps", I, "Write mps file of imr", 0, 0, 2, nullptr},
    {"04", "xadrow", I, "reserve for additional rows", 2000, 0, 2147483647, nullptr},
    {"04", "xbndrd", I, "IPP: bound reduction level", 2, 0, 4, nullptr},
    {"04", "xcgoct", I, "IPP: Comb. Gomory cut level", 0, 0, 1, nullptr},
    {"04", "xclict", I, "IPP: clique cut level", 2, -1, 4, nullptr},
    {"04", "xcovct", I, "IPP: cover cut level", 2, -1, 3, nullptr},
    {"04", "xdebug", I, "debug level", 0, 0, 4, nullptr},
    {"04", "xdropm", R, "matrix drop tol.", 1e-07, 0.0, 0.0001, nullptr},
    {"04", "xertyp", RI, "internal error number", 0, 0, 0, nullptr},
    {"04", "xeucrd", I, "IPP: euclidean reduction", 1, 0, 1, nullptr},
    {"04", "xflwct", I, "IPP: flow cut level", 4, -1, 5, nullptr},
    {"04", "xflwpa", I, "IPP: flow path cut level", 0, -1, 5, nullptr},
    {"04", "xgomct", I, "IPP: Gomory cut level", 2, -1, 4, nullptr},
    {"04", "xheutp", I, "initial IP heuristic", 0, -1, 6, nullptr},
    {"04", "ximbnd", I, "IPP: use level of implied bounds", 2, 0, 2, nullptr},
    {"04", "ximpli", I, "IPP: use level of bound implications", 2, 0, 2, nullptr},
    {"04", "xinf", R, "value of infinity", 1e+20, 1e15, kMax, nullptr},
    {"04", "xipxov", I, "X-over type after IPM", 3, 0, 4, nullptr},
    {"04", "xiter", RI, "total simplex iterations", 0, 0, 0, nullptr},
    {"04", "xlapct", I, "IPP: L&P cut level", 0, 0, 1, nullptr},
    {"04", "xlocs", I, "Set local search type", 0, 0, 3, nullptr},
    {"04", "xlotst", I, "Bound red. level in b&c", 2, 0, 3, nullptr},
    {"04", "xlp2ct", I, "IPP: L&P cut level", 0, 0, 1, nullptr},
    {"04", "xlpgap", R, "factor to compute xipbnd from LP", kMax, 0.0, kMax, nullptr},
    {"04", "xm", RI, "Current # constraints in IMR", 0, 0, 0, nullptr},
    {"04", "xmclgo", I, "IPP: MTR-cuts HC dim. LB", 2, 2, 100, nullptr},
    {"04", "xmclsp", I, "IPP: MTR-cuts SP dim. LB", 2, 2, 100, nullptr},
    {"04", "xmclt1", I, "IPP: MTR-cuts T1 dim. LB", 2, 2, 100, nullptr},
    {"04", "xmclt2", I, "IPP: MTR-cuts T2 dim. LB", 2, 2, 100, nullptr},
    {"04", "xmclt3", I, "IPP: MTR-cuts T3 dim. LB", 2, 2, 100, nullptr},
    {"04", "xmcugo", I, "IPP: MTR-cuts HC dim. UB", 2, 2, 100, nullptr},
    {"04", "xmcusp", I, "IPP: MTR-cuts SP dim. UB", 2, 2, 100, nullptr},
    {"04", "xmcut1", I, "IPP: MTR-cuts T1 dim. UB", 2, 2, 100, nullptr},
    {"04", "xmcut2", I, "IPP: MTR-cuts T2 dim. UB", 2, 2, 100, nullptr},
    {"04", "xmcut3", I, "IPP: MTR-cuts T3 dim. UB", 2, 2, 100, nullptr},
    {"04", "xminmx", C8, "Optimization direction 'min' or 'max'", 0, 0, 0, "MIN"},
    {"04", "xmirag", I, "IPP: MIR cut aggreg. level", 6, 0, 9, nullptr},
    {"04", "xmirbs", I, "IPP: MIR cut bound subst.", 1, 0, 1, nullptr},
    {"04", "xmirct", I, "IPP: MIR cut level", 3, 0, 4, nullptr},
    {"04", "xmirss", I, "IPP: MIR cut select. strat.", 1, 0, 1, nullptr},
    {"04", "xmllgo", I, "IPP: MTR-cuts HC dim. LB", 2, 2, 100, nullptr},
    {"04", "xmllsp", I, "IPP: MTR-cuts SP dim. LB", 2, 2, 100, nullptr},
    {"04", "xmllt1", I, "IPP: MTR-cuts T1 dim. LB", 2, 2, 100, nullptr},
    {"04", "xmllt2", I, "IPP: MTR-cuts T2 dim. LB", 2, 2, 100, nullptr},
    {"04", "xmllt3", I, "IPP: MTR-cuts T3 dim. LB", 2, 2, 100, nullptr},
    {"04", "xmlugo", I, "IPP: MTR-cuts HC dim. UB", 2, 2, 100, nullptr},
    {"04", "xmlusp", I, "IPP: MTR-cuts SP dim. UB", 2, 2, 100, nullptr},
    {"04", "xmlut1", I, "IPP: MTR-cuts T1 dim. UB", 2, 2, 100, nullptr},
    {"04", "xmlut2", I, "IPP: MTR-cuts T2 dim. UB", 2, 2, 100, nullptr},
    {"04", "xmlut3", I, "IPP: MTR-cuts T3 dim. UB", 2, 2, 100, nullptr},
    {"04", "xmncli", I, "max. no. cliques", 20000, 0, 2147483647, nullptr},
    {"04", "xmold", RI, "# constraints before IPP", 0, 0, 0, nullptr},
    {"04", "xmorig", RI, "# constraints in model", 0, 0, 0, nullptr},
    {"04", "xmtlgo", I, "IPP: MTR LGomory cut level", 0, 0, 1, nullptr},
    {"04", "xmtlsp", I, "IPP: MTR Lsplit cut level", 0, 0, 1, nullptr},
    {"04", "xmtlt1", I, "IPP: MTR LT1 cut level", 0, 0, 1, nullptr},
    {"04", "xmtlt2", I, "IPP: MTR LT2 cut level", 0, 0, 1, nullptr},
    {"04", "xmtlt3", I, "IPP: MTR LT3 cut level", 0, 0, 1, nullptr},
    {"04", "xmtrgo", I, "IPP: MTR Gomory cut level", 0, 0, 1, nullptr},
    {"04", "xmtrsp", I, "IPP: MTR split cut level", 0, 0, 1, nullptr},
    {"04", "xmtrt1", I, "IPP: MTR T1 cut level", 0, 0, 1, nullptr},
    {"04", "xmtrt2", I, "IPP: MTR T2 cut level", 0, 0, 1, nullptr},
    {"04", "xmtrt3", I, "IPP: MTR T3 cut level", 0, 0, 1, nullptr},
    {"04", "xmtrwo", I, "IPP: MTR-cuts #rows", 20, 1, 1000, nullptr},
    {"04", "xmtrwr", I, "IPP: MTR-cuts #rows", 20, 1, 1000, nullptr},
    {"04", "xmxfrr", I, "max.#fract. rows for cuts", 50, 10, 400, nullptr},
    {"04", "xmximp", I, "implication table size", 500000, 0, 2147483647, nullptr},
    {"04", "xmxpsu", I, "max. passes in IPP", 10, 0, 50, nullptr},
    {"04", "xn", RI, "Current # variables in IMR", 0, 0, 0, nullptr},
    {"04", "xnints", RI, "# of IP solutions.", 0, 0, 0, nullptr},
    {"04", "xnored", I, "IPP: coefficient red. level", 1, -1, 2, nullptr},
    {"04", "xoutlv", I, "output level for log file", 2, 0, 5, nullptr},
    {"04", "xparct", I, "IPP: P&R cut level", 0, 0, 3, nullptr},
    {"04", "xplmpl", R, "factor to increase cut pool size", 0.5, 0.0, 10.0, nullptr},
    {"04", "xpr2ct", I, "IPP: P&R cut level", 0, 0, 1, nullptr},
    {"04", "xprlev", I, "probing level for 0-1-vars", 1, 0, 2, nullptr},
    {"04", "xrasct", I, "IPP: R&S cut level", 0, 0, 3, nullptr},
    {"04", "xrtcod", RI, "return code", 0, 0, 0, nullptr},
    {"04", "xscale", I, "scaling type", 2, 0, 3, nullptr},
    {"04", "xscgct", I, "IPP: Strong CG cut level", 0, 0, 1, nullptr},
    {"04", "xstart", I, "initial type of LP basis", 1, 0, 5, nullptr},
    {"04", "xtolin", R, "integer feasibility tolerance", 1e-05, 1e-06, 0.001, nullptr},
    {"04", "xtolx", R, "primal feas. tolerance (unscaled)", 0.0001, 1e-09, 0.001, nullptr},
    {"04", "xtolx1", R, "primal feas. tolerance in phase1", 1e-06, 1e-09, 0.001, nullptr},
    {"04", "xtolzr", R, "zero tolerance", 1e-12, 1e-14, 1e-10, nullptr},
    {"04", "xusepl", I, "Build cut pool in IPP", 1, 0, 1, nullptr},
    {"04", "xzhcut", I, "IPP: Zerohalf cut level", 0, 0, 1, nullptr},
    {"04", "xzlbnd", RR, "value of best waiting node", 0, 0, 0, nullptr},
    {"04", "xzubnd", RR, "cut off value for all nodes", 0, 0, 0, nullptr},
    {"04", "xfnips", C256, "IP solution file name", 0, 0, 0, ""},
    // piece 02: result values subsystems 4 and 5 set or read
    {"02", "xiter", RI, "total simplex iterations", 0, 0, 0, nullptr},
    {"02", "xlpfun", RR, "initial LP value", 0, 0, 0, nullptr},
    {"02", "xlptim", RR, nullptr, 0, 0, 0, nullptr},
    {"02", "xipfun", RR, nullptr, 0, 0, 0, nullptr},
    {"02", "xnints", RI, nullptr, 0, 0, 0, nullptr},
    {"02", "xnif", RI, nullptr, 0, 0, 0, nullptr},
    {"02", "xm", RI, nullptr, 0, 0, 0, nullptr},
    {"02", "xn", RI, nullptr, 0, 0, 0, nullptr},
    {"02", "xmorig", RI, nullptr, 0, 0, 0, nullptr},
    {"02", "xmxj", RI, nullptr, 0, 0, 0, nullptr},
    {"02", "xzubnd", RR, nullptr, 0, 0, 0, nullptr},
    {"02", "xrtcod", RI, nullptr, 0, 0, 0, nullptr},
    {"02", "xertyp", RI, nullptr, 0, 0, 0, nullptr},
    {"02", "xline1", RC, nullptr, 0, 0, 0, ""},
    {"02", "xline2", RC, nullptr, 0, 0, 0, ""},
    // piece 03: settings of the integer phase (labels in parentheses there are paraphrases, quoted ones stored)
    {"03", "xoutlv", I, "output level for log file", 2, U, U, nullptr},
    {"03", "xippre", I, "level of IP preprocessing", 0, -1, 15, nullptr},
    {"03", "xnodse", I, nullptr, 3, 0, 7, nullptr},
    {"03", "xnodbf", I, nullptr, 3, U, U, nullptr},
    {"03", "xparnd", I, nullptr, -2, U, U, nullptr},
    {"03", "xmaxno", I, nullptr, 10000, U, U, nullptr},
    {"03", "xbrheu", I, nullptr, 5, 0, 6, nullptr},
    {"03", "xpcini", I, nullptr, 1, 0, 2, nullptr},
    {"03", "xiplpt", I, nullptr, 2, U, U, nullptr},
    {"03", "xheutp", I, nullptr, 0, -1, 6, nullptr},
    {"03", "xnewbb", I, nullptr, 1, U, U, nullptr},
    {"03", "xrimpr", R, nullptr, 0.0001, U, U, nullptr},
    {"03", "xglgap", R, nullptr, 0.0001, U, U, nullptr},
    {"03", "xabgap", R, nullptr, 0.0, U, U, nullptr},
    {"03", "xmxmin", R, nullptr, 380.0, U, U, nullptr},
    {"03", "xmxnod", I, nullptr, 9999999, U, U, nullptr},
    {"03", "xfntre", C256, "tree file name", 0, 0, 0, ""},
    {"03", "xmxdsk", R, "disk space limit [MB] b&c tree", 10000.0, U, U, nullptr},
    {"03", "xtolin", R, nullptr, 1e-05, U, U, nullptr},
    {"03", "xtolx", R, nullptr, 0.0001, U, U, nullptr},
    {"03", "xtolx1", R, nullptr, 1e-06, U, U, nullptr},
    {"03", "xtold1", R, nullptr, 1e-07, U, U, nullptr},
    {"03", "xtolzr", R, nullptr, 1e-12, U, U, nullptr},
    {"03", "xpibnd", R, "integer range for IP variables", 2100000000.0, U, U, nullptr},
    {"03", "xinf", R, nullptr, 1e+20, U, U, nullptr},
    {"03", "xnodes", RI, nullptr, 0, 0, 0, nullptr},
    {"03", "xnints", RI, nullptr, 0, 0, 0, nullptr},
    {"03", "xipfun", RR, nullptr, 0, 0, 0, nullptr},
    {"03", "xsipti", RR, nullptr, 0, 0, 0, nullptr},
    {"03", "xctime", RR, nullptr, 0, 0, 0, nullptr},
    {"03", "xcmgap", RR, nullptr, 0, 0, 0, nullptr},
    {"03", "xzlbnd", RR, nullptr, 0, 0, 0, nullptr},
    {"03", "xzubnd", RR, nullptr, 0, 0, 0, nullptr},
    {"03", "xiter", RI, nullptr, 0, 0, 0, nullptr},
    {"03", "xline1", RC, nullptr, 0, 0, 0, ""},
    {"03", "xline2", RC, nullptr, 0, 0, 0, ""},
    // piece 05: parameters of the tableau separators
    {"05", "xgomct", I, "IPP: Gomory cut level", 2, -1, 4, nullptr},
    {"05", "xlapct", I, "IPP: L&P cut level", 0, 0, 1, nullptr},
    {"05", "xlp2ct", I, "IPP: L&P cut level", 0, 0, 1, nullptr},
    {"05", "xrasct", I, "IPP: R&S cut level", 0, 0, 3, nullptr},
    {"05", "xparct", I, "IPP: P&R cut level", 0, 0, 3, nullptr},
    {"05", "xpr2ct", I, "IPP: P&R cut level", 0, 0, 1, nullptr},
    {"05", "xscgct", I, "IPP: Strong CG cut level", 0, 0, 1, nullptr},
    {"05", "xcgoct", I, "IPP: Comb. Gomory cut level", 0, 0, 1, nullptr},
    {"05", "xmtrgo", I, "IPP: MTR Gomory cut level", 0, 0, 1, nullptr},
    {"05", "xmtrt1", I, "IPP: MTR T1 cut level", 0, 0, 1, nullptr},
    {"05", "xmtrt2", I, "IPP: MTR T2 cut level", 0, 0, 1, nullptr},
    {"05", "xmtrt3", I, "IPP: MTR T3 cut level", 0, 0, 1, nullptr},
    {"05", "xmtrsp", I, "IPP: MTR split cut level", 0, 0, 1, nullptr},
    {"05", "xmtlgo", I, "IPP: MTR LGomory cut level", 0, 0, 1, nullptr},
    {"05", "xmtlt1", I, "IPP: MTR LT1 cut level", 0, 0, 1, nullptr},
    {"05", "xmtlt2", I, "IPP: MTR LT2 cut level", 0, 0, 1, nullptr},
    {"05", "xmtlt3", I, "IPP: MTR LT3 cut level", 0, 0, 1, nullptr},
    {"05", "xmtlsp", I, "IPP: MTR Lsplit cut level", 0, 0, 1, nullptr},
    {"05", "xmclgo", I, "IPP: MTR-cuts HC dim. LB", 2, 2, 100, nullptr},
    {"05", "xmcugo", I, "IPP: MTR-cuts HC dim. UB", 2, 2, 100, nullptr},
    {"05", "xmclt1", I, "IPP: MTR-cuts T1 dim. LB", 2, 2, 100, nullptr},
    {"05", "xmcut1", I, "IPP: MTR-cuts T1 dim. UB", 2, 2, 100, nullptr},
    {"05", "xmclt2", I, "IPP: MTR-cuts T2 dim. LB", 2, 2, 100, nullptr},
    {"05", "xmcut2", I, "IPP: MTR-cuts T2 dim. UB", 2, 2, 100, nullptr},
    {"05", "xmclt3", I, "IPP: MTR-cuts T3 dim. LB", 2, 2, 100, nullptr},
    {"05", "xmcut3", I, "IPP: MTR-cuts T3 dim. UB", 2, 2, 100, nullptr},
    {"05", "xmclsp", I, "IPP: MTR-cuts SP dim. LB", 2, 2, 100, nullptr},
    {"05", "xmcusp", I, "IPP: MTR-cuts SP dim. UB", 2, 2, 100, nullptr},
    {"05", "xmllgo", I, "IPP: MTR-cuts HC dim. LB", 2, 2, 100, nullptr},
    {"05", "xmlugo", I, "IPP: MTR-cuts HC dim. UB", 2, 2, 100, nullptr},
    {"05", "xmllt1", I, "IPP: MTR-cuts T1 dim. LB", 2, 2, 100, nullptr},
    {"05", "xmlut1", I, "IPP: MTR-cuts T1 dim. UB", 2, 2, 100, nullptr},
    {"05", "xmllt2", I, "IPP: MTR-cuts T2 dim. LB", 2, 2, 100, nullptr},
    {"05", "xmlut2", I, "IPP: MTR-cuts T2 dim. UB", 2, 2, 100, nullptr},
    {"05", "xmllt3", I, "IPP: MTR-cuts T3 dim. LB", 2, 2, 100, nullptr},
    {"05", "xmlut3", I, "IPP: MTR-cuts T3 dim. UB", 2, 2, 100, nullptr},
    {"05", "xmllsp", I, "IPP: MTR-cuts SP dim. LB", 2, 2, 100, nullptr},
    {"05", "xmlusp", I, "IPP: MTR-cuts SP dim. UB", 2, 2, 100, nullptr},
    {"05", "xmtrwo", I, "IPP: MTR-cuts #rows", 20, 1, 1000, nullptr},
    {"05", "xmtrwr", I, "IPP: MTR-cuts #rows", 20, 1, 1000, nullptr},
    {"05", "xmxfrr", I, "max.#fract. rows for cuts", 50, 10, 400, nullptr},
    {"05", "xmiter", I, "simplex iter. limit for intial LP", 2147483647, 0, 2147483647, nullptr},
    // piece 05: general parameters
    {"05", "xoutlv", I, "output level for log file", 2, 0, 5, nullptr},
    {"05", "xdptyp", I, "debug level", 1, 0, 2, nullptr},
    {"05", "xinf", R, "value of infinity", 1e20, U, U, nullptr},
    {"05", "xtolin", R, "integer feasibility tolerance", 1e-5, U, U, nullptr},
    {"05", "xdropm", R, "matrix drop tol.", 1e-07, U, U, nullptr},
    {"05", "xtolx", R, "primal feas. tolerance (unscaled)", 1e-4, U, U, nullptr},
    {"05", "xlpmip", I, "if 0 solve IP as LP", 1, 0, 1, nullptr},
    {"05", "xwrmps", I, "Write mps file of imr", 0, 0, 2, nullptr},
    {"05", "xstart", I, "initial type of LP basis", 1, 0, 5, nullptr},
    {"05", "xfrbas", I, "simplex basis save frequ.", -1, U, U, nullptr},
    {"05", "xbatyp", I, "save basis format", 1, 1, 3, nullptr},
    {"05", "xinfor", I, "format type of input file", 1, -2, 2, nullptr},
    {"05", "xstorn", I, "retain names after convert", 1, 0, 1, nullptr},
    {"05", "xchksw", I, "check level for imr", 0, 0, 2, nullptr},
    {"05", "xlppre", I, "level of LP preprocessing", 0, -1, 3, nullptr},
    {"05", "xdebug", I, "debug level", 0, 0, 4, nullptr},
    {"05", "xdfnal", I, "avrg. name length mps", 8, 4, 64, nullptr},
    {"05", "xnwcon", I, "force new convert", 0, 0, 1, nullptr},
    {"05", "xnewbb", I, "new b&b", 1, 0, 1, nullptr},
    {"05", "xminmx", C8, "Optimization direction 'min' or 'max'", 0, 0, 0, "MIN"},
    {"05", "xobj", C64, nullptr, 0, 0, 0, ""},
    {"05", "xrhs", C64, nullptr, 0, 0, 0, ""},
    {"05", "xbound", C64, nullptr, 0, 0, 0, ""},
    {"05", "xrange", C64, nullptr, 0, 0, 0, ""},
    {"05", "xdata", C64, nullptr, 0, 0, 0, ""},
    {"05", "xfnmps", C256, "mps input file name", 0, 0, 0, ""},
    {"05", "xfnsav", C256, "internal basis file name for restart", 0, 0, 0, ""},
    {"05", "xfnbai", C256, "basis input file for LP restart", 0, 0, 0, ""},
    {"05", "xfnbao", C256, "mps basis output file for LP restart", 0, 0, 0, ""},
    {"05", "xfnnew", C256, "mps output file name", 0, 0, 0, "create.mps"},
    {"05", "xfnsta", C256, "statistic file name", 0, 0, 0, ""},
    {"05", "xfnlps", C256, "LP solution file name", 0, 0, 0, ""},
    {"05", "xfnips", C256, "IP solution file name", 0, 0, 0, ""},
    {"05", "xfnlog", C256, "log file name", 0, 0, 0, "orbe.log"},
    {"05", "xfnmsg", C256, "message file name", 0, 0, 0, ""},
    {"05", "xoutsl", I, "mps solution file level", 1, 0, 6, nullptr},
    {"05", "xninso", I, "# of IP-solutions", 1, 0, 3, nullptr},
    // piece 05: settings printed by the statistics pages
    {"05", "xranha", I, "ranged rows are split", 0, U, U, nullptr},
    {"05", "xbndha", I, "LPP: bound reduction level", 0, U, U, nullptr},
    {"05", "xlptyp", I, "Engine type for initial LP", 2, U, U, nullptr},
    {"05", "xipxov", I, "X-over type after IPM", 3, U, U, nullptr},
    {"05", "xnwluf", I, "new LU-factorization", 0, U, U, nullptr},
    {"05", "xnwluu", I, "new LU-update", 0, U, U, nullptr},
    {"05", "xdjscl", I, "LP pricing strategy", 1, U, U, nullptr},
    {"05", "xtolpv", R, "minimum pivot size tolerance", 1e-7, U, U, nullptr},
    {"05", "xtolzr", R, "zero tolerance", 1e-12, U, U, nullptr},
    {"05", "xtolx1", R, "primal feas. tolerance in phase1", 1e-6, U, U, nullptr},
    {"05", "xtolx2", R, "primal feas. tolerance in phase2", 1e-5, U, U, nullptr},
    {"05", "xtold1", R, "dual feas. tolerance simplex", 1e-7, U, U, nullptr},
    {"05", "xadrow", I, "reserve for additional rows", 2000, U, U, nullptr},
    {"05", "xadcol", I, "reserve for additional cols", 0, U, U, nullptr},
    {"05", "xadnon", I, "reserve for additional nonzeros", 400000, U, U, nullptr},
    {"05", "xadmem", I, "additional memory [MB]", 0, U, U, nullptr},
    {"05", "xmncli", I, "max. no. cliques", 20000, U, U, nullptr},
    {"05", "xmximp", I, "implication table size", 500000, U, U, nullptr},
    {"05", "xmxpsu", I, "max. passes in IPP", 10, U, U, nullptr},
    {"05", "xbndrd", I, "IPP: bound reduction level", 2, U, U, nullptr},
    {"05", "xlotst", I, "Bound red. level in b&c", 2, U, U, nullptr},
    {"05", "xprlev", I, "probing level for 0-1-vars", 1, U, U, nullptr},
    {"05", "xflwct", I, "IPP: flow cut level", 4, U, U, nullptr},
    {"05", "xmirct", I, "IPP: MIR cut level", 3, U, U, nullptr},
    {"05", "xmirbs", I, "IPP: MIR cut bound subst.", 1, U, U, nullptr},
    {"05", "xmirss", I, "IPP: MIR cut select. strat.", 1, U, U, nullptr},
    {"05", "xmirag", I, "IPP: MIR cut aggreg. level", 6, U, U, nullptr},
    {"05", "xheutp", I, "initial IP heuristic", 0, U, U, nullptr},
    {"05", "xmnheu", I, "nodes in heuristic", 50, U, U, nullptr},
    {"05", "xhfinb", I, "fix nonbasics bef. heuristic", 1, U, U, nullptr},
    {"05", "xippre", I, "level of IP preprocessing", 0, U, U, nullptr},
    {"05", "xusepl", I, "Build cut pool in IPP", 1, U, U, nullptr},
    {"05", "xnodse", I, "node selection strategy", 3, U, U, nullptr},
    {"05", "xbrheu", I, "IP: branching heuristic", 5, U, U, nullptr},
    {"05", "xiplpt", I, "simplex type during b&c", 2, U, U, nullptr},
    {"05", "xnodbf", I, "mixed node sel. strategy", 3, U, U, nullptr},
    {"05", "xparnd", I, "partitioning of node table", -2, U, U, nullptr},
    {"05", "xpcini", I, "computation of pseudo costs", 1, U, U, nullptr},
    {"05", "xlocs", I, "Set local search type", 0, U, U, nullptr},
    {"05", "xlifo", I, "mixed LIFO in b&c", 1, U, U, nullptr},
    {"05", "xnlbab", I, "node distance LOCS", -1, U, U, nullptr},
    {"05", "xnlstr", I, "node limit in LOCS", 1000, U, U, nullptr},
    {"05", "xmaxno", I, "IP: node table size", 10000, U, U, nullptr},
    {"05", "xpibnd", R, "integer range for IP variables", 2100000000.0, U, U, nullptr},
    {"05", "xrimpr", R, "rel. improv. for better IP-sol.", 1e-4, U, U, nullptr},
    {"05", "xglgap", R, "IP: max. relative gap", 1e-4, U, U, nullptr},
    {"05", "xabgap", R, "IP: max. absolute gap", 0, U, U, nullptr},
    {"05", "xlpgap", R, "factor to compute xipbnd from LP", kMax, U, U, nullptr},
    {"05", "xmxmin", R, "time limit [min] for b&c", 380, U, U, nullptr},
    {"05", "xmxdsk", R, "disk space limit [MB] b&c tree", 10000, U, U, nullptr},
    {"05", "xoripm", I, "ordering heuristic for Cholesky", 0, U, U, nullptr},
    {"05", "xchztp", I, "chuzr type", 1, U, U, nullptr},
    {"05", "xscale", I, "scaling type", 2, U, U, nullptr},
    {"05", "xpreme", I, "detailed strategy for LPP", 0, U, U, nullptr},
    {"05", "xfrinv", I, "simplex reinversion frequ.", 0, U, U, nullptr},
    {"05", "xtolre", R, "rel. feasibility tolerance", 1e-10, U, U, nullptr},
    {"05", "xpivlu", R, "thresold pivoting tolerance", 0.1, U, U, nullptr},
    {"05", "xdropf", R, "LU drop tolerance", 1e-12, U, U, nullptr},
    {"05", "xluctr", R, "new LUF if fill >= old*(xluctr-1)", 2.0, U, U, nullptr},
    {"05", "xeps", R, "LP progress phase2", 0.1, U, U, nullptr},
    {"05", "xm", RI, "Current # constraints in IMR", 0, 0, 0, nullptr},
    {"05", "xn", RI, "Current # variables in IMR", 0, 0, 0, nullptr},
    {"05", "xmorig", RI, nullptr, 0, 0, 0, nullptr},
    {"05", "xmxj", RI, "# of integer variables", 0, 0, 0, nullptr},
    {"05", "xmold", RI, "# constraints before IPP", 0, 0, 0, nullptr},
    {"05", "xlpfun", RR, "initial LP value", 0, 0, 0, nullptr},
    {"05", "xrtcod", RI, nullptr, 0, 0, 0, nullptr},
    {"05", "xertyp", RI, nullptr, 0, 0, 0, nullptr},
};

std::string cut(const char* s, std::size_t width) { return std::string(s).substr(0, width); }

bool stated(double v) { return !std::isnan(v); }

TEST(ParamCrossCheck, EveryStatedParameterMatchesItsRecord) {
  orbe_test::fresh_engine();
  for (const Stated& s : kStated) {
    SCOPED_TRACE(std::string("piece ") + s.piece + ": " + s.name);
    ftext<36> desc;
    ftext<256> text;
    int ival = 0, index = 0, type = -1;
    double rval = 0;
    xgetpa(s.name, desc, ival, rval, text, index, type);
    // Numbers: the record's label, default and range as far as stated.
    auto check_number = [&](const auto* table, int settable, int want_type, bool result, std::size_t width) {
      ASSERT_EQ(type, want_type);
      const auto& r = table[index];
      EXPECT_EQ(index > settable, result) << "settable or result value";
      if (s.label) { EXPECT_EQ(r.desc.str(), cut(s.label, width)); }
      if (stated(s.def)) { EXPECT_EQ(r.def, s.def); }
      if (stated(s.lo)) { EXPECT_EQ(r.min, s.lo); }
      if (stated(s.hi)) { EXPECT_EQ(r.max, s.hi); }
      EXPECT_EQ(want_type == kParInt ? ival : rval, r.def);
    };
    switch (s.kind) {
      case I:
      case RI:
        check_number(xiparm, xnipst, kParInt, s.kind == RI, 36);
        break;
      case R:
      case RR:
        check_number(xrparm, xnrpst, kParReal, s.kind == RR, 32);
        break;
      default: {
        ASSERT_EQ(type, kParChar);
        const ParamChar& r = xcparm[index];
        EXPECT_EQ(index > xncpst, s.kind == RC) << "settable or result value";
        const int len = s.kind == C8 ? 8 : s.kind == C64 ? 64 : s.kind == RC ? 80 : 256;
        EXPECT_EQ(r.len, len);
        if (s.label) { EXPECT_EQ(r.desc.str(), cut(s.label, 36)); }
        EXPECT_EQ(text.str(), s.text);
        break;
      }
    }
  }
}

// Internal settings that the same descriptions give start values for.
TEST(ParamCrossCheck, StatedStartValuesOfInternalSettings) {
  orbe_test::fresh_engine();
  // piece 02
  EXPECT_EQ(xtold2, xtold1);
  EXPECT_EQ(xtolfx, 1e-8);
  EXPECT_EQ(xdrwws, 1);
  EXPECT_EQ(xdrtsw, 0);
  EXPECT_EQ(xrectf, 200);
  EXPECT_EQ(xchpit, 300);
  EXPECT_EQ(xposdj, 30);
  EXPECT_EQ(xcycsw, 1);
  EXPECT_EQ(xfrwgt, 50.0);
  EXPECT_EQ(xdjpct, 0.001);
  EXPECT_EQ(xpswfl, 1);
  EXPECT_EQ(xpsfac, 10.0);
  EXPECT_EQ(xppert, 1e-5);
  EXPECT_EQ(xlpcmp, 1);
  EXPECT_EQ(xcratp, 0);
  EXPECT_EQ(xscflg, 0);
  EXPECT_EQ(xtmpun, 56);
  EXPECT_EQ(xbndun, 57);
  EXPECT_EQ(xstaun, 19);
  // piece 03
  EXPECT_EQ(xipsw1, 1);
  EXPECT_EQ(xndfun, 24);
  EXPECT_EQ(xndfrl, 512);
  EXPECT_EQ(xndfpa, -1);
  EXPECT_EQ(xndfst, 0);
  EXPECT_EQ(ipsta, 3);
  // piece 04
  EXPECT_EQ(xdeps, 0.01);
  EXPECT_EQ(xmxecr, 10);
  EXPECT_EQ(xmirp3, 30);
  EXPECT_EQ(xclqsz, xmximp / 5);
  EXPECT_EQ(xnocct, xclict);
  EXPECT_EQ(xnoict, ximpli);
  EXPECT_EQ(xnodis, ximbnd);
  EXPECT_EQ(xcovlv, xcovct);
  // piece 05
  EXPECT_EQ(xmsgop, 0);
  EXPECT_EQ(xmsgun, 20);
  EXPECT_EQ(xdebun, 33);
  EXPECT_EQ(xlipre, 10);
  EXPECT_EQ(xrbint, 2);
  EXPECT_EQ(xrnint, 1);
  EXPECT_EQ(xrouty, 3);
  EXPECT_EQ(xdimcn, 1);
}

}  // namespace

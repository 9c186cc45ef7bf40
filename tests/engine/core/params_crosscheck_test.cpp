// Cross-check of the registered tables against the parameters that the
// subsystems reading them name (label, default, range), transcribed from those
// subsystems' own descriptions, independently of the registration code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/files.h"
#include "engine/core/fnames.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/io/mpsread.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/result.h"
#include "engine/presolve/compact.h"
#include "engine/presolve/lpprep.h"
#include "engine/report/stmip.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/bigm.h"
#include "engine/simplex/crash.h"
#include "engine/simplex/dual.h"
#include "engine/simplex/primal.h"
#include "tests/engine/core/params_kit.h"

namespace {

using namespace orbe;

enum Kind { I, R, C8, C64, C256, RI, RR, RC };
// A quiet NaN marks a number that the description leaves open. An ordinary number could not do
// this, since 0, -1 and the largest double all occur in the rows as real defaults or bounds. NaN
// compares unequal even to itself, so the mark has to be found with stated() and not with ==.
constexpr double U = std::numeric_limits<double>::quiet_NaN();  // not stated
// The bound of reals without a limit, such as the default and upper bound of xmxtlp. It is
// compared for exact equality, so a record holding infinity instead of the largest finite double
// would not match.
constexpr double kMax = std::numeric_limits<double>::max();

// One row is one claim by one reader about one parameter. The rows are filled by position, so the
// order of the fields is part of the format, and moving or inserting a field means changing all
// rows. Which fields count depends on the kind: numbers use def, lo and hi, while character rows
// use text and leave the three numbers at 0 unread.
struct Stated {
  // Used for the failure message alone; the lookup goes by name. The same name may therefore stand
  // under several readers, each row holding only what that reader states.
  const char* reader;  // the subsystems that read it
  const char* name;
  Kind kind;
  // Written in the full wording of the description, even where it is longer than the registry
  // keeps; the test cuts it to the stored width before comparing. With nullptr the label check is
  // skipped and the rest of the row still counts.
  const char* label;  // nullptr: not stated as the stored label
  // The default comes first, before the range: 4, -1, 5 for xflwct means default 4 in the range -1
  // to 5. Integers are kept as doubles too, which loses nothing, since a double holds each 32-bit
  // integer exactly, including 2147483647. A 0 is a stated value and is checked; only U leaves a
  // number out.
  double def, lo, hi;  // numbers (U: not stated)
  // Must not be null in a character row, because it is compared with a std::string there. Rows for
  // numbers hold nullptr and never reach that comparison.
  const char* text;    // default text of a character parameter
};

// Repeated names are intended. For example, xoutlv has rows under all four readers: three give the
// range 0 to 5, and bb gives only the default 2 with U for both bounds. Each row is checked
// against the same single record, so two rows stating different values for one parameter cannot
// both pass. When a default or range changes in the registry, every row with that name has to be
// brought into line.
const Stated kStated[] = {
    {"lp", "xadnon", I, "reserve for additional nonzeros", 400000, 0, 2147483647, nullptr},
    {"lp", "xadrow", I, "reserve for additional rows", 2000, 0, 2147483647, nullptr},
    {"lp", "xautom", I, "automatic pricing strategy", 1, 0, 1, nullptr},
    {"lp", "xbatyp", I, "save basis format", 1, 1, 3, nullptr},
    {"lp", "xbndha", I, "LPP: bound reduction level", 0, -1, 2, nullptr},
    {"lp", "xchksw", I, "check level for imr", 0, 0, 2, nullptr},
    {"lp", "xchztp", I, "chuzr type", 1, 0, 1, nullptr},
    {"lp", "xctrlc", I, "poll for ctrl+c", 0, 0, 1, nullptr},
    {"lp", "xdebug", I, "debug level", 0, 0, 4, nullptr},
    {"lp", "xdispl", I, "iterative display", 0, 0, 4, nullptr},
    {"lp", "xdjscl", I, "LP pricing strategy", 1, 0, 3, nullptr},
    {"lp", "xdptyp", I, "debug level", 1, 0, 2, nullptr},
    {"lp", "xdropf", R, "LU drop tolerance", 1e-12, 1e-18, 1e-09, nullptr},
    {"lp", "xdropm", R, "matrix drop tol.", 1e-07, 0, 0.0001, nullptr},
    {"lp", "xfnbnd", C256, "Internal file for bound info", 0, 0, 0, ""},
    {"lp", "xfnlog", C256, "log file name", 0, 0, 0, "orbe.log"},
    {"lp", "xfnsta", C256, "statistic file name", 0, 0, 0, ""},
    {"lp", "xfntmp", C256, "Internal file for original bnds/costs", 0, 0, 0, ""},
    {"lp", "xfrbas", I, "simplex basis save frequ.", -1, -1, 2147483647, nullptr},
    {"lp", "xfrinv", I, "simplex reinversion frequ.", 0, 0, 2147483647, nullptr},
    {"lp", "xfrlog", I, "simplex log frequ.", 0, 0, 2147483647, nullptr},
    {"lp", "xinf", R, "value of infinity", 1e+20, 1e15, kMax, nullptr},
    {"lp", "xinfor", I, "format type of input file", 1, -2, 2, nullptr},
    {"lp", "xiplpt", I, "simplex type during b&c", 2, 0, 2, nullptr},
    {"lp", "xipxov", I, "X-over type after IPM", 3, 0, 4, nullptr},
    {"lp", "xlogfl", I, "Write a log file", 0, 0, 1, nullptr},
    {"lp", "xlpmip", I, "if 0 solve IP as LP", 1, 0, 1, nullptr},
    {"lp", "xlppre", I, "level of LP preprocessing", 0, -1, 3, nullptr},
    {"lp", "xlptyp", I, "Engine type for initial LP", 2, 0, 4, nullptr},
    {"lp", "xluctr", R, "new LUF if fill >= old*(xluctr-1)", 2.0, 1.1, 5.0, nullptr},
    {"lp", "xluinb", I, "LU is alloc. in b block", 1, 0, 1, nullptr},
    {"lp", "xmaxno", I, "IP: node table size", 10000, 10, 2147483647, nullptr},
    {"lp", "xminmx", C8, "Optimization direction 'min' or 'max'", 0, 0, 0, "MIN"},
    {"lp", "xmiter", I, "simplex iter. limit for intial LP", 2147483647, 0, 2147483647, nullptr},
    {"lp", "xmitip", I, "IP: node iteration limit", 30000, 0, 2147483647, nullptr},
    {"lp", "xmxtlp", R, "time limit [sec] for initial LP", kMax, 0, kMax, nullptr},
    {"lp", "xnodse", I, "node selection strategy", 3, 0, 7, nullptr},
    {"lp", "xoutlv", I, "output level for log file", 2, 0, 5, nullptr},
    {"lp", "xoutsl", I, "mps solution file level", 1, 0, 6, nullptr},
    {"lp", "xpivlu", R, "thresold pivoting tolerance", 0.1, 0, 1.0, nullptr},
    {"lp", "xpreme", I, "detailed strategy for LPP", 0, 0, 4096, nullptr},
    {"lp", "xranha", I, "ranged rows are split", 0, 0, 1, nullptr},
    {"lp", "xscale", I, "scaling type", 2, 0, 3, nullptr},
    {"lp", "xstart", I, "initial type of LP basis", 1, 0, 5, nullptr},
    {"lp", "xstorn", I, "retain names after convert", 1, 0, 1, nullptr},
    {"lp", "xtold1", R, "dual feas. tolerance simplex", 1e-07, 1e-10, 0.1, nullptr},
    {"lp", "xtolin", R, "integer feasibility tolerance", 1e-05, 1e-06, 0.001, nullptr},
    {"lp", "xtolpv", R, "minimum pivot size tolerance", 1e-07, 1e-08, 0.001, nullptr},
    {"lp", "xtolre", R, "rel. feasibility tolerance", 1e-10, 0, 1e-07, nullptr},
    {"lp", "xtolx", R, "primal feas. tolerance (unscaled)", 0.0001, 1e-09, 0.001, nullptr},
    {"lp", "xtolx1", R, "primal feas. tolerance in phase1", 1e-06, 1e-09, 0.001, nullptr},
    {"lp", "xtolx2", R, "primal feas. tolerance in phase2", 1e-05, 1e-09, 0.001, nullptr},
    {"lp", "xtolzr", R, "zero tolerance", 1e-12, 1e-14, 1e-10, nullptr},
    {"lp", "xusebm", I, "use big M in psx", 0, 0, 2, nullptr},
    {"lp", "xwrmps", I, "Write mps file of imr", 0, 0, 2, nullptr},
    {"ipp", "xadrow", I, "reserve for additional rows", 2000, 0, 2147483647, nullptr},
    {"ipp", "xbndrd", I, "IPP: bound reduction level", 2, 0, 4, nullptr},
    {"ipp", "xcgoct", I, "IPP: Comb. Gomory cut level", 0, 0, 1, nullptr},
    {"ipp", "xclict", I, "IPP: clique cut level", 2, -1, 4, nullptr},
    {"ipp", "xcovct", I, "IPP: cover cut level", 2, -1, 3, nullptr},
    {"ipp", "xdebug", I, "debug level", 0, 0, 4, nullptr},
    {"ipp", "xdropm", R, "matrix drop tol.", 1e-07, 0.0, 0.0001, nullptr},
    {"ipp", "xertyp", RI, "internal error number", 0, 0, 0, nullptr},
    {"ipp", "xeucrd", I, "IPP: euclidean reduction", 1, 0, 1, nullptr},
    {"ipp", "xflwct", I, "IPP: flow cut level", 4, -1, 5, nullptr},
    {"ipp", "xflwpa", I, "IPP: flow path cut level", 0, -1, 5, nullptr},
    {"ipp", "xgomct", I, "IPP: Gomory cut level", 2, -1, 4, nullptr},
    {"ipp", "xheutp", I, "initial IP heuristic", 0, -1, 6, nullptr},
    {"ipp", "ximbnd", I, "IPP: use level of implied bounds", 2, 0, 2, nullptr},
    {"ipp", "ximpli", I, "IPP: use level of bound implications", 2, 0, 2, nullptr},
    {"ipp", "xinf", R, "value of infinity", 1e+20, 1e15, kMax, nullptr},
    {"ipp", "xipxov", I, "X-over type after IPM", 3, 0, 4, nullptr},
    {"ipp", "xiter", RI, "total simplex iterations", 0, 0, 0, nullptr},
    {"ipp", "xlapct", I, "IPP: L&P cut level", 0, 0, 1, nullptr},
    {"ipp", "xlocs", I, "Set local search type", 0, 0, 3, nullptr},
    {"ipp", "xlotst", I, "Bound red. level in b&c", 2, 0, 3, nullptr},
    {"ipp", "xlp2ct", I, "IPP: L&P cut level", 0, 0, 1, nullptr},
    {"ipp", "xlpgap", R, "factor to compute xipbnd from LP", kMax, 0.0, kMax, nullptr},
    {"ipp", "xm", RI, "Current # constraints in IMR", 0, 0, 0, nullptr},
    {"ipp", "xmclgo", I, "IPP: MTR-cuts HC dim. LB", 2, 2, 100, nullptr},
    {"ipp", "xmclsp", I, "IPP: MTR-cuts SP dim. LB", 2, 2, 100, nullptr},
    {"ipp", "xmclt1", I, "IPP: MTR-cuts T1 dim. LB", 2, 2, 100, nullptr},
    {"ipp", "xmclt2", I, "IPP: MTR-cuts T2 dim. LB", 2, 2, 100, nullptr},
    {"ipp", "xmclt3", I, "IPP: MTR-cuts T3 dim. LB", 2, 2, 100, nullptr},
    {"ipp", "xmcugo", I, "IPP: MTR-cuts HC dim. UB", 2, 2, 100, nullptr},
    {"ipp", "xmcusp", I, "IPP: MTR-cuts SP dim. UB", 2, 2, 100, nullptr},
    {"ipp", "xmcut1", I, "IPP: MTR-cuts T1 dim. UB", 2, 2, 100, nullptr},
    {"ipp", "xmcut2", I, "IPP: MTR-cuts T2 dim. UB", 2, 2, 100, nullptr},
    {"ipp", "xmcut3", I, "IPP: MTR-cuts T3 dim. UB", 2, 2, 100, nullptr},
    {"ipp", "xminmx", C8, "Optimization direction 'min' or 'max'", 0, 0, 0, "MIN"},
    {"ipp", "xmirag", I, "IPP: MIR cut aggreg. level", 6, 0, 9, nullptr},
    {"ipp", "xmirbs", I, "IPP: MIR cut bound subst.", 1, 0, 1, nullptr},
    {"ipp", "xmirct", I, "IPP: MIR cut level", 3, 0, 4, nullptr},
    {"ipp", "xmirss", I, "IPP: MIR cut select. strat.", 1, 0, 1, nullptr},
    {"ipp", "xmllgo", I, "IPP: MTR-cuts HC dim. LB", 2, 2, 100, nullptr},
    {"ipp", "xmllsp", I, "IPP: MTR-cuts SP dim. LB", 2, 2, 100, nullptr},
    {"ipp", "xmllt1", I, "IPP: MTR-cuts T1 dim. LB", 2, 2, 100, nullptr},
    {"ipp", "xmllt2", I, "IPP: MTR-cuts T2 dim. LB", 2, 2, 100, nullptr},
    {"ipp", "xmllt3", I, "IPP: MTR-cuts T3 dim. LB", 2, 2, 100, nullptr},
    {"ipp", "xmlugo", I, "IPP: MTR-cuts HC dim. UB", 2, 2, 100, nullptr},
    {"ipp", "xmlusp", I, "IPP: MTR-cuts SP dim. UB", 2, 2, 100, nullptr},
    {"ipp", "xmlut1", I, "IPP: MTR-cuts T1 dim. UB", 2, 2, 100, nullptr},
    {"ipp", "xmlut2", I, "IPP: MTR-cuts T2 dim. UB", 2, 2, 100, nullptr},
    {"ipp", "xmlut3", I, "IPP: MTR-cuts T3 dim. UB", 2, 2, 100, nullptr},
    {"ipp", "xmncli", I, "max. no. cliques", 20000, 0, 2147483647, nullptr},
    {"ipp", "xmold", RI, "# constraints before IPP", 0, 0, 0, nullptr},
    {"ipp", "xmorig", RI, "# constraints in model", 0, 0, 0, nullptr},
    {"ipp", "xmtlgo", I, "IPP: MTR LGomory cut level", 0, 0, 1, nullptr},
    {"ipp", "xmtlsp", I, "IPP: MTR Lsplit cut level", 0, 0, 1, nullptr},
    {"ipp", "xmtlt1", I, "IPP: MTR LT1 cut level", 0, 0, 1, nullptr},
    {"ipp", "xmtlt2", I, "IPP: MTR LT2 cut level", 0, 0, 1, nullptr},
    {"ipp", "xmtlt3", I, "IPP: MTR LT3 cut level", 0, 0, 1, nullptr},
    {"ipp", "xmtrgo", I, "IPP: MTR Gomory cut level", 0, 0, 1, nullptr},
    {"ipp", "xmtrsp", I, "IPP: MTR split cut level", 0, 0, 1, nullptr},
    {"ipp", "xmtrt1", I, "IPP: MTR T1 cut level", 0, 0, 1, nullptr},
    {"ipp", "xmtrt2", I, "IPP: MTR T2 cut level", 0, 0, 1, nullptr},
    {"ipp", "xmtrt3", I, "IPP: MTR T3 cut level", 0, 0, 1, nullptr},
    {"ipp", "xmtrwo", I, "IPP: MTR-cuts #rows", 20, 1, 1000, nullptr},
    {"ipp", "xmtrwr", I, "IPP: MTR-cuts #rows", 20, 1, 1000, nullptr},
    {"ipp", "xmxfrr", I, "max.#fract. rows for cuts", 50, 10, 400, nullptr},
    {"ipp", "xmximp", I, "implication table size", 500000, 0, 2147483647, nullptr},
    {"ipp", "xmxpsu", I, "max. passes in IPP", 10, 0, 50, nullptr},
    {"ipp", "xn", RI, "Current # variables in IMR", 0, 0, 0, nullptr},
    {"ipp", "xnints", RI, "# of IP solutions.", 0, 0, 0, nullptr},
    {"ipp", "xnored", I, "IPP: coefficient red. level", 1, -1, 2, nullptr},
    {"ipp", "xoutlv", I, "output level for log file", 2, 0, 5, nullptr},
    {"ipp", "xparct", I, "IPP: P&R cut level", 0, 0, 3, nullptr},
    {"ipp", "xplmpl", R, "factor to increase cut pool size", 0.5, 0.0, 10.0, nullptr},
    {"ipp", "xpr2ct", I, "IPP: P&R cut level", 0, 0, 1, nullptr},
    {"ipp", "xprlev", I, "probing level for 0-1-vars", 1, 0, 2, nullptr},
    {"ipp", "xrasct", I, "IPP: R&S cut level", 0, 0, 3, nullptr},
    {"ipp", "xrtcod", RI, "return code", 0, 0, 0, nullptr},
    {"ipp", "xscale", I, "scaling type", 2, 0, 3, nullptr},
    {"ipp", "xscgct", I, "IPP: Strong CG cut level", 0, 0, 1, nullptr},
    {"ipp", "xstart", I, "initial type of LP basis", 1, 0, 5, nullptr},
    {"ipp", "xtolin", R, "integer feasibility tolerance", 1e-05, 1e-06, 0.001, nullptr},
    {"ipp", "xtolx", R, "primal feas. tolerance (unscaled)", 0.0001, 1e-09, 0.001, nullptr},
    {"ipp", "xtolx1", R, "primal feas. tolerance in phase1", 1e-06, 1e-09, 0.001, nullptr},
    {"ipp", "xtolzr", R, "zero tolerance", 1e-12, 1e-14, 1e-10, nullptr},
    {"ipp", "xusepl", I, "Build cut pool in IPP", 1, 0, 1, nullptr},
    {"ipp", "xzhcut", I, "IPP: Zerohalf cut level", 0, 0, 1, nullptr},
    {"ipp", "xzlbnd", RR, "value of best waiting node", 0, 0, 0, nullptr},
    {"ipp", "xzubnd", RR, "cut off value for all nodes", 0, 0, 0, nullptr},
    {"ipp", "xfnips", C256, "IP solution file name", 0, 0, 0, ""},
    // LP solvers and preprocessing: result values they set or read
    {"lp", "xiter", RI, "total simplex iterations", 0, 0, 0, nullptr},
    {"lp", "xlpfun", RR, "initial LP value", 0, 0, 0, nullptr},
    {"lp", "xlptim", RR, nullptr, 0, 0, 0, nullptr},
    {"lp", "xipfun", RR, nullptr, 0, 0, 0, nullptr},
    {"lp", "xnints", RI, nullptr, 0, 0, 0, nullptr},
    {"lp", "xnif", RI, nullptr, 0, 0, 0, nullptr},
    {"lp", "xm", RI, nullptr, 0, 0, 0, nullptr},
    {"lp", "xn", RI, nullptr, 0, 0, 0, nullptr},
    {"lp", "xmorig", RI, nullptr, 0, 0, 0, nullptr},
    {"lp", "xmxj", RI, nullptr, 0, 0, 0, nullptr},
    {"lp", "xzubnd", RR, nullptr, 0, 0, 0, nullptr},
    {"lp", "xrtcod", RI, nullptr, 0, 0, 0, nullptr},
    {"lp", "xertyp", RI, nullptr, 0, 0, 0, nullptr},
    {"lp", "xline1", RC, nullptr, 0, 0, 0, ""},
    {"lp", "xline2", RC, nullptr, 0, 0, 0, ""},
    // branch-and-bound: settings of the integer phase (labels only where quoted as stored)
    {"bb", "xoutlv", I, "output level for log file", 2, U, U, nullptr},
    {"bb", "xippre", I, "level of IP preprocessing", 0, -1, 15, nullptr},
    {"bb", "xnodse", I, nullptr, 3, 0, 7, nullptr},
    {"bb", "xnodbf", I, nullptr, 3, U, U, nullptr},
    {"bb", "xparnd", I, nullptr, -2, U, U, nullptr},
    {"bb", "xmaxno", I, nullptr, 10000, U, U, nullptr},
    {"bb", "xbrheu", I, nullptr, 5, 0, 6, nullptr},
    {"bb", "xpcini", I, nullptr, 1, 0, 2, nullptr},
    {"bb", "xiplpt", I, nullptr, 2, U, U, nullptr},
    {"bb", "xheutp", I, nullptr, 0, -1, 6, nullptr},
    {"bb", "xnewbb", I, nullptr, 1, U, U, nullptr},
    {"bb", "xrimpr", R, nullptr, 0.0001, U, U, nullptr},
    {"bb", "xglgap", R, nullptr, 0.0001, U, U, nullptr},
    {"bb", "xabgap", R, nullptr, 0.0, U, U, nullptr},
    {"bb", "xmxmin", R, nullptr, 380.0, U, U, nullptr},
    {"bb", "xmxnod", I, nullptr, 9999999, U, U, nullptr},
    {"bb", "xfntre", C256, "tree file name", 0, 0, 0, ""},
    {"bb", "xmxdsk", R, "disk space limit [MB] b&c tree", 10000.0, U, U, nullptr},
    {"bb", "xtolin", R, nullptr, 1e-05, U, U, nullptr},
    {"bb", "xtolx", R, nullptr, 0.0001, U, U, nullptr},
    {"bb", "xtolx1", R, nullptr, 1e-06, U, U, nullptr},
    {"bb", "xtold1", R, nullptr, 1e-07, U, U, nullptr},
    {"bb", "xtolzr", R, nullptr, 1e-12, U, U, nullptr},
    {"bb", "xpibnd", R, "integer range for IP variables", 2100000000.0, U, U, nullptr},
    {"bb", "xinf", R, nullptr, 1e+20, U, U, nullptr},
    {"bb", "xnodes", RI, nullptr, 0, 0, 0, nullptr},
    {"bb", "xnints", RI, nullptr, 0, 0, 0, nullptr},
    {"bb", "xipfun", RR, nullptr, 0, 0, 0, nullptr},
    {"bb", "xsipti", RR, nullptr, 0, 0, 0, nullptr},
    {"bb", "xctime", RR, nullptr, 0, 0, 0, nullptr},
    {"bb", "xcmgap", RR, nullptr, 0, 0, 0, nullptr},
    {"bb", "xzlbnd", RR, nullptr, 0, 0, 0, nullptr},
    {"bb", "xzubnd", RR, nullptr, 0, 0, 0, nullptr},
    {"bb", "xiter", RI, nullptr, 0, 0, 0, nullptr},
    {"bb", "xline1", RC, nullptr, 0, 0, 0, ""},
    {"bb", "xline2", RC, nullptr, 0, 0, 0, ""},
    // tableau separators: their parameters
    {"files", "xgomct", I, "IPP: Gomory cut level", 2, -1, 4, nullptr},
    {"files", "xlapct", I, "IPP: L&P cut level", 0, 0, 1, nullptr},
    {"files", "xlp2ct", I, "IPP: L&P cut level", 0, 0, 1, nullptr},
    {"files", "xrasct", I, "IPP: R&S cut level", 0, 0, 3, nullptr},
    {"files", "xparct", I, "IPP: P&R cut level", 0, 0, 3, nullptr},
    {"files", "xpr2ct", I, "IPP: P&R cut level", 0, 0, 1, nullptr},
    {"files", "xscgct", I, "IPP: Strong CG cut level", 0, 0, 1, nullptr},
    {"files", "xcgoct", I, "IPP: Comb. Gomory cut level", 0, 0, 1, nullptr},
    {"files", "xmtrgo", I, "IPP: MTR Gomory cut level", 0, 0, 1, nullptr},
    {"files", "xmtrt1", I, "IPP: MTR T1 cut level", 0, 0, 1, nullptr},
    {"files", "xmtrt2", I, "IPP: MTR T2 cut level", 0, 0, 1, nullptr},
    {"files", "xmtrt3", I, "IPP: MTR T3 cut level", 0, 0, 1, nullptr},
    {"files", "xmtrsp", I, "IPP: MTR split cut level", 0, 0, 1, nullptr},
    {"files", "xmtlgo", I, "IPP: MTR LGomory cut level", 0, 0, 1, nullptr},
    {"files", "xmtlt1", I, "IPP: MTR LT1 cut level", 0, 0, 1, nullptr},
    {"files", "xmtlt2", I, "IPP: MTR LT2 cut level", 0, 0, 1, nullptr},
    {"files", "xmtlt3", I, "IPP: MTR LT3 cut level", 0, 0, 1, nullptr},
    {"files", "xmtlsp", I, "IPP: MTR Lsplit cut level", 0, 0, 1, nullptr},
    {"files", "xmclgo", I, "IPP: MTR-cuts HC dim. LB", 2, 2, 100, nullptr},
    {"files", "xmcugo", I, "IPP: MTR-cuts HC dim. UB", 2, 2, 100, nullptr},
    {"files", "xmclt1", I, "IPP: MTR-cuts T1 dim. LB", 2, 2, 100, nullptr},
    {"files", "xmcut1", I, "IPP: MTR-cuts T1 dim. UB", 2, 2, 100, nullptr},
    {"files", "xmclt2", I, "IPP: MTR-cuts T2 dim. LB", 2, 2, 100, nullptr},
    {"files", "xmcut2", I, "IPP: MTR-cuts T2 dim. UB", 2, 2, 100, nullptr},
    {"files", "xmclt3", I, "IPP: MTR-cuts T3 dim. LB", 2, 2, 100, nullptr},
    {"files", "xmcut3", I, "IPP: MTR-cuts T3 dim. UB", 2, 2, 100, nullptr},
    {"files", "xmclsp", I, "IPP: MTR-cuts SP dim. LB", 2, 2, 100, nullptr},
    {"files", "xmcusp", I, "IPP: MTR-cuts SP dim. UB", 2, 2, 100, nullptr},
    {"files", "xmllgo", I, "IPP: MTR-cuts HC dim. LB", 2, 2, 100, nullptr},
    {"files", "xmlugo", I, "IPP: MTR-cuts HC dim. UB", 2, 2, 100, nullptr},
    {"files", "xmllt1", I, "IPP: MTR-cuts T1 dim. LB", 2, 2, 100, nullptr},
    {"files", "xmlut1", I, "IPP: MTR-cuts T1 dim. UB", 2, 2, 100, nullptr},
    {"files", "xmllt2", I, "IPP: MTR-cuts T2 dim. LB", 2, 2, 100, nullptr},
    {"files", "xmlut2", I, "IPP: MTR-cuts T2 dim. UB", 2, 2, 100, nullptr},
    {"files", "xmllt3", I, "IPP: MTR-cuts T3 dim. LB", 2, 2, 100, nullptr},
    {"files", "xmlut3", I, "IPP: MTR-cuts T3 dim. UB", 2, 2, 100, nullptr},
    {"files", "xmllsp", I, "IPP: MTR-cuts SP dim. LB", 2, 2, 100, nullptr},
    {"files", "xmlusp", I, "IPP: MTR-cuts SP dim. UB", 2, 2, 100, nullptr},
    {"files", "xmtrwo", I, "IPP: MTR-cuts #rows", 20, 1, 1000, nullptr},
    {"files", "xmtrwr", I, "IPP: MTR-cuts #rows", 20, 1, 1000, nullptr},
    {"files", "xmxfrr", I, "max.#fract. rows for cuts", 50, 10, 400, nullptr},
    {"files", "xmiter", I, "simplex iter. limit for intial LP", 2147483647, 0, 2147483647, nullptr},
    // tableau separators and model files: general parameters
    {"files", "xoutlv", I, "output level for log file", 2, 0, 5, nullptr},
    {"files", "xdptyp", I, "debug level", 1, 0, 2, nullptr},
    {"files", "xinf", R, "value of infinity", 1e20, U, U, nullptr},
    {"files", "xtolin", R, "integer feasibility tolerance", 1e-5, U, U, nullptr},
    {"files", "xdropm", R, "matrix drop tol.", 1e-07, U, U, nullptr},
    {"files", "xtolx", R, "primal feas. tolerance (unscaled)", 1e-4, U, U, nullptr},
    {"files", "xlpmip", I, "if 0 solve IP as LP", 1, 0, 1, nullptr},
    {"files", "xwrmps", I, "Write mps file of imr", 0, 0, 2, nullptr},
    {"files", "xstart", I, "initial type of LP basis", 1, 0, 5, nullptr},
    {"files", "xfrbas", I, "simplex basis save frequ.", -1, U, U, nullptr},
    {"files", "xbatyp", I, "save basis format", 1, 1, 3, nullptr},
    {"files", "xinfor", I, "format type of input file", 1, -2, 2, nullptr},
    {"files", "xstorn", I, "retain names after convert", 1, 0, 1, nullptr},
    {"files", "xchksw", I, "check level for imr", 0, 0, 2, nullptr},
    {"files", "xlppre", I, "level of LP preprocessing", 0, -1, 3, nullptr},
    {"files", "xdebug", I, "debug level", 0, 0, 4, nullptr},
    {"files", "xdfnal", I, "avrg. name length mps", 8, 4, 64, nullptr},
    {"files", "xnwcon", I, "force new convert", 0, 0, 1, nullptr},
    {"files", "xnewbb", I, "new b&b", 1, 0, 1, nullptr},
    {"files", "xminmx", C8, "Optimization direction 'min' or 'max'", 0, 0, 0, "MIN"},
    {"files", "xobj", C64, nullptr, 0, 0, 0, ""},
    {"files", "xrhs", C64, nullptr, 0, 0, 0, ""},
    {"files", "xbound", C64, nullptr, 0, 0, 0, ""},
    {"files", "xrange", C64, nullptr, 0, 0, 0, ""},
    {"files", "xdata", C64, nullptr, 0, 0, 0, ""},
    {"files", "xfnmps", C256, "mps input file name", 0, 0, 0, ""},
    {"files", "xfnsav", C256, "internal basis file name for restart", 0, 0, 0, ""},
    {"files", "xfnbai", C256, "basis input file for LP restart", 0, 0, 0, ""},
    {"files", "xfnbao", C256, "mps basis output file for LP restart", 0, 0, 0, ""},
    {"files", "xfnnew", C256, "mps output file name", 0, 0, 0, "create.mps"},
    {"files", "xfnsta", C256, "statistic file name", 0, 0, 0, ""},
    {"files", "xfnlps", C256, "LP solution file name", 0, 0, 0, ""},
    {"files", "xfnips", C256, "IP solution file name", 0, 0, 0, ""},
    {"files", "xfnlog", C256, "log file name", 0, 0, 0, "orbe.log"},
    {"files", "xfnmsg", C256, "message file name", 0, 0, 0, ""},
    {"files", "xoutsl", I, "mps solution file level", 1, 0, 6, nullptr},
    {"files", "xninso", I, "# of IP-solutions", 1, 0, 3, nullptr},
    // statistics pages: settings they print
    {"files", "xranha", I, "ranged rows are split", 0, U, U, nullptr},
    {"files", "xbndha", I, "LPP: bound reduction level", 0, U, U, nullptr},
    {"files", "xlptyp", I, "Engine type for initial LP", 2, U, U, nullptr},
    {"files", "xipxov", I, "X-over type after IPM", 3, U, U, nullptr},
    {"files", "xnwluf", I, "new LU-factorization", 0, U, U, nullptr},
    {"files", "xnwluu", I, "new LU-update", 0, U, U, nullptr},
    {"files", "xdjscl", I, "LP pricing strategy", 1, U, U, nullptr},
    {"files", "xtolpv", R, "minimum pivot size tolerance", 1e-7, U, U, nullptr},
    {"files", "xtolzr", R, "zero tolerance", 1e-12, U, U, nullptr},
    {"files", "xtolx1", R, "primal feas. tolerance in phase1", 1e-6, U, U, nullptr},
    {"files", "xtolx2", R, "primal feas. tolerance in phase2", 1e-5, U, U, nullptr},
    {"files", "xtold1", R, "dual feas. tolerance simplex", 1e-7, U, U, nullptr},
    {"files", "xadrow", I, "reserve for additional rows", 2000, U, U, nullptr},
    {"files", "xadcol", I, "reserve for additional cols", 0, U, U, nullptr},
    {"files", "xadnon", I, "reserve for additional nonzeros", 400000, U, U, nullptr},
    {"files", "xadmem", I, "additional memory [MB]", 0, U, U, nullptr},
    {"files", "xmncli", I, "max. no. cliques", 20000, U, U, nullptr},
    {"files", "xmximp", I, "implication table size", 500000, U, U, nullptr},
    {"files", "xmxpsu", I, "max. passes in IPP", 10, U, U, nullptr},
    {"files", "xbndrd", I, "IPP: bound reduction level", 2, U, U, nullptr},
    {"files", "xlotst", I, "Bound red. level in b&c", 2, U, U, nullptr},
    {"files", "xprlev", I, "probing level for 0-1-vars", 1, U, U, nullptr},
    {"files", "xflwct", I, "IPP: flow cut level", 4, U, U, nullptr},
    {"files", "xmirct", I, "IPP: MIR cut level", 3, U, U, nullptr},
    {"files", "xmirbs", I, "IPP: MIR cut bound subst.", 1, U, U, nullptr},
    {"files", "xmirss", I, "IPP: MIR cut select. strat.", 1, U, U, nullptr},
    {"files", "xmirag", I, "IPP: MIR cut aggreg. level", 6, U, U, nullptr},
    {"files", "xheutp", I, "initial IP heuristic", 0, U, U, nullptr},
    {"files", "xmnheu", I, "nodes in heuristic", 50, U, U, nullptr},
    {"files", "xhfinb", I, "fix nonbasics bef. heuristic", 1, U, U, nullptr},
    {"files", "xippre", I, "level of IP preprocessing", 0, U, U, nullptr},
    {"files", "xusepl", I, "Build cut pool in IPP", 1, U, U, nullptr},
    {"files", "xnodse", I, "node selection strategy", 3, U, U, nullptr},
    {"files", "xbrheu", I, "IP: branching heuristic", 5, U, U, nullptr},
    {"files", "xiplpt", I, "simplex type during b&c", 2, U, U, nullptr},
    {"files", "xnodbf", I, "mixed node sel. strategy", 3, U, U, nullptr},
    {"files", "xparnd", I, "partitioning of node table", -2, U, U, nullptr},
    {"files", "xpcini", I, "computation of pseudo costs", 1, U, U, nullptr},
    {"files", "xlocs", I, "Set local search type", 0, U, U, nullptr},
    {"files", "xlifo", I, "mixed LIFO in b&c", 1, U, U, nullptr},
    {"files", "xnlbab", I, "node distance LOCS", -1, U, U, nullptr},
    {"files", "xnlstr", I, "node limit in LOCS", 1000, U, U, nullptr},
    {"files", "xmaxno", I, "IP: node table size", 10000, U, U, nullptr},
    {"files", "xpibnd", R, "integer range for IP variables", 2100000000.0, U, U, nullptr},
    {"files", "xrimpr", R, "rel. improv. for better IP-sol.", 1e-4, U, U, nullptr},
    {"files", "xglgap", R, "IP: max. relative gap", 1e-4, U, U, nullptr},
    {"files", "xabgap", R, "IP: max. absolute gap", 0, U, U, nullptr},
    {"files", "xlpgap", R, "factor to compute xipbnd from LP", kMax, U, U, nullptr},
    {"files", "xmxmin", R, "time limit [min] for b&c", 380, U, U, nullptr},
    {"files", "xmxdsk", R, "disk space limit [MB] b&c tree", 10000, U, U, nullptr},
    {"files", "xoripm", I, "ordering heuristic for Cholesky", 0, U, U, nullptr},
    {"files", "xchztp", I, "chuzr type", 1, U, U, nullptr},
    {"files", "xscale", I, "scaling type", 2, U, U, nullptr},
    {"files", "xpreme", I, "detailed strategy for LPP", 0, U, U, nullptr},
    {"files", "xfrinv", I, "simplex reinversion frequ.", 0, U, U, nullptr},
    {"files", "xtolre", R, "rel. feasibility tolerance", 1e-10, U, U, nullptr},
    {"files", "xpivlu", R, "thresold pivoting tolerance", 0.1, U, U, nullptr},
    {"files", "xdropf", R, "LU drop tolerance", 1e-12, U, U, nullptr},
    {"files", "xluctr", R, "new LUF if fill >= old*(xluctr-1)", 2.0, U, U, nullptr},
    {"files", "xeps", R, "LP progress phase2", 0.1, U, U, nullptr},
    {"files", "xm", RI, "Current # constraints in IMR", 0, 0, 0, nullptr},
    {"files", "xn", RI, "Current # variables in IMR", 0, 0, 0, nullptr},
    {"files", "xmorig", RI, nullptr, 0, 0, 0, nullptr},
    {"files", "xmxj", RI, "# of integer variables", 0, 0, 0, nullptr},
    {"files", "xmold", RI, "# constraints before IPP", 0, 0, 0, nullptr},
    {"files", "xlpfun", RR, "initial LP value", 0, 0, 0, nullptr},
    {"files", "xrtcod", RI, nullptr, 0, 0, 0, nullptr},
    {"files", "xertyp", RI, nullptr, 0, 0, 0, nullptr},
};

// Shortens an expected label to the width of the stored one; a label that already fits comes back
// whole. With width 32, "new LUF if fill >= old*(xluctr-1)" has 33 characters and loses its
// closing parenthesis. The argument must not be null, as a std::string cannot be built from a null
// pointer, so callers test the label first.
std::string cut(const char* s, std::size_t width) { return std::string(s).substr(0, width); }

// True for any number other than U. Without this test a row with U would always fail, since no
// value compares equal to NaN.
bool stated(double v) { return !std::isnan(v); }

// Takes the rows one at a time: looks the name up, uses the returned type and index to reach the
// record in its table, and compares the record with what the row states. Most checks are EXPECT,
// so one run reports many disagreements at once. Only the rows are walked, so a registered
// parameter that no row names is not noticed here.
TEST(ParamCrossCheck, EveryStatedParameterMatchesItsRecord) {
  // Has to come before the lookups, because the test also requires the current values to equal the
  // defaults. Tests of one binary share the engine's global tables, and a setting changed by an
  // earlier test would otherwise show up as a mismatch.
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  for (const Stated& s : kStated) {
    // Puts reader and name on each failure of this pass, including those raised inside the lambda.
    // The name alone would not identify the row: xm, for instance, is listed under lp, ipp and
    // files. The trace ends with the loop body, so it does not leak into the next row.
    SCOPED_TRACE(std::string(s.reader) + ": " + s.name);
    // Filled by the lookup but not compared. The label checks read the description from the record
    // itself, where its width depends on the table.
    ftext<36> desc;
    ftext<256> text;
    // These are declared inside the loop so that each row starts from the same values and nothing
    // found for the previous name can be taken for the answer to this one.
    int ival = 0, index = 0, type = -1;
    double rval = 0;
    // Turns the name into a type, which selects one of the three tables, and an index into that
    // table. It also delivers the current value in ival, rval or text, according to the type. The
    // later checks thus cover both the record and what a caller gets when asking by name.
    xgetpa(s.name, desc, ival, rval, text, index, type);
    // Numbers: the record's label, default and range as far as stated.
    auto check_number = [&](const auto* table, int settable, int want_type, bool result, std::size_t width) {
      // The type has to be settled before the table is indexed, since an index found in one table
      // means nothing in another. A fatal failure inside the lambda leaves only the lambda, so the
      // loop goes on with the next row.
      ASSERT_EQ(type, want_type);
      // The index is used as it comes, without subtracting 1: records are counted from 1, as the
      // loops of the parameter table test also show.
      const auto& r = table[index];
      // Each table holds its settable records first, up to and including the index passed as
      // settable, and its result values after them. A record on the wrong side of that border
      // fails here even if its label and numbers agree.
      EXPECT_EQ(index > settable, result) << "settable or result value";
      if (s.label) { EXPECT_EQ(r.desc.str(), cut(s.label, width)); }
      // Exact equality is meant, also for reals. 1e-4 in one row and 0.0001 in another are the
      // same double, but a default that had passed through a float would differ. In the integer
      // table the record's int is converted to double for the comparison, without rounding.
      if (stated(s.def)) { EXPECT_EQ(r.def, s.def); }
      // The bounds are tested one by one, so a row may state just one of them. Rows for result
      // values give 0 for both, and these zeros are stated numbers: the record of a result value
      // must really hold 0 as minimum and maximum.
      if (stated(s.lo)) { EXPECT_EQ(r.min, s.lo); }
      if (stated(s.hi)) { EXPECT_EQ(r.max, s.hi); }
      // Compares the value delivered by the lookup with the record's own default, not with the
      // row, so it also works where the row leaves the default open. The conditional mixes int and
      // double and therefore yields a double, which keeps every int exact. For result values it
      // means that they must still be at their default after the start.
      EXPECT_EQ(want_type == kParInt ? ival : rval, r.def);
    };
    // Integers and reals share the lambda and differ only in table, border, type and label width.
    // Text records have a length and no range, so they are checked separately in the default
    // branch.
    switch (s.kind) {
      case I:
      case RI:
        check_number(xiparm, xnipst, kParInt, s.kind == RI, 36);
        break;
      case R:
      case RR:
        // Real descriptions are compared over 32 characters, 4 fewer than for the other two
        // tables. It matters for labels such as "primal feas. tolerance (unscaled)", which has 33
        // characters and is expected without its last one. Passing 36 here would expect a
        // character that the record does not keep.
        check_number(xrparm, xnrpst, kParReal, s.kind == RR, 32);
        break;
      default: {
        // This assertion stands in the test body and not in the lambda, so a failure ends the
        // whole test and the remaining rows are not looked at. It also keeps xcparm from being
        // read with an index that belongs to a number.
        ASSERT_EQ(type, kParChar);
        const ParamChar& r = xcparm[index];
        // The same border rule as for numbers: text records up to xncpst can be set, and those
        // behind it, such as xline1 and xline2, are results.
        EXPECT_EQ(index > xncpst, s.kind == RC) << "settable or result value";
        // The length follows from the kind, since a row has no field for it: 8, 64 or 256 for
        // settable texts and 80 for results. The last branch takes whatever is left, so a new text
        // kind needs its own length here or it is expected to have 256.
        const int len = s.kind == C8 ? 8 : s.kind == C64 ? 64 : s.kind == RC ? 80 : 256;
        EXPECT_EQ(r.len, len);
        // Text parameters use the same width as integers. "Optimization direction 'min' or 'max'"
        // has 37 characters, so the record is expected to lack the final quote.
        if (s.label) { EXPECT_EQ(r.desc.str(), cut(s.label, 36)); }
        // Checks the value handed out by the lookup, not a field of the record. Case and length
        // count: xminmx has to come back as the three capitals MIN, although its label writes the
        // choices in small letters.
        EXPECT_EQ(text.str(), s.text);
        break;
      }
    }
  }
}

// Internal settings that the same descriptions give start values for.
TEST(ParamCrossCheck, StatedStartValuesOfInternalSettings) {
  // Started again rather than relying on the test before it, because tests can be filtered or
  // reordered and each must be able to run alone. The values below are start values and hold only
  // until something changes a setting.
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  // LP solvers and preprocessing
  EXPECT_EQ(xtold2, xtold1);
  // From here on the variables are read directly, without a lookup by name. No trace is needed,
  // because a failed EXPECT_EQ prints the expression with the variable's name, and the checks
  // after it still run.
  EXPECT_EQ(xtolfx, 1e-8);
  EXPECT_EQ(xdrwws, 1);
  EXPECT_EQ(xdrtsw, 0);
  EXPECT_EQ(xrectf, 200);
  EXPECT_EQ(xchpit, 300);
  EXPECT_EQ(xposdj, 30);
  EXPECT_EQ(xcycsw, 1);
  EXPECT_EQ(xfrwgt, 50.0);
  // 0.001 has no exact binary form, so this equality needs the variable to hold the same double
  // that the literal gives. The same goes for the other small decimal values in this test.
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
  // branch-and-bound
  EXPECT_EQ(xipsw1, 1);
  // The expected values in this group are plain numbers and not tied to any parameter, so a
  // deliberate change of a start value has to be repeated here.
  EXPECT_EQ(xndfun, 24);
  EXPECT_EQ(xndfrl, 512);
  EXPECT_EQ(xndfpa, -1);
  EXPECT_EQ(xndfst, 0);
  EXPECT_EQ(ipsta, 3);
  // IP preprocessing and cuts
  EXPECT_EQ(xdeps, 0.01);
  EXPECT_EQ(xmxecr, 10);
  EXPECT_EQ(xmirp3, 30);
  // Tests a relation instead of a fixed number: with the default 500000 listed for xmximp the
  // expected value is 500000 / 5 = 100000. If that default changes, this line needs no edit, but
  // the start value of xclqsz has to follow.
  EXPECT_EQ(xclqsz, xmximp / 5);
  // This and the next three settings must start equal to the parameter named beside them. By the
  // rows above, xclict, ximpli, ximbnd and xcovct all have the default 2, so each of the four is
  // expected to be 2 after a fresh start. Comparing with the parameter and not with 2 keeps the
  // link tested when a default is changed.
  EXPECT_EQ(xnocct, xclict);
  EXPECT_EQ(xnoict, ximpli);
  EXPECT_EQ(xnodis, ximbnd);
  EXPECT_EQ(xcovlv, xcovct);
  // tableau separators and model files
  EXPECT_EQ(xmsgop, 0);
  // Like the branch-and-bound group, these are literal start values. The checks only read, so
  // their order does not matter and a new one can be added anywhere after the engine start.
  EXPECT_EQ(xmsgun, 20);
  EXPECT_EQ(xdebun, 33);
  EXPECT_EQ(xlipre, 10);
  EXPECT_EQ(xrbint, 2);
  EXPECT_EQ(xrnint, 1);
  EXPECT_EQ(xrouty, 3);
  EXPECT_EQ(xdimcn, 1);
}

}  // namespace

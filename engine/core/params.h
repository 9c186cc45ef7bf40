// engine/core/params.h — the engine's named parameters, their descriptor
// tables, and the routines that reach them by name.
//
// Every parameter is one variable of the static engine state; engine code reads
// and writes it directly. The three descriptor tables add what lookup, clamping
// and reporting need: name, description, range or declared length, default and
// the variable itself. Tables are 1-based, in registration order; the settable
// entries come first, the result values (range 0..0, default 0 or blank) after
// them. xinipa rebuilds the tables and restores every default at each engine
// start. Names are matched without regard to case.
#pragma once

#include <limits>
#include <string_view>

#include "engine/core/ftext.h"
#include "engine/core/retcode.h"

namespace orbe {

inline constexpr double kRealMax = std::numeric_limits<double>::max();  // "max" of the real ranges

// ---- integer parameters: settable (xertyp, xrtcod: retcode.h) ----
inline int xadcol = 0;            // reserve for additional cols
inline int xadnon = 400000;       // reserve for additional nonzeros
inline int xadrow = 2000;         // reserve for additional rows
inline int xadmem = 0;            // additional memory [MB]
inline int xautom = 1;            // automatic pricing strategy
inline int xbatyp = 1;            // save basis format
inline int xbndha = 0;            // LPP: bound reduction level
inline int xbndrd = 2;            // IPP: bound reduction level
inline int xbrheu = 5;            // IP: branching heuristic
inline int xchksw = 0;            // check level for imr
inline int xchztp = 1;            // chuzr type
inline int xclict = 2;            // IPP: clique cut level
inline int xcored = 1;            // IPP: coefficient red. level
inline int xcovct = 2;            // IPP: cover cut level
inline int xdebug = 0;            // debug level
inline int xdptyp = 1;            // debug level
inline int xdfnal = 8;            // avrg. name length mps
inline int xdjscl = 1;            // LP pricing strategy
inline int xeucrd = 1;            // IPP: euclidean reduction
inline int xextbd = 0;            // IPP: ext. bound reduction
inline int xflwct = 4;            // IPP: flow cut level
inline int xflwpa = 0;            // IPP: flow path cut level
inline int xfrbas = -1;           // simplex basis save frequ.
inline int xfrinv = 0;            // simplex reinversion frequ.
inline int xfrlog = 0;            // simplex log frequ.
inline int xgomct = 2;            // IPP: Gomory cut level
inline int xheutp = 0;            // initial IP heuristic
inline int xhfinb = 1;            // fix nonbasics bef. heuristic
inline int ximbnd = 2;            // IPP: use level of implied bounds
inline int ximpli = 2;            // IPP: use level of bound implications
inline int xinfor = 1;            // format type of input file
inline int xipdua = 150;          // if m * 100 / n > xipdua: dual use in
inline int xiplpt = 2;            // simplex type during b&c
inline int xipmem = 1;            // Cholesky allocation type
inline int xipxov = 3;            // X-over type after IPM
inline int xlifo = 1;             // mixed LIFO in b&c
inline int xlocs = 0;             // Set local search type
inline int xlogfl = 0;            // Write a log file
inline int xlotst = 2;            // Bound red. level in b&c
inline int xlpmip = 1;            // if 0 solve IP as LP
inline int xlppre = 0;            // level of LP preprocessing
inline int xlptyp = 2;            // Engine type for initial LP
inline int xluinb = 1;            // LU is alloc. in b block
inline int xvirtm = 0;            // memory [MB] to be allocated
inline int xmirct = 3;            // IPP: MIR cut level
inline int xmirbs = 1;            // IPP: MIR cut bound subst.
inline int xmirss = 1;            // IPP: MIR cut select. strat.
inline int xmirag = 6;            // IPP: MIR cut aggreg. level
inline int xmiter = 2147483647;   // simplex iter. limit for intial LP
inline int xmitip = 30000;        // IP: node iteration limit
inline int xmaxno = 10000;        // IP: node table size
inline int xmnheu = 50;           // nodes in heuristic
inline int xmncli = 20000;        // max. no. cliques
inline int xmximp = 500000;       // implication table size
inline int xmxint = 2147483647;   // limit search to #IP-sol.
inline int xmxnod = 9999999;      // node limit for b&c (0: no limit)
inline int xmxpsu = 10;           // max. passes in IPP
inline int xnlbab = -1;           // node distance LOCS
inline int xnewbb = 1;            // new b&b
inline int xninso = 1;            // # of IP-solutions
inline int xnlstr = 1000;         // node limit in LOCS
inline int xnodbf = 3;            // mixed node sel. strategy
inline int xnodse = 3;            // node selection strategy
inline int xnogap = 0;            // no recomputation of xrimpr, xglgap
inline int xippre = 0;            // level of IP preprocessing
inline int xmxfrr = 50;           // max.#fract. rows for cuts
inline int xnored = 1;            // IPP: coefficient red. level
inline int xnproc = 2;            // max. processors to be used in IPM
inline int xnwluu = 0;            // new LU-update
inline int xnwluf = 0;            // new LU-factorization
inline int xnwcon = 0;            // force new convert
inline int xoripm = 0;            // ordering heuristic for Cholesky
inline int xoutlv = 2;            // output level for log file
inline int xoutsl = 1;            // mps solution file level
inline int xparnd = -2;           // partitioning of node table
inline int xpcini = 1;            // computation of pseudo costs
inline int xpreme = 0;            // detailed strategy for LPP
inline int xprlev = 1;            // probing level for 0-1-vars
inline int xranha = 0;            // ranged rows are split
inline int xscale = 2;            // scaling type
inline int xstart = 1;            // initial type of LP basis
inline int xstorn = 1;            // retain names after convert
inline int xusepl = 1;            // Build cut pool in IPP
inline int xusebm = 0;            // use big M in psx
inline int xwrmps = 0;            // Write mps file of imr
inline int xlapct = 0;            // IPP: L&P cut level
inline int xlp2ct = 0;            // IPP: L&P cut level
inline int xrasct = 0;            // IPP: R&S cut level
inline int xparct = 0;            // IPP: P&R cut level
inline int xpr2ct = 0;            // IPP: P&R cut level
inline int xscgct = 0;            // IPP: Strong CG cut level
inline int xcgoct = 0;            // IPP: Comb. Gomory cut level
inline int xmtrgo = 0;            // IPP: MTR Gomory cut level
inline int xmtrt1 = 0;            // IPP: MTR T1 cut level
inline int xmtrt2 = 0;            // IPP: MTR T2 cut level
inline int xmtrt3 = 0;            // IPP: MTR T3 cut level
inline int xmtrsp = 0;            // IPP: MTR split cut level
inline int xmtlgo = 0;            // IPP: MTR LGomory cut level
inline int xmtlt1 = 0;            // IPP: MTR LT1 cut level
inline int xmtlt2 = 0;            // IPP: MTR LT2 cut level
inline int xmtlt3 = 0;            // IPP: MTR LT3 cut level
inline int xmtlsp = 0;            // IPP: MTR Lsplit cut level
inline int xzhcut = 0;            // IPP: Zerohalf cut level
inline int xmtrwo = 20;           // IPP: MTR-cuts #rows
inline int xmtrwr = 20;           // IPP: MTR-cuts #rows
inline int xmclt1 = 2;            // IPP: MTR-cuts T1 dim. LB
inline int xmcut1 = 2;            // IPP: MTR-cuts T1 dim. UB
inline int xmclt2 = 2;            // IPP: MTR-cuts T2 dim. LB
inline int xmcut2 = 2;            // IPP: MTR-cuts T2 dim. UB
inline int xmclt3 = 2;            // IPP: MTR-cuts T3 dim. LB
inline int xmcut3 = 2;            // IPP: MTR-cuts T3 dim. UB
inline int xmclgo = 2;            // IPP: MTR-cuts HC dim. LB
inline int xmcugo = 2;            // IPP: MTR-cuts HC dim. UB
inline int xmclsp = 2;            // IPP: MTR-cuts SP dim. LB
inline int xmcusp = 2;            // IPP: MTR-cuts SP dim. UB
inline int xmllt1 = 2;            // IPP: MTR-cuts T1 dim. LB
inline int xmlut1 = 2;            // IPP: MTR-cuts T1 dim. UB
inline int xmllt2 = 2;            // IPP: MTR-cuts T2 dim. LB
inline int xmlut2 = 2;            // IPP: MTR-cuts T2 dim. UB
inline int xmllt3 = 2;            // IPP: MTR-cuts T3 dim. LB
inline int xmlut3 = 2;            // IPP: MTR-cuts T3 dim. UB
inline int xmllgo = 2;            // IPP: MTR-cuts HC dim. LB
inline int xmlugo = 2;            // IPP: MTR-cuts HC dim. UB
inline int xmllsp = 2;            // IPP: MTR-cuts SP dim. LB
inline int xmlusp = 2;            // IPP: MTR-cuts SP dim. UB
inline int xctrlc = 0;            // poll for ctrl+c
inline int xdispl = 0;            // iterative display
inline int xoutfn = 0;            // enable output fcn

// ---- integer result values (range 0..0, default 0) ----
inline int xipmit = 0;            // IPM iterations
inline int xiter = 0;             // total simplex iterations
inline int xm = 0;                // Current # constraints in IMR
inline int xmold = 0;             // # constraints before IPP
inline int xmxj = 0;              // # of integer variables
inline int xmorig = 0;            // # constraints in model
inline int xn = 0;                // Current # variables in IMR
inline int xnif = 0;              // # of primal infeas.
inline int xnints = 0;            // # of IP solutions.
inline int xnodes = 0;            // # of nodes in b&c

// ---- real parameters: settable ----
inline double xabgap = 0.0;             // IP: max. absolute gap
inline double xdropf = 1e-12;           // LU drop tolerance
inline double xdropm = 1e-7;            // matrix drop tol.
inline double xeps = 0.1;               // LP progress phase2
inline double xfiltl = 4.0;             // fill level of aggregator during
inline double xglgap = 0.0001;          // IP: max. relative gap
inline double xinf = 1e20;              // value of infinity
inline double xipbnd = kRealMax;        // tree bound for b&c
inline double xlpgap = kRealMax;        // factor to compute xipbnd from LP
inline double xluctr = 2.0;             // new LUF if fill >= old*(xluctr-1)
inline double xmxdsk = 10000.0;         // disk space limit [MB] b&c tree
inline double xmxmin = 380.0;           // time limit [min] for b&c
inline double xmxtlp = kRealMax;        // time limit [sec] for initial LP
inline double xparow = -0.1;            // perc. rows to be added
inline double xpanon = -0.1;            // perc. nonzeros to be added
inline double xpibnd = 2100000000.0;    // integer range for IP variables
inline double xpivlu = 0.1;             // thresold pivoting tolerance
inline double xplmpl = 0.5;             // factor to increase cut pool size
inline double xrimpr = 0.0001;          // rel. improv. for better IP-sol.
inline double xtold1 = 1e-7;            // dual feas. tolerance simplex
inline double xtolin = 1e-5;            // integer feasibility tolerance
inline double xtolpv = 1e-7;            // minimum pivot size tolerance
inline double xtolre = 1e-10;           // rel. feasibility tolerance
inline double xtolx = 0.0001;           // primal feas. tolerance (unscaled)
inline double xtolx1 = 1e-6;            // primal feas. tolerance in phase1
inline double xtolx2 = 1e-5;            // primal feas. tolerance in phase2
inline double xtolzr = 1e-12;           // zero tolerance
// ---- real result values (range 0..0, default 0) ----
inline double xcmgap = 0.0;             // global gap (%) in b&c
inline double xctime = 0.0;             // total CP-time (mins)
inline double xipfun = 0.0;             // best IP value
inline double xlptim = 0.0;             // initial LP-time (secs)
inline double xlpfun = 0.0;             // initial LP value
inline double xsipti = 0.0;             // time in b&c (mins)
inline double xzlbnd = 0.0;             // value of best waiting node
inline double xzubnd = 0.0;             // cut off value for all nodes

// ---- character parameters: settable (xline1, xline2: retcode.h) ----
inline ftext<64> xbound;                // bound vector name in mps file
inline ftext<64> xdata;                 // data vector name in mps file
inline ftext<64> xobj;                  // objective function name in mps file
inline ftext<64> xrange;                // range vector name in mps file
inline ftext<64> xrhs;                  // rhs vector name in mps file
inline ftext<256> xfnbai;               // basis input file for LP restart
inline ftext<256> xfnbao;               // mps basis output file for LP restart
inline ftext<256> xfnips;               // IP solution file name
inline ftext<256> xfnlog{"orbe.log"};   // log file name
inline ftext<256> xfnlps;               // LP solution file name
inline ftext<256> xfnmps;               // mps input file name
inline ftext<256> xfnmsg;               // message file name
inline ftext<256> xfnnew{"create.mps"}; // mps output file name
inline ftext<256> xfnpro{"xorbe.pro"};  // profile name
inline ftext<256> xfnsav;               // internal basis file name for restart
inline ftext<256> xfnsta;               // statistic file name
inline ftext<256> xfntre;               // tree file name
inline ftext<256> xfntmp;               // Internal file for original bnds/costs
inline ftext<256> xfnbnd;               // Internal file for bound info
inline ftext<8> xminmx{"MIN"};          // Optimization direction 'min' or 'max'

// ---- descriptor records and tables ----
struct ParamInt {
  ftext<8> name;    // lower case as registered, blank-padded
  ftext<36> desc;   // description, cut to 36 characters
  int min = 0;
  int max = 0;
  int def = 0;
  int* var = nullptr;
};
struct ParamReal {
  ftext<8> name;
  ftext<32> desc;   // description, cut to 32 characters
  double min = 0.0;
  double max = 0.0;
  double def = 0.0;
  double* var = nullptr;
};
struct ParamChar {
  ftext<8> name;
  ftext<36> desc;
  ftext<256> text;  // the default at registration, then every value the setter stores
  int len = 0;      // declared length of the variable: 8, 64, 80 or 256
  char* var = nullptr;
};

inline constexpr int kNumIntParams = 140;
inline constexpr int kNumRealParams = 35;
inline constexpr int kNumCharParams = 22;

inline ParamInt xiparm[kNumIntParams + 1];    // integer table, entries 1..xnipar
inline ParamReal xrparm[kNumRealParams + 1];  // real table, entries 1..xnrpar
inline ParamChar xcparm[kNumCharParams + 1];  // character table, entries 1..xncpar
inline int xnipar = 0;  // integer entries registered (140)
inline int xnrpar = 0;  // real entries registered (35)
inline int xncpar = 0;  // character entries registered (22)
inline int xnipst = 0;  // settable integer entries (128)
inline int xnrpst = 0;  // settable real entries (27)
inline int xncpst = 0;  // settable character entries (20)

// ---- parser state ----
inline int xrecrd = 0;  // records of the profile read so far (comments included); the parser's line number

// ---- defaults and registration ----
// Restores every parameter and internal setting to its start value, rebuilds
// the three tables and ends with the derivation xderpa.
void xinipa();
// Registers one parameter: stores the default into the variable and appends
// its record (name and description blank-padded or cut).
void xregin(int& var, std::string_view name, std::string_view desc, int min, int max, int def);
void xregre(double& var, std::string_view name, std::string_view desc, double min, double max, double def);
void xregch(char* var, int len, std::string_view name, std::string_view desc, std::string_view def);
template <std::size_t N>
inline void xregch(ftext<N>& var, std::string_view name, std::string_view desc, std::string_view def) {
  xregch(var.c, static_cast<int>(N), name, desc, def);
}
// Largest admissible magnitude of a matrix element: 1e-5 * xinf.
double xgmxel();
// Enlarged model size limits of the integer benchmark driver.
void xbnlim();

// ---- derivation ----
// Recomputes the working settings from the parameters and applies the preset
// of the IP preprocessing level xippre. Leaves xrtcod as it was.
void xderpa();

// ---- lookup, setters, parameter lines, profile ----
// Type codes of xgetpa.
enum : int { kParInt = 0, kParReal = 1, kParChar = 2, kParUnknown = 3 };
// Status codes of the setters.
enum : int { kSetStored = 0, kSetAdjusted = 1, kSetNoName = 2 };

// Looks a name up in the character, real and integer tables (result values
// included): type code, value, description and 1-based index. For a character
// parameter ival is its declared length.
void xgetpa(std::string_view name, ftext<36>& desc, int& ival, double& rval, ftext<256>& text, int& index,
            int& type);
// Setters by name: clamp into the range, write the clamped value back, store,
// report. xstchr searches every character entry and refuses a value longer
// than the declared length (status 1).
void xstint(std::string_view name, int& value, int& status);
void xstrea(std::string_view name, double& value, int& status);
void xstchr(std::string_view name, std::string_view value, int& status);
// Parses one parameter line (read as 256 characters, upper-casing the names
// and the value of xminmx in place) and applies every assignment in it.
void xprlin(char* line);
inline void xprlin(ftext<256>& line) { xprlin(line.c); }
// The same parser for callers that pass a length (the length is not used).
void xsetln(char* line, int len);
// Reads the profile file xfnpro through the parser.
void xrprof();
// Composes "- a b c" in xline1 and writes it to the log at xoutlv >= 2.
void xunkpa(std::string_view a, std::string_view b, std::string_view c);

// By-index accessors (index outside the table: outputs unchanged).
void xgpint(int index, ftext<9>& name, ftext<36>& desc, int& value, int& def, int& min, int& max);
void xgprea(int index, ftext<9>& name, ftext<36>& desc, double& value, double& def, double& min, double& max);
void xgpchr(int index, ftext<9>& name, ftext<36>& desc, ftext<256>& text, int& len);
void xspchr(int index, std::string_view text);
void xgpcnt(int& nipst, int& nipar, int& nrpst, int& nrpar, int& ncpst, int& ncpar);

// ---- working settings derived from the parameters (xderpa) ----
inline int xcovlv = 2;       // working copy of xcovct: cover cut passes
inline int xnocct = 2;       // working copy of xclict: clique cut passes
inline int xnoict = 2;       // working copy of ximpli: use of bound implications
inline int xnodis = 2;       // working copy of ximbnd: use of implied bounds
inline int xipsw1 = 1;       // root processing switch: 0 only after a solve at xippre -1
inline double xtold2 = 1e-7; // second dual feasibility tolerance (from xtold1)
inline double xtolr1 = 1e-10; // relative feasibility tolerance of the LP driver (from xtolre)
inline double xtolr2 = 1e-10; // second relative feasibility tolerance (from xtolre)
inline double xtolch = 0.0;    // tolerance checked by xchkpa only (1e-8 .. 1e-3); no start value, not reset

}  // namespace orbe

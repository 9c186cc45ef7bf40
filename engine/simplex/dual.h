// engine/simplex/dual.h — the dual simplex: its run state, the words of its
// pricing, pivot row, ratio test and pivot step, and its routines.
//
// One run of xdual works on the LP state (engine/simplex/lpstate.h) from the
// current basis. A leaving basis position is chosen among the primal
// infeasible ones (xdchzr), its row of B^-1 A is formed (xdprow), the
// bound-flipping ratio test picks the entering variable (xdchzc) and the
// pivot step (xdupdt) moves the duals, the flips, the basic values and the
// factors. Optimality and infeasibility are decided only on a fresh
// factorization (request 9). The verdict is lpsta (0 optimal, 1 infeasible
// or cut off, 5 unfinished); xcalps 1 hands the LP to the primal simplex.
//
// Work blocks used (engine/core/blocks.h): xorcst costs at entry; xlborg,
// xuborg, xrhsrg bounds and right-hand sides at entry; xbeta, xbeto/xbetoi
// pricing weights; xpifs/xpifsi the list of primal infeasibilities; the
// row-wise copy xdirp, xdentr, xdja, xdar; the pivot row xzeig/xpi2 (rows,
// values of rho) and xpoint/xuppro (columns, alpha); the accumulator xtmp
// with markers xmrk; the ratio-test lists (xspar1, xind1) and (xspar2, xind2);
// the flip vector in xpi3 (list xistck, markers xiwork, count xnpi3).
#pragma once

#include <cstdint>

namespace orbe {

// The rest of the run state, kept between the passes of one run and reset
// at its entry (the words above are those other routines read).
struct DualRun {
  int passes = 0;               // passes of the loop
  int no_entering = 0;          // consecutive ratio tests without an entering variable
  bool cutoff_pending = false;  // a cut-off is to be confirmed on the next fresh factorization
  int fourer_check = -1;        // xditcn at the last finding that ends the Fourer phase 1
  bool cost_changed = false;    // the cost restore at the end changed a cost
  int verdicts_lost = 0;        // factorizations made for a verdict that found dual infeasibilities
  // Settings saved at entry and restored on every exit.
  int djscl = 0, frinv = 0, dstat = 0;
  double tolx1 = 0.0, tolx2 = 0.0;
  // Saved around the Fourer phase 1.
  double fourer_objcn = 0.0;
  int fourer_djscl = 0;
};
inline DualRun xdrun;  // run state of the dual simplex

// ---- run state ----
inline int xditcn = 0;       // iterations of this run (xiter holds it during the loop)
inline int xdit0 = 0;        // xiter at entry
inline int xditrf = 0;       // xditcn at the last refactorization
inline int xditev = 0;       // xditcn at the last LP-iteration event (-1 at entry when xiter is 0)
inline double xdobev = 0.0;  // xlpobj at the last LP-iteration event
inline int xcalps = 0;       // 1 when the primal simplex is to finish the LP (read by xsiplx)
inline int xcshft = 0;       // 1 while some cost may differ from its saved value in xorcst
inline int xcrest = 0;       // 1 once the saved costs were put back in this run
inline std::int32_t xdseed = 862318462;  // seed word of the dual's random numbers (set at every entry)
inline int xnobdc = 0;       // iterations whose objective fell by more than xtold2
inline int xndinf = 0;       // dual infeasibilities found by the last count

// ---- accuracy checks of the pivot step (zeroed at entry in the initial LP) ----
inline int xrejpv = 0;       // leaving variables rejected by the accuracy check
inline int xnpvrj = 0;       // refactorizations asked for by a row/column pivot disagreement
inline int xnpvsm = 0;       // pivots refused as too small (rejection and refactorization)

// ---- pricing and weights ----
inline int xnpinf = 0;       // entries of the list of primal infeasibilities xpifsi(1..xnpinf)
inline int xnbeto = 0;       // weights saved in xbeto/xbetoi by the last steepest-edge update
inline double xdvxrf = 1.0;  // devex reference weight
inline int xdvxnx = 0;       // iteration of the next devex reset
inline int xchpnx = 0;       // iteration of the next pricing-switch check
inline int xnifck = 0;       // dual infeasibilities at the last switch check (xn at entry)
inline double xobjck = 0.0;  // objective at the last switch check (xinf at entry)

// ---- pivot row and ratio test ----
inline int xnrho = 0;        // entries of the logical part: rows xzeig(k), values xpi2(k);
                             // after the dual step: flipped logicals (variable numbers)
inline int xnalph = 0;       // entries of the structural part: columns xpoint(k), values xuppro(k);
                             // after the dual step: flipped structurals
inline int xnrwpr = 0;       // pivot rows formed row-wise
inline int xnclpr = 0;       // pivot rows formed column-wise
inline int xitlst = 0;       // xditcn at the last loss of dual feasibility
inline int xdrwm = 0;        // rows of the matrix the row-wise copy was built from (0: no copy)
inline int xdrwn = 0;        // columns of that matrix
inline int xdrwnz = 0;       // entries of that matrix
inline int xdrwsc = 0;       // 1 when every column of that matrix lists its rows in ascending order (set by xdrwcp)

// ---- pivot step ----
inline double xpvscl = 1.0;  // scale of the pivot (1.0 in the dual)

// ---- driver (dual.cpp) ----
void xdual();                 // one run of the dual simplex
void xdclwk();                // clears xmrk, xtmp over the columns, xpi3, xpifs, xiwork over the rows
void xdevit(int force);       // the LP-iteration progress event, when due (force: at exits)

// ---- duals, dual infeasibilities, singular repair ----
void xddual();                // pi from the basic costs; reduced costs xdjsc of every variable
void xdcdin();                // counts the dual infeasibilities beyond xtold2: the count in xrtcod
void xdrmsb();                // puts nonbasic variables left off their bounds back on them

// ---- pricing and weights (dualprc.cpp) ----
void xdpinf();                // rebuilds the list of primal infeasibilities
void xdchzr();                // chooses the leaving row: xrtcod 1 with ir, or 0 (lpsta 0: none infeasible)
void xchpdu();                // releases rejected variables; the switches Pan->Fourer and ->steepest edge
void xdwt1();                 // every weight xbeta := 1
void xdinfp(int i);           // infeasibility test of position i with its bounds xblb, xbub (list upkeep)

// ---- pivot row and ratio test (dualrow.cpp) ----
void xdrwcp();                // builds the row-wise copy of the LP columns
void xdprow();                // row ir of B^-1 (logical part) and of B^-1 A (structural part)
void xdchzc();                // bound-flipping ratio test: xrtcod 0 entering found, 1 none, 3 dual infeasible
void xdupdj(double& objchg);  // reduced-cost update with the bound flips; objchg += sum c_j * flip_j
void xdflps();                // applies the flips recorded by xdupdj (bit 23 and xx)

// ---- pivot step (dualstp.cpp) ----
void xdupdt();                // one dual iteration on ir, xin, xpivot and the column in xy
void xdupbx(int count, double step, double& objchg);  // xbxx -= step * xy over the list xystck (0: dense)
void xdobjf();                // xlpobj from the basic and the nonbasic values

// ---- saved costs ----
void xdsvcs();                // xorcst := xcost
void xdrcst();                // xcost := xorcst; xrtcod 1 when a cost changed, else 0

// ---- dual phase 1 and the cost perturbation ----
void xdbxmk();                // boxed variables marked (bits 26 and 30) for a phase 1
void xdbxun();                // the boxed marks removed
void xdflip();                // boxed nonbasic variables to the bound the sign of their reduced cost asks for
void xdpan();                 // Pan's phase 1
void xdpanr();                // Pan's leaving row: the largest |y_i| towards a finite bound (lpsta 2: none)
void xdupd1();                // Pan's reduced-cost update inside the pivot step
void xdfour();                // sets up the auxiliary problem of the Fourer phase 1
void xdrsbd();                // ends it: bounds and right-hand sides back, the dual infeasible count in xnif
void xdptst();                // decides on the cost perturbation (xdpmod, xdpact)
void xdpert();                // computes the perturbation xpcost
void xdpapl();                // adds the perturbation to the structural costs

// ---- settings of the dual simplex ----
inline int xdpact = 0;         // 1 while a dual cost perturbation is active
inline int xdpmod = 0;         // 1 when the dual cost perturbation is used
inline int xrectf = 200;       // devex reset interval of the dual
inline int xdrwws = 1;         // row-wise pivot rows of the dual allowed
inline int xdrtsw = 0;         // matrix of +-1 entries

}  // namespace orbe

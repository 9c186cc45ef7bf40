// engine/simplex/primal.h — the primal simplex: its run state, the main loop
// with the phase check, the pricing with its switch, the ratio tests and the
// pivot step.
//
// One call of xprim runs a bounded primal simplex on the LP state of
// engine/simplex/lpstate.h and the LU file: phase 1 on the sum of the
// infeasibilities of the basic variables, phase 2 on the objective. The phase
// changes only at a full recount after a refactorization; optimal, infeasible
// and unbounded are decided only on a fresh factorization (request 9). Every
// return path folds the counters of the run into the LP counters and restores
// xfrinv.
//
// The entering column in basis coordinates, y = xy with its list xystck
// (count xnfrac; 0 means every position), is the column of xin negated when
// xin decreases (xdirin -1): a basic value moves as x_i - theta * y_i for a
// step theta >= 0 of the entering variable in its direction.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orbe {

// ---- words of a primal run (reset by the set-up at every call) ----
inline int xpitbs = 0;       // xiter at the start of the run
inline int xpiter = 0;       // iterations of the run (one per ratio-test call)
inline int xpphas = 1;       // phase: 1 while basic positions are infeasible, 2 when feasible
inline int xpnif = 0;        // infeasible basic positions at the last full recount
inline double xpsinf = 0.0;  // sum of the infeasibilities beyond the tolerance at the last full recount
inline int xpprty = 0;       // pricing type: 0 Dantzig, 1 modified devex, 2 devex, 3 projected steepest edge
inline int xprtty = 0;       // phase-1 ratio-test type: 0 standard, 1 long step
inline int xpdzfl = 0;       // 1 forces Dantzig pricing
inline double xpobj = 0.0;   // objective of the current basis (internal minimisation sense)
inline double xpdjin = 0.0;  // reduced cost of the entering variable
inline double xpthet = 0.0;  // step length of the current iteration (never negative)
inline int xphset = 0;       // Harris-mode counter: raised on every loss of feasibility and on numerical trouble
inline int xpncan = 0;       // entries of the short candidate list
inline int xpslow = 0;       // slow-progress counter of the pricing switch
inline int xpdgrt = 0;       // pricing-switch checks that found a degenerate phase
inline double xpdvmu = 1.0;  // devex multiplier of the devex pricing with reference framework (>= 1)

// A breakpoint of the long-step ratio test: basis position (negative when the
// basic variable leaves at its upper bound), ratio, and its order of finding.
struct PrimalBreak {
  int pos;
  double ratio;
  int seq;
};

// The rest of the run state, kept between iterations of one run.
struct PrimalRun {
  int prev_phase = 1;        // phase before the last phase check
  int checks = 0;            // end-of-phase checks of the run (six lead to another refactorization)
  int pivots = 0;            // pivots of the run
  int degenerate = 0;        // degenerate pivots of the run
  int degenerate_run = 0;    // degenerate pivots since the last pivot with a step
  int losses = 0;            // losses of feasibility outside the final refactorization
  int saved_npivs = 0;       // xnpivs at set-up
  int saved_frinv = 0;       // xfrinv at set-up
  int last_refac = 0;        // xpiter at the last refactorization
  int event_iter = -1;       // xpiter of the last progress event
  double event_obj = 0.0;    // xlpobj of the last progress event
  int phset_seen = 0;        // xphset at the previous ratio-test selection
  bool factors_ok = false;   // the LU file holds the current basis (a solve may run)
  // Short candidate list of the partial pricing (1-based, xpncan entries).
  int cursor = 0;            // first list entry the next minor pass walks (0: none)
  int scan_start = 1;        // first variable of the next major pass
  std::array<int, 21> cand{};       // listed variables, by descending score
  std::array<double, 21> score{};   // their scores
  // Hypersparse mode.
  int hs_count = 0;          // entries of the steepest-edge candidate list xind1
  bool hs_rebuild = true;    // the candidate list is rebuilt at the next phase-2 pricing
  std::int32_t seed = 1;     // seed of xrandm for the random scan starts
  bool pi2_dense = true;     // xpi2 may hold entries outside rho_list (cleared densely first)
  std::vector<int> rho_list; // rows of the last sparse fill of xpi2
  int row_solves = 0;        // pivot-row solves since the last refactorization
  int minor_passes = 0;      // pricings of the run served by the short list alone
  int major_passes = 0;      // major passes of the partial pricing in the run
  long long touched = 0;     // entries read by the run's reduced costs, column lists and pivot rows
  // Pricing switch.
  int next_switch = 0;       // xpiter of the next check
  int nif_check = 0;         // xpnif at the last check
  double sinf_check = 0.0;   // xpsinf at the last check
  double obj_check = 0.0;    // xpobj at the last check
  int rtt_check = 0;         // xprtty at the last check
  int fixed_left = 0;        // fixed variables that left the basis since the last check
  int next_reset = 0;        // xpiter of the next reference-framework reset
  int reset_every = 2000;    // interval of the devex framework resets
  // Leaving-position ring (positions in xtable, viewed as integers).
  int ring_count = 0;        // entries held (at most 200)
  int ring_cursor = 0;       // slot of the latest entry (wraps from 200 to 1)
  // Scratch of the pricing and the ratio tests.
  std::vector<int> marked;          // structurals marked by the steepest-edge update
  std::vector<PrimalBreak> breaks;  // breakpoints of the long-step test
  double gamma_in = 1.0;     // framework norm of the entering column (steepest-edge update)
  double devex_gamma = 1.0;  // framework norm of the entering column for the devex multiplier
};
inline PrimalRun xprun;  // run state of the primal simplex

inline constexpr int kPrimalRing = 200;       // leaving positions the ring keeps
inline constexpr int kPrimalListPhase2 = 15;  // short-list length in phase 2
inline constexpr int kPrimalListPhase1 = 20;  // short-list length in phase 1

// ---- main loop (engine/simplex/primal.cpp) ----
void xprim();   // one run of the primal simplex on the current basis (xlptyp 0 dense, 1 hypersparse)
void xpsetu();  // set-up of a run; leaves xrtcod from xsetxx
void xpfeas();  // phase check: classifies the basic positions, leaves in xpi the phase-1 or the basic costs
void xpevnt(int final);  // LP-iteration progress event (final: -1 at the end of the run)
void xplogl();  // the primal's own iteration-log line (its column header once per process)
// Recomputes the reduced cost of the entering variable from its column in
// basis coordinates (xy after xftcol) and the costs of the phase into dj;
// true (-1) when moving it in its direction xdirin still improves beyond the
// pricing tolerance of the phase (xtold1 or xtold2, times xtolfc).
int xpdjck(double& dj);
double xpvmax(const double* v);  // largest magnitude of v(1..xm)

// ---- pricing (engine/simplex/primprc.cpp): xrtcod 0 with xin, xpdjin,
//      xdirin set, or xrtcod 1 with xin 0 when there is no candidate ----
void xpdprc();  // dense dispatch by phase and type
void xphprc();  // hypersparse dispatch
void xpdz2();   // phase 2, Dantzig, partial with the short list
void xpdx2();   // phase 2, modified devex / devex, partial with the short list
void xpdz1();   // phase 1, Dantzig, partial
void xpdx1();   // phase 1, modified devex / devex, partial
void xprfdx();  // devex with reference framework (type 2 while xpslow >= 1), both phases
void xpse1();   // phase 1, steepest edge
void xpse2();   // phase 2, steepest edge, dense scan over the reduced costs xdjsc
void xphse1();  // phase 1, steepest edge, hypersparse partial scan
void xphse2();  // phase 2, steepest edge, scan of the hypersparse candidate list
int xpbudg(int c);  // scan budget of the partial steepest-edge scans (c: list length, 1 in phase 1)
void xpseup();  // steepest-edge weights and reduced costs after a pivot, dense
void xpseuh();  // the same, hypersparse, keeping the candidate list
void xchpro();  // the pricing switch (at refactorizations)

// ---- ratio tests (engine/simplex/primrat.cpp) ----
void xpratt();  // ratio-test entry: one iteration's step, flip, rejection or pivot
void xpchuz();  // chooses and runs the test
void xpchzh();  // phase 2, two-pass Harris test
void xpchz2();  // phase 2, standard test
void xpchz1();  // phase 1, standard test
void xpchzl();  // phase 1, long-step test

// ---- pivot step (engine/simplex/primpiv.cpp) ----
void xpivst();  // basis exchange of xin against xh(ir)

// ---- big-M treatment and bound perturbation of the primal ----
void xbmini();  // big-M start: penalty costs on the infeasible basic logicals
void xbmlvg();  // big-M logical leaving the basis (in the ratio-test entry): xsbinc, xdirot
int xbmcln();   // big-M cleanup at the end-of-phase checks; true (-1) when it changed a bound or raised M
void xbminc();  // raises M; xrtcod 1 when raised
void xpperb();  // bound perturbation of the degenerate basic variables (from the pricing switch)
void xpundo();  // moves the perturbed bounds back

// ---- settings of the primal simplex ----
inline double xdjpct = 0.001;  // primal partial pricing: fraction of reduced costs
inline double xfrwgt = 50.0;   // primal partial pricing weight
inline double xppert = 1e-5;   // size of the primal bound perturbation
inline int xpswfl = 1;         // primal pricing switch
inline int xprcnt = 30;        // pricing setting of the simplex solvers
inline int xposdj = 30;        // primal partial pricing
inline int xcycsw = 1;         // primal candidate-count limit; a positive value becomes xj at each LP set-up
inline int xpspa1 = 25;        // pricing setting of the primal simplex
inline int xpspa2 = 80;        // pricing setting of the primal simplex
inline int xchpit = 300;       // iterations between pricing-switch checks

}  // namespace orbe

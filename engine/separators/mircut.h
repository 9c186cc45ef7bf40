// engine/separators/mircut.h — mixed-integer rounding cuts (family 6, "mir")
// from single rows and from aggregations of rows along continuous columns.
//
// xmircu takes start rows (mixed rows, continuous rows with a variable-bounded
// column, pure integer inequalities), loads each as the aggregated row R
// (read as a.x <= b, a row's logical standing for its nonnegative slack),
// and tries R and -R: the mixed knapsack xmirknp substitutes the continuous
// columns by their (variable) bounds into one nonnegative quantity s, the
// c-MIR search xmircmi rounds the integer part with several divisors and
// complementations (xmirrnd) and brings s back to the model's columns. When
// neither gives a cut, a further row is added to R along the continuous
// column farthest inside its bounds (xmirsel, xmiradd), up to xmirag rows.
//
// The work arrays are 25 temporary blocks of the work memory, registered in
// the block table from xfrind on for the length of one call; their
// addresses and the lengths of the lists they hold are xmirwk. Arrays are
// dense (by column or row) with explicit lists of the used indices, and are
// cleared through those lists.
//
// Cuts are staged in the classic staging area (xrowi, xcoli, xluval, xy1,
// xy2, xnzstg) as a.x <= xy2, at most xmmax cuts and xnenmx entries: the cut
// that would pass either is not staged and no further start row is taken.
#pragma once

#include <cstdint>

namespace orbe {

// The work arrays of one call (1-based) and the lists' lengths.
struct MirWork {
  double* rowaj = nullptr;        // work row W (or the selected row S), by column, xj
  std::int32_t* rowj = nullptr;   // its column list
  double* agrwaj = nullptr;       // aggregated row R, by column, xj
  std::int32_t* agrwj = nullptr;  // its column list
  double* cutaj = nullptr;        // cut being built, by column, xn
  std::int32_t* cutj = nullptr;   // its column list
  double* bcutaj = nullptr;       // best cut so far, by column, xn
  std::int32_t* bcutj = nullptr;  // its column list
  std::int32_t* jins = nullptr;   // continuous part s: columns (row slacks as xn + i)
  double* ajins = nullptr;        // continuous part s: coefficients by position (all negative)
  std::int32_t* miknj = nullptr;  // knapsack integer part: columns
  double* miknaj = nullptr;       // knapsack integer part: coefficients by column
  std::int32_t* aggrow = nullptr;   // per row: 1 while it belongs to the current aggregation
  std::int32_t* aggstck = nullptr;  // the rows of the current aggregation
  std::int32_t* mix = nullptr;      // start rows of class 4
  std::int32_t* con = nullptr;      // rows of class 5
  std::int32_t* inte = nullptr;     // start rows of class 6
  std::int32_t* covb = nullptr;     // rows of class 5 with a variable-bounded column
  std::int32_t* tcj = nullptr;      // complementation candidates
  double* tcv = nullptr;            // their keys, by column
  std::int32_t* uj = nullptr;       // per column: 1 when complemented
  std::int32_t* agrwel = nullptr;   // membership marks of R, xj
  std::int32_t* bcutel = nullptr;   // membership marks of the best cut and of the knapsack, xn
  double* crowaj = nullptr;         // saved copy of R, by column, xj
  std::int32_t* crowj = nullptr;    // its column list

  int nw = 0;            // entries of W (rowj)
  double bw = 0.0;       // right-hand side of W
  int nr = 0;            // entries of R (agrwj)
  double br = 0.0;       // right-hand side of R
  int ncr = 0;           // entries of the saved copy of R
  double bcr = 0.0;      // its right-hand side
  int nk = 0;            // knapsack columns (miknj)
  double bk = 0.0;       // knapsack right-hand side b_K
  int ns = 0;            // entries of s (jins, ajins)
  double sstar = 0.0;    // s at the LP point
  int nc = 0;            // entries of the cut (cutj)
  double rc = 0.0;       // its right-hand side
  double phi = 0.0;      // the continuous factor of the last rounding
  double eff = 0.0;      // efficacy of the last rounding or of the final cut
  int nb = 0;            // entries of the best cut (bcutj)
  int ntc = 0;           // complementation candidates (tcj)
  int nstk = 0;          // rows on aggstck
  int nmix = 0, ncon = 0, ninte = 0, ncovb = 0;  // lengths of the four row lists
  int ncut = 0;          // cuts staged in this call
  int full = 0;          // 1 once a cut did not fit the staging area: no further start row
};
inline MirWork xmirwk;  // the MIR separator's work arrays while a call runs (null pointers outside)

inline constexpr int kMirBlocks = 25;  // temporary blocks of one call

// The separator (`base` is element 1 of the work memory). xrtcod 0, or 1
// with 19 and xmemmb when the blocks do not fit (then xfresp is untouched
// and nothing else happens); whatever the closing LP re-solve leaves.
void xmircu(double* base);

// ---- the steps of one call (the blocks registered, xmirwk set) ----
// Fills mix, con, inte and covb with the rows 1 .. xmold (xmirct < 3) or
// 1 .. xm that the last row classification saw (rows above xrwtm have no
// class yet).
void xmirrcl();
// One start row r (aggstck empty): loaded as R and cleaned; both passes;
// while neither cuts, a further row aggregated (xmirsel, xmiradd; undone
// when R becomes unusable) up to xmirag rows. Its cuts are staged (ncut;
// full when one did not fit); aggstck and aggrow hold its rows.
void xmirone(int r);
// Loads row i as R: its valid entries from the row-wise copy in stored
// order, its logical by its state (+1 for state 2, -1 for state 3, none for
// an equality) and b := xmrhs(i) - xlb (state 2) or - xub of the logical.
void xmirlod(int i);
// Removes the entries of R with |a| <= xdropm, their terms bounded by the
// effective bounds; true when R is unusable (|b| >= xinf, or such a term
// without a finite bound).
bool xmircln();
// The path rule: the next row to aggregate and its multiplier lambda (0:
// none), the row pushed on aggstck and marked.
int xmirsel(double& lambda);
// R := R - lambda * S with S in rowj/rowaj (nw entries, rhs bw), then
// xmircln; its flag.
bool xmiradd(double lambda);

// ---- mixed knapsack and c-MIR rounding over W (rowj/rowaj, nw, bw) ----
// The knapsack of W under the bound rule `bsub` (1 nearer bound, 0 by
// sign): integer part miknj/miknaj (nk, bk), continuous part jins/ajins (ns,
// sstar). xrtcod 1 when it fails (the four failures, traced at xoutlv >= 4).
void xmirknp(int bsub);
// One rounding of the knapsack with right-hand side bp, s* and divisor
// delta, complementations uj: the cut of the integer part into cutj/cutaj
// (nc, rc), phi and the efficacy eff (0 when beta is within xtolin of an
// integer).
void xmirrnd(double bp, double sstar, double delta);
// Test hook of the roundings: when set, xmirrnd calls it with its
// right-hand side and divisor first. Null unless a test sets it.
inline void (*xmirobs)(double bp, double delta) = nullptr;  // observer of the roundings (tests only)
// The c-MIR search over the knapsack: divisors, halvings and
// complementations, s brought back through rows and bounds by the rule
// `bsub`, the clean-up; the cut in cutj/cutaj (nc, rc) with its efficacy
// eff. xrtcod 0 with a cut whose efficacy exceeds xdropm, else 1.
void xmircmi(int bsub);

// Effective bounds of continuous column j at the LP point (the variable
// bounds' values included), and which bound the rule `bsub` substitutes for
// coefficient a: true for the lower one.
double xmirlb(int j);
double xmirub(int j);
bool xmirlow(int j, double a, int bsub);
// The LP value of row i's slack: xx - xlb of its logical (state 2), xub -
// xx (state 3), 0 for an equality.
double xmirsv(int i);

}  // namespace orbe

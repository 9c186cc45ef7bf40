// engine/separators/flow.h — flow cover cuts (family 5, "flow cover") and
// flow path cuts (family 8, "flow path") over single-node flow sets.
//
// Root processing calls xflwcu, which lays out thirty temporary blocks and
// runs xflow: the variable-bound rows are found (xflvub), then one flow
// cover pass (xflwct >= 1) and one flow path pass (xflwpa >= 1) run over the
// usable rows, each in its orientations (an equality twice, with both
// signs). A signed row sum c_j z_j <= b is read as a flow set (xfltrf):
// items y~ = a y + g x with capacity u' (y~ <= u' x) and lower flow l',
// inflows with a plus sign and outflows with a minus sign, the binary that
// bounds a continuous column absorbed into that column's item. Each pass
// stages its cuts, hands them to the cut pool (or appends them as rows) and
// solves the LP again.
//
// The lists of one row (items, knapsack entries, the cut) are indexed from 1
// in the blocks of xflwk; a column's place in the row and in the cut is
// found through per-column marks, so that a row costs time in proportion to
// its length.
#pragma once

#include <cstdint>
#include <string>

namespace orbe {

// ---- the blocks of one call (1-based; bigm is 0-based) ----
struct FlowWork {
  double* cminz = nullptr;   // the knapsack solver's five work arrays (xmxknp + 1 each)
  double* cpsignz = nullptr;
  double* cwsignz = nullptr;
  double* ccrcz = nullptr;
  double* ccrpz = nullptr;
  double* vubv = nullptr;         // per column: v of its variable upper bound y <= v x
  std::int32_t* vubi = nullptr;   // per column: the binary x of that bound (0 none)
  double* vulv = nullptr;         // per column: v of its variable lower bound y >= v x
  std::int32_t* vuli = nullptr;   // per column: the binary of that bound (0 none)
  std::int32_t* urows = nullptr;  // per row: 1 when usable for flow cuts
  double* rowaj = nullptr;        // the signed copy of the current row: values
  std::int32_t* rowj = nullptr;   //   and columns
  std::int32_t* xstrj = nullptr;  // per item: its continuous column (0 none)
  std::int32_t* ystrj = nullptr;  // per item: its binary column (0 none)
  double* astr = nullptr;         // per item: a
  double* gstr = nullptr;         // per item: g
  double* ustr = nullptr;         // per item: capacity u' (xinf unbounded)
  double* lstr = nullptr;         // per item: lower flow l' (-xinf none)
  std::int32_t* inn1 = nullptr;   // per item: 1 inflow, 0 outflow
  double* cutaj = nullptr;        // the cut being built: coefficients
  std::int32_t* cutj = nullptr;   //   and columns
  double* r = nullptr;            // per knapsack entry: profit / weight
  std::int32_t* knpsta = nullptr; // per knapsack entry: status 0 .. 5
  std::int32_t* pos = nullptr;    // per knapsack entry: its item
  std::int32_t* indm = nullptr;   // the items whose capacities define the lifting of variant A
  double* bigm = nullptr;         // their cumulative capacities M(0), M(1), ... (0-based)
  double* rho = nullptr;          // lifting offsets rho(i)
  std::int32_t* path = nullptr;   // the rows of the current flow path
  double* pascl = nullptr;        // per path row: its scale factor
  double* ysum = nullptr;         // per path position: running sum of inflow binary values
  int ncut = 0;                   // entries of the cut list
  double cutrhs = 0.0;            // its right-hand side
};
inline FlowWork xflwk;  // the blocks of the running call of xflwcu

// ---- the driver ----
// The separator; `base` is element 1 of the work memory (handed to the LP
// solve). xrtcod: 0; 1 with 19 when the thirty blocks do not fit (xmemmb the
// megabytes up to their end, truncated; nothing else done); 6 from the row
// append; the code of the LP solve. xfresp is as at entry on every exit.
void xflwcu(double* base);
// The passes (xrtcod as xflwcu's, but for the blocks). A model with bound
// rows and no usable row sets xflwct to 0 for the rest of the run.
void xflow(double* base);
// The variable-bound rows: vubv/vubi, vulv/vuli and urows filled; the counts
// logged at xoutlv >= 3 (the tables at 5). xrtcod 1 without a variable upper
// bound, else 2 without a usable row, else 0.
void xflvub();
// The flow set of the signed row rowaj/rowj(1 .. len) into the item blocks;
// the number of items. A binary that bounds several continuous columns of
// the row is absorbed into the first of their items only (g = 0 in the
// others), so that the items add up to the row.
int xfltrf(int len);

// ---- flow cover inequalities ----
// The derivation for row i, signed into rowaj/rowj(1 .. len) with right-hand
// side b: at most one cut staged (cut number xnflcs).
void xflcov(int i, int len, double b);
// The cover of the k items: flags per item in xlink(1 .. k) and the excess
// lambda; false without a cover (the knapsack failed or lambda <= xtolin).
// The duals xpi are as at entry.
bool xflsel(int k, double b, double& lambda);
// Variant A of the cover inequality (lifted when xflwct >= 4) into the cut
// list, from b and the flags of xflsel.
void xflvra(int k, double lambda, double b);
// Variant B (lifted by phi and psi when xflwct >= 5); false when it builds
// nothing (no cover inflow above lambda).
bool xflvrb(int k, double lambda, double b);
// The lifting function alpha of variant A at z (m the items of M, p the
// first of them at the smallest capacity).
double xflalf(double z, int p, int m, double bbar, double lambda, double s, const double* bigm, const double* rho);
// The superadditive lifting functions of variant B (u the largest cover
// capacity above lambda); the interval is found directly, also for z far
// above u.
double xflphi(double z, double u, double lambda);
double xflpsi(double z, double u, double lambda);
// The violation of the cut list at the LP point: sum a_j x*_j - rhs.
double xflvio();

// ---- flow path inequalities ----
// The path search from row i (signed by s, its copy in rowaj/rowj): at most
// one cut staged (cut number xnflps).
void xflpth(int i, int s);
// The derivation over path(1 .. k): 0 staged, 1 not violated, 2 ended (an
// inconsistent item, no room).
int xflpdr(int k);
// The trace of path(1 .. k) at output level 5.
void xflptr(int k);
// An estimate of the violation of path(1 .. k) (the search does not use it).
double xflpve(int k);
// The per-column sums of the path derivation sized for n columns, clear;
// released for n < 0 (xflmks calls it).
void xflpsz(int n);

// ---- what the three share ----
// Whether column j is a 0-1 column.
bool xflbin(int j);
// v as a trace field: a blank and the shortest form of v.
std::string xflnum(double v);
// The per-column marks of the row and the cut sized for n columns, all
// clear; released for n < 0.
void xflmks(int n);
// Copies row i, times `scale`, into rowaj/rowj; its length.
int xflrow(int i, double scale);
// The cut list emptied (its marks cleared).
void xflclr();
// A new entry (col, v) at the end of the cut list.
void xflapd(int col, double v);
// v added into col's entry; a new entry when col has none and `may_append`.
void xflmrg(int col, double v, bool may_append = true);
// Whether the signed row (rowaj/rowj(1 .. len)) holds a fractional binary,
// its own or a continuous column's upper-bound binary.
bool xflfrb(int len);
// The item's binary value x-bar (1 without a binary) and flow at x*.
double xflxbr(int k);
double xflflo(int k);
// The right-hand side of row i in its <= form from its logical (sign +1);
// false for a row without one (ranged, free).
bool xflrhs(int i, double& rhs);

}  // namespace orbe

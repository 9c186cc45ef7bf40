// engine/cuts/cpool.h — the cut pool: the cuts the separators found at the
// root, waiting to be selected into the LP, with each cut's quality data, the
// cut statistics per separator family and the pool's selection settings.
//
// The pool keeps its cuts as <=-rows a.x <= rhs in a row set (a row store of
// K rows and Z positions, a transposed store of xn rows, and the sides of
// each row); the lower side is stored but never read. A cut's row number in
// the store indexes every per-cut array. The active list is a permutation of
// the row numbers 1 .. next free row - 1 whose first (active count - 1)
// positions are the live cuts (after each selection by decreasing score);
// deleted rows keep their numbers, with length 0, until the store is full
// and the pool compresses it (the live rows then become 1 .. n in their old
// order, and position i of the active list holds i).
//
// Family ids 1 .. F (F = 26) index the statistics and the family names of
// the display's name table (xsepnm, engine/cuts/sepnames.h). A cut reaches
// the pool with its family id in its separated cut (xcpadd) or through the
// classic separators' staging area (xcpadc).
//
// A pool is built in the integer phase's size-class manager (records from
// the small allocation, arrays as manager chunks, engine/pools/frame.h) by
// cpool_create, emptied by xcpini before its first store and released by
// cpool_destroy with the same manager. The integer phase holds its pool as a
// handle (xcutpl of engine/mip/cutpool.h); the operations take the record, and
// the forms of the integer driver take the handle.
#pragma once

#include <cstdint>

#include "engine/cuts/rowset.h"
#include "engine/cuts/sepcut.h"
#include "engine/pools/arrview.h"
#include "engine/pools/handles.h"
#include "engine/pools/manager.h"

namespace orbe {

inline constexpr int kCpFamilies = 26;  // separator families the pool counts (F)

// One set of the twelve per-family statistics, each an array over the
// families 1..F: counts of the cuts offered, stored and added to the LP, and
// over the cuts offered the sums (products) of their entry counts,
// violations v = a.x - rhs, distances v / ||a||, and of the arithmetic and
// geometric means of |a_j| over their continuous and their integer columns.
struct CpStats {
  ArrayView<Int4, 1> offered, accepted, added, nzsum;
  ArrayView<Real8, 1> vsum, vprod, dsum, dprod, cmean, cgeo, imean, igeo;
};
inline constexpr int kCpPhase = 0;  // the statistics of the whole integer phase
inline constexpr int kCpSel = 1;    // those of the cuts offered since the last selection

struct CutPool {
  RowSet* rows = nullptr;  // the cuts: K rows, Z positions, transposed store of xn rows, rhs and lhs

  // ---- per cut, by row number (K each) ----
  ArrayView<Real8, 1> score;    // score at the last selection; 0 when stored; -xinf for a deleted cut
  ArrayView<Int4, 1> active;    // the active list (above)
  ArrayView<Real8, 1> viol;     // a.x - rhs at the LP point of the last selection
  ArrayView<Real8, 1> objpar;   // -(c.a) / (||a|| ||c||) at storing; 0 when a norm is <= xtolzr
  ArrayView<Real8, 1> eunorm;   // ||a||_2
  ArrayView<Real8, 1> pnorm;    // (sum |a_j|^p)^(1/p)
  ArrayView<Real8, 1> supnorm;  // the p-norm over the columns with |x_j| > 1e-9, at the last selection
  ArrayView<Real8, 1> geomean;  // |prod a_j|^(q / nnz)
  ArrayView<Int4, 1> intcnt;    // columns that are integer variables (xkyint)
  ArrayView<Int4, 1> age;       // 0 stored; 1 in the LP; -1, -2, ... selections survived outside the LP
  ArrayView<Int4, 1> family;    // family id of the cut
  ArrayView<Real8, 1> first;    // work array of the duplicate filter: first coefficient
  ArrayView<Int4, 1> cls;       // work array of the duplicate filter: class label

  // ---- per family ----
  CpStats stats[2];  // kCpPhase, kCpSel
  // F x F counts of removals, entry (f, g): cuts of family f removed as
  // duplicates of, parallel to or dominated by a cut of family g.
  ArrayView<Int4, 1> dupmat, parmat, dommat;

  // ---- settings (no operation changes them) ----
  double qcap = 0.01;     // upper bound of the first quality threshold
  double lowpar = 0.1;    // parallelism above which a weak cut is removed
  double highpar = 0.5;   // parallelism at or above which a cut is removed
  double weakfr = 0.9;    // a cut is weak at a score of at most this fraction of the best
  double totfac = 1e9;    // cuts added in total at most xmold times this
  double selfac = 1e9;    // cuts added by one selection at most xmold times this
  std::int32_t pexp = 2;  // p of the p-norm and the support norm
  std::int32_t agelim = 3;  // a waiting cut is deleted at age -agelim
  std::int32_t qexp = 2;    // q of the geometric measure and of the power violation
  std::int32_t nfam = kCpFamilies;  // F
  // Weights of the score terms: violation, relative violation, distance,
  // objective parallelism, objective gain, sparsity, integer share, support
  // distance, power violation.
  double weight[9] = {0.0, 0.0, 1.0, 0.1, 0.0, 0.0, 0.1, 0.0, 0.0};
  // The selection's switches, fixed: select by score, compare no cut in the
  // LP in the parallel filter, run the duplicate filter, no dominance filter.
  static constexpr bool kSelectByScore = true;
  static constexpr bool kCompareLp = false;
  static constexpr bool kDuplicates = true;
  static constexpr bool kDominance = false;

  // ---- state ----
  double objnorm = 0.0;   // ||c||_2 over the structural columns
  double thresh = 0.0;    // quality threshold: least score of a cut added to the LP
  double best = 0.0;      // best score at the last selection
  double time = 0.0;      // seconds spent storing and selecting
  std::int32_t newcuts = 0;   // cuts stored since the last selection
  std::int32_t selno = 1;     // 1 + selections so far
  std::int32_t offered = 0;   // cuts offered
  std::int32_t accepted = 0;  // cuts stored
  std::int32_t added = 0;     // cuts added to the LP
  std::int32_t nactive = 1;   // 1 + entries of the active list that are live
  std::int32_t misses = 0;    // selections without a qualifying cut since the last lowering (0 or 1)
  std::int32_t compressions = 0;
  std::int32_t dupremoved = 0;
  std::int32_t agedout = 0;
  std::int32_t parremoved = 0;
  std::int32_t domremoved = 0;
  std::int32_t fullcuts = 0;  // cuts refused: no free row
  std::int32_t fullnz = 0;    // cuts refused: no room for their entries
  std::int32_t emptysel = 0;  // selections that found the pool empty
  std::int32_t stoptotal = 0;   // selections stopped by the total limit
  std::int32_t stopround = 0;   // selections stopped by the per-selection limit
  std::int32_t stopstage = 0;   // selections stopped because the staging area was full
  std::int32_t reductions = 0;  // lowerings of the quality threshold
  std::int32_t stopform = 0;    // selections stopped because the model reached its row capacity

  SeparatedCut* scratch = nullptr;  // the cut through which staged cuts reach the pool (row length xj)
};

// Entry (f, g) of one of the pool's F x F matrices.
inline std::int32_t& cpool_fxf(const CutPool* p, const ArrayView<Int4, 1>& m, int f, int g) {
  return m(f + (g - 1) * p->nfam);
}
// v^p for the pool's integer exponents (p >= 0).
inline double cpool_ipow(double v, int p) {
  double r = 1.0;
  for (int k = 0; k < p; ++k) r *= v;
  return r;
}
// The pool record a handle holds, and the scratch cut of the pool a handle holds (0 for none).
inline CutPool* cpool_at(Handle h) { return static_cast<CutPool*>(xhb8t4(h)); }
Handle xcpscr(Handle pool);

// ---- building and releasing ----
// Capacities of the integer phase's pool: maxcuts K := xnzero; maxnz Z :=
// trunc(xnzmax * xplmpl), 268435455 when the product is above 268435455.875.
void xcplim(std::int32_t& maxcuts, std::int32_t& maxnz);
// Builds a pool of Z positions and K cuts in the slot: the row set, the
// scratch cut, the per-cut arrays, the per-family arrays (each statistic's
// phase array, then its selection array) and the three matrices, settings
// and state at their defaults. When a part is refused everything built goes
// back, the manager's pools are compacted, and the build starts again at
// trunc(0.8 Z) and trunc(0.8 K), unless Z < 1000 or K < 100 then: the slot
// stays null. The caller's Z and K are not changed; nothing is reported.
void cpool_create(SizeClassManager* mgr, CutPool*& slot, std::int32_t& maxnz, std::int32_t& maxcuts);
void cpool_create(SizeClassManager* mgr, Handle& slot, std::int32_t& maxnz, std::int32_t& maxcuts);
// Gives every part that is present back to the manager, frees the records
// and nulls the slot; a null slot is left alone.
void cpool_destroy(SizeClassManager* mgr, CutPool*& slot);
void cpool_destroy(SizeClassManager* mgr, Handle& slot);
// Empties the pool: no cuts, the scratch cut cleared, state and statistics
// at their start values (counts and sums 0, products 1, matrices 0), the
// objective norm from the current costs.
void xcpini(CutPool* pool);
void xcpini(Handle pool);

// ---- storing ----
// Stores the cut (its family id 1..F in the separated cut) as a row a.x <=
// rhs: its statistics counted for its family, too dense cuts, cuts listing a
// logical column and cuts without a finite rhs dropped, the rest scaled to
// integral coefficients where that is cheap and rounded, its columns sorted
// ascending, its quality data recorded. The cut is changed. False only when
// the pool is full after one compression (a line at xoutlv >= 2); true when
// the cut was stored or dropped as useless (empty, a family id outside
// 1..F, too dense, a logical column, rhs xinf or more).
bool xcpadd(CutPool* pool, SeparatedCut* cut);
// Test hook of the stores: when set, xcpadd calls it with every cut it
// stores, as stored (scaled and rounded, columns ascending), and its family
// id; cuts dropped or refused are not shown. Null unless a test sets it.
inline void (*xcpobs)(const CutRow* cut, int family) = nullptr;  // observer of the stored cuts (tests only)
// Compresses the pool's row store in one pass over its used positions (and
// one over its rows): the live rows become 1 .. n in their order with their
// sides and per-cut data but the duplicate filter's work arrays, position i
// of the active list holds i; the transposed store is not touched.
void xcpcmp(CutPool* pool);
// The classic separators' hand-off: stores each run of equal xrowi values
// among the staged entries 1 .. xnzstg (the k-th run with rhs xy2(k), lower
// side -xinf, family id) into the pool xcutpl through the scratch cut
// xcpcut, and stops at the first cut the pool refuses; xrtcod is 0 at the
// end. A run with a column beyond the scratch cut's length is passed over.
// xnzstg is not changed. Nothing without a pool.
void xcpadc(int id);
// Stores one cut (columns col(1..n), coefficients a(1..n), rhs, family id)
// into the pool xcutpl through the scratch cut; xrtcod := 1 when the pool
// refuses it.
void xcpad1(const double* a, const std::int32_t* col, int n, double rhs, int id);
// Returns one set of the statistics (kCpPhase, kCpSel) to its start values.
void xcpsrs(CutPool* pool, int set);

// ---- selecting ----
// One selection at the current LP point (in the model's own units, as root
// processing holds it): nothing when the pool has added its total limit or
// holds no cut (a line each at xoutlv >= 2); after new stores the live cuts
// sorted first again and the duplicates removed; every live cut scored
// (weighted sum of violation, relative violation, distance, objective
// parallelism, objective gain, sparsity, integer share, support distance
// and power violation) and the list sorted by it; after new stores the cuts
// nearly parallel to a better one removed; every waiting cut aged, those at
// the age limit removed; the quality threshold set at the first selection
// (min(quality cap, best / 2)); the cuts reaching it added to the model
// (xcpins), or at every second miss the threshold lowered by 0.01 (a line at
// xoutlv >= 2). Then the selection number rises, the selection's statistics
// start again. xrtcod is the LP re-solve's after cuts were added; the
// selection sets no code of its own.
void xcpsel(CutPool* pool);
void xcpsel(Handle pool);  // nothing for the handle 0
// The duplicate filter: of rows with the same columns and proportional
// coefficients the weaker one goes (rho = rhs / first coefficient; first
// coefficients of both signs keep both), counted in the duplicate matrix as
// (removed, kept); needs the transposed store rebuilt from the row store
// just before. Deleted cuts leave the active list (xcpcln).
void xcpdup(CutPool* pool);
// The parallel filter over the waiting cuts of the active list sorted by
// score, with the best score set: a later cut whose |cosine| with an earlier
// one exceeds the low parallelism goes when its score is at most the weak
// fraction of the best or the cosine reaches the high parallelism, counted
// in the parallel matrix as (removed, kept). Cuts in the LP are not compared.
void xcppar(CutPool* pool);
// Deleted cuts (length 0) among the live part of the active list get score
// -xinf and go behind the others (whose order stays); the active count
// drops by their number.
void xcpcln(CutPool* pool);
// Adds the live cuts by decreasing score down to the quality threshold,
// those in the LP (age 1) passed over, to the model: staged (age 1 from
// then on, counted as added), at most within the staging area (xnenmx
// entries, xmmax cuts), the per-selection and total limits and the model's
// row capacity (a line and a stop counter each); then xaprow and, when that
// left xrtcod 0, xcrimr and the LP re-solve (xslvlp), whether or not a cut
// was staged. Staged cuts that xaprow could not append get their previous
// age back and no longer count as added. With cuts added, a count line and
// a line per family at xoutlv >= 2, and a cut-generation event per family
// when the display wants them.
void xcpins(CutPool* pool);
// A limit of cuts: trunc(xmold * factor), 1000000000 when the product is
// 2147483647 or more.
int xcplmt(double factor);

}  // namespace orbe

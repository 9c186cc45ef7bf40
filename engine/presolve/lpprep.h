// engine/presolve/lpprep.h — LP preprocessing, scaling, compaction and
// postsolve as the LP driver and the integer side call them, and the state
// words of the compacted LP.
#pragma once

#include <cstdint>
#include <vector>

namespace orbe {

// ---- compacted LP ----
// While xlpcpd is 1 the LP has xm = xmact rows (row i of the LP is the model
// row whose xrperm value is i); column j's LP entries are xjcp(j) ..
// xjcp(j) + xnenta(j) - 1, and positions 1 .. xaoff of xa/xia hold the
// removed-entry file, column j at xjcpin(j) .. xjcpin(j + 1) - 1.
inline int xlpcpd = 0;  // 1 while the LP is compacted (kept rows first, removed entries in front)
inline int xaoff = 0;   // entries of the removed-entry file in front of the compacted LP's entries
inline int xmact = 0;   // rows kept in the LP by the compaction; xm when the compaction does not run

// ---- record of the preprocessing ----
inline int xnhist = 0;  // entries of the presolve history prehis (0 without preprocessing)
inline int xpsdif = 0;  // 1: the presolve found the LP dual infeasible (lpsta 2: infeasible or unbounded)
inline int xnzstg = 0;  // matrix entries before the preprocessing (xnzero then)

// ---- side records of the preprocessing (engine/presolve/kaldr/siderec.h) ----
// Written by the presolve into the end of its work area, saved in the
// bound-information file behind the merged columns' bounds, and read back by
// every postsolve into its scratch; the address words point at the records
// only while one of the two runs (null otherwise).
inline std::int32_t* xsdint = nullptr;  // 4 integers (h, kind, p, q) per record, 1-based
inline double* xsdval = nullptr;        // 3 reals (a, v1, v2) per record, 1-based
inline int xsdcap = 0;                  // records the presolve's storage held (set by xprepr)
inline int xnside = 0;                  // records the last presolve wrote (set by xprepr, read by xpstsl)

// ---- dimension words of the presolve and the postsolve ----
inline int xpsn = 0;    // structural columns (xn)
inline int xpsm = 0;    // rows (xm for the presolve; the row count before compaction, xmorig, for the postsolve)
inline int xpsnm = 0;   // xpsn + xpsm
inline int xpsnz = 0;   // matrix entries (xnzero before the presolve; xnzmax for the postsolve core)
inline int xpscap = 0;  // capacity of the presolve's column file: xnzero + xpsfil
inline int xpsfil = 0;  // capacity of the presolve's row file and room for fill-in

// LP preprocessing (xlppre >= 0): presolve of the model in place, with the
// record the postsolve needs; lpsta 1 when it proves the LP infeasible, 2
// with xpsdif 1 when it proves it dual infeasible (which leaves the LP
// infeasible or unbounded: the presolve knows no feasible point), 0 when it
// removed everything (xlpobj = xobjcn). Failures:
// 0021 (rc 1) for too little room or a presolve that could not run; 0030,
// 0033, 0032 (rc 3) for the scratch files.
void xprepr();
// The option mask and the bound-check mode of the presolve call: the mask
// is xpreme when positive, else the model's default (1983 without integer
// structure, 3583 with fewer integer columns xmxj than columns, else 3903),
// which is also written into xpreme; the mode 2 for xlptyp <= 1, 1 for
// xlptyp 2 or integer structure, else 0.
void xprmsk(std::int32_t& mask, std::int32_t& mode);
// The progress record of LP preprocessing (at xdispl 3 or 4): removed rows,
// equality rows apart, removed columns, removed and active nonzeros, and the
// time in xpivot; the event shown and dropped.
void xprdsp();
// The "LP - preprocessing" page of the statistics file from the presolve
// statuses `stat` and the active column lengths `nenta` (1-based), and at
// xoutlv >= 2 a summary of the reduced model on the log. A statistics file
// that does not open ends it silently.
void xstprp(const std::int32_t* stat, const std::int32_t* nenta);
// The pass over inactive rows that runs instead of the preprocessing
// (xpsdif 0).
void xinrow();
// Scales the matrix by the scaling type xscale (state in xscflg).
void xscalm();
// Descales the matrix, bounds, costs and solution back to model units.
void xdscl1();
// Compacts the LP after preprocessing (xlppre >= 0 and xlpcmp >= 1).
void xcmplp();
// Maps the solution of the reduced LP back to the model and reports it;
// `base` is element 1 of the work-memory block.
void xpstsl(double* base);
// The postsolve core: replays the presolve history backwards on the model
// in the presolve's convention (logicals' bounds as row-activity bounds,
// logical values negated), with xstat 1/0 for the kept variables, and leaves
// xx for all xpsn + xpsm variables, xdjsc for the columns, xpi for the rows
// and the decisions 1 basic / 0 nonbasic in xmdact. Scratch from the driver:
// `act` (xpsm reals, the row activities), `coef` (xpsn + xpsm reals, zero
// on entry and exit) and `step` (xpsn + xpsm integers, the removal steps);
// `bit` the status bit of integer columns (19) or 0. The side records are
// replayed with the history when xpstsl has read them back (xsdint and
// xsdval set, xnside of them).
void xpscor(double* act, double* coef, std::int32_t* step, int bit);
// Before the core replays a presolved LP's history with sparser records: each
// basic logical of a row the sparser added to others leaves the basis by a
// degenerate dual step (engine/presolve/sidepivot.cpp): xpi and xdjsc move
// along that row of the basis inverse, the first nonbasic variable whose
// reduced cost reaches zero becomes basic in the decisions xstat (1/0), the
// values stay. Needs the factorization of the reduced LP's basis; the basis
// head and the factorization are left as they are.
void xpsdgp();
// Row v of the inverse of the reduced LP's basis (v basic: a column j or the
// logical xn + i) into y(1..xm), the LP's rows; false, y untouched, when v is
// not in the basis head or the factorization is not that of the head's
// basis. Reads the factorization, changes nothing (xpi3 is left clear).
bool xpsbrw(int v, double* y);
// The column of the reduced LP's column j in terms of its basis, B^-1 a_j:
// the basic variables with an entry of some size into var(0..) and their
// entries into val(0..), each of xm entries at least; returns how many (0
// when the factorization is not that of the head's basis).
int xpsbcl(int j, std::int32_t* var, double* val);
inline double xpstny = 0.0;  // the core's zero tolerance 1e-36, stored at its entry (no other reader)

// The status words of the postsolve's report for variables 1..jn from the
// core's decisions in xmdact (1 basic), whose place takes each saved status
// word: basic; else free, fixed (at its lower bound when xsense * xdjsc > 0,
// else at its upper), or at the nearer bound of xx (unscaled by xdscal when
// xscflg > 0), superbasic when more than xtolfx inside both; with xlpmip >= 1
// a structural more than xtolfx inside both bounds is basic. The words as
// the core decided them (before that last rule) are kept in xpskey, and
// their basic count in xpsbas, when the LP driver's postsolve runs
// (xbbphs <= 0).
void xpssta(int jn);
// The report of a postsolved LP answer outside the integer search: xsolst,
// or the routine xpsrep names (the LP driver's, which checks the answer
// before its solution file is written).
inline void (*xpsrep)() = nullptr;
inline std::vector<std::int32_t> xpskey;  // status words of the last postsolved LP answer, 1-based, xn + xmorig
inline int xpsbas = 0;                    // variables the postsolve core decided basic in that answer

// Accuracy of the solution in hand: xmxper := Euclidean norm of the row
// residuals xmrhs(i) - xx(xn + i) - a_i.x over the LP's active entries,
// xmxder := largest |xdjsc(j) * xdscal(j)| over the basic structurals that are
// not fixed (0 when there is none). The residuals are left in xy2.
void xpsfin();

// ---- counts and scratch files of LP preprocessing ----
inline int xmxjac = 0;         // integer columns among the active ones (LP preprocessing count)
inline int xnbin = 0;          // 0-1 columns among the active ones (LP preprocessing count)
inline int xbinar = 0;         // columns removed by LP preprocessing
inline int xnirow = 0;       // rows marked inactive

}  // namespace orbe

// engine/lu/lesolve.h — the linear-equation-system solver: square sparse
// systems A x = b and A' y = c of order n solved with the LU factorization,
// outside any LP.
//
// A is taken as a model of n rows and n structural columns whose basis is the
// whole matrix. The matrix input xptmtx lays out a memory block of its own
// (the lgs memory, apart from the work-memory block), stores A column-wise in
// the model arrays (xjcp, xnenta, xia, xa), checks it for duplicate entries
// when xchksw > 0, scales it, and sets the basis head to the identity. A
// driver then runs, in this order:
//   xptmtx                      matrix input (xlpmip := -1, the lgs mode)
//   xlufac with xnwluf = 0      classic factorization in lgs mode: no
//                               renumbering, a singular A ends with rc 5, 0650
//   xlgsol / xlgsolt, any number of times
//   xlgmem with xntsiz = -1     release of the lgs memory (xlpmip restored)
// A second xptmtx releases the block of the first. Until the next model load
// the model dimensions, the block table (entries 1..30, see xlgmem) and the
// array addresses describe the lgs memory; the address of every block it does
// not hold is null.
//
// Scale factors: xdscal(j) = s_j for column j and xdscal(n + i) = r_i for
// row i, all 1 without scaling. The stored matrix is a_ij r_i / s_j; the
// solves scale the right-hand sides and solutions to match (b times r_i, x
// divided by s_j; c divided by s_j, y times r_i).
//
// The allocation slot of the lgs memory is the one branch-and-bound uses for
// its node table, with its words xntcnt, xntsiz and xaldsc
// (engine/core/memory.h).
#pragma once

#include <cstdint>

namespace orbe {

// ---- matrix input ----
// Loads the n x n matrix of nz entries (1-based arrays): form 0 coordinate
// entries (irow(k), jcol(k), val(k)); form 1 row-wise (row i owns positions
// irow(i)..irow(i+1)-1 with columns jcol, irow has n + 1 entries); any other
// form column-wise (column j owns jcol(j)..jcol(j+1)-1 with rows irow, jcol
// has n + 1 entries). The last start entry receives nz + 1. Entries of
// magnitude at most xdropm are dropped. Failures (rc 2): n < 1, a row index
// out of range, starts out of order or a first row start below 1 give 0400;
// a column index out of range 0401; a first column start below 1 0405; a
// NaN or infinite value 0410 (xerin1 its position); a duplicate 407 (at
// xchksw > 0). xerin1 holds the offending index or start for 0400 and 0401.
void xptmtx(int& form, int& n, int& nz, std::int32_t* irow, std::int32_t* jcol, const double* val);
// Releases a held lgs memory (and a separate LU allocation made for it); with
// xntsiz = -1 that is all (xntcnt = xntsiz = 0, xlpmip restored). Otherwise
// sizes S = 100 xm + 8 xn + 12 xnzero + 4 xnenmx + 2000 elements, allocates
// them (rc 1, 0019 and "not enough mem" on standard output when refused) and
// lays out the 30 arrays; xntsiz := 8 S / 1048576 + 2, xntcnt += 1.
void xlgmem();
// Duplicate check of the stored column form against the caller's input of
// xptmtx (same arguments): rc 2, xertyp 407 and the two message lines in
// xline1/xline2 (also on standard output) for the first entry found twice.
void xchmtx(int& form, int& n, int& nz, std::int32_t* irow, std::int32_t* jcol, const double* val);

// ---- scaling ----
// Geometric scaling of the column form (jcp, ia, a) of xm rows and xn
// columns, with rmin and rmax as work (xm each): factors into f (f(j) column
// j, f(xn + i) row i), the matrix scaled in place; every column's largest
// entry becomes 1 and none exceeds 1. xscflg := 2.
void xlgscl(const std::int32_t* jcp, const std::int32_t* ia, double* a, double* rmin, double* rmax, double* f);
// Row-maximum scaling: each row divided by its largest entry (rows whose
// largest entry is at most xdropm keep 1), w (xm) as work. xscflg := 1.
void xlgsc1(const std::int32_t* jcp, const std::int32_t* ia, double* a, double* w, double* f);
// The scaling step of the input: every factor 1, then by xscale the
// row-maximum (1) or the geometric method (>= 2) on the stored matrix.
void xlgscs();

// ---- solves ----
// A calls before the factorization, without lgs memory or with n other than
// the order of the stored matrix fail: rc 6 with 500, or rc 2 with 0400 and
// xerin1 = n. A call after a failure (xrtcod not 0) returns at once and leaves
// its outputs as they were.
// Solves A x = b with one step of iterative refinement; rnorm is the largest
// |r_i (b - A x)_i| when xchksw >= 2, else 0.
void xlgsol(int& n, const double* b, double* x, double& rnorm);
// One refinement step for the scaled solution x (by basis position): the
// residual of the scaled system goes through a forward solve into xbxx.
void xlgref(double* x, const double* b);
// Largest magnitude of the residual r_i b_i - (stored A x)_i for a scaled x
// (0 for n < 1); nz is not read.
void xlgres(double& rnorm, int& n, int& nz, const double* x, const double* b);
// Largest |c_j / s_j - (stored A' xx)_j| for the scaled solution in xx
// (0 for n < 1); nz is not read.
// Solves A' y = c with one step of iterative refinement; rnorm is the
// largest |(A' y - c)_j| / s_j when xchksw >= 2, else 0. The scaled solution
// y_i / r_i stays in xx.
void xlgsolt(int& n, const double* c, double* y, double& rnorm);
// Largest |(stored A' xx)_j - c_j / s_j| for the scaled solution in xx; nz is
// not read.
void xlgrest(double& rnorm, int& n, int& nz, const double* c);

// ---- set-up from caller arrays ----
// Checks and sets up a square matrix of order xm held in caller arrays (no
// lgs memory): by xinfor, 1 column starts jcp (compressed in place at
// xchksw > 0), 2 coordinate entries (ia, ja, a; xnzero of them) sorted into
// jcp; then duplicate check, basis head h = 1..xm, inact = 0, column lengths
// nenta. mark (xm) is work. Failures have rc 1: order out of range 0400, an
// empty column or a start not increasing 427, a row index 0408, a column
// index 0428, a duplicate 0407 (with "ert 407 i j" on standard output), a NaN
// or infinite value 0410.
void xlgchk(std::int32_t* jcp, double* a, std::int32_t* ia, std::int32_t* ja, std::int32_t* mark,
            std::int32_t* h, std::int32_t* nenta, std::int32_t* inact);

// ---- lifetime ----
// Frees the lgs memory and the separate LU allocation made for it, clears the
// addresses into them and the slot's words; safe to call at any time.
void xlgfre();
// Engine start (the LU's reset routine calls it): frees what xlgfre frees.
void xrsles();

}  // namespace orbe

// engine/simplex/crash.h — the crash start basis and the bound propagation
// over the rows that it shares with the bound reduction for the dual simplex.
//
// Both work before the first factorization and borrow LU and solver blocks
// as scratch (their contents are lost; the next factorization rebuilds them):
//   xcoli, xluval, xrstrt, xnentr  row-wise copy of the active matrix (the LU
//                                  file must hold xnzero entries)
//   xbxx                           row limit b_i: the upper row bound for a row
//                                  of type 2, the lower one for types 3 and 4
//   xpivro, xpivco                 per row: infinite contributions to the
//                                  maximum and to the minimum activity
//   xy1, xy2                       per row: finite part of the maximum and of
//                                  the minimum activity
//   xnentc, xcstrt                 per row: changed mark; rows changed in the
//                                  current sweep
//   xdjsc (as integers)            the two row queues (1..xm and xm+1..2xm);
//                                  afterwards the crash priorities
//   xx, xwork                      bounds saved by the crash: upper bound of
//                                  column j in xx(j), the k-th saved lower bound
//                                  in xx(xn + k) for column xwork(k)
//
// A row of type 3 or 4 (a.x >= b) can raise lower bounds of its columns
// through its maximum activity, a row of type 2 or 4 (a.x <= b) lower upper
// bounds through its minimum activity. Only columns that are not removed
// (xstat >= -1) are in the copy; fixed columns add finite terms but never an
// infinite contribution; zero entries add nothing.
#pragma once

#include <cstdint>

namespace orbe {

// ---- the crash ----
// The crash start basis (xstart 1 and 5): xh(1..xm), bits 22 and 23 of every
// xkey, xnlgbs and the logicals' costs 0; the bounds are those on entry.
// xrtcod 1 with message 0005 when the LU file cannot hold the row copy (only
// bits 21 and 23 of the structurals touched), 6 with message 1100 when a
// placed position lacks the basic bit, 3 after a failed statistics write.
void xcrash();
// Stage 1: bounds tightened temporarily by the propagation; the earlier
// bounds kept in xx and xwork and marked by bits 23 and 21. Returns the
// number of saved lower bounds, or -1 after message 0005.
int xcrbnd();
// Stage 4: the structural columns in the ranked order xlist(1..xn) are placed
// into the empty positions (xh 0) of the logical basis; rcount(i) is the
// length of row i. The xcratp >= 1 rule places in one pass.
void xcrstr(const std::int32_t* xlist, const std::int32_t* rcount);

// ---- the row-wise copy ----
// Row-wise copy of the active matrix: the entries of every column with
// stat(j) >= -1 (positions jcp(j) .. jcp(j) + nenta(j) - 1 of ia and a) into
// col/aout by rows; rstart(1) = 1, rstart(xm + 1) one past the last entry,
// rlen(i) the length of row i; each row lists its entries in decreasing
// column order.
void xrwcpy(const std::int32_t* jcp, const std::int32_t* ia, std::int32_t* col, std::int32_t* rstart,
            std::int32_t* rlen, const double* a, double* aout, const std::int32_t* stat,
            const std::int32_t* nenta);

// True when the LU file can take the row copy (its arrays placed first when
// they live outside the work memory and are not there yet); otherwise
// xrtcod 1 with message 0005 (xerin1 xnzero, xerin2 xlenlu), or the failure
// of the placement.
bool xrwfit();

// ---- the propagation shared with the bound reduction ----
// How a propagation treats the bounds it implies.
struct RowPropRules {
  int limit;             // a row serves while its infinite count is at most this (crash 0, reduction 1)
  double min_gain;       // a candidate must move its bound by more than this
  std::int32_t ub_mark;  // xkey bit on a column whose upper bound was changed
  bool save;             // keep the earlier bounds in xx and xwork for the restore
};
// Candidates accepted by a propagation (including those the bound steps then
// leave alone because they would cross the opposite bound), the number of
// lower bounds saved, and the work done.
struct RowPropCounts {
  int nl = 0;
  int nu = 0;
  int saved = 0;
  int sweeps = 0;          // sweeps made
  int changed = 0;         // rows marked changed, summed over the sweeps
  std::int64_t visited = 0;  // matrix entries read after the first sweep (rows served, columns moved, parts
                             // recomputed); the first serves every bounding row once
};
inline RowPropCounts xcrpct;  // counts of the last propagation (crash or bound reduction)

// Runs the propagation on the row copy and the row limits already in place
// (xrwcpy, xrwrhs into xbxx): activity parts, queues, at most 20 sweeps.
// Bits 21 and the ub_mark must be clear on every structural.
RowPropCounts xcrprp(const RowPropRules& rules);

// ---- settings of the crash ----
inline int xcratp = 0;         // crash type (no parameter line sets it)

}  // namespace orbe

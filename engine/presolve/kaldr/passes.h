// engine/presolve/kaldr/passes.h — one presolve step: its working state, the
// routines every reduction shares and the reductions themselves.
//
// A step builds the row file and the row activity bounds from the column
// file, then runs the reductions over two work lists (columns and rows) until
// both are empty, and ends with the closing passes. Pass numbers, which are
// also the marks the reductions leave on what they touch: 1 row singletons
// (ROWSNG), 2 column singletons (COLSNG), 3 row activity (ROWACT), 4 cheap
// dual (CHEPDU), 5 dual (DUCHEK), 6 bounds (BNDCHK), 7 duplicate rows and
// columns (ROWDUP, COLDBL), 8 doubleton rows (DBLROW). Option mask bits: 1
// ROWSNG, 2 COLSNG, 4 ROWACT, 8 CHEPDU, 16 DUCHEK, 32 BNDCHK, 64 ROWDUP and
// COLDBL, 128 DBLROW.
//
// Active parts: column j's active entries are colbeg[j]..colend[j] of the
// column file, row i's are rowbeg[i]..rowend[i] of the row file (whose value
// of slot k sits at colval slot nz + 1 + k). Taking an entry out of an active
// part swaps it with the part's last entry and shortens the part by one.
//
// Work lists: unordered arrays with a count; an item's list mark is 0 after
// the set-up, p when pass p last touched it and negative while it is not
// listed. Candidates: the items the next reduction examines, with a candidate
// mark of at least 0 while listed as a candidate and -1 otherwise.
//
// Status codes a reduction writes: -2 - p for an item removed by pass p; the
// partner codes -13 - j (a singleton row of column j) and -19 - k (a
// duplicate of column k, or of row c with k = n + c). Every removal appends
// the item to prehis (j for a column, n + i for a row).
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/presolve/kaldr/presolve.h"

namespace orbe {

// The zero test of the reductions' coefficients and their relative
// tolerance for ratios.
constexpr double kCoefTol = 1e-15;

struct PassStep {
  PassStep(PresolveContext& context, PresolveArrays& arrays);

  PresolveContext& ctx;
  PresolveArrays& a;
  const std::int32_t n, m;
  const std::int32_t nz;  // entries of the column file
  double* rowval;         // rowval[k]: value of row-file slot k
  std::int32_t* rowbeg;   // rowbeg[i]..rowend[i]: row i's active part in the row file
  std::int32_t* rowend;
  double* minsum;         // finite part of row i's minimum activity
  CountView mincnt;       // infinite contributions to it
  double* maxsum;         // finite part of row i's maximum activity
  CountView maxcnt;       // infinite contributions to it
  std::int32_t* collist;  // column list collist[1..ncols], marks colmark[j]
  std::int32_t* rowlist;  // row list rowlist[1..nrows], marks rowmark[i]
  std::int32_t* colmark;
  std::int32_t* rowmark;
  std::int32_t ncols = 0, nrows = 0;
  std::int32_t* cand;      // candidates cand[1..ncand]; pass 5's rows at cand[n + 1..n + nrowcand]
  std::int32_t* colcand;   // candidate marks of the columns
  std::int32_t* rowcand;   // candidate marks of the rows
  std::int32_t ncand = 0;  // negative: minus where a reduction stopped (j, or n + i for row i)
  std::int32_t nrowcand = 0;
  bool candrows = false;     // cand[1..ncand] holds rows (else columns)
  std::int32_t refresh = 0;  // calls of listupd in this step

  bool active(std::int32_t k) const { return a.stat[k] > -2; }
  bool infinite(double bound) const { return std::fabs(bound) > ctx.BIG; }
  bool integer(std::int32_t j) const { return a.mdact[j] >= 1; }  // integer or special: no continuous column
  bool integral(std::int32_t j) const { return a.mdact[j] == kIntegralColumn; }
  std::int32_t collen(std::int32_t j) const { return a.end[j] - a.beg[j] + 1; }
  std::int32_t rowlen(std::int32_t i) const { return rowend[i] - rowbeg[i] + 1; }

  // Gives column j (row i) the list mark p, listing it when it was not.
  void list_col(std::int32_t j, std::int32_t p) {
    if (colmark[j] < 0) collist[++ncols] = j;
    colmark[j] = p;
  }
  void list_row(std::int32_t i, std::int32_t p) {
    if (rowmark[i] < 0) rowlist[++nrows] = i;
    rowmark[i] = p;
  }
  // Makes column j (row i) a candidate with the given mark unless it is one.
  void cand_col(std::int32_t j, std::int32_t mark) {
    if (colcand[j] >= 0) return;
    colcand[j] = mark;
    cand[++ncand] = j;
  }
  void cand_row(std::int32_t i, std::int32_t mark) {
    if (rowcand[i] >= 0) return;
    rowcand[i] = mark;
    cand[++ncand] = i;
  }
  // Takes the first candidate: its mark becomes -1, the last moves in front.
  std::int32_t take_cand(std::int32_t* marks) {
    const std::int32_t e = cand[1];
    marks[e] = -1;
    cand[1] = cand[ncand--];
    return e;
  }
  // Appends item k to the history with status `code`.
  void remove(std::int32_t k, std::int32_t code) {
    a.prehis[++*a.nhist] = k;
    a.stat[k] = code;
  }
  // Stops the step on infeasibility at item k (j, or n + i): result 3 dual, 4 primal.
  void stop(std::int32_t k, std::int32_t result) {
    ncand = -k;
    *a.result = result;
  }
  // Adds (+1) or subtracts (-1) column j's share of the activity bounds with the given bounds.
  void col_activity(std::int32_t j, double upper, double lower, std::int32_t sign) {
    actadd(ctx, a.beg[j], a.end[j], upper, lower, a.rowind, a.colval, maxcnt, maxsum, mincnt, minsum, sign);
  }
  // Moves column j's upper (sign +1) or lower (-1) bound in the activity bounds.
  void col_bound(std::int32_t j, double oldv, double newv, std::int32_t sign) {
    actbnd(ctx, a.beg[j], a.end[j], oldv, newv, a.rowind, a.colval, maxcnt, maxsum, mincnt, minsum, sign);
  }
};

// ---- the routines every reduction shares ----

// One of the two files by its arrays: line l's active part is
// beg[l]..end[l], with crossing indices index[] and values value[].
struct LineFile {
  std::int32_t* beg;
  std::int32_t* end;
  std::int32_t* index;
  double* value;
};
inline LineFile column_file(PassStep& st) { return {st.a.beg, st.a.end, st.a.rowind, st.a.colval}; }
inline LineFile row_file(PassStep& st) { return {st.rowbeg, st.rowend, st.a.colind, st.rowval}; }

// The set-up of a step: everything active gets status 0 and is listed with
// mark 0, every column split into its active part (removed columns 0/0), the
// row file built in ascending column order, the activity bounds summed and
// the first candidates (pass 1) listed.
void presolve_setup(PassStep& st);
// Refreshes the lists for pass p and builds its candidates (see the header).
void listupd(PassStep& st, std::int32_t p);
// Takes the removed item k (column j, or n + i for row i) out of the active
// parts of its crossing lines; with `update`, subtracts entry * value from
// the crossing vector (the row constants for a column, the costs for a row).
void remline(PassStep& st, std::int32_t k, double value, bool update);
// Recomputes every row's activity bounds from the active columns.
void recount(PassStep& st);
// The count line of a reduction that removed something.
void count_line(PassStep& st, const char* tag, std::int32_t columns, std::int32_t rows);
// Bucket 1..nm of a line with crossing indices index[first..last]: their sum
// in unsigned 32-bit arithmetic modulo nm, plus 1 (duplicates share one).
std::int32_t line_bucket(const std::int32_t* index, std::int32_t first, std::int32_t last, std::int32_t nm);

// The duplicate searches of rows and of columns share these. Lines of the
// file f are items offset + l (0 for columns, n for rows).
// Chains the active non-empty lines by bucket, each chain in ascending order
// (head per bucket, link per line).
void chain_lines(PassStep& st, const LineFile& f, std::int32_t count, std::int32_t offset, std::int32_t* head,
                 std::int32_t* link);
// Stamps the crossing lines of line l's entries above TZER with l and keeps
// the entries in value.
void stamp_line(const PassStep& st, const LineFile& f, std::int32_t l, std::int32_t* stamp, double* value);
// Whether line k of the same length as the stamped line l has all its
// crossings stamped with l and the entries of l in one ratio to its own
// (within (|ratio| + 1) * 1e-15): line l = ratio * line k.
bool same_multiple(const PassStep& st, const LineFile& f, std::int32_t l, std::int32_t k, const std::int32_t* stamp,
                   const double* value, double& ratio);
// After the search: the crossing lines of the lines removed since history
// entry `first` drop the entries of removed items from their active parts,
// each crossing line once (its done mark then -1).
void drop_removed(PassStep& st, std::int32_t first, const LineFile& own, const LineFile& crossing,
                  std::int32_t own_offset, std::int32_t crossing_offset, std::int32_t* done);

// ---- the reductions ----

void ROWSNG(PassStep& st);  // pass 1: singleton rows become bounds of their column
void COLSNG(PassStep& st);  // pass 2: continuous singleton columns leave with their row
void ROWACT(PassStep& st);  // pass 3: redundant and forcing rows
void CHEPDU(PassStep& st);  // pass 4: columns every row and the cost push one way
void DUCHEK(PassStep& st);  // pass 5: row dual bounds and columns fixed by their reduced cost
void BNDCHK(PassStep& st);  // pass 6: implied primal bounds, infeasibility, fixings
void ROWDUP(PassStep& st);  // pass 7: rows that are multiples of another
void DBLROW(PassStep& st);  // pass 8: two-entry equality rows free one column
void COLDBL(PassStep& st);  // pass 7: columns that are multiples of another

}  // namespace orbe

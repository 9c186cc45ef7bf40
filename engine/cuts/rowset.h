// engine/cuts/rowset.h — composites over the row store and the cut row:
//
// RowSet      a set of cut rows: a row store of their coefficients, the
//             transposed store (optional: one row per column listing the
//             rows that use it), and the rhs and lhs of each row (each
//             optional). The cut pool keeps its cuts in one, the zero-half
//             separator its row system.
// CutPair     a cut row travelling with a second sparse row and a scalar
//             (the tableau separators' rows: the second row holds the
//             multipliers of the cut row).
// RowSetPair  cut pairs row by row: the cut rows in a first store, the
//             scalars in an array (optional), the second rows in a second
//             store. It keeps no bounds.
//
// Row i of a set is row i of its first store; the arrays and the second
// store use the same numbers. The operations that store a row or a pair
// answer false when it does not fit after one compression, and then store
// nothing of it. Builders and releasers are in engine/cuts/rowobj.h.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/cuts/cutrow.h"
#include "engine/cuts/rows.h"
#include "engine/cuts/rowstore.h"
#include "engine/cuts/sepcut.h"
#include "engine/pools/arrview.h"

namespace orbe {

struct RowSet {
  RowStore* rows = nullptr;        // the coefficients, one row per cut
  RowStore* transposed = nullptr;  // one row per column: the rows with an entry there (may be null)
  ArrayView<Real8, 1> rhs;         // rhs of each row (optional)
  ArrayView<Real8, 1> lhs;         // lhs of each row (optional)
};

struct RowSetPair {
  RowStore* first = nullptr;   // the cut rows of the pairs
  ArrayView<Real8, 1> scal;    // the scalar of each pair (optional)
  RowStore* second = nullptr;  // the second rows of the pairs
};

struct CutPair {
  CutRow* cut = nullptr;        // the cut row with its sides and id
  SparseRow* second = nullptr;  // the second row
  double scalar = 0.0;          // the pair's scalar
};

// ---- RowSet: the row store's operations on its two stores ----
inline int rowset_nextrow(const RowSet* s) { return rowstore_nextrow(s->rows); }
inline void rowset_setnextrow(RowSet* s, int v) { rowstore_setnextrow(s->rows, v); }
inline void rowset_incrow(RowSet* s) { rowstore_incrow(s->rows); }
inline int rowset_nextpos(const RowSet* s) { return rowstore_nextpos(s->rows); }
inline void rowset_setnextpos(RowSet* s, int v) { rowstore_setnextpos(s->rows, v); }
inline void rowset_incpos(RowSet* s) { rowstore_incpos(s->rows); }
inline double rowset_val(const RowSet* s, int p) { return rowstore_val(s->rows, p); }
inline void rowset_setval(RowSet* s, int p, double v) { rowstore_setval(s->rows, p, v); }
inline int rowset_col(const RowSet* s, int p) { return rowstore_col(s->rows, p); }
inline void rowset_setcol(RowSet* s, int p, int j) { rowstore_setcol(s->rows, p, j); }
inline int rowset_start(const RowSet* s, int i) { return rowstore_start(s->rows, i); }
inline void rowset_setstart(RowSet* s, int i, int p) { rowstore_setstart(s->rows, i, p); }
inline int rowset_len(const RowSet* s, int i) { return rowstore_len(s->rows, i); }
inline void rowset_setlen(RowSet* s, int i, int n) { rowstore_setlen(s->rows, i, n); }
inline bool rowset_fits(const RowSet* s, int r, int z) { return rowstore_fits(s->rows, r, z); }
inline void rowset_delrow(RowSet* s, int i) { rowstore_delrow(s->rows, i); }
inline void rowset_compress(RowSet* s) { rowstore_compress(s->rows); }
inline int rowset_tnextrow(const RowSet* s) { return rowstore_nextrow(s->transposed); }
inline void rowset_tsetnextrow(RowSet* s, int v) { rowstore_setnextrow(s->transposed, v); }
inline void rowset_tincrow(RowSet* s) { rowstore_incrow(s->transposed); }
inline int rowset_tnextpos(const RowSet* s) { return rowstore_nextpos(s->transposed); }
inline void rowset_tsetnextpos(RowSet* s, int v) { rowstore_setnextpos(s->transposed, v); }
inline void rowset_tincpos(RowSet* s) { rowstore_incpos(s->transposed); }
inline double rowset_tval(const RowSet* s, int p) { return rowstore_val(s->transposed, p); }
inline void rowset_tsetval(RowSet* s, int p, double v) { rowstore_setval(s->transposed, p, v); }
inline int rowset_tcol(const RowSet* s, int p) { return rowstore_col(s->transposed, p); }
inline void rowset_tsetcol(RowSet* s, int p, int j) { rowstore_setcol(s->transposed, p, j); }
inline int rowset_tstart(const RowSet* s, int i) { return rowstore_start(s->transposed, i); }
inline void rowset_tsetstart(RowSet* s, int i, int p) { rowstore_setstart(s->transposed, i, p); }
inline int rowset_tlen(const RowSet* s, int i) { return rowstore_len(s->transposed, i); }
inline void rowset_tsetlen(RowSet* s, int i, int n) { rowstore_setlen(s->transposed, i, n); }
inline bool rowset_tfits(const RowSet* s, int r, int z) { return rowstore_fits(s->transposed, r, z); }
inline void rowset_tdelrow(RowSet* s, int i) { rowstore_delrow(s->transposed, i); }
inline void rowset_tcompress(RowSet* s) { rowstore_compress(s->transposed); }
inline bool rowset_taddrow(RowSet* s, const SparseRow* row) { return rowstore_append(s->transposed, row); }
inline bool rowset_tsetrow(RowSet* s, const SparseRow* row, int i) { return rowstore_setrow(s->transposed, row, i); }

// ---- RowSet: its own operations ----
void rowset_init(RowSet* s);  // empties both stores
inline double rowset_rhs(const RowSet* s, int i) { return s->rhs(i); }
inline void rowset_setrhs(RowSet* s, int i, double v) { s->rhs(i) = v; }
inline double rowset_lhs(const RowSet* s, int i) { return s->lhs(i); }
inline void rowset_setlhs(RowSet* s, int i, double v) { s->lhs(i) = v; }
// Appends the cut's row; on success the new row's sides go into the arrays
// that exist.
bool rowset_addcut(RowSet* s, const CutRow* cut);
// Stores the cut's row as row i; on success its sides go into the arrays
// that exist.
bool rowset_setcut(RowSet* s, const CutRow* cut, int i);
// Adds row i to the cut's row (not cleared first); its sides from the
// arrays that exist (else left as they are); id := i.
void rowset_getcut(const RowSet* s, CutRow* cut, int i);
// Adds row i of the transposed store to the tagged row; tag := i.
void rowset_tgetrow(const RowSet* s, TaggedRow* t, int i);
// Row i leaves the transposed rows of its columns.
inline void rowset_unlink(RowSet* s, int i) { rowstore_unlink(s->rows, s->transposed, i); }
// Column row i of the transposed store leaves the rows that list it.
inline void rowset_tunlink(RowSet* s, int i) { rowstore_unlink(s->transposed, s->rows, i); }

// ---- RowSet: further operations kept with the type ----
// Told of each deleted row with the row kept in its place.
using RowDeleted = std::function<void(int deleted, int kept)>;
// Deletes the weaker row of every pair of parallel rows (coefficients
// positively proportional within a relative 1e-9; the weaker has the larger
// rhs after scaling to the other, the later one of equals); rows are
// compared within groups of equal pattern, found by a scatter of their
// columns. Deleted rows leave the transposed store first when it is built.
// Returns the deletions.
int rowset_duprow(RowSet* s, const RowDeleted& report = {});
// Deletes every row dominated by another: both with a positive rhs, and
// every coefficient scaled by its rhs at most the other's (absent entries
// 0), the columns where they differ nonnegative in the LP (xgetlb >= 0) so
// that the other row implies it. Returns the deletions.
int rowset_domrow(RowSet* s, const RowDeleted& report = {});
// Rows i and j state the same constraint up to a positive scaling: equal
// coefficients after dividing by their rhs (by 1 when both are 0), the lhs
// compared the same way; row i is also tried reversed (-a, its sides
// exchanged and negated).
bool rowset_parrow(const RowSet* s, int i, int j);

// ---- RowSetPair ----
void rspair_init(RowSetPair* s);           // empties both stores
bool rspair_isempty(const RowSetPair* s);  // both stores empty
inline int rspair_nextrow(const RowSetPair* s) { return rowstore_nextrow(s->first); }
inline void rspair_setnextrow(RowSetPair* s, int v) { rowstore_setnextrow(s->first, v); }
inline int rspair_nextpos(const RowSetPair* s) { return rowstore_nextpos(s->first); }
inline void rspair_setnextpos(RowSetPair* s, int v) { rowstore_setnextpos(s->first, v); }
inline double rspair_val(const RowSetPair* s, int p) { return rowstore_val(s->first, p); }
inline void rspair_setval(RowSetPair* s, int p, double v) { rowstore_setval(s->first, p, v); }
inline int rspair_col(const RowSetPair* s, int p) { return rowstore_col(s->first, p); }
inline void rspair_setcol(RowSetPair* s, int p, int j) { rowstore_setcol(s->first, p, j); }
inline int rspair_start(const RowSetPair* s, int i) { return rowstore_start(s->first, i); }
inline void rspair_setstart(RowSetPair* s, int i, int p) { rowstore_setstart(s->first, i, p); }
inline int rspair_len(const RowSetPair* s, int i) { return rowstore_len(s->first, i); }
inline void rspair_setlen(RowSetPair* s, int i, int n) { rowstore_setlen(s->first, i, n); }
inline double rspair_scal(const RowSetPair* s, int i) { return s->scal(i); }
inline void rspair_setscal(RowSetPair* s, int i, double v) { s->scal(i) = v; }
// Appends a pair: false for a pair whose cut has no entries, or when it
// does not fit after compressing both stores once.
bool rspair_add(RowSetPair* s, const CutPair* pair);
// Stores a pair as pair i (each side in place or at the end); false when a
// side is not ready after compressing both stores once.
bool rspair_setpair(RowSetPair* s, const CutPair* pair, int i);
void rspair_delpair(RowSetPair* s, int i);  // deletes row i in both stores
// Adds pair i to the pair's rows (not cleared first); scalar from the
// array (0 without one); rhs and lhs 0 (no bounds kept); id := i.
void rspair_getpair(const RowSetPair* s, CutPair* pair, int i);
void rspair_compress(RowSetPair* s);  // compresses both stores

// ---- CutPair ----
void cutpair_init(CutPair* p);           // both rows cleared, scalar 0
bool cutpair_isempty(const CutPair* p);  // the cut and the second row empty, |scalar| <= 1e-9
inline double cutpair_scal(const CutPair* p) { return p->scalar; }
inline void cutpair_setscal(CutPair* p, double v) { p->scalar = v; }
// Scales the cut by f (cutrow_round without options) and the scalar by
// |f|; the second row is not scaled.
void cutpair_round(CutPair* p, double f);
// pair := pair + b other: the cut rows combined with the factors 1 and b
// (cutrow_comb), the second rows and the scalars alike; nothing when
// |b| <= 1e-9.
void cutpair_addmul(CutPair* p, const CutPair* other, double b);
inline int cutpair_id(const CutPair* p) { return cutrow_id(p->cut); }
inline void cutpair_setid(CutPair* p, int i) { cutrow_setid(p->cut, i); }
inline double cutpair_get(const CutPair* p, int j) { return cutrow_get(p->cut, j); }
inline void cutpair_setval(CutPair* p, int j, double v) { cutrow_setval(p->cut, j, v); }
inline int cutpair_index(const CutPair* p, int k) { return cutrow_index(p->cut, k); }
inline void cutpair_setidx(CutPair* p, int k, int j) { cutrow_setidx(p->cut, k, j); }
inline bool cutpair_marked(const CutPair* p, int j) { return cutrow_marked(p->cut, j); }
inline void cutpair_mark(CutPair* p, int j) { cutrow_mark(p->cut, j); }
inline void cutpair_unmark(CutPair* p, int j) { cutrow_unmark(p->cut, j); }
inline int cutpair_nnz(const CutPair* p) { return cutrow_nnz(p->cut); }
inline void cutpair_setnnz(CutPair* p, int n) { cutrow_setnnz(p->cut, n); }
inline void cutpair_incnnz(CutPair* p) { cutrow_incnnz(p->cut); }
inline double cutpair_rhs(const CutPair* p) { return cutrow_rhs(p->cut); }
inline void cutpair_setrhs(CutPair* p, double v) { cutrow_setrhs(p->cut, v); }
inline double cutpair_lhs(const CutPair* p) { return cutrow_lhs(p->cut); }
inline void cutpair_setlhs(CutPair* p, double v) { cutrow_setlhs(p->cut, v); }
inline void cutpair_set(CutPair* p, int j) { cutrow_set(p->cut, j); }
inline void cutpair_set(CutPair* p, int j, double v) { cutrow_set(p->cut, j, v); }
inline void cutpair_unmarkall(CutPair* p) { cutrow_unmarkall(p->cut); }
inline bool cutpair_nomark(const CutPair* p) { return cutrow_nomark(p->cut); }
inline double cutpair_sqnorm(const CutPair* p) { return cutrow_sqnorm(p->cut); }
inline double cutpair_sqnrmc(const CutPair* p) { return cutrow_sqnrmc(p->cut); }
inline double cutpair_sqnrms(const CutPair* p) { return cutrow_sqnrms(p->cut); }
inline double cutpair_sqnrmi(const CutPair* p) { return cutrow_sqnrmi(p->cut); }
inline bool cutpair_clean(CutPair* p) { return cutrow_clean(p->cut); }
inline void cutpair_cmplmt(CutPair* p) { cutrow_cmplmt(p->cut); }
inline void cutpair_uncmpl(CutPair* p) { cutrow_uncmpl(p->cut); }
inline void cutpair_sortix(CutPair* p, int& first) { cutrow_sortix(p->cut, first); }
inline bool cutpair_dynchk(CutPair* p) { return cutrow_dynchk(p->cut); }
inline bool cutpair_hassml(const CutPair* p, double tol) { return cutrow_hassml(p->cut, tol); }
inline bool cutpair_hasdup(const CutPair* p) { return cutrow_hasdup(p->cut); }
inline void cutpair_dropz(CutPair* p) { cutrow_dropz(p->cut); }
inline double cutpair_dot(const CutPair* p, const CutPair* q) { return cutrow_dot(p->cut, q->cut); }
inline double cutpair_dotc(const CutPair* p, const CutPair* q) { return cutrow_dotc(p->cut, q->cut); }
inline double cutpair_dots(const CutPair* p, const CutPair* q) { return cutrow_dots(p->cut, q->cut); }
inline double cutpair_dot2(const CutPair* p, const CutPair* q) { return cutrow_dot2(p->cut, q->cut); }
inline double cutpair_2get(const CutPair* p, int j) { return sprow_get(p->second, j); }
inline void cutpair_2setval(CutPair* p, int j, double v) { sprow_setval(p->second, j, v); }
inline int cutpair_2index(const CutPair* p, int k) { return sprow_index(p->second, k); }
inline void cutpair_2setidx(CutPair* p, int k, int j) { sprow_setidx(p->second, k, j); }
inline void cutpair_2set(CutPair* p, int j) { sprow_set(p->second, j); }
inline void cutpair_2set(CutPair* p, int j, double v) { sprow_set(p->second, j, v); }

}  // namespace orbe

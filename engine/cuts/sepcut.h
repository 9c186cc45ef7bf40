// engine/cuts/sepcut.h — the separated cut (a cut row with the family that
// produced it and its distance from the LP point, the form in which a
// separator hands a cut to the cut pool) and the tagged row (a sparse row
// with its owner's number for it); and a debug check of cuts against a
// known integer solution.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/cuts/cutrow.h"
#include "engine/cuts/rows.h"
#include "engine/cuts/sprow.h"

namespace orbe {

struct SeparatedCut {
  CutRow* cut = nullptr;  // the cut (a <=-row with its rhs)
  std::int32_t sep = -1;  // family 1..26 of the separator that made it; -1 none
  double dist = 0.0;      // its distance from the LP point as the separator found it; 0 none
};

struct TaggedRow {
  SparseRow* row = nullptr;  // the row
  std::int32_t tag = -1;     // the owner's number for the row; -1 none
};

// ---- the separated cut ----
void sepcut_init(SeparatedCut* s);           // cutrow_clear, family -1, distance 0 (the row's values stay)
bool sepcut_isempty(const SeparatedCut* s);  // family -1, |distance| <= 1e-9 and the cut empty
inline int sepcut_sep(const SeparatedCut* s) { return s->sep; }
inline void sepcut_setsep(SeparatedCut* s, int id) { s->sep = id; }
inline void sepcut_setdist(SeparatedCut* s, double d) { s->dist = d; }
inline void sepcut_incnnz(SeparatedCut* s) { cutrow_incnnz(s->cut); }
inline double sepcut_get(const SeparatedCut* s, int j) { return cutrow_get(s->cut, j); }
inline void sepcut_setval(SeparatedCut* s, int j, double v) { cutrow_setval(s->cut, j, v); }
inline int sepcut_index(const SeparatedCut* s, int k) { return cutrow_index(s->cut, k); }
inline void sepcut_setidx(SeparatedCut* s, int k, int j) { cutrow_setidx(s->cut, k, j); }
inline bool sepcut_marked(const SeparatedCut* s, int j) { return cutrow_marked(s->cut, j); }
inline void sepcut_mark(SeparatedCut* s, int j) { cutrow_mark(s->cut, j); }
inline void sepcut_unmark(SeparatedCut* s, int j) { cutrow_unmark(s->cut, j); }
inline int sepcut_nnz(const SeparatedCut* s) { return cutrow_nnz(s->cut); }
inline void sepcut_setnnz(SeparatedCut* s, int n) { cutrow_setnnz(s->cut, n); }
inline double sepcut_rhs(const SeparatedCut* s) { return cutrow_rhs(s->cut); }
inline void sepcut_setrhs(SeparatedCut* s, double v) { cutrow_setrhs(s->cut, v); }
inline double sepcut_lhs(const SeparatedCut* s) { return cutrow_lhs(s->cut); }
inline void sepcut_setlhs(SeparatedCut* s, double v) { cutrow_setlhs(s->cut, v); }
inline void sepcut_set(SeparatedCut* s, int j) { cutrow_set(s->cut, j); }
inline void sepcut_set(SeparatedCut* s, int j, double v) { cutrow_set(s->cut, j, v); }
inline bool sepcut_dense(const SeparatedCut* s) { return cutrow_dense(s->cut); }
// The distance from the current LP point (the distance field is not read).
inline double sepcut_dist(const SeparatedCut* s) { return cutrow_dist(s->cut); }
inline double sepcut_viol(const SeparatedCut* s) { return cutrow_viol(s->cut); }
inline void sepcut_unmarkall(SeparatedCut* s) { cutrow_unmarkall(s->cut); }
inline bool sepcut_nomark(const SeparatedCut* s) { return cutrow_nomark(s->cut); }
inline bool sepcut_hassml(const SeparatedCut* s, double tol) { return cutrow_hassml(s->cut, tol); }
inline bool sepcut_hasdup(const SeparatedCut* s) { return cutrow_hasdup(s->cut); }
// Debug listing to the log: "printing cut", the distance, the family, the cut.
void sepcut_print(SeparatedCut* s);

// ---- the debug check against a known integer solution ----
inline int xipdun = 34;             // unit xipsdbg reads the IP solution file on
inline int xipsrd = 0;              // 1 once xipsdbg has read the IP solution file (0 at every engine start)
inline std::vector<double> xipsvl;  // the solution xipsdbg read: value of structural column j at j (1..xn)
// True when the cut holds at the integer solution of the IP solution file
// named by xfnips (a.x* - rhs <= 1e-6); otherwise false with the excess in
// *violation when given. Until the file has been read once, every call sets
// the solution to zeros and reads the lines after the one containing
// "section 2": a line gives a column number and its value (its first two
// fields, or the number and the activity of a full report); a line whose
// column lies outside 1..xn or that does not parse is skipped. A file that
// cannot be opened writes "IPS file for debugging could not be opened" to
// the log (xoutlv >= 2) and is tried again at the next call.
bool xipsdbg(const SeparatedCut* s, double* violation = nullptr);

// ---- the tagged row ----
void tagrow_init(TaggedRow* t);           // sprow_clear, tag -1
bool tagrow_isempty(const TaggedRow* t);  // tag -1 and the row empty
inline int tagrow_tag(const TaggedRow* t) { return t->tag; }
inline void tagrow_settag(TaggedRow* t, int v) { t->tag = v; }
inline double tagrow_get(const TaggedRow* t, int j) { return sprow_get(t->row, j); }
inline void tagrow_setval(TaggedRow* t, int j, double v) { sprow_setval(t->row, j, v); }
inline int tagrow_index(const TaggedRow* t, int k) { return sprow_index(t->row, k); }
inline void tagrow_setidx(TaggedRow* t, int k, int j) { sprow_setidx(t->row, k, j); }
inline bool tagrow_marked(const TaggedRow* t, int j) { return sprow_marked(t->row, j); }
inline void tagrow_mark(TaggedRow* t, int j) { sprow_mark(t->row, j); }
inline void tagrow_unmark(TaggedRow* t, int j) { sprow_unmark(t->row, j); }
inline int tagrow_nnz(const TaggedRow* t) { return sprow_nnz(t->row); }
inline void tagrow_setnnz(TaggedRow* t, int n) { sprow_setnnz(t->row, n); }
inline void tagrow_compact(TaggedRow* t) { sprow_compact(t->row); }
inline void tagrow_dropz(TaggedRow* t) { sprow_dropz(t->row); }
inline void tagrow_unmarkall(TaggedRow* t) { sprow_unmarkall(t->row); }
inline bool tagrow_nomark(const TaggedRow* t) { return sprow_nomark(t->row); }
inline bool tagrow_same(const TaggedRow* x, const TaggedRow* y) { return sprow_same(x->row, y->row); }
inline bool tagrow_hassml(const TaggedRow* t, double tol) { return sprow_hassml(t->row, tol); }
inline bool tagrow_hasdup(const TaggedRow* t) { return sprow_hasdup(t->row); }

}  // namespace orbe

#include "engine/cuts/rowset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/cuts/sprow.h"
#include "engine/simplex/lpaccess.h"

namespace orbe {

namespace {

bool missing_rhs(double v) { return v >= kCutInf; }
bool missing_lhs(double v) { return v <= -kCutInf; }

// Stores the cut's sides as row i's in the arrays that exist.
void put_sides(RowSet* s, const CutRow* cut, int i) {
  if (s->lhs.associated) s->lhs(i) = cut->lhs;
  if (s->rhs.associated) s->rhs(i) = cut->rhs;
}

double value_at(const RowStore* a, int p) { return a->val.associated ? a->val(p) : 1.0; }

// A dense scatter of rows by column, cleared entry by entry.
class Scatter {
 public:
  explicit Scatter(int columns) : v_(static_cast<std::size_t>(columns) + 1, 0.0), in_(v_.size(), 0) {}
  void load(const RowStore* a, int i, double f) {
    for (int p = a->start(i); p < a->start(i) + a->len(i); ++p) {
      v_[a->col(p)] = value_at(a, p) * f;
      in_[a->col(p)] = 1;
    }
  }
  void unload(const RowStore* a, int i) {
    for (int p = a->start(i); p < a->start(i) + a->len(i); ++p) {
      v_[a->col(p)] = 0.0;
      in_[a->col(p)] = 0;
    }
  }
  bool has(int c) const { return in_[c] != 0; }
  double operator[](int c) const { return v_[c]; }

 private:
  std::vector<double> v_;
  std::vector<char> in_;
};

// The largest column of the used positions.
int largest_column(const RowStore* a) {
  int n = 0;
  for (int p = 1; p < a->nextpos; ++p) n = std::max(n, a->col(p));
  return n;
}

// Deletes row i, taking it out of the transposed store first when that is built.
void delete_row(RowSet* s, int i) {
  if (s->transposed != nullptr && s->transposed->nextrow > 1) rowstore_unlink(s->rows, s->transposed, i);
  rowstore_delrow(s->rows, i);
}

double rhs_of(const RowSet* s, int i) { return s->rhs.associated ? s->rhs(i) : 0.0; }
double lhs_of(const RowSet* s, int i) { return s->lhs.associated ? s->lhs(i) : -kCutInf; }

// Whether the kept side k is at least as tight as the deleted side d (an
// upper side when `upper`): a missing side is the loosest.
bool at_least_as_tight(double k, double d, bool upper) {
  if (upper) return missing_rhs(d) || (!missing_rhs(k) && k <= d + 1e-9 * (1 + std::fabs(d)));
  return missing_lhs(d) || (!missing_lhs(k) && k >= d - 1e-9 * (1 + std::fabs(d)));
}

// The sides of row j scaled to row i (a_j = r a_i, r > 0).
double scaled(double side, double r, bool upper) {
  if (upper ? missing_rhs(side) : missing_lhs(side)) return side;
  return side / r;
}

}  // namespace

// ---- RowSet ----

void rowset_init(RowSet* s) {
  rowstore_init(s->rows);
  if (s->transposed != nullptr) rowstore_init(s->transposed);
}

bool rowset_addcut(RowSet* s, const CutRow* cut) {
  if (!rowstore_append(s->rows, cut->row)) return false;
  put_sides(s, cut, s->rows->nextrow - 1);
  return true;
}

bool rowset_setcut(RowSet* s, const CutRow* cut, int i) {
  if (!rowstore_setrow(s->rows, cut->row, i)) return false;
  put_sides(s, cut, i);
  return true;
}

void rowset_getcut(const RowSet* s, CutRow* cut, int i) {
  rowstore_getrow(s->rows, cut->row, i);
  if (s->rhs.associated) cut->rhs = s->rhs(i);
  if (s->lhs.associated) cut->lhs = s->lhs(i);
  cut->id = i;
}

void rowset_tgetrow(const RowSet* s, TaggedRow* t, int i) {
  rowstore_getrow(s->transposed, t->row, i);
  t->tag = i;
}

int rowset_duprow(RowSet* s, const RowDeleted& report) {
  const RowStore* a = s->rows;
  // Rows of equal length and column set share a group.
  std::unordered_map<std::uint64_t, std::vector<int>> groups;
  for (int i = 1; i < a->nextrow; ++i) {
    if (a->len(i) <= 0) continue;
    std::uint64_t sig = static_cast<std::uint64_t>(a->len(i)) * 0x9E3779B97F4A7C15ull;
    for (int p = a->start(i); p < a->start(i) + a->len(i); ++p) {
      std::uint64_t h = static_cast<std::uint64_t>(a->col(p)) * 0xBF58476D1CE4E5B9ull;
      sig += h ^ (h >> 31);
    }
    groups[sig].push_back(i);
  }
  Scatter w(largest_column(a));
  int deleted = 0;
  for (auto& [sig, rows] : groups) {
    std::sort(rows.begin(), rows.end());
    for (std::size_t x = 0; x < rows.size(); ++x) {
      const int i = rows[x];
      if (a->len(i) <= 0) continue;
      w.load(a, i, 1.0);
      for (std::size_t y = x + 1; y < rows.size(); ++y) {
        const int j = rows[y];
        if (a->len(j) != a->len(i)) continue;
        // a_j = r a_i with r > 0, entry by entry within a relative 1e-9.
        const int pj = a->start(j);
        if (!w.has(a->col(pj)) || w[a->col(pj)] == 0.0) continue;
        const double r = value_at(a, pj) / w[a->col(pj)];
        bool parallel = r > 0.0;
        for (int p = pj; parallel && p < pj + a->len(j); ++p) {
          const int c = a->col(p);
          parallel =
              w.has(c) && std::fabs(value_at(a, p) - r * w[c]) <= 1e-9 * std::max(std::fabs(value_at(a, p)), 1e-300);
        }
        if (!parallel) continue;
        // The weaker row goes: the kept one at least as tight on both sides.
        const double rj = scaled(rhs_of(s, j), r, true);
        const double lj = scaled(lhs_of(s, j), r, false);
        const double ri = rhs_of(s, i);
        const double li = lhs_of(s, i);
        int gone = 0;
        int kept = 0;
        if (at_least_as_tight(ri, rj, true) && at_least_as_tight(li, lj, false)) {
          gone = j;
          kept = i;
        } else if (at_least_as_tight(rj, ri, true) && at_least_as_tight(lj, li, false)) {
          gone = i;
          kept = j;
        } else {
          continue;
        }
        delete_row(s, gone);
        ++deleted;
        if (report) report(gone, kept);
        if (gone == i) break;
      }
      w.unload(a, i);
    }
  }
  return deleted;
}

int rowset_domrow(RowSet* s, const RowDeleted& report) {
  const RowStore* a = s->rows;
  if (!s->rhs.associated) return 0;
  const int columns = largest_column(a);
  Scatter wj(columns), wi(columns);
  // Row i dominates row j (scaled coefficients of i at least those of j,
  // where they differ on a nonnegative column).
  auto dominates = [&](int i, int j) {
    for (int p = a->start(i); p < a->start(i) + a->len(i); ++p) {
      const int c = a->col(p);
      const double d = wi[c] - (wj.has(c) ? wj[c] : 0.0);
      if (d < -1e-9 || (d > 1e-9 && xgetlb(c) < 0.0)) return false;
    }
    for (int p = a->start(j); p < a->start(j) + a->len(j); ++p) {
      const int c = a->col(p);
      if (wi.has(c)) continue;
      if (wj[c] > 1e-9 || (wj[c] < -1e-9 && xgetlb(c) < 0.0)) return false;
    }
    return true;
  };
  int deleted = 0;
  for (int j = 1; j < a->nextrow; ++j) {
    if (a->len(j) <= 0 || !(s->rhs(j) > 1e-9) || missing_rhs(s->rhs(j)) || !missing_lhs(lhs_of(s, j))) continue;
    wj.load(a, j, 1.0 / s->rhs(j));
    int by = 0;
    for (int i = 1; i < a->nextrow && by == 0; ++i) {
      if (i == j || a->len(i) <= 0 || !(s->rhs(i) > 1e-9) || missing_rhs(s->rhs(i))) continue;
      wi.load(a, i, 1.0 / s->rhs(i));
      if (dominates(i, j)) by = i;
      wi.unload(a, i);
    }
    wj.unload(a, j);
    if (by == 0) continue;
    delete_row(s, j);
    ++deleted;
    if (report) report(j, by);
  }
  return deleted;
}

bool rowset_parrow(const RowSet* s, int i, int j) {
  const double rj = rhs_of(s, j);
  const double lj = lhs_of(s, j);
  for (double sign : {1.0, -1.0}) {
    // Row i in this orientation: sign a_i with its sides.
    const double ri = sign > 0 ? rhs_of(s, i) : (missing_lhs(lhs_of(s, i)) ? kCutInf : -lhs_of(s, i));
    const double li = sign > 0 ? lhs_of(s, i) : (missing_rhs(rhs_of(s, i)) ? -kCutInf : -rhs_of(s, i));
    double fi = sign;
    double fj = 1.0;
    const bool zi = std::fabs(ri) <= 1e-9;
    const bool zj = std::fabs(rj) <= 1e-9;
    if (missing_rhs(ri) || missing_rhs(rj)) {
      if (!(missing_rhs(ri) && missing_rhs(rj))) continue;
    } else if (!(zi && zj)) {
      if (zi || zj || (ri > 0) != (rj > 0)) continue;
      fi = sign / ri;
      fj = 1.0 / rj;
    }
    if (!rowstore_roweq(s->rows, i, j, fi, fj)) continue;
    if (missing_lhs(li) != missing_lhs(lj)) continue;
    if (!missing_lhs(li) && std::fabs(li * fi * sign - lj * fj) > 1e-9) continue;
    return true;
  }
  return false;
}

// ---- RowSetPair ----

void rspair_init(RowSetPair* s) {
  rowstore_init(s->first);
  rowstore_init(s->second);
}

bool rspair_isempty(const RowSetPair* s) { return rowstore_isempty(s->first) && rowstore_isempty(s->second); }

bool rspair_add(RowSetPair* s, const CutPair* pair) {
  // 1. An empty cut is no pair.
  if (pair->cut->row->nnz == 0) return false;
  // 2. Room in both stores, after one compression of both if need be.
  auto fits = [&] {
    return rowstore_fits(s->first, 1, pair->cut->row->nnz) &&
           (s->second == nullptr || rowstore_fits(s->second, 1, pair->second->nnz));
  };
  if (!fits()) {
    rspair_compress(s);
    if (!fits()) return false;
  }
  // 3. The cut row, the scalar, the second row.
  const bool first = rowstore_append(s->first, pair->cut->row);
  if (s->scal.associated) s->scal(s->first->nextrow - 1) = pair->scalar;
  if (s->second != nullptr) return rowstore_append(s->second, pair->second);
  return first;
}

bool rspair_setpair(RowSetPair* s, const CutPair* pair, int i) {
  const SparseRow* cut = pair->cut->row;
  const SparseRow* second = pair->second;
  // 1. Each side fits at the end or in place, after one compression of
  //    both if need be.
  auto ready = [&] {
    const bool a = rowstore_fits(s->first, 0, cut->nnz) || rowstore_canrepl(s->first, cut, i);
    const bool b =
        s->second == nullptr || rowstore_fits(s->second, 0, second->nnz) || rowstore_canrepl(s->second, second, i);
    return a && b;
  };
  if (!ready()) {
    rspair_compress(s);
    if (!ready()) return false;
  }
  // 2. Both rows and the scalar.
  const bool first = rowstore_setrow(s->first, cut, i);
  if (s->scal.associated) s->scal(i) = pair->scalar;
  if (s->second != nullptr) return rowstore_setrow(s->second, second, i);
  return first;
}

void rspair_delpair(RowSetPair* s, int i) {
  rowstore_delrow(s->first, i);
  rowstore_delrow(s->second, i);
}

void rspair_getpair(const RowSetPair* s, CutPair* pair, int i) {
  rowstore_getrow(s->first, pair->cut->row, i);
  if (s->second != nullptr) rowstore_getrow(s->second, pair->second, i);
  pair->scalar = s->scal.associated ? s->scal(i) : 0.0;
  pair->cut->rhs = 0.0;
  pair->cut->lhs = 0.0;
  pair->cut->id = i;
}

void rspair_compress(RowSetPair* s) {
  rowstore_compress(s->first);
  rowstore_compress(s->second);
}

// ---- CutPair ----

void cutpair_init(CutPair* p) {
  cutrow_clear(p->cut);
  sprow_clear(p->second);
  p->scalar = 0.0;
}

bool cutpair_isempty(const CutPair* p) {
  return cutrow_isempty(p->cut) && sprow_isempty(p->second) && std::fabs(p->scalar) <= 1e-9;
}

void cutpair_round(CutPair* p, double f) {
  cutrow_round(p->cut, f);
  p->scalar *= f;
}

void cutpair_addmul(CutPair* p, const CutPair* other, double b) {
  if (std::fabs(b) <= 1e-9) return;
  cutrow_comb(p->cut, other->cut, 1.0, b);
  sprow_axpy(p->second, other->second, 1.0, b);
  p->scalar = b * other->scalar + p->scalar;
}

}  // namespace orbe

// The row store: seeded random sequences of its operations against a model
// (a list of rows) on stores of both builders, with and without values;
// the transposed store under unlinks and deletions; its edge cases; the
// Gram-Schmidt and size-reduction routines against dense computations.
#include "engine/cuts/rowstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/cuts/sprow.h"
#include "tests/engine/cuts/cuts_kit.h"

namespace {

using namespace orbe;
using cutkit::Made;
using cutkit::Maker;
using Row = std::vector<std::pair<int, double>>;  // entries in stored order
using Model = std::vector<Row>;                   // rows 1..; index 0 unused

constexpr Maker kMakers[] = {Maker::kPool, Maker::kRegistry};
constexpr int kCols = 12;

// Loads a sparse row (cleared first) with the entries in order.
void put(SparseRow* r, const Row& e) { cutkit::load(r, e); }

// Row i as getrow gives it into a cleared row: entries in position order.
Row read_back(const RowStore* s, SparseRow* w, int i) {
  sprow_clear(w);
  rowstore_getrow(s, w, i);
  Row out;
  for (int k = 1; k <= w->nnz; ++k) out.emplace_back(w->ind(k), s->val.associated ? w->val(w->ind(k)) : 0.0);
  sprow_clear(w);
  return out;
}

// The store's invariants and its rows against the model.
testing::AssertionResult matches(const RowStore* s, const Model& model, SparseRow* w, bool values) {
  std::ostringstream bad;
  const int rows = static_cast<int>(model.size()) - 1;
  if (s->nextrow != rows + 1) bad << "next row " << s->nextrow << ", model " << rows + 1 << "; ";
  if (s->start(s->nextrow) != s->nextpos) bad << "start(next row) " << s->start(s->nextrow) << " != next position; ";
  std::vector<int> owner(static_cast<std::size_t>(rowstore_poscap(s)) + 2, 0);
  for (int i = 1; i <= rows && i < s->nextrow; ++i) {
    if (s->len(i) != static_cast<int>(model[i].size())) bad << "row " << i << " length " << s->len(i) << "; ";
    for (int p = s->start(i); p < s->start(i) + s->len(i); ++p) {
      if (p < 1 || p >= s->nextpos) {
        bad << "row " << i << " holds position " << p << " outside 1..next position; ";
        break;
      }
      if (owner[p] != 0) bad << "position " << p << " held by rows " << owner[p] << " and " << i << "; ";
      owner[p] = i;
    }
    Row got = read_back(s, w, i);
    Row want = model[i];
    if (!values)
      for (auto& e : want) e.second = 0.0;
    if (got != want) bad << "row " << i << " reads back otherwise; ";
  }
  for (int p = 1; p < s->nextpos; ++p)
    if (owner[p] == 0 && s->col(p) != 0) bad << "free position " << p << " holds column " << s->col(p) << "; ";
  const std::string t = bad.str();
  if (t.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << t;
}

// Rows with a positive length in the order of their starts.
std::vector<int> by_position(const RowStore* s) {
  std::vector<int> r;
  for (int i = 1; i < s->nextrow; ++i)
    if (s->len(i) > 0) r.push_back(i);
  std::sort(r.begin(), r.end(), [&](int a, int b) { return s->start(a) < s->start(b); });
  return r;
}

int total(const Model& model) {
  int t = 0;
  for (std::size_t i = 1; i < model.size(); ++i) t += static_cast<int>(model[i].size());
  return t;
}

// A random row of up to `most` entries on distinct columns.
Row random_row(std::mt19937& gen, int most) {
  std::vector<int> cols(kCols);
  for (int j = 0; j < kCols; ++j) cols[j] = j + 1;
  std::shuffle(cols.begin(), cols.end(), gen);
  Row r;
  const int n = std::uniform_int_distribution<int>(0, most)(gen);
  for (int k = 0; k < n; ++k) r.emplace_back(cols[k], std::uniform_int_distribution<int>(-9, 9)(gen) + 0.5);
  return r;
}

void random_sequence(Maker maker, bool values, unsigned seed) {
  SCOPED_TRACE(testing::Message() << cutkit::maker_name(maker) << (values ? " values" : " no values") << " seed "
                                  << seed);
  constexpr int nz = 30, m = 8;
  Made made(maker);
  RowStore* s = made.store(nz, m, !values);
  SparseRow* r = made.row(kCols);
  SparseRow* w = made.row(kCols);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(r, nullptr);
  std::mt19937 gen(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  Model model(1);
  int refused = 0, moved = 0;
  for (int step = 0; step < 3000; ++step) {
    const int rows = static_cast<int>(model.size()) - 1;
    const int op = rows == 0 ? 0 : pick(0, 5);
    std::string what;
    if (op == 0 || op == 1) {  // append
      const Row e = random_row(gen, 6);
      put(r, e);
      what = "append of " + std::to_string(e.size());
      if (rowstore_append(s, r)) {
        model.push_back(e);
      } else {
        ++refused;
        // Refused only when it does not fit even compressed.
        EXPECT_EQ(s->nextpos, total(model) + 1);
        EXPECT_TRUE(s->nextrow + 1 > m + 1 || s->nextpos + static_cast<int>(e.size()) > nz);
      }
    } else if (op == 2) {  // setrow: growing, shrinking, to empty
      const int i = pick(1, rows);
      const Row e = pick(0, 5) == 0 ? Row{} : random_row(gen, 7);
      put(r, e);
      what = "setrow " + std::to_string(i) + " of " + std::to_string(e.size());
      const int start = s->start(i);
      const bool inplace = rowstore_canrepl(s, r, i);
      if (rowstore_setrow(s, r, i)) {
        model[i] = e;
        if (inplace && !e.empty()) {
          EXPECT_EQ(s->start(i), start);
        }
        moved += !inplace;
      } else {
        ++refused;
        EXPECT_FALSE(inplace);
        EXPECT_EQ(s->nextpos, total(model) + 1);
      }
    } else if (op == 3) {
      const int i = pick(1, rows);
      rowstore_delrow(s, i);
      model[i].clear();
      what = "delrow " + std::to_string(i);
    } else if (op == 4) {
      const int i = pick(1, rows), j = pick(1, rows);
      rowstore_swap(s, i, j);
      std::swap(model[i], model[j]);
      what = "swap";
    } else {
      const std::vector<int> order = by_position(s);
      rowstore_compress(s);
      what = "compress";
      // Rows keep their numbers and relative order in positions 1..total.
      EXPECT_EQ(by_position(s), order);
      int p = 1;
      for (int i : order) {
        EXPECT_EQ(s->start(i), p);
        p += s->len(i);
      }
      EXPECT_EQ(s->nextpos, p);
    }
    SCOPED_TRACE(testing::Message() << "step " << step << ": " << what);
    ASSERT_TRUE(matches(s, model, w, values));
    if (model.size() > static_cast<std::size_t>(m) && pick(0, 30) == 0) {  // start again now and then
      rowstore_init(s);
      model.resize(1);
    }
  }
  EXPECT_GT(refused, 10);
  EXPECT_GT(moved, 10);
}

TEST(RowStoreRandom, SequencesMatchTheModel) {
  for (Maker m : kMakers)
    for (bool values : {true, false})
      for (unsigned seed : {1u, 2u, 3u}) random_sequence(m, values, seed);
}

// The transpose of the live rows: after rowstore_transp each transposed row
// in increasing row order; after unlink and delete of random rows the same
// entries as a set.
TEST(RowStoreRandom, TransposeFollowsUnlinkAndDelete) {
  for (Maker maker : kMakers) {
    for (bool values : {true, false}) {
      SCOPED_TRACE(testing::Message() << cutkit::maker_name(maker) << values);
      Made made(maker);
      RowStore* s = made.store(60, 12, !values);
      RowStore* t = made.store(60, kCols, !values);
      SparseRow* r = made.row(kCols);
      ASSERT_TRUE(s && t && r);
      std::mt19937 gen(9);
      Model model(1);
      for (int i = 1; i <= 10; ++i) {
        const Row e = random_row(gen, 5);
        put(r, e);
        ASSERT_TRUE(rowstore_append(s, r));
        model.push_back(e);
      }
      rowstore_delrow(s, 4);  // a row deleted before the transpose
      model[4].clear();
      rowstore_transp(s, t);
      EXPECT_EQ(t->nextrow, kCols + 1);
      auto expect_transpose = [&](bool ordered) {
        for (int c = 1; c <= kCols; ++c) {
          std::vector<std::pair<int, double>> want, got;
          for (std::size_t i = 1; i < model.size(); ++i)
            for (const auto& [j, v] : model[i])
              if (j == c) want.emplace_back(static_cast<int>(i), values ? v : 0.0);
          for (int p = t->start(c); p < t->start(c) + t->len(c); ++p)
            got.emplace_back(t->col(p), values ? t->val(p) : 0.0);
          if (!ordered) std::sort(got.begin(), got.end());
          EXPECT_EQ(got, want) << "column " << c;
        }
      };
      expect_transpose(true);
      EXPECT_EQ(t->nextpos, total(model) + 1);
      for (int k = 0; k < 5; ++k) {
        const int i = std::uniform_int_distribution<int>(1, 10)(gen);
        rowstore_unlink(s, t, i);
        rowstore_delrow(s, i);
        model[i].clear();
        expect_transpose(false);
      }
      // The freed positions of the transposed rows hold column 0.
      for (int c = 1; c <= kCols; ++c) {
        const int end = c < kCols ? t->start(c + 1) : t->nextpos;
        for (int p = t->start(c) + t->len(c); p < end; ++p) EXPECT_EQ(t->col(p), 0);
      }
    }
  }
}

// ---- edge cases ----

class RowStoreEdges : public testing::TestWithParam<Maker> {
 protected:
  RowStoreEdges() : made_(GetParam()) {}
  Made made_;
};
INSTANTIATE_TEST_SUITE_P(Builders, RowStoreEdges, testing::Values(Maker::kPool, Maker::kRegistry),
                         [](const testing::TestParamInfo<Maker>& i) { return cutkit::maker_name(i.param); });

TEST_P(RowStoreEdges, EmptyRowsAndTheInPlaceTest) {
  RowStore* s = made_.store(20, 5);
  SparseRow* r = made_.row(kCols);
  ASSERT_TRUE(s && r);
  EXPECT_TRUE(rowstore_isempty(s));
  put(r, {});
  ASSERT_TRUE(rowstore_append(s, r));  // a row of 0 entries: the next row only
  EXPECT_EQ(s->nextrow, 2);
  EXPECT_EQ(s->nextpos, 1);
  EXPECT_EQ(s->len(1), 0);
  EXPECT_FALSE(rowstore_isempty(s));
  // Row 2 of 2, row 3 of 2, row 4 of 1; row 3 deleted.
  put(r, {{1, 1.0}, {2, 2.0}});
  ASSERT_TRUE(rowstore_append(s, r));
  put(r, {{3, 3.0}, {4, 4.0}});
  ASSERT_TRUE(rowstore_append(s, r));
  put(r, {{5, 5.0}});
  ASSERT_TRUE(rowstore_append(s, r));
  rowstore_delrow(s, 3);
  // Longer row 2 over the free positions of row 3: in place.
  put(r, {{1, 1.5}, {2, 2.5}, {6, 6.5}, {7, 7.5}});
  EXPECT_TRUE(rowstore_canrepl(s, r, 2));
  ASSERT_TRUE(rowstore_setrow(s, r, 2));
  EXPECT_EQ(s->start(2), 1);
  EXPECT_EQ(s->nextpos, 6);
  // Longer still: row 4 is in the way, it moves to the end and frees its old positions.
  put(r, {{1, 1.0}, {2, 1.0}, {3, 1.0}, {6, 1.0}, {7, 1.0}});
  EXPECT_FALSE(rowstore_canrepl(s, r, 2));
  ASSERT_TRUE(rowstore_setrow(s, r, 2));
  EXPECT_EQ(s->start(2), 6);
  EXPECT_EQ(s->nextpos, 11);
  EXPECT_EQ(s->start(5), 11);
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(s->col(p), 0);
  // To empty: its old positions free.
  put(r, {});
  ASSERT_TRUE(rowstore_setrow(s, r, 2));
  EXPECT_EQ(s->len(2), 0);
  for (int p = 6; p <= 10; ++p) EXPECT_EQ(s->col(p), 0);
  // A nonzero at or beyond the next position counts as occupied.
  rowstore_init(s);
  put(r, {{1, 1.0}});
  ASSERT_TRUE(rowstore_append(s, r));
  s->col(2) = 9;  // stale
  put(r, {{1, 1.0}, {2, 1.0}});
  EXPECT_FALSE(rowstore_canrepl(s, r, 1));
  s->col(2) = 0;
  EXPECT_TRUE(rowstore_canrepl(s, r, 1));
  ASSERT_TRUE(rowstore_setrow(s, r, 1));
  EXPECT_EQ(s->nextpos, 3);
  EXPECT_EQ(s->start(2), 3);
}

TEST_P(RowStoreEdges, CompressionAndRefusal) {
  RowStore* s = made_.store(12, 6);
  SparseRow* r = made_.row(kCols);
  ASSERT_TRUE(s && r);
  const int lengths[] = {2, 3, 1, 2, 3};
  for (int len : lengths) {
    Row e;
    for (int k = 1; k <= len; ++k) e.emplace_back(k, 10.0 * len + k);
    put(r, e);
    ASSERT_TRUE(rowstore_append(s, r));
  }
  rowstore_delrow(s, 2);
  rowstore_delrow(s, 4);
  rowstore_compress(s);
  EXPECT_EQ(s->nextpos, 2 + 1 + 3 + 1);
  EXPECT_EQ(s->start(1), 1);
  EXPECT_EQ(s->start(3), 3);
  EXPECT_EQ(s->start(5), 4);
  EXPECT_EQ(s->nextrow, 6);
  EXPECT_EQ(s->start(6), s->nextpos);
  SparseRow* w = made_.row(kCols);
  EXPECT_EQ(read_back(s, w, 5), (Row{{1, 31.0}, {2, 32.0}, {3, 33.0}}));
  // Rows 1..5 of 6 used, positions 1..6 of 12: one more row fits by count;
  // 6 entries do not fit at position 7 (7 + 6 > 12), and no gap is left.
  put(r, {{1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 1.0}, {5, 1.0}, {6, 1.0}});
  EXPECT_FALSE(rowstore_fits(s, 1, 6));
  EXPECT_FALSE(rowstore_append(s, r));
  EXPECT_EQ(s->nextrow, 6);
  // With a gap the compression makes room.
  rowstore_delrow(s, 5);
  EXPECT_TRUE(rowstore_append(s, r));
  EXPECT_EQ(s->start(6), 4);
  EXPECT_EQ(s->nextpos, 10);
  // No more rows fit by count.
  put(r, {});
  EXPECT_FALSE(rowstore_append(s, r));
  // Swap exchanges starts and lengths.
  const int s1 = s->start(1), s6 = s->start(6);
  rowstore_swap(s, 1, 6);
  EXPECT_EQ(s->start(1), s6);
  EXPECT_EQ(s->start(6), s1);
  EXPECT_EQ(s->len(1), 6);
}

// A deleted row keeps its start, which after a compression may lie beyond
// the next position, with stale entries in between: setting that row, empty
// or not, leaves no stale entry below the next position.
TEST_P(RowStoreEdges, AStaleStartBeyondTheEndIsNotReused) {
  RowStore* s = made_.store(12, 5);
  SparseRow* r = made_.row(kCols);
  SparseRow* w = made_.row(kCols);
  ASSERT_TRUE(s && r && w);
  const Row rows[] = {{{1, 1.0}}, {{2, 2.0}, {3, 3.0}}, {{4, 4.0}, {5, 5.0}}, {{6, 6.0}}};
  for (const Row& e : rows) {
    put(r, e);
    ASSERT_TRUE(rowstore_append(s, r));
  }
  rowstore_delrow(s, 1);
  rowstore_delrow(s, 4);
  rowstore_compress(s);
  ASSERT_EQ(s->nextpos, 5);
  ASSERT_EQ(s->start(4), 6);  // stale, beyond the end
  ASSERT_NE(s->col(5), 0);    // stale, at the end
  Model model = {{}, {}, rows[1], rows[2], {}};
  put(r, {});
  ASSERT_TRUE(rowstore_setrow(s, r, 4));
  EXPECT_EQ(s->nextpos, 5);
  EXPECT_TRUE(matches(s, model, w, true));
  put(r, {{7, 7.0}});
  EXPECT_FALSE(rowstore_canrepl(s, r, 4));
  ASSERT_TRUE(rowstore_setrow(s, r, 4));
  EXPECT_EQ(s->start(4), 5);
  EXPECT_EQ(s->nextpos, 6);
  model[4] = {{7, 7.0}};
  EXPECT_TRUE(matches(s, model, w, true));
}

TEST_P(RowStoreEdges, TransposeOfAnEmptyStoreAndUnlinkOfALastEntry) {
  RowStore* s = made_.store(10, 4);
  RowStore* t = made_.store(10, 5);
  SparseRow* r = made_.row(kCols);
  ASSERT_TRUE(s && t && r);
  rowstore_transp(s, t);
  EXPECT_EQ(t->nextrow, 6);
  EXPECT_EQ(t->nextpos, 1);
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(t->len(c), 0);
  put(r, {{2, 1.0}});
  ASSERT_TRUE(rowstore_append(s, r));
  put(r, {{2, 2.0}, {3, 3.0}});
  ASSERT_TRUE(rowstore_append(s, r));
  rowstore_transp(s, t);
  EXPECT_EQ(t->len(2), 2);
  EXPECT_EQ(t->col(t->start(2)), 1);
  EXPECT_EQ(t->col(t->start(2) + 1), 2);
  // Row 2 is the last entry of transposed row 2: it only shortens.
  rowstore_unlink(s, t, 2);
  EXPECT_EQ(t->len(2), 1);
  EXPECT_EQ(t->col(t->start(2)), 1);
  EXPECT_EQ(t->col(t->start(2) + 1), 0);
  EXPECT_EQ(t->len(3), 0);
}

// ---- further operations ----

TEST_P(RowStoreEdges, NormsProductsAndComparisons) {
  RowStore* s = made_.store(20, 5);
  SparseRow* r = made_.row(kCols);
  ASSERT_TRUE(s && r);
  put(r, {{1, 3.0}, {2, 4.0}});
  ASSERT_TRUE(rowstore_append(s, r));
  put(r, {{2, 8.0}, {1, 6.0}});
  ASSERT_TRUE(rowstore_append(s, r));
  put(r, {{3, 1.0}});
  ASSERT_TRUE(rowstore_append(s, r));
  put(r, {});
  ASSERT_TRUE(rowstore_append(s, r));
  EXPECT_EQ(rowstore_rownrm(s, 1), 5.0);
  EXPECT_EQ(rowstore_rownrm(s, 4), 0.0);
  EXPECT_EQ(rowstore_rowdot(s, 1, 2), 50.0);
  EXPECT_EQ(rowstore_rowdot(s, 1, 3), 0.0);
  EXPECT_DOUBLE_EQ(rowstore_rowcos(s, 1, 2), 1.0);
  EXPECT_EQ(rowstore_rowcos(s, 1, 4), 0.0);
  EXPECT_TRUE(rowstore_roweq(s, 1, 2, 2.0, 1.0));
  EXPECT_FALSE(rowstore_roweq(s, 1, 2));
  EXPECT_FALSE(rowstore_roweq(s, 1, 3));
  const double a[] = {0, 4.0, 2.0, 1.0, 0.5};
  EXPECT_TRUE(rowstore_ratchk(s, a, 2.0));
  EXPECT_FALSE(rowstore_ratchk(s, a, 1.5));
}

// Gram-Schmidt on random integer rows: pairwise orthogonal output rows
// (relative 1e-9) whose combinations by the coefficients give the input.
TEST_P(RowStoreEdges, GramSchmidtOrthogonalises) {
  constexpr int rows = 6, n = 8;
  std::mt19937 gen(4);
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    RowStore* s = made_.store(rows * n + 1, rows);
    RowStore* q = made_.store(rows * n + 1, rows);
    RowStore* mu = made_.store(rows * rows + 1, rows);
    SparseRow* r = made_.row(n);
    ASSERT_TRUE(s && q && mu && r);
    std::vector<std::vector<double>> dense(rows + 1, std::vector<double>(n + 1, 0.0));
    for (int i = 1; i <= rows; ++i) {
      Row e;
      for (int j = 1; j <= n; ++j) {
        const int v = std::uniform_int_distribution<int>(-3, 3)(gen);
        if (v != 0 && std::uniform_int_distribution<int>(0, 2)(gen) > 0) {
          e.emplace_back(j, v);
          dense[i][j] = v;
        }
      }
      if (i == 4) {  // a dependent row: twice row 1
        e.clear();
        for (int j = 1; j <= n; ++j) {
          dense[4][j] = 2 * dense[1][j];
          if (dense[4][j] != 0.0) e.emplace_back(j, dense[4][j]);
        }
      }
      put(r, e);
      ASSERT_TRUE(rowstore_append(s, r));
    }
    std::vector<double> sqn(rows + 1, -1.0);
    ASSERT_TRUE(rowstore_gsorth(s, q, mu, sqn.data(), n));
    auto qrow = [&](int l) {
      std::vector<double> v(n + 1, 0.0);
      for (int p = q->start(l); p < q->start(l) + q->len(l); ++p) v[q->col(p)] = q->val(p);
      return v;
    };
    for (int k = 1; k <= rows; ++k) {
      const auto qk = qrow(k);
      double nk = 0.0;
      for (int j = 1; j <= n; ++j) nk += qk[j] * qk[j];
      EXPECT_NEAR(sqn[k], nk, 1e-9 * (1 + nk));
      for (int l = 1; l < k; ++l) {
        const auto ql = qrow(l);
        double d = 0.0, nl = 0.0;
        for (int j = 1; j <= n; ++j) {
          d += qk[j] * ql[j];
          nl += ql[j] * ql[j];
        }
        EXPECT_LE(std::fabs(d), 1e-9 * std::sqrt((1 + nk) * (1 + nl))) << "rows " << l << ", " << k;
      }
      // Row k of the input = sum over l of mu(k, l) q_l.
      std::vector<double> back(n + 1, 0.0);
      for (int p = mu->start(k); p < mu->start(k) + mu->len(k); ++p) {
        const auto ql = qrow(mu->col(p));
        for (int j = 1; j <= n; ++j) back[j] += mu->val(p) * ql[j];
      }
      for (int j = 1; j <= n; ++j) EXPECT_NEAR(back[j], dense[k][j], 1e-9) << "row " << k << " column " << j;
    }
    EXPECT_NEAR(sqn[4], 0.0, 1e-12);
  }
}

// Size reduction of row k against the dense computation: for l = k-1 down
// to 1, r = floor(mu(k, l) + 0.5), b_k -= r b_l, mu(k, .) -= r mu(l, .).
TEST_P(RowStoreEdges, SizeReductionAgainstADenseComputation) {
  constexpr int rows = 4, n = 5;
  std::mt19937 gen(8);
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    RowStore* b = made_.store(60, rows);
    RowStore* mu = made_.store(60, rows);
    SparseRow* w = made_.row(n);
    SparseRow* c = made_.row(rows);
    ASSERT_TRUE(b && mu && w && c);
    std::vector<std::vector<double>> db(rows + 1, std::vector<double>(n + 1, 0.0));
    std::vector<std::vector<double>> dm(rows + 1, std::vector<double>(rows + 1, 0.0));
    for (int i = 1; i <= rows; ++i) {
      Row eb, em;
      for (int j = 1; j <= n; ++j) {
        db[i][j] = std::uniform_int_distribution<int>(-4, 4)(gen);
        if (db[i][j] != 0.0) eb.emplace_back(j, db[i][j]);
      }
      for (int l = 1; l < i; ++l) {
        dm[i][l] = std::uniform_int_distribution<int>(-30, 30)(gen) / 8.0;
        if (dm[i][l] != 0.0) em.emplace_back(l, dm[i][l]);
      }
      dm[i][i] = 1.0;
      em.emplace_back(i, 1.0);
      put(w, eb);
      put(c, em);
      ASSERT_TRUE(rowstore_append(b, w));
      ASSERT_TRUE(rowstore_append(mu, c));
    }
    sprow_clear(w);
    sprow_clear(c);
    const int k = rows;
    for (int l = k - 1; l >= 1; --l) {
      const double r = std::floor(dm[k][l] + 0.5);
      if (std::fabs(r) <= 1e-9) continue;
      for (int j = 1; j <= n; ++j) db[k][j] -= r * db[l][j];
      for (int j = 1; j <= rows; ++j) dm[k][j] -= r * dm[l][j];
    }
    ASSERT_TRUE(rowstore_sizred(b, mu, k, w, c));
    std::vector<double> gb(n + 1, 0.0), gm(rows + 1, 0.0);
    for (int p = b->start(k); p < b->start(k) + b->len(k); ++p) gb[b->col(p)] = b->val(p);
    for (int p = mu->start(k); p < mu->start(k) + mu->len(k); ++p) gm[mu->col(p)] = mu->val(p);
    for (int j = 1; j <= n; ++j) EXPECT_EQ(gb[j], db[k][j]) << "column " << j;
    for (int l = 1; l <= rows; ++l) {
      EXPECT_NEAR(gm[l], dm[k][l], 1e-12) << "coefficient " << l;
      if (l < k) {
        EXPECT_LE(std::fabs(gm[l]), 0.5);
      }
    }
    EXPECT_TRUE(sprow_isempty(w));
    EXPECT_TRUE(sprow_isempty(c));
  }
}

}  // namespace

// The sparse row: its edge cases, its norms and inner products by column
// kind, its lookup without markers, and seeded random sequences of its
// operations against a dense reference, on rows of both builders and on
// pattern rows.
#include "engine/cuts/sprow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/logwr.h"
#include "engine/core/state.h"
#include "platform/runtime/units.h"
#include "tests/engine/cuts/cuts_kit.h"

namespace {

using namespace orbe;
using cutkit::DenseRow;
using cutkit::Maker;
using Entries = std::vector<std::pair<int, double>>;

// Tests that loop over this hold rows of either builder to the same expected results.
constexpr Maker kMakers[] = {Maker::kPool, Maker::kRegistry};

// The row's list with values, in list order.
Entries listed(const SparseRow* r) {
  Entries e;
  // List positions run from 1 to nnz, while values are indexed by column, so the value of entry k
  // is val(ind(k)). A row without a value array gives 0.0 for each entry, as there is nothing to
  // read.
  for (int k = 1; k <= r->nnz; ++k) e.emplace_back(r->ind(k), r->val.associated ? r->val(r->ind(k)) : 0.0);
  return e;
}

// ---- edge cases ----

struct Edge {
  std::string name;
  Entries start;                                   // loaded in this order
  // The second row arrives with zeroed values; a case that needs it loads it inside the op.
  std::function<void(SparseRow*, SparseRow*)> op;  // the row, and a second row
  Entries expect;                                  // list and values afterwards, in order
};

// Each case gets two new rows of length 10, loads the first, runs the op and compares the list in
// order. Entry order matters here, because several operations are told apart only by whether they
// keep, fill or sort the list.
TEST(SparseRowEdges, EachCaseOnRowsOfBothBuilders) {
  // The smallest positive double: half of it rounds to exactly 0, which is how scaling by 0.5 can
  // produce an entry that must be dropped.
  const double tiny = std::numeric_limits<double>::denorm_min();
  const Edge cases[] = {
      {"set of a listed column changes only its value",
       {{3, 1.0}, {5, 2.0}},
       [](SparseRow* r, SparseRow*) { sprow_set(r, 3, 4.0); },
       {{3, 4.0}, {5, 2.0}}},
      {"set without value keeps what the value array held",
       {{3, 1.0}},
       [](SparseRow* r, SparseRow*) {
         // setval writes the value but does not list column 7; the set that follows lists it and
         // must leave the 7.5 alone.
         sprow_setval(r, 7, 7.5);
         sprow_set(r, 7);
       },
       {{3, 1.0}, {7, 7.5}}},
      {"dropz of all zeros empties the row",
       {{2, 0.0}, {4, 0.0}, {6, -0.0}},
       [](SparseRow* r, SparseRow*) { sprow_dropz(r); },
       {}},
      {"dropz keeps 1e-300 and moves the last entry into a gap",
       {{2, 0.0}, {4, 1e-300}, {6, 3.0}, {8, 5.0}},
       [](SparseRow* r, SparseRow*) { sprow_dropz(r); },
       {{8, 5.0}, {4, 1e-300}, {6, 3.0}}},
      {"compact without zeros keeps the order",
       {{2, 1.0}, {9, 2.0}, {4, 3.0}},
       [](SparseRow* r, SparseRow*) { sprow_compact(r); },
       {{2, 1.0}, {9, 2.0}, {4, 3.0}}},
      {"compact with one zero sorts descending",
       {{2, 1.0}, {9, 0.0}, {4, 3.0}, {7, 1.0}},
       [](SparseRow* r, SparseRow*) { sprow_compact(r); },
       {{7, 1.0}, {4, 3.0}, {2, 1.0}}},
      {"scale by 1 + 1e-10 changes nothing",
       {{1, 3.0}},
       [](SparseRow* r, SparseRow*) { sprow_scale(r, 1 + 1e-10); },
       {{1, 3.0}}},
      {"scale by 1e-10 changes nothing",
       {{1, 3.0}},
       [](SparseRow* r, SparseRow*) { sprow_scale(r, 1e-10); },
       {{1, 3.0}}},
      {"scale by 0.5 halves and drops what became 0",
       {{1, 3.0}, {2, tiny}, {3, -1.0}},
       [](SparseRow* r, SparseRow*) { sprow_scale(r, 0.5); },
       {{1, 1.5}, {3, -0.5}}},
      {"axpy with b = 1e-10 only scales y",
       {{1, 2.0}, {2, 4.0}},
       [](SparseRow* y, SparseRow* x) {
         // The factor 1e-10 counts as zero, so column 3 must not even be listed in y. Only a = 3
         // acts: 2 becomes 6 and 4 becomes 12.
         cutkit::load(x, {{3, 1.0}});
         sprow_axpy(y, x, 3.0, 1e-10);
       },
       {{1, 6.0}, {2, 12.0}}},
      {"axpy with a = 0 and b = 1 gives x",
       {{1, 2.0}, {2, 4.0}},
       [](SparseRow* y, SparseRow* x) {
         // With a = 0 the columns 1 and 2 stay listed at 0 while x is added, giving the list 1, 2,
         // 3 with values 0, 0.5, 1. Dropping column 1 then moves the last entry into its place,
         // hence 3 before 2.
         cutkit::load(x, {{3, 1.0}, {2, 0.5}});
         sprow_axpy(y, x, 0.0, 1.0);
       },
       {{3, 1.0}, {2, 0.5}}},
      {"axpy with a near 0 still scales",
       {{1, 2.0}},
       [](SparseRow* y, SparseRow* x) { sprow_axpy(y, x, 1e-12, 0.0); },
       {{1, 2e-12}}},
      {"symdif with itself empties the row",
       {{1, 1.0}, {5, 1.0}},
       [](SparseRow* y, SparseRow*) { sprow_symdif(y, y); },
       {}},
      {"symdif of disjoint patterns: y, then x in x's order",
       {{5, 1.0}, {1, 1.0}},
       [](SparseRow* y, SparseRow* x) {
         // The loaded zeros show that symdif works on the pattern: columns 9 and 3 are listed
         // although their value is 0.
         cutkit::load(x, {{9, 0.0}, {3, 0.0}});
         sprow_symdif(y, x);
       },
       {{5, 1.0}, {1, 1.0}, {9, 0.0}, {3, 0.0}}},
      {"symdif with common columns: the rest descending",
       {{5, 1.0}, {1, 1.0}, {7, 1.0}},
       [](SparseRow* y, SparseRow* x) {
         // Column 5 is in both rows and cancels. That leaves 1, 7, 2, 9, and since something
         // cancelled the rest is sorted to 9, 7, 2, 1.
         cutkit::load(x, {{2, 0.0}, {5, 0.0}, {9, 0.0}});
         sprow_symdif(y, x);
       },
       {{9, 0.0}, {7, 1.0}, {2, 0.0}, {1, 1.0}}},
      {"mod2: even to 0 (dropped), odd and fractional to 1",
       {{1, 2.0}, {2, 3.0}, {3, 2.5}, {4, -4.0000000001}, {5, -3.0}},
       [](SparseRow* r, SparseRow*) { sprow_mod2(r); },
       {{5, 1.0}, {2, 1.0}, {3, 1.0}}},
  };
  for (Maker m : kMakers) {
    cutkit::Made rows(m);
    for (const Edge& c : cases) {
      SCOPED_TRACE(std::string(cutkit::maker_name(m)) + ": " + c.name);
      SparseRow* r = rows.row(10);
      SparseRow* x = rows.row(10);
      ASSERT_NE(r, nullptr);
      ASSERT_NE(x, nullptr);
      // Some cases list a column in y without giving it a value, and the expectation then shows
      // what the array held, so both arrays must start from known zeros.
      for (int j = 1; j <= 10; ++j) r->val(j) = x->val(j) = 0.0;
      cutkit::load(r, c.start);
      c.op(r, x);
      EXPECT_EQ(listed(r), c.expect);
      // The same expectation as a dense row, list plus values by column, so that row_is can check
      // the row as well.
      DenseRow d(10);
      for (const auto& [j, v] : c.expect) {
        d.list.push_back(j);
        d.val[j] = v;
      }
      EXPECT_TRUE(cutkit::row_is(r, d));
    }
  }
}

TEST(SparseRowEdges, ComparisonsAndSmallSums) {
  cutkit::Made rows(Maker::kPool);
  SparseRow* x = rows.row(6);
  SparseRow* y = rows.row(6);
  cutkit::load(x, {{1, 1.0}});
  // The differences from 1.0 here and in the next load, 5e-10 and 2e-9, lie on either side of the
  // tolerance.
  cutkit::load(y, {{1, 1.0000000005}});
  EXPECT_TRUE(sprow_same(x, y));
  cutkit::load(y, {{1, 1.000000002}});
  EXPECT_FALSE(sprow_same(x, y));
  // The extra entry is 0 and would not change any sum, but the comparison goes by entries, not by
  // the vector they stand for.
  cutkit::load(y, {{1, 1.0}, {2, 0.0}});
  EXPECT_FALSE(sprow_same(x, y));  // counts differ
  cutkit::load(y, {{2, 1.0}});
  EXPECT_FALSE(sprow_same(x, y));  // column 1 missing in y
  cutkit::load(x, {});
  cutkit::load(y, {});
  EXPECT_TRUE(sprow_same(x, y));
  cutkit::load(x, {{4, 3e-5}});
  EXPECT_EQ(sprow_sqnorm(x), 0.0);  // 9e-10 <= 1e-9
  // The square of 3.2e-5 is 1.024e-9, just above the cutoff, so it has to show up in the sum next
  // to the 9.0.
  cutkit::load(x, {{4, 3.2e-5}, {5, 3.0}});
  EXPECT_DOUBLE_EQ(sprow_sqnorm(x), 1.024e-9 + 9.0);
  EXPECT_EQ(sprow_maxabs(x), 3.0);
  // Column 4 is the only common one, so the product is 3.2e-5 * 1e-5, which is small enough to be
  // returned as exactly 0. Columns 5 and 6 each lack a partner.
  cutkit::load(y, {{4, 1e-5}, {6, 2.0}});
  EXPECT_EQ(sprow_dot(x, y), 0.0);  // 3.2e-10
  // The smallest entry, 3.2e-5, lies below the first threshold and above the second.
  EXPECT_TRUE(sprow_hassml(x, 1e-4));
  EXPECT_FALSE(sprow_hassml(x, 1e-6));
  cutkit::load(x, {});
  EXPECT_EQ(sprow_maxabs(x), 0.0);
  EXPECT_FALSE(sprow_hassml(x, 1.0));
  EXPECT_FALSE(sprow_hasdup(x));
  cutkit::load(x, {{1, 1.0}, {2, 1.0}, {3, 1.0}});
  EXPECT_FALSE(sprow_hasdup(x));
  // A repeat has to be written into the list directly, because sprow_set on a listed column
  // changes its value and adds no entry.
  x->ind(3) = 1;
  EXPECT_TRUE(sprow_hasdup(x));
}

// clear touches only the listed markers and the count; isempty and nomark
// look at every marker.
TEST(SparseRowEdges, ClearEmptinessAndMarkers) {
  cutkit::Made rows(Maker::kRegistry);
  SparseRow* r = rows.row(8);
  cutkit::load(r, {{2, 5.0}, {6, 1.0}});
  EXPECT_FALSE(sprow_isempty(r));
  sprow_clear(r);
  EXPECT_TRUE(sprow_isempty(r));
  EXPECT_EQ(r->val(2), 5.0);  // stale, not read
  EXPECT_EQ(sprow_get(r, 2), 0.0);
  // A marker without a list entry: the count is 0, yet the row must not pass as empty.
  sprow_mark(r, 8);
  EXPECT_FALSE(sprow_isempty(r));
  EXPECT_FALSE(sprow_nomark(r));
  // Column 8 is not in the list, so clearing by the list would leave this marker standing.
  sprow_unmark(r, 8);
  cutkit::load(r, {{2, 5.0}, {6, 1.0}});
  // Only the markers go; the list and its count stay, so the row is still not empty.
  sprow_unmarkall(r);
  EXPECT_EQ(sprow_nnz(r), 2);
  EXPECT_TRUE(sprow_nomark(r));
  EXPECT_FALSE(sprow_isempty(r));
  // putrow sets x's entries into y in x's order.
  SparseRow* y = rows.row(8);
  cutkit::load(r, {{6, 1.0}, {2, 5.0}});
  // Column 2 is in both rows: it takes the new value 5.0 in its old place. Column 3 is untouched
  // and column 6 is appended.
  cutkit::load(y, {{2, 1.0}, {3, 4.0}});
  sprow_putrow(y, r);
  DenseRow d(8);
  d.list = {2, 3, 6};
  d.val[2] = 5.0;
  d.val[3] = 4.0;
  d.val[6] = 1.0;
  EXPECT_TRUE(cutkit::row_is(y, d));
}

// ---- column kinds ----

// Norms and inner products by column kind: columns 1-4 structural (2 and 4
// integer), 5-6 logicals (6 integer).
TEST(SparseRowKinds, NormsAndDotsTakeTheirColumns) {
  cutkit::Vars vars(4, 2);
  vars.integer(2).integer(4).integer(6);
  cutkit::Made rows(Maker::kPool);
  SparseRow* x = rows.row(6);
  SparseRow* y = rows.row(6);
  // Each value equals its column number, so a sum tells which columns went into it.
  cutkit::load(x, {{1, 1.0}, {2, 2.0}, {3, 3.0}, {4, 4.0}, {5, 5.0}, {6, 6.0}});
  // All ones, in another order and without columns 3 and 4, so each inner product is the sum of x
  // over the common columns of the kind asked for.
  cutkit::load(y, {{6, 1.0}, {1, 1.0}, {2, 1.0}, {5, 1.0}});
  EXPECT_EQ(sprow_sqnorm(x), 91.0);
  EXPECT_EQ(sprow_sqnrmc(x), 1.0 + 9.0 + 25.0);
  // Column 6 is integer but a logical, so it counts here, while sqnrmc, which takes continuous
  // columns only, leaves it out.
  EXPECT_EQ(sprow_sqnrms(x), 1.0 + 9.0 + 25.0 + 36.0);
  EXPECT_EQ(sprow_sqnrmi(x), 4.0 + 16.0 + 36.0);
  EXPECT_EQ(sprow_dot(x, y), 1.0 + 2.0 + 5.0 + 6.0);
  EXPECT_EQ(sprow_dotc(x, y), 1.0 + 5.0);
  EXPECT_EQ(sprow_dots(x, y), 1.0 + 5.0 + 6.0);
  EXPECT_EQ(sprow_dot2(x, y), 2.0 + 6.0);
  EXPECT_FALSE(sprow_inttst(x));
  // Both columns are integer and 3.0000000004 is integral within the tolerance. The row x failed
  // above because it also has entries on continuous columns.
  cutkit::load(y, {{2, 3.0000000004}, {6, -2.0}});
  EXPECT_TRUE(sprow_inttst(y));
  // The column is integer, so the fractional value alone makes the test fail; a row without
  // entries passes.
  cutkit::load(y, {{2, 3.5}});
  EXPECT_FALSE(sprow_inttst(y));
  cutkit::load(y, {});
  EXPECT_TRUE(sprow_inttst(y));
  // Sums over a point, or over the LP values.
  const double point[] = {0, 1, 1, 1, 1, 0, 2};
  EXPECT_EQ(sprow_lpsum(x, point), 1.0 + 2.0 + 3.0 + 4.0 + 12.0);
  // Only columns 3 and 5 have a nonzero LP value: 3 * 2 + 5 * (-1) = 1.
  vars.value(3, 2.0).value(5, -1.0);
  EXPECT_EQ(sprow_lpsum(x), 6.0 - 5.0);
}

// The debug listing sorts the row descending and names the integer entries.
TEST(SparseRowKinds, PrintListsTheEntries) {
  cutkit::Vars vars(3, 0);
  vars.integer(3);
  xoutun = rt::kStdoutUnit;
  cutkit::Made rows(Maker::kPool);
  SparseRow* r = rows.row(3);
  cutkit::load(r, {{1, 0.5}, {3, 2.0}});
  sprow_print(r);
  // Printing is not read-only: the row itself is left in descending column order.
  EXPECT_EQ(listed(r), (Entries{{3, 2.0}, {1, 0.5}}));
  const auto& out = orbe_test::captured();
  // The last three lines are the count, then the integer entry in column 3, then the continuous
  // one in column 1, which must not be called integral.
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[out.size() - 3], "#nz:       2");
  EXPECT_NE(out[out.size() - 2].find(" integral"), std::string::npos);
  EXPECT_NE(out[out.size() - 2].find(" index:       3 coeff."), std::string::npos);
  EXPECT_EQ(out.back().find(" integral"), std::string::npos);
}

// ---- lookup without markers ----

// Without markers the list is searched; with neither list nor markers the
// value array is read directly and set changes no count.
TEST(SparseRowLookup, WithoutMarkersAndWithoutList) {
  for (Maker m : kMakers) {
    SCOPED_TRACE(cutkit::maker_name(m));
    cutkit::Made rows(m);
    // The flags after the length ask for a pattern row, for no list and for no markers; here only
    // the markers are left out.
    SparseRow* r = rows.row(6, false, false, true);
    ASSERT_FALSE(r->mark.associated);
    // The 9.0 everywhere separates the two outcomes: a listed column without a value of its own
    // reads 9.0, an unlisted one must read 0.0.
    for (int j = 1; j <= 6; ++j) r->val(j) = 9.0;
    sprow_set(r, 4, 1.5);
    sprow_set(r, 2);
    // The search has to find column 4 already listed, or it would be entered twice and the count
    // would be 3.
    sprow_set(r, 4, 2.5);
    EXPECT_EQ(r->nnz, 2);
    EXPECT_EQ(sprow_get(r, 4), 2.5);
    EXPECT_EQ(sprow_get(r, 2), 9.0);
    EXPECT_EQ(sprow_get(r, 5), 0.0);
    EXPECT_TRUE(sprow_marked(r, 2));
    EXPECT_FALSE(sprow_marked(r, 5));
    EXPECT_TRUE(sprow_nomark(r));
    // With nothing that records membership, any column reads as its array element, so the array is
    // zeroed first.
    SparseRow* v = rows.row(6, false, true, true);
    for (int j = 1; j <= 6; ++j) v->val(j) = 0.0;
    sprow_set(v, 3, 4.0);
    EXPECT_EQ(v->nnz, 0);
    EXPECT_EQ(sprow_get(v, 3), 4.0);
    EXPECT_EQ(sprow_get(v, 1), 0.0);
  }
}

// ---- random sequences against a dense reference ----

// The reference: the rules of the row's operations on a plain value array
// and list.
struct Ref : DenseRow {
  // False for a pattern row: its list is kept, but values are neither stored nor read.
  bool values;
  Ref(int n, bool v) : DenseRow(n), values(v) {}
  double get(int j) const { return listed(j) && values ? val[j] : 0.0; }
  // A null v lists the column and leaves its stored value as it was.
  void set(int j, const double* v) {
    if (!listed(j)) list.push_back(j);
    if (v != nullptr && values) val[j] = *v;
  }
  // A zero entry is overwritten by the last one, and k stays put because the moved entry has not
  // been tested yet. For values 0, 2, 3 in columns 1, 2, 3 the list becomes 3, 2.
  void dropz() {
    if (!values) return;
    std::size_t k = 0;
    while (k < list.size()) {
      if (val[list[k]] == 0.0) {
        // The comparison also accepts -0.0, which this turns into plain 0.0.
        val[list[k]] = 0.0;
        list[k] = list.back();
        list.pop_back();
      } else {
        ++k;
      }
    }
  }
  // Unlike dropz this keeps the order of the survivors while removing, but sorts them descending
  // as soon as at least one entry went. Without a zero the list stays as it is.
  void compact() {
    if (!values) return;
    const std::size_t before = list.size();
    for (int j : list)
      if (val[j] == 0.0) val[j] = 0.0;
    list.erase(std::remove_if(list.begin(), list.end(), [&](int j) { return val[j] == 0.0; }), list.end());
    if (list.size() != before) std::sort(list.rbegin(), list.rend());
  }
  void scale(double f) {
    // Factors within 1e-9 of 1 or of 0 leave the row alone, so scaling by 0 does not empty it.
    if (std::fabs(f - 1) <= 1e-9 || std::fabs(f) <= 1e-9 || !values) return;
    for (int j : list) val[j] *= f;
    dropz();
  }
  void axpy(const Ref& x, double a, double b) {
    // Only an a near 1 is skipped; an a near 0 is still multiplied in, in contrast to scale.
    if (values && std::fabs(a - 1) > 1e-9)
      for (int j : list) val[j] *= a;
    if (std::fabs(b) > 1e-9) {
      for (int j : x.list) {
        // Without values on both sides only the columns of x are added to the list.
        if (!values || !x.values) {
          set(j, nullptr);
        } else {
          // get gives 0 for a column not listed yet, so a stale array value cannot leak into the
          // sum.
          const double v = get(j) + b * x.get(j);
          set(j, &v);
        }
      }
    }
    // This runs even when b was skipped, so zeros that y held before the call go as well.
    dropz();
  }
  void symdif(const Ref& x) {
    // The columns of y that x lacks come first in y's order, then those of x that y lacks in x's
    // order; any common column causes a descending sort. Values are not touched, so a column new
    // to y shows what its array held.
    std::vector<int> common, out;
    for (int j : list) (x.listed(j) ? common : out).push_back(j);
    for (int j : x.list)
      if (!listed(j)) out.push_back(j);
    if (!common.empty()) std::sort(out.rbegin(), out.rend());
    list = out;
  }
  void mod2() {
    if (!values) return;
    bool zero = false;
    for (int j : list) {
      const double r = std::round(val[j]);
      // A value is even only if it lies within 1e-9 of an even integer: -4.0000000001 gives 0,
      // while 2.5 is too far from its rounded value and gives 1.
      const bool even = std::fabs(val[j] - r) <= 1e-9 && std::fmod(r, 2.0) == 0.0;
      val[j] = even ? 0.0 : 1.0;
      zero = zero || even;
    }
    if (zero) dropz();
  }
};

// One random sequence on rows of length n made by `m`: y changes, x is the
// second operand of axpy and symdif.
void random_sequence(Maker m, bool pattern, unsigned seed) {
  SCOPED_TRACE(testing::Message() << cutkit::maker_name(m) << (pattern ? " pattern" : " values") << " seed " << seed);
  constexpr int n = 24;
  // A fixed seed repeats the sequence on one standard library; the distributions may draw
  // differently on another.
  std::mt19937 gen(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  // Plain uniform reals would hardly ever hit exact zeros, even integers or halves, which are what
  // dropz, compact and mod2 branch on.
  auto value = [&]() -> double {
    switch (pick(0, 4)) {
      case 0:
        return 0.0;
      case 1:
        return static_cast<double>(pick(-4, 4));
      case 2:
        return pick(-4, 4) + 0.5;
      default:
        return std::uniform_real_distribution<double>(-3.0, 3.0)(gen);
    }
  };
  cutkit::Made rows(m);
  SparseRow* y = rows.row(n, pattern);
  SparseRow* x = rows.row(n, pattern);
  ASSERT_NE(y, nullptr);
  ASSERT_NE(x, nullptr);
  Ref ry(n, !pattern), rx(n, !pattern);
  // A set without value and symdif expose old array contents, so row and reference must start
  // equal.
  if (!pattern)
    for (int j = 1; j <= n; ++j) y->val(j) = x->val(j) = 0.0;
  // Two of the factors lie within 1e-9 of 1 and of 0 without being equal to them, to reach the
  // tolerance branches of scale and axpy.
  const double factors[] = {0.5, 2.0, -1.0, 1.0 + 1e-10, 1e-10, 0.0, 3.0};
  for (int step = 0; step < 1500; ++step) {
    // Operations 0 to 4 pass no entry values and suit pattern rows; 5 to 11 need a value array.
    const int op = pick(0, pattern ? 4 : 11);
    std::string what;
    switch (op) {
      case 0: {  // set without value
        const int j = pick(1, n);
        sprow_set(y, j);
        ry.set(j, nullptr);
        what = "set " + std::to_string(j);
        break;
      }
      case 1: {  // a new second operand
        sprow_clear(x);
        // Only the list is emptied, as clear leaves the values of the row stale too.
        rx.list.clear();
        for (int k = pick(0, 8); k > 0; --k) {
          const int j = pick(1, n);
          const double v = value();
          if (pattern) {
            sprow_set(x, j);
            rx.set(j, nullptr);
          } else {
            sprow_set(x, j, v);
            rx.set(j, &v);
          }
        }
        what = "new x";
        break;
      }
      case 2:
        sprow_symdif(y, x);
        ry.symdif(rx);
        what = "symdif";
        break;
      case 3: {
        const double a = factors[pick(0, 6)], b = factors[pick(0, 6)];
        sprow_axpy(y, x, a, b);
        ry.axpy(rx, a, b);
        what = "axpy";
        break;
      }
      case 4:
        // Clearing is kept rare so that y can grow long enough for common columns and gaps to
        // occur.
        if (pick(0, 9) == 0) {
          sprow_clear(y);
          ry.list.clear();
          what = "clear";
        } else {
          const int j = pick(1, n);
          sprow_set(y, j);
          ry.set(j, nullptr);
          what = "set";
        }
        break;
      case 5:
      case 6: {
        const int j = pick(1, n);
        const double v = value();
        sprow_set(y, j, v);
        ry.set(j, &v);
        what = "set value";
        break;
      }
      case 7: {
        const int j = pick(1, n);
        const double v = value();
        sprow_setval(y, j, v);
        // Written past the list on purpose: if column j is not listed, the value must stay hidden
        // until a later set lists it.
        ry.val[j] = v;
        what = "setval";
        break;
      }
      case 8:
        sprow_dropz(y);
        ry.dropz();
        what = "dropz";
        break;
      case 9:
        sprow_compact(y);
        ry.compact();
        what = "compact";
        break;
      case 10: {
        const double f = factors[pick(0, 6)];
        sprow_scale(y, f);
        ry.scale(f);
        what = "scale";
        break;
      }
      case 11:
        sprow_mod2(y);
        ry.mod2();
        what = "mod2";
        break;
    }
    SCOPED_TRACE(testing::Message() << "step " << step << ": " << what);
    // A mismatch ends the sequence at once, since every later step would start from rows that
    // already differ.
    ASSERT_TRUE(cutkit::row_is(y, ry));
    // The reads also cover unlisted columns, which must give 0 whatever the array holds.
    for (int j = 1; j <= n; ++j) ASSERT_EQ(sprow_get(y, j), ry.get(j)) << "column " << j;
  }
}

// Two builders, with and without values, three seeds: twelve sequences. A failed assertion ends
// only its own sequence.
TEST(SparseRowRandom, SequencesMatchTheReference) {
  for (Maker m : kMakers)
    for (bool pattern : {false, true})
      for (unsigned seed : {1u, 2u, 3u}) random_sequence(m, pattern, seed);
}

}  // namespace

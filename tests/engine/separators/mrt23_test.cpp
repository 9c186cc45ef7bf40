// The T2 and T3 multi-row separators on hand-made pairs: every candidate
// of a walk (each order and each sign vector) against the coefficient rule
// applied to the simplex rebuilt from the chosen rows, the facets and
// distances of the first candidate for k = 2, the T3 candidates whose
// simplex misses the LP point, and the self-checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/params.h"
#include "engine/separators/mrframe.h"
#include "engine/separators/mrt23.h"
#include "engine/separators/tabsep.h"
#include "engine/sepobjects/mrobj.h"
#include "tests/engine/separators/mrfam_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;
using mrkit::Coefs;
using mrkit::Facet;

enum Shape { kT2, kT3 };

// The simplex of the order `pos` (pos[p - 1] the position of row p) and the
// signs s (s[p - 1] of row p), written out from its definition.
std::vector<Facet> simplex(Shape shape, const std::vector<int>& pos, const std::vector<double>& s) {
  const int k = static_cast<int>(pos.size());
  std::vector<int> r(k + 1);  // r[t]: the row (0-based) at position t
  for (int p = 0; p < k; ++p) r[pos[p]] = p;
  std::vector<Facet> f;
  for (int t = 1; t <= k; ++t) {
    Facet x{std::vector<double>(k, 0.0), 0.5 * t};
    x.c[r[t]] = -s[r[t]];
    for (int q = 1; q < t; ++q) x.c[r[q]] += s[r[q]];
    f.push_back(x);
  }
  Facet last{std::vector<double>(k, 0.0), 0.5 * k};
  for (int q = 1; q <= k; ++q) last.c[r[q]] = s[r[q]];
  f.push_back(last);
  if (shape == kT3) {
    f[0] = Facet{std::vector<double>(k, 0.0), 1.0};
    f[0].c[r[1]] = -3.0 * s[r[1]];
    f[0].c[r[2]] = -s[r[2]];
    f[k].c[r[2]] = 2.0 * s[r[2]];
    f[k].h = 0.5 * (k + 1);
  }
  return f;
}

bool strictly_inside(const std::vector<Facet>& f, const std::vector<double>& sigma) {
  for (const Facet& x : f) {
    double d = x.h;
    for (std::size_t i = 0; i < sigma.size(); ++i) d -= x.c[i] * sigma[i];
    if (d <= 1e-9) return false;
  }
  return true;
}

// The orders of plain changes and the Gray flips from all bits 0.
const std::vector<std::vector<int>>& orders(int k) {
  static const std::vector<std::vector<int>> two = {{1, 2}, {2, 1}};
  static const std::vector<std::vector<int>> three = {{1, 2, 3}, {1, 3, 2}, {3, 1, 2},
                                                      {3, 2, 1}, {2, 3, 1}, {2, 1, 3}};
  return k == 2 ? two : three;
}
std::vector<int> flips(int k) {
  std::vector<int> f;
  for (int t = 1; t < (1 << k); ++t) f.push_back(1 + __builtin_ctz(t));
  return f;
}

// The candidates a walk must show, in its order: per order the sign vectors
// of the Gray walk from all +1 (bit 1 is sign -1), T3 without the simplices
// that miss the LP point. `skipped` counts those.
std::vector<Coefs> expected(Shape shape, const std::vector<Coefs>& rows, const std::vector<double>& sigma,
                            int* skipped = nullptr) {
  const int k = static_cast<int>(rows.size());
  std::vector<Coefs> want;
  if (skipped != nullptr) *skipped = 0;
  for (const std::vector<int>& perm : orders(k)) {
    std::vector<double> s(k, 1.0);
    std::vector<int> flip = flips(k);
    flip.insert(flip.begin(), 0);  // the first sign vector as it is
    for (int e : flip) {
      if (e > 0) s[e - 1] = -s[e - 1];
      const std::vector<Facet> f = simplex(shape, perm, s);
      if (shape == kT3 && !strictly_inside(f, sigma)) {
        if (skipped != nullptr) ++*skipped;
        continue;
      }
      want.push_back(mrkit::psi(rows, sigma, f));
    }
  }
  return want;
}

class MultiRowSimplices : public mrfam::CandidateTest {
 protected:
  void TearDown() override {
    if (obj != nullptr) mtrt2obj_destroy(mgr, obj);
    mrfam::CandidateTest::TearDown();
  }
  // The rows as pairs 1..k, listed in the object as the rows of a call.
  void use(const std::vector<Coefs>& rows, const std::vector<double>& sigma) {
    for (std::size_t i = 0; i < rows.size(); ++i) add(sigma[i], rows[i]);
    mtrt2obj_create(mgr, obj, 3);
    ASSERT_NE(obj, nullptr);
    for (std::size_t i = 0; i < rows.size(); ++i) obj->rowlist(static_cast<int>(i) + 1) = static_cast<int>(i) + 1;
    obj->used = static_cast<int>(rows.size());
  }
  void walk(Shape shape) {
    if (shape == kT2)
      mrt2_gen(obj, set, cut);
    else
      mrt3_gen(obj, set, cut);
  }
  Mtrt2Obj* obj = nullptr;
};

// Every candidate of a k = 3 walk is the coefficient rule over the simplex
// of its order and sign vector, rebuilt from the rows themselves.
TEST_F(MultiRowSimplices, EveryCandidateIsTheRuleOverItsSimplex) {
  const std::vector<Coefs> rows = {
      {{y(1), 1.0}, {y(2), -0.5}, {y(4), 2.0}, {y(5), -1.5}},
      {{y(2), 1.25}, {y(3), -1.0}, {y(4), 0.5}},
      {{y(1), -0.75}, {y(3), 0.5}, {y(5), 1.0}, {y(6), 3.0}},
  };
  const std::vector<double> sigma = {-0.4, 0.3, 0.1};
  use(rows, sigma);
  for (Shape shape : {kT2, kT3}) {
    SCOPED_TRACE(shape == kT2 ? "T2" : "T3");
    seen().clear();
    int skipped = 0;
    const std::vector<Coefs> want = expected(shape, rows, sigma, &skipped);
    walk(shape);
    ASSERT_EQ(seen().size(), want.size());
    if (shape == kT2) {
      EXPECT_EQ(want.size(), 48u);
    } else {
      EXPECT_GT(skipped, 0);  // the fixture has T3 simplices that miss the point
      EXPECT_EQ(want.size() + skipped, 48u);
    }
    for (std::size_t n = 0; n < want.size(); ++n) EXPECT_EQ(mrkit::differ(seen()[n], want[n]), "") << "candidate " << n;
    // The walk's pair is left empty, and so is nothing else it owns that a
    // later call reads: the same walk again shows the same candidates.
    const std::vector<Coefs> first = seen();
    seen().clear();
    walk(shape);
    EXPECT_EQ(seen(), first);
  }
}

// k = 2, identity order, signs (+1, +1): the columns with rays (-1, 0),
// (0, -1) and (1, 1) each meet one facet, so their coefficients give the
// three distances; the next order starts again from all +1.
TEST_F(MultiRowSimplices, TheFirstT2SimplexAndItsDistances) {
  const double f1 = 0.3, f2 = 0.6;
  use({{{y(1), -1.0}, {y(3), 1.0}}, {{y(2), -1.0}, {y(3), 1.0}}}, {f1 - 0.5, f2 - 0.5});
  mrt2_gen(obj, set, cut);
  ASSERT_EQ(seen().size(), 8u);
  // Facets -(x1 - 1/2) <= 1/2, (x1 - 1/2) - (x2 - 1/2) <= 1, (x1 - 1/2) + (x2 - 1/2) <= 1.
  const Coefs first = {{y(1), 1.0 / f1}, {y(2), 1.0 / (1.0 - f1 + f2)}, {y(3), 2.0 / (2.0 - f1 - f2)}};
  EXPECT_EQ(mrkit::differ(seen()[0], first), "");
  // The second order (rows exchanged) starts from all +1 again: its first
  // simplex is the mirror of the first one with the rows' roles swapped.
  const std::vector<Coefs> rows = {{{y(1), -1.0}, {y(3), 1.0}}, {{y(2), -1.0}, {y(3), 1.0}}};
  const std::vector<double> sigma = {f1 - 0.5, f2 - 0.5};
  EXPECT_EQ(mrkit::differ(seen()[4], mrkit::psi(rows, sigma, simplex(kT2, {2, 1}, {1.0, 1.0}))), "");
  EXPECT_NE(mrkit::differ(seen()[4], seen()[3]), "");
}

// k = 2, T3, f = (0.9, 0.9): the first simplex has normals (-3, -1),
// (1, -1), (1, 2) with right-hand sides 1, 1, 3/2, so distances 2.6, 1,
// 0.3; under the signs (-1, -1) the first distance is 1 - 1.6 < 0 and that
// candidate is left out.
TEST_F(MultiRowSimplices, TheFirstT3SimplexAndTheSkippedCandidate) {
  const std::vector<Coefs> rows = {{{y(1), -1.0}, {y(3), 1.0}, {y(4), 1.0}},
                                   {{y(2), -1.0}, {y(3), 1.0}, {y(4), -1.0}}};
  const std::vector<double> sigma = {0.4, 0.4};
  use(rows, sigma);
  mrt3_gen(obj, set, cut);
  const Coefs first = {{y(1), 3.0 / 2.6}, {y(2), 1.0}, {y(3), 3.0 / 0.3}, {y(4), 2.0}};
  ASSERT_FALSE(seen().empty());
  EXPECT_EQ(mrkit::differ(seen()[0], first), "");
  // Identity order: (+,+), (-,+), then (-,-) is skipped, then (+,-).
  const auto rule = [&](const std::vector<double>& s) { return mrkit::psi(rows, sigma, simplex(kT3, {1, 2}, s)); };
  ASSERT_GE(seen().size(), 3u);
  EXPECT_EQ(mrkit::differ(seen()[1], rule({-1.0, 1.0})), "");
  EXPECT_EQ(mrkit::differ(seen()[2], rule({1.0, -1.0})), "");
  int skipped = 0;
  EXPECT_EQ(seen().size(), expected(kT3, rows, sigma, &skipped).size());
  EXPECT_GE(skipped, 1);
}

// A column that is in no chosen row gets no coefficient, and a call of
// fewer than two usable rows leaves the cut as it was.
TEST_F(MultiRowSimplices, ColumnsOutsideTheRowsAndTooFewRows) {
  use({{{y(1), 1.0}}, {{y(2), -1.0}}}, {0.1, -0.2});
  add(0.4999, {{y(5), 1.0}});  // within the tolerance of 1/2: never chosen
  mrt2_gen(obj, set, cut);
  for (const Coefs& c : seen()) {
    EXPECT_EQ(c.count(y(5)), 0u);
    EXPECT_EQ(c.count(y(3)), 0u);
  }
  seen().clear();
  sepcut_init(cut);
  xmrt2(obj, set, cut, 2, 2);  // pair 2 and the unusable pair 3 only
  EXPECT_TRUE(seen().empty());
  EXPECT_TRUE(sepcut_isempty(cut));
}

// The self-checks count the pairs of (order, sign vector) simplices with the
// same facets (k = 3 for T2, 6 for T3), write the count to the log at
// output level 4 and return it; the run goes on.
TEST_F(MultiRowSimplices, SelfChecksCountTheSameSimplicesAndReturn) {
  // The count by comparing every pair of T2 simplices.
  std::vector<std::set<std::vector<double>>> sets;
  for (const std::vector<int>& perm : orders(3))
    for (int bits = 0; bits < 8; ++bits) {
      std::vector<double> s(3);
      for (int p = 0; p < 3; ++p) s[p] = (bits >> p) & 1 ? -1.0 : 1.0;
      std::set<std::vector<double>> rowsof;
      for (const Facet& f : simplex(kT2, perm, s)) {
        std::vector<double> r = f.c;
        r.push_back(f.h);
        rowsof.insert(r);
      }
      sets.push_back(rowsof);
    }
  int same = 0;
  for (std::size_t a = 0; a < sets.size(); ++a)
    for (std::size_t b = a + 1; b < sets.size(); ++b) same += sets[a] == sets[b];
  EXPECT_EQ(mrt2_dupchk(), same);

  orbe_test::capture_log();
  xoutlv = 4;
  const int t3 = mrt3_dupchk();
  EXPECT_GE(t3, 0);
  char line[64];
  std::snprintf(line, sizeof line, "  T3 duplicates: %7d", t3);
  const std::vector<std::string> log = orbe_test::captured();
  EXPECT_NE(std::find(log.begin(), log.end(), std::string(line)), log.end()) << line;
  orbe_test::captured().clear();
  xoutlv = 0;
  EXPECT_EQ(mrt2_dupchk(), same);
  EXPECT_TRUE(orbe_test::captured().empty());
}

}  // namespace

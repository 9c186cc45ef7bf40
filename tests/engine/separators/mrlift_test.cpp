// The lifted multi-row separators on hand-made pairs: every candidate of
// HC, T1, T2 and T3 against step lengths worked out here from the sets'
// facets (lifting off: the plain step lengths; on: the smallest over the
// shift tuples of the windows), the shift tuples of an HC column in order,
// the improvement rule in facet order, the windows, and the lifted split
// coefficients of SP.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/model.h"
#include "engine/separators/mrenum.h"
#include "engine/separators/mrframe.h"
#include "engine/separators/mrlift.h"
#include "engine/sepobjects/mrobj.h"
#include "tests/engine/separators/mrfam_kit.h"

namespace {

using namespace orbe;
using mrkit::Coefs;

// ---- the sets, written out from their definitions ----

struct Facet {
  std::vector<double> c;  // over rows 0..k-1
  double h;
};

// The facets in facet order. bits[i] is the Gray bit of row i (HC, T1) or
// of position i (T2, T3); row[q] the row at position q (0-based).
std::vector<Facet> facets(MrSet shape, int k, const std::vector<int>& bits, const std::vector<int>& row) {
  std::vector<Facet> f;
  if (shape == MrSet::kHc) {
    for (int t = 0; t < (1 << k); ++t) {
      const int g = t ^ (t >> 1);
      Facet x{std::vector<double>(k), 0.5 * k};
      for (int i = 0; i < k; ++i) x.c[i] = (g >> i) & 1 ? 1.0 : -1.0;
      f.push_back(x);
    }
    return f;
  }
  std::vector<double> s(k);
  for (int i = 0; i < k; ++i) s[i] = bits[i] == 1 ? -1.0 : 1.0;
  if (shape == MrSet::kT1) {
    for (int i = 0; i < k; ++i) {
      Facet x{std::vector<double>(k, 0.0), 0.5};
      x.c[i] = -s[i];
      f.push_back(x);
    }
    f.push_back(Facet{s, 0.5 * k});
    return f;
  }
  for (int t = 0; t < k; ++t) {
    Facet x{std::vector<double>(k, 0.0), 0.5 * (t + 1)};
    x.c[row[t]] = -s[t];
    for (int q = 0; q < t; ++q) x.c[row[q]] += s[q];
    f.push_back(x);
  }
  Facet last{std::vector<double>(k, 0.0), 0.5 * k};
  for (int q = 0; q < k; ++q) last.c[row[q]] = s[q];
  f.push_back(last);
  if (shape == MrSet::kT3) {
    f[0] = Facet{std::vector<double>(k, 0.0), 1.0};
    f[0].c[row[0]] = -3.0 * s[0];
    f[0].c[row[1]] = -s[1];
    f[k].c[row[1]] = 2.0 * s[1];
    f[k].h = 0.5 * (k + 1);
  }
  return f;
}

double dist(const Facet& f, const std::vector<double>& sigma) {
  double d = f.h;
  for (std::size_t i = 0; i < sigma.size(); ++i) d -= f.c[i] * sigma[i];
  return d;
}

// 1 / (the step to the boundary) = the largest positive value / distance; 0 none.
double gauge(const std::vector<Facet>& f, const std::vector<double>& sigma, const std::vector<double>& r) {
  double best = 0.0;
  for (const Facet& x : f) {
    double p = 0.0;
    for (std::size_t i = 0; i < r.size(); ++i) p += x.c[i] * r[i];
    if (std::fabs(p) > 1e-9 && p > 0.0) best = std::max(best, p / dist(x, sigma));
  }
  return best;
}

// The window of the row at position q (1-based) with sign s.
void window(MrSet shape, int k, int q, double s, double& lo, double& hi) {
  const double pk = std::pow(2.0, k);
  switch (shape) {
    case MrSet::kHc:
      lo = -0.5 * k, hi = 0.5 * k;
      return;
    case MrSet::kT1:
      lo = -0.5, hi = k - 0.5;
      break;
    case MrSet::kT2: {
      const double p = std::pow(2.0, q - 1), g = 1.0 - 1.0 / std::pow(2.0, k - 1);
      lo = 0.5 - p, hi = p * g + 0.5;
      break;
    }
    case MrSet::kT3:
      if (q == 1) {
        lo = -(3 * pk + 2) / (2 * pk + 12), hi = (3 * pk + 2) / (2 * pk + 4);
      } else if (q == 2) {
        lo = -1.0, hi = (7 * pk - 6) / (2 * pk + 12);
      } else {
        lo = 0.5 - 0.375 * std::pow(2.0, q);
        hi = (std::pow(2.0, q - 1) + std::pow(2.0, k - 1) + 3 * std::pow(2.0, q + k - 3)) / pk;
      }
      break;
  }
  if (s < 0) {
    const double l = lo;
    lo = -hi, hi = -l;
  }
}

// The first `limit` shift tuples of a ray: per row 0, then the nonzero
// integers w with lo <= r + w <= hi, at most 10; the last row fastest.
std::vector<std::vector<int>> tuples(const std::vector<double>& r, const std::vector<double>& lo,
                                     const std::vector<double>& hi, int limit) {
  const int k = static_cast<int>(r.size());
  std::vector<std::vector<int>> lists(k);
  for (int i = 0; i < k; ++i) {
    lists[i].push_back(0);
    for (double v = std::ceil(lo[i] - r[i] - 1e-9); v <= std::floor(hi[i] - r[i] + 1e-9); v += 1.0)
      if (v != 0.0 && lists[i].size() < 10) lists[i].push_back(static_cast<int>(v));
  }
  std::vector<std::vector<int>> out;
  std::vector<int> d(k, 0);
  for (;;) {
    std::vector<int> t(k);
    for (int i = 0; i < k; ++i) t[i] = lists[i][d[i]];
    out.push_back(t);
    if (static_cast<int>(out.size()) >= limit) break;
    int i = k - 1;
    while (i >= 0 && ++d[i] == static_cast<int>(lists[i].size())) d[i--] = 0;
    if (i < 0) break;
  }
  return out;
}

// The candidates of a walk in its order, for rows over the columns `cols`
// of which `integer` are integer (lifted when `lift`).
std::vector<Coefs> expected(MrSet shape, const std::vector<Coefs>& rows, const std::vector<double>& sigma,
                            const std::vector<int>& cols, const std::vector<bool>& integer, bool lift) {
  const int k = static_cast<int>(rows.size());
  std::vector<std::vector<int>> orders = {{}};
  if (shape == MrSet::kT2 || shape == MrSet::kT3)
    orders = k == 2 ? std::vector<std::vector<int>>{{0, 1}, {1, 0}}
                    : std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 1}, {2, 0, 1}, {2, 1, 0}, {1, 2, 0}, {1, 0, 2}};
  std::vector<int> flips = {0};
  if (shape != MrSet::kHc)
    for (int t = 1; t < (1 << k); ++t) flips.push_back(1 + __builtin_ctz(t));
  std::vector<Coefs> want;
  for (const std::vector<int>& order : orders) {
    std::vector<int> bits(k, 0);
    for (int e : flips) {
      if (e > 0) bits[e - 1] ^= 1;
      const std::vector<Facet> f = facets(shape, k, bits, order);
      if (shape == MrSet::kT3) {
        bool in = true;
        for (const Facet& x : f) in = in && dist(x, sigma) > 1e-9;
        if (!in) continue;
      }
      std::vector<double> lo(k), hi(k);
      for (int q = 1; q <= k; ++q) {
        const int i = order.empty() ? q - 1 : order[q - 1];
        window(shape, k, q, bits[q - 1] == 1 ? -1.0 : 1.0, lo[i], hi[i]);
        if (shape == MrSet::kHc) window(shape, k, q, 1.0, lo[i], hi[i]);
      }
      Coefs c;
      for (std::size_t n = 0; n < cols.size(); ++n) {
        std::vector<double> r(k, 0.0);
        bool in = false;  // a column of no chosen row gets nothing
        for (int i = 0; i < k; ++i) {
          const auto it = rows[i].find(cols[n]);
          if (it != rows[i].end()) r[i] = it->second, in = true;
        }
        if (!in) continue;
        if (!(lift && integer[n])) {
          const double g = gauge(f, sigma, r);
          if (g > 0.0) c[cols[n]] = g;
          continue;
        }
        double best = 0.0;
        for (const std::vector<int>& w : tuples(r, lo, hi, 10)) {
          std::vector<double> rw(r);
          for (int i = 0; i < k; ++i) rw[i] += w[i];
          const double g = gauge(f, sigma, rw);
          if (g > 0.0 && (best == 0.0 || g < best)) best = g;
        }
        if (best > 0.0) c[cols[n]] = best;
      }
      want.push_back(c);
    }
  }
  return want;
}

void make(SizeClassManager* m, MtlgoObj*& o) { mtlgoobj_create(m, o, 3, 10); }
void make(SizeClassManager* m, Mtlt1Obj*& o) { mtlt1obj_create(m, o, 3, 10); }
void make(SizeClassManager* m, Mtlt2Obj*& o) { mtlt2obj_create(m, o, 3, 10); }
void drop(SizeClassManager* m, MtlgoObj*& o) { mtlgoobj_destroy(m, o); }
void drop(SizeClassManager* m, Mtlt1Obj*& o) { mtlt1obj_destroy(m, o); }
void drop(SizeClassManager* m, Mtlt2Obj*& o) { mtlt2obj_destroy(m, o); }

class LiftedMultiRow : public mrfam::CandidateTest {
 protected:
  // The candidates of one walk over pairs 1..k with the lifting switch as given.
  template <class O>
  std::vector<Coefs> walk(void (*gen)(O*, RowSetPair*, SeparatedCut*), int k, bool lift) {
    O* o = nullptr;
    make(mgr, o);
    EXPECT_NE(o, nullptr);
    if (o == nullptr) return {};
    for (int i = 1; i <= k; ++i) o->rowlist(i) = i;
    o->used = k;
    o->intsw = lift ? -1 : 0;
    seen().clear();
    gen(o, set, cut);
    drop(mgr, o);
    return seen();
  }
};

// Columns 1..8 of the LP are integer, the y columns continuous.
TEST_F(LiftedMultiRow, EveryCandidateIsTheStepLengthOfItsSet) {
  const std::vector<Coefs> rows = {
      {{1, 0.3}, {2, -0.7}, {y(1), 1.0}, {y(2), -0.5}},
      {{1, 0.45}, {2, 0.2}, {y(1), -0.25}, {y(3), 0.8}},
      {{2, 0.6}, {3, -0.35}, {y(2), 0.4}, {y(3), -1.2}},
  };
  const std::vector<double> sigma = {-0.15, 0.35, 0.05};
  for (std::size_t i = 0; i < rows.size(); ++i) add(sigma[i], rows[i]);
  const std::vector<int> cols = {1, 2, 3, y(1), y(2), y(3)};
  const std::vector<bool> integer = {true, true, true, false, false, false};
  for (int c : cols) ASSERT_EQ(xkyint(c) != 0, c <= 3) << c;
  const struct {
    const char* name;
    MrSet shape;
    int k;
    std::function<std::vector<Coefs>(bool)> run;
  } cases[] = {
      {"HC", MrSet::kHc, 2, [&](bool l) { return walk<MtlgoObj>(lmrhc_gen, 2, l); }},
      {"HC k 3", MrSet::kHc, 3, [&](bool l) { return walk<MtlgoObj>(lmrhc_gen, 3, l); }},
      {"T1", MrSet::kT1, 2, [&](bool l) { return walk<Mtlt1Obj>(lmrt1_gen, 2, l); }},
      {"T1 k 3", MrSet::kT1, 3, [&](bool l) { return walk<Mtlt1Obj>(lmrt1_gen, 3, l); }},
      {"T2", MrSet::kT2, 2, [&](bool l) { return walk<Mtlt2Obj>(lmrt2_gen, 2, l); }},
      {"T2 k 3", MrSet::kT2, 3, [&](bool l) { return walk<Mtlt2Obj>(lmrt2_gen, 3, l); }},
      {"T3", MrSet::kT3, 2, [&](bool l) { return walk<Mtlt2Obj>(lmrt3_gen, 2, l); }},
      {"T3 k 3", MrSet::kT3, 3, [&](bool l) { return walk<Mtlt2Obj>(lmrt3_gen, 3, l); }},
  };
  int changed = 0;  // candidates whose integer columns the lifting changes
  for (const auto& c : cases) {
    const std::vector<Coefs> k_rows(rows.begin(), rows.begin() + c.k);
    const std::vector<double> k_sigma(sigma.begin(), sigma.begin() + c.k);
    const std::vector<Coefs> plain = expected(c.shape, k_rows, k_sigma, cols, integer, false);
    const std::vector<Coefs> lifted = expected(c.shape, k_rows, k_sigma, cols, integer, true);
    for (std::size_t n = 0; n < plain.size(); ++n) changed += mrkit::differ(lifted[n], plain[n]) != "";
    for (bool lift : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (lift ? ", lifted" : ", lifting off"));
      const std::vector<Coefs> k_rows(rows.begin(), rows.begin() + c.k);
      const std::vector<double> k_sigma(sigma.begin(), sigma.begin() + c.k);
      const std::vector<Coefs> want = expected(c.shape, k_rows, k_sigma, cols, integer, lift);
      const std::vector<Coefs> got = c.run(lift);
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t n = 0; n < want.size(); ++n) EXPECT_EQ(mrkit::differ(got[n], want[n]), "") << "candidate " << n;
    }
  }
  EXPECT_GT(changed, 20);
}

// HC, k = 2, a ray (0, 0.3) in the windows [-1, 1]: row 1 takes the shifts
// 0, -1, 1 and row 2 the shifts 0, -1, and the six tuples come with the
// last row fastest.
TEST_F(LiftedMultiRow, TheShiftTuplesOfAnHcColumn) {
  MtlgoObj* o = nullptr;
  make(mgr, o);
  ASSERT_NE(o, nullptr);
  for (int i = 1; i <= 2; ++i) o->rlo(i) = -1.0, o->rhi(i) = 1.0;
  const double r[] = {0.0, 0.0, 0.3};
  mrlift_shifts(o->radix, o->candtab, o->candcnt, o->rlo, o->rhi, r, 2, o->candlim);
  EXPECT_EQ(o->candcnt(1), 3);
  EXPECT_EQ(o->candcnt(2), 2);
  std::vector<std::vector<int>> got;
  do {
    got.push_back({o->candtab(1, radix_digit(o->radix, 1)), o->candtab(2, radix_digit(o->radix, 2))});
  } while (radix_index(o->radix) < o->comblim && radix_next(o->radix));
  EXPECT_EQ(got, (std::vector<std::vector<int>>{{0, 0}, {0, -1}, {-1, 0}, {-1, -1}, {1, 0}, {1, -1}}));
  // A list stops at the limit: a window of width 30 gives 10 shifts.
  o->rlo(1) = -15.0, o->rhi(1) = 15.0;
  mrlift_shifts(o->radix, o->candtab, o->candcnt, o->rlo, o->rhi, r, 2, o->candlim);
  EXPECT_EQ(o->candcnt(1), 10);
  EXPECT_EQ(o->candtab(1, 2), -15);
  EXPECT_EQ(o->candtab(1, 10), -7);
  drop(mgr, o);
}

// lambda* takes a later facet only when it is shorter by more than the
// improvement tolerance; a ray parallel to every facet has no step.
TEST_F(LiftedMultiRow, TheImprovementRuleGoesInFacetOrder) {
  MrLiftSet s;
  mrset_size(s, MrSet::kT1, 2);
  mrset_build(s);  // sigma 0, signs +1: (-1, 0), (0, -1) with h 1/2, then (1, 1) with h 1
  const struct {
    double delta, want;
  } cases[] = {
      {1e-4, 0.5 / (1.0 - 1e-4)},  // facet 2 shorter by about 5e-5: facet 1 decides
      {1e-3, 0.5},                 // shorter by about 5e-4: facet 2
  };
  for (const auto& c : cases) {
    const double r[] = {0.0, -(1.0 - c.delta), -1.0};
    EXPECT_DOUBLE_EQ(mrset_step(s, r, 1e-4), c.want) << c.delta;
    EXPECT_DOUBLE_EQ(mrset_step(s, r, 0.0), 0.5) << c.delta;
  }
  const double zero[] = {0.0, 0.0, 0.0};
  EXPECT_EQ(mrset_step(s, zero, 1e-4), 1e20);
  const double shift[] = {0.0, 1.0, 0.0};
  EXPECT_DOUBLE_EQ(mrset_step(s, zero, 1e-4, shift), 1.0);  // (1, 0) meets (1, 1) . r <= 1
}

// Lifted SP, k = 2, sigma (0.25, 0.25): the first split (signs +1) has
// beta = 0.5; an entry sum v = 1.25 gives an integer column min(0.25 / 0.5,
// 0.75 / 0.5) = 0.5 and a continuous one 1.25 / 0.5 = 2.5; with the
// lifting switch off both get 2.5.
TEST_F(LiftedMultiRow, LiftedSplitCoefficients) {
  add(0.25, {{1, 1.0}, {y(1), 1.0}, {y(2), -0.5}});
  add(0.25, {{1, 0.25}, {y(1), 0.25}});
  for (bool lift : {true, false}) {
    SCOPED_TRACE(lift ? "lifted" : "lifting off");
    MtlspObj* o = nullptr;
    mtlspobj_create(mgr, o, 3);
    ASSERT_NE(o, nullptr);
    o->rowlist(1) = 1, o->rowlist(2) = 2, o->used = 2;
    o->intsw = lift ? -1 : 0;
    seen().clear();
    lmrsp_gen(o, set, cut);
    mtlspobj_destroy(mgr, o);
    ASSERT_FALSE(seen().empty());
    // y(2): v = -0.5 below the split, -v / (1 - beta) = 1.
    const Coefs want = {{1, lift ? 0.5 : 2.5}, {y(1), 2.5}, {y(2), 1.0}};
    EXPECT_EQ(mrkit::differ(seen()[0], want), "");
  }
}

// The windows of each type for the row at position q, and their mirror
// under the other sign.
TEST_F(LiftedMultiRow, Windows) {
  const struct {
    MrSet shape;
    int k, q, bit;
    double lo, hi;
  } cases[] = {
      {MrSet::kHc, 2, 1, 1, -1.0, 1.0},       {MrSet::kHc, 3, 2, 0, -1.5, 1.5},
      {MrSet::kT1, 3, 1, 0, -0.5, 2.5},       {MrSet::kT1, 3, 2, 1, -2.5, 0.5},
      {MrSet::kT2, 3, 1, 0, -0.5, 1.25},      {MrSet::kT2, 3, 3, 1, -3.5, 3.5},
      {MrSet::kT3, 2, 1, 0, -0.7, 14.0 / 12}, {MrSet::kT3, 2, 2, 1, -1.1, 1.0},
      {MrSet::kT3, 3, 3, 0, -2.5, 4.0},
  };
  for (const auto& c : cases) {
    MrLiftSet s;
    mrset_size(s, c.shape, c.k);
    s.bits[c.q] = c.bit;
    double lo = 0.0, hi = 0.0;
    mrset_window(s, c.q, lo, hi);
    EXPECT_NEAR(lo, c.lo, 1e-12) << static_cast<int>(c.shape) << " q " << c.q;
    EXPECT_NEAR(hi, c.hi, 1e-12) << static_cast<int>(c.shape) << " q " << c.q;
  }
}

}  // namespace

/*
 * Runs one multi-row family alone through root passes of a small MIP and tests each stored cut by
 * brute force, against the enumerated points of the mixed set and the LP point it has to cut off.
 * Faults of single cuts are gathered as text for the caller to assert on, while a bad return code
 * fails through EXPECT at once. The fixture records candidates through the hook xmrobs, set only
 * between SetUp and TearDown.
 */
#include "tests/engine/separators/mrfam_kit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/core/params.h"
#include "engine/separators/mrframe.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/engine/separators/tabcut_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace mrfam {

using namespace orbe;

// Static, because the observer installed by SetUp captures nothing and so has no fixture to write
// to; the list outlives a test, hence the clear there.
std::vector<mrkit::Coefs>& CandidateTest::seen() {
  static std::vector<mrkit::Coefs> candidates;
  return candidates;
}

void CandidateTest::SetUp() {
  mrkit::PairSetTest::SetUp();
  seen().clear();
  xmrobs = [](const CutRow* out) { seen().push_back(mrkit::coefs(out)); };
}

void CandidateTest::TearDown() {
  xmrobs = nullptr;
  mrkit::PairSetTest::TearDown();
}

const std::vector<Family>& families() {
  static const std::vector<Family> ten = {
      {"mr (HC)", 16, [](int lo, int hi) { xmtrgo = 1, xmclgo = lo, xmcugo = hi; }, true},
      {"mr (T1)", 17, [](int lo, int hi) { xmtrt1 = 1, xmclt1 = lo, xmcut1 = hi; }, false},
      {"mr (T2)", 18, [](int lo, int hi) { xmtrt2 = 1, xmclt2 = lo, xmcut2 = hi; }, false},
      {"mr (T3)", 19, [](int lo, int hi) { xmtrt3 = 1, xmclt3 = lo, xmcut3 = hi; }, false},
      {"mr (SP)", 20, [](int lo, int hi) { xmtrsp = 1, xmclsp = lo, xmcusp = hi; }, false},
      {"lifted mr (HC)", 21, [](int lo, int hi) { xmtlgo = 1, xmllgo = lo, xmlugo = hi; }, true},
      {"lifted mr (T1)", 22, [](int lo, int hi) { xmtlt1 = 1, xmllt1 = lo, xmlut1 = hi; }, false},
      {"lifted mr (T2)", 23, [](int lo, int hi) { xmtlt2 = 1, xmllt2 = lo, xmlut2 = hi; }, false},
      {"lifted mr (T3)", 24, [](int lo, int hi) { xmtlt3 = 1, xmllt3 = lo, xmlut3 = hi; }, false},
      {"lifted mr (SP)", 25, [](int lo, int hi) { xmtlsp = 1, xmllsp = lo, xmlusp = hi; }, false},
  };
  return ten;
}

const Family& family(int id) { return families().at(static_cast<std::size_t>(id - 16)); }

Mixed on_mixed_set(const lpkit::DenseLp& lp, const Family& f, int lo, int hi, int passes) {
  Mixed out;
  std::vector<std::vector<double>> points;
  mipcheck::each_mixed_point(lp, [&](const std::vector<double>& x) { points.push_back(x); });
  EXPECT_FALSE(points.empty());
  rootkit::Switches sw;
  sw.tableau = true;
  sw.xstar = false;
  // families_off has to come first, or it would undo the switch that f.on sets.
  sw.more = [&f, lo, hi] {
    tabkit::families_off();
    f.on(lo, hi);
  };
  rootkit::RootRun run;
  const int rc = run.start(lp, sw);
  if (rc == 8 || rc == 9) {
    out.integral = true;
    return out;
  }
  EXPECT_EQ(rc, 0);
  if (rc != 0) return out;
  std::ostringstream faults;
  for (int p = 1; p <= passes; ++p) {
    const rootkit::Pass& r = run.pass();
    ++out.passes;
    EXPECT_EQ(r.placeholder, "");
    EXPECT_TRUE(r.rc == 0 || r.rc == 8 || r.rc == 9) << r.rc;
    for (const rootkit::Cut& c : r.cuts) {
      ++out.cuts;
      double act = 0.0, sq = 0.0;
      for (const auto& [j, a] : c.a) {
        act += a * r.x_before[j];
        sq += a * a;
      }
      // Coefficients 3 and 4 with an excess of 1 give the distance 1 / 5 = 0.2.
      const double depth = f.hc ? act - c.rhs : (act - c.rhs) / std::sqrt(sq);
      const double need = f.hc ? 1e-9 : 0.999e-5;
      if (c.family != f.id) faults << "pass " << p << ": a cut of family " << c.family << "\n";
      // Negated so that a NaN depth, such as 0 / 0 from a cut without entries, counts as a fault
      // too.
      if (!(depth > need)) faults << "pass " << p << ": a cut only " << depth << " beyond its LP point\n";
      for (const std::vector<double>& x : points) {
        double v = 0.0;
        for (const auto& [j, a] : c.a) v += a * x[j];
        // The tolerance is 1e-6 up to |rhs| = 1 and relative beyond, so 1e-3 at rhs 1000.
        if (v > c.rhs + 1e-6 * std::max(1.0, std::fabs(c.rhs))) {
          faults << "pass " << p << ": a cut reaches " << v << " over its rhs " << c.rhs << " at a point\n";
          break;
        }
      }
    }
    if (r.rc != 0 || r.would_stop) break;
  }
  out.faults = faults.str();
  return out;
}

// Columns count from 1, so c[0] is padding. Minimising gives x1 = 1.1125 and x3 = 4.125 with x2 =
// x4 = 0 and both rows tight.
lpkit::DenseLp two_row_general() {
  lpkit::DenseLp lp(2, 4);
  lp.c = {0.0, -5.0, -4.0, -3.0, -0.5};
  for (int j = 1; j <= 3; ++j) {
    lp.ub[j] = 6.0;
    lp.type[j] = 1;
  }
  lp.ub[4] = 1.0;
  lp.row(1, -lpkit::kInf, 12.7, {4.0, 3.0, 2.0, 1.0});
  lp.row(2, -lpkit::kInf, 14.6, {2.0, 5.0, 3.0, -1.0});
  return lp;
}

}  // namespace mrfam

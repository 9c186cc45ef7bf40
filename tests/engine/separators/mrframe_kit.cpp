/*
 * Builds the setting in which multi-row separators can be tested on hand-made rows, and computes
 * the expected coefficients independently of the engine. SetUp starts a root LP and allocates the
 * row set, cut and pair from one manager; add() then fills the set through the shared pair.
 * Results are compared as column maps: coefs() reads a row, psi() and finished() give the expected
 * one, and differ() explains a mismatch.
 */
#include "tests/engine/separators/mrframe_kit.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/sprow.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/separators/tabcut_kit.h"

namespace mrkit {

using namespace orbe;

namespace {
constexpr int kRows = 8;  // the integer rows of the LP; its continuous columns follow them
}

void PairSetTest::SetUp() {
  rootkit::Switches sw;
  sw.tableau = true;
  sw.xstar = false;
  sw.more = tabkit::families_off;
  ASSERT_EQ(run.start(tabkit::equations(kRows, 12, 2), sw), 0);
  // Hand-made entries refer to these columns, so expected values hold only while each is nonbasic
  // at lower bound 0.
  for (int k = 1; k <= 12; ++k) {
    ASSERT_EQ(xkybas(y(k)), 0) << k;
    ASSERT_EQ(xkyatu(y(k)), 0) << k;
    ASSERT_EQ(xgetlb(y(k)), 0.0) << k;
  }
  mgr = xmmnew(10, 5);
  ASSERT_NE(mgr, nullptr);
  rspair_create(mgr, set, 20000, 100);
  sepcut_build(mgr, cut, xj);
  cutpair_create(mgr, pair, xj);
  ASSERT_TRUE(set != nullptr && cut != nullptr && pair != nullptr);
}

void PairSetTest::TearDown() {
  // gtest calls TearDown even after a fatal failure in SetUp, so the manager may still be null
  // here; it goes last because the objects were created from it.
  if (mgr != nullptr) {
    cutpair_free(mgr, pair);
    sepcut_free(mgr, cut);
    rspair_free(mgr, set);
    xmmdel(mgr);
  }
  run.end();
}

int PairSetTest::y(int k) { return kRows + k; }

void PairSetTest::add(double sigma, const Coefs& entries) {
  cutpair_init(pair);
  for (const auto& [j, v] : entries) cutpair_set(pair, j, v);
  pair->scalar = sigma;
  ASSERT_TRUE(rspair_add(set, pair));
  cutpair_init(pair);
}

Coefs coefs(const CutRow* c) {
  Coefs m;
  for (int k = 1; k <= cutrow_nnz(c); ++k) m[cutrow_index(c, k)] = cutrow_get(c, cutrow_index(c, k));
  return m;
}

// One facet c = (1, 1), h = 1 with sigma = (0.1, 0.3) has d = 0.6, so a column with entries (0.3,
// 0) gets 0.3 / 0.6 = 0.5. Callers must pass a sigma strictly inside every facet, which keeps d
// above 0.
Coefs psi(const std::vector<Coefs>& rows, const std::vector<double>& sigma, const std::vector<Facet>& facets) {
  std::map<int, bool> cols;
  for (const Coefs& r : rows)
    for (const auto& [j, v] : r) cols[j] = true;
  Coefs out;
  for (const auto& [j, unused] : cols) {
    double best = 0.0;
    bool any = false;
    for (const Facet& f : facets) {
      double num = 0.0, d = f.h;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto it = rows[i].find(j);
        if (it != rows[i].end()) num += f.c[i] * it->second;
        d -= f.c[i] * sigma[i];
      }
      if (num > 0.0 && (!any || num / d > best)) {
        best = num / d;
        any = true;
      }
    }
    if (any) out[j] = best;
  }
  return out;
}

Coefs finished(const Coefs& p) {
  Coefs m;
  for (const auto& [j, v] : p) m[j] = -v;
  return m;
}

// Presence counts as well as value: an explicit zero on one side only is reported. The tolerance
// is relative above 1 and absolute below, so 2e-7 for a wanted 200 at the default tol.
std::string differ(const Coefs& got, const Coefs& want, double tol) {
  std::ostringstream s;
  for (const auto& [j, v] : want) {
    const auto it = got.find(j);
    if (it == got.end()) {
      s << "column " << j << " missing (want " << v << "); ";
    } else if (std::fabs(it->second - v) > tol * std::max(1.0, std::fabs(v))) {
      s << "column " << j << ": " << it->second << " want " << v << "; ";
    }
  }
  for (const auto& [j, v] : got)
    if (want.find(j) == want.end()) s << "column " << j << " extra (" << v << "); ";
  return s.str();
}

// The switches take no arguments, so each row count needs its own entry; the 2-3 ones reuse the id
// and set just the upper count.
const std::vector<gomkit::Family>& plain_families() {
  static const std::vector<gomkit::Family> f = {
      {"mr (HC)", 16, [] { xmtrgo = 1; }},
      {"mr (T1)", 17, [] { xmtrt1 = 1; }},
      {"mr (SP)", 20, [] { xmtrsp = 1; }},
      {"mr (HC) 2-3", 16, [] { xmtrgo = 1, xmcugo = 3; }},
      {"mr (T1) 2-3", 17, [] { xmtrt1 = 1, xmcut1 = 3; }},
      {"mr (SP) 2-3", 20, [] { xmtrsp = 1, xmcusp = 3; }},
  };
  return f;
}

}  // namespace mrkit

// tests/engine/separators/mrframe_kit.h — what the tests of the multi-row
// separators share: a root LP whose continuous columns all sit nonbasic at
// their lower bound 0 (so that complementing changes nothing on them), a
// tableau row set filled by hand on those columns, and the independent
// rule of an intersection cut's coefficients over a set of facets.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sepcut.h"
#include "engine/pools/manager.h"
#include "tests/engine/separators/gomory_kit.h"
#include "tests/engine/separators/rootpass_kit.h"

namespace mrkit {

using Coefs = std::map<int, double>;  // column -> value

// Root processing started on tabkit::equations(8, 12, 2) with every cut
// family off (its 12 continuous columns nonbasic at 0), a memory manager,
// a tableau row set of room for 100 pairs, a separated cut and a cut pair
// over the LP's xj columns.
class PairSetTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Continuous column k (1..12) of the LP.
  static int y(int k);
  // Appends a pair with scalar sigma and the given entries.
  void add(double sigma, const Coefs& entries);

  rootkit::RootRun run;
  orbe::SizeClassManager* mgr = nullptr;
  orbe::RowSetPair* set = nullptr;
  orbe::SeparatedCut* cut = nullptr;
  orbe::CutPair* pair = nullptr;
};

// The row's entries (exact zeros included).
Coefs coefs(const orbe::CutRow* c);

// A facet (c, h) over k rows.
struct Facet {
  std::vector<double> c;  // c(1..k) at 0..k-1
  double h = 0.0;
};
// psi(j) = the largest (sum c(i) a(i, j)) / (h - sum c(i) sigma(i)) over
// the facets with a positive numerator, for every column of the rows
// (columns without one left out); rows[i] and sigma[i] for row i + 1.
Coefs psi(const std::vector<Coefs>& rows, const std::vector<double>& sigma, const std::vector<Facet>& facets);
// The finished form of psi over columns at lower bound 0: -psi, rhs -1.
Coefs finished(const Coefs& psi);
// Whether two rows agree within a relative tol on the same columns; "" or
// what differs.
std::string differ(const Coefs& got, const Coefs& want, double tol = 1e-9);

// The plain families HC (16), T1 (17) and SP (20), each at row count 2 and
// at counts 2 to 3, to run alone through gomkit::run_family.
const std::vector<gomkit::Family>& plain_families();

}  // namespace mrkit

// tests/engine/separators/cutrnd_kit.h — what the tests of the cut-row
// roundings share: hand-made variables with the variable-bound tables, a
// base row and a cut, and the brute-force check of a rounding: seeded
// random base rows over small mixed boxes (integer and continuous columns,
// one-sided bounds, variable bounds) at random LP points, where every cut
// must hold on the row's whole mixed set (the integer columns enumerated,
// the continuous part maximised exactly over its slice) and lie farther
// than the minimum distance from the LP point.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/cuts/cutrow.h"
#include "engine/cuts/sepcut.h"
#include "engine/sepobjects/colwk.h"
#include "tests/engine/cuts/cuts_kit.h"

namespace rndkit {

using Entries = std::vector<std::pair<int, double>>;
using Coefs = std::map<int, double>;

Coefs coefs_of(const orbe::CutRow* c);
std::string show(const Coefs& m, double rhs);

// The largest value of c.y over {l <= y <= u, a.y <= beta} (an LP with one
// row), exactly, by its dual. False when the set is empty; +1e300 when
// unbounded.
bool slice_max(const std::vector<double>& c, const std::vector<double>& a, const std::vector<double>& l,
               const std::vector<double>& u, double beta, double& best);

// What a brute-force run saw.
struct BruteRun {
  int rows = 0;    // base rows rounded
  int cuts = 0;    // cuts produced
  int withvb = 0;  // cuts of rows where a continuous column went through a variable bound
  int failed = 0;  // cuts that failed the check (the first five reported)
};

// Variables 1..n structural and n+1..n+m logicals (cutkit::Vars), the
// variable-bound tables (cutkit::VarBounds) and the row-wise copy of the model rows the test's
// own; a column work area, a base row and a cut of length xj.
class RoundingFixture : public cutkit::FrameTest {
 protected:
  void make(int n, int m);
  void TearDown() override;
  void load_base(const Entries& e, double rhs);
  // A cut that a caller left behind: family 9, distance 3, x1 <= 7.
  void fill_cut();
  // `trials` seeded random rows over n = 6 columns (make(6, 0) first), each
  // rounded by `round` (base_ into cut_, the cut emptied before): every cut
  // checked on the mixed set of its row. `vbcol`(j) tells the variable-bound
  // column the rounding used for column j (> 0: one). `mindist` is the
  // rounding's minimum distance.
  BruteRun brute_force(unsigned seed, int trials, double mindist, const std::function<void()>& round,
                       const std::function<int(int)>& vbcol);

  std::unique_ptr<cutkit::Vars> vars_;
  orbe::ColumnWorkArea* wk_ = nullptr;
  orbe::CutRow* base_ = nullptr;
  orbe::SeparatedCut* cut_ = nullptr;
  std::unique_ptr<cutkit::VarBounds> vbs_;
};

}  // namespace rndkit

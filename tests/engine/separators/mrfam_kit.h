// tests/engine/separators/mrfam_kit.h — the ten multi-row cut families as
// the tests run them alone: their ids, names and switches, and root passes
// of a small MIP with one family on, every cut checked against the whole
// mixed set of the model; and the candidates of a separator call on pairs
// made by hand.
#pragma once

#include <string>
#include <vector>

#include "tests/engine/separators/mrframe_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace mrfam {

// Pairs by hand (mrkit::PairSetTest) with every multi-row candidate seen
// unfinished (xmrobs) recorded in seen(), which SetUp empties.
class CandidateTest : public mrkit::PairSetTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  static std::vector<mrkit::Coefs>& seen();
};

struct Family {
  const char* name;
  int id;
  void (*on)(int lo, int hi);  // the family's switch at 1, its row counts lo..hi
  bool hc;                     // an HC family (plain HC keeps its cut without a depth test)
};
// The ten, by id (16 .. 25).
const std::vector<Family>& families();
const Family& family(int id);

// What root passes with one family on made of a small MIP.
struct Mixed {
  int cuts = 0;      // cuts the pool stored
  int passes = 0;    // passes run
  bool integral = false;  // the root LP was integral: nothing to cut
  std::string faults;     // one line per cut that fails, "" none
};
// Up to `passes` root passes of `lp` (tableau part on, every family off but
// `f` at counts lo..hi). Each stored cut must be of family f, hold at every
// point of the mixed set (each_mixed_point) within 1e-6 max(1, |rhs|), and
// lie beyond the LP point of its pass: violated (HC) or farther than 1e-5
// (the others, by its Euclidean distance).
Mixed on_mixed_set(const lpkit::DenseLp& lp, const Family& f, int lo, int hi, int passes = 3);

// A model of two rows over three general integer columns on [0, 6] and a
// continuous one on [0, 1], whose root LP has both basic columns integer
// and fractional.
lpkit::DenseLp two_row_general();

}  // namespace mrfam

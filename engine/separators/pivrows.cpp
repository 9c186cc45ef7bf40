// The tableau-row combination of a disjunction's position row, shared by the
// pivoting separators.
#include "engine/separators/pivrows.h"

#include <cstdint>

#include "engine/separators/tabrow.h"

namespace orbe::pivsep {

void unit_row(CutPair* r, int i) {
  cutpair_init(r);
  // Slot 0 is padding: the count of 1 passed below covers only entry 1, position i with multiplier
  // 1.0.
  const std::int32_t idx[] = {0, i};
  const double one[] = {0.0, 1.0};
  xbtrsp(1, idx, one);
  xtbrow(r);
  xclpi3();
  cutpair_2set(r, xgetbh(i), 1.0);
}

void basics_of(CutPair* s, const SparseRow* p) {
  for (int k = 1; k <= sprow_nnz(p); ++k) {
    const int i = sprow_index(p, k);
    // P is indexed by basis position but the pair by variable, so each position is translated
    // first.
    cutpair_2set(s, xgetbh(i), sprow_get(p, i));
  }
}

bool combination(CutPair* s, const SparseRow* p) {
  cutpair_init(s);
  xbtrow(p);
  bool unusable = false;
  xtbrow(s, &unusable);
  basics_of(s, p);
  xclpi3();
  // xpar ignores the returned flag, so only the emptied pair tells its caller there is no row.
  if (unusable) cutpair_init(s);
  return !unusable;
}

}  // namespace orbe::pivsep

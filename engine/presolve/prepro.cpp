// The LP without preprocessing: free and inactive rows taken out of the LP.
#include <cstdint>
#include <utility>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/presolve/lpprep.h"

namespace orbe {

// Marks the free rows (and rows already inactive) as inactive and moves
// their entries behind the active entries of every column.
void xinrow() {
  // 1. The counts that the preprocessing would otherwise leave.
  xnzstg = xnzero;
  xmxjac = xmxj;
  xnbin = xnbinv;
  xbinar = 0;
  xnirow = 0;
  xnhist = 0;
  xpsdif = 0;
  // 2. Rows of type below 2: out of the LP, type stored negated.
  for (int i = 1; i <= xm; ++i) {
    if (xinact[i] >= 2) continue;
    ++xnirow;
    xstat[xn + i] = -3;
    if (xinact[i] > 0) xinact[i] = -xinact[i];
  }
  // 3. Each column partitioned in place, value and row index together: the
  //    entries in rows of type 2 or more first. A front entry in an inactive
  //    row changes place with the last back entry in an active row.
  for (int j = 1; j <= xn; ++j) {
    int front = xjcp[j];
    int back = xjcp[j + 1] - 1;
    while (front <= back) {
      if (xinact[xia[front]] >= 2) {
        ++front;
      } else if (xinact[xia[back]] < 2) {
        --back;
      } else {
        std::swap(xa[front], xa[back]);
        std::swap(xia[front], xia[back]);
        ++front;
        --back;
      }
    }
    xnenta[j] = front - xjcp[j];
  }
}

}  // namespace orbe

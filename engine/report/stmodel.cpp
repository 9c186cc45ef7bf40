// The "model statistics" page of the statistics file.
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/io/stats.h"
#include "engine/report/stmodel.h"

namespace orbe {

// Writes the model statistics page; recounts xmxj and xnbinv on the way.
void xstmod() {
  using namespace stgrid;
  // 1. Open on first use, with header; page title.
  if (!xstopn(true) || !title("model statistics", 28, "")) return;
  // 2. Row pass on the logicals' status words.
  int equations = 0, free_rows = 0, ranged = 0;
  for (int i = 1; i <= xm; ++i) {
    const std::int32_t key = xkey[xn + i];
    if (key & kKeyFixed) ++equations;
    else if (key & kKeyFree) ++free_rows;
    else if (key & kKeyRanged) ++ranged;
  }
  // 3. Column pass. Free and fixed columns are counted in both modes.
  xmxj = 0;
  xnbinv = 0;
  int free_cols = 0, fixed_cols = 0, semicont = 0, semiint = 0, sos2_vars = 0;
  bool sos2_seen = false;
  for (int j = 1; j <= xn; ++j) {
    const std::int32_t key = xkey[j];
    if (xnewbb == 0) {
      if (key & kKeyInteger) {
        ++xmxj;
        if (key & kKeyBinary) ++xnbinv;
        if (key & kKeySos) ++xnsosv;  // adds to the count the model input left
      }
    } else {
      if (key & kKeyBinary) {
        ++xmxj;
        ++xnbinv;
      } else if (key & kKeyInteger) {
        ++xmxj;
      } else if (key & kKeySemiCont) {
        ++semicont;
      }
      if (key & kKeySemiInt) ++semiint;
      if (!(key & kKeySemiInt) && !(key & kKeyS1) && (key & kKeyS2)) {
        ++sos2_vars;
        sos2_seen = true;
      }
    }
    if (key & kKeyFixed) ++fixed_cols;
    if (key & kKeyFree) ++free_cols;
  }
  // 4. The lines. The density is computed in floating point (xm * xn
  //    overflows 32 bits); an empty matrix shows 0.
  const double cells = static_cast<double>(xm) * static_cast<double>(xn);
  const double density = cells > 0.0 ? 100.0 * static_cast<double>(xnzero) / cells : 0.0;
  if (!pair_i("structurals", xn, "variables", xj)) return;
  if (!pair_i("integer variables", xmxj, "0-1 variables", xnbinv)) return;
  if ((semicont > 0 || semiint > 0) && !pair_i("Semi con. variables", semicont, "Semi int. variables", semiint))
    return;
  if (sos2_seen && xnsos2 > 0 && !pair_i("sos2 sets", xnsos2, "sos2 variables", sos2_vars)) return;
  if (!pair_i("free variables", free_cols, "fixed variables", fixed_cols)) return;
  if (!pair_i("constraints", xm, "nonzeros", xnzero)) return;
  if (!pair_if("equations", equations, "density in %", density)) return;
  if (!pair_i("ranged rows", ranged, "free rows", free_rows)) return;
  flush();
}

}  // namespace orbe

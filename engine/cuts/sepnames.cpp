// The names of the cut separator families, by family id.
#include "engine/cuts/sepnames.h"

namespace orbe {

// The slot is the family id minus one, so inserting or reordering names changes what every later
// id prints: "Gomory" at index 0 is family 1 and "zero-half" at index 25 is family 26.
const ftext<30> xsepnm[30] = {
    ftext<30>("Gomory"),           ftext<30>("implication"),      ftext<30>("clique"),
    ftext<30>("cover"),            ftext<30>("flow cover"),       ftext<30>("mir"),
    ftext<30>("strong CG"),        ftext<30>("flow path"),        ftext<30>("mixing"),
    ftext<30>("lift & project"),   ftext<30>("lift & project v2"), ftext<30>("reduce & split"),
    ftext<30>("pivot & reduce"),   ftext<30>("pivot & reduce v2"), ftext<30>("combined Gomory"),
    ftext<30>("mr (HC)"),          ftext<30>("mr (T1)"),          ftext<30>("mr (T2)"),
    ftext<30>("mr (T3)"),          ftext<30>("mr (SP)"),          ftext<30>("lifted mr (HC)"),
    ftext<30>("lifted mr (T1)"),   ftext<30>("lifted mr (T2)"),   ftext<30>("lifted mr (T3)"),
    ftext<30>("lifted mr (SP)"),   ftext<30>("zero-half"),        ftext<30>(),
    ftext<30>(),                   ftext<30>(),                   ftext<30>(),
};

std::string_view xsepna(int family) {
  // The bound is the table size, not the last named family: ids 27 to 30 pass and give a blank
  // name.
  if (family < 1 || family > 30) return {};
  return xsepnm[family - 1].trimmed();
}

}  // namespace orbe

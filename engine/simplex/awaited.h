// engine/simplex/awaited.h — routines the dual simplex calls whose own
// headers are not in this tree yet: the LU update after a basis exchange.
// Their stand-ins (awaited.cpp) fail loudly.
#pragma once

namespace orbe {

void xluupd();  // LU update after the exchange of position ir (dense paths, hypersparse when xhypth > 0)
void xluup2();  // LU update of the second kind (always hypersparse)

}  // namespace orbe

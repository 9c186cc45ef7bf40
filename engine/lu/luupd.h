// engine/lu/luupd.h — the update of the LU file after a basis exchange.
#pragma once

namespace orbe {

void xluupd();  // update: hypersparse elimination when xhypth and xlptyp are not 0, else the dense paths
void xluup2();  // the same update always on the hypersparse path, whatever xhypth and xlptyp are

}  // namespace orbe

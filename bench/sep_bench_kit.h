// bench/sep_bench_kit.h — what the benchmarks of the classic separators
// share: the staging area and the room for the temporary work blocks on the
// benchmark's own vectors.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"

namespace sepbench {

// The staged entries (cut number, column, value) on rowi, coli, luval, the
// staged cuts' sides on y1, y2; the work blocks packed from element 1 of
// `work` (xbsize 1, xmelem its last element, entered in the block table
// from 190 on); no output.
inline void stage_and_room(std::vector<std::int32_t>& rowi, std::vector<std::int32_t>& coli,
                           std::vector<double>& luval, std::vector<double>& y1, std::vector<double>& y2,
                           std::vector<double>& work) {
  orbe::xrowi = rowi.data();
  orbe::xcoli = coli.data();
  orbe::xluval = luval.data();
  orbe::xy1 = y1.data();
  orbe::xy2 = y2.data();
  orbe::xbsize = 1;
  orbe::xmelem = static_cast<int>(work.size()) - 1;
  orbe::xfrind = 190;
  orbe::xoutlv = 0;
  orbe::xdebug = 0;
}

}  // namespace sepbench

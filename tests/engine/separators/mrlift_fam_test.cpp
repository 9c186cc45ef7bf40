// The plain T2 and T3 and the five lifted multi-row families, each alone in
// root passes of small MIPs at the row counts 2 and 2 to 3: every cut holds on
// the model's whole mixed set and lies beyond the LP point of its pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/engine/mip/ipopt_kit.h"
#include "tests/engine/separators/mrfam_kit.h"

namespace {

TEST(MultiRowFamilies, EachOfT2T3AndTheLiftedAloneHoldsOnTheMixedSet) {
  const struct {
    const char* name;
    lpkit::DenseLp lp;
  } models[] = {
      {"mip_knapsack", ipkit::fixture("mip_knapsack.mps")}, {"mip_setcover", ipkit::fixture("mip_setcover.mps")},
      {"mip_general", ipkit::fixture("mip_general.mps")},   {"mip_max", ipkit::fixture("mip_max.mps", true)},
      {"mip_mixed_vub", ipkit::fixture("mip_mixed_vub.mps")}, {"two rows", mrfam::two_row_general()},
  };
  for (int id : {18, 19, 21, 22, 23, 24, 25}) {
    const mrfam::Family& f = mrfam::family(id);
    int cuts = 0;
    for (int hi : {2, 3}) {
      for (const auto& m : models) {
        SCOPED_TRACE(std::string(f.name) + " on " + m.name + ", counts 2 to " + std::to_string(hi));
        const mrfam::Mixed r = mrfam::on_mixed_set(m.lp, f, 2, hi);
        EXPECT_EQ(r.faults, "");
        cuts += r.cuts;
        std::printf("  %-15s counts 2-%d %-14s %d passes, %d cuts%s\n", f.name, hi, m.name, r.passes, r.cuts,
                    r.integral ? " (integral root)" : "");
      }
    }
    EXPECT_GT(cuts, 0) << f.name;
  }
}

}  // namespace

// The cut families end to end on the public MIP set, the subset that runs in
// CI: from the families-off setting one family turned back on, on its road,
// against the families-off run on the same road. A row per (family,
// instance): the root LP value rises where the row says so, the pool page
// counts the family's cuts where it says so, and every search still ends at
// the optimum with a point that passes the set's checks. The long lists run
// under the long label (miplib_families_full_test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/apps/miplib_root_kit.h"
#include "tests/support/test_support.h"

namespace {

// What each family must show, instance by instance: covers on p0033, lseu
// and mod008; lifted cliques on p0282 (p0201's cliques leave its root
// value); MIR on egout and rgn (flugpl's root stays); zero-half cuts on p0033
// and lseu, stein27's only in the pool; Gomory cuts on all five; the three
// tableau families beside them on p0033 and lseu, and on rgn but strong CG.
const std::vector<rootrun::FamilyRow> kRows = {
    {"covers", "p0033", true, true},      {"covers", "lseu", true, true},       {"covers", "mod008", true, true},
    {"cliques", "p0201", false, false},   {"cliques", "p0282", true, true},     {"mir", "egout", true, true},
    {"mir", "flugpl", false, false},      {"mir", "rgn", true, true},           {"zerohalf", "p0033", true, true},
    {"zerohalf", "lseu", true, true},     {"zerohalf", "stein27", false, true}, {"gomory", "p0033", true, true},
    {"gomory", "lseu", true, true},       {"gomory", "egout", true, true},      {"gomory", "gt2", true, true},
    {"gomory", "p0201", true, true},      {"rands", "p0033", true, true},       {"rands", "lseu", true, true},
    {"rands", "rgn", true, true},         {"cgomory", "p0033", true, true},     {"cgomory", "lseu", true, true},
    {"cgomory", "rgn", true, true},       {"strongcg", "p0033", true, true},    {"strongcg", "lseu", true, true},
    {"strongcg", "rgn", false, false},
};

class MiplibFamily : public testing::TestWithParam<rootrun::FamilyCase> {};

TEST_P(MiplibFamily, RaisesTheRootAndKeepsTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  rootrun::expect_family_gain(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibFamily, testing::ValuesIn(rootrun::family_cases(kRows, true)),
                         [](const auto& info) { return rootrun::case_name(info.param); });

}  // namespace

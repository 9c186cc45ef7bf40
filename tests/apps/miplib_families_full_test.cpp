// The cut families end to end on the larger instances of the public MIP set,
// the long variant of miplib_families_data_test: from the families-off
// setting one family turned back on, on its road, against the families-off
// run. A search may stop at the engine's minute (vpm2, p2756, pp08a with
// families off): then its bound and incumbent lie on the right sides of the
// optimum; a completed one ends at the optimum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/apps/miplib_root_kit.h"
#include "tests/support/test_support.h"

namespace {

// Covers raise p0548, p2756 and mod010 (air03's and misc03's roots stay);
// MIR all seven; zero-half cuts p0282 and gt2 (p0201's and mod010's only in
// the pool, p0548 none); Gomory cuts all eight.
const std::vector<rootrun::FamilyRow> kRows = {
    {"covers", "p0548", true, true},      {"covers", "p2756", true, true},     {"covers", "air03", false, false},
    {"covers", "mod010", true, true},     {"covers", "misc03", false, false},  {"mir", "khb05250", true, true},
    {"mir", "bell3a", true, true},        {"mir", "dcmulti", true, true},      {"mir", "gesa3", true, true},
    {"mir", "qnet1", true, true},         {"mir", "fixnet6", true, true},      {"mir", "vpm2", true, true},
    {"zerohalf", "p0201", false, true},   {"zerohalf", "p0282", true, true}, {"zerohalf", "p0548", false, false},
    {"zerohalf", "mod010", false, true},   {"zerohalf", "gt2", true, true},     {"gomory", "bell3a", true, true},
    {"gomory", "dcmulti", true, true},    {"gomory", "khb05250", true, true},  {"gomory", "misc06", true, true},
    {"gomory", "gesa3", true, true},      {"gomory", "fixnet6", true, true},   {"gomory", "pp08a", true, true},
    {"gomory", "vpm2", true, true},
};

class MiplibFamilyAll : public testing::TestWithParam<rootrun::FamilyCase> {};

TEST_P(MiplibFamilyAll, RaisesTheRootAndKeepsTheOptimum) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  rootrun::expect_family_gain(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibFamilyAll, testing::ValuesIn(rootrun::family_cases(kRows, false)),
                         [](const auto& info) { return rootrun::case_name(info.param); });

}  // namespace

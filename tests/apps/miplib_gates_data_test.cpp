// The cut families' gates and two variants of the default settings on the
// public MIP set, the part that runs in CI:
// - the gate table: root processing whole at the default settings with every
//   cut family's switch at 0 but one, on a model where that family cuts: the
//   cut pool stores cuts of that family's id and of no other; with every
//   switch at 0 it stores none;
// - the variants on the host road at the defaults: without the cut pool,
//   with every family on, and with flow path cuts on dcmulti, each answer
//   judged as the set's runs are (a stop at the time limit allowed, a wrong
//   claim never).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/apps/miplib_gates_kit.h"
#include "tests/support/test_support.h"

namespace {

// ---- the gate table --------------------------------------------------------

// One family by its switch (the value that turns it on at the defaults), its
// id on the pool's pages and a model where its own runs show it cutting.
const std::vector<gates::Gate> kGates = {
    {"xgomct", 2, 1, "p0033"},   // Gomory
    {"ximpli", 2, 2, "p0033"},   // implication
    {"xclict", 2, 3, "p0282"},   // clique (and lifted clique)
    {"xcovct", 2, 4, "p0033"},   // cover
    {"xflwct", 4, 5, "egout"},   // flow cover
    {"xmirct", 3, 6, "egout"},   // MIR
    {"xscgct", 1, 7, "p0033"},   // strong CG
    {"xflwpa", 2, 8, "egout"},   // flow path
    {"xlapct", 1, 10, "p0033"},  // lift & project
    {"xlp2ct", 1, 11, "p0033"},  // lift & project v2
    {"xrasct", 1, 12, "p0033"},  // reduce & split
    {"xparct", 1, 13, "p0033"},  // pivot & reduce
    {"xpr2ct", 1, 14, "p0033"},  // pivot & reduce v2
    {"xcgoct", 1, 15, "p0033"},  // combined Gomory
    {"xmtrgo", 1, 16, "p0033"},  // mr (HC)
    {"xmtrt1", 1, 17, "p0033"},  // mr (T1)
    {"xmtrt2", 1, 18, "p0033"},  // mr (T2)
    {"xmtrt3", 1, 19, "p0033"},  // mr (T3)
    {"xmtrsp", 1, 20, "p0033"},  // mr (SP)
    {"xmtlgo", 1, 21, "p0033"},  // lifted mr (HC)
    {"xmtlt1", 1, 22, "p0033"},  // lifted mr (T1)
    {"xmtlt2", 1, 23, "p0033"},  // lifted mr (T2)
    {"xmtlt3", 1, 24, "p0033"},  // lifted mr (T3)
    {"xmtlsp", 1, 25, "p0033"},  // lifted mr (SP)
    {"xzhcut", 1, 26, "p0033"},  // zero-half
};

// The models every gate runs on: pure 0-1 (p0033, p0282), mixed 0-1 (egout,
// vpm2) and general integer (gt2).
const char* const kModels[] = {"p0033", "p0282", "egout", "gt2", "vpm2"};

class MiplibFamilyGate : public testing::TestWithParam<gates::Gate> {};

// The family's own model shows its cuts; on every model the pool stores none
// of another family.
TEST_P(MiplibFamilyGate, OpensItsOwnFamilyAlone) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  const gates::Gate& g = GetParam();
  std::string figures;
  for (const char* model : kModels) {
    SCOPED_TRACE(model);
    const gates::Seen seen = gates::root_cuts(model, {{g.name, g.value}});
    ASSERT_EQ(seen.rc, 0) << seen.why;
    if (std::string(model) == g.model) {
      EXPECT_GT(seen.count(g.id), 0) << g.name << " = " << g.value << " stored no cut of family " << g.id;
    }
    EXPECT_EQ(seen.count(g.id), seen.total()) << g.name << " = " << g.value << " let others in: " << seen.text();
    figures += std::string("  ") + model + " " + seen.text();
  }
  std::printf("gate %-7s %d  family %2d (%s):%s\n", g.name, g.value, g.id, g.model, figures.c_str());
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibFamilyGate, testing::ValuesIn(kGates),
                         [](const auto& info) { return std::string(info.param.name); });

// Every switch at 0: the pool stores nothing.
TEST(MiplibFamilyGates, AllShutStoreNoCut) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  for (const char* model : kModels) {
    SCOPED_TRACE(model);
    const gates::Seen seen = gates::root_cuts(model, {});
    ASSERT_EQ(seen.rc, 0) << seen.why;
    EXPECT_EQ(seen.total(), 0) << seen.text();
  }
}

// ---- the variants ----------------------------------------------------------

class MiplibDefaultVariant : public testing::TestWithParam<gates::VariantCase> {};

TEST_P(MiplibDefaultVariant, MakesNoWrongClaim) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  gates::expect_variant(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Miplib, MiplibDefaultVariant, testing::ValuesIn(gates::variant_cases()),
                         [](const auto& info) { return gates::case_name(info.param); });

}  // namespace

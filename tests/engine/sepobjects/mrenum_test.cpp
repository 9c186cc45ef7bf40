// The enumerator and accumulator records of the multi-row objects: their
// sizes, their start, and that each is all or nothing.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/sepobjects/mrenum.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/sepobjects/sepobj_kit.h"

namespace {

using namespace orbe;
using sepkit::Parts;

Parts describe(const GrayEnum* o) { return Parts().gray(o).itself(); }
Parts describe(const RadixEnum* o) { return Parts().radix(o).itself(); }
Parts describe(const PermEnum* o) { return Parts().perm(o).itself(); }
Parts describe(const MultiRowAcc* o) { return Parts().acc(o).itself(); }

class MultiRowRecords : public cutkit::FrameTest {};

// The records: their sizes in the enumerators' and the accumulator's own
// terms, their start, and all or nothing (the third array of PermEnum among
// the refusals).
TEST_F(MultiRowRecords, EnumeratorAndAccumulatorRecords) {
  GrayEnum* g = nullptr;
  RadixEnum* r = nullptr;
  PermEnum* p = nullptr;
  MultiRowAcc* a = nullptr;
  std::vector<sepkit::ObjectCase> cases;
  for (int k : {0, 1, 2, 100}) {
    const std::string n = std::to_string(k);
    cases.push_back(sepkit::object_case(
        "GrayEnum " + n, mgr, g, [&, k] { grayenum_create(mgr, g, k); }, grayenum_free, describe, "gray " + n));
    cases.push_back(sepkit::object_case(
        "RadixEnum " + n, mgr, r, [&, k] { radixenum_create(mgr, r, k); }, radixenum_free, describe, "radix " + n));
    cases.push_back(sepkit::object_case(
        "PermEnum " + n, mgr, p, [&, k] { permenum_create(mgr, p, k); }, permenum_free, describe, "perm " + n));
  }
  for (const auto& [e, rows] : {std::pair{0, 0}, std::pair{0, 3}, std::pair{24, 3}, std::pair{808, 101}}) {
    const std::string s = std::to_string(e) + "/" + std::to_string(rows);
    cases.push_back(sepkit::object_case(
        "MultiRowAcc " + s, mgr, a, [&, e, rows] { mracc_create(mgr, a, e, rows); }, mracc_free, describe,
        "acc " + s));
  }
  for (const sepkit::ObjectCase& c : cases) EXPECT_TRUE(sepkit::holds_its_parts(mgr, c));

  grayenum_create(mgr, g, 2);
  radixenum_create(mgr, r, 2);
  permenum_create(mgr, p, 2);
  ASSERT_TRUE(g && r && p);
  EXPECT_EQ(g->n, 0);
  EXPECT_EQ(g->last, -1);
  EXPECT_EQ(r->n, 0);
  EXPECT_EQ(r->counter, 0);
  EXPECT_EQ(r->total, 0);
  EXPECT_EQ(p->n, 0);
  EXPECT_EQ(p->last, -1);
  grayenum_free(mgr, g);
  radixenum_free(mgr, r);
  permenum_free(mgr, p);
  EXPECT_TRUE(!g && !r && !p);
  EXPECT_EQ(mgr->inuse, 0);
}

// A new accumulator is empty (no flag set, width 0, next row 1) even on
// chunks that an earlier one left full, and holds K + 1 rows of width xj
// (here K = 2, xj = 8); with E = 0 it sets no flag and still takes a 4-byte chunk per array.
TEST_F(MultiRowRecords, ANewAccumulatorIsEmpty) {
  MultiRowAcc* a = nullptr;
  mracc_create(mgr, a, 24, 3);
  ASSERT_NE(a, nullptr);
  for (int i = 1; i <= 24; ++i) a->flag(i) = 1;
  a->width = 8;
  a->next = 4;
  mracc_free(mgr, a);
  mracc_create(mgr, a, 24, 3);
  ASSERT_NE(a, nullptr);
  for (int i = 1; i <= 24; ++i) ASSERT_EQ(a->flag(i), 0) << i;
  EXPECT_EQ(a->width, 0);
  EXPECT_EQ(a->next, 1);
  // Row 3 of width 8 ends at the last place.
  a->width = 8;
  a->val((3 - 1) * a->width + 8) = 1.5;
  EXPECT_EQ(a->val(24), 1.5);
  mracc_free(mgr, a);

  mracc_create(mgr, a, 0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(mgr->inuse, 16);
  EXPECT_EQ(a->width, 0);
  EXPECT_EQ(a->next, 1);
  mracc_free(mgr, a);
  EXPECT_EQ(mgr->inuse, 0);
}

}  // namespace

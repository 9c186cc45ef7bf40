// The working objects of the multi-row families: parts and sizes for every
// row dimension that matters, default records, and that each is all or
// nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sepobjects/mrobj.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/sepobjects/sepobj_kit.h"

namespace {

using namespace orbe;
using sepkit::Parts;

Parts describe(const MtrgoObj* o) {
  Parts p;
  return p.pair(o->pair).cut(o->cut).row(o->comb).gray(o->sign).array(o->rowlist).array(o->mult);
}
Parts describe(const MtrspObj* o) {
  Parts p;
  return p.pair(o->pair).cut(o->cut).row(o->comb).gray(o->sign).array(o->rowlist).array(o->mult);
}
Parts describe(const MtlspObj* o) {
  Parts p;
  return p.pair(o->pair).cut(o->cut).row(o->comb).gray(o->sign).array(o->rowlist).array(o->mult);
}
Parts describe(const Mtrt1Obj* o) {
  Parts p;
  return p.pair(o->pair).cut(o->cut).row(o->comb).gray(o->sign).array(o->rowlist);
}
Parts describe(const Mtrt2Obj* o) {
  Parts p;
  return p.pair(o->pair).row(o->comb).acc(o->acc).gray(o->sign).perm(o->order).array(o->rowlist).array(o->breaks);
}
// The arrays of the richer lifted objects behind the row list (and the
// multipliers of the lifted HC object).
template <class T>
void candidates(Parts& p, const T* o) {
  p.array(o->rowval).array(o->support).array(o->colmark).array(o->enumcol).array(o->othercol);
  p.array(o->candval).array(o->rlo).array(o->rhi).array(o->candtab).array(o->candcnt);
}
Parts describe(const MtlgoObj* o) {
  Parts p;
  p.pair(o->pair).row(o->combv).row(o->colv).store(o->store).store(o->tstore).gray(o->sign).radix(o->radix);
  p.array(o->rowlist).array(o->mult);
  candidates(p, o);
  return p;
}
Parts describe(const Mtlt1Obj* o) {
  Parts p;
  p.pair(o->pair).row(o->combv).row(o->colv).store(o->store).store(o->tstore).gray(o->sign).radix(o->radix);
  p.array(o->rowlist);
  candidates(p, o);
  return p;
}
Parts describe(const Mtlt2Obj* o) {
  Parts p;
  p.pair(o->pair).cut(o->workcut).row(o->combv).row(o->colv).store(o->store).store(o->tstore);
  p.gray(o->sign).perm(o->order).radix(o->radix).array(o->rowlist);
  candidates(p, o);
  return p;
}

// The text with {K}, {K1} (K + 1), {JK} (xj K) and {JK1} (xj (K + 1)) put in, xj being 8.
std::string sized(std::string t, int k) {
  const std::pair<std::string, long> subs[] = {
      {"{JK1}", 8L * (k + 1)}, {"{JK}", 8L * k}, {"{K1}", k + 1L}, {"{K}", k}};
  for (const auto& [key, v] : subs)
    for (std::size_t at; (at = t.find(key)) != std::string::npos;) t.replace(at, key.size(), std::to_string(v));
  return t;
}

const char* const kPlainHead = "pair 8, cut 8, row 8, gray {K}, i32 {K}";
const char* const kT2 = "pair 8, row 8, acc {JK1}/{K1}, gray {K}, perm {K}, i32 {K}, f64 {K1}";
const char* const kCandidates =
    "f64 {K}, i32 8, i32 8, i32 8, i32 8, f64 {K}, f64 {K}, f64 {K}, i32 {K}x10, i32 {K}";
const char* const kLiftedHead = "pair 8, row {K}, row {K}, store {JK}/{K}, store {JK}/8";

class MultiRowObjects : public cutkit::FrameTest {};

// Every type at K = 0, 1, 2, 3 and 100 (W = 10): the parts read as its
// layout says, the bytes handed out are exactly theirs and come back at the
// destroy, and a refusal of any take or record leaves nothing behind (the
// transposed store of MtlgoObj among them). T2 and T3 objects of one K have
// the same parts.
TEST_F(MultiRowObjects, PartsSizesAndRefusals) {
  sepkit::ModelSize size(5, 3);  // xj 8
  MtrgoObj* go = nullptr;
  MtrspObj* sp = nullptr;
  MtlspObj* lsp = nullptr;
  Mtrt1Obj* t1 = nullptr;
  Mtrt2Obj* t2 = nullptr;
  MtlgoObj* lgo = nullptr;
  Mtlt1Obj* lt1 = nullptr;
  Mtlt2Obj* lt2 = nullptr;
  for (int k : {0, 1, 2, 3, 100}) {
    SCOPED_TRACE(k);
    const std::string head = kPlainHead;
    const std::string lifted = kLiftedHead;
    const std::string lt2_parts = "pair 8, cut 8, row {K}, row {K}, store {JK}/{K}, store {JK}/8, gray {K}, perm {K}, "
                                  "radix {K}, i32 {K}, " + std::string(kCandidates);
    const sepkit::ObjectCase cases[] = {
        sepkit::object_case("MtrgoObj", mgr, go, [&] { mtrgoobj_create(mgr, go, k); }, mtrgoobj_destroy, describe,
                            sized(head + ", f64 {K}", k)),
        sepkit::object_case("MtrspObj", mgr, sp, [&] { mtrspobj_create(mgr, sp, k); }, mtrspobj_destroy, describe,
                            sized(head + ", i32 {K}", k)),
        sepkit::object_case("MtlspObj", mgr, lsp, [&] { mtlspobj_create(mgr, lsp, k); }, mtlspobj_destroy,
                            describe, sized(head + ", i32 {K}", k)),
        sepkit::object_case("Mtrt1Obj", mgr, t1, [&] { mtrt1obj_create(mgr, t1, k); }, mtrt1obj_destroy, describe,
                            sized(head, k)),
        sepkit::object_case("Mtrt2Obj", mgr, t2, [&] { mtrt2obj_create(mgr, t2, k); }, mtrt2obj_destroy, describe,
                            sized(kT2, k)),
        sepkit::object_case("Mtrt3Obj", mgr, t2, [&] { mtrt3obj_create(mgr, t2, k); }, mtrt3obj_destroy, describe,
                            sized(kT2, k)),
        sepkit::object_case("MtlgoObj", mgr, lgo, [&] { mtlgoobj_create(mgr, lgo, k, 10); }, mtlgoobj_destroy,
                            describe,
                            sized(lifted + ", gray {K}, radix {K}, i32 {K}, f64 {K}, " + kCandidates, k)),
        sepkit::object_case("Mtlt1Obj", mgr, lt1, [&] { mtlt1obj_create(mgr, lt1, k, 10); }, mtlt1obj_destroy,
                            describe, sized(lifted + ", gray {K}, radix {K}, i32 {K}, " + kCandidates, k)),
        sepkit::object_case("Mtlt2Obj", mgr, lt2, [&] { mtlt2obj_create(mgr, lt2, k, 10); }, mtlt2obj_destroy,
                            describe, sized(lt2_parts, k)),
        sepkit::object_case("Mtlt3Obj", mgr, lt2, [&] { mtlt3obj_create(mgr, lt2, k, 10); }, mtlt3obj_destroy,
                            describe, sized(lt2_parts, k)),
    };
    for (const sepkit::ObjectCase& c : cases) EXPECT_TRUE(sepkit::holds_its_parts(mgr, c));
  }
  EXPECT_EQ(mgr->inuse, 0);
}

// The default records: the selection tolerance 0.001 everywhere, counts 0,
// and in the richer lifted objects improvement 1e-4, candidate and
// combination limits 10 and the integer switch true. The lifted SP object
// differs from the plain one only by its integer switch.
TEST_F(MultiRowObjects, DefaultRecords) {
  sepkit::ModelSize size(4, 2);
  const int k = 2;
  MtrgoObj* go = nullptr;
  MtrspObj* sp = nullptr;
  MtlspObj* lsp = nullptr;
  Mtrt1Obj* t1 = nullptr;
  Mtrt2Obj* t2 = nullptr;
  Mtrt3Obj* t3 = nullptr;
  mtrgoobj_create(mgr, go, k);
  mtrspobj_create(mgr, sp, k);
  mtlspobj_create(mgr, lsp, k);
  mtrt1obj_create(mgr, t1, k);
  mtrt2obj_create(mgr, t2, k);
  mtrt3obj_create(mgr, t3, k);
  ASSERT_TRUE(go && sp && lsp && t1 && t2 && t3);
  const auto plain = [](double seltol, int used, int collected) {
    EXPECT_EQ(seltol, 0.001);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(collected, 0);
  };
  plain(go->seltol, go->used, go->collected);
  plain(sp->seltol, sp->used, sp->collected);
  plain(lsp->seltol, lsp->used, lsp->collected);
  plain(t1->seltol, t1->used, t1->collected);
  plain(t2->seltol, t2->used, t2->collected);
  plain(t3->seltol, t3->used, t3->collected);
  EXPECT_EQ(lsp->intsw, -1);
  EXPECT_EQ(t2->acc->width, 0);
  EXPECT_EQ(t2->acc->next, 1);
  mtrgoobj_destroy(mgr, go);
  mtrspobj_destroy(mgr, sp);
  mtlspobj_destroy(mgr, lsp);
  mtrt1obj_destroy(mgr, t1);
  mtrt2obj_destroy(mgr, t2);
  mtrt3obj_destroy(mgr, t3);

  MtlgoObj* lgo = nullptr;
  Mtlt1Obj* lt1 = nullptr;
  Mtlt2Obj* lt2 = nullptr;
  Mtlt3Obj* lt3 = nullptr;
  mtlgoobj_create(mgr, lgo, k, 10);
  mtlt1obj_create(mgr, lt1, k, 10);
  mtlt2obj_create(mgr, lt2, k, 10);
  mtlt3obj_create(mgr, lt3, k, 10);
  ASSERT_TRUE(lgo && lt1 && lt2 && lt3);
  const auto lifted = [](const auto* o) {
    EXPECT_EQ(o->improve, 0.0001);
    EXPECT_EQ(o->seltol, 0.001);
    EXPECT_EQ(o->candlim, 10);
    EXPECT_EQ(o->comblim, 10);
    EXPECT_EQ(o->intsw, -1);
    EXPECT_EQ(o->used + o->collected + o->nsupport + o->nenum + o->nother, 0);
    EXPECT_EQ(o->sign->last, -1);
    EXPECT_EQ(o->radix->total, 0);
  };
  lifted(lgo);
  lifted(lt1);
  lifted(lt2);
  lifted(lt3);
  // The candidate table is indexed (row, candidate).
  for (int c = 1; c <= 10; ++c)
    for (int row = 1; row <= k; ++row) lt2->candtab(row, c) = 100 * row + c;
  EXPECT_EQ(lt2->candtab.data[0], 101);
  EXPECT_EQ(lt2->candtab.data[1], 201);
  EXPECT_EQ(lt2->candtab.data[2 * 10 - 1], 210);
  mtlgoobj_destroy(mgr, lgo);
  mtlt1obj_destroy(mgr, lt1);
  mtlt2obj_destroy(mgr, lt2);
  mtlt3obj_destroy(mgr, lt3);
  EXPECT_EQ(mgr->inuse, 0);
}

// The candidate limit never exceeds the table's width: a narrower table
// lowers it, and a table without room for candidate 1 is not built.
TEST_F(MultiRowObjects, TheCandidateLimitFitsTheTable) {
  sepkit::ModelSize size(4, 2);
  Mtlt2Obj* o = nullptr;
  mtlt2obj_create(mgr, o, 3, 4);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->candlim, 4);
  EXPECT_EQ(o->candtab.extent[0], 3);
  EXPECT_EQ(o->candtab.extent[1], 4);
  mtlt2obj_destroy(mgr, o);
  mtlt2obj_create(mgr, o, 3, 25);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->candlim, 10);
  mtlt2obj_destroy(mgr, o);
  MtlgoObj* g = nullptr;
  Mtlt1Obj* t = nullptr;
  for (int w : {0, -1}) {
    mtlt2obj_create(mgr, o, 3, w);
    mtlgoobj_create(mgr, g, 3, w);
    mtlt1obj_create(mgr, t, 3, w);
    EXPECT_TRUE(!o && !g && !t) << w;
  }
  EXPECT_EQ(mgr->inuse, 0);
}

// Sizes the arrays cannot take build nothing: a negative dimension, or an
// accumulator of more entries than an array holds (xj (K + 1) counted
// without overflow).
TEST_F(MultiRowObjects, SizesBeyondTheArraysBuildNothing) {
  sepkit::ModelSize size(5, 3);
  MtrgoObj* go = nullptr;
  Mtrt2Obj* t2 = nullptr;
  MtlgoObj* lgo = nullptr;
  GrayEnum* g = nullptr;
  MultiRowAcc* a = nullptr;
  mtrgoobj_create(mgr, go, -1);
  mtrt2obj_create(mgr, t2, -1);
  mtlgoobj_create(mgr, lgo, -1, 10);
  grayenum_create(mgr, g, -1);
  mracc_create(mgr, a, -1, 3);
  EXPECT_TRUE(!go && !t2 && !lgo && !g && !a);
  mtrt2obj_create(mgr, t2, 300'000'000);  // 8 (K + 1) entries: past 2^31
  EXPECT_EQ(t2, nullptr);
  EXPECT_EQ(mgr->inuse, 0);
}

// With K = 100 and 3,000,000 columns the stores of a richer lifted object
// and the T2 accumulator ask for 2.4e9 bytes, all of it (refused here).
TEST_F(MultiRowObjects, LargeByteCountsAreAskedInFull) {
  sepkit::ModelSize size(2'000'000, 1'000'000);
  sepkit::LargestBlock blocks;
  MtlgoObj* lgo = nullptr;
  mtlgoobj_create(mgr, lgo, 100, 10);
  EXPECT_EQ(lgo, nullptr);
  EXPECT_GE(blocks.largest(), std::size_t{8} * 100 * 3'000'000);
  blocks.reset();
  Mtrt2Obj* t2 = nullptr;
  mtrt2obj_create(mgr, t2, 100);
  EXPECT_EQ(t2, nullptr);
  EXPECT_GE(blocks.largest(), std::size_t{8} * 101 * 3'000'000);
  EXPECT_EQ(mgr->inuse, 0);
}

}  // namespace

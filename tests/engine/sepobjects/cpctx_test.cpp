// The cut pass context and the column work area: their parts in order with
// the optional size pairs present, absent or half given, their fresh
// records, all or nothing under a refusal of any part, and a context built
// and released in every pass of one manager taking no new pool blocks after
// the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/sepobjects/colwk.h"
#include "engine/sepobjects/cpctx.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/pools/pools_kit.h"
#include "tests/engine/sepobjects/sepobj_kit.h"

namespace {

using namespace orbe;
using sepkit::Parts;

Parts describe(const CutPassContext* o) {
  Parts p;
  p.pair(o->tabrow).sepcut(o->out).row(o->work).rspair(o->tabset);
  p.array(o->nonbasic).array(o->rowfrac).array(o->fracrows).array(o->introws);
  p.array(o->savkey).array(o->savhead).array(o->savx);
  return p.pool(o->pool).colwk(o->colwk);
}

Parts describe(const ColumnWorkArea* o) {
  Parts p;
  return p.colwk(o).itself();
}

std::string n(int v) { return std::to_string(v); }

class PassContext : public cutkit::FrameTest {
 protected:
  // The small MIP at its root (its fresh engine puts the runtime's own
  // allocation back: the counting sources again after it).
  void SetUp() override {
    cutkit::FrameTest::SetUp();
    ASSERT_EQ(cutkit::root_lp(mipkit::small_mip()), 0);
    pools_kit::install_sources();
  }
};

// The pairs as root processing passes them, each absent, and each with one
// size 0 (absent too); on the small MIP at its root, whose pool needs the
// model's costs. Every part is refused in turn (the column work area's among
// them): the slot stays null and the bytes come back.
TEST_F(PassContext, PartsWithAndWithoutTheOptionalPairs) {
  const int nz = xnzmax, m = xm, j = xj;
  ASSERT_LT(m, 125);  // a refused pool is not built again smaller (it would need 100 cuts then)
  const std::string head = "pair " + n(j) + ", sepcut " + n(j) + ", row " + n(j) + ", ";
  const std::string arrays = "i32 " + n(xn) + ", f64 " + n(m) + ", i32 " + n(m) + ", i32 " + n(m) + ", i32 " + n(j) +
                             ", i32 " + n(m) + ", f64 " + n(j) + ", ";
  const std::string set = "rspair " + n(nz) + "/" + n(m) + ", ", pool = "pool " + n(nz) + "/" + n(m) + ", ";
  const std::string tail = "colwk " + n(j);
  struct Case {
    const char* what;
    int setnz, setrows, poolnz, poolcuts;
    std::string parts;
  };
  const std::vector<Case> cases = {
      {"both pairs", nz, m, nz, m, head + set + arrays + pool + tail},
      {"none", 0, 0, 0, 0, head + "null, " + arrays + "null, " + tail},
      {"row set without rows", nz, 0, nz, m, head + "null, " + arrays + pool + tail},
      {"pool without positions", nz, m, 0, m, head + set + arrays + "null, " + tail},
      {"pool of a few cuts", 0, m, nz, 2, head + "null, " + arrays + "pool " + n(nz) + "/2, " + tail},
  };
  for (const Case& c : cases) {
    CutPassContext* ctx = nullptr;
    sepkit::ObjectCase oc = sepkit::object_case(
        c.what, mgr, ctx, [&] { cpctx_create(mgr, ctx, c.setnz, c.setrows, c.poolnz, c.poolcuts); }, cpctx_destroy,
        describe, c.parts);
    oc.exact_counts = c.poolnz == 0 || c.poolcuts == 0;
    EXPECT_TRUE(sepkit::holds_its_parts(mgr, oc));
  }
}

// The fresh record: counts and copies 0, the Gomory and the row-reduction
// switches on, every other switch off, 50 fractional rows, dimensions 2..6
// (HC, SP, T1, plain and lifted) and 2..3 (T2, T3), row limits 10 and 50;
// the own pool is emptied and its work area is fresh.
TEST_F(PassContext, TheFreshRecord) {
  CutPassContext* ctx = nullptr;
  cpctx_create(mgr, ctx, xnzmax, xm, xnzmax, xm);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->savobj, 0.0);
  EXPECT_EQ(ctx->savbest, 0.0);
  EXPECT_EQ(ctx->savcut, 0.0);
  EXPECT_EQ(ctx->savconst, 0.0);
  EXPECT_EQ(ctx->savnfrac, 0);
  EXPECT_EQ(ctx->nnb, 0);
  EXPECT_EQ(ctx->nfrac, 0);
  EXPECT_EQ(ctx->nint, 0);
  const CpSwitches& s = ctx->sw;
  EXPECT_EQ(s.gomory, -1);
  for (int off : {s.lap, s.lap2, s.cgo, s.ras, s.par, s.par2, s.scg}) EXPECT_EQ(off, 0);
  EXPECT_EQ(s.maxfrac, 50);
  for (const MrSwitch& w : {s.hc, s.lhc, s.sp, s.lsp, s.t1, s.lt1}) {
    EXPECT_EQ(w.on, 0);
    EXPECT_EQ(w.lo, 2);
    EXPECT_EQ(w.hi, 6);
  }
  for (const MrSwitch& w : {s.t2, s.lt2, s.t3, s.lt3}) {
    EXPECT_EQ(w.on, 0);
    EXPECT_EQ(w.lo, 2);
    EXPECT_EQ(w.hi, 3);
  }
  EXPECT_EQ(s.rowlim1, 10);
  EXPECT_EQ(s.rowlim2, 50);
  EXPECT_EQ(s.rowred, -1);
  EXPECT_EQ(ctx->pool->nactive, 1);  // emptied by xcpini
  EXPECT_EQ(ctx->pool->selno, 1);
  EXPECT_EQ(sepcut_nnz(ctx->out), 0);
  EXPECT_EQ(ctx->colwk->manydiv, 0);
  cpctx_destroy(mgr, ctx);
  EXPECT_EQ(ctx, nullptr);
}

// A context per pass in one manager, as root processing builds them: after
// the first pass the pools hold every block the context needs.
TEST_F(PassContext, RebuiltInEveryPassTakesNoNewBlocks) {
  const std::int64_t base = mgr->inuse;
  std::vector<std::int64_t> held;
  for (int pass = 1; pass <= 5; ++pass) {
    CutPassContext* ctx = nullptr;
    cpctx_create(mgr, ctx, xnzmax, xm, xnzmax, xm);
    ASSERT_NE(ctx, nullptr) << pass;
    cpctx_destroy(mgr, ctx);
    EXPECT_EQ(mgr->inuse, base) << pass;
    held.push_back(mgr->held);
  }
  EXPECT_GT(held.front(), 0);
  for (std::int64_t h : held) EXPECT_EQ(h, held.front());
}

class WorkArea : public cutkit::FrameTest {};

// The scratch cut row and three arrays of xj; a fresh area rounds with the
// divisor 1 only, may substitute variable bounds, weighs the upper bound by
// 0.9999 and keeps a cut only beyond a distance of 1e-7.
TEST_F(WorkArea, PartsDefaultsAndRefusals) {
  for (const auto& [cols, rows] : {std::pair{5, 3}, {1, 0}, {40, 25}}) {
    sepkit::ModelSize size(cols, rows);
    ColumnWorkArea* w = nullptr;
    EXPECT_TRUE(sepkit::holds_its_parts(
        mgr, sepkit::object_case("ColumnWorkArea xj=" + n(xj), mgr, w, [&] { colwk_create(mgr, w); },
                                 colwk_destroy, describe, "colwk " + n(xj))));
  }
  sepkit::ModelSize size(5, 3);
  ColumnWorkArea* w = nullptr;
  colwk_create(mgr, w);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->manydiv, 0);
  EXPECT_EQ(w->varbnd, -1);
  EXPECT_EQ(w->bndwt, 0.9999);
  EXPECT_EQ(w->pow2, 0);
  EXPECT_EQ(w->divlim, 0);
  EXPECT_EQ(w->mineff, 1e-7);
  EXPECT_EQ(cutrow_nnz(w->work), 0);
  colwk_destroy(mgr, w);
  EXPECT_EQ(w, nullptr);
}

}  // namespace

// The working objects of the tableau separators (combined Gomory,
// lift-and-project, pivot-and-reduce, row reduction, strong CG): their parts
// and sizes, their default records, and that each is all or nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sepobjects/cgoobj.h"
#include "engine/sepobjects/lapobj.h"
#include "engine/sepobjects/parobj.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/sepobjects/sepobj_kit.h"

namespace {

using namespace orbe;
using sepkit::Parts;

Parts describe(const CgoObj* o) {
  Parts p;
  p.pair(o->first).pair(o->second);
  for (const RowStore* s : o->store) p.store(s);
  for (const SparseRow* r : o->work) p.row(r);
  return p.array(o->mult).array(o->intmult).array(o->denom);
}

Parts describe(const LapObj* o) {
  Parts p;
  p.pair(o->leave).row(o->basic).row(o->nonbasic).row(o->posrow);
  p.array(o->bpvar).array(o->bpval).array(o->poslist).array(o->neglist).array(o->rowok).array(o->exclrow);
  p.array(o->cand).array(o->rva).array(o->rvb).array(o->rvc).array(o->rvd).array(o->xbar).array(o->wt);
  p.array(o->nbcand).array(o->nbplace).array(o->pert).array(o->valrows).array(o->valmark).array(o->dpos);
  return p;
}

Parts describe(const ParObj* o) {
  Parts p;
  p.pair(o->leave).row(o->basic).row(o->nonbasic).row(o->posrow);
  p.array(o->exclrow).array(o->exclflag).array(o->tau).array(o->sorted).array(o->xbar);
  return p.array(o->outlist).array(o->outplace).array(o->dpos);
}

Parts describe(const RasObj* o) {
  Parts p;
  return p.pair(o->first).pair(o->second).array(o->norm).array(o->rowstamp).array(o->pairstamp);
}

Parts describe(const ScgObj* o) {
  Parts p;
  return p.cut(o->work).array(o->divisors).array(o->bndside).array(o->bndcol);
}

// n copies of a word.
std::string times(int n, const std::string& w) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + w;
  return s;
}

class TableauObjects : public cutkit::FrameTest {};

// Every type at the sizes that matter: the parts read as their type says,
// the bytes handed out are exactly theirs and come back at the destroy, and
// a refusal of any take or record (chunks waiting on free lists included)
// leaves nothing behind. Among the refusals: the third short row of CgoObj,
// array 19 of LapObj, the second cut pair of RasObj.
TEST_F(TableauObjects, PartsSizesAndRefusals) {
  sepkit::ModelSize size(5, 3);  // xn 5, xm 3, xj 8
  CgoObj* cgo = nullptr;
  LapObj* lap = nullptr;
  ParObj* par = nullptr;
  RasObj* ras = nullptr;
  ScgObj* scg = nullptr;
  std::vector<sepkit::ObjectCase> cases;
  const auto cgo_case = [&](int k, const std::string& parts) {
    cases.push_back(sepkit::object_case(
        "CgoObj k=" + std::to_string(k), mgr, cgo, [&, k] { cgoobj_create(mgr, cgo, k); }, cgoobj_destroy, describe,
        parts));
  };
  cgo_case(3, "pair 8, pair 8, " + times(4, "store 32/4") + ", " + times(3, "row 4") + ", f64 3, f64 4, f64 4");
  cgo_case(0, "pair 8, pair 8, " + times(4, "store 2/1") + ", " + times(3, "row 1") + ", f64 0, f64 1, f64 1");
  cgo_case(1, "pair 8, pair 8, " + times(4, "store 8/2") + ", " + times(3, "row 2") + ", f64 1, f64 2, f64 2");
  cgo_case(2, "pair 8, pair 8, " + times(4, "store 18/3") + ", " + times(3, "row 3") + ", f64 2, f64 3, f64 3");
  cgo_case(100, "pair 8, pair 8, " + times(4, "store 20402/101") + ", " + times(3, "row 101") +
                    ", f64 100, f64 101, f64 101");
  cases.push_back(sepkit::object_case(
      "LapObj", mgr, lap, [&] { lapobj_create(mgr, lap); }, lapobj_destroy, describe,
      "pair 8, row 8, row 8, row 3, i32 5, f64 5, i32 5, i32 5, i32 3, i32 3, i32 8, f64 3, f64 3, f64 3, f64 3, "
      "f64 8, f64 8, i32 5, i32 8, i32 5, i32 3, i32 3, i32 8"));
  cases.push_back(sepkit::object_case(
      "ParObj", mgr, par, [&] { parobj_create(mgr, par); }, parobj_destroy, describe,
      "pair 8, row 8, row 8, row 3, i32 3, i32 3, f64 3, i32 3, f64 8, i32 3, i32 8, i32 8"));
  for (int k : {0, 1, 2, 3, 100}) {
    const std::string n = std::to_string(k);
    cases.push_back(sepkit::object_case(
        "RasObj k=" + n, mgr, ras, [&, k] { rasobj_create(mgr, ras, k); }, rasobj_destroy, describe,
        "pair 8, pair 8, f64 " + n + ", i32 " + n + ", i32 " + n + "x" + n));
  }
  cases.push_back(sepkit::object_case(
      "ScgObj", mgr, scg, [&] { scgobj_create(mgr, scg); }, scgobj_destroy, describe,
      "cut 8, f64 8, i32 8, i32 8"));
  for (const sepkit::ObjectCase& c : cases) EXPECT_TRUE(sepkit::holds_its_parts(mgr, c));
  EXPECT_EQ(mgr->inuse, 0);
}

// Without rows the per-row arrays and the row-indexed rows have length 0 and
// each still takes a 4-byte chunk.
TEST_F(TableauObjects, WithoutRowsThePerRowPartsAreEmpty) {
  sepkit::ModelSize size(5, 0);
  LapObj* lap = nullptr;
  ParObj* par = nullptr;
  const sepkit::ObjectCase cases[] = {
      sepkit::object_case("LapObj", mgr, lap, [&] { lapobj_create(mgr, lap); }, lapobj_destroy, describe,
                          "pair 5, row 5, row 5, row 0, i32 5, f64 5, i32 5, i32 5, i32 0, i32 0, i32 5, f64 0, "
                          "f64 0, f64 0, f64 0, f64 5, f64 5, i32 5, i32 5, i32 5, i32 0, i32 0, i32 5"),
      sepkit::object_case("ParObj", mgr, par, [&] { parobj_create(mgr, par); }, parobj_destroy, describe,
                          "pair 5, row 5, row 5, row 0, i32 0, i32 0, f64 0, i32 0, f64 5, i32 0, i32 5, i32 5"),
  };
  for (const sepkit::ObjectCase& c : cases) EXPECT_TRUE(sepkit::holds_its_parts(mgr, c));
}

// The default records, also when the record's memory held a changed object
// before.
TEST_F(TableauObjects, DefaultRecords) {
  sepkit::ModelSize size(4, 2);
  CgoObj* cgo = nullptr;
  cgoobj_create(mgr, cgo, 3);
  ASSERT_NE(cgo, nullptr);
  EXPECT_EQ(cgo->k, 3);
  cgoobj_destroy(mgr, cgo);
  cgoobj_create(mgr, cgo, 0);
  ASSERT_NE(cgo, nullptr);
  EXPECT_EQ(cgo->k, 0);
  cgoobj_destroy(mgr, cgo);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    LapObj* lap = nullptr;
    lapobj_create(mgr, lap);
    ASSERT_NE(lap, nullptr);
    const double reals[] = {lap->bpmin, lap->rcthr, lap->pertval, lap->small};
    const double want_reals[] = {1e-5, 0.0005, 1e-5, 1e-12};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(reals[i], want_reals[i]) << i;
    const std::int32_t ints[] = {lap->nimtotlim, lap->nimrowlim, lap->pivlim,   lap->scanlim,
                                 lap->bplim,     lap->furthlim,  lap->rowwmode, lap->constwmode,
                                 lap->normmode,  lap->inside,    lap->strength, lap->perturb};
    const std::int32_t want_ints[] = {0, 0, 10, 100, 100, 5, 4, 1, 0, -1, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(ints[i], want_ints[i]) << i;
    EXPECT_EQ(lap->sigma, 0.0);
    EXPECT_EQ(lap->fstar, 0.0);
    for (double v : lap->extra) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(lap->c0, 1.0);
    EXPECT_EQ(lap->side, 0);
    EXPECT_EQ(lap->chosen, 0);
    EXPECT_EQ(lap->entering, 0);
    EXPECT_EQ(lap->dir, 0);
    EXPECT_EQ(lap->nimtot + lap->nimrow + lap->pivots + lap->furth, 0);
    for (std::int32_t v : lap->count) EXPECT_EQ(v, 0);
    EXPECT_EQ(lap->noimprove, 0);
    // A run changes settings and state; the next object starts afresh.
    lap->nimtotlim = lap->nimrowlim = 7;
    lap->c0 = 2.0;
    lap->pivots = 9;
    lap->noimprove = -1;
    lapobj_destroy(mgr, lap);
  }

  ParObj* par = nullptr;
  parobj_create(mgr, par);
  ASSERT_NE(par, nullptr);
  const double preals[] = {par->entmin, par->taumin, par->stopnorm, par->redmin,
                           par->violmin, par->wviol, par->wnorm};
  const double want_preals[] = {1e-5, 0.0005, 1e-5, 0.01, 0.0001, 0.1, 0.9};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(preals[i], want_preals[i]) << i;
  EXPECT_EQ(par->furthlim, 20);
  EXPECT_EQ(par->pivlim, 20);
  // Of the six switches only the second (the integrality setting) is true.
  const std::int32_t sw[] = {par->logcont, par->integ, par->structent, par->structlv, par->violtest, par->fractest};
  const std::int32_t want_sw[] = {0, -1, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sw[i], want_sw[i]) << i;
  EXPECT_EQ(par->furth + par->pivots + par->nexcl + par->pos + par->nout + par->steps + par->pivfail, 0);
  EXPECT_EQ(par->subcount[0] + par->subcount[1], 0);
  parobj_destroy(mgr, par);

  RasObj* ras = nullptr;
  rasobj_create(mgr, ras, 4);
  ASSERT_NE(ras, nullptr);
  EXPECT_EQ(ras->tol, 1e-5);
  EXPECT_EQ(ras->improve, 0.05);
  EXPECT_EQ(ras->skipint, 0);
  EXPECT_EQ(ras->nred, 0);
  EXPECT_EQ(ras->stamp, 0);
  // The pair stamps are one k x k table indexed (i, j) from 1.
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) ras->pairstamp(i, j) = 10 * i + j;
  EXPECT_EQ(ras->pairstamp.data[0], 11);
  EXPECT_EQ(ras->pairstamp.data[15], 44);
  EXPECT_EQ(ras->pairstamp.data[1], 21);
  rasobj_destroy(mgr, ras);

  // Only the variable-bounds switch is true; the bound weight is 0.999 and
  // the divisor limit 0, so that only the divisor 1.0 is tried.
  ScgObj* scg = nullptr;
  scgobj_create(mgr, scg);
  ASSERT_NE(scg, nullptr);
  EXPECT_EQ(scg->manydiv, 0);
  EXPECT_EQ(scg->varbnd, -1);
  EXPECT_EQ(scg->bndwt, 0.999);
  EXPECT_EQ(scg->divlim, 0);
  EXPECT_EQ(scg->intset2, 0);
  EXPECT_EQ(scg->mineff, 1e-7);
  EXPECT_EQ(scg->minfrac, 0.01);
  EXPECT_EQ(scg->rowopt, 0);
  EXPECT_EQ(scg->work->id, -1);
  scgobj_destroy(mgr, scg);
  EXPECT_EQ(mgr->inuse, 0);
}

// Sizes the arrays cannot take build nothing: a negative count, or more
// positions than a store holds, which are counted without overflow.
TEST_F(TableauObjects, SizesBeyondTheArraysBuildNothing) {
  sepkit::ModelSize size(5, 3);
  CgoObj* cgo = nullptr;
  RasObj* ras = nullptr;
  for (int k : {-1, -2}) {
    cgoobj_create(mgr, cgo, k);
    EXPECT_EQ(cgo, nullptr);
    rasobj_create(mgr, ras, k);
    EXPECT_EQ(ras, nullptr);
  }
  // 2 (k + 1)^2 = 2^33 positions: more than a store can index.
  cgoobj_create(mgr, cgo, 65535);
  EXPECT_EQ(cgo, nullptr);
  EXPECT_EQ(mgr->inuse, 0);
}

// A store whose byte count passes 2^31 asks for all of it: here
// 2 (k + 1)^2 = 512,064,002 positions of 8 bytes (past 2^32 bytes), refused
// by the system.
TEST_F(TableauObjects, LargeByteCountsAreAskedInFull) {
  sepkit::ModelSize size(5, 3);
  sepkit::LargestBlock blocks;
  CgoObj* cgo = nullptr;
  cgoobj_create(mgr, cgo, 16000);
  EXPECT_EQ(cgo, nullptr);
  EXPECT_GE(blocks.largest(), std::size_t{8} * 512064002);
  EXPECT_EQ(mgr->inuse, 0);
}

}  // namespace

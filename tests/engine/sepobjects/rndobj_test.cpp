// The work objects of the alternative cut-row roundings: their parts and
// sizes, their settings, and that each is all or nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sepobjects/parobj.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/sepobjects/sepobj_kit.h"

namespace {

using namespace orbe;
using sepkit::Parts;

// The calls keep the order of the expected text: the work row, four arrays named one by one, then
// the seven integer arrays that times(7, "i32 8") stands for. Swapping two arrays of one type and
// length leaves the text as it was, while dropping one changes it.
Parts describe(const RndaObj* o) {
  Parts p;
  p.cut(o->work).array(o->cands).array(o->bndside).array(o->bndcol).array(o->second);
  for (const auto* a : {&o->poslist, &o->neglist, &o->mark, &o->biglist, &o->rank, &o->kstop, &o->lcount})
    p.array(*a);
  return p;
}
Parts describe(const RndbObj* o) {
  Parts p;
  return p.cut(o->work).array(o->cands).array(o->bndside).array(o->bndcol).array(o->second);
}
Parts describe(const RndcObj* o) {
  Parts p;
  return p.cut(o->work).array(o->cands);
}
// The two bound arrays open the loop here and no second real array follows the candidates, so nine
// integer arrays come after a single f64.
Parts describe(const RnddObj* o) {
  Parts p;
  p.cut(o->work).array(o->cands);
  for (const auto* a : {&o->bndside, &o->bndcol, &o->poslist, &o->neglist, &o->mark, &o->biglist, &o->rank,
                        &o->kstop, &o->lcount})
    p.array(*a);
  return p;
}

// Each copy brings its own leading comma, so the result can only be appended to a list that has a
// first part: times(2, "i32 8") gives ", i32 8, i32 8".
std::string times(int n, const std::string& w) {
  std::string s;
  for (int i = 0; i < n; ++i) s += ", " + w;
  return s;
}

class RoundingObjects : public cutkit::FrameTest {};

// Parts and sizes against their types, the bytes handed out back at the
// destroy, and a refusal at every part leaving nothing behind; the tails.
TEST_F(RoundingObjects, PartsTailsAndRefusals) {
  // Must come before any builder runs, as every expected length below is this xj. It lives to the
  // end of the test, so the objects created directly further down are built under the same size.
  sepkit::ModelSize size(5, 3);  // xj 8
  RndaObj* a = nullptr;
  RndbObj* b = nullptr;
  RndcObj* c = nullptr;
  RnddObj* d = nullptr;
  // The lambdas hold the four slots by reference and build nothing yet; holds_its_parts runs them
  // and releases each slot, so the same slots serve again for the direct creates below.
  const sepkit::ObjectCase cases[] = {
      sepkit::object_case("RndaObj", mgr, a, [&] { rndaobj_create(mgr, a); }, rndaobj_destroy, describe,
                          "cut 8, f64 8, i32 8, i32 8, f64 8" + times(7, "i32 8")),
      sepkit::object_case("RndbObj", mgr, b, [&] { rndbobj_create(mgr, b); }, rndbobj_destroy, describe,
                          "cut 8, f64 8, i32 8, i32 8, f64 8"),
      sepkit::object_case("RndcObj", mgr, c, [&] { rndcobj_create(mgr, c); }, rndcobj_destroy, describe,
                          "cut 8, f64 8"),
      sepkit::object_case("RnddObj", mgr, d, [&] { rnddobj_create(mgr, d); }, rnddobj_destroy, describe,
                          "cut 8, f64 8" + times(9, "i32 8")),
  };
  for (const sepkit::ObjectCase& k : cases) EXPECT_TRUE(sepkit::holds_its_parts(mgr, k));
  EXPECT_EQ(mgr->inuse, 0);

  rndaobj_create(mgr, a);
  rndbobj_create(mgr, b);
  rndcobj_create(mgr, c);
  rnddobj_create(mgr, d);
  ASSERT_TRUE(a && b && c && d);
  // fromrow, varbnd, bndwt, candlim, seclim (-1: none), mineff, firstint.
  struct Tail {
    const char* name;
    int fromrow, varbnd;
    double bndwt;
    int candlim, seclim;
    double mineff;
    int firstint;
  };
  const Tail want[] = {{"RndaObj", 0, -1, 0.9999, 0, 0, 1e-7, 0},
                       {"RndbObj", 0, -1, 0.9999, 0, 0, 1e-7, 0},
                       {"RnddObj", 0, -1, 0.9999, 0, -1, 1e-7, 0}};
  // The seclim of RnddObj is a literal -1 in both tables, so its comparison holds by construction.
  // RndcObj is left out of the tables and has its own four checks after the loop.
  const Tail got[] = {{"RndaObj", a->fromrow, a->varbnd, a->bndwt, a->candlim, a->seclim, a->mineff, a->firstint},
                      {"RndbObj", b->fromrow, b->varbnd, b->bndwt, b->candlim, b->seclim, b->mineff, b->firstint},
                      {"RnddObj", d->fromrow, d->varbnd, d->bndwt, d->candlim, -1, d->mineff, d->firstint}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(got[i].fromrow, want[i].fromrow);
    EXPECT_EQ(got[i].varbnd, want[i].varbnd);
    // Doubles are compared exactly, here and for mineff, so a default that is merely close to
    // 0.9999 fails.
    EXPECT_EQ(got[i].bndwt, want[i].bndwt);
    EXPECT_EQ(got[i].candlim, want[i].candlim);
    EXPECT_EQ(got[i].seclim, want[i].seclim);
    EXPECT_EQ(got[i].mineff, want[i].mineff);
    EXPECT_EQ(got[i].firstint, want[i].firstint);
  }
  EXPECT_EQ(c->many, 0);
  EXPECT_EQ(c->fromrow, 0);
  EXPECT_EQ(c->candlim, 0);
  EXPECT_EQ(c->mineff, 1e-7);
  rndaobj_destroy(mgr, a);
  rndbobj_destroy(mgr, b);
  rndcobj_destroy(mgr, c);
  rnddobj_destroy(mgr, d);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(mgr->inuse, 0);
}

}  // namespace

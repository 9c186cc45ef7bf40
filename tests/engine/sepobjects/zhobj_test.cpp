// The zero-half object: its parts with their sizes and its fresh record, a
// refused part answered by one build at 0.8 times the sizes, the floors
// below which it gives up, and the bytes coming back after every release.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowstore.h"
#include "engine/sepobjects/zhobj.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/pools/pools_kit.h"
#include "tests/engine/sepobjects/sepobj_kit.h"

namespace {

using namespace orbe;

class ZeroHalfObject : public cutkit::FrameTest {};

int ext(const ArrayView<Real8, 1>& a) { return a.associated ? a.extent[0] : -1; }
int ext(const ArrayView<Int4, 1>& a) { return a.associated ? a.extent[0] : -1; }

// The sizes of every part of an object built for nz positions and m rows
// on a model of xn columns and xm rows.
void expect_sizes(const ZhObj* o, int nz, int m) {
  ASSERT_NE(o, nullptr);
  struct Size {
    const char* part;
    int got, want;
  };
  const Size sizes[] = {
      {"system positions", rowstore_poscap(o->sys->rows), nz},
      {"system rows", rowstore_rowcap(o->sys->rows), m},
      {"system values", ext(o->sys->rows->val), nz},
      {"transposed positions", rowstore_poscap(o->sys->transposed), nz},
      {"transposed rows", rowstore_rowcap(o->sys->transposed), xn},
      {"parities", ext(o->sys->rhs), m},
      {"no lower sides", ext(o->sys->lhs), -1},
      {"origin positions", rowstore_poscap(o->origin), nz},
      {"origin rows", rowstore_rowcap(o->origin), m},
      {"origin without values", ext(o->origin->val), -1},
      {"column values", ext(o->xbar), xn},
      {"slacks", ext(o->slack), m},
      {"row positions", ext(o->rowpos), m},
      {"column positions", ext(o->colpos), xn},
      {"active rows", ext(o->actrows), m},
      {"active columns", ext(o->actcols), xn},
      {"pair A cut", ext(o->pa->cut->row->val), xj},
      {"pair A origin set", ext(o->pa->second->mark), xm},
      {"pair B cut", ext(o->pb->cut->row->val), xj},
      {"pair B origin set", ext(o->pb->second->mark), xm},
      {"column row A", ext(o->ca->row->mark), m},
      {"column row B", ext(o->cb->row->mark), m},
      {"cut", ext(o->cut->cut->row->val), xj},
  };
  for (const Size& s : sizes) EXPECT_EQ(s.got, s.want) << s.part;
}

// A fresh object: its parts at the sizes asked for, and the record's
// defaults (limits 0 until the caller sets them, two levels, 50 pairs,
// 0.3 and 0.4, every reduction on but the two duplicate ones).
TEST_F(ZeroHalfObject, PartsAndDefaults) {
  sepkit::ModelSize size(7, 60);
  const std::int64_t base = mgr->inuse;
  ZhObj* o = nullptr;
  zhobj_create(mgr, o, 5000, 60);
  expect_sizes(o, 5000, 60);
  ASSERT_NE(o, nullptr);
  EXPECT_GT(mgr->inuse, base);
  struct Field {
    const char* name;
    double got, want;
  };
  const Field fields[] = {
      {"row limit", double(o->rowlim), 0},    {"position limit", double(o->poslim), 0},
      {"levels", double(o->levels), 2},       {"pair limit", double(o->pairlim), 50},
      {"least violation", o->minviol, 0.3},   {"slack threshold", o->slkmax, 0.4},
      {"empty columns", double(o->rmempcol), -1}, {"singleton columns", double(o->foldcol), -1},
      {"slack after folding", double(o->foldslk), -1}, {"duplicate columns", double(o->dupcol), 0},
      {"empty rows", double(o->rmemprow), -1}, {"slack rows", double(o->rmslkrow), -1},
      {"duplicate rows", double(o->duprow), 0}, {"active rows", double(o->nrows), 0},
      {"active columns", double(o->ncols), 0},  {"pair A scalar", o->pa->scalar, 0},
      {"column row tag", double(o->ca->tag), -1}, {"cut family", double(o->cut->sep), -1},
  };
  for (const Field& f : fields) EXPECT_EQ(f.got, f.want) << f.name;
  zhobj_limits(o, 60, 1234);
  EXPECT_EQ(o->rowlim, 60);
  EXPECT_EQ(o->poslim, 1234);
  zhobj_destroy(mgr, o);
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(mgr->inuse, base);
  zhobj_destroy(mgr, o);  // a null slot is left alone
}

// Any one refused take, and a refused first block of the pools, shrink the
// build once: the object comes with 0.8 times the positions and rows (the
// origin sets still span every model row), and it goes back whole.
TEST_F(ZeroHalfObject, ARefusalShrinksOnce) {
  sepkit::ModelSize size(7, 100);
  const std::int64_t base = mgr->inuse;
  for (long k = 1; k <= 30; ++k) {
    cutkit::refuse_take(k);
    ZhObj* o = nullptr;
    zhobj_create(mgr, o, 5000, 100);
    const bool refused = cutkit::take_refused();
    cutkit::refuse_take(0);
    if (!refused) {  // past the build's takes: the full object
      expect_sizes(o, 5000, 100);
      zhobj_destroy(mgr, o);
      EXPECT_GT(k, 20) << "a build of 23 parts takes more chunks";
      break;
    }
    expect_sizes(o, 4000, 80);
    zhobj_destroy(mgr, o);
    EXPECT_EQ(mgr->inuse, base) << "take " << k;
  }
  pools_kit::refuse_block(1);
  ZhObj* o = nullptr;
  zhobj_create(mgr, o, 5000, 100);
  expect_sizes(o, 4000, 80);
  zhobj_destroy(mgr, o);
  EXPECT_EQ(mgr->inuse, base);
}

// The floors: one shrink that would leave fewer than 50 rows, or fewer than
// 2000 positions, gives up with the slot null and nothing held; the sizes
// themselves are allowed down to the floors.
TEST_F(ZeroHalfObject, TheFloors) {
  sepkit::ModelSize size(7, 100);
  const std::int64_t base = mgr->inuse;
  struct Case {
    int nz, m;
    bool built;
  };
  const Case cases[] = {{5000, 63, true}, {5000, 62, false}, {2500, 100, true}, {2499, 100, false}};
  for (const Case& c : cases) {
    cutkit::refuse_take(1);
    ZhObj* o = nullptr;
    zhobj_create(mgr, o, c.nz, c.m);
    cutkit::refuse_take(0);
    EXPECT_EQ(o != nullptr, c.built) << c.nz << "/" << c.m;
    if (o != nullptr) expect_sizes(o, static_cast<int>(0.8 * c.nz), static_cast<int>(0.8 * c.m));
    zhobj_destroy(mgr, o);
    EXPECT_EQ(mgr->inuse, base) << c.nz << "/" << c.m;
  }
}

// Under a ceiling no block of the pools can pass, every build down to the
// floors is refused: null, and the manager's bytes handed out where they were.
TEST_F(ZeroHalfObject, ACeilingDownToTheFloors) {
  sepkit::ModelSize size(7, 1000);
  pools_kit::use_shuffled_arena(64, 4096, 7);
  const std::int64_t base = mgr->inuse;
  ZhObj* o = nullptr;
  zhobj_create(mgr, o, 100000, 1000);
  EXPECT_EQ(o, nullptr);
  EXPECT_EQ(mgr->inuse, base);
}

}  // namespace

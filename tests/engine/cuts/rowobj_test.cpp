// The builders and releasers of the row types in pool memory: what each
// builds, and that each is all or nothing.
#include "engine/cuts/rowobj.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/cuts/rowstore.h"
#include "engine/cuts/sprow.h"
#include "tests/engine/cuts/cuts_kit.h"

namespace {

using namespace orbe;

class RowBuilders : public cutkit::FrameTest {};

// A sparse row has the arrays its flags ask for, of length n, every marker
// 0 and nothing listed; the release gives every byte back.
TEST_F(RowBuilders, SparseRowHasTheArraysAsked) {
  struct Case {
    bool omitv, omiti, omitm;
  } cases[] = {
      {false, false, false}, {true, false, false}, {false, true, false}, {false, false, true}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.omitv << c.omiti << c.omitm);
    SparseRow* r = nullptr;
    sprow_create(mgr, r, 50, c.omitv, c.omiti, c.omitm);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->val.associated, !c.omitv);
    EXPECT_EQ(r->ind.associated, !c.omiti);
    EXPECT_EQ(r->mark.associated, !c.omitm);
    EXPECT_EQ(r->nnz, 0);
    const int arrays = !c.omitv + !c.omiti + !c.omitm;
    EXPECT_EQ(mgr->inuse, (c.omitv ? 0 : 400) + (arrays - !c.omitv) * 200);
    if (r->val.associated) {
      EXPECT_EQ(r->val.extent[0], 50);
    }
    if (r->mark.associated) {
      for (int j = 1; j <= 50; ++j) ASSERT_EQ(r->mark(j), 0);
    }
    EXPECT_TRUE(sprow_isempty(r));
    sprow_free(mgr, r);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(mgr->inuse, 0);
  }
}

// Markers are cleared even when the chunk held ones of an earlier row.
TEST_F(RowBuilders, AReusedChunkStartsWithoutMarkers) {
  SparseRow* r = nullptr;
  sprow_create(mgr, r, 20);
  for (int j = 1; j <= 20; ++j) sprow_set(r, j, 1.0);
  sprow_free(mgr, r);
  sprow_create(mgr, r, 20);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(sprow_nomark(r));
  sprow_free(mgr, r);
}

// The wrapped rows start from their default records with a row of length n.
TEST_F(RowBuilders, WrappersStartFromTheirDefaults) {
  TaggedRow* t = nullptr;
  CutRow* c = nullptr;
  SeparatedCut* s = nullptr;
  tagrow_create(mgr, t, 30);
  cutrow_create(mgr, c, 30, false, false, true);
  sepcut_build(mgr, s, 30, true);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(t->tag, -1);
  EXPECT_EQ(t->row->ind.extent[0], 30);
  EXPECT_EQ(c->id, -1);
  EXPECT_EQ(c->rhs, 0.0);
  EXPECT_EQ(c->lhs, 0.0);
  EXPECT_FALSE(c->row->mark.associated);
  EXPECT_EQ(s->sep, -1);
  EXPECT_EQ(s->dist, 0.0);
  ASSERT_NE(s->cut, nullptr);
  EXPECT_EQ(s->cut->id, -1);
  EXPECT_FALSE(s->cut->row->val.associated);
  tagrow_free(mgr, t);
  cutrow_free(mgr, c);
  sepcut_free(mgr, s);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(mgr->inuse, 0);
}

// Refused at any part (each take, each record), a builder leaves the slot
// null and the bytes handed out where they were; the parts are the arrays
// and the records of its layers.
TEST_F(RowBuilders, EveryBuilderIsAllOrNothing) {
  SparseRow* r = nullptr;
  TaggedRow* t = nullptr;
  CutRow* c = nullptr;
  SeparatedCut* s = nullptr;
  CutPair* cp = nullptr;
  RowStore* st = nullptr;
  RowSet* rs = nullptr;
  RowSetPair* sp = nullptr;
  struct Case {
    std::string name;
    cutkit::Builder b;
    int takes, records;
  } cases[] = {
      {"sprow_create",
       {[&] {
          sprow_create(mgr, r, 40);
          return r != nullptr;
        },
        [&] { sprow_free(mgr, r); }},
       3,
       1},
      {"sprow_create without values",
       {[&] {
          sprow_create(mgr, r, 40, true);
          return r != nullptr;
        },
        [&] { sprow_free(mgr, r); }},
       2,
       1},
      {"sprow_create of length 0",
       {[&] {
          sprow_create(mgr, r, 0);
          return r != nullptr;
        },
        [&] { sprow_free(mgr, r); }},
       3,
       1},
      {"tagrow_create",
       {[&] {
          tagrow_create(mgr, t, 40);
          return t != nullptr;
        },
        [&] { tagrow_free(mgr, t); }},
       3,
       2},
      {"cutrow_create",
       {[&] {
          cutrow_create(mgr, c, 40);
          return c != nullptr;
        },
        [&] { cutrow_free(mgr, c); }},
       3,
       2},
      {"cutrow_create without markers",
       {[&] {
          cutrow_create(mgr, c, 40, false, false, true);
          return c != nullptr;
        },
        [&] { cutrow_free(mgr, c); }},
       2,
       2},
      {"sepcut_build",
       {[&] {
          sepcut_build(mgr, s, 40);
          return s != nullptr;
        },
        [&] { sepcut_free(mgr, s); }},
       3,
       3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    cutkit::Parts parts;
    EXPECT_TRUE(cutkit::all_or_nothing(mgr, k.b, &parts));
    EXPECT_EQ(parts.takes, k.takes);
    EXPECT_EQ(parts.records, k.records);
    EXPECT_TRUE(!r && !t && !c && !s && !cp && !st && !rs && !sp);
  }
  EXPECT_EQ(mgr->inuse, 0);
}

// A store of m = 0 rows has a start array of one entry, an empty length
// array, and accepts no row.
TEST_F(RowBuilders, AStoreWithoutRowsAcceptsNone) {
  RowStore* st = nullptr;
  rowstore_create(mgr, st, 10, 0);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->start.extent[0], 1);
  EXPECT_EQ(st->len.extent[0], 0);
  EXPECT_TRUE(st->len.associated);
  EXPECT_TRUE(rowstore_isempty(st));
  EXPECT_FALSE(rowstore_fits(st, 1, 0));
  SparseRow* r = nullptr;
  sprow_create(mgr, r, 5);
  EXPECT_FALSE(rowstore_append(st, r));
  sprow_free(mgr, r);
  rowstore_free(mgr, st);
  EXPECT_EQ(mgr->inuse, 0);
}

// The sets' optional parts: a size pair with a 0 builds no transposed store,
// the omit flags leave out their arrays.
TEST_F(RowBuilders, RowSetPartsAsAsked) {
  RowSet* rs = nullptr;
  rowset_create(mgr, rs, 20, 4, 20, 0);
  ASSERT_NE(rs, nullptr);
  EXPECT_EQ(rs->transposed, nullptr);
  EXPECT_TRUE(rs->lhs.associated && rs->rhs.associated);
  EXPECT_EQ(rs->rhs.extent[0], 4);
  rowset_free(mgr, rs);
  rowset_create(mgr, rs, 20, 4, 30, 6, true, false, true, false);
  ASSERT_NE(rs, nullptr);
  ASSERT_NE(rs->transposed, nullptr);
  EXPECT_EQ(rowstore_rowcap(rs->transposed), 6);
  EXPECT_EQ(rowstore_poscap(rs->transposed), 30);
  EXPECT_FALSE(rs->rows->val.associated);
  EXPECT_FALSE(rs->transposed->val.associated);
  EXPECT_FALSE(rs->rhs.associated);
  EXPECT_TRUE(rs->lhs.associated);
  rowset_free(mgr, rs);
  EXPECT_EQ(rs, nullptr);
  EXPECT_EQ(mgr->inuse, 0);
}

// Refused at its second store, a row-set pair gives back the first store
// and the scalar array.
TEST_F(RowBuilders, ARowSetPairRefusedAtItsSecondStore) {
  RowSetPair* sp = nullptr;
  cutkit::refuse_take(6);  // first store 4, scalars 1, then the second store's first array
  rspair_create(mgr, sp, 30, 5);
  EXPECT_TRUE(cutkit::take_refused());
  cutkit::refuse_take(0);
  EXPECT_EQ(sp, nullptr);
  EXPECT_EQ(mgr->inuse, 0);
  pools_kit::refuse_small(3);  // the record, the first store's record, then the second's
  rspair_create(mgr, sp, 30, 5);
  EXPECT_EQ(sp, nullptr);
  EXPECT_EQ(mgr->inuse, 0);
}

// A refused block of a new pool fails the build the same way.
TEST_F(RowBuilders, ARefusedBlockFailsTheBuild) {
  for (long k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    SizeClassManager* fresh = xmmnew(10, 5);
    ASSERT_NE(fresh, nullptr);
    pools_kit::refuse_block(k);
    CutRow* c = nullptr;
    cutrow_create(fresh, c, 100);  // two new sizes (values; list and markers): two new blocks
    pools_kit::refuse_block(0);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(fresh->inuse, 0);
    xmmdel(fresh);
  }
}

}  // namespace

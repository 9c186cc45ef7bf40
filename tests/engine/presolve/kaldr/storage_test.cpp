// The presolve package's storage: descriptors over owned and borrowed
// storage (32-byte alignment, contents kept through growth also when the
// alignment offset moves, injected refusals), the two compressions on
// hand-laid files read back through their begins, and the heap sort's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/params.h"
#include "engine/presolve/kaldr/storage.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"

namespace {

using namespace orbe;

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// An allocator whose blocks start at chosen offsets from a 64-byte boundary,
// so the alignment offset of a block is known; it can refuse the next
// request and counts what is live.
class Arena {
 public:
  bool refuse_next = false;
  int calls = 0;

  ~Arena() {
    for (auto& [raw, block] : live_) std::free(block.base);
  }
  // Offsets of the next blocks from a 64-byte boundary, used in turn (the last
  // one repeats).
  void use(std::vector<int> offsets) {
    offsets_ = std::move(offsets);
    next_ = 0;
  }
  int live() const { return static_cast<int>(live_.size()); }
  Allocator allocator() { return Allocator{&Arena::alloc, &Arena::resize, &Arena::release, this}; }

 private:
  struct Block {
    void* base;
    std::size_t bytes;
  };
  std::map<void*, Block> live_;
  std::vector<int> offsets_{8};
  std::size_t next_ = 0;

  void* take(std::size_t bytes) {
    ++calls;
    if (refuse_next) {
      refuse_next = false;
      return nullptr;
    }
    const int offset = offsets_[std::min(next_++, offsets_.size() - 1)];
    void* base = std::aligned_alloc(64, (bytes + offset + 63) / 64 * 64);
    void* raw = static_cast<char*>(base) + offset;
    live_[raw] = Block{base, bytes};
    return raw;
  }
  static void* alloc(void* self, std::size_t bytes) { return static_cast<Arena*>(self)->take(bytes); }
  static void* resize(void* self, void* raw, std::size_t bytes) {
    Arena& a = *static_cast<Arena*>(self);
    void* fresh = a.take(bytes);
    if (fresh == nullptr) return nullptr;
    const Block old = a.live_.at(raw);
    std::memcpy(fresh, raw, std::min(old.bytes, bytes));
    std::free(old.base);
    a.live_.erase(raw);
    return fresh;
  }
  static void release(void* self, void* raw) {
    Arena& a = *static_cast<Arena*>(self);
    std::free(a.live_.at(raw).base);
    a.live_.erase(raw);
  }
};

double* values(const ArrayDesc& d) { return static_cast<double*>(d.data); }

// A descriptor of `count` elements: owned storage from the heap, or borrowed
// storage in `backing`.
template <class T>
ArrayDesc descriptor(bool owned, std::int32_t count, std::vector<T>& backing) {
  ArrayDesc d{nullptr, nullptr, count, static_cast<std::int32_t>(sizeof(T))};
  if (owned) {
    arralloc(d);
  } else {
    backing.assign(count, T{});
    d.data = backing.data();
  }
  return d;
}

TEST(Descriptor, AllocationIsAlignedAndARefusalEmptiesIt) {
  Arena arena;
  arena.use({8, 24});
  ArrayDesc d{nullptr, nullptr, 10, 8};
  arralloc(d, arena.allocator());
  ASSERT_NE(d.raw, nullptr);
  EXPECT_EQ(address(d.data) % 32, 0u);
  EXPECT_EQ(address(d.data) - address(d.raw), 24u);  // the block starts 8 past a 64-byte boundary
  EXPECT_EQ(d.count, 10);
  // A second allocation frees the first.
  arralloc(d, arena.allocator());
  EXPECT_EQ(arena.live(), 1);
  EXPECT_EQ(address(d.data) - address(d.raw), 8u);
  // A refusal leaves nothing.
  arena.refuse_next = true;
  arralloc(d, arena.allocator());
  EXPECT_EQ(d.raw, nullptr);
  EXPECT_EQ(d.data, nullptr);
  EXPECT_EQ(d.count, 0);
  EXPECT_EQ(arena.live(), 0);
}

TEST(Descriptor, GrowthAndShrinkKeepTheContentsWhereverTheOffsetMoves) {
  Arena arena;
  // Offsets 8, 24, 0, 16, 8: the aligned data lies 24, 8, 0, 16, 24 bytes
  // into the block, so the kept elements move down, up, stay and move again.
  arena.use({8, 24, 0, 16, 8});
  ArrayDesc d{nullptr, nullptr, 0, 8};
  arrresize(d, 5, arena.allocator());  // no storage yet: allocates
  ASSERT_EQ(d.count, 5);
  for (int k = 0; k < 5; ++k) values(d)[k] = 100.0 + k;
  const std::int32_t counts[] = {9, 40, 3, 12};
  std::int32_t kept = 5;
  for (std::int32_t count : counts) {
    arrresize(d, count, arena.allocator());
    ASSERT_EQ(d.count, count);
    EXPECT_EQ(address(d.data) % 32, 0u);
    kept = std::min(kept, count);
    for (int k = 0; k < kept; ++k) EXPECT_EQ(values(d)[k], 100.0 + k) << "count " << count << " element " << k;
  }
  EXPECT_EQ(arena.live(), 1);
  // Index entries (4 bytes) move as well.
  ArrayDesc ix{nullptr, nullptr, 3, 4};
  arena.use({16, 0});
  arralloc(ix, arena.allocator());
  auto* p = static_cast<std::int32_t*>(ix.data);
  p[0] = 7, p[1] = 8, p[2] = 9;
  arrresize(ix, 1000, arena.allocator());
  p = static_cast<std::int32_t*>(ix.data);
  EXPECT_EQ(p[0] * 100 + p[1] * 10 + p[2], 789);
  arrfree(d, arena.allocator());
  arrfree(ix, arena.allocator());
  EXPECT_EQ(arena.live(), 0);
}

TEST(Descriptor, ARefusedResizeKeepsStorageAndCount) {
  Arena arena;
  ArrayDesc d{nullptr, nullptr, 4, 8};
  arralloc(d, arena.allocator());
  for (int k = 0; k < 4; ++k) values(d)[k] = k + 0.5;
  const ArrayDesc before = d;
  arena.refuse_next = true;
  arrresize(d, 400, arena.allocator());
  EXPECT_EQ(d.raw, before.raw);
  EXPECT_EQ(d.data, before.data);
  EXPECT_EQ(d.count, 4);
  EXPECT_EQ(values(d)[3], 3.5);
  // The same count asks the allocator nothing.
  const int calls = arena.calls;
  arrresize(d, 4, arena.allocator());
  EXPECT_EQ(arena.calls, calls);
  arrfree(d, arena.allocator());
  EXPECT_EQ(d.raw, nullptr);
  EXPECT_EQ(d.data, nullptr);
  EXPECT_EQ(d.count, 0);
}

TEST(Descriptor, BorrowedStorageIsNeverFreedMovedOrResized) {
  Arena arena;
  std::vector<double> engine(8, 1.25);
  ArrayDesc d{nullptr, engine.data(), 8, 8};
  arrresize(d, 100, arena.allocator());
  arralloc(d, arena.allocator());
  arrfree(d, arena.allocator());
  EXPECT_EQ(d.data, engine.data());
  EXPECT_EQ(d.raw, nullptr);
  EXPECT_EQ(d.count, 8);
  EXPECT_EQ(arena.calls, 0);
  EXPECT_EQ(engine[7], 1.25);
}

TEST(Descriptor, TheHeapAllocatorHonoursTheRuntimeCeiling) {
  rt::set_alloc_ceiling(0);
  ArrayDesc d{nullptr, nullptr, 16, 8};
  arralloc(d);
  ASSERT_NE(d.data, nullptr);
  EXPECT_EQ(address(d.data) % 32, 0u);
  values(d)[15] = 2.5;
  rt::set_alloc_ceiling(1024);
  arrresize(d, 1000);  // 8031 bytes: refused
  EXPECT_EQ(d.count, 16);
  EXPECT_EQ(values(d)[15], 2.5);
  arrresize(d, 100);
  EXPECT_EQ(d.count, 100);
  EXPECT_EQ(values(d)[15], 2.5);
  rt::set_alloc_ceiling(0);
  arrfree(d);
}

TEST(Descriptor, AmallocAlignsAndHandsBackTheAllocation) {
  void* raw = nullptr;
  void* aligned = amalloc(100, &raw);
  ASSERT_NE(aligned, nullptr);
  EXPECT_EQ(address(aligned) % 32, 0u);
  EXPECT_LE(address(aligned) - address(raw), 31u);
  std::memset(aligned, 0, 100);
  std::free(raw);
  void* plain = amalloc(64, nullptr);
  ASSERT_NE(plain, nullptr);
  std::free(plain);
  rt::set_alloc_ceiling(64);
  raw = &raw;
  EXPECT_EQ(amalloc(100, &raw), nullptr);
  EXPECT_EQ(raw, nullptr);
  rt::set_alloc_ceiling(0);
}

// ---- CCOMPRESS ----
//
// Working layout of a column file with 5 columns, capacity 30:
//   slots 1-3 removed entries, slot 4 free (L = 4);
//   active columns in list order 2 (slots 7-8), 4 (9-11), 1 (14);
//   top region from slot 21: pivot row of row 1 (21-22) and pivot column of
//   column 5 (23-24) from the second elimination, pivot row of row 2 (25-26)
//   and pivot column of column 3 (27-29) from the first; slot 30 unused.
// Every slot holds row index 100 + slot and value slot + 0.5 to start with.
struct ColumnFile {
  PresolveContext ctx;
  std::int32_t colcap = 30, top = 21, L = 4, first = 2, nfree = -1, flag = 0;
  std::vector<std::int32_t> colbeg{0, 14, 7, 27, 9, 23}, collen{0, 1, 2, 3, 3, 2}, next{0, 0, 4, 0, 1, 0};
  std::vector<std::int32_t> rowbeg{0, 21, 25}, rowlen{0, 2, 2};
  std::vector<std::int32_t> elimcols{0, 3, 5}, elimrows{0, 2, 1};
  std::vector<std::int32_t> ind;
  std::vector<double> val;
  ArrayDesc rowind, colval;

  explicit ColumnFile(bool owned) {
    ctx.n = 5;
    ctx.m = 2;
    rowind = descriptor(owned, colcap, ind);
    colval = descriptor(owned, colcap, val);
    for (int s = 1; s <= colcap; ++s) {
      this->ind1()[s] = 100 + s;
      this->val1()[s] = s + 0.5;
    }
  }
  ~ColumnFile() {
    arrfree(rowind);
    arrfree(colval);
  }
  std::int32_t* ind1() { return static_cast<std::int32_t*>(rowind.data) - 1; }
  double* val1() { return static_cast<double*>(colval.data) - 1; }
  void compress(std::int32_t need) {
    CCOMPRESS(ctx, need, colcap, nfree, top, L, colbeg.data(), collen.data(), first, next.data(), rowind, colval, 2,
              elimcols.data(), rowbeg.data(), elimrows.data(), flag);
  }
  // Row indices of column j's active part, of eliminated column j's stored
  // pivot column, or of row i's stored pivot row, read through the begins.
  std::vector<std::int32_t> column(int j) {
    return std::vector<std::int32_t>(ind1() + colbeg[j], ind1() + colbeg[j] + collen[j]);
  }
  std::vector<std::int32_t> stored_row(int i) {
    return std::vector<std::int32_t>(ind1() + rowbeg[i], ind1() + rowbeg[i] + rowlen[i]);
  }
  // Everything a begin addresses, with values, in one list.
  std::vector<double> records() {
    std::vector<double> out;
    for (int j = 1; j <= 5; ++j)
      for (int s = colbeg[j]; s < colbeg[j] + collen[j]; ++s) out.push_back(ind1()[s] * 1000.0 + val1()[s]);
    for (int i = 1; i <= 2; ++i)
      for (int s = rowbeg[i]; s < rowbeg[i] + rowlen[i]; ++s) out.push_back(ind1()[s] * 1000.0 + val1()[s]);
    return out;
  }
};

TEST(Ccompress, PacksInListOrderAndMovesNothingOnceChanged) {
  ColumnFile f(false);
  const auto before = f.records();
  f.compress(0);
  EXPECT_EQ(f.flag, 0);
  EXPECT_EQ(f.colbeg[2], 5);
  EXPECT_EQ(f.colbeg[4], 7);
  EXPECT_EQ(f.colbeg[1], 10);
  EXPECT_EQ(f.column(4), (std::vector<std::int32_t>{109, 110, 111}));
  EXPECT_EQ(f.records(), before);
  // free = top - (L + 1) - the sum of the active lengths.
  EXPECT_EQ(f.nfree, 21 - 5 - 6);
  EXPECT_EQ(f.top, 21);
  EXPECT_EQ(f.colcap, 30);
  // Packed already: a second call moves no entry at all.
  const std::vector<std::int32_t> slots(f.ind1() + 1, f.ind1() + 31);
  f.compress(0);
  EXPECT_EQ(std::vector<std::int32_t>(f.ind1() + 1, f.ind1() + 31), slots);
  EXPECT_EQ(f.nfree, 10);
  // The removed entries in front are never touched.
  EXPECT_EQ(f.ind1()[3], 103);
}

TEST(Ccompress, AColumnBelowTheWritePositionStaysWhereItIs) {
  ColumnFile f(false);
  // Column 1 now lies in the gap before column 2 but comes last in the list.
  f.colbeg[1] = 5;
  f.compress(0);
  EXPECT_EQ(f.colbeg[2], 5);   // moved onto column 1's old place ...
  EXPECT_EQ(f.colbeg[1], 5);   // ... while column 1, below the write position, stayed
  EXPECT_EQ(f.nfree, 21 - 5 - 5);
}

TEST(Ccompress, GrowthMovesTheTopRegionAndEveryRecordWithIt) {
  ColumnFile f(true);
  f.ind1()[30] = -1;  // slot colcap is not part of the top region
  const auto before = f.records();
  const auto pivot_column = f.column(3);
  const auto pivot_row = f.stored_row(1);
  f.compress(11);  // 10 free after packing: grow
  EXPECT_EQ(f.flag, 0);
  EXPECT_EQ(f.colcap, 11 + 45);
  EXPECT_EQ(f.top, 21 + 26);
  EXPECT_EQ(f.colbeg[3], 27 + 26);
  EXPECT_EQ(f.colbeg[5], 23 + 26);
  EXPECT_EQ(f.rowbeg[2], 25 + 26);
  EXPECT_EQ(f.rowbeg[1], 21 + 26);
  EXPECT_EQ(f.column(3), pivot_column);
  EXPECT_EQ(f.stored_row(1), pivot_row);
  EXPECT_EQ(f.records(), before);
  EXPECT_EQ(f.ind1()[55], 129);  // the last slot of the region, not slot 30
  EXPECT_EQ(f.nfree, 47 - 11);
  EXPECT_EQ(f.rowind.count, 56);
  EXPECT_EQ(f.colval.count, 56);
}

TEST(Ccompress, APositiveFlagGrowsEvenWithRoomToSpare) {
  ColumnFile f(true);
  f.flag = 1;
  f.compress(0);
  EXPECT_EQ(f.flag, 0);
  EXPECT_EQ(f.colcap, 45);
  EXPECT_EQ(f.top, 36);
  EXPECT_EQ(f.nfree, 36 - 11);
}

TEST(Ccompress, BorrowedOrRefusedStorageGivesMinusTwoWithTheFilePacked) {
  for (bool owned : {false, true}) {
    ColumnFile f(owned);
    if (owned) rt::set_alloc_ceiling(200);  // the values need 56 * 8 + 31 bytes
    const auto before = f.records();
    f.compress(11);
    rt::set_alloc_ceiling(0);
    EXPECT_EQ(f.flag, -2) << "owned " << owned;
    EXPECT_EQ(f.colcap, 30);
    EXPECT_EQ(f.top, 21);
    EXPECT_EQ(f.colbeg[1], 10);
    EXPECT_EQ(f.records(), before);
  }
}

TEST(Ccompress, ACapacityBeyond32BitsIsAFailedGrowth) {
  PresolveContext ctx;
  std::int32_t colcap = 1500000000, top = colcap, L = 0, first = 0, nfree = 0, flag = 1;
  std::int32_t dummy[2] = {0, 0};
  double values[2] = {0.0, 0.0};
  ArrayDesc ri{nullptr, dummy, 2, 4}, cv{nullptr, values, 2, 8};
  CCOMPRESS(ctx, 0, colcap, nfree, top, L, dummy, dummy, first, dummy, ri, cv, 0, dummy, dummy, dummy, flag);
  EXPECT_EQ(flag, -2);
  EXPECT_EQ(colcap, 1500000000);
  EXPECT_EQ(ri.count, 2);  // nothing was asked of the storage
}

// ---- RCOMPRESS ----
//
// Row file of 3 rows, capacity 12: in list order row 2 (slots 3-4), row 3
// (6-8), row 1 (10). Slot s holds column index 50 + s.
struct RowFile {
  PresolveContext ctx;
  std::int32_t rowcap = 12, nfree = -1, flag = 0;
  std::vector<std::int32_t> rowbeg{0, 10, 3, 6}, rowlen{0, 1, 2, 3}, next{0, 0, 3, 1};
  std::vector<std::int32_t> ind;
  ArrayDesc colind;

  explicit RowFile(bool owned) {
    ctx.n = 4;
    ctx.m = 3;
    colind = descriptor(owned, rowcap, ind);
    for (int s = 1; s <= rowcap; ++s) ind1()[s] = 50 + s;
  }
  ~RowFile() { arrfree(colind); }
  std::int32_t* ind1() { return static_cast<std::int32_t*>(colind.data) - 1; }
  void compress(std::int32_t need) {
    RCOMPRESS(ctx, need, rowcap, nfree, rowbeg.data(), rowlen.data(), 2, next.data(), colind, flag);
  }
  std::vector<std::int32_t> row(int i) {
    return std::vector<std::int32_t>(ind1() + rowbeg[i], ind1() + rowbeg[i] + rowlen[i]);
  }
};

TEST(Rcompress, PacksFromSlotOneAndGrowsThreefold) {
  RowFile f(true);
  f.compress(0);
  EXPECT_EQ(f.flag, 0);
  EXPECT_EQ(f.rowbeg[2], 1);
  EXPECT_EQ(f.rowbeg[3], 3);
  EXPECT_EQ(f.rowbeg[1], 6);
  EXPECT_EQ(f.row(3), (std::vector<std::int32_t>{56, 57, 58}));
  EXPECT_EQ(f.row(1), (std::vector<std::int32_t>{60}));
  EXPECT_EQ(f.nfree, 12 - 7);
  f.compress(6);
  EXPECT_EQ(f.flag, 0);
  EXPECT_EQ(f.rowcap, 6 + 36);
  EXPECT_EQ(f.colind.count, 42);
  EXPECT_EQ(f.nfree, 42 - 7);
  EXPECT_EQ(f.row(3), (std::vector<std::int32_t>{56, 57, 58}));
  f.flag = 1;
  f.compress(0);
  EXPECT_EQ(f.flag, 0);
  EXPECT_EQ(f.rowcap, 126);
}

TEST(Rcompress, BorrowedStorageFailsButKeepsTheRaisedCapacity) {
  RowFile f(false);
  f.compress(6);
  EXPECT_EQ(f.flag, -2);
  EXPECT_EQ(f.rowcap, 42);
  EXPECT_EQ(f.colind.count, 12);
  EXPECT_EQ(f.row(1), (std::vector<std::int32_t>{60}));
}

TEST(Compress, MessagesAppearAboveTheirLevels) {
  struct Case {
    int iterlog;
    bool column_trace, column_memory, row_memory;
  };
  const Case cases[] = {{3, false, false, false}, {4, false, true, false}, {5, false, true, true},
                        {8, true, true, true}};
  for (const Case& c : cases) {
    kaldrkit::start();
    {
      ColumnFile cf(true);
      cf.ctx.ITERLOG = c.iterlog;
      cf.compress(11);
      RowFile rf(true);
      rf.ctx.ITERLOG = c.iterlog;
      rf.compress(6);
    }
    auto has = [](const std::string& text) {
      for (const std::string& l : orbe_test::captured())
        if (l.find(text) != std::string::npos) return true;
      return false;
    };
    EXPECT_EQ(has("Compressing column file"), c.column_trace) << c.iterlog;
    EXPECT_EQ(has("Compressing row file"), c.column_trace) << c.iterlog;
    EXPECT_EQ(has("NOT ENOUGH MEMORY DETECTED IN SUBROUTINE CCOMPRESS"), c.column_memory) << c.iterlog;
    EXPECT_EQ(has("NOT ENOUGH MEMORY DETECTED IN SUBROUTINE RCOMPRESS"), c.row_memory) << c.iterlog;
  }
  lpkit::start();
}

// ---- heapsrt ----

TEST(Heapsrt, SortsRandomKeysLikeStdSort) {
  std::mt19937 gen(17);
  for (int count : {0, 1, 2, 3, 7, 64, 1000}) {
    std::vector<std::int32_t> key(count + 1), list(count + 1);
    for (int k = 1; k <= count; ++k) key[k] = static_cast<std::int32_t>(gen() % 50) - 25;
    std::iota(list.begin(), list.end(), 0);
    heapsrt(count, list.data(), key.data());
    std::vector<std::int32_t> got, want(key.begin() + 1, key.end());
    for (int k = 1; k <= count; ++k) got.push_back(key[list[k]]);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << count;
    std::vector<std::int32_t> items(list.begin() + 1, list.end());
    std::sort(items.begin(), items.end());
    for (int k = 0; k < count; ++k) EXPECT_EQ(items[k], k + 1);  // a permutation of the list
  }
}

TEST(Heapsrt, EqualKeysComeOutInTheOrderOfTheSiftRules) {
  // Worked by hand from the rules (a child is taken or moved up only when
  // strictly larger): four equal keys end as 2, 3, 4, 1; keys 2 1 2 1 2 of
  // items 1..5 end as 2, 4 (key 1) and 3, 5, 1 (key 2).
  struct Case {
    std::vector<std::int32_t> key, list, sorted;
  };
  const Case cases[] = {
      {{0, 1, 1, 1, 1}, {0, 1, 2, 3, 4}, {0, 2, 3, 4, 1}},
      {{0, 2, 1, 2, 1, 2}, {0, 1, 2, 3, 4, 5}, {0, 2, 4, 3, 5, 1}},
  };
  for (Case c : cases) {
    heapsrt(static_cast<std::int32_t>(c.list.size()) - 1, c.list.data(), c.key.data());
    EXPECT_EQ(c.list, c.sorted);
  }
}

}  // namespace

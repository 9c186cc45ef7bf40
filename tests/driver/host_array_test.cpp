// References to host arrays and the round-robin rule of the work-matrix pool.
#include <gtest/gtest.h>

#include <vector>

#include "driver/host_array.h"
#include "platform/zendra/host.h"
#include "tests/driver/solve_kit.h"

namespace {

using orbe::HostArrayRef;
using orbe::WorkMatrixPool;

// Each step: which entries are in use, the request, then the entry handed
// out (its index; the entry count before the step for a new one), the cursor
// and the entry count after it.
TEST(WorkMatrixPool, RoundRobinFromTheCursor) {
  orbe_test::fresh_host();
  WorkMatrixPool pool;
  struct Step {
    std::vector<int> busy;
    std::uint32_t rows, cols;
    int entry;
    std::uint32_t cursor, count;
  };
  const std::vector<Step> steps = {
      {{}, 2, 3, 0, 0, 1},      // empty pool: a new entry, the cursor stays
      {{0}, 1, 1, 1, 0, 2},     // the only entry is in use: a new one
      {{}, 2, 2, 0, 1, 2},      // entry 0 (6 elements) takes 2-by-2
      {{}, 2, 3, 2, 1, 3},      // entry 1 too small, entry 0 now only 4: a new one
      {{}, 1, 1, 1, 2, 3},      // from the cursor: entry 1
      {{}, 3, 1, 2, 0, 3},      // entry 2 (6 elements)
      {{0, 2}, 1, 1, 1, 2, 3},  // entry 0 busy, entry 1 fits
      {{0, 1, 2}, 1, 1, 3, 2, 4},  // every entry busy: new, cursor kept
  };
  for (std::size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE(k);
    const Step& s = steps[k];
    for (int b : s.busy) pool.entries[static_cast<std::size_t>(b)]->add_use();
    HostArrayRef* got = orbe::AcquireWorkMatrix(pool, s.rows, s.cols);
    ASSERT_LT(static_cast<std::size_t>(s.entry), pool.entries.size());
    EXPECT_EQ(got, pool.entries[static_cast<std::size_t>(s.entry)]);
    EXPECT_EQ(got->rows(), s.rows);
    EXPECT_EQ(got->columns(), s.cols);
    EXPECT_EQ(zvGetM(got->array()), s.rows);
    EXPECT_EQ(zvGetN(got->array()), s.cols);
    EXPECT_EQ(pool.cursor, s.cursor);
    EXPECT_EQ(pool.count, s.count);
    for (int b : s.busy) pool.entries[static_cast<std::size_t>(b)]->drop_use();
  }
  for (HostArrayRef* e : pool.entries) delete e;
  EXPECT_EQ(zendra::live_arrays(), 0u);
}

// Borrowed arrays stay the caller's, created ones go with their reference,
// pooled ones only change the shared count; every reference takes a new id.
TEST(WorkMatrixPool, ReferencesReleaseByTheirKind) {
  orbe_test::fresh_host();
  zvArray* mine = orbe_test::dense(2, 3, {1, 2, 3, 4, 5, 6});
  std::uint32_t first = 0;
  {
    HostArrayRef borrowed(mine);
    first = borrowed.id();
    EXPECT_TRUE(borrowed.borrowed());
    EXPECT_EQ(borrowed.release_mode(), 1u);
    EXPECT_EQ(borrowed.rows(), 2u);
    EXPECT_EQ(borrowed.columns(), 3u);
    EXPECT_EQ(borrowed.data()[5], 6);
    EXPECT_FALSE(borrowed.sparse());
    HostArrayRef empty(nullptr);
    EXPECT_TRUE(empty.sparse());
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.id(), first + 1);
    HostArrayRef created(4, 1, false);
    EXPECT_EQ(created.release_mode(), 0u);
    EXPECT_EQ(zvGetArrayScope(created.array()), zvSCOPE_PERSISTENT);
    EXPECT_EQ(zendra::live_arrays(), 2u);
  }
  EXPECT_EQ(zendra::live_arrays(), 1u);  // the caller's array only

  HostArrayRef* entry = nullptr;
  {
    HostArrayRef a(3, 2, true), b(2, 2, true);
    entry = orbe::GetWorkMatrixPool().entries.front();
    EXPECT_EQ(a.array(), entry->array());
    EXPECT_EQ(entry->use_count(), 1);
    EXPECT_NE(b.array(), a.array());  // a's entry is in use
    EXPECT_EQ(orbe::GetWorkMatrixPool().count, 2u);
  }
  EXPECT_EQ(entry->use_count(), 0);
  EXPECT_EQ(zendra::live_arrays(), 3u);  // the pool keeps its matrices
  {
    HostArrayRef again(1, 5, true);
    EXPECT_EQ(again.array(), orbe::GetWorkMatrixPool().entries[0]->array());  // 6 elements hold 5
  }
  orbe::ResetWorkMatrixPool();
  EXPECT_EQ(zendra::live_arrays(), 1u);
  EXPECT_EQ(HostArrayRef::next_id(), 1u);
  zvDestroyArray(mine);
}

}  // namespace

// tests/engine/pools/pools_kit.h — allocation sources that count, refuse and
// place blocks, a fixture that restores the runtime's allocation, and checks
// of the pools' and the manager's invariants against a model of the chunks
// in use.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/pools/arrview.h"
#include "engine/pools/manager.h"
#include "engine/pools/objpool.h"

namespace pools_kit {

// Requests seen by the block and small sources since the last reset: the
// byte counts asked for, in order, and the number of frees.
struct SourceLog {
  std::vector<std::size_t> block_bytes;
  long block_frees = 0;
  long small_calls = 0;
};
const SourceLog& log();

// Installs counting sources over the system allocator (the fixture does).
void install_sources();
// The k-th block (small) request from now on is refused, counting from 1;
// 0 refuses none. Each arms one refusal.
void refuse_block(long k);
void refuse_small(long k);
// From now on blocks come from an arena of `slots` slots of `slot_bytes`,
// taken in a shuffled order (seeded), so that consecutive blocks lie at
// unrelated addresses. Blocks larger than a slot are refused.
void use_shuffled_arena(int slots, std::size_t slot_bytes, unsigned seed);

// Restores the system allocation, no ceiling, no refusals.
class PoolsTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Checks every invariant of one pool; `inuse` are the chunks its user holds.
testing::AssertionResult pool_ok(const orbe::ObjectPool* pool, const std::set<orbe::Handle>& inuse);
// Checks every pool of the manager in its bucket, that no two blocks overlap,
// and that bytes in use equal the model's sum; `inuse` maps each chunk held
// to its rounded size.
testing::AssertionResult manager_ok(const orbe::SizeClassManager* mgr, const std::map<orbe::Handle, std::int64_t>& inuse);

// One element kind and rank of the typed arrays, and the list of all 22.
template <class T, int R>
struct KindRank {
  using type = T;
  static constexpr int rank = R;
};
using AllKindRanks =
    testing::Types<KindRank<orbe::Real4, 1>, KindRank<orbe::Real4, 2>, KindRank<orbe::Real8, 1>, KindRank<orbe::Real8, 2>,
                   KindRank<orbe::Real16, 1>, KindRank<orbe::Real16, 2>, KindRank<orbe::Int1, 1>, KindRank<orbe::Int1, 2>,
                   KindRank<orbe::Int2, 1>, KindRank<orbe::Int2, 2>, KindRank<orbe::Int4, 1>, KindRank<orbe::Int4, 2>,
                   KindRank<orbe::Int8, 1>, KindRank<orbe::Int8, 2>, KindRank<orbe::Logical1, 1>,
                   KindRank<orbe::Logical1, 2>, KindRank<orbe::Logical2, 1>, KindRank<orbe::Logical2, 2>,
                   KindRank<orbe::Logical4, 1>, KindRank<orbe::Logical4, 2>, KindRank<orbe::Logical8, 1>,
                   KindRank<orbe::Logical8, 2>>;

// The shape n (rank 1) or n x k (rank 2).
template <int R>
orbe::Shape<R> shape(std::int32_t n, std::int32_t k) {
  orbe::Shape<R> s{};
  s[0] = n;
  if constexpr (R == 2) s[1] = k;
  return s;
}

// Blocks of a pool in table order, and the chunk count of each.
std::vector<std::int32_t> block_sizes(const orbe::ObjectPool* pool);

}  // namespace pools_kit

#include <cstdint>
#include <utility>

#include "engine/presolve/kaldr/storage.h"

namespace orbe {

namespace {

// Sifts list[pos] down the heap list[1..size] (keys key[list[.]]).
void sift(std::int32_t* list, const std::int32_t* key, std::int64_t pos, std::int64_t size) {
  const std::int32_t item = list[pos];
  for (;;) {
    std::int64_t child = 2 * pos;
    if (child > size) break;
    // The right child only when strictly larger; a child moves up only when
    // strictly larger than the sifted item.
    if (child < size && key[list[child + 1]] > key[list[child]]) ++child;
    if (key[list[child]] <= key[item]) break;
    list[pos] = list[child];
    pos = child;
  }
  list[pos] = item;
}

}  // namespace

// Heap sort of an index list by ascending key.
void heapsrt(std::int32_t count, std::int32_t* list, const std::int32_t* key) {
  // 1. Build the heap from the middle down.
  for (std::int64_t pos = count / 2; pos >= 1; --pos) sift(list, key, pos, count);
  // 2. Take the top to the end of the shrinking heap until one is left.
  for (std::int64_t last = count; last >= 2; --last) {
    std::swap(list[1], list[last]);
    sift(list, key, 1, last - 1);
  }
}

}  // namespace orbe

// Takes and give-backs of mixed sizes (4 to 512 bytes) through one size-class
// manager, at growing numbers of live objects: a fill phase, a churn phase of
// random takes and give-backs around the live count, and a drain phase that
// gives everything back. Prints operations per second of each phase (level
// across the live counts when taking and giving back cost constant time), the
// memory the pools hold at the peak and after the drain, and what xmmcmp then
// returns to the system. Usage: pools_bench [largest live count].
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/pools/manager.h"

namespace {

using orbe::Handle;

// Bytes of blocks the manager's pools hold.
double held_mb(const orbe::SizeClassManager* mgr) {
  double bytes = 0;
  for (int b = 1; b <= orbe::kMmBuckets; ++b)
    for (const orbe::ObjectPool* p = mgr->bucket[b]; p != nullptr; p = p->nextpool)
      for (std::int32_t i = 1; i <= p->nblock; ++i)
        bytes += static_cast<double>(p->table[i]->end - orbe::xhb4t8(p->table[i]));
  return bytes / 1048576.0;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Live {
  Handle h;
  std::int64_t size;
};

}  // namespace

int main(int argc, char** argv) {
  const long largest = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::printf("%10s %12s %12s %12s %10s %10s %10s\n", "live", "fill op/s", "churn op/s", "drain op/s", "peak MB",
              "drained MB", "after cmp");
  for (long live = 10000; live <= largest; live *= 10) {
    std::mt19937 gen(7);
    auto size_of = [&gen] { return static_cast<std::int64_t>(4 + gen() % 509); };
    orbe::SizeClassManager* mgr = orbe::xmmnew(10, 5);
    std::vector<Live> objs;
    objs.reserve(static_cast<std::size_t>(live) * 2);
    // Gives back a random live object.
    auto give_back = [&] {
      const std::size_t k = gen() % objs.size();
      orbe::xmmput(mgr, objs[k].h, objs[k].size);
      objs[k] = objs.back();
      objs.pop_back();
    };
    // Fill.
    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < live; ++i) {
      std::int64_t s = size_of();
      const Handle h = orbe::xmmget(mgr, s);
      if (h == 0) return 1;
      objs.push_back({h, s});
    }
    const double fill = static_cast<double>(live) / seconds_since(t0);
    // Churn: random takes and give-backs, the live count staying near its level.
    const long churn_ops = 4 * live;
    t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < churn_ops; ++i) {
      if (gen() % 2 == 0 || objs.empty()) {
        std::int64_t s = size_of();
        const Handle h = orbe::xmmget(mgr, s);
        if (h == 0) return 1;
        objs.push_back({h, s});
      } else {
        give_back();
      }
    }
    const double churn = static_cast<double>(churn_ops) / seconds_since(t0);
    const double peak = held_mb(mgr);
    // Drain in random order.
    const long drained = static_cast<long>(objs.size());
    t0 = std::chrono::steady_clock::now();
    while (!objs.empty()) give_back();
    const double drain = static_cast<double>(drained) / seconds_since(t0);
    const double after_drain = held_mb(mgr);
    orbe::xmmcmp(mgr);
    const double after_cmp = held_mb(mgr);
    std::printf("%10ld %12.3g %12.3g %12.3g %10.1f %10.1f %10.1f\n", live, fill, churn, drain, peak, after_drain,
                after_cmp);
    if (orbe::xmmuse(mgr) != 0) return 1;
    orbe::xmmdel(mgr);
  }
  return 0;
}

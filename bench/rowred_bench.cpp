// The row reduction (xrowred) on tableau row sets of 50 and 215 rows
// (the most the tableau cut driver puts in a set) whose rows hold 50 or 500
// entries over 10^4, 10^5 and 10^6 variables. Half of a row's entries are
// continuous columns drawn from a span shared by every row (so that pairs
// reduce one another), the rest integer columns; the second rows name one
// basic variable each. Prints the rounds, the reductions and nanoseconds
// per pair looked at in a round and entry of its two rows (an upper bound:
// the stamps skip the pairs of unchanged rows after the first round); the
// figure stays level across the column counts when the cost follows the
// entries and not the number of variables. Also checks that the reduction
// takes no memory from the manager. Usage: rowred_bench [repetitions].
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/lp_bench_kit.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowset.h"
#include "engine/pools/manager.h"
#include "engine/separators/tabsep.h"
#include "engine/sepobjects/parobj.h"
#include "engine/simplex/lpstate.h"

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 5;
  std::printf("%9s %5s %7s %7s %10s %9s\n", "variables", "rows", "entries", "rounds", "reductions", "ns/entry");
  for (int n = 10000; n <= 1000000; n *= 10) {
    std::vector<std::int32_t> key(static_cast<std::size_t>(n) + 1, 0);
    for (int j = 2; j <= n; j += 2) key[j] = orbe::kKeyInteger;  // even columns integer
    orbe::xkey = key.data();
    orbe::xn = n;
    orbe::xj = n;
    orbe::SizeClassManager* mgr = orbe::xmmnew(10, 5);
    orbe::CutPair* pair = nullptr;
    orbe::cutpair_create(mgr, pair, n);
    if (pair == nullptr) return 1;
    for (const int rows : {50, 215})
      for (const int entries : {50, 500}) {
        std::mt19937 gen(3);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        double t = 0.0;
        long rounds = 0, reductions = 0;
        for (int r = 0; r < reps; ++r) {
          orbe::RowSetPair* set = nullptr;
          orbe::rspair_create(mgr, set, 4 * rows * entries + 4 * rows * rows, rows + 1);
          orbe::RasObj* obj = nullptr;
          orbe::rasobj_create(mgr, obj, rows);
          if (set == nullptr || obj == nullptr) return 1;
          // Continuous columns from a shared span of 2 entries' worth, integer
          // columns anywhere.
          for (int i = 1; i <= rows; ++i) {
            orbe::cutpair_init(pair);
            for (int e = 0; e < entries / 2; ++e) {
              const int c = 1 + 2 * static_cast<int>(gen() % static_cast<unsigned>(entries));
              orbe::cutpair_set(pair, c, orbe::cutpair_get(pair, c) + 1.0 + 0.3 * u(gen));
              const int z = 2 * (1 + static_cast<int>(gen() % static_cast<unsigned>(n / 2)));
              orbe::cutpair_set(pair, z, u(gen));
            }
            orbe::sprow_set(pair->second, i, 1.0);
            pair->scalar = 10.0 * u(gen);
            if (!orbe::rspair_add(set, pair)) return 1;
          }
          orbe::cutpair_init(pair);
          const std::int64_t inuse = mgr->inuse;
          const double t0 = lpbench::now();
          orbe::xrowred(obj, set);
          const double dt = lpbench::now() - t0;
          if (mgr->inuse != inuse) {
            std::printf("xrowred took memory from the manager\n");
            return 1;
          }
          // Pairs looked at per round at most rows (rows - 1), each over two rows.
          t += dt * 1e9 / (static_cast<double>(obj->stamp) * rows * (rows - 1) * 2.0 * entries);
          rounds += obj->stamp;
          reductions += obj->nred;
          orbe::rasobj_destroy(mgr, obj);
          orbe::rspair_free(mgr, set);
        }
        std::printf("%9d %5d %7d %7.1f %10.1f %9.3f\n", n, rows, entries, static_cast<double>(rounds) / reps,
                    static_cast<double>(reductions) / reps, t / reps);
      }
    orbe::cutpair_free(mgr, pair);
    orbe::xmmdel(mgr);
    orbe::xkey = nullptr;
  }
  return 0;
}

// The cut pool's costs. First its store and compression: stores of random cuts of 10,
// 100 and 1000 entries (nanoseconds per entry, strengthening included)
// into pools of 10^5 to 10^7 positions over 50000 columns, and the
// compression after every other cut was deleted (nanoseconds per used
// position). The columns stay level across the pool sizes when a store
// costs what its cut holds and a compression what the store uses. The LP
// is a stand-in: structural columns at values in [0, 1), half of them
// integer, no rows (so the scatter of basic values costs nothing).
// Then a selection's parts on 1000 to 8000 random cuts of 20 entries over
// 5000 columns, none violated (so that nothing goes to the model): the
// duplicate filter with its transpose (nanoseconds per entry; its class walk
// compares entries within a column, whose length grows with the cuts), the
// parallel filter with scores near the best (per pair of waiting cuts: it
// compares every pair), and a selection after no new store, which scores,
// sorts and ages (per entry).
// Usage: cpool_bench [largest position count].
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowstore.h"
#include "engine/cuts/sepcut.h"
#include "engine/pools/manager.h"

namespace {

using Clock = std::chrono::steady_clock;

double ns_since(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

// The stand-in LP of n columns.
struct Lp {
  std::vector<double> x, cost, lb, ub;
  std::vector<std::int32_t> key, nenta;
  explicit Lp(int n, std::mt19937& gen)
      : x(n + 1), cost(n + 1), lb(n + 1, 0.0), ub(n + 1, 1.0), key(n + 1, 0), nenta(n + 1, 1) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int j = 1; j <= n; ++j) {
      x[j] = u(gen);
      cost[j] = u(gen) - 0.5;
      if (j % 2 == 0) key[j] = orbe::kKeyInteger;
    }
    orbe::xn = n;
    orbe::xm = 0;
    orbe::xj = n;
    orbe::xscflg = 0;
    orbe::xmold = 1000;  // the limits of added cuts are multiples of it
    orbe::xx = x.data();
    orbe::xcost = cost.data();
    orbe::xlb = lb.data();
    orbe::xub = ub.data();
    orbe::xkey = key.data();
    orbe::xnenta = nenta.data();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 10000000;
  orbe::xoutlv = 0;
  std::printf("%10s %8s %12s %12s %12s %14s\n", "positions", "cuts", "store 10", "store 100", "store 1000",
              "compress");
  std::printf("%10s %8s %12s %12s %12s %14s\n", "", "", "ns/entry", "ns/entry", "ns/entry", "ns/position");
  for (int nz = 100000; nz <= largest; nz *= 10) {
    const int k = nz / 20;  // cuts the pool holds
    const int n = 50000;    // columns
    std::mt19937 gen(11);
    Lp lp(n, gen);
    orbe::SizeClassManager* mgr = orbe::xmmnew(10, 5);
    orbe::CutPool* pool = nullptr;
    std::int32_t z = nz, kk = k;
    orbe::cpool_create(mgr, pool, z, kk);
    orbe::SeparatedCut* cut = nullptr;
    orbe::sepcut_build(mgr, cut, n);
    if (pool == nullptr || cut == nullptr) return 1;
    orbe::xcpini(pool);
    std::uniform_real_distribution<double> coef(-3.0, 3.0);
    double per_entry[3] = {0, 0, 0};
    const int lens[3] = {10, 100, 1000};
    for (int t = 0; t < 3; ++t) {
      // Fill the pool to a quarter of its positions with cuts of this length.
      orbe::xcpini(pool);
      long entries = 0;
      double ns = 0.0;
      while (entries + lens[t] < nz / 4) {
        orbe::sepcut_init(cut);
        while (orbe::sepcut_nnz(cut) < lens[t]) orbe::sepcut_set(cut, 1 + static_cast<int>(gen() % n), coef(gen));
        orbe::sepcut_setrhs(cut, 1.0);
        orbe::sepcut_setsep(cut, 1 + static_cast<int>(gen() % 26));
        const auto t0 = Clock::now();
        if (!orbe::xcpadd(pool, cut)) return 2;
        ns += ns_since(t0);
        entries += lens[t];
      }
      per_entry[t] = ns / static_cast<double>(entries);
    }
    // Compression: the pool filled with cuts of 10 entries, every other one deleted.
    orbe::xcpini(pool);
    for (int r = 1; r < k - 1 && pool->rows->rows->nextpos + 10 < nz; ++r) {
      orbe::sepcut_init(cut);
      while (orbe::sepcut_nnz(cut) < 10) orbe::sepcut_set(cut, 1 + static_cast<int>(gen() % n), coef(gen));
      orbe::sepcut_setrhs(cut, 1.0);
      orbe::sepcut_setsep(cut, 6);
      if (!orbe::xcpadd(pool, cut)) return 3;
    }
    for (int r = 1; r < pool->rows->rows->nextrow; r += 2) orbe::rowset_delrow(pool->rows, r);
    const int used = pool->rows->rows->nextpos - 1;
    const auto t0 = Clock::now();
    orbe::xcpcmp(pool);
    const double t_compress = ns_since(t0);
    std::printf("%10d %8d %12.1f %12.1f %12.1f %14.2f\n", nz, k, per_entry[0], per_entry[1], per_entry[2],
                t_compress / used);
    orbe::sepcut_free(mgr, cut);
    orbe::cpool_destroy(mgr, pool);
    orbe::xmmdel(mgr);
  }
  // A selection's parts.
  std::printf("\n%8s %12s %14s %14s\n", "cuts", "duplicates", "parallel", "selection");
  std::printf("%8s %12s %14s %14s\n", "", "ns/entry", "ns/pair", "ns/entry");
  for (int cuts = 1000; cuts <= 8000; cuts *= 2) {
    constexpr int kLen = 20;
    const int n = 5000;
    std::mt19937 gen(23);
    Lp lp(n, gen);
    orbe::SizeClassManager* mgr = orbe::xmmnew(10, 5);
    orbe::CutPool* pool = nullptr;
    std::int32_t z = cuts * kLen + 1, kk = cuts + 1;
    orbe::cpool_create(mgr, pool, z, kk);
    orbe::SeparatedCut* cut = nullptr;
    orbe::sepcut_build(mgr, cut, n);
    if (pool == nullptr || cut == nullptr) return 4;
    orbe::xcpini(pool);
    std::uniform_real_distribution<double> coef(0.1, 3.0);
    for (int r = 1; r <= cuts; ++r) {
      orbe::sepcut_init(cut);
      while (orbe::sepcut_nnz(cut) < kLen) orbe::sepcut_set(cut, 1 + static_cast<int>(gen() % n), coef(gen));
      orbe::sepcut_setrhs(cut, 1000.0);  // never violated
      orbe::sepcut_setsep(cut, 1 + static_cast<int>(gen() % 26));
      if (!orbe::xcpadd(pool, cut)) return 5;
    }
    const double entries = static_cast<double>(cuts) * kLen;
    auto t0 = Clock::now();
    orbe::rowstore_transp(pool->rows->rows, pool->rows->transposed);
    orbe::xcpdup(pool);
    const double t_dup = ns_since(t0);
    // Scores close to the best: only cosines of 0.5 or more delete.
    std::uniform_real_distribution<double> sc(0.95, 1.0);
    for (int r = 1; r <= cuts; ++r) pool->score(r) = sc(gen);
    std::sort(pool->active.data, pool->active.data + pool->nactive - 1,
              [pool](int a, int b) { return pool->score(a) > pool->score(b); });
    pool->best = pool->score(pool->active(1));
    const double waiting = static_cast<double>(pool->nactive - 1);
    t0 = Clock::now();
    orbe::xcppar(pool);
    const double t_par = ns_since(t0);
    orbe::xcpsel(pool);  // the first selection, with the filters
    const double live = static_cast<double>(pool->nactive - 1) * kLen;
    // Selections without a new cut since, each after the ages were put back
    // (so that no cut ages out): the mean of 20.
    double t_sel = 0.0;
    for (int rep = 0; rep < 20; ++rep) {
      for (int k = 1; k < pool->nactive; ++k) pool->age(pool->active(k)) = 0;
      t0 = Clock::now();
      orbe::xcpsel(pool);
      t_sel += ns_since(t0) / 20;
    }
    std::printf("%8d %12.2f %14.2f %14.2f\n", cuts, t_dup / entries, t_par / (waiting * (waiting - 1) / 2), t_sel / live);
    orbe::sepcut_free(mgr, cut);
    orbe::cpool_destroy(mgr, pool);
    orbe::xmmdel(mgr);
  }
  return 0;
}

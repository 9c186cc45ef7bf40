// The Gray step of the multi-row separators: one step flips the sign of one
// of the k combined tableau rows, adds twice that row into the combined row
// and runs once over the combined row for the coefficients. Rows of about
// 40 entries each over 10^3 to 10^6 columns, k = 2 to 10: the time per
// step over (entries of the flipped row + entries of the combined row)
// stays level across the column counts, since a step touches only those.
// Usage: mrgray_bench [largest column count].
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/cuts/cutrow.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/rowset.h"
#include "engine/cuts/sprow.h"
#include "engine/pools/manager.h"
#include "engine/separators/mrenum.h"
#include "engine/separators/mrframe.h"
#include "engine/sepobjects/mrenum.h"

namespace {

using Clock = std::chrono::steady_clock;

double ns_since(Clock::time_point t0) { return std::chrono::duration<double, std::nano>(Clock::now() - t0).count(); }

}  // namespace

int main(int argc, char** argv) {
  using namespace orbe;
  const int largest = argc > 1 ? std::atoi(argv[1]) : 1000000;
  constexpr int kLen = 40;
  constexpr int kMaxRows = 10;
  std::printf("%9s %4s %9s %12s %14s\n", "columns", "k", "steps", "ns/step", "ns/entry");
  for (int n = 1000; n <= largest; n *= 10) {
    SizeClassManager* mgr = xmmnew(10, 5);
    RowSetPair* set = nullptr;
    CutPair* pair = nullptr;
    SparseRow* comb = nullptr;
    CutRow* out = nullptr;
    GrayEnum* gray = nullptr;
    rspair_create(mgr, set, kMaxRows * kLen + 1, kMaxRows);
    cutpair_create(mgr, pair, n);
    sprow_create(mgr, comb, n);
    cutrow_create(mgr, out, n);
    grayenum_create(mgr, gray, kMaxRows);
    if (set == nullptr || pair == nullptr || comb == nullptr || out == nullptr || gray == nullptr) return 1;
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 1; i <= kMaxRows; ++i) {
      cutpair_init(pair);
      // Half of a row's columns shared by all rows, half its own.
      for (int t = 0; t < kLen / 2; ++t) cutpair_set(pair, 1 + t * (n / kLen), u(gen));
      while (cutpair_nnz(pair) < kLen) cutpair_set(pair, 1 + static_cast<int>(gen() % n), u(gen));
      pair->scalar = 0.4 * u(gen);
      if (!rspair_add(set, pair)) return 2;
    }
    for (int k = 2; k <= kMaxRows; k += 4) {
      long steps = 0;
      double entries = 0.0, ns = 0.0;
      for (int rep = 0; rep < (1 << (14 - k)); ++rep) {
        gray_setn(gray, k);
        gray_init(gray);
        sprow_clear(comb);
        cutrow_clear(out);
        double beta = 0.0;
        for (int i = 1; i <= k; ++i) {
          beta += 0.5 + mr_sigma(set, i);
          mr_addrow(comb, set, i, -1.0);
        }
        const auto t0 = Clock::now();
        while (gray_next(gray)) {
          const int e = gray_last(gray);
          const double s = gray_bit(gray, e) == 1 ? 1.0 : -1.0;
          beta -= 2.0 * s * mr_sigma(set, e);
          mr_addrow(comb, set, e, 2.0 * s);
          mr_ratios(out, comb, beta);
          ++steps;
          entries += rspair_len(set, e) + sprow_nnz(comb);
        }
        ns += ns_since(t0);
      }
      std::printf("%9d %4d %9ld %12.1f %14.2f\n", n, k, steps, ns / steps, ns / entries);
    }
    grayenum_free(mgr, gray);
    cutrow_free(mgr, out);
    sprow_free(mgr, comb);
    cutpair_free(mgr, pair);
    rspair_free(mgr, set);
    xmmdel(mgr);
  }
  return 0;
}

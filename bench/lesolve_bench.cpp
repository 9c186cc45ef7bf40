// bench/lesolve_bench.cpp — time of the linear-equation-system solver's
// matrix input per input entry, and of its solves (A x = b with refinement
// and A' y = c) per entry touched (n plus the entries of the LU factors), for
// sparse matrices of order n from 10^3 up to 10^6 (or the limit given as the
// first argument). The factorization time is printed beside them.
//
// The matrices are block diagonal with blocks of kBlock rows, each column
// holding a dominant entry and two more entries of its block, so that the
// fill of the factors stays proportional to n. They run twice: with rows and
// columns permuted at random and the entries handed over in random order
// (every pass over the entries then reads rows scattered over the arrays),
// and in block order (neighbouring entries in neighbouring rows). Both
// figures stay flat in block order; in random order they rise once the
// arrays outgrow the caches, the cost of the scattered reads, not of more
// work per entry. The input includes the default geometric scaling.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lesolve.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lumem.h"
#include "platform/runtime/units.h"

using namespace orbe;

namespace {

constexpr int kBlock = 6;  // rows (and columns) of a diagonal block

struct Triplets {
  std::vector<std::int32_t> irow, jcol;  // 1-based, entry 0 unused
  std::vector<double> val;
};

Triplets build(int n, std::uint32_t seed, bool shuffled) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(0.1, 1.0);
  std::vector<int> rp(n), cp(n);
  std::iota(rp.begin(), rp.end(), 1);
  std::iota(cp.begin(), cp.end(), 1);
  if (shuffled) {
    std::shuffle(rp.begin(), rp.end(), g);
    std::shuffle(cp.begin(), cp.end(), g);
  }
  struct E {
    int r, c;
    double v;
  };
  std::vector<E> e;
  e.reserve(static_cast<std::size_t>(n) * 3);
  for (int j = 0; j < n; ++j) {
    const int b0 = j / kBlock * kBlock, size = std::min(kBlock, n - b0);
    e.push_back({rp[j], cp[j], 4.0 + u(g)});
    for (int t = 1; t <= 2 && t < size; ++t) {
      const int i = b0 + (j - b0 + t) % size;
      e.push_back({rp[i], cp[j], (g() & 1) ? u(g) : -u(g)});
    }
  }
  if (shuffled) std::shuffle(e.begin(), e.end(), g);
  Triplets t;
  t.irow.assign(e.size() + 1, 0);
  t.jcol.assign(e.size() + 1, 0);
  t.val.assign(e.size() + 1, 0.0);
  for (std::size_t k = 0; k < e.size(); ++k) {
    t.irow[k + 1] = e[k].r;
    t.jcol[k + 1] = e[k].c;
    t.val[k + 1] = e[k].v;
  }
  return t;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One table: every n from 10^3 up to the limit.
int run(bool shuffled, int limit) {
  std::printf("%s\n", shuffled ? "random order" : "block order");
  std::printf("%10s %10s %12s %14s %12s %14s\n", "n", "entries", "LU entries", "input ns/entry", "factor ms",
              "solves ns/ent");
  for (int n = 1000; n <= limit; n *= 10) {
    xinipa();
    xoutlv = 0;
    xrtcod = 0;
    Triplets t = build(n, 12345u + static_cast<unsigned>(n), shuffled);
    int form = 0, order = n, nz = static_cast<int>(t.val.size()) - 1;
    // Input, best of three.
    double input = 1e30;
    for (int rep = 0; rep < 3; ++rep) {
      Triplets copy = t;
      const auto t0 = std::chrono::steady_clock::now();
      xptmtx(form, order, nz, copy.irow.data(), copy.jcol.data(), copy.val.data());
      input = std::min(input, seconds_since(t0));
      if (xrtcod != 0) {
        std::printf("input failed: rc %d, message %d\n", xrtcod, xertyp);
        return 1;
      }
    }
    const auto t1 = std::chrono::steady_clock::now();
    xnwluf = 0;
    xlufac();
    const double factor = seconds_since(t1);
    if (xrtcod != 0) {
      std::printf("factorization failed: rc %d, message %d\n", xrtcod, xertyp);
      return 1;
    }
    const long long lu_entries = static_cast<long long>(xnentu) + xnentl;
    // Solves: pairs of xlgsol and xlgsolt until half a second has passed.
    std::vector<double> b(n + 1), x(n + 1), y(n + 1);
    for (int i = 1; i <= n; ++i) b[i] = std::sin(i);
    rt::capture_stdout([](std::string_view) {});  // the refinement's line
    int pairs = 0;
    double rnorm = 0.0, solve = 0.0;
    const auto t2 = std::chrono::steady_clock::now();
    do {
      xlgsol(order, b.data(), x.data(), rnorm);
      xlgsolt(order, b.data(), y.data(), rnorm);
      ++pairs;
      solve = seconds_since(t2);
    } while (solve < 0.5);
    rt::capture_stdout(nullptr);
    std::printf("%10d %10d %12lld %14.1f %12.1f %14.2f\n", n, nz, lu_entries, 1e9 * input / nz, 1e3 * factor,
                1e9 * solve / pairs / static_cast<double>(n + lu_entries));
    xntsiz = -1;
    xlgmem();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int limit = argc > 1 ? std::atoi(argv[1]) : 1000000;
  int rc = run(true, limit);
  if (rc == 0) rc = run(false, limit);
  xlgfre();
  xlufre();
  return rc;
}

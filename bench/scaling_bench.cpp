// Time of the matrix scaling (methods 1, 2 and 3), the descaling and the LP
// compaction against the number of nonzeros, ten entries per column in random
// rows, one row in ten removed for the compaction. Each routine makes a fixed
// number of sweeps over the column file, so its time per nonzero stays level
// while the arrays grow (it rises only while they outgrow the caches, rows
// being reached at random); "growth" is the time ratio of one doubling, near
// 2 for linear time. Usage: scaling_bench [largest nonzero count].
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/presolve/compact.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpstate.h"

namespace {

using orbe::base1;

// An LP of m rows and n = m columns held in vectors the address variables
// point at, with the scratch space of the compaction behind it.
struct Lp {
  std::vector<std::int32_t> jcp, ia, nenta, key, stat, inact, rperm, jcpin, staol;
  std::vector<double> a, lb, ub, cost, x, dj, rhs, pi, scal, y1, y2, bxx, block;

  Lp(int m, long nz, std::mt19937& gen) {
    const int n = m;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    jcp.resize(n + 1);
    ia.resize(nz);
    a.resize(nz);
    nenta.resize(n);
    for (int j = 0; j < n; ++j) jcp[j] = static_cast<std::int32_t>(1 + static_cast<long>(j) * nz / n);
    jcp[n] = static_cast<std::int32_t>(nz + 1);
    for (long k = 0; k < nz; ++k) {
      ia[k] = 1 + static_cast<std::int32_t>(gen() % m);
      a[k] = (unit(gen) < 0.5 ? -1.0 : 1.0) * std::pow(10.0, 6.0 * unit(gen) - 3.0);
    }
    const int nj = n + m;
    key.assign(nj, 0);
    stat.assign(nj, 0);
    lb.assign(nj, 0.0);
    ub.assign(nj, 10.0);
    cost.assign(nj, 1.0);
    x.assign(nj, 1.0);
    dj.assign(nj, 0.5);
    scal.assign(nj, 1.0);
    inact.assign(m, 2);
    rhs.assign(m, 0.25);
    pi.assign(m, 0.5);
    y1.assign(m, 0.0);
    y2.assign(m, 0.0);
    bxx.assign(m, 0.0);
    rperm.assign(m, 0);
    staol.assign(m, 0);
    jcpin.assign(n + 1, 0);
    // One row in ten removed; each column's entries in kept rows first.
    for (int i = 1; i <= m; i += 10) stat[n + i - 1] = -3;
    for (int j = 0; j < n; ++j) {
      long front = jcp[j] - 1, back = jcp[j + 1] - 2;
      while (front <= back) {
        if (stat[n + ia[front] - 1] >= -1) {
          ++front;
        } else {
          std::swap(ia[front], ia[back]);
          std::swap(a[front], a[back]);
          --back;
        }
      }
      nenta[j] = static_cast<std::int32_t>(front - (jcp[j] - 1));
    }
    block.assign(6 * static_cast<std::size_t>(m) + nz + nz / 2 + 16, 0.0);
    point(m, n, nz);
  }

  void point(int m, int n, long nz) {
    using namespace orbe;
    xm = m;
    xn = n;
    xj = n + m;
    xnzero = static_cast<int>(nz);
    xjcp = base1<std::int32_t>(jcp.data());
    xia = base1<std::int32_t>(ia.data());
    xa = base1<double>(a.data());
    xnenta = base1<std::int32_t>(nenta.data());
    xkey = base1<std::int32_t>(key.data());
    xstat = base1<std::int32_t>(stat.data());
    xinact = base1<std::int32_t>(inact.data());
    xlb = base1<double>(lb.data());
    xub = base1<double>(ub.data());
    xcost = base1<double>(cost.data());
    xx = base1<double>(x.data());
    xdjsc = base1<double>(dj.data());
    xdscal = base1<double>(scal.data());
    xmrhs = base1<double>(rhs.data());
    xpi = base1<double>(pi.data());
    xy1 = base1<double>(y1.data());
    xy2 = base1<double>(y2.data());
    xbxx = base1<double>(bxx.data());
    xrperm = base1<std::int32_t>(rperm.data());
    xjcpin = base1<std::int32_t>(jcpin.data());
    xstaol = base1<std::int32_t>(staol.data());
    xh = nullptr;
    xbcost = nullptr;
    // The compaction's scratch: the whole of `block` behind element 1.
    xmbase = block.data();
    xbsize = 1;
    xmelem = static_cast<int>(block.size());
    xnhist = 0;
    xmxj = 0;
    xlpcpd = 0;
    xaoff = 0;
  }
};

double seconds(const std::function<void()>& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace orbe;
  const long largest = argc > 1 ? std::atol(argv[1]) : 1L << 23;
  std::mt19937 gen(4711);
  xoutlv = 0;
  xlpcmp = 1;
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"method 1", [] { xscale = 1, xlppre = -1, xscalm(); }},
      {"method 2", [] { xscale = 2, xlppre = 0, xscalm(); }},
      {"method 3", [] { xscale = 2, xlppre = -1, xscalm(); }},
      {"descale", [] { xdscl1(); }},  // state 2, from method 3
      {"compact", [] { xlppre = 0, xcmplp(); }},
  };
  std::printf("%12s %10s %10s %12s %14s %8s\n", "nonzeros", "rows", "step", "seconds", "ns per nonzero", "growth");
  std::vector<double> previous(std::size(steps), 0.0);
  for (long nz = 1L << 16; nz <= largest; nz *= 2) {
    const int m = static_cast<int>(nz / 10);
    Lp lp(m, nz, gen);
    for (std::size_t s = 0; s < std::size(steps); ++s) {
      xscflg = 0;
      if (s == 3) steps[2].run();  // descaling starts from a scaled LP
      const double t = seconds(steps[s].run);
      if (xrtcod != 0) {
        std::printf("%s failed: rc %d, message %d\n", steps[s].name, xrtcod, xertyp);
        return 1;
      }
      std::printf("%12ld %10d %10s %12.6f %14.2f %8.2f\n", nz, m, steps[s].name, t, t * 1e9 / static_cast<double>(nz),
                  previous[s] > 0.0 ? t / previous[s] : 0.0);
      previous[s] = t;
    }
    if (xm != m - (m + 9) / 10) {
      std::printf("compaction kept %d rows, expected %d\n", xm, m - (m + 9) / 10);
      return 1;
    }
  }
  return 0;
}

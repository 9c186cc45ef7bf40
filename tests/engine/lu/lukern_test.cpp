// The solve kernels on random factorizations, with vectors of the test's own
// and the simplex's words set to nonsense: every kernel against a dense
// solve of the basis, with its lists and markers, dense and hypersparse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lukern.h"
#include "engine/lu/luorder.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/lu/lu_kit.h"

using namespace orbe;
using Vec = std::vector<double>;

namespace {

// A listed sparse vector owned by the test.
struct Listed {
  Vec v;
  std::vector<std::int32_t> idx, mark;
  int cnt = 0;
  explicit Listed(int m) : v(m + 1, 0.0), idx(m + 1, 0), mark(m + 1, 0) {}
  lu::SpVec view() { return lu::SpVec{v.data(), idx.data(), mark.data(), &cnt}; }
  void set(int i, double x) {
    v[i] = x;
    view().add(i);
  }
};

// The vectors of a forward solve owned by the test.
struct Forward {
  Listed y;
  Vec spike;
  std::vector<std::int32_t> res;
  int nres = 0;
  explicit Forward(int m) : y(m), spike(m + 1, 0.0), res(m + 1, 0) {}
  lu::Ftran view() { return lu::Ftran{y.view(), spike.data(), res.data(), &nres}; }
};

// The simplex's words the engine-named solves read, set to values that would
// derail a kernel reading them.
void scramble_simplex_words() {
  xlptyp = 7;
  xftmod = 5;
  xin = -3;
  xdirin = 9;
  ir = 0;
  xiter = -100;
  xitluf = 100;
  xnfrac = -1;
}

// Every listed row is marked and every marked row listed once; with `all`
// also every row above the tolerance is listed.
void expect_list(Listed& x, bool all) {
  std::vector<int> seen(x.v.size(), 0);
  for (int u = 1; u <= x.cnt; ++u) {
    const int i = x.idx[u];
    EXPECT_EQ(x.mark[i], 1) << i;
    EXPECT_EQ(seen[i]++, 0) << i;
  }
  for (int i = 1; i < static_cast<int>(x.v.size()); ++i) {
    if (x.mark[i] != 0) {
      EXPECT_EQ(seen[i], 1) << i;
    }
    if (all && std::fabs(x.v[i]) > xtolzr) {
      EXPECT_EQ(seen[i], 1) << "row " << i << " not listed";
    }
  }
}

// The column of variable j as a dense vector (a unit column for a logical).
Vec column_of(const lukit::Model& md, int j, double sign) {
  Vec a(md.m + 1, 0.0);
  if (j <= md.n) {
    for (auto [r, v] : md.col[j]) a[r] = sign * v;
  } else {
    a[j - md.n] = sign;
  }
  return a;
}

}  // namespace

TEST(LuKernels, EveryKernelSolvesWithTheVectorsItIsGiven) {
  for (int variant : {0, 2})
    for (std::uint32_t seed : {3u, 4u})
      for (int m : {30, 200})
        for (int updates : {0, 3})
          for (double hypth : {0.0, 0.045, 1e30}) {
            SCOPED_TRACE(testing::Message() << "variant " << variant << " seed " << seed << " m " << m
                                            << " updates " << updates << " xhypth " << hypth);
            const lukit::Basis b = lukit::random_basis(seed * 10 + m, m, 4.0 / m, 0.3, 5);
            lukit::LoadOptions opt;
            opt.nwluf = opt.nwluu = variant;
            lukit::load(b, opt);
            xlufac();
            ASSERT_EQ(xrtcod, 0) << xertyp;
            for (int u = 0; u < updates; ++u) ASSERT_TRUE(lukit::add_update_eta(seed + 31 * u, 3));
            lukit::after_factorization();
            const lukit::Dense B = lukit::dense_basis(b.model, lukit::head_now());
            const lukit::DenseSolver ref(B);
            scramble_simplex_words();
            xhypth = hypth;
            std::mt19937 g(seed + m);
            std::uniform_real_distribution<double> u(-1.0, 1.0);
            Vec c(m + 1, 0.0);
            for (int i = 1; i <= m; ++i) c[i] = u(g);

            // Dense backward solve, into another vector and in place.
            {
              Vec in = c, out(m + 1, 7.0);
              lu::btran_dense(in.data(), out.data(), 1, 0.0, 0.0, 0.0);
              EXPECT_LE(lukit::relative_error(out, ref.solve_transposed(c)), 1e-9);
              Vec y = c;
              lu::btran_dense(y.data(), y.data(), 1, 0.0, 0.0, 0.0);
              EXPECT_LE(lukit::relative_error(y, out), 1e-12);
            }
            // Listed backward solves: a row of the inverse, and a sparse right-hand side.
            for (int r : {1, m / 2, m}) {
              Listed x(m);
              x.set(r, 1.0);
              int n = 0, first = 0;
              lu::listed_extent(x.view(), n, first);
              EXPECT_EQ(n, xnentr[r]);
              EXPECT_EQ(first, lu::step_of(r));
              lu::btran_listed(x.view(), n, first, 1.0);
              Vec e(m + 1, 0.0);
              e[r] = 1.0;
              EXPECT_LE(lukit::relative_error(x.v, ref.solve_transposed(e)), 1e-9) << "row " << r;
              expect_list(x, true);
            }
            {
              Listed x(m);
              Vec rhs(m + 1, 0.0);
              for (int i : {2, m / 3, m - 1}) {
                rhs[i] = u(g);
                x.set(i, rhs[i]);
              }
              int n = 0, first = 0;
              lu::listed_extent(x.view(), n, first);
              lu::btran_listed(x.view(), n, first, 1.0);
              EXPECT_LE(lukit::relative_error(x.v, ref.solve_transposed(rhs)), 1e-9);
              expect_list(x, true);
            }
            // Forward solves of columns, hypersparse and dense kernels, both signs.
            for (int j : {1, b.model.n, b.model.n + 2}) {
              for (double sign : {1.0, -1.0}) {
                const Vec a = column_of(b.model, j, sign);
                const Vec want = ref.solve(a);
                Forward f(m);
                lu::load_column(f.view(), j, sign, lu::Clear::all);
                EXPECT_EQ(lukit::relative_error(f.y.v, a), 0.0);
                const int s = lu::ftran_hyper(f.view(), 1.0, false);
                EXPECT_LE(lukit::relative_error(f.y.v, want), 1e-9) << "column " << j;
                // The spike: its rows listed and marked, copied, its largest step returned.
                int top = 0;
                for (int q = 1; q <= f.y.cnt; ++q) {
                  const int i = f.y.idx[q];
                  EXPECT_EQ(f.y.mark[i], 1);
                  top = std::max(top, static_cast<int>(lu::step_of(i)));
                }
                EXPECT_EQ(s, top);
                // The result list holds every nonzero of the result once.
                std::vector<int> seen(m + 1, 0);
                for (int q = 1; q <= f.nres; ++q) ++seen[f.res[q]];
                for (int i = 1; i <= m; ++i)
                  EXPECT_EQ(seen[i], std::fabs(f.y.v[i]) > xtolzr ? 1 : 0) << "row " << i;
                // Clearing through that list leaves nothing behind.
                Forward d(m);
                d.y.v = f.y.v;
                d.res = f.res;
                d.nres = f.nres;
                lu::load_column(d.view(), j, sign, lu::Clear::listed);
                EXPECT_EQ(lukit::relative_error(d.y.v, a), 0.0);
                lu::ftran_dense(d.view());
                lu::list_result(d.view());
                EXPECT_LE(lukit::relative_error(d.y.v, want), 1e-9);
                EXPECT_EQ(d.nres, f.nres);
              }
            }
            // Forward solves of a listed vector, of a dense one into another
            // vector (the input is work) and in place.
            {
              Listed x(m);
              Vec rhs(m + 1, 0.0);
              for (int i : {1, m / 4, m / 2 + 1}) {
                rhs[i] = u(g);
                x.set(i, rhs[i]);
              }
              lu::ftran_listed(x.view(), 1.0);
              EXPECT_LE(lukit::relative_error(x.v, ref.solve(rhs)), 1e-9);
              expect_list(x, true);
              Vec work = c, out(m + 1, 3.0);
              lu::ftran_rows(work.data(), out.data());
              EXPECT_LE(lukit::relative_error(out, ref.solve(c)), 1e-9);
              Vec y = c;
              lu::ftran_inplace(y.data());
              EXPECT_LE(lukit::relative_error(y, ref.solve(c)), 1e-9);
            }
          }
}

TEST(LuKernels, TransposedKernelOfAnLgsFactorization) {
  lukit::Basis b = lukit::random_basis(8, 60, 0.06, 0.0);
  for (int k = 1; k <= 60; ++k) b.head[k] = k;
  lukit::load(b);
  xlpmip = -1;
  xlufac();
  ASSERT_EQ(xrtcod, 0) << xertyp;
  scramble_simplex_words();
  const lukit::Dense A = lukit::dense_basis(b.model, b.head);
  Vec c(61, 0.0);
  for (int i = 1; i <= 60; ++i) c[i] = std::sin(i);
  Vec rhs = c, y(61, 5.0);
  lu::btran_lgs(rhs.data(), y.data());
  EXPECT_LE(lukit::relative_error(y, lukit::DenseSolver(A).solve_transposed(c)), 1e-9);
}

TEST(LuKernels, UpdateKernelExchangesAColumnOfTheExchangeItIsGiven) {
  for (int variant : {0, 2})
    for (bool hyper : {false, true})
      for (std::uint32_t seed : {5u, 6u}) {
        SCOPED_TRACE(testing::Message() << "variant " << variant << " hypersparse " << hyper << " seed " << seed);
        const int m = 60;
        const lukit::Basis b = lukit::random_basis(seed, m, 4.0 / m, 0.3, 20);
        lukit::LoadOptions opt;
        opt.nwluf = opt.nwluu = variant;
        lukit::load(b, opt);
        xlufac();
        ASSERT_EQ(xrtcod, 0) << xertyp;
        lukit::after_factorization();
        scramble_simplex_words();
        std::mt19937 g(seed);
        int done = 0;
        for (int tries = 0; tries < 200 && done < 8; ++tries) {
          // An entering structural outside the basis and a leaving position
          // whose element in its transformed column is not small.
          std::vector<int> head = lukit::head_now();
          const int j = 1 + static_cast<int>(g() % static_cast<unsigned>(b.model.n));
          if (std::find(head.begin() + 1, head.end(), j) != head.end()) continue;
          Forward f(m);
          lu::load_column(f.view(), j, 1.0, lu::Clear::all);
          const int t = lu::ftran_hyper(f.view(), 1.0, false);
          int r = 0;
          for (int i = 1; i <= m; ++i)
            if (std::fabs(f.y.v[i]) > 0.1 && (r == 0 || g() % 3 == 0)) r = i;
          if (r == 0) continue;
          lu::Exchange x;
          x.r = r;
          x.p = lu::step_of(r);
          x.t = t;
          x.sign = 1.0;
          x.pivot = f.y.v[r];
          x.entering = j;
          x.leaving = head[r];
          x.spike = lu::SpVec{f.spike.data(), f.y.idx.data(), f.y.mark.data(), &f.y.cnt};
          lu::update(x, hyper);
          ASSERT_EQ(xrtcod, 0);
          ASSERT_EQ(xlufdm, 0);
          // The spike is consumed; the basis takes the column.
          EXPECT_EQ(f.y.cnt, 0);
          for (int i = 1; i <= m; ++i) EXPECT_EQ(f.y.mark[i], 0) << i;
          if (head[r] > b.model.n) --xnlgbs;
          xh[r] = j;
          head[r] = j;
          ++done;
          // The updated factors solve with the new basis.
          const lukit::DenseSolver ref(lukit::dense_basis(b.model, head));
          Vec c(m + 1, 0.0);
          for (int i = 1; i <= m; ++i) c[i] = std::cos(i + done);
          Vec out(m + 1, 0.0), in = c;
          lu::btran_dense(in.data(), out.data(), 1, 0.0, 0.0, 0.0);
          EXPECT_LE(lukit::relative_error(out, ref.solve_transposed(c)), 1e-8);
          Vec work = c;
          lu::ftran_rows(work.data(), out.data());
          EXPECT_LE(lukit::relative_error(out, ref.solve(c)), 1e-8);
        }
        EXPECT_EQ(done, 8);
      }
}

/*
 * Checks the sort routines and small vector helpers on arrays whose element 0 is a spare. Fixed
 * examples pin exact results, including the order of equal keys, which is also compared with a
 * reference insertion sort. A list of checks then runs the routines on random data of many sizes,
 * where an index or companion array records each entry's original position, so that lost or
 * swapped entries show. Most routines take lo and hi just as a count, while xsrtab takes them as
 * real subscripts. Two tests set the engine globals xkey and xm directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/sorts.h"
#include "engine/simplex/lpstate.h"

namespace {

using namespace orbe;
using I32 = std::vector<std::int32_t>;
using R64 = std::vector<double>;

// 1-based view of a vector whose element 0 is a spare.
template <class T>
T* one(std::vector<T>& v) {
  // The pointer is not shifted: element 0 exists but is no key, so subscript 1 is the first one.
  return v.data();
}

// Identity permutation: ix[i] = i, with 0 in the spare. For n = 0 just the spare is left.
I32 iota1(int n) {
  I32 ix(n + 1, 0);
  for (int i = 1; i <= n; ++i) ix[i] = i;
  return ix;
}

// Drops the spare, so expected results can be written without it. The vector must hold at least
// that element.
I32 tail(const I32& v) { return I32(v.begin() + 1, v.end()); }

TEST(Sorts, IndexSortExamples) {
  R64 v = {0, 3, -7, 1, 7, 2};
  I32 ix = iota1(5);
  xsrtdx(one(v), one(ix), 1, 5);
  EXPECT_EQ(tail(ix), (I32{4, 1, 5, 3, 2}));
  ix = iota1(5);
  xsrtax(one(v), one(ix), 1, 5);
  EXPECT_EQ(tail(ix), (I32{2, 3, 5, 1, 4}));
  // Magnitudes 3, 7, 1, 7, 2: the tie of 7 is decided by the passes 4 and 1.
  ix = iota1(5);
  // In the pass with gap 4, entry 5 (magnitude 2) does not go before entry 1 (magnitude 3), so
  // nothing moves. In the pass with gap 1, entry 4 moves up past 3 and 1 but stops behind entry 2,
  // whose 7 is equal and not smaller.
  xsrtda(one(v), one(ix), 1, 5);
  EXPECT_EQ(tail(ix), (I32{2, 4, 1, 5, 3}));
  // Weights 1, 2 and scale 0.5 on 3 and -7: products 1.5 and -7.
  R64 wv = {0, 3, -7};
  I32 w = {0, 1, 2};
  I32 ix2 = iota1(2);
  xsrtwx(one(wv), one(ix2), one(w), 0.5, 1, 2);
  EXPECT_EQ(tail(ix2), (I32{2, 1}));
  // lo and hi give the count only: 3..6 sorts the first four elements.
  I32 k = {0, 9, 4, 7, 1, 8, 0};
  // Had the bounds been subscripts, elements 3 to 6 would be sorted instead, giving 9, 4, 0, 1, 7,
  // 8.
  xsrtia(one(k), 3, 6);
  EXPECT_EQ(tail(k), (I32{1, 4, 7, 9, 8, 0}));
  // One element or none: nothing moves.
  I32 k1 = {0, 5, 3};
  // The count is hi - lo + 1, here 1 and then -1 in the next call.
  xsrtia(one(k1), 4, 4);
  xsrtid(one(k1), 4, 2);
  EXPECT_EQ(tail(k1), (I32{5, 3}));
}

// Gapped insertion with an explicit list of increments, by increasing key.
I32 insertion_with(const I32& keys, const std::vector<int>& incs) {
  int n = static_cast<int>(keys.size()) - 1;
  I32 ix = iota1(n);
  for (int h : incs) {
    for (int i = h + 1; i <= n; ++i) {
      int t = ix[i], j = i;
      // The test j > h keeps j - h at 1 or more, off the spare. The comparison is strict, so equal
      // keys do not pass each other within one gap, but a wide gap can carry an entry over an
      // equal one that lies in between. That is why the list of gaps shows in the result.
      while (j > h && keys[t] < keys[ix[j - h]]) {
        ix[j] = ix[j - h];
        j -= h;
      }
      ix[j] = t;
    }
  }
  return ix;
}

// Keys of just 0, 1 and 2 give many ties, and the tied order depends on the gaps used. Callers can
// see that order, so a sort that is correct but breaks ties differently must fail here.
TEST(Sorts, TiesFollowTheIncrementsThreeHPlusOne) {
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> d(0, 2);
  // The gaps are 1, 4, 13, 40 and so on, starting from the largest one below n: 13 entries start
  // at 4, and 14 entries start at 13.
  for (auto [n, incs] : {std::pair<int, std::vector<int>>{50, {40, 13, 4, 1}}, {10, {4, 1}}, {13, {4, 1}},
                         {14, {13, 4, 1}}}) {
    I32 keys(n + 1, 0);
    R64 rkeys(n + 1, 0.0);
    for (int i = 1; i <= n; ++i) rkeys[i] = keys[i] = d(gen);
    I32 ix = iota1(n);
    xsrtax(one(rkeys), one(ix), 1, n);
    EXPECT_EQ(ix, insertion_with(keys, incs)) << "n = " << n;
    if (n == 50) {
      // Leaving out gap 40 has to give another order, or the comparison above would prove nothing
      // about it. This rests on the keys drawn, so look at it again when the seed, the key range
      // or the order of the cases changes.
      EXPECT_NE(ix, insertion_with(keys, {13, 4, 1}));  // the increments show
    }
  }
}

// One routine with its test data and its judgement, stored under a common type so that sorts with
// different signatures can run in one loop. An empty text means success.
struct Check {
  std::string name;
  // Runs the sort on random data of n entries and reports a failure text.
  std::function<std::string(std::mt19937&, int)> run;
};

// The permutation `perm` of the original positions is ordered by `key` under
// `before` (no later entry strictly before an earlier one).
template <class Key, class Before>
std::string ordered(const I32& perm, Key key, Before before) {
  int n = static_cast<int>(perm.size()) - 1;
  I32 seen(perm.begin() + 1, perm.end());
  // The sorted copy must read 1 to n. This comes before the order check because the key function
  // uses the entries as subscripts. It also catches a sort that duplicates one entry and loses
  // another.
  std::sort(seen.begin(), seen.end());
  for (int i = 0; i < n; ++i)
    if (seen[i] != i + 1) return "not a permutation";
  // Equal neighbours pass in either order, since before() is strict. Ties are pinned by the
  // example and increment tests instead.
  for (int i = 2; i <= n; ++i)
    if (before(key(perm[i]), key(perm[i - 1]))) return "out of order at " + std::to_string(i);
  return "";
}

const auto inc = [](auto a, auto b) { return a < b; };
const auto dec = [](auto a, auto b) { return a > b; };

// Companion sorts: the companion c holds the original position, so the
// result must be a permutation and the keys must have travelled with it.
template <class K, class Sort, class Before>
Check companion_check(const std::string& name, Sort sort, Before before, bool moves_r = false) {
  // The sort and the comparison are captured by value because the Check is run long after this
  // function has returned.
  return {name, [sort, before, moves_r](std::mt19937& gen, int n) -> std::string {
            std::uniform_int_distribution<int> d(-20, 20);
            std::vector<K> k(n + 1, K());
            // Real keys go in quarters, so a draw of 13 becomes 3.25 and a routine that cut keys
            // to integers would be noticed. Integer keys keep the drawn value.
            for (int i = 1; i <= n; ++i) k[i] = static_cast<K>(d(gen)) / (sizeof(K) == 8 ? 4 : 1);
            std::vector<K> orig = k;
            I32 c = iota1(n);
            R64 r(n + 1);
            for (int i = 1; i <= n; ++i) r[i] = 0.5 * i;
            sort(k.data(), c.data(), r.data(), n);
            // c[i] names the place entry i came from, so its key must be the original key of that
            // place. The reals start as half their position: they must have moved along if moves_r
            // is set, and must be untouched otherwise.
            for (int i = 1; i <= n; ++i)
              if (k[i] != orig[c[i]] || r[i] != 0.5 * (moves_r ? c[i] : i)) return "companion lost";
            return ordered(c, [&](int j) { return orig[j]; }, before);
          }};
}

TEST(Sorts, AgreeWithStdSortOnRandomKeys) {
  std::vector<Check> checks;
  auto index_check = [](const std::string& name, auto sort, auto key, auto before) {
    return Check{name, [sort, key, before](std::mt19937& gen, int n) -> std::string {
                   std::uniform_int_distribution<int> d(-30, 30);
                   R64 v(n + 1);
                   I32 w(n + 1);
                   // Values are in thirds from -10 to 10. The remainder lies between -3 and 3, so
                   // the weights run from 2 to 8 and stay positive.
                   for (int i = 1; i <= n; ++i) v[i] = d(gen) / 3.0, w[i] = d(gen) % 4 + 5;
                   I32 ix = iota1(n);
                   // The index array starts in random order, because the sorts must rearrange the
                   // indices they are given and not assume 1 to n.
                   std::shuffle(ix.begin() + 1, ix.end(), gen);
                   // lo = 7 shows that only the count matters.
                   sort(v.data(), ix.data(), w.data(), 7, 7 + n - 1);
                   return ordered(ix, [&](int j) { return key(v, w, j); }, before);
                 }};
  };
  checks.push_back(index_check("xsrtdx", [](double* v, std::int32_t* ix, std::int32_t*, int lo, int hi) {
    xsrtdx(v, ix, lo, hi);
  }, [](const R64& v, const I32&, int j) { return v[j]; }, dec));
  checks.push_back(index_check("xsrtda", [](double* v, std::int32_t* ix, std::int32_t*, int lo, int hi) {
    xsrtda(v, ix, lo, hi);
  }, [](const R64& v, const I32&, int j) { return std::fabs(v[j]); }, dec));
  checks.push_back(index_check("xsrtax", [](double* v, std::int32_t* ix, std::int32_t*, int lo, int hi) {
    xsrtax(v, ix, lo, hi);
  }, [](const R64& v, const I32&, int j) { return v[j]; }, inc));
  // The negative scale turns the order around: a larger weighted value gives a smaller product and
  // so comes earlier.
  checks.push_back(index_check("xsrtwx", [](double* v, std::int32_t* ix, std::int32_t* w, int lo, int hi) {
    xsrtwx(v, ix, w, -1.5, lo, hi);
  }, [](const R64& v, const I32& w, int j) { return w[j] * -1.5 * v[j]; }, inc));

  checks.push_back(companion_check<double>("xsrtpr", [](double* k, std::int32_t* c, double*, int n) {
    xsrtpr(k, c, 1, n);
  }, inc));
  checks.push_back(companion_check<double>("xsrtr2", [](double* k, std::int32_t* c, double*, int n) {
    xsrtr2(k, c, 1, n);
  }, dec));
  // Integer keys with a real companion: the companion holds the position.
  auto int_key_real_comp = [](const std::string& name, auto sort, auto before) {
    // These routines take the real companion before the integer keys. The positions are small
    // whole numbers, which a double holds exactly, so the conversion back to int loses nothing.
    return Check{name, [sort, before](std::mt19937& gen, int n) -> std::string {
                   std::uniform_int_distribution<int> d(-20, 20);
                   I32 k(n + 1), orig;
                   for (int i = 1; i <= n; ++i) k[i] = d(gen);
                   orig = k;
                   R64 a(n + 1);
                   for (int i = 1; i <= n; ++i) a[i] = i;
                   sort(a.data(), k.data(), n);
                   I32 pos(n + 1);
                   for (int i = 1; i <= n; ++i) {
                     pos[i] = static_cast<int>(a[i]);
                     if (k[i] != orig[pos[i]]) return std::string("companion lost");
                   }
                   return ordered(pos, [&](int j) { return orig[j]; }, before);
                 }};
  };
  checks.push_back(int_key_real_comp("xsrtkr", [](double* a, std::int32_t* k, int n) { xsrtkr(a, k, 1, n); }, dec));
  checks.push_back(int_key_real_comp("xsrtrk", [](double* a, std::int32_t* k, int n) { xsrtrk(a, k, 1, n); }, inc));
  checks.push_back(companion_check<std::int32_t>("xsrti2", [](std::int32_t* k, std::int32_t* c, double*, int n) {
    xsrti2(k, c, 1, n);
  }, inc));
  // This routine moves two companions, so the flag asks that the reals have travelled too.
  checks.push_back(companion_check<std::int32_t>("xsrti3", [](std::int32_t* k, std::int32_t* c, double* r, int n) {
    xsrti3(k, c, r, 1, n);
  }, inc, true));
  // Plain arrays: compared with std::sort directly.
  auto plain = [](const std::string& name, auto sort, auto cmp, auto gen_value) {
    // Plain values carry no position, and equal ones cannot be told apart, so the result must
    // match std::sort element by element. The element type comes from what the generator returns.
    return Check{name, [sort, cmp, gen_value](std::mt19937& gen, int n) -> std::string {
                   using V = decltype(gen_value(gen));
                   std::vector<V> a(n + 1);
                   for (int i = 1; i <= n; ++i) a[i] = gen_value(gen);
                   std::vector<V> want(a.begin() + 1, a.end());
                   std::sort(want.begin(), want.end(), cmp);
                   sort(a.data(), n);
                   return std::vector<V>(a.begin() + 1, a.end()) == want ? "" : "differs from std::sort";
                 }};
  };
  // The cast comes before the subtraction because the generator's numbers are unsigned: 5 - 20
  // would wrap round instead of giving -15.
  auto rint = [](std::mt19937& g) { return static_cast<std::int32_t>(g() % 41) - 20; };
  auto rreal = [](std::mt19937& g) { return (static_cast<int>(g() % 81) - 40) / 8.0; };
  checks.push_back(plain("xsrtid", [](std::int32_t* k, int n) { xsrtid(k, 1, n); }, dec, rint));
  checks.push_back(plain("xsrtir", [](std::int32_t* k, int n) { xsrtir(k, 1, n); }, dec, rint));
  checks.push_back(plain("xsrtia", [](std::int32_t* k, int n) { xsrtia(k, 1, n); }, inc, rint));
  checks.push_back(plain("xsrtra", [](double* a, int n) { xsrtra(a, 1, n); }, inc, rreal));

  // All checks draw from this one generator in turn, so adding a check or a size changes the data
  // of those that follow.
  std::mt19937 gen(2024);
  for (const Check& c : checks) {
    // 0 and 1 are the cases with nothing to sort. 5, 14, 41 and 365 lie one above the gaps 4, 13,
    // 40 and 364, where a further pass begins.
    for (int n : {0, 1, 2, 3, 5, 10, 14, 41, 100, 365, 1000}) {
      std::string fault = c.run(gen, n);
      EXPECT_EQ(fault, "") << c.name << " n = " << n;
    }
  }
}

TEST(Sorts, StatusKeySortPutsIntegerVariablesLast) {
  const int n = 300;
  std::vector<std::int32_t> key(n + 1, 0);
  std::mt19937 gen(5);
  // The mask keeps the low 24 bits, among them the tested bit 0x80000. The other random bits would
  // upset the order if the sort compared whole keys.
  for (int j = 1; j <= n; ++j) key[j] = static_cast<std::int32_t>(gen() & 0x00ffffff);  // other bits too
  // xsrtky gets no key argument and reads the keys through this global, so it has to be set before
  // the call.
  xkey = key.data();
  I32 ix = iota1(n);
  std::shuffle(ix.begin() + 1, ix.end(), gen);
  xsrtky(ix.data(), n);
  // False sorts before true, so entries without the bit come first. The order inside each group is
  // left open.
  EXPECT_EQ(ordered(ix, [&](int j) { return (key[j] & 0x80000) != 0; }, inc), "");
  // The global must not keep pointing at the local vector, which is gone when the test ends.
  xkey = nullptr;
}

TEST(Sorts, ExchangeSortWorksOnWholeArrayIndices) {
  // lo = 3, hi = 6 sorts elements 3..6 and leaves the others.
  R64 a = {0, 9, -9, 1, -5, 3, 5, 8};
  I32 c = {0, 1, 2, 3, 4, 5, 6, 7};
  xsrtab(a.data(), c.data(), 3, 6);
  // Increments 3 and 1: the first pass exchanges 1 and 5, after which the
  // equal magnitudes 5 and -5 stay in that order.
  EXPECT_EQ(R64(a.begin() + 1, a.end()), (R64{9, -9, 5, -5, 3, 1, 8}));
  EXPECT_EQ(tail(c), (I32{1, 2, 6, 4, 5, 3, 7}));
  // Fewer than two elements: nothing.
  xsrtab(a.data(), c.data(), 5, 5);
  xsrtab(a.data(), c.data(), 6, 2);
  EXPECT_EQ(tail(c), (I32{1, 2, 6, 4, 5, 3, 7}));

  std::mt19937 gen(9);
  for (int n : {2, 7, 12, 16, 17, 100, 1023, 1024}) {
    const int lo = 4, hi = lo + n - 1;
    // With lo = 4 there are four entries below the range and three above it, to show whether the
    // sort leaves its bounds.
    R64 v(hi + 4);
    I32 pos(hi + 4);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int>(gen() % 21) - 10, pos[i] = static_cast<int>(i);
    R64 before = v;
    xsrtab(v.data(), pos.data(), lo, hi);
    for (int i = 0; i < lo; ++i) EXPECT_EQ(pos[i], i);
    for (int i = hi + 1; i < static_cast<int>(v.size()); ++i) EXPECT_EQ(pos[i], i);
    I32 perm(n + 1);
    for (int i = lo; i <= hi; ++i) {
      EXPECT_EQ(v[i], before[pos[i]]);
      // Shifts positions from lo..hi to 1..n, as ordered() expects: with lo = 4, position 6
      // becomes 3. The key function below shifts back by the same amount.
      perm[i - lo + 1] = pos[i] - lo + 1;
    }
    EXPECT_EQ(ordered(perm, [&](int j) { return std::fabs(before[j + lo - 1]); }, dec), "") << n;
  }
}

TEST(Sorts, VectorHelpers) {
  R64 a = {0, 10, 20, 30};
  I32 p = {0, 3, 1, 2};
  R64 w(4);
  // Entry i receives the old entry p[i], so p = 3, 1, 2 turns 10, 20, 30 into 30, 10, 20. The work
  // array has the same size as the data, spare included.
  xgathr(3, a.data(), p.data(), w.data());
  EXPECT_EQ(R64(a.begin() + 1, a.end()), (R64{30, 10, 20}));
  xgathr(0, a.data(), p.data(), w.data());
  EXPECT_EQ(a[1], 30);

  I32 k = {0, 7, 8, 9};
  I32 wk(4);
  xpermv(3, k.data(), p.data(), wk.data());
  EXPECT_EQ(tail(k), (I32{9, 7, 8}));

  R64 z = {-1, 1, 2, 3};
  xzero(z.data(), 7);  // under one real: nothing
  EXPECT_EQ(z, (R64{-1, 1, 2, 3}));
  // The length is in bytes: 16 covers two doubles, starting at subscript 1, so the spare and the
  // third entry stay.
  xzero(z.data(), 16);
  EXPECT_EQ(z, (R64{-1, 0, 0, 3}));
  R64 d = {-1, 5, 5, 5};
  const R64 s = {-2, 1, 2, 3};
  xcopy(d.data(), 7, s.data());
  EXPECT_EQ(d, (R64{-1, 5, 5, 5}));
  xcopy(d.data(), 16, s.data());
  EXPECT_EQ(d, (R64{-1, 1, 2, 5}));
  // A negative or zero length must do nothing.
  xcopy(d.data(), -8, s.data());
  xzero(d.data(), 0);
  EXPECT_EQ(d, (R64{-1, 1, 2, 5}));

  // Largest magnitude over the xm rows.
  const R64 rows = {99, 1, -5, 2, -50};
  xm = 3;
  // The 99 in the spare and the -50 beyond row 3 would both win if they were read; the answer is
  // the magnitude of -5.
  EXPECT_EQ(xnrmax(rows.data()), 5.0);
  xm = 0;
  EXPECT_EQ(xnrmax(rows.data()), 0.0);

  xnoop();
}

}  // namespace

// tests/engine/lu/luupd_kit.cpp — fixtures for the LU update tests.
#include "tests/engine/lu/luupd_kit.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufac.h"
#include "engine/lu/lufile.h"
#include "engine/lu/luorder.h"
#include "engine/lu/lusolve.h"
#include "engine/simplex/lpstate.h"

using namespace orbe;

namespace lukit {

// Builds on random_basis and appends m columns from a second generator, so equal seed, m and
// singular give the same basis again. The appended columns join the model as candidates to enter
// later exchanges.
Basis exchange_basis(std::uint32_t seed, int m, bool singular) {
  Basis b = random_basis(seed * 7919 + m, m, 3.0 / m, 0.4);
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> big(1.0, 2.0), small(0.1, 0.5);
  for (int k = 0; k < m; ++k) {
    std::vector<std::pair<int, double>> e;
    const int own = 1 + static_cast<int>(g() % static_cast<unsigned>(m));
    // The dominant entry has a size of at least 1, while the two further ones stay below 0.5 each,
    // so it outweighs their sum whatever the signs.
    e.push_back({own, (g() & 1) ? big(g) : -big(g)});
    for (int u = 0; u < 2; ++u) {
      const int row = 1 + static_cast<int>(g() % static_cast<unsigned>(m));
      // With at most two further entries, comparing with the dominant row and the last row pushed
      // is enough to keep rows distinct. A clash drops the entry, so a column may hold one, two or
      // three.
      if (row != own && row != e.back().first) e.push_back({row, (g() & 1) ? small(g) : -small(g)});
    }
    b.add_column(std::move(e));
  }
  if (singular) {
    // Collects the positions held by structurals; the three uses below need at least three of
    // them.
    std::vector<int> ks;
    for (int k = 1; k <= m; ++k)
      if (b.head[k] <= b.model.n) ks.push_back(k);
    b.head[ks[0]] = b.head[ks[1]];
    b.head[ks[2]] = b.add_column({});
  }
  return b;
}

std::vector<double> dense_column(const Model& model, int var) {
  std::vector<double> a(model.m + 1, 0.0);
  if (var > model.n) {
    a[var - model.n] = 1.0;
  } else {
    // Entries are summed, so a row listed twice would contribute both values.
    for (auto [r, v] : model.col[var]) a[r] += v;
  }
  return a;
}

void clear_work() {
  for (int i = 1; i <= xm; ++i) {
    xy[i] = xy2[i] = xpi3[i] = 0.0;
    xlink[i] = xmark[i] = xiwork[i] = 0;
  }
  xnywrk = xnpi3 = xnfrac = 0;
}

int refactorize() {
  // Cleared first, so that the code returned belongs to this factorization and not to an earlier
  // call.
  xrtcod = 0;
  xlufac();
  // After a failure the follow-up step is skipped and the caller gets the code as it stands.
  if (xrtcod != 0) return xrtcod;
  after_factorization();
  return 0;
}

void forward_column(int var, int dirin) {
  for (int i = 1; i <= xm; ++i) xy[i] = 0.0;
  xnfrac = 0;
  xin = var;
  xdirin = dirin;
  xftcol();
}

void discard_spike() {
  // The markers are found through the list in xwork, so this loop has to run before xnywrk drops
  // to zero.
  for (int u = 1; u <= xnywrk; ++u) xlink[xwork[u]] = 0;
  xnywrk = 0;
  for (int i = 1; i <= xm; ++i) xy2[i] = xy[i] = 0.0;
  xnfrac = 0;
}

Exchange pick_exchange(const Model& model, std::mt19937& g, double ratio, double logical_bias) {
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  for (int tries = 0; tries < 50; ++tries) {
    // A model without structurals goes straight to the logicals, which also keeps the modulus by
    // model.n below from being zero.
    const bool logical = model.n == 0 || u01(g) < logical_bias;
    const int var = logical ? model.n + 1 + static_cast<int>(g() % static_cast<unsigned>(model.m))
                            : 1 + static_cast<int>(g() % static_cast<unsigned>(model.n));
    if (xkey[var] & kKeyBasic) continue;
    const int dirin = (g() & 1) ? 1 : -1;
    forward_column(var, dirin);
    double big = 0.0;
    for (int i = 1; i <= model.m; ++i) big = std::max(big, std::fabs(xy[i]));
    std::vector<int> cand;
    // With a largest entry of 4 and ratio 0.5, positions whose size is 2 or more qualify. A result
    // of at most 1e-6 throughout offers no candidate.
    for (int i = 1; i <= model.m; ++i)
      if (big > 1e-6 && std::fabs(xy[i]) >= ratio * big) cand.push_back(i);
    if (cand.empty()) {
      // The next try solves another column, so the spike and markers of this one must go first.
      discard_spike();
      continue;
    }
    const int r = cand[g() % cand.size()];
    // The solve carries the direction's sign; negating for dirin -1 gives the element of the
    // entering column itself.
    return Exchange{var, r, dirin == 1 ? xy[r] : -xy[r], dirin};
  }
  return {};
}

void set_pivot_words(const Exchange& ex) {
  ir = ex.r;
  xin = ex.in;
  // Reads the leaving variable from the head, so this must run before finish_exchange overwrites
  // position r.
  xout = xh[ex.r];
  xdirin = ex.dirin;
  xpivot = ex.pivot;
}

void finish_exchange(const Exchange& ex) {
  const int out = xh[ex.r];
  xkey[out] &= ~kKeyBasic;
  xkey[ex.in] |= kKeyBasic;
  xh[ex.r] = ex.in;
  // An entering logical does not raise the count; it only falls, and stops at zero.
  if (out > xn && xnlgbs > 0) --xnlgbs;
}

// Compares with the head as it stands, so finish_exchange must have run after the update. The
// parts build on each other: the permutation is proved before steps are compared, and the pattern
// gathered from the row file serves the column copy.
std::string check_updated(const Model& model, double tol) {
  const int m = xm;
  // 1. The pivot order: every row in a slot of its own, steps and rows
  //    inverse to each other.
  std::vector<int> seen(m + 1, 0);
  for (int p = 1; p <= m; ++p) {
    const int i = lu::row_at(p);
    if (i < 1 || i > m || seen[i]) return where("pivot order is no permutation", p, i);
    seen[i] = 1;
    if (lu::step_of(i) != p) return where("step of the row at step p != p", p, lu::step_of(i));
    if (xordrw[static_cast<std::size_t>(lu::slot(i))] != i) return where("row not in its own slot", i, lu::slot(i));
  }
  int owned = 0;
  // The loop above found each row in a slot of its own, so exactly m nonzero slots means that no
  // stale row number is left in the others.
  for (int s = 1; s <= xordln; ++s) owned += xordrw[static_cast<std::size_t>(s)] != 0;
  if (owned != m) return where("slots owned != rows", owned, m);
  // 2. Eta directory and file ends.
  if (xetptr[xneta + 1] != xlenlu - xnentl) return where("xetptr(xneta+1) != xlenlu - xnentl", xetptr[xneta + 1]);
  if (xneta > 0 && xetptr[1] != xlenlu) return where("xetptr(1) != xlenlu", xetptr[1]);
  // Etas fill the top of the file downwards, eta e lying in xetptr(e+1)+1 to xetptr(e). With
  // xlenlu 100 and xnentl 8 they take 93 to 100, and both row and column files must end by 92.
  const int lowest = xlenlu - xnentl + 1;
  if (xnewro >= lowest) return where("row file end reaches the etas", xnewro, lowest);
  if (xnewco >= lowest) return where("column file end reaches the etas", xnewco, lowest);
  // 3. Etas applied as row operations to B.
  Dense a = dense_basis(model, head_now());
  for (int e = 1; e <= xneta; ++e) {
    if (xetptr[e + 1] >= xetptr[e]) return where("eta without positions", e);
    const int top = xetptr[e];
    for (int q = xetptr[e + 1] + 1; q <= top; ++q) {
      const int s = xrowi[q], t = xcoli[q];
      if (s < 1 || s > m || t < 1 || t > m || s == t) return where("eta entry with a bad row", e, q);
      // A shared source row here, or a shared target row for update etas, together with s != t,
      // makes the order of entries within one eta irrelevant.
      if (e <= xnleta && s != xpvrow[e]) return where("L eta entry with a foreign pivot row", e, q);
      if (e > xnleta && t != xcoli[top]) return where("update eta adds into two rows", e, q);
      // A value of -0.5 with s = 2 and t = 3 takes half of row 2 from row 3.
      for (int j = 1; j <= m; ++j) a[t][j] += xluval[q] * a[s][j];
    }
  }
  // 4. U from the row file: triangular in pivot order, diagonal first.
  Dense u(m + 1, std::vector<double>(m + 1, 0.0));
  // The pattern is kept apart from the values, so that a stored zero still counts as an entry.
  std::vector<std::vector<char>> has(m + 1, std::vector<char>(m + 1, 0));
  long count = 0;
  for (int i = 1; i <= m; ++i) {
    const int s = xrstrt[i], n = xnentr[i];
    if (n < 1 || s < 1 || s + n - 1 >= lowest) return where("row outside the row file", i, s);
    if (xcoli[s] != i) return where("row of U does not start with its diagonal", i, xcoli[s]);
    for (int q = s; q < s + n; ++q) {
      const int j = xcoli[q];
      if (j < 1 || j > m) return where("column index out of range", i, j);
      if (has[i][j]) return where("column twice in a row", i, j);
      if (lu::step_of(j) < lu::step_of(i)) return where("U not triangular in pivot order", i, j);
      has[i][j] = 1;
      u[i][j] = xluval[q];
      ++count;
    }
  }
  if (count != xnentu) return where("xnentu differs from the row file", xnentu, count);
  if (xlutot != xnentu + xnentl) return where("xlutot != xnentu + xnentl", xlutot, xnentu + xnentl);
  // Starting at 1 keeps the tolerance from shrinking below tol for small matrices; a largest entry
  // of 50 with tol 1e-9 allows 5e-8.
  double big = 1.0;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= m; ++j) big = std::max({big, std::fabs(a[i][j]), std::fabs(u[i][j])});
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= m; ++j)
      if (std::fabs(a[i][j] - u[i][j]) > tol * big) {
        std::ostringstream s;
        s << "etas times B differ from U at (" << i << ", " << j << "): " << a[i][j] << " vs " << u[i][j];
        return s.str();
      }
  // 5. Column copy: the mirror of the row file, diagonal first.
  long ccount = 0;
  for (int j = 1; j <= m; ++j) {
    const int s = xcstrt[j], n = xnentc[j];
    if (n < 1 || s < 1 || s + n - 1 >= lowest) return where("column of the copy out of place", j, s);
    if (xrowi[s] != j) return where("column of the copy does not start with its diagonal", j, xrowi[s]);
    for (int q = s; q < s + n; ++q) {
      const int i = xrowi[q], rq = xoffro[q];
      if (i < 1 || i > m || !has[i][j]) return where("column copy entry not in the row file", j, i);
      // The range test comes first, so xcoli and xoffco are read only inside row i.
      if (rq < xrstrt[i] || rq >= xrstrt[i] + xnentr[i] || xcoli[rq] != j || xoffco[rq] != q)
        return where("cross maps disagree", j, q);
      // Compared exactly, since the copy must hold the same number and not a recomputed one.
      if (xlucol[q] != xluval[rq]) return where("column copy value differs", i, j);
      ++ccount;
    }
  }
  // The cross maps tie each copy entry to a different row file entry, so equal counts prove that
  // none is missing.
  if (ccount != count) return where("column copy size", ccount, count);
  // 6. The logical block.
  for (int p = 1; p <= xnlgbs; ++p) {
    const int i = lu::row_at(p);
    if (xh[i] != model.n + i) return where("no logical of its row at a logical step", p, xh[i]);
    if (xnentc[i] != 1 || xlucol[xcstrt[i]] != 1.0) return where("logical step without a unit column", p, i);
  }
  // 7. Storage orders of the second update variant.
  if (xnwluu != 0) {
    const std::string e = check_storage_lists();
    if (!e.empty()) return e;
  }
  // 8. Scratch left clean.
  for (int i = 1; i <= m; ++i) {
    // A spike still waiting for its update would be reported here; use it or discard it before
    // checking.
    if (xlink[i] != 0) return where("xlink not cleared", i);
    if (xy2[i] != 0.0) return where("xy2 not cleared", i);
  }
  return "";
}

double SolveErrors::worst() const { return std::max({ftcol, btrhs, btrpi}); }

SolveErrors solve_errors(const Model& model, int var, int r) {
  const int m = xm;
  const Dense b = dense_basis(model, head_now());
  SolveErrors e;
  // Forward solve of a column.
  forward_column(var, 1);
  std::vector<double> x(m + 1, 0.0);
  for (int i = 1; i <= m; ++i) x[i] = xy[i];
  e.ftcol = backward_error(b, x, dense_column(model, var));
  discard_spike();
  // Row r of the inverse: y' B = e_r'.
  for (int i = 1; i <= m; ++i) xpi3[i] = 0.0;
  ir = r;
  lu::unit_row();
  std::vector<double> unit(m + 1, 0.0);
  unit[r] = 1.0;
  for (int i = 1; i <= m; ++i) x[i] = xpi3[i];
  e.btrhs = backward_error(b, x, unit, true);
  // Marks are cleared through the list while its count still stands.
  for (int u = 1; u <= xnpi3; ++u) xiwork[xistck[u]] = 0;
  xnpi3 = 0;
  for (int i = 1; i <= m; ++i) xpi3[i] = 0.0;
  // Backward solve of the basic costs.
  std::vector<double> c(m + 1, 0.0);
  // The added term, 0.05 to 0.5 for m = 10, gives a nonzero right-hand side even when the basic
  // costs are all zero. A copy stays in c because the solve overwrites xpi.
  for (int i = 1; i <= m; ++i) c[i] = xpi[i] = xcost[xh[i]] + 0.5 * i / m;
  xbtrpi();
  for (int i = 1; i <= m; ++i) x[i] = xpi[i];
  e.btrpi = backward_error(b, x, c, true);
  return e;
}

}  // namespace lukit

// tests/engine/lu/lu_kit.cpp — fixtures for the basis factorization tests.
#include "tests/engine/lu/lu_kit.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lumem.h"
#include "engine/lu/luorder.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/reinv.h"
#include "engine/simplex/lpstate.h"
#include "platform/runtime/units.h"
#include "tests/support/test_support.h"

using namespace orbe;

namespace lukit {

namespace {

// Bit in xkey that marks a variable as basic. set_head zeroes the whole key word before setting
// it, so no other key flag survives a new head.
constexpr std::int32_t kBasic = 0x400000;

// Moderate random value: magnitude in [lo, hi], random sign.
double value(std::mt19937& g, double lo, double hi) {
  // Magnitude and sign come from separate draws, the sign from the low bit of the generator. With
  // lo above zero the result cannot be zero, so the entries built from it are true nonzeros.
  std::uniform_real_distribution<double> u(lo, hi);
  double v = u(g);
  return (g() & 1) ? v : -v;
}

}  // namespace

// A negative b is left out of the text: (3, -1) prints as "(3)", while (3, 0) prints as "(3, 0)".
std::string where(const char* what, long a, long b) {
  std::ostringstream s;
  s << what << " (" << a;
  if (b >= 0) s << ", " << b;
  s << ")";
  return s.str();
}

// Returns the 1-based number of the new column, so col must already hold one unused element at
// index 0. Bounds and costs are not extended here, yet load reads them for all of 1..m+n once they
// are non-empty.
int Model::add_column(std::vector<std::pair<int, double>> entries) {
  col.push_back(std::move(entries));
  return ++n;
}

int Model::nonzeros() const {
  int nz = 0;
  for (int j = 1; j <= n; ++j) nz += static_cast<int>(col[j].size());
  return nz;
}

// The logical of row r has number n + r, so each logical in the head moves up by one when a
// structural is added. With n = 4, head entry 6 (row 2) becomes 7. The comparison needs the old n,
// which is why the head is adjusted before the model grows.
int Basis::add_column(std::vector<std::pair<int, double>> entries) {
  const int n0 = model.n;
  for (std::size_t k = 1; k < head.size(); ++k)
    if (head[k] > n0) ++head[k];
  return model.add_column(std::move(entries));
}

// The sizes must be set before xalmem and xacsol, since the arrays filled further down exist only
// after the layout is made. If either call sets xrtcod, load returns with no matrix or head
// stored, so a caller has to look at xrtcod before going on.
void load(const Basis& b, const LoadOptions& opt) {
  const Model& md = b.model;
  orbe_test::fresh_engine();
  xoutlv = opt.outlv;
  xlppre = -1;
  if (opt.adnon >= 0) xadnon = opt.adnon;
  xm = md.m;
  xn = md.n;
  xj = md.m + md.n;
  xnzero = md.nonzeros();
  xmxj = xnbinv = xnspc1 = xntyp3 = xntyp4 = xnspc2 = xnsose = 0;
  xrtcod = xertyp = 0;
  xnwluf = opt.nwluf;
  xnwluu = opt.nwluu;
  xalmem();
  if (xrtcod != 0) return;
  // The model reset of the layout cleared the counts: store them again.
  xm = md.m;
  xn = md.n;
  xj = md.m + md.n;
  xnzero = md.nonzeros();
  xacsol();
  if (xrtcod != 0) return;
  // Entry arrays outside the work memory: the LP layout then leaves their
  // address variables clear. (The layout is made with the arrays inside,
  // since the input phase places its name tables in their blocks.)
  xluinb = opt.luinb;
  xsetpt(xmbase);
  // The variants of the options, whatever the sizing chose for the density.
  xnwluf = opt.nwluf;
  xnwluu = opt.nwluu;
  // LU counters as the start of an LP run leaves them.
  xnfact = xnsgbs = xnrcmp = xnccmp = xlutot = xneta = xbasnz = xlufdm = 0;
  xnrvsp = 0;
  // Matrix.
  int q = 1;
  // Columns are packed one after another from slot 1, in the entry order of the model, with row
  // and value in parallel arrays.
  for (int j = 1; j <= md.n; ++j) {
    xjcp[j] = q;
    xnenta[j] = static_cast<int>(md.col[j].size());
    for (auto [r, v] : md.col[j]) {
      xia[q] = r;
      xa[q] = v;
      ++q;
    }
  }
  // One past the last entry, so column j fills xjcp[j] to xjcp[j+1]-1. Columns of 2 and 3 entries
  // give the starts 1, 3, 6.
  xjcp[md.n + 1] = q;
  // Bounds, costs, values.
  for (int j = 1; j <= xj; ++j) {
    bool logical = j > md.n;
    xlb[j] = md.lb.empty() ? (logical ? -10.0 : 0.0) : md.lb[j];
    xub[j] = md.ub.empty() ? 10.0 : md.ub[j];
    xcost[j] = md.cost.empty() ? (logical ? 0.0 : 1.0) : md.cost[j];
    xx[j] = 0.0;
  }
  // Each basis position gets its own value (101, 102, ...), so a mix-up of positions shows in the
  // numbers.
  for (int k = 1; k <= md.m; ++k) xbxx[k] = 100.0 + k;
  set_head(b.head);
  // Work vectors, lists and words of the solves as the LP set-up leaves them.
  for (int i = 1; i <= md.m; ++i) {
    xy[i] = xy2[i] = xpi[i] = xpi2[i] = xpi3[i] = 0.0;
    xiwork[i] = xistck[i] = xystck[i] = xlink[i] = xwork[i] = 0;
    xdfstk[i] = xlist[i] = xnext[i] = xmark[i] = xrowpv[i] = 0;
  }
  xnpi3 = xnywrk = xnfrac = xetfre = xitluf = xiter = 0;
  xftmod = xin = xout = ir = xdirin = 0;
  for (double& d : xdnacc) d = 0.0;
  for (int& c : xhscnt) c = 0;
}

// Needs xm and xj set and the arrays laid out. xh takes the entries as they are, and only the
// flagging in xkey is guarded by the range 1..xj.
void set_head(const std::vector<int>& head) {
  for (int j = 1; j <= xj; ++j) xkey[j] = 0;
  for (int k = 1; k <= xm; ++k) {
    xh[k] = head[k];
    if (head[k] >= 1 && head[k] <= xj) xkey[head[k]] |= kBasic;
  }
}

// Reads the head back from the engine, with slot 0 unused. The checks use this one and not the
// head given to load, because a repaired singular basis has a different head.
std::vector<int> head_now() {
  std::vector<int> h(static_cast<std::size_t>(xm) + 1, 0);
  for (int k = 1; k <= xm; ++k) h[k] = xh[k];
  return h;
}

// Column k of the result is variable head[k]: a unit column for a logical, the model column
// otherwise. Repeated entries of one row are summed, not overwritten.
Dense dense_basis(const Model& model, const std::vector<int>& head) {
  const int m = model.m;
  Dense a(m + 1, std::vector<double>(m + 1, 0.0));
  for (int k = 1; k <= m; ++k) {
    int j = head[k];
    if (j > model.n) {
      a[j - model.n][k] = 1.0;
    } else {
      for (auto [r, v] : model.col[j]) a[r][k] += v;
    }
  }
  return a;
}

// Works on its own copy of the matrix and permutes index lists instead of moving rows or columns.
// An empty or all-zero matrix has rank 0.
int dense_rank(Dense a, double rel_tol) {
  const int m = static_cast<int>(a.size()) - 1;
  double amax = 0.0;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= m; ++j) amax = std::max(amax, std::fabs(a[i][j]));
  if (amax == 0.0) return 0;
  std::vector<int> rows(m), cols(m);
  std::iota(rows.begin(), rows.end(), 1);
  std::iota(cols.begin(), cols.end(), 1);
  int rank = 0;
  for (int s = 0; s < m; ++s) {
    // Complete pivoting: the largest remaining entry.
    int bi = -1, bj = -1;
    double best = 0.0;
    for (int ii = s; ii < m; ++ii)
      for (int jj = s; jj < m; ++jj) {
        double v = std::fabs(a[rows[ii]][cols[jj]]);
        if (v > best) {
          best = v;
          bi = ii;
          bj = jj;
        }
      }
    // The threshold is relative to the largest entry of the original matrix, not of the remaining
    // part: with amax = 4 and rel_tol = 1e-9, elimination stops at 4e-9. It also stops when
    // nothing nonzero is left, before bi and bj, then still -1, could be used as indices.
    if (best <= rel_tol * amax) break;
    std::swap(rows[s], rows[bi]);
    std::swap(cols[s], cols[bj]);
    const int pr = rows[s], pc = cols[s];
    for (int ii = s + 1; ii < m; ++ii) {
      const int r = rows[ii];
      double f = a[r][pc] / a[pr][pc];
      if (f == 0.0) continue;
      for (int jj = s; jj < m; ++jj) a[r][cols[jj]] -= f * a[pr][cols[jj]];
    }
    ++rank;
  }
  return rank;
}

namespace {

// The shared dense check. With `renumbered`, column indices of U are basis
// positions in pivot order (position i pivoted with row i); without, they are
// the original positions and xpivco(p) is the position pivoted at step p.
std::string check(const Model& model, double tol, bool renumbered) {
  // The check rebuilds B densely, replays the L etas on it and compares the result with U read
  // from the row file. It returns the text of the first mismatch, or an empty string. The model
  // must be the one that was loaded, since only the head is taken from the engine.
  const int m = xm;
  std::vector<int> head = head_now();
  // Steps of rows and columns.
  std::vector<int> rstep(m + 1, 0), cstep(m + 1, 0);
  // Being in range and unseen for m steps makes xpivro a permutation. rstep is its inverse and
  // later serves to compare pivot positions.
  for (int p = 1; p <= m; ++p) {
    int i = xpivro[p];
    if (i < 1 || i > m || rstep[i] != 0) return where("xpivro is no permutation", p, i);
    rstep[i] = p;
  }
  for (int p = 1; p <= m; ++p) {
    if (renumbered) {
      int i = xpivro[p];
      // Here xpivco is indexed by row and yields the step; in the other branch it is indexed by
      // step and yields a position. Either way cstep ends up mapping a column index of U to its
      // step.
      if (xpivco[i] != p) return where("xpivco(xpivro(p)) != p", p, xpivco[i]);
      cstep[i] = p;
    } else {
      int k = xpivco[p];
      if (k < 1 || k > m || cstep[k] != 0) return where("xpivco is no permutation", p, k);
      cstep[k] = p;
    }
  }
  // The pivot order the solves walk: the factorization's.
  for (int p = 1; p <= m; ++p)
    if (lu::row_at(p) != xpivro[p]) return where("pivot order differs from xpivro", p, lu::row_at(p));
  // Eta directory.
  if (xneta != xnleta) return where("xneta != xnleta", xneta, xnleta);
  // Etas grow downwards from xlenlu, and eta e fills the slots xetptr[e+1]+1 to xetptr[e]. With
  // xlenlu = 1000 and etas of 3 and 2 entries the pointers are 1000, 997, 995, and the lowest used
  // slot is 996.
  if (xetptr[xnleta + 1] != xlenlu - xnentl) return where("xetptr(xnleta+1) != xlenlu - xnentl", xetptr[xnleta + 1]);
  if (xnleta > 0 && xetptr[1] != xlenlu) return where("xetptr(1) != xlenlu", xetptr[1], xlenlu);
  const int lowest = xlenlu - xnentl + 1;
  if (xnewro >= lowest) return where("row file end reaches the etas", xnewro, lowest);
  if (renumbered && xnewco >= lowest) return where("column file end reaches the etas", xnewco, lowest);
  // L etas applied as row operations to B.
  Dense a = dense_basis(model, head);
  // Etas must be applied in the order they were made. Within one eta the entry order does not
  // matter: every entry adds a multiple of the same row r to another row, and r itself does not
  // change.
  for (int e = 1; e <= xnleta; ++e) {
    if (xetptr[e + 1] > xetptr[e]) return where("eta of negative length", e);
    for (int q = xetptr[e + 1] + 1; q <= xetptr[e]; ++q) {
      int r = xrowi[q], t = xcoli[q];
      if (r != xpvrow[e]) return where("eta entry with a foreign pivot row", e, q);
      if (t < 1 || t > m || t == r) return where("eta entry with a bad target row", e, q);
      for (int j = 1; j <= m; ++j) a[t][j] += xluval[q] * a[r][j];
    }
  }
  // U from the row file.
  Dense u(m + 1, std::vector<double>(m + 1, 0.0));
  std::int64_t count = 0;
  // The row file shares its storage with the etas, so each row must end at or before xnewro, which
  // was checked above to lie below the lowest eta.
  for (int i = 1; i <= m; ++i) {
    int s = xrstrt[i], n = xnentr[i];
    if (n < 1) return where("row of U without entries", i);
    if (s < 1 || s + n - 1 > xnewro) return where("row outside the row file", i, s);
    int d = xcoli[s];
    if (renumbered ? d != i : cstep[d] != rstep[i]) return where("row of U does not start with its diagonal", i, d);
    for (int q = s; q < s + n; ++q) {
      int j = xcoli[q];
      if (j < 1 || j > m) return where("column index out of range", i, j);
      if (u[i][j] != 0.0) return where("column twice in a row", i, j);
      // A row may only hold columns pivoted at its own step or later. Steps are compared rather
      // than indices, because U is triangular only in pivot order.
      if (cstep[j] < rstep[i]) return where("U not triangular in pivot order", i, j);
      u[i][j] = xluval[q];
      ++count;
    }
  }
  if (count != xnentu) return where("xnentu differs from the row file", xnentu, static_cast<long>(count));
  // The tolerance scales with the largest entry of both matrices but never drops below tol itself:
  // tol = 1e-9 allows 5e-8 when the largest entry is 50.
  double big = 0.0;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= m; ++j) big = std::max({big, std::fabs(a[i][j]), std::fabs(u[i][j])});
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= m; ++j)
      if (std::fabs(a[i][j] - u[i][j]) > tol * std::max(big, 1.0)) {
        std::ostringstream s;
        s << "L^-1 B differs from U at (" << i << ", " << j << "): " << a[i][j] << " vs " << u[i][j];
        return s.str();
      }
  // Counters.
  if (xlutot != xnentu + xnentl) return where("xlutot != xnentu + xnentl", xlutot);
  // The fill is taken before a singular basis is repaired.
  if (xnsgcl == 0 && xlufil != std::max(0, xnentu + xnentl - xbasnz)) return where("xlufil", xlufil);
  if (xnlfac != xnentl || xnufac != xnentu) return where("xnlfac/xnufac", xnlfac, xnufac);
  // Logicals first, each a unit column at its own row.
  for (int p = 1; p <= xnlgbs; ++p) {
    // The first xnlgbs steps must belong to logicals. Their columns have to stay unit columns in
    // U, which holds only if no eta has changed them.
    int i = xpivro[p];
    int k = renumbered ? i : xpivco[p];
    if (head[k] <= model.n) return where("a structural among the logical steps", p, head[k]);
    int r = head[k] - model.n;
    if (renumbered && r != i) return where("logical not at the position of its row", i, head[k]);
    for (int i2 = 1; i2 <= m; ++i2)
      if (u[i2][k] != (i2 == r ? 1.0 : 0.0)) return where("U column of a logical is no unit column", k, i2);
  }
  // The unrenumbered form is finished here; the column copy, the cross maps and the scratch state
  // are checked for the renumbered form only.
  if (!renumbered) return "";
  // Column copy: diagonal first, then the rows pivoted earlier, latest first.
  std::int64_t ccount = 0;
  for (int j = 1; j <= m; ++j) {
    int s = xcstrt[j], n = xnentc[j];
    if (n < 1 || s < 1 || s + n - 1 > xnewco) return where("column of the copy out of place", j, s);
    if (xrowi[s] != j) return where("column of the copy does not start with its diagonal", j, xrowi[s]);
    for (int q = s; q < s + n; ++q) {
      int i = xrowi[q];
      int rq = xoffro[q];
      // xoffro leads from a slot of the column copy to its slot in the row file, and xoffco leads
      // back. Requiring the round trip also keeps two copy entries from sharing one row file
      // entry.
      if (rq < 1 || rq > xnewro || xcoli[rq] != j || xoffco[rq] != q) return where("cross maps disagree", j, q);
      if (xlucol[q] != xluval[rq] || u[i][j] != xlucol[q]) return where("column copy value differs", i, j);
      // After the diagonal the steps must strictly fall, for example 7, 5, 2 for a column pivoted
      // at step 7. The diagonal needs no comparison, as the triangularity test already makes it
      // the latest step.
      if (q > s && q + 1 < s + n && rstep[xrowi[q + 1]] >= rstep[i]) return where("column copy out of order", j, q);
      ++ccount;
    }
  }
  // Equal totals mean that no row file entry is missing from the copy, which the walk over the
  // copy alone would not notice.
  if (ccount != count) return where("column copy size", static_cast<long>(ccount), static_cast<long>(count));
  for (int i = 1; i <= m; ++i)
    for (int q = xrstrt[i]; q < xrstrt[i] + xnentr[i]; ++q)
      if (xoffro[xoffco[q]] != q) return where("xoffro(xoffco(q)) != q", i, q);
  // Scratch left behind.
  for (int k = 1; k <= m; ++k) {
    if (xlink[k] != 0) return where("xlink not cleared", k);
    if (xwork[k] != xh[k]) return where("xwork does not hold the head", k);
  }
  return "";
}

}  // namespace

std::string check_factors(const Model& model, double tol) { return check(model, tol, true); }
std::string check_factors_unrenumbered(const Model& model, double tol) { return check(model, tol, false); }

// Each structural has an entry of magnitude 1 to 2 in a row of its own and smaller ones, 0.1 to 1,
// elsewhere with probability density. The own entry is not guaranteed to outweigh the rest, so a
// high density can still give a badly conditioned basis. Equal arguments repeat the same random
// draws.
Basis random_basis(std::uint32_t seed, int m, double density, double logical_share, int spare) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  Basis b;
  b.model = Model(m, 0);
  b.head.assign(m + 1, 0);
  // Rows carried by logicals, the others by a structural's dominant entry.
  std::vector<int> rows(m);
  std::iota(rows.begin(), rows.end(), 1);
  std::shuffle(rows.begin(), rows.end(), g);
  // The share is truncated: 0.25 of 10 rows gives 2 logicals. It has to lie within 0 to 1 for the
  // row ranges to be valid.
  const int nlog = static_cast<int>(logical_share * m);
  std::vector<int> vars;
  std::vector<int> lrows(rows.begin(), rows.begin() + nlog);
  for (int idx = nlog; idx < m; ++idx) {
    int own = rows[idx];
    std::vector<std::pair<int, double>> e;
    for (int r = 1; r <= m; ++r) {
      if (r == own) {
        e.push_back({r, value(g, 1.0, 2.0)});
      } else if (u01(g) < density) {
        e.push_back({r, value(g, 0.1, 1.0)});
      }
    }
    vars.push_back(b.model.add_column(std::move(e)));
  }
  // Spare columns raise n but stay out of the head. Their density is at least 2/m, about two
  // entries each, though a column can still come out empty.
  for (int s = 0; s < spare; ++s) {
    std::vector<std::pair<int, double>> e;
    for (int r = 1; r <= m; ++r)
      if (u01(g) < std::max(density, 2.0 / m)) e.push_back({r, value(g, 0.1, 1.0)});
    b.model.add_column(std::move(e));
  }
  for (int r : lrows) vars.push_back(-r);  // logicals, resolved once n is known
  std::shuffle(vars.begin(), vars.end(), g);
  for (int k = 1; k <= m; ++k) {
    int v = vars[k - 1];
    // A stored -r becomes n + r: with n = 8, -3 turns into 11. This has to wait until the spare
    // columns are in, since they change n too.
    b.head[k] = v > 0 ? v : b.model.n - v;
  }
  return b;
}

// Nonsingular by construction: in the order of perm the basis is upper triangular with diagonal
// magnitudes of 1 to 2, or exactly 1 for logicals. Shuffling the positions at the end hides that
// order from the head.
Basis permuted_triangle(std::uint32_t seed, int m, int per_col, double logical_share) {
  std::mt19937 g(seed);
  Basis b;
  b.model = Model(m, 0);
  b.head.assign(m + 1, 0);
  // Triangular order t = 1..m over a random row order; column t has its
  // diagonal in row perm[t] and the other entries in rows of earlier order.
  std::vector<int> perm(m + 1);
  std::iota(perm.begin(), perm.end(), 0);
  std::shuffle(perm.begin() + 1, perm.end(), g);
  std::uniform_real_distribution<double> u01(0.0, 1.0);
  std::vector<int> vars;
  for (int t = 1; t <= m; ++t) {
    if (u01(g) < logical_share) {
      vars.push_back(-perm[t]);
      continue;
    }
    std::vector<std::pair<int, double>> e{{perm[t], value(g, 1.0, 2.0)}};
    for (int c = 1; c < per_col && t > 1; ++c) {
      // The remainder lies in 0..t-2, so the row comes from perm[1..t-1]. For t = 1 the loop guard
      // avoids a remainder by zero. A repeated row is dropped without a new draw, so per_col is an
      // upper limit.
      int r = perm[1 + static_cast<int>(g() % static_cast<unsigned>(t - 1))];
      bool dup = false;
      for (auto& x : e) dup = dup || x.first == r;
      if (!dup) e.push_back({r, value(g, 0.1, 1.0)});
    }
    // Rows were picked in permuted order; sorting stores each column by ascending row number.
    std::sort(e.begin(), e.end());
    vars.push_back(b.model.add_column(std::move(e)));
  }
  std::shuffle(vars.begin(), vars.end(), g);
  for (int k = 1; k <= m; ++k) {
    int v = vars[k - 1];
    b.head[k] = v > 0 ? v : b.model.n - v;
  }
  return b;
}

// ---- the second variant ----

namespace {

// One storage-order list: every member once forward and once backward,
// starts rising, each start + count + spare exactly the next start.
std::string check_order(const char* what, const lu::Order& o, const std::int32_t* start, const std::int32_t* count,
                        const std::int32_t* spare, int end, std::int32_t* index, bool free_cleared) {
  const int m = xm;
  std::vector<int> fwd, bwd;
  std::vector<char> seen(m + 1, 0);
  // The bound on n ends the walk even if broken links form a cycle. The backward walk relies on
  // the same bound.
  for (int i = o.first(), n = 0; i != 0; i = o.next(i), ++n) {
    if (i < 1 || i > m || n > m) return where(what, i, n);
    if (seen[i]) return std::string(what) + ": member twice in the forward walk";
    seen[i] = 1;
    fwd.push_back(i);
  }
  for (int i = o.last(), n = 0; i != 0; i = o.prev(i), ++n) {
    if (i < 1 || i > m || n > m) return where(what, i, n);
    bwd.push_back(i);
  }
  if (static_cast<int>(fwd.size()) != m) return where(what, static_cast<long>(fwd.size()), m);
  std::reverse(bwd.begin(), bwd.end());
  if (fwd != bwd) return std::string(what) + ": the backward walk differs";
  for (std::size_t u = 0; u < fwd.size(); ++u) {
    const int i = fwd[u];
    if (count[i] < 0 || spare[i] < 0) return where(what, i, spare[i]);
    const long next = u + 1 < fwd.size() ? start[fwd[u + 1]] : end;
    // The ranges must join without gap or overlap: start 10, count 3 and spare 2 require the next
    // start to be 15. The last range must end exactly at the file end, which is therefore the
    // first slot not in use.
    if (static_cast<long>(start[i]) + count[i] + spare[i] != next) return where(what, i, next);
    // With free_cleared, each spare slot must also hold index 0, so it cannot be taken for an
    // entry.
    if (free_cleared)
      for (int q = start[i] + count[i]; q < next; ++q)
        if (index[q] != 0) return where(what, i, q);
  }
  return "";
}

}  // namespace

std::string check_storage_lists(bool free_cleared) {
  std::string e = check_order("row storage order", lu::row_order(), xrstrt, xnentr, xfspar, xnewro, xcoli,
                              free_cleared);
  if (!e.empty()) return e;
  return check_order("column storage order", lu::col_order(), xcstrt, xnentc, xfspac, xnewco, xrowi, free_cleared);
}

// ---- the solves ----

void after_factorization() {
  for (int i = 1; i <= xm; ++i) xrowpv[i] = 0;
  // Maps each pivot row to its eta; if a row had several, the last one would win. Rows without an
  // eta keep the 0 set just above.
  for (int e = 1; e <= xnleta; ++e) xrowpv[xpvrow[e]] = e;
  for (double& d : xdnacc) d = 0.0;
  xhscnt[11] = 0;
  xitluf = xiter;
  // Only listed rows have their marker cleared, so this must run before xnywrk is zeroed. The same
  // order holds for xiwork and xnpi3 below.
  for (int u = 1; u <= xnywrk; ++u) xlink[xwork[u]] = 0;
  xnywrk = 0;
  for (int u = 1; u <= xnpi3; ++u) xiwork[xistck[u]] = 0;
  xnpi3 = 0;
}

// m_ has to be initialised before lu_, because the size is read from a before a is moved away. The
// matrix must be nonsingular, as each step divides by its pivot.
DenseSolver::DenseSolver(Dense a) : m_(static_cast<int>(a.size()) - 1), lu_(std::move(a)), perm_(m_ + 1) {
  std::iota(perm_.begin(), perm_.end(), 0);
  for (int k = 1; k <= m_; ++k) {
    int p = k;
    for (int i = k + 1; i <= m_; ++i)
      if (std::fabs(lu_[i][k]) > std::fabs(lu_[p][k])) p = i;
    // Whole rows are swapped, including the multipliers already stored to the left of the
    // diagonal. That keeps P A = L U valid in the single array, with perm_[k] naming the original
    // row now in place k.
    std::swap(lu_[k], lu_[p]);
    std::swap(perm_[k], perm_[p]);
    for (int i = k + 1; i <= m_; ++i) {
      double f = lu_[i][k] / lu_[k][k];
      lu_[i][k] = f;
      if (f != 0.0)
        for (int j = k + 1; j <= m_; ++j) lu_[i][j] -= f * lu_[k][j];
    }
  }
}

std::vector<double> DenseSolver::solve(std::vector<double> rhs) const {
  std::vector<double> x(m_ + 1, 0.0);
  // The right-hand side is gathered in pivot order first. The forward pass has no division because
  // L has an implied unit diagonal.
  for (int i = 1; i <= m_; ++i) x[i] = rhs[perm_[i]];
  for (int i = 1; i <= m_; ++i)
    for (int j = 1; j < i; ++j) x[i] -= lu_[i][j] * x[j];
  for (int i = m_; i >= 1; --i) {
    for (int j = i + 1; j <= m_; ++j) x[i] -= lu_[i][j] * x[j];
    x[i] /= lu_[i][i];
  }
  return x;
}

std::vector<double> DenseSolver::solve_transposed(std::vector<double> rhs) const {
  // P A = L U, so A' y = c is U' L' (P y) = c.
  std::vector<double> z(rhs);
  // U' is lower triangular and carries the divisions, so it goes first; the unit L' follows from
  // the bottom up.
  for (int i = 1; i <= m_; ++i) {
    for (int j = 1; j < i; ++j) z[i] -= lu_[j][i] * z[j];
    z[i] /= lu_[i][i];
  }
  for (int i = m_; i >= 1; --i)
    for (int j = i + 1; j <= m_; ++j) z[i] -= lu_[j][i] * z[j];
  std::vector<double> y(m_ + 1, 0.0);
  // Here the permutation scatters the result, the reverse of the gathering in solve.
  for (int i = 1; i <= m_; ++i) y[perm_[i]] = z[i];
  return y;
}

std::vector<double> multiply(const Dense& a, const std::vector<double>& x, bool transposed) {
  const int m = static_cast<int>(a.size()) - 1;
  std::vector<double> y(m + 1, 0.0);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= m; ++j) y[i] += (transposed ? a[j][i] : a[i][j]) * x[j];
  return y;
}

namespace {
double norm_max(const std::vector<double>& x) {
  double n = 0.0;
  for (std::size_t i = 1; i < x.size(); ++i) n = std::max(n, std::fabs(x[i]));
  return n;
}
}  // namespace

// Largest deviation over the largest reference entry: 0.002 against 4 gives 0.0005. For a zero
// reference the absolute deviation is returned, which avoids dividing by zero.
double relative_error(const std::vector<double>& x, const std::vector<double>& ref) {
  double d = 0.0;
  for (std::size_t i = 1; i < x.size(); ++i) d = std::max(d, std::fabs(x[i] - ref[i]));
  const double r = norm_max(ref);
  return r > 0.0 ? d / r : d;
}

// Residual divided by |A| |x| + |b| in the maximum norm, which shows how well x solves the system
// even when the matrix is ill conditioned. The matrix norm is the largest row sum of the matrix in
// use, so of A' when transposed.
double backward_error(const Dense& a, const std::vector<double>& x, const std::vector<double>& rhs, bool transposed) {
  const int m = static_cast<int>(a.size()) - 1;
  std::vector<double> r = multiply(a, x, transposed);
  double an = 0.0;
  for (int i = 1; i <= m; ++i) {
    double s = 0.0;
    for (int j = 1; j <= m; ++j) s += std::fabs(transposed ? a[j][i] : a[i][j]);
    an = std::max(an, s);
  }
  for (int i = 1; i <= m; ++i) r[i] -= rhs[i];
  const double den = an * norm_max(x) + norm_max(rhs);
  return den > 0.0 ? norm_max(r) / den : norm_max(r);
}

std::string check_solve_lists() {
  const int m = xm;
  // Checks that a list names each row at most once and, given a marker array, that exactly the
  // listed rows are marked. A leftover marker and a missing one both fail.
  auto listed_once = [m](const char* what, const std::int32_t* idx, int n, const std::int32_t* mark,
                         std::vector<char>& in) -> std::string {
    in.assign(m + 1, 0);
    if (n < 0 || n > m) return where(what, n);
    for (int u = 1; u <= n; ++u) {
      int i = idx[u];
      if (i < 1 || i > m) return where(what, u, i);
      if (in[i]) return std::string(what) + ": row listed twice " + std::to_string(i);
      in[i] = 1;
    }
    if (mark != nullptr)
      for (int i = 1; i <= m; ++i)
        if ((mark[i] != 0) != (in[i] != 0)) return std::string(what) + ": stale marker at row " + std::to_string(i);
    return "";
  };
  std::vector<char> in;
  std::string e = listed_once("xpi3 list", xistck, xnpi3, xiwork, in);
  if (e.empty()) e = listed_once("spike list", xwork, xnywrk, xlink, in);
  if (e.empty()) e = listed_once("xy list", xystck, xnfrac, nullptr, in);
  if (!e.empty()) return e;
  for (int i = 1; i <= m; ++i)
    if (xmark[i] != 0) return where("xmark not cleared", i);
  return "";
}

// Imitates one basis update on a renumbered factorization: adds an eta, rewrites one row of U and
// rebuilds the column copy. xneta grows while xnleta stays, so check_factors no longer applies
// afterwards. With no suitable row it returns false and changes nothing.
bool add_update_eta(std::uint32_t seed, int terms) {
  std::mt19937 g(seed);
  const int m = xm;
  // Row t at a structural step with structural steps after it.
  std::vector<int> cand;
  // The last step is left out so that at least one later row exists to serve as a source.
  for (int k = xnlgbs + 1; k < m; ++k) cand.push_back(xpivro[k]);
  if (cand.empty()) return false;
  const int t = cand[g() % cand.size()];
  std::vector<int> later;
  // Sources are pivoted after t, so their entries lie in columns later than t as well. Adding them
  // to row t therefore keeps U triangular and leaves its diagonal unchanged.
  for (int k = xpivco[t] + 1; k <= m; ++k) later.push_back(xpivro[k]);
  std::shuffle(later.begin(), later.end(), g);
  later.resize(std::min<std::size_t>(later.size(), static_cast<std::size_t>(terms)));
  // The eta: x(t) += l x(s) for its sources s.
  std::uniform_real_distribution<double> u(0.2, 1.0);
  int q = xlenlu - xnentl;
  ++xneta;
  xetptr[xneta] = q;
  std::vector<double> row(m + 1, 0.0);
  for (int p = xrstrt[t]; p < xrstrt[t] + xnentr[t]; ++p) row[xcoli[p]] += xluval[p];
  for (int s : later) {
    const double l = (g() & 1) ? u(g) : -u(g);
    xluval[q] = l;
    // Target and source sit in the same arrays as for an L eta, but here all entries share the
    // target t and the sources differ.
    xcoli[q] = t;
    xrowi[q] = s;
    --q;
    for (int p = xrstrt[s]; p < xrstrt[s] + xnentr[s]; ++p) row[xcoli[p]] += l * xluval[p];
  }
  xetptr[xneta + 1] = q;
  xnentl = xlenlu - q;
  // Row t of U rewritten at the end of the row file, diagonal first.
  int pos = xnwluf > 1 ? xnewro : xnewro + 1;
  xnentu -= xnentr[t];
  xrstrt[t] = pos;
  xnentr[t] = 0;
  xcoli[pos] = t;
  xluval[pos] = row[t];
  ++xnentr[t];
  // Entries that cancelled to exactly zero are not stored, so the row can come out shorter than
  // the union of its sources.
  for (int j = 1; j <= m; ++j)
    if (j != t && row[j] != 0.0) {
      xcoli[pos + xnentr[t]] = j;
      xluval[pos + xnentr[t]] = row[j];
      ++xnentr[t];
    }
  xnentu += xnentr[t];
  xnewro = pos + xnentr[t];
  if (xnwluf > 1) xfspar[t] = 0;
  // The column copy rebuilt from the row file, each diagonal first.
  for (int j = 1; j <= m; ++j) xnentc[j] = 0;
  for (int i = 1; i <= m; ++i)
    for (int p = xrstrt[i]; p < xrstrt[i] + xnentr[i]; ++p) ++xnentc[xcoli[p]];
  int run = 1;
  for (int j = 1; j <= m; ++j) {
    xcstrt[j] = run;
    run += xnentc[j];
  }
  xnewco = run;
  std::vector<int> fill(m + 1);
  // The first slot of each column is kept free for the diagonal. The other rows follow by
  // ascending row number, not in the pivot order that the factorization leaves.
  for (int j = 1; j <= m; ++j) fill[j] = xcstrt[j] + 1;
  for (int i = 1; i <= m; ++i)
    for (int p = xrstrt[i]; p < xrstrt[i] + xnentr[i]; ++p) {
      const int j = xcoli[p];
      const int c = j == i ? xcstrt[j] : fill[j]++;
      xrowi[c] = i;
      xlucol[c] = xluval[p];
      xoffco[p] = c;
      xoffro[c] = p;
    }
  xlutot = xnentu + xnentl;
  // False here means that a file end has reached the etas; the factors have already been changed
  // by then.
  return xnewro < xlenlu - xnentl && xnewco < xlenlu - xnentl;
}

}  // namespace lukit

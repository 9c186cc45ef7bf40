// tests/engine/lu/lu_kit.h — fixtures for the tests of the basis
// factorization: bases written as small sparse models, their loading into the
// engine's work memory through the real sizing and layout, basis generators,
// an independent dense check of the LU file and a dense rank oracle.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lukit {

// A constraint matrix of m rows and n structural columns, with the bounds and
// costs of all n + m variables (structurals 1..n, the logical of row i is
// n + i). Indices are 1-based; entry 0 of every vector is unused.
struct Model {
  int m = 0, n = 0;
  std::vector<std::vector<std::pair<int, double>>> col;  // col[j]: (row, value) of structural j
  std::vector<double> lb, ub, cost;                     // per variable; empty: defaults of load()
  Model() = default;
  Model(int rows, int cols) : m(rows), n(cols), col(static_cast<std::size_t>(cols) + 1) {}
  int add_column(std::vector<std::pair<int, double>> entries);  // appends a structural, returns its index
  int nonzeros() const;
};

// A model and a basis head over it (head[k], k = 1..m).
struct Basis {
  Model model;
  std::vector<int> head;
  // Appends a structural column to the model, keeping the logicals of the
  // head (renumbered behind the new column); returns its index.
  int add_column(std::vector<std::pair<int, double>> entries);
};

// Dense m x m matrix, 1-based: a[i][j], i and j in 1..m.
using Dense = std::vector<std::vector<double>>;

struct LoadOptions {
  int outlv = 0;   // output level during the load and the tests
  int adnon = -1;  // reserve of nonzeros of the layout (-1: the default)
  int luinb = 1;   // 1: LU entry arrays in the work memory, 0: in a separate allocation
  int nwluf = 0;   // LU factorization variant (2: the second variant, its lists laid out)
  int nwluu = 0;   // LU update variant
};

// A fresh engine (orbe_test::fresh_engine) at output level opt.outlv without
// LP preprocessing (xlppre -1), then lays the work memory out for the model
// through the engine's own sizing and layout (classic LU variant, LU counters
// reset as an LP start resets them; the variants of the options) and stores the matrix (xjcp, xnenta,
// xia, xa), the bounds and costs (defaults: structurals [0, 10] with cost 1,
// logicals [-10, 10] with cost 0), the status words (basic bit exactly for
// the head), xx = 0, xbxx(k) = 100 + k and the head in xh.
void load(const Basis& b, const LoadOptions& opt = {});
// Writes a new head into xh and the basic bits of xkey (all others cleared).
void set_head(const std::vector<int>& head);
// The current head xh(1..m) (entry 0 unused).
std::vector<int> head_now();

// Dense basis matrix: column k is the column of variable head[k] (a unit
// column in row i for the logical n + i).
Dense dense_basis(const Model& model, const std::vector<int>& head);
// Rank by dense elimination with complete pivoting; pivots at or below
// rel_tol times the largest entry count as zero.
int dense_rank(Dense a, double rel_tol = 1e-9);

// Checks the LU file after a successful factorization outside lgs mode
// against the dense basis of the current head: the L etas applied as row
// operations to B give the U of the row file (to tol relative to the largest
// entry), U is triangular in pivot order with its diagonal first, the pivot
// maps are inverse, the column copy mirrors the row file with its diagonals
// first (rows pivoted earlier behind, latest first) and xoffro(xoffco(q)) = q,
// the logicals hold the first xnlgbs steps with unit columns at their own row,
// the counters and the eta directory agree, no file end reaches the etas,
// xlink is zero and xwork holds the head. Returns "" when everything holds,
// else the first violation found.
std::string check_factors(const Model& model, double tol = 1e-10);
// The text of a violation found by a check: "what (a)" or "what (a, b)"
// (b is left out when negative).
std::string where(const char* what, long a, long b = -1);
// The same dense check of L and U without the renumbering (lgs mode): the
// etas turn B P-permuted into the row file, with U triangular in pivot order.
std::string check_factors_unrenumbered(const Model& model, double tol = 1e-10);

// ---- generators (deterministic for a seed) ----
// A random sparse basis with about logical_share * m logicals; every
// structural column has a dominant entry on its own row (so the basis is
// structurally regular) and further entries with probability density, values
// of moderate size. n = m + spare structural columns in the model.
Basis random_basis(std::uint32_t seed, int m, double density, double logical_share, int spare = 0);
// A permuted triangular basis: per_col entries per structural column, no
// logicals unless logical_share > 0.
Basis permuted_triangle(std::uint32_t seed, int m, int per_col, double logical_share = 0.0);

// ---- the second variant ----
// The storage-order lists of the second variant (xnwluf = 2) after a
// factorization: each walks all xm rows (columns) once forward and once
// backward, starts rise along it, and start + count + spare slots is exactly
// the next start (xnewro, xnewco after the last). With `free_cleared` every
// spare slot holds index 0 (xcoli behind rows, xrowi behind columns). ""
// when everything holds, else the first violation found.
std::string check_storage_lists(bool free_cleared = false);

// ---- the solves ----
// What the simplex does after a factorization: xrowpv rebuilt from the L
// etas, the growth sums xdnacc and the call count xhscnt(11) zeroed, xitluf
// set to xiter; the spike list and the list of xpi3 emptied.
void after_factorization();

// Dense LU with partial pivoting of a regular matrix, for reference solves.
class DenseSolver {
 public:
  explicit DenseSolver(Dense a);
  std::vector<double> solve(std::vector<double> rhs) const;             // A x = rhs (1-based)
  std::vector<double> solve_transposed(std::vector<double> rhs) const;  // A' y = rhs
 private:
  int m_;
  Dense lu_;
  std::vector<int> perm_;
};
// A x (1-based) and A' x.
std::vector<double> multiply(const Dense& a, const std::vector<double>& x, bool transposed = false);
// ||x - ref|| / ||ref|| in the max norm (||x|| when ref is 0).
double relative_error(const std::vector<double>& x, const std::vector<double>& ref);
// ||A x - rhs|| / (||A|| ||x|| + ||rhs||) in the max norms (row sums for A,
// column sums for A').
double backward_error(const Dense& a, const std::vector<double>& x, const std::vector<double>& rhs,
                      bool transposed = false);

// Invariants of the sparse work vectors between solves: xiwork is 1 exactly
// for the rows of xistck(1..xnpi3), xlink exactly for those of the spike list
// xwork(1..xnywrk), each row listed once in these and in xystck(1..xnfrac),
// xmark all 0. "" when they hold, else the first violation.
std::string check_solve_lists();

// Appends one update eta as the LU update makes them: row t (a structural
// step, not the last) receives multiples of `terms` rows pivoted after it,
// and row t of U is rewritten at the end of the row file as the same
// combination of rows of U, so that the factors still describe B. The column
// copy is rebuilt. Returns false when no such row exists.
bool add_update_eta(std::uint32_t seed, int terms);

}  // namespace lukit

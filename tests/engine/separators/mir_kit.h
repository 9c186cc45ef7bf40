// tests/engine/separators/mir_kit.h — a small model held in the engine's
// words for the hand-worked tests of the MIR separator's steps, and the
// validity check of its cuts against every feasible point of a small MIP.
//
// MiniModel points the engine words the MIR steps read (xn, xm, xj, bounds,
// LP values, status words, row states and right-hand sides, duals, the
// row-wise and column-wise matrices, row classes, variable bounds) and the
// work arrays xmirwk at its own vectors, and puts the words back when it
// goes. Row i reads a.x + logical = rhs with the logical on [0, inf) for
// state 2 (a.x <= rhs; [0, range] for a ranged row), (-inf, 0] for state 3
// (a.x >= rhs) and [0, 0] for an equality; the logical's LP value is
// rhs - a.x*. The row-wise copy lists a row's entries in the order given,
// the column-wise one in row order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/engine/separators/rootpass_kit.h"

namespace mirkit {

using Entries = std::vector<std::pair<int, double>>;  // (column, coefficient) in order

class MiniModel {
 public:
  // n columns, continuous on [0, 10] at 0; m rows, inactive (state 1).
  MiniModel(int n, int m);
  ~MiniModel();
  MiniModel(const MiniModel&) = delete;
  MiniModel& operator=(const MiniModel&) = delete;

  void col(int j, double lb, double ub, double x, bool integer);
  // Row i with its state, rhs and entries; class (xrwtyp) and dual xpi.
  void row(int i, int state, double rhs, const Entries& a, int cls = 4, double dual = 0.0, double range = 1e20);
  void vub(int y, int x, double s, double c);  // y <= s x + c
  void vlb(int y, int x, double s, double c);  // y >= s x + c
  // The matrices, the logicals' bounds and values; xrwtm := m. Call after
  // the rows and columns and before a step.
  void finish();
  // W := the entries with right-hand side b.
  void work(const Entries& w, double b);
  // R := the entries with right-hand side b (marks set).
  void aggregated(const Entries& r, double b);

  // The cut in cutj/cutaj, in list order, and the knapsack and s.
  Entries cut() const;
  Entries knapsack() const;
  Entries s() const;

 private:
  struct Saved;
  Saved* saved_;
  int n_, m_;
  std::vector<double> lb_, ub_, x_, rhs_, pi_, ar_, a_, range_;
  std::vector<std::int32_t> key_, inact_, irp_, rentr_, ja_, jcp_, nenta_, ia_, rwtyp_;
  std::vector<std::int32_t> vubj_, vlbj_;
  std::vector<double> vubs_, vubc_, vlbs_, vlbc_;
  std::vector<Entries> rows_;
  std::vector<std::vector<double>> reals_;
  std::vector<std::vector<std::int32_t>> ints_;
};

// The cuts and rows of the passes that some feasible point of `lp` (every
// integer point with every vertex of its slice) violates by more than
// 1e-9 max(1, |rhs|, sum |a_j x_j|), one line each, and the points tried.
std::vector<std::string> invalid_cuts(const lpkit::DenseLp& lp, const std::vector<rootkit::Pass>& passes,
                                      long* points = nullptr);
// The cuts and rows of the passes not violated at the pass's LP point by
// more than `eff` times their Euclidean norm, one line each.
std::vector<std::string> weak_cuts(const std::vector<rootkit::Pass>& passes, double eff);
// The cuts of the run's passes and its rows above xmold that x* violates
// by more than tol max(1, |rhs|, sum |a_j x*_j|), one line each (empty
// without x*).
std::vector<std::string> xstar_faults(const rootkit::RootRun& run, double tol);
// a.x - rhs over the norm of a (rhs the violated side of a row).
double efficacy(const rootkit::Coefs& a, double rhs, const std::vector<double>& x);

}  // namespace mirkit

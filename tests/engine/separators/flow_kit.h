// tests/engine/separators/flow_kit.h — what the tests of the flow cover
// and flow path cuts share: the separator's blocks over vectors (for steps
// run on a mirkit::MiniModel), the items and the cut of the current row, and
// the validity of cuts against every feasible point of a small MIP with up
// to four continuous columns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/separators/rootpass_kit.h"

namespace flowkit {

// The blocks of xflwk, the knapsack's work arrays (xknpwa), the borrowed LP
// arrays xpi3 and xlink and the staging area (xrowi, xcoli, xluval, xy1,
// xy2) and the duals xpi over vectors for n columns and m rows, xmxknp, xmmax, xnzmax and
// xnenmx set to fit; the per-column marks of the separator sized. Every
// word is put back when it goes. Use on a MiniModel (which owns xpi).
class Blocks {
 public:
  Blocks(int n, int m);
  ~Blocks();
  Blocks(const Blocks&) = delete;
  Blocks& operator=(const Blocks&) = delete;

 private:
  struct Saved;
  Saved* saved_;
  std::vector<std::vector<double>> reals_;
};

// One flow item as the transformation left it.
struct Item {
  int y = 0, x = 0;  // continuous and binary column (0 none)
  double a = 0.0, g = 0.0, u = 0.0, l = 0.0;
  bool in = false;
};
std::vector<Item> items(int k);
// The cut list (column, coefficient) in list order and its rhs.
std::vector<std::pair<int, double>> cut_list();
double cut_rhs();
// Staged cut t of the staging area (entries 1 .. xnzstg) as a Cut.
rootkit::Cut staged(int t);
// The cut list copied into the row form `a.x <= rhs`.
rootkit::Cut current_cut();

// Every point of the mixed set of `lp`: each integer point of the box with
// each vertex of its continuous slice (at most four continuous columns, all
// bounded), to `visit` (1-based). The number of points.
long each_point(const lpkit::DenseLp& lp, const std::function<void(const std::vector<double>&)>& visit);

// The cuts that some feasible point of `lp` violates by more than
// 1e-9 max(1, |rhs|, sum |a_j x_j|), one line each.
std::vector<std::string> invalid(const lpkit::DenseLp& lp, const std::vector<rootkit::Cut>& cuts,
                                 long* points = nullptr);
// The cuts of the passes (stored ones and every finite side of the rows
// appended), as a.x <= rhs, with the LP point of their pass.
struct Found {
  rootkit::Cut cut;
  std::vector<double> x_lp;
  std::string label;
};
std::vector<Found> found(const std::vector<rootkit::Pass>& passes);
// a.x - rhs at x.
double excess(const rootkit::Cut& c, const std::vector<double>& x);

}  // namespace flowkit

namespace flowkit {

// Five root passes on the instance of miplib3 with one switch on (flow
// cover at `flwct` or flow path at `flwpa`, the other 0, the pool in use):
// adds a failure when a pass ends with a code other than 0, 8 or 9, when a
// pass's LP value passes f*, or when a stored cut or an appended row cuts
// x* off (1e-6 relative to max(1, |rhs|, sum |a_j x*_j|)). Prints one line
// with the cuts and the LP values; the cuts stored.
int public_passes(const char* name, int flwct, int flwpa);

}  // namespace flowkit

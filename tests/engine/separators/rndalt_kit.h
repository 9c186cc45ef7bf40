// tests/engine/separators/rndalt_kit.h — the alternative roundings
// (engine/separators/rndalt.h) on the tableau rows of root passes: while a
// hook lives, every usable tableau row that the Gomory family asks for is
// copied and rounded by each of the four modules (hand-set objects:
// candidates from the row, limits of 5, variable bounds on), and the cuts
// are kept with the LP point they were made at.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/engine/separators/rootpass_kit.h"

namespace altkit {

struct ModuleCut {
  int module = 0;                 // 0 xrndca, 1 xrndcb, 2 xrndcc, 3 xrndcd
  std::map<int, double> a;        // structural columns
  double rhs = 0.0;
  std::vector<double> point;      // the LP point, 1..xn
};

// The switches of a run whose tableau part asks for rows: the Gomory family
// alone; x* established when `xstar` says so.
rootkit::Switches gomory_only(bool xstar);

// What is wrong with the cut (tabkit::cut_fault): "" when it lies farther
// than 1e-7 beyond its LP point and holds at every point of `points`;
// else the fault, after the module's name.
std::string fault(const ModuleCut& c, const std::vector<std::vector<double>>& points);

// Hooks the tableau rows (xtscal.tbrow) of the run started before; the
// engine's own back at its end.
class TableauHook {
 public:
  TableauHook();
  ~TableauHook();
  TableauHook(const TableauHook&) = delete;
  TableauHook& operator=(const TableauHook&) = delete;
  const std::vector<ModuleCut>& cuts() const;
  int rows() const;  // tableau rows rounded
};

}  // namespace altkit

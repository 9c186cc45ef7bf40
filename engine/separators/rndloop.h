// engine/separators/rndloop.h — the outer loop that every cut-row rounding
// shares (xrndcu and the alternative roundings of rndalt.h): the base row
// prepared by the module, its candidates tried in order, the fractional
// window of each, the module's rounding, then for every rounded row the
// logicals back to their model rows, the cleaning and the distance at the
// LP point; the strictly deepest row becomes the cut, and the cut is
// emptied unless that depth exceeds the module's minimum distance.
#pragma once

#include <cmath>

#include "engine/core/numeric.h"
#include "engine/cuts/cutrow.h"
#include "engine/cuts/sepcut.h"

namespace orbe {

// The window of the fractional part of the scaled rhs: a rounding with f0
// closer than this to 0 or to 1 gives no useful cut.
inline constexpr double kRndMinFrac = 0.049999999;

// The deepest of the rounded rows offered to it, kept in the cut.
class RoundingKeep {
 public:
  RoundingKeep(CutRow* scratch, SeparatedCut* cut) : scratch_(scratch), cut_(cut) {}
  // The scratch row holds a rounded row: its logicals replaced by their
  // model rows, cleaned, measured, and copied into the cut when it lies
  // strictly deeper than every earlier one; the scratch row is cleared.
  void offer();
  double best() const { return best_; }

 private:
  CutRow* scratch_;
  SeparatedCut* cut_;
  double best_ = 0.0;
};

// Whether the scale (a divisor d or a multiplier m) is tried on a row of
// right-hand side b: 1e-9 < |scale| < 1e20 and the fractional part of
// scale b inside the window.
inline bool xrndwin(double scale, double b) {
  if (std::fabs(scale) <= 1e-9 || std::fabs(scale) >= kCutInf) return false;
  const double f0 = scale * b - xflr9(scale * b);
  return f0 > kRndMinFrac && 1.0 - f0 > kRndMinFrac;
}

// The candidates 1 and, in row order while fewer than `limit` are listed
// (and within the array's room), every |a_j| > 1e-9 of an integer
// structural column that differs by more than 1e-9 from each one listed;
// into cands(1..n).
void xrndrc(PooledArray<Real8, 1>& cands, int limit, const CutRow* base, int& n);

// The loop. `steps` is the module:
//   int prepare(CutRow* base)  prepares the base row and lists the
//                              candidates; their count, or -1 when the row
//                              cannot be rounded (the base row is then
//                              cleared and the cut left as passed in);
//   double scale(int i)        the divisor or multiplier of candidate i;
//   void round(const CutRow* base, double s, RoundingKeep& keep)
//                              rounds the prepared row for the scale s into
//                              the scratch row, offering each rounded row.
template <class Steps>
void xrndlp(Steps& steps, CutRow* scratch, double mineff, CutRow* base, SeparatedCut* cut) {
  const int n = steps.prepare(base);
  if (n < 0) {
    cutrow_clear(base);
    return;
  }
  RoundingKeep keep(scratch, cut);
  const double b = base->rhs;
  for (int i = 1; i <= n; ++i) {
    const double s = steps.scale(i);
    if (xrndwin(s, b)) steps.round(base, s, keep);
  }
  if (mineff >= keep.best()) sepcut_init(cut);
}

}  // namespace orbe

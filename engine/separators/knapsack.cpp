// The exact 0-1 knapsack solver: depth-first branch and bound in the manner
// of MT1, over items sorted by non-increasing profit per weight.
#include "engine/separators/knapsack.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memview.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/separators/sepstate.h"

namespace orbe {

namespace {

inline constexpr int kStepLimit = 100000;  // forward steps that insert an item

void trace() {
  if (xoutlv >= 4) xlogln(" - xknaps rc " + std::to_string(xrtcod));
}

// The search over items 1 .. n (n >= 2, the artificial item at n + 1).
class Search {
 public:
  // whole: every profit is a whole number, so is every solution value; a
  // bound is then worth only its whole part, less `guard` against rounding.
  Search(int n, double cap, double slack, bool whole, double guard, double& z)
      : n_(n), p_(xpi), w_(xpi3), min_(xknpwa[0]), wsum_(xknpwa[2] + 1), psum_(xknpwa[3] + 1), cur_(as_ints(xknpwa[1])),
        stack_(as_ints(xknpwa[4])), slack_(slack), whole_(whole), guard_(guard), z_(z) {
    res_ = cap;
    // The items of positive profit, which come first; the relaxation takes
    // no other.
    last_ = 0;
    while (last_ < n && p_[last_ + 1] > 0.0) ++last_;
    wsum_[0] = psum_[0] = 0.0;
    for (int j = 1; j <= last_; ++j) {
      wsum_[j] = wsum_[j - 1] + w_[j];
      psum_[j] = psum_[j - 1] + p_[j];
    }
  }

  // Runs it; false when the step limit ended it.
  bool run(double upper) {
    for (int j = 1; j <= n_; ++j) cur_[j] = 0;
    if (!forward(1)) return false;
    // upper is the bound less the slack.
    while (upper > z_ + xtolzr && beats(upper + slack_)) {
      if (!backtrack()) return true;
      if (limited_) return false;
    }
    return true;
  }

 private:
  double ratio(int h) const { return p_[h] / w_[h]; }
  // Whether a solution beyond the current one, whose continuation is
  // bounded by `bound`, can still beat the incumbent.
  bool promising(double bound) const { return bound > z_ + slack_ + xtolzr && beats(bound); }
  // With whole profits a solution beats the incumbent only by 1 or more: a
  // bound below z + 1 prunes exactly what the search would find no better
  // solution in.
  bool beats(double bound) const { return !whole_ || bound >= z_ + 1.0 - guard_; }
  // Whether a solution made of the current items (profit `base`) and some of
  // the items a .. n within `room` may beat the incumbent: the test above on
  // the bound base + room p(a)/w(a), then on the tighter bound of the linear
  // relaxation. That one prunes only where no solution is better than the
  // incumbent, so the search meets the same incumbents, in fewer steps.
  bool open(double base, double room, int a) const {
    if (!promising(base + room * ratio(a))) return false;
    const double bound = base + relaxed(a, room);
    return whole_ ? bound >= z_ + 1.0 - guard_ : bound + guard_ > z_;
  }
  // The linear relaxation over items a .. n within room: the items in order
  // while they fit whole, then a part of the next (by binary search on the
  // weight sums).
  double relaxed(int a, double room) const {
    if (a > last_) return 0.0;
    const double w0 = wsum_[a - 1];
    int lo = a - 1, hi = last_;
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      if (wsum_[mid] - w0 <= room)
        lo = mid;
      else
        hi = mid - 1;
    }
    const double whole_items = psum_[lo] - psum_[a - 1];
    return lo < last_ ? whole_items + (room - (wsum_[lo] - w0)) * ratio(lo + 1) : whole_items;
  }
  bool fits(double weight, double room) const { return weight <= room + xtolzr; }

  void insert(int h) {
    cur_[h] = 1;
    stack_[++top_] = h;
    res_ -= w_[h];
    prof_ += p_[h];
  }
  void keep_if_better() {
    if (prof_ <= z_) return;
    z_ = prof_;
    for (int j = 1; j <= n_; ++j) xlink[j] = cur_[j];
  }

  // Inserts items from j on while they fit and a later one may still pay,
  // then offers the current solution as the incumbent. False at the step
  // limit.
  bool forward(int j) {
    bool inserted = false;
    for (int h = j; h <= n_; ++h) {
      if (fits(w_[h], res_)) {
        if (!inserted) {
          inserted = true;
          if (++steps_ >= kStepLimit) return false;
        }
        insert(h);
        if (min_[h] > res_ + xtolzr) break;  // no later item fits
      } else if (!open(prof_, res_, h + 1)) {
        break;
      }
    }
    keep_if_better();
    return true;
  }

  // Takes the last inserted item out and explores the branch without it.
  // False when no item is left to take out.
  bool backtrack() {
    for (;;) {
      if (top_ == 0) return false;
      const int i = stack_[top_--];
      cur_[i] = 0;
      res_ += w_[i];
      prof_ -= p_[i];
      if (res_ - w_[i] >= min_[i] - xtolzr) {
        // A later item fits beside i: the branch without i starts after i.
        if (!open(prof_, res_, i + 1)) continue;
        limited_ = !forward(i + 1);
        return true;
      }
      // Nothing fits beside i: the branch without i takes one later item h
      // first, which leaves room for more only when lighter than i.
      int ref = i;
      for (int h = i + 1; h <= n_; ++h) {
        if (!open(prof_, res_, h)) break;
        const double d = w_[h] - w_[ref];
        if (std::fabs(d) <= xtolzr) continue;  // as heavy as ref and no more profitable
        if (d > 0) {
          // Heavier: nothing else fits beside it.
          if (fits(w_[h], res_) && promising(prof_ + p_[h])) {
            cur_[h] = 1;
            const double p0 = prof_;
            prof_ += p_[h];
            keep_if_better();
            prof_ = p0;
            cur_[h] = 0;
            ref = h;
          }
          continue;
        }
        // Lighter: worth it only with a later item beside it.
        const double room = res_ - w_[h];
        if (min_[h] <= room + xtolzr && open(prof_ + p_[h], room, h + 1)) {
          insert(h);
          limited_ = !forward(h + 1);
          return true;
        }
      }
    }
  }
  int n_;
  const double* p_;
  const double* w_;
  const double* min_;
  double* wsum_;  // wsum_[j], psum_[j]: the weights and profits of items 1 .. j
  double* psum_;
  std::int32_t* cur_;
  std::int32_t* stack_;
  double slack_;
  bool whole_;
  double guard_;
  double& z_;
  int last_ = 0;  // the last item of positive profit
  int top_ = 0;
  int steps_ = 0;
  double res_ = 0.0;
  double prof_ = 0.0;
  bool limited_ = false;
};

}  // namespace

void xknchk(int n, const double* p, const double* w, double c) {
  xrtcod = 0;
  if (n < 2) {
    xrtcod = 6;
    return;
  }
  if (c <= 0.0) {
    xrtcod = 1;
    return;
  }
  for (int j = 1; j <= n; ++j) {
    if (p[j] <= 0.0 || w[j] <= 0.0) {
      xrtcod = 1;
      return;
    }
    if (w[j] > c + xtolin) {
      xrtcod = 6;
      return;
    }
    if (j > 1 && p[j] / w[j] > p[j - 1] / w[j - 1]) {
      xrtcod = 6;
      return;
    }
  }
}

void xknaps(int n, double c, double eps, double& z) {
  xrtcod = 0;
  z = 0.0;
  // 1-2. Capacity, size, and the trivial knapsacks.
  if (c < xtolin) {
    xrtcod = 1;
    return trace();
  }
  if (n >= 2 && n > xmxknp) {
    xrtcod = 6;
    return trace();
  }
  if (n <= 1) {
    for (int j = 1; j <= n + 1; ++j) xlink[j] = 0;
    if (n == 1 && xpi3[1] <= c + xtolin && xpi[1] >= 0.0) {
      z = xpi[1];
      xlink[1] = 1;
    }
    return trace();
  }
  // 3. Everything fits.
  double wsum = 0.0, psum = 0.0;
  for (int j = 1; j <= n; ++j) {
    wsum += xpi3[j];
    psum += xpi[j];
  }
  if (wsum <= c + xtolin) {
    for (int j = 1; j <= n; ++j) xlink[j] = 1;
    z = psum;
    return trace();
  }
  // 4. The input check.
  if (xdebug >= 1) {
    xknchk(n, xpi, xpi3, c);
    if (xrtcod != 0) return trace();
  }
  // 5. The greedy start on the enlarged capacity.
  const double cap = c + eps * c;
  double res = cap, prof = 0.0;
  int s = 1;
  while (s <= n && xpi3[s] <= res + xtolzr) {
    res -= xpi3[s];
    prof += xpi[s];
    ++s;
  }
  if (res <= xtolzr || s > n) {
    for (int j = 1; j <= n; ++j) xlink[j] = j < s ? 1 : 0;
    z = prof;
    return trace();
  }
  // 6. The artificial item and the upper bound.
  xpi[n + 1] = -4.0 * c * prof;
  xpi3[n + 1] = 2.0 * c;
  const double next = s < n ? xpi[s + 1] / xpi3[s + 1] : 0.0;
  double upper = prof + res * next;
  if (s > 1) {
    const double u1 = prof + xpi[s] - (xpi3[s] - res) * (xpi[s - 1] / xpi3[s - 1]);
    if (u1 > upper + xtolzr) upper = u1;
  }
  upper -= eps * prof;
  // 7. MIN(j): the smallest weight after j.
  double* mn = xknpwa[0];
  mn[n] = 2.0 * c;
  for (int j = n - 1; j >= 1; --j) mn[j] = mn[j + 1] > xpi3[j + 1] + xtolzr ? xpi3[j + 1] : mn[j + 1];
  // 8. The search.
  for (int j = 1; j <= n; ++j) xlink[j] = 0;
  // Whole profits (small enough that their sums are exact).
  bool whole = psum < 1e12;
  for (int j = 1; j <= n && whole; ++j) whole = xpi[j] == std::floor(xpi[j]);
  // Bounds are the sum of whole profits and the residual capacity priced at a
  // ratio; the guard covers their rounding and the xtolzr allowed in each fit.
  const double guard = 1e-9 * psum + 1e-7 + n * xtolzr * std::fabs(xpi[1] / xpi3[1]);
  Search search(n, cap, eps * prof, whole && guard < 0.5, guard, z);
  if (!search.run(upper)) {
    xrtcod = 2;
    return;
  }
  trace();
}

}  // namespace orbe

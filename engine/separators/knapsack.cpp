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
  Search(int n, double cap, double slack, double& z)
      : n_(n), p_(xpi), w_(xpi3), min_(xknpwa[0]), cur_(as_ints(xknpwa[1])), stack_(as_ints(xknpwa[4])), slack_(slack), z_(z) {
    res_ = cap;
  }

  // Runs it; false when the step limit ended it.
  bool run(double upper) {
    for (int j = 1; j <= n_; ++j) cur_[j] = 0;
    if (!forward(1)) return false;
    while (upper > z_ + xtolzr) {
      if (!backtrack()) return true;
      if (limited_) return false;
    }
    return true;
  }

 private:
  double ratio(int h) const { return p_[h] / w_[h]; }
  // Whether a solution beyond the current one, whose continuation is
  // bounded by `bound`, can still beat the incumbent.
  bool promising(double bound) const { return bound > z_ + slack_ + xtolzr; }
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
      } else if (!promising(prof_ + res_ * ratio(h + 1))) {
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
        if (!promising(prof_ + res_ * ratio(i + 1))) continue;
        limited_ = !forward(i + 1);
        return true;
      }
      // Nothing fits beside i: the branch without i takes one later item h
      // first, which leaves room for more only when lighter than i.
      int ref = i;
      for (int h = i + 1; h <= n_; ++h) {
        if (!promising(prof_ + res_ * ratio(h))) break;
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
        if (min_[h] <= room + xtolzr && promising(prof_ + p_[h] + room * ratio(h + 1))) {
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
  std::int32_t* cur_;
  std::int32_t* stack_;
  double slack_;
  double& z_;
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
  Search search(n, cap, eps * prof, z);
  if (!search.run(upper)) {
    xrtcod = 2;
    return;
  }
  trace();
}

}  // namespace orbe

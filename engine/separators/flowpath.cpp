// Flow path inequalities: the search along the largest outflows, the
// derivation over the rows of a path, its trace and the violation estimate.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/flow.h"
#include "engine/separators/sepstate.h"

namespace orbe {

namespace {

// The entries of a set of path rows per column: how often the column occurs
// and the sum of its scaled values (the value itself when it occurs once).
class ColumnSums {
 public:
  void size(int n) {
    touched_.clear();
    if (n < 0) {
      std::vector<int>().swap(count_);
      std::vector<double>().swap(sum_);
      std::vector<int>().swap(touched_);
      return;
    }
    count_.assign(static_cast<std::size_t>(n) + 1, 0);
    sum_.assign(static_cast<std::size_t>(n) + 1, 0.0);
  }
  void add(int row, double scale, int sign) {
    const int first = xirp[row], len = xrentr[row];
    for (int p = first; p < first + len; ++p) {
      const int c = xja[p];
      if (count_[c] == 0 && sum_[c] == 0.0) touched_.push_back(c);
      count_[c] += sign;
      sum_[c] += sign * scale * xar[p];
    }
  }
  void clear() {
    for (int c : touched_) {
      count_[c] = 0;
      sum_[c] = 0.0;
    }
    touched_.clear();
  }
  // Whether column c occurs exactly once, with a value within xdropm of v.
  bool once(int c, double v) const {
    return c < static_cast<int>(count_.size()) && count_[c] == 1 && std::fabs(sum_[c] - v) <= xdropm;
  }

 private:
  std::vector<int> count_;
  std::vector<double> sum_;
  std::vector<int> touched_;
};
ColumnSums earlier_, later_;
std::vector<std::uint8_t> status_;  // per item of the current path row

// Per column, the path position of the row in which the derivation found
// it in an internal inflow (0 none), for the outflows of earlier rows.
class InternalMarks {
 public:
  void size(int n) {
    touched_.clear();
    if (n < 0) {
      std::vector<int>().swap(at_);
      std::vector<int>().swap(touched_);
      return;
    }
    at_.assign(static_cast<std::size_t>(n) + 1, 0);
  }
  void set(int c, int j) {
    if (at_[c] == 0) touched_.push_back(c);
    at_[c] = j;
  }
  int at(int c) const { return c < static_cast<int>(at_.size()) ? at_[c] : 0; }
  void clear() {
    for (int c : touched_) at_[c] = 0;
    touched_.clear();
  }

 private:
  std::vector<int> at_;
  std::vector<int> touched_;
};
InternalMarks internal_;

// Every existing column of item q occurs once in `sums` with sign times
// its a (continuous) or g (binary).
bool matched(const ColumnSums& sums, int q, double sign) {
  const FlowWork& w = xflwk;
  if (w.xstrj[q] != 0 && !sums.once(w.xstrj[q], sign * w.astr[q])) return false;
  if (w.ystrj[q] != 0 && !sums.once(w.ystrj[q], sign * w.gstr[q])) return false;
  return true;
}

// Every existing column of item q was found in an internal inflow of a path
// row after position j.
bool internal_later(int q, int j) {
  const FlowWork& w = xflwk;
  if (w.xstrj[q] != 0 && internal_.at(w.xstrj[q]) <= j) return false;
  if (w.ystrj[q] != 0 && internal_.at(w.ystrj[q]) <= j) return false;
  return true;
}

// The items of path row j (scaled by its factor); false when one is
// inconsistent. `rhs` the scaled right-hand side.
bool path_items(int j, int& k, double& rhs) {
  const FlowWork& w = xflwk;
  const int len = xflrow(w.path[j], w.pascl[j]);
  k = xfltrf(len);
  double r = 0.0;
  xflrhs(w.path[j], r);
  rhs = w.pascl[j] * r;
  for (int q = 1; q <= k; ++q)
    if (w.lstr[q] < -xtolin || w.lstr[q] > w.ustr[q] + xdropm) return false;
  return true;
}

// The statuses of the derivation.
enum Status : std::uint8_t { kThrough, kExternal, kSetL, kInternal, kTaken, kLeftOut };

// The inflow's value against the demand d: (g - d) x-bar + a x*(y).
double inflow_excess(int q, double d) {
  const FlowWork& w = xflwk;
  const int y = w.xstrj[q];
  return (w.gstr[q] - d) * xflxbr(q) + (y != 0 ? w.astr[q] * xx[y] : 0.0);
}

void trace_items(int row, int k, double rhs) {
  const FlowWork& w = xflwk;
  xlogln("transformed from: " + std::to_string(row));
  for (int q = 1; q <= k; ++q) {
    const int y = w.xstrj[q], x = w.ystrj[q];
    xlogln(" " + std::to_string(w.inn1[q]) + xflnum(w.astr[q]) + " x" + std::to_string(y) + xflnum(w.gstr[q]) + " y" +
           std::to_string(x) + " u':" + xflnum(w.ustr[q]) + " l':" + xflnum(w.lstr[q]) + " x*:" + xflnum(y != 0 ? xx[y] : 0.0) +
           " y*:" + xflnum(x != 0 ? xx[x] : 1.0));
  }
  xlogln("<=" + xflnum(rhs));
}

}  // namespace

void xflpsz(int n) {
  earlier_.size(n);
  later_.size(n);
  internal_.size(n);
  if (n < 0) std::vector<std::uint8_t>().swap(status_);
}

// ---- the derivation ----

int xflpdr(int k) {
  FlowWork& w = xflwk;
  const bool lset = xflwpa == 2;
  int nk = 0;
  double rhs_j = 0.0;
  int outcome = 2;
  xflclr();
  earlier_.clear();
  later_.clear();
  internal_.clear();
  // 1. The forward estimate of the set L.
  if (lset) {
    double y = 0.0, cum = 0.0;
    for (int j = 1; j <= k; ++j) {
      if (!path_items(j, nk, rhs_j)) goto done;
      cum += rhs_j;
      for (int q = 1; q <= nk; ++q) {
        if (w.inn1[q] != 1 || (j > 1 && matched(earlier_, q, -1.0))) continue;
        if (inflow_excess(q, cum) > xdropm) y += xflxbr(q);
      }
      w.ysum[j] = y;
      earlier_.add(w.path[j], w.pascl[j], 1);
    }
    earlier_.clear();
  }
  // 2. The backward pass.
  {
    for (int j = 1; j <= k - 1; ++j) earlier_.add(w.path[j], w.pascl[j], 1);
    double d = 0.0, e = 0.0;
    std::vector<std::uint8_t>& status = status_;
    for (int j = k; j >= 1; --j) {
      if (!path_items(j, nk, rhs_j)) goto done;
      d += rhs_j;
      status.assign(static_cast<std::size_t>(nk) + 1, kLeftOut);
      for (int q = 1; q <= nk; ++q) {
        if (w.inn1[q] == 0) {
          // An outflow goes through only into a later row that took it as an
          // internal inflow: a column that also occurs in other path rows
          // (a cut row beside the rows it came from) is not internal there,
          // and dropping it here would leave its flow in the cut twice.
          status[q] = j < k && matched(later_, q, 1.0) && internal_later(q, j) ? kThrough : kExternal;
          if (lset && status[q] == kExternal && w.ysum[j] * w.ustr[q] < xflflo(q)) {
            status[q] = kSetL;
            e += w.ustr[q];
          }
        } else if (j > 1 && matched(earlier_, q, -1.0)) {
          status[q] = kInternal;
          if (w.xstrj[q] != 0) internal_.set(w.xstrj[q], j);
          if (w.ystrj[q] != 0) internal_.set(w.ystrj[q], j);
        } else if (inflow_excess(q, d) > xdropm && w.ustr[q] < xinf) {
          status[q] = kTaken;
        }
      }
      const double dd = d + e;
      for (int q = 1; q <= nk; ++q) {
        const int yc = w.xstrj[q], xb = w.ystrj[q];
        const double a = w.astr[q], g = w.gstr[q];
        if (status[q] == kExternal) {
          if (yc != 0) xflmrg(yc, -a, a > xdropm);
          if (xb == 0)
            w.cutrhs += g;
          else
            xflmrg(xb, -g, g > xdropm);
        } else if (status[q] == kTaken) {
          if (yc != 0) xflmrg(yc, a, a > xdropm);
          if (dd > -xdropm) {
            if (xb == 0)
              w.cutrhs += dd;
            else
              xflmrg(xb, -dd);
          }
        }
      }
      later_.add(w.path[j], w.pascl[j], 1);
      if (j >= 2) earlier_.add(w.path[j - 1], w.pascl[j - 1], -1);
    }
  }
  // 3.-4. The cut and its violation.
  if (xoutlv >= 5) {
    xflptr(k);
    xlogln("cut created from: " + std::to_string(w.path[1]));
    for (int t = 1; t <= w.ncut; ++t)
      xlogln(xflnum(w.cutaj[t]) + (xflbin(w.cutj[t]) ? " y" : " x") + std::to_string(w.cutj[t]));
    xlogln("<=" + xflnum(w.cutrhs));
  }
  {
    const double v = xflvio();
    if (xoutlv >= 5) xlogln("cut from " + std::to_string(w.path[1]) + " is violated by:" + xflnum(v));
    if (v <= xtolin || v <= xtolx) {
      outcome = 1;
      goto done;
    }
  }
  // 5. Room.
  if (xm + xnflps > xmmax || static_cast<std::int64_t>(w.ncut) + xnzstg > xnzmax ||
      static_cast<std::int64_t>(w.ncut) + xnzstg > xnenmx)
    goto done;
  // 6. Staged.
  ++xnflps;
  for (int t = 1; t <= w.ncut; ++t) {
    if (std::fabs(w.cutaj[t]) <= xdropm) continue;
    ++xnzstg;
    xrowi[xnzstg] = xnflps;
    xcoli[xnzstg] = w.cutj[t];
    xluval[xnzstg] = w.cutaj[t];
  }
  xy1[xnflps] = -xinf;
  xy2[xnflps] = w.cutrhs;
  outcome = 0;
done:
  earlier_.clear();
  later_.clear();
  internal_.clear();
  xflclr();
  return outcome;
}

void xflptr(int k) {
  const FlowWork& w = xflwk;
  xlogln("Path found");
  std::string rows, scales;
  for (int j = 1; j <= k; ++j) {
    rows += " " + std::to_string(w.path[j]);
    scales += xflnum(w.pascl[j]);
  }
  xlogln(rows);
  xlogln(scales);
  for (int j = 1; j <= k; ++j) {
    int nk = 0;
    double rhs = 0.0;
    path_items(j, nk, rhs);
    trace_items(w.path[j], nk, rhs);
  }
}

double xflpve(int k) {
  const FlowWork& w = xflwk;
  earlier_.clear();
  later_.clear();
  for (int j = 1; j <= k - 1; ++j) earlier_.add(w.path[j], w.pascl[j], 1);
  double v = 0.0, d = 0.0;
  for (int j = k; j >= 1; --j) {
    int nk = 0;
    double rhs = 0.0;
    path_items(j, nk, rhs);
    d += rhs;
    for (int q = 1; q <= nk; ++q) {
      if (w.inn1[q] == 0) {
        if (!(j < k && matched(later_, q, 1.0))) v -= xflflo(q);
      } else if (!(j > 1 && matched(earlier_, q, -1.0))) {
        double c = d * xflxbr(q);
        if (c < xdropm) c = 0.0;
        v += std::max(0.0, xflflo(q) - c);
      }
    }
    later_.add(w.path[j], w.pascl[j], 1);
    if (j >= 2) earlier_.add(w.path[j - 1], w.pascl[j - 1], -1);
  }
  earlier_.clear();
  later_.clear();
  return v;
}

// ---- the search ----

void xflpth(int i, int s) {
  FlowWork& w = xflwk;
  xflpln = std::min(xm, xflpln);
  w.path[1] = i;
  w.pascl[1] = s;
  // 2. A fractional binary in the start row (its copy in rowaj/rowj).
  if (!xflfrb(xrentr[i])) return;
  int k = 1, steps = 1;
  for (;;) {
    // 3.1 The items of the newest row.
    int nk = 0;
    double rhs = 0.0;
    if (!path_items(k, nk, rhs)) return;
    // 3.2 Its largest outflow.
    int best = 0;
    double flow = 0.0;
    for (int q = 1; q <= nk; ++q) {
      if (w.inn1[q] != 0) continue;
      const double f = xflflo(q);
      if (best == 0 || f > flow) {
        best = q;
        flow = f;
      }
    }
    if (best == 0) return;
    const int yc = w.xstrj[best], xb = w.ystrj[best];
    const double ao = w.astr[best], go = w.gstr[best];
    // 3.3 The path so far.
    if (k >= 2) {
      const int outcome = xflpdr(k);
      if (outcome == 0) {
        if (xoutlv >= 5) xlogln("Violated flow path cut found " + std::to_string(i));
        return;
      }
      if (outcome != 1) return;
      if (xoutlv >= 5) xlogln("Found path not violated");
    }
    // 3.4 The first row in column order that the arc enters.
    const int c = yc != 0 ? yc : xb;
    int next = 0;
    double scale = 0.0;
    for (int p = xjcp[c]; p < xjcp[c] + xnenta[c] && next == 0; ++p) {
      const int r = xia[p];
      if (w.urows[r] != 1 || r == i) continue;
      bool on_path = false;
      for (int j = 1; j <= k && !on_path; ++j) on_path = w.path[j] == r;
      if (on_path) continue;
      bool has_y = false, has_x = false;
      double ay = 0.0, gx = 0.0;
      const int first = xirp[r], len = xrentr[r];
      for (int t = first; t < first + len; ++t) {
        if (yc != 0 && xja[t] == yc) {
          has_y = true;
          ay = xar[t];
        } else if (xb != 0 && xja[t] == xb) {
          has_x = true;
          gx = xar[t];
        }
      }
      const auto matches = [r](double v) {
        return xinact[r] == 4 || (xinact[r] == 2 && v > xtolin) || (xinact[r] == 3 && v < -xtolin);
      };
      const bool y_ok = has_y ? matches(ay) : ao <= xdropm;
      const bool x_ok = has_x ? matches(gx) : go <= xdropm;
      // A row where the two coefficients cancel has no scale factor.
      if (!y_ok || !x_ok || std::fabs(ay + gx) <= xdropm) continue;
      next = r;
      scale = (ao + go) / (ay + gx);
    }
    if (next == 0) return;
    // 3.5-3.6 The path extended.
    ++k;
    ++steps;
    w.path[k] = next;
    w.pascl[k] = scale;
    if (steps > xflpln) return;
  }
}

}  // namespace orbe

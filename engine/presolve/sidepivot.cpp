// Degenerate pivots of the reduced LP before the postsolve replays a sparser
// combination: the logical of the equality row a multiple of which went into
// other rows must not stay basic.
//
// The reduced LP has row q' = q + a p for a sparser record (p, q, a); its
// duals y' give the model's as y_p = y'_p + a y'_q. A reduced basis that
// holds p's logical stands, in the model, for a combination of the logicals
// of p and q, not for a basis: were p's logical reported basic with its new
// dual a y'_q, the basic variable would carry a nonzero multiplier. While p's
// logical is nonbasic the reduced basis is a basis of the model too. So a
// basic logical of such a row leaves the basis first by one degenerate dual
// simplex step: y' moves along row p of the basis inverse until a nonbasic
// reduced cost reaches zero, that variable enters, and the values stay
// (p's logical is fixed at its value). The factorization is not updated: the
// rows of the inverse after earlier steps of this pass are formed from the
// stored ones by the product-form rule.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/lusolve.h"
#include "engine/presolve/kaldr/siderec.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

// At most this many steps in one pass (each keeps a row of the inverse).
constexpr int kMaxSteps = 200;

// rho . (column of variable v in the LP): its entries in the LP's rows
// (rho holds rows 1 .. size - 1) for a structural, the unit vector of its
// row for a logical. An index beyond the LP's rows (a row the presolve took
// out of the reduced LP) contributes nothing.
double dot_column(const std::vector<double>& rho, int v) {
  const int rows = static_cast<int>(rho.size()) - 1;
  if (v > xn) return v - xn <= rows ? rho[static_cast<std::size_t>(v - xn)] : 0.0;
  double s = 0.0;
  const int first = xjcp[v];
  for (int k = first; k < first + xnenta[v]; ++k) {
    const int i = xia[k];
    if (i >= 1 && i <= rows) s += rho[static_cast<std::size_t>(i)] * xa[k];
  }
  return s;
}

// Whether the variable takes part in the LP as a column of [A I].
bool in_lp(int v) { return (v > xn || xstat[v] > -2) && (xkey[v] & kKeyOutOfLp) == 0; }

struct Step {
  // The row of the inverse the step used, its nonzeros only (the steps of a
  // pass are kept, so their size follows the rows, not m per step).
  std::vector<int> index;
  std::vector<double> value;
  int entering = 0;
  double pivot = 0.0;       // rho . column of the entering variable
};

// The row of the inverse of a source row whose logical stays basic (no
// column meets the row), its nonzeros only.
struct Unmet {
  int row = 0;
  std::vector<int> index;
  std::vector<double> value;
};

}  // namespace

void xpsdgp() {
  const int n = xn, m = xm;
  if (xnside <= 0 || xsdint == nullptr || xsdval == nullptr || m <= 0) return;
  auto at = [](int i) { return static_cast<std::size_t>(i); };
  // 1. The records by their equality row (rows of the LP only), and the
  //    rows that are the equality row of some record.
  std::vector<int> first(at(m) + 2, 0), order(at(xnside) + 1, 0);
  for (int t = 1; t <= xnside; ++t) {
    const std::int32_t* rec = xsdint + 4 * (t - 1);
    if (rec[2] == kSideSparser && rec[3] >= 1 && rec[3] <= m) ++first[at(rec[3])];
  }
  for (int r = 1, next = 1; r <= m + 1; ++r) {
    const int count = r <= m ? first[at(r)] : 0;
    first[at(r)] = next;
    next += count;
  }
  {
    std::vector<int> fill(first.begin(), first.end());
    for (int t = 1; t <= xnside; ++t) {
      const std::int32_t* rec = xsdint + 4 * (t - 1);
      if (rec[2] == kSideSparser && rec[3] >= 1 && rec[3] <= m) order[at(fill[at(rec[3])]++)] = t;
    }
  }
  auto is_source = [&](int q) { return q >= 1 && q <= m && first[at(q + 1)] > first[at(q)]; };
  // A row's other rows: whether one has a dual now or gets one from the
  // replay (a removed row, or the equality row of records of its own).
  auto wanted = [&](int r) {
    for (int k = first[at(r)]; k < first[at(r + 1)]; ++k) {
      const int q = xsdint[4 * order[at(k)]];
      if (q > m || is_source(q) || (q >= 1 && xpi[q] != 0.0)) return true;
    }
    return false;
  };
  // 2. One step for each such row whose logical is basic.
  std::vector<Step> steps;
  std::vector<Unmet> unmet;
  std::vector<std::pair<int, int>> head;  // (position, variable) of the basis head before each step
  std::vector<double> rho(at(m) + 1);
  std::vector<double> alpha(at(n + m) + 1);
  for (int r = 1; r <= m && static_cast<int>(steps.size()) < kMaxSteps; ++r) {
    if (xstat[n + r] != 1 || !is_source(r) || !wanted(r)) continue;
    const int pos = xfndbh(n + r, r);
    if (pos < 1) continue;
    // Row pos of the inverse of the basis the LU holds, then of the basis
    // after this pass's earlier steps.
    const std::int32_t idx[2] = {0, pos};
    const double one[2] = {0.0, 1.0};
    xbtrsp(1, idx, one);
    if (xrtcod != 0) {
      xclpi3();
      xrtcod = 0;
      break;
    }
    std::fill(rho.begin(), rho.end(), 0.0);
    for (int k = 1; k <= xnpi3; ++k) rho[at(xistck[k])] = xpi3[xistck[k]];
    xclpi3();
    for (const Step& s : steps) {
      const double f = dot_column(rho, s.entering) / s.pivot;
      if (f != 0.0)
        for (std::size_t k = 0; k < s.index.size(); ++k) rho[at(s.index[k])] -= f * s.value[k];
    }
    // The row must be that of this basis: 1 on its own variable, 0 on every
    // other basic one; a factorization that does not match ends the pass.
    double size = 1.0;
    for (int i = 1; i <= m; ++i) size = std::max(size, std::fabs(rho[at(i)]));
    bool sound = true;
    for (int k = 1; k <= m && sound; ++k)
      sound = std::fabs(dot_column(rho, xh[k]) - (k == pos ? 1.0 : 0.0)) <= 1e-7 * size;
    if (!sound) break;
    // 3. The ratio test over the nonbasic columns that are not fixed: each
    //    bounds the step in the one direction that moves its reduced cost
    //    toward zero (the leaving logical is fixed: either direction).
    double largest = 0.0;
    for (int v = 1; v <= n + m; ++v) {
      alpha[at(v)] = 0.0;
      if (xstat[v] != 0 || !in_lp(v)) continue;
      alpha[at(v)] = dot_column(rho, v);
      largest = std::max(largest, std::fabs(alpha[at(v)]));
    }
    const double tiny = xtolpv * std::max(1.0, largest);
    int entering = 0, fixed = 0;
    double best = 0.0, theta = 0.0;
    for (int v = 1; v <= n + m; ++v) {
      const double a = alpha[at(v)];
      if (std::fabs(a) <= tiny) continue;
      if (std::fabs(xub[v] - xlb[v]) <= xtolfx) {
        if (fixed == 0 || std::fabs(a) > std::fabs(alpha[at(fixed)])) fixed = v;
        continue;
      }
      const double d = xdjsc[v];
      const bool open = (xlb[v] <= -xinf && xub[v] >= xinf) || (xkey[v] & kKeySuperbasic) != 0;
      const bool upper = (xkey[v] & kKeyAtUpper) != 0;
      const double t = open ? 0.0 : std::max(upper ? -d : d, 0.0) / std::fabs(a);
      if (entering == 0 || t < best || (t == best && std::fabs(a) > std::fabs(alpha[at(entering)]))) {
        entering = v;
        best = t;
        theta = (upper ? -1.0 : 1.0) * (a > 0.0 ? t : -t);
      }
    }
    // Only fixed columns meet the row: the step is free, and the one with
    // the largest entry enters where its reduced cost is zero.
    if (entering == 0 && fixed != 0) {
      entering = fixed;
      theta = xdjsc[fixed] / alpha[at(fixed)];
    }
    if (entering == 0) {
      // No column meets the row: its logical stays basic, and after the
      // steps the duals move along its row of the inverse (which changes
      // no reduced cost) so that its dual in the model is zero.
      Unmet along;
      along.row = r;
      for (int i = 1; i <= m; ++i)
        if (rho[at(i)] != 0.0) {
          along.index.push_back(i);
          along.value.push_back(rho[at(i)]);
        }
      unmet.push_back(std::move(along));
      continue;
    }
    // 4. The step: duals along the row, reduced costs with them; the
    //    entering variable basic, the logical nonbasic.
    for (int i = 1; i <= m; ++i) xpi[i] += theta * rho[at(i)];
    for (int v = 1; v <= n + m; ++v)
      if (alpha[at(v)] != 0.0) xdjsc[v] -= theta * alpha[at(v)];
    xdjsc[entering] = 0.0;
    xdjsc[n + r] = -theta;
    xstat[entering] = 1;
    xstat[n + r] = 0;
    Step done;
    for (int i = 1; i <= m; ++i)
      if (rho[at(i)] != 0.0) {
        done.index.push_back(i);
        done.value.push_back(rho[at(i)]);
      }
    done.entering = entering;
    done.pivot = alpha[at(entering)];
    steps.push_back(std::move(done));
    head.emplace_back(pos, xh[pos]);
    xh[pos] = entering;
  }
  // The rows no column meets: what undoing every combination, latest
  // first, makes of the duals (the map T) gives row r's dual in the model,
  // y_r + theta g_r for a move theta along the row (y = T(pi), g = T(rho));
  // theta makes it zero. (Nothing moves when a row the LP no longer holds
  // reaches r's dual that way: the replay gives that row a dual of its
  // own.) The rows' moves reach each other through the combinations, so the
  // pass repeats a few times; y follows each move (T is linear).
  if (!unmet.empty()) {
    std::vector<double> y(at(m) + 1), g(at(m) + 1, 0.0);
    std::vector<char> open(at(m) + 1, 0);
    std::vector<int> touched;
    // Applies T to v; with `sparse`, v is zero outside `touched`, which
    // grows with the rows T reaches.
    auto transform = [&](std::vector<double>& v, bool sparse) {
      for (int t = xnside; t >= 1; --t) {
        const std::int32_t* rec = xsdint + 4 * (t - 1);
        const int p = rec[3], q = rec[4];
        if (rec[2] != kSideSparser || p < 1 || p > m || q < 1 || q > m || v[at(q)] == 0.0) continue;
        if (sparse && v[at(p)] == 0.0) touched.push_back(p);
        v[at(p)] += xsdval[3 * t - 2] * v[at(q)];
      }
    };
    for (int t = xnside; t >= 1; --t) {
      const std::int32_t* rec = xsdint + 4 * (t - 1);
      const int p = rec[3], q = rec[4];
      if (rec[2] != kSideSparser || p < 1 || p > m) continue;
      open[at(p)] = open[at(p)] || q < 1 || q > m || open[at(q)];
    }
    for (int sweep = 0; sweep < 3; ++sweep) {
      std::copy(xpi, xpi + m + 1, y.begin());
      transform(y, false);
      for (const Unmet& u : unmet) {
        const int r = u.row;
        if (open[at(r)]) continue;
        touched.clear();
        for (std::size_t k = 0; k < u.index.size(); ++k) {
          g[at(u.index[k])] = u.value[k];
          touched.push_back(u.index[k]);
        }
        transform(g, true);
        const double theta = std::fabs(g[at(r)]) > 1e-9 ? -y[at(r)] / g[at(r)] : 0.0;
        for (std::size_t k = 0; k < u.index.size(); ++k) xpi[u.index[k]] += theta * u.value[k];
        for (const int i : touched) {
          y[at(i)] += theta * g[at(i)];
          g[at(i)] = 0.0;
        }
      }
    }
  }
  // The basis head is the factorization's again: the reduced LP is left as
  // the solve left it, and the replay takes the decisions from xstat.
  for (auto it = head.rbegin(); it != head.rend(); ++it) xh[it->first] = it->second;
}

int xpsbcl(int j, std::int32_t* var, double* val) {
  const int m = xm;
  if (m <= 0 || xh == nullptr || j < 1 || j > xn) return 0;
  xclpi3();
  const int first = xjcp[j];
  for (int k = first; k < first + xnenta[j]; ++k) simplex::add_pi3(xia[k], xa[k]);
  xbtrhr();
  std::vector<double> alpha(static_cast<std::size_t>(m) + 1, 0.0);
  for (int k = 1; k <= xnpi3; ++k) alpha[static_cast<std::size_t>(xistck[k])] = xpi3[xistck[k]];
  xclpi3();
  // B alpha must give the column back (a factorization of another basis
  // gives nothing).
  std::vector<double> back(static_cast<std::size_t>(m) + 1, 0.0);
  double size = 1.0;
  for (int p = 1; p <= m; ++p) {
    const double a = alpha[static_cast<std::size_t>(p)];
    if (a == 0.0) continue;
    size = std::max(size, std::fabs(a));
    const int v = xh[p];
    if (v > xn) {
      back[static_cast<std::size_t>(v - xn)] += a;
    } else {
      for (int k = xjcp[v]; k < xjcp[v] + xnenta[v]; ++k) back[static_cast<std::size_t>(xia[k])] += a * xa[k];
    }
  }
  for (int k = first; k < first + xnenta[j]; ++k) back[static_cast<std::size_t>(xia[k])] -= xa[k];
  for (int i = 1; i <= m; ++i)
    if (std::fabs(back[static_cast<std::size_t>(i)]) > 1e-7 * size) return 0;
  int count = 0;
  for (int p = 1; p <= m; ++p) {
    const double a = alpha[static_cast<std::size_t>(p)];
    if (std::fabs(a) <= 1e-9 * size) continue;
    var[count] = xh[p];
    val[count] = a;
    ++count;
  }
  return count;
}

bool xpsbrw(int v, double* y) {
  const int m = xm;
  if (m <= 0 || xh == nullptr || v < 1 || v > xn + m) return false;
  const int pos = xfndbh(v, v > xn ? v - xn : 1);
  if (pos < 1) return false;
  const std::int32_t idx[2] = {0, pos};
  const double one[2] = {0.0, 1.0};
  const int rc = xrtcod, ert = xertyp;
  xbtrsp(1, idx, one);
  const bool solved = xrtcod == 0;
  xrtcod = rc;
  xertyp = ert;
  std::vector<double> rho(static_cast<std::size_t>(m) + 1, 0.0);
  if (solved)
    for (int k = 1; k <= xnpi3; ++k) rho[static_cast<std::size_t>(xistck[k])] = xpi3[xistck[k]];
  xclpi3();
  if (!solved) return false;
  // The row must be that of the basis in the head: 1 on v, 0 on every other
  // basic variable (a factorization of another basis gives nothing).
  double size = 1.0;
  for (int i = 1; i <= m; ++i) size = std::max(size, std::fabs(rho[static_cast<std::size_t>(i)]));
  for (int k = 1; k <= m; ++k)
    if (std::fabs(dot_column(rho, xh[k]) - (k == pos ? 1.0 : 0.0)) > 1e-7 * size) return false;
  for (int i = 1; i <= m; ++i) y[i] = rho[static_cast<std::size_t>(i)];
  return true;
}

}  // namespace orbe

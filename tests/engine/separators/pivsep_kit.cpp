// The root of a fixture for the pivoting separators, the dense check of
// their results and the sigma walk of lift-and-project.
#include "tests/engine/separators/pivsep_kit.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/sprow.h"
#include "engine/lu/lufile.h"
#include "engine/separators/lap.h"
#include "engine/separators/lapwork.h"
#include "engine/separators/pivrows.h"
#include "engine/separators/tabsep.h"
#include "engine/simplex/basrenew.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpsetup.h"
#include "platform/runtime/random.h"
#include "tests/engine/separators/tabcut_kit.h"

namespace pivkit {

using namespace orbe;

namespace {
rootkit::Switches switches() {
  rootkit::Switches sw;
  sw.tableau = true;
  sw.xstar = false;
  sw.more = [] { tabkit::families_off(); };
  return sw;
}
}  // namespace

bool Root::begin(const lpkit::DenseLp& lp) {
  // The objects go before the run they were built beside; on a first call the pointers are null
  // and nothing is destroyed.
  release();
  run_.end();
  if (run_.start(lp, switches()) != 0) return false;
  return objects();
}

bool Root::begin_file(const std::string& name) {
  release();
  run_.end();
  if (run_.start_file(name, switches()) != 0) return false;
  return objects();
}

bool Root::objects() {
  mgr_ = xmmnew(10, 5);
  cpctx_create(mgr_, ctx_, 1000, 50, 0, 0);
  lapobj_create(mgr_, lap_);
  parobj_create(mgr_, par_);
  if (ctx_ == nullptr || lap_ == nullptr || par_ == nullptr) return false;
  // The engine arrays count from 1, the copies from 0: head_[i - 1] holds xh[i]. restore() depends
  // on these copies being taken before a separator pivots.
  head_.assign(xh + 1, xh + 1 + xm);
  key_.assign(xkey + 1, xkey + 1 + xj);
  x_.assign(xx + 1, xx + 1 + xj);
  outlv_ = xoutlv;
  return true;
}

void Root::release() {
  // The manager goes last because the others were created from it. Nulling the pointers makes a
  // second call do nothing, so begin() and a test's teardown may both call this.
  if (par_ != nullptr) parobj_destroy(mgr_, par_);
  if (lap_ != nullptr) lapobj_destroy(mgr_, lap_);
  if (ctx_ != nullptr) cpctx_destroy(mgr_, ctx_);
  if (mgr_ != nullptr) xmmdel(mgr_);
  par_ = nullptr;
  lap_ = nullptr;
  ctx_ = nullptr;
  mgr_ = nullptr;
}

bool Root::restore() {
  std::copy(head_.begin(), head_.end(), xh + 1);
  std::copy(key_.begin(), key_.end(), xkey + 1);
  std::copy(x_.begin(), x_.end(), xx + 1);
  xsetxx();
  xlufdm = 1;
  // Only the low bit of the result counts as success. On failure the basic values are not
  // recomputed, so the caller must stop using this root.
  if (!(xrmsup() & 1)) return false;
  xrcbas();
  return true;
}

std::vector<int> Root::fractional_positions() const {
  std::vector<int> pos;
  for (int i = 1; i <= xm; ++i) {
    const int j = xh[i];
    if (j > xn || !(xkey[j] & kKeyInteger)) continue;
    // floor rounds down for negative values too: -0.4 gives 0.6 and is kept, 2.97 gives 0.97 and
    // is passed over.
    const double f = xbxx[i] - std::floor(xbxx[i]);
    if (f > 0.05 && f < 0.95) pos.push_back(i);
  }
  return pos;
}

// Each call overwrites the context's one work row, so an earlier result is lost.
SparseRow* Root::disjunction(int j) {
  sprow_clear(ctx_->work);
  sprow_set(ctx_->work, j, 1.0);
  return ctx_->work;
}

// Sums multiplier times dense tableau row over the second row's variables and compares the sum
// with the cut row, column by column. The tableau is that of the current basis, so call this
// before restore(). The right-hand side is not compared.
std::string against_reference(const CutPair* p) {
  const tabkit::Reference ref = tabkit::reference();
  // An empty pair would otherwise match the all-zero combination.
  if (sprow_nnz(p->second) == 0) return "no basic variables in the second row";
  std::vector<double> want(static_cast<std::size_t>(xj) + 1, 0.0);
  double big = 1.0;
  for (int k = 1; k <= sprow_nnz(p->second); ++k) {
    const int var = sprow_index(p->second, k);
    const int pos = xfndbh(var, 0);
    if (pos < 1) return "variable " + std::to_string(var) + " of the second row is not basic";
    const double m = sprow_get(p->second, var);
    for (int j = 1; j <= xj; ++j) want[j] += m * ref.at(pos, j);
  }
  // The tolerance grows with the largest entry but never drops below 1e-7: a largest entry of 500
  // allows 5e-5.
  for (int j = 1; j <= xj; ++j) big = std::max(big, std::fabs(want[j]));
  for (int j = 1; j <= xj; ++j) {
    const double got = cutpair_get(p, j);
    if (std::fabs(got - want[j]) > 1e-7 * big)
      return "entry " + std::to_string(j) + ": " + std::to_string(got) + " for " + std::to_string(want[j]);
  }
  return "";
}

// Overwrites src and leaves it filled; the caller empties it. With f* 0.5, f0 0.4 and one
// candidate entry 0.5 of x* 0.2 and weight 1, num is -0.2 + 0.1 = -0.1, den is 1.5, and sigma is
// c0 times -0.0667.
double sigma_now(LapObj* o, CutPair* src) {
  pivsep::positions(o);
  cutpair_init(src);
  xlpsrc(src, o->posrow, o->nonbasic);
  const double f0 = lap::frac(cutpair_rhs(src));
  double num = -(1.0 - o->fstar) * f0, den = 1.0;
  for (int k = 1; k <= cutpair_nnz(src); ++k) {
    const int j = cutpair_index(src, k);
    if ((xkey[j] & kKeyBasic) || o->cand(j) != 1) continue;
    const double v = cutpair_get(src, j);
    // A negative entry adds only to the denominator, through its absolute value.
    if (v > 0.0) num += v * o->xbar(j);
    den += o->wt(j) * std::fabs(v);
  }
  return o->c0 * num / den;
}

// Sees single pivots from outside the separator: a run limited to n iterations repeats the run
// before it from the same basis and generator state and goes one further, so a change in sigma
// belongs to the added iteration.
SigmaWalk sigma_walk(Root& root) {
  SigmaWalk w;
  const int keep = xmiter;
  LapObj* o = root.lap_;
  for (int i : root.fractional_positions()) {
    const int var = xh[i];
    double last = 0.0;
    // -1 means no run yet, so the first run is compared with nothing.
    int pivots = -1;
    const auto fault = [&](int it, const std::string& what) {
      std::ostringstream s;
      s << "row " << i << " (x" << var << "), " << it << " iterations: " << what;
      w.faults.push_back(s.str());
    };
    for (int it = 1; it <= 12; ++it) {
      xmiter = it;
      rt::reset_uniform();
      xlap(o, root.s(), root.disjunction(var));
      if (cutpair_nnz(root.s()) == 0) {
        fault(it, "no result");
        break;
      }
      const std::string ref = against_reference(root.s());
      if (!ref.empty()) fault(it, ref);
      if (o->pivots > 10) fault(it, "more than 10 pivots");
      // sigma where the run ended (the disjunction's variable is still basic
      // there), with the run's x*, candidates and weights.
      sprow_set(o->basic, var, 1.0);
      const double sig = sigma_now(o, o->leave);
      cutpair_init(o->leave);
      sprow_clear(o->basic);
      // Written as a negation so that a NaN sigma is a fault too.
      if (pivots >= 0 && o->pivots > pivots && !(sig < last - 1e-7)) {
        std::ostringstream s;
        s << "sigma " << sig << " after a pivot from " << last;
        fault(it, s.str());
      }
      if (o->pivots == pivots && std::fabs(sig - last) > 1e-9 * std::max(1.0, std::fabs(last))) {
        std::ostringstream s;
        s << "sigma " << sig << " without a pivot from " << last;
        fault(it, s.str());
      }
      last = sig;
      pivots = o->pivots;
      // Must follow the two checks above, which read the basis the run ended in.
      if (!root.restore()) {
        fault(it, "the starting basis did not refactorize");
        // xmiter is global, so this early return has to put it back as well.
        xmiter = keep;
        return w;
      }
    }
    // A row whose first run gave no result still has -1 here and counts as 0.
    w.pivots += std::max(pivots, 0);
  }
  xmiter = keep;
  return w;
}

}  // namespace pivkit

/*
 * Builds the fixtures the cut tests stand on, mostly by pointing the engine's global variables at
 * state the kit owns. The root helpers run the engine up to a held root LP, while the variable
 * sets lend their vectors to the engine and take them back on destruction. The refusal counter is
 * global too: it is armed before a build, read after it and then disarmed, and the build check and
 * the fixture's teardown rely on that order. The row helpers compare, load and free sparse rows,
 * whose lists count from 1 and whose values and markers are indexed by column.
 */
#include "tests/engine/cuts/cuts_kit.h"

#include <algorithm>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/cuts/rowobj.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/nodelp.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/phase_kit.h"

namespace cutkit {

using namespace orbe;

// ---- the root LP ----

int root_lp(const lpkit::DenseLp& lp) {
  // Preparation failures are returned as they come, so the integer set-up never runs on an LP that
  // was not taken in.
  const int rc = phasekit::prepare(lp);
  if (rc != 0) return rc;
  return hold_root();
}

int hold_root() {
  // An integral root LP (8, 9) ends the search, but the LP is the root's.
  const auto solved = [] { return xrtcod == 0 || xrtcod == 8 || xrtcod == 9; };
  xipini(xmbase);
  if (!solved()) return xrtcod;
  // The phase is set before the re-solve, so that solve already runs as a root solve.
  xbbphs = 3;
  xslvlp(xmbase);
  if (!solved()) return xrtcod;
  // A finished solve can still lack an optimum or leave the model scaled. Both give -1, which
  // tells them apart from the codes returned above.
  if (lpsta != 0 || xscflg > 1) return -1;
  // A tolerated 8 or 9 is wiped here, so later checks of xrtcod in a test start from 0.
  xrtcod = 0;
  xscatb();
  return 0;
}

// ---- variables without a model ----

Vars::Vars(int n, int m) {
  // The restart comes first, because the counts and addresses set below must be the last word on
  // the engine's state.
  lpkit::start();
  // The extra element keeps index 0 unused, so variable j sits at index j: with n = 4 and m = 1
  // the arrays have 6 elements and the logical is variable 5.
  const std::size_t j = static_cast<std::size_t>(n + m) + 1;
  lb_.assign(j, 0.0);
  ub_.assign(j, 1e20);
  x_.assign(j, 0.0);
  mrhs_.assign(static_cast<std::size_t>(m) + 1, 0.0);
  key_.assign(j, 0);
  nenta_.assign(j, 1);
  xn = n;
  xm = m;
  xj = n + m;
  xscflg = 0;
  // The engine holds raw pointers into the vectors from here on. The setters write elements in
  // place, so the engine sees a change at once, but resizing a vector would leave its pointer
  // dangling.
  xlb = lb_.data();
  xub = ub_.data();
  xx = x_.data();
  xmrhs = mrhs_.data();
  xkey = key_.data();
  xnenta = nenta_.data();
}

// The body runs before the member vectors are destroyed, so the engine is restarted while the
// arrays it was given still exist.
Vars::~Vars() { lpkit::start(); }

VarBounds::VarBounds(int n) {
  const std::size_t len = static_cast<std::size_t>(n) + 1;
  lbj_.assign(len, 0);
  ubj_.assign(len, 0);
  lbs_.assign(len, 0.0);
  lbc_.assign(len, 0.0);
  ubs_.assign(len, 0.0);
  ubc_.assign(len, 0.0);
  xvlbj = lbj_.data();
  xvlbs = lbs_.data();
  xvlbc = lbc_.data();
  xvubj = ubj_.data();
  xvubs = ubs_.data();
  xvubc = ubc_.data();
}
VarBounds::~VarBounds() {
  xvlbj = xvubj = nullptr;
  xvlbs = xvlbc = xvubs = xvubc = nullptr;
}
// Column j takes the bound in place of an earlier one on the same side. Indices are not checked,
// so j must lie in 1..n.
VarBounds& VarBounds::upper(int j, int k, double s, double c) {
  ubj_[j] = k;
  ubs_[j] = s;
  ubc_[j] = c;
  return *this;
}
VarBounds& VarBounds::lower(int j, int k, double s, double c) {
  lbj_[j] = k;
  lbs_[j] = s;
  lbc_[j] = c;
  return *this;
}
// Zeroing the partner columns is enough, since a bound counts only with k > 0. The old factors and
// constants stay in the arrays unread.
void VarBounds::clear() {
  std::fill(lbj_.begin(), lbj_.end(), 0);
  std::fill(ubj_.begin(), ubj_.end(), 0);
}

Vars& Vars::bounds(int j, double lb, double ub) {
  lb_[j] = lb;
  ub_[j] = ub;
  return *this;
}
Vars& Vars::value(int j, double x) {
  x_[j] = x;
  return *this;
}
Vars& Vars::integer(int j, bool yes) {
  // Only the integer bit changes, so the basis status set by the other setters survives in either
  // order of calls.
  key_[j] = yes ? key_[j] | kKeyInteger : key_[j] & ~kKeyInteger;
  return *this;
}
Vars& Vars::basic(int j) {
  // Each status setter also clears the bit it excludes, so a variable is never both basic and at
  // its upper bound. At the lower bound neither bit is set.
  key_[j] = (key_[j] | kKeyBasic) & ~kKeyAtUpper;
  return *this;
}
Vars& Vars::at_upper(int j) {
  key_[j] = (key_[j] | kKeyAtUpper) & ~kKeyBasic;
  return *this;
}
Vars& Vars::at_lower(int j) {
  key_[j] &= ~(kKeyAtUpper | kKeyBasic);
  return *this;
}
Vars& Vars::entries(int j, int count) {
  nenta_[j] = count;
  return *this;
}

// ---- pool memory ----

namespace {
// The manager reaches this counter through xmmrfc, so it must outlive the arming call, hence the
// static storage.
std::int64_t g_take_countdown = 0;
}  // namespace

void refuse_take(long k) {
  g_take_countdown = k;
  xmmrfc = k > 0 ? &g_take_countdown : nullptr;
}

// Has to be asked before disarming: refuse_take(0) nulls the pointer, and the answer is then false
// whatever happened.
bool take_refused() { return xmmrfc != nullptr && g_take_countdown == 0; }

void FrameTest::SetUp() {
  pools_kit::PoolsTest::SetUp();
  mgr = xmmnew(10, 5);
  ASSERT_NE(mgr, nullptr);
}

void FrameTest::TearDown() {
  // Disarmed before the manager goes, so no refusal armed by one test reaches the next.
  refuse_take(0);
  xmmdel(mgr);
  pools_kit::PoolsTest::TearDown();
}

testing::AssertionResult all_or_nothing(SizeClassManager* mgr, const Builder& b, Parts* parts) {
  // Every later byte count is compared with this one, so objects the caller already holds in the
  // manager do not disturb the check.
  const std::int64_t base = mgr->inuse;
  xrtcod = 0;
  if (!b.build()) return testing::AssertionFailure() << "the build without refusals failed";
  b.release();
  if (mgr->inuse != base)
    return testing::AssertionFailure() << "build and release left " << mgr->inuse - base << " bytes";
  Parts found;
  for (int mode = 0; mode < 2; ++mode) {
    // The loop ends at the first k the build does not reach. A build with 3 takes fails at k = 1,
    // 2 and 3, completes at k = 4 and is counted as k - 1 = 3 takes.
    for (long k = 1;; ++k) {
      if (k > 1000) return testing::AssertionFailure() << "no build completed in 1000 refusals";
      // The log accumulates over builds, so the calls and lines of this one are measured as
      // differences from here.
      const long calls = pools_kit::log().small_calls;
      const std::size_t lines = orbe_test::captured().size();
      if (mode == 0)
        refuse_take(k);
      else
        pools_kit::refuse_small(k);
      const bool built = b.build();
      // Read before the two disarming calls below, which would erase the evidence for takes.
      const bool refused = mode == 0 ? take_refused() : pools_kit::log().small_calls - calls >= k;
      refuse_take(0);
      pools_kit::refuse_small(0);
      const char* what = mode == 0 ? "take " : "small allocation ";
      if (xrtcod != 0 || orbe_test::captured().size() != lines)
        return testing::AssertionFailure() << what << k << ": something was reported";
      if (!built) {
        if (!refused) return testing::AssertionFailure() << what << k << ": failed without a refusal";
        if (mgr->inuse != base)
          return testing::AssertionFailure() << what << k << " refused: " << mgr->inuse - base << " bytes left out";
        continue;
      }
      if (refused) {
        // The object is released even on this failure, so the caller's slot does not leak it.
        b.release();
        return testing::AssertionFailure() << what << k << " refused, but the object was built";
      }
      b.release();
      if (mgr->inuse != base) return testing::AssertionFailure() << "release left " << mgr->inuse - base << " bytes";
      (mode == 0 ? found.takes : found.records) = static_cast<int>(k - 1);
      break;
    }
  }
  // Reached only when both modes succeed, so a failed check leaves the caller's counts untouched.
  if (parts != nullptr) *parts = found;
  return testing::AssertionSuccess();
}

// ---- rows of both builders ----

const char* maker_name(Maker m) { return m == Maker::kPool ? "pool" : "registry"; }

// Exactly one of the manager and the registry is created; the other pointer stays null, which the
// destructor uses to choose what to delete.
Made::Made(Maker m) : maker_(m) {
  if (m == Maker::kPool)
    mgr_ = xmmnew(10, 5);
  else
    xrgnew(reg_);
}

Made::~Made() {
  const bool pool = maker_ == Maker::kPool;
  // Rows and stores go back first, because the manager or registry that frees them is deleted
  // last.
  for (SparseRow*& r : rows_) pool ? sprow_free(mgr_, r) : xwvdel(reg_, r);
  for (RowStore*& s : stores_) pool ? rowstore_free(mgr_, s) : xwodel(reg_, s);
  if (mgr_ != nullptr) xmmdel(mgr_);
  if (reg_ != nullptr) xrgdel(reg_);
}

SparseRow* Made::row(int n, bool omitv, bool omiti, bool omitm) {
  SparseRow* r = nullptr;
  if (maker_ == Maker::kPool)
    sprow_create(mgr_, r, n, omitv, omiti, omitm);
  else
    xwvnew(reg_, r, n, omitv, omiti, omitm);
  // A failed build is not recorded, and the caller gets null.
  if (r != nullptr) rows_.push_back(r);
  return r;
}

RowStore* Made::store(int nz, int m, bool omitv) {
  RowStore* s = nullptr;
  if (maker_ == Maker::kPool) {
    rowstore_create(mgr_, s, nz, m, omitv);
  } else {
    xwonew(reg_, s, nz, m, omitv);
    // A registry block holds what it held before; the tests start from
    // free positions, as a store in pool memory does.
    if (s != nullptr) std::fill(s->col.data, s->col.data + s->col.extent[0], 0);
  }
  if (s != nullptr) stores_.push_back(s);
  return s;
}

// ---- dense references ----

std::map<int, double> entries(const SparseRow* r) {
  std::map<int, double> e;
  // Positions map to columns through ind, and val is then read by column, not by position. A row
  // without values reports 1.0 for its listed columns.
  for (int k = 1; k <= r->nnz; ++k) e[r->ind(k)] = r->val.associated ? r->val(r->ind(k)) : 1.0;
  return e;
}

bool DenseRow::listed(int j) const { return std::find(list.begin(), list.end(), j) != list.end(); }

testing::AssertionResult row_is(const SparseRow* r, const DenseRow& d) {
  // Mismatches are gathered rather than returned at the first, so one failure message shows the
  // whole difference.
  std::ostringstream bad;
  if (r->nnz != static_cast<int>(d.list.size())) bad << "count " << r->nnz << ", reference " << d.list.size() << "; ";
  const int n = static_cast<int>(d.val.size()) - 1;
  // The shorter length bounds the loop, so a wrong count cannot cause a read past either list.
  for (int k = 1; k <= std::min<int>(r->nnz, static_cast<int>(d.list.size())); ++k)
    if (r->ind(k) != d.list[k - 1])
      bad << "position " << k << " holds " << r->ind(k) << ", reference " << d.list[k - 1] << "; ";
  std::vector<char> listed(static_cast<std::size_t>(n) + 1, 0);
  for (int j : d.list) listed[j] = 1;
  for (int j = 1; j <= n; ++j) {
    if (r->mark.associated && (r->mark(j) != 0) != (listed[j] != 0))
      bad << "marker of " << j << " is " << r->mark(j) << "; ";
    if (listed[j] && r->val.associated && !(r->val(j) == d.val[j]))
      bad << "value of " << j << " is " << r->val(j) << ", reference " << d.val[j] << "; ";
  }
  const std::string s = bad.str();
  if (s.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << s;
}

void load(SparseRow* r, const std::vector<std::pair<int, double>>& e) {
  // Old markers are cleared through the old list, so this must come before the count is reset. Old
  // values stay behind, which is harmless as long as only listed columns are read.
  if (r->mark.associated)
    for (int k = 1; k <= r->nnz; ++k) r->mark(r->ind(k)) = 0;
  r->nnz = 0;
  for (const auto& [j, v] : e) {
    r->ind(++r->nnz) = j;
    if (r->mark.associated) r->mark(j) = 1;
    if (r->val.associated) r->val(j) = v;
  }
}

// ---- integer points ----

void each_point(const std::vector<int>& lo, const std::vector<int>& hi,
                const std::function<void(const std::vector<double>&)>& visit) {
  const std::size_t n = lo.size() - 1;
  std::vector<double> x(n + 1, 0.0);
  for (std::size_t j = 1; j <= n; ++j) {
    // One empty range makes the whole box empty, so nothing is visited.
    if (lo[j] > hi[j]) return;
    x[j] = lo[j];
  }
  while (true) {
    visit(x);
    std::size_t j = n;
    // Works like an odometer with the last coordinate fastest: a coordinate at its top returns to
    // its bottom and carries left. For 0..1 by 0..1 the order is (0,0), (0,1), (1,0), (1,1). A
    // carry past coordinate 1 leaves j = 0 and ends the walk.
    while (j >= 1 && x[j] >= hi[j]) {
      x[j] = lo[j];
      --j;
    }
    if (j == 0) return;
    x[j] += 1.0;
  }
}

}  // namespace cutkit

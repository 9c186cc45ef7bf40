// tests/engine/cuts/cuts_kit.h — what the tests of the cut machinery share:
// a small MIP taken to its root LP and held as root processing holds it; a
// hand-made set of variables for the row operations that read bounds,
// values and kinds; pool memory with refusals, and a check that a builder
// is all or nothing; rows of both builders (pool memory and an allocation
// registry); dense references of sparse rows; integer points of a box.
//
// Typical use:
//
//   class CutRowOnTheRoot : public cutkit::FrameTest {};
//   TEST_F(CutRowOnTheRoot, ...) {
//     ASSERT_EQ(cutkit::root_lp(mipkit::small_mip()), 0);
//     orbe::CutRow* c = nullptr;
//     orbe::cutrow_create(mgr, c, orbe::xj);
//     ...
//     orbe::cutrow_free(mgr, c);
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "engine/cuts/rows.h"
#include "engine/pools/manager.h"
#include "engine/pools/registry.h"
#include "tests/engine/pools/pools_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace cutkit {

// ---- the root LP ----
// A fresh engine with `lp` taken by phasekit::prepare and the integer
// set-up (xipini) to its root LP, then held as root processing holds it:
// xbbphs 3, the model descaled by a re-solve (at the default xscale the
// set-up leaves it scaled) and its row-wise copy rebuilt, the basic values
// in xx. Returns 0 (also for an integral root LP, which would end the
// search: the LP is the root's all the same), the first failing xrtcod, or
// -1 when the LP is not optimal.
int root_lp(const lpkit::DenseLp& lp);
// The same for a MIP already loaded and taken to its set-up (phasekit::ready):
// the integer set-up and the root held as above.
int hold_root();

// ---- variables without a model ----
// n structural columns and m logicals (variables 1..n+m), each continuous on
// [0, 1e20) at value 0, nonbasic at its lower bound, with one matrix entry;
// the engine's address variables (xlb, xub, xx, xkey, xnenta, xmrhs) and
// counts (xn, xm, xj) refer to the set while it lives, unscaled. It starts
// and ends with a fresh engine.
class Vars {
 public:
  Vars(int n, int m);
  ~Vars();
  Vars(const Vars&) = delete;
  Vars& operator=(const Vars&) = delete;
  Vars& bounds(int j, double lb, double ub);
  Vars& value(int j, double x);
  Vars& integer(int j, bool yes = true);
  Vars& basic(int j);               // basic
  Vars& at_upper(int j);            // nonbasic at its upper bound
  Vars& at_lower(int j);            // nonbasic at its lower bound
  Vars& entries(int j, int count);  // xnenta(j)

 private:
  std::vector<double> lb_, ub_, x_, mrhs_;
  std::vector<std::int32_t> key_, nenta_;
};

// The variable-bound tables of IP preprocessing for columns 1..n, all
// empty: xvlbj, xvlbs, xvlbc, xvubj, xvubs, xvubc refer to them while the
// object lives (null again after it).
class VarBounds {
 public:
  explicit VarBounds(int n);
  ~VarBounds();
  VarBounds(const VarBounds&) = delete;
  VarBounds& operator=(const VarBounds&) = delete;
  // x_j <= s x_k + c (k > 0), or x_j >= s x_k + c.
  VarBounds& upper(int j, int k, double s, double c);
  VarBounds& lower(int j, int k, double s, double c);
  void clear();  // every column without variable bounds

 private:
  std::vector<std::int32_t> lbj_, ubj_;
  std::vector<double> lbs_, lbc_, ubs_, ubc_;
};

// ---- pool memory ----
// A size-class manager (settings 10 and 5) over the pools kit's counting
// allocation sources; the take countdown is disarmed at the end.
class FrameTest : public pools_kit::PoolsTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  orbe::SizeClassManager* mgr = nullptr;
};
// The k-th take of a manager (xmmget) from now on is refused, counting from
// 1, even when a free chunk is at hand; 0 refuses none. Whether the armed
// refusal has happened.
void refuse_take(long k);
bool take_refused();

// A builder and its releaser over one slot of the caller's.
struct Builder {
  std::function<bool()> build;    // builds into the slot; whether the slot holds an object
  std::function<void()> release;  // releases the object in the slot
};
// How many takes and how many small allocations (records) a build made.
struct Parts {
  int takes = 0;
  int records = 0;
};
// Builds and releases once (the manager's bytes handed out back where they
// were), then refuses each take k = 1, 2, ... (the chunks waiting on free
// lists) and then each small allocation k = 1, 2, ...: every refused build
// leaves the slot null, the bytes handed out as before, xrtcod 0 and no log
// line; the first k that is not reached builds the object, which is
// released. The counts of the parts go to *parts when given.
testing::AssertionResult all_or_nothing(orbe::SizeClassManager* mgr, const Builder& b, Parts* parts = nullptr);

// ---- rows of both builders ----
enum class Maker { kPool, kRegistry };
const char* maker_name(Maker m);
// Rows (of length n) and row stores (of nz positions and m rows) made by
// the pool-memory builders (sprow_create, rowstore_create) or by an
// allocation registry (xwvnew, xwonew); all freed with the set. A store's
// column indices start at 0 whatever made it (xwonew leaves its blocks as
// they were).
class Made {
 public:
  explicit Made(Maker m);
  ~Made();
  Made(const Made&) = delete;
  Made& operator=(const Made&) = delete;
  orbe::SparseRow* row(int n, bool omitv = false, bool omiti = false, bool omitm = false);
  orbe::RowStore* store(int nz, int m, bool omitv = false);
  Maker maker() const { return maker_; }

 private:
  Maker maker_;
  orbe::SizeClassManager* mgr_ = nullptr;
  orbe::AllocRegistry* reg_ = nullptr;
  std::vector<orbe::SparseRow*> rows_;
  std::vector<orbe::RowStore*> stores_;
};

// ---- dense references ----
// The entries of a row (column -> value over the listed columns).
std::map<int, double> entries(const orbe::SparseRow* r);
// A row as a reference holds it: the value array as the row's own (n + 1
// entries, index 0 unused), the list in order; values are read only for
// listed columns.
struct DenseRow {
  std::vector<double> val;
  std::vector<int> list;
  explicit DenseRow(int n) : val(static_cast<std::size_t>(n) + 1, 0.0) {}
  bool listed(int j) const;
};
// The row holds exactly what `d` says: count, list in order, markers 1 on
// the listed columns and 0 elsewhere (when it has markers), and the values
// of the listed columns bit for bit (when it has values).
testing::AssertionResult row_is(const orbe::SparseRow* r, const DenseRow& d);
// Loads the row (cleared first) with the entries in the order given.
void load(orbe::SparseRow* r, const std::vector<std::pair<int, double>>& e);

// ---- integer points ----
// Every integer point of the box lo..hi (1-based, index 0 unused), in
// lexicographic order, to `visit`.
void each_point(const std::vector<int>& lo, const std::vector<int>& hi,
                const std::function<void(const std::vector<double>&)>& visit);

}  // namespace cutkit

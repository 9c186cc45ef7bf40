/*
 * Puts a cut pool over a MIP whose root LP is held solved, then gives tests ways to feed and
 * inspect it. One of the ready calls must succeed first, since offering cuts and reading rows go
 * straight through the fixture's pool pointer. Model rows and progress events are read from the
 * engine's globals instead, and events appear only if a list was started before the code under
 * test ran.
 */
#include "tests/engine/cuts/cpool_kit.h"

#include <algorithm>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "engine/ipp/ippstate.h"
#include "tests/engine/mip/phase_kit.h"

namespace cpkit {

using namespace orbe;

void PoolTest::TearDown() {
  cpool_destroy(mgr, pool);
  xevfre(xprgev);
  cutkit::FrameTest::TearDown();
}

bool PoolTest::ready(const lpkit::DenseLp& lp, int z, int k) { return cutkit::root_lp(lp) == 0 && make_pool(z, k); }

bool PoolTest::ready_file(const std::string& mps, int z, int k) {
  lpkit::start();
  xlppre = -1;  // the root LP of the model as read, as the phase kit's
  xlpmip = 1;
  xnwcon = 1;
  xfnmps = mps;
  xinmps();
  if (xrtcod != 0 || phasekit::ready(false) != 0) return false;
  return cutkit::hold_root() == 0 && make_pool(z, k);
}

bool PoolTest::make_pool(int z, int k) {
  xoutlv = 0;
  // Drops the pool of an earlier call, so one test can call ready repeatedly.
  cpool_destroy(mgr, pool);
  std::int32_t zz = z, kk = k;
  // Refused memory can yield a smaller pool than asked for, so only a null pool counts as failure.
  cpool_create(mgr, pool, zz, kk);
  if (pool == nullptr) return false;
  xcpini(pool);
  return true;
}

bool PoolTest::offer(const Entries& e, double rhs, int family, Row* after, double* rhs_after) {
  SeparatedCut* s = nullptr;
  sepcut_build(mgr, s, xj);
  EXPECT_NE(s, nullptr);
  if (s == nullptr) return false;
  sepcut_init(s);
  for (const auto& [j, v] : e) sepcut_set(s, j, v);
  sepcut_setrhs(s, rhs);
  sepcut_setlhs(s, -1e20);
  sepcut_setsep(s, family);
  const bool ok = xcpadd(pool, s);
  // Read back before the free below, and also when the pool rejects the cut.
  if (after != nullptr) *after = cutkit::entries(s->cut->row);
  if (rhs_after != nullptr) *rhs_after = sepcut_rhs(s);
  sepcut_free(mgr, s);
  return ok;
}

Row PoolTest::row(int r) const {
  Row a;
  const RowStore* st = pool->rows->rows;
  for (int q = st->start(r); q < st->start(r) + st->len(r); ++q) a[st->col(q)] = st->val(q);
  return a;
}

std::vector<int> PoolTest::columns(int r) const {
  std::vector<int> c;
  const RowStore* st = pool->rows->rows;
  for (int q = st->start(r); q < st->start(r) + st->len(r); ++q) c.push_back(st->col(q));
  return c;
}

double PoolTest::rhs(int r) const { return pool->rows->rhs(r); }

std::vector<int> PoolTest::live() const {
  std::vector<int> v;
  // The active count is one past the last live entry, hence the strict bound; a count of 1 gives
  // an empty list.
  for (int k = 1; k < pool->nactive; ++k) v.push_back(pool->active(k));
  return v;
}

void delete_cut(CutPool* p, int r) {
  rowset_delrow(p->rows, r);
  p->score(r) = -xinf;
  // The live rows first, in the order they hold, as the selection's sort
  // and clean-up leave them.
  const int n = p->rows->rows->nextrow - 1;
  // With rows 1 to 5 live in order, deleting 2 leaves 1, 3, 4, 5, 2 and an active count of 5.
  std::stable_partition(p->active.data, p->active.data + n, [p](int i) { return rowset_len(p->rows, i) > 0; });
  p->nactive = 1;
  while (p->nactive <= n && rowset_len(p->rows, p->active(p->nactive)) > 0) ++p->nactive;
}

void watch_events() {
  xevfre(xprgev);
  xevnew(xprgev);
}

std::vector<CutGenPayload> cut_events() {
  std::vector<CutGenPayload> v;
  if (xprgev == nullptr || xprgev->head == nullptr) return v;
  const ProgressEvent* e = xprgev->head;
  // The list is a ring, so the head is tested only after a step.
  do {
    if (e->cutgen != nullptr) v.push_back(*e->cutgen);
    e = e->next;
  } while (e != xprgev->head);
  return v;
}

std::string count_line(const std::string& text, int count) {
  std::string line = " " + text;
  // Text beyond 44 characters is cut off; a count of 12 then gets 29 blanks before it, ending the
  // line at column 76.
  line.resize(45, ' ');
  const std::string n = std::to_string(count);
  return line + std::string(31 - n.size(), ' ') + n;
}

std::vector<std::pair<Row, double>> model_rows(int first) {
  std::vector<std::pair<Row, double>> rows;
  for (int i = first; i <= xm; ++i) {
    Row a;
    for (int q = xirp[i]; q < xirp[i + 1]; ++q) a[xja[q]] = xar[q];
    rows.emplace_back(a, -xlb[xn + i]);
  }
  return rows;
}

double activity(const Row& a, const std::vector<double>& x) {
  double s = 0.0;
  for (const auto& [j, v] : a) s += v * x[j];
  return s;
}

}  // namespace cpkit

/*
 * Collects the cuts that four rounding routines derive from tableau rows, for tests to check
 * afterwards. Constructing a TableauHook empties the shared results and puts hooked() in the
 * engine's row callback. Each call then builds the row with xtbrow, rounds a private copy once per
 * module, and files every non-empty cut through keep(). fault() later tests a stored cut against
 * given points.
 */
#include "tests/engine/separators/rndalt_kit.h"


#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "engine/cuts/sepcut.h"
#include "engine/pools/manager.h"
#include "engine/separators/rndalt.h"
#include "engine/separators/tabrow.h"
#include "engine/separators/tabsep.h"
#include "engine/sepobjects/parobj.h"
#include "engine/simplex/lpaccess.h"
#include "tests/engine/separators/tabcut_kit.h"

namespace altkit {

using namespace orbe;

namespace {

// The callback is a free function with no hook object to write to, so results live at file level;
// two hooks alive together would share them.
std::vector<ModuleCut> g_cuts;
int g_rows = 0;

template <class Obj>
void limits(Obj* o) {
  o->fromrow = -1;
  o->candlim = 5;
}

// Copies everything out of the engine, because the cut object is reused by the next module and the
// LP point moves on with later passes.
void keep(int module, const SeparatedCut* cut) {
  if (sepcut_isempty(cut)) return;
  ModuleCut m;
  m.module = module;
  for (int k = 1; k <= cut->cut->row->nnz; ++k) {
    const int j = cut->cut->row->ind(k);
    m.a[j] = cutrow_get(cut->cut, j);
  }
  m.rhs = cut->cut->rhs;
  m.point.assign(static_cast<std::size_t>(xn) + 1, 0.0);
  for (int j = 1; j <= xn; ++j) m.point[j] = xgetx(j);
  g_cuts.push_back(std::move(m));
}

void hooked(CutPair* pair, bool* unusable, const TabRowOpts& opt) {
  xtbrow(pair, unusable, opt);
  if (unusable != nullptr && *unusable) return;
  ++g_rows;
  SizeClassManager* mgr = xmmnew(10, 5);
  CutRow* base = nullptr;
  SeparatedCut* cut = nullptr;
  cutrow_create(mgr, base, xj);
  sepcut_build(mgr, cut, xj);
  // Run before each module: a rounding may change or empty its base row, and a cut left from the
  // previous module would be filed under the wrong number.
  const auto load = [&] {
    cutrow_clear(base);
    for (int k = 1; k <= pair->cut->row->nnz; ++k) {
      const int j = pair->cut->row->ind(k);
      cutrow_set(base, j, cutrow_get(pair->cut, j));
    }
    base->rhs = pair->cut->rhs;
    base->lhs = pair->cut->lhs;
    sepcut_init(cut);
  };
  RndaObj* a = nullptr;
  RndbObj* b = nullptr;
  RndcObj* c = nullptr;
  RnddObj* d = nullptr;
  rndaobj_create(mgr, a);
  rndbobj_create(mgr, b);
  rndcobj_create(mgr, c);
  rnddobj_create(mgr, d);
  limits(a);
  a->seclim = 5;
  limits(b);
  b->seclim = 5;
  limits(c);
  c->many = -1;
  limits(d);
  const auto run = [&](int module, const auto& round) {
    load();
    round();
    keep(module, cut);
  };
  run(0, [&] { xrndca(a, base, cut); });
  run(1, [&] { xrndcb(b, base, cut); });
  run(2, [&] { xrndcc(c, base, cut); });
  run(3, [&] { xrndcd(d, base, cut); });
  rndaobj_destroy(mgr, a);
  rndbobj_destroy(mgr, b);
  rndcobj_destroy(mgr, c);
  rnddobj_destroy(mgr, d);
  // Everything drawn from mgr goes back before mgr itself is deleted.
  sepcut_free(mgr, cut);
  cutrow_free(mgr, base);
  xmmdel(mgr);
}

}  // namespace

rootkit::Switches gomory_only(bool xstar) {
  rootkit::Switches sw;
  sw.tableau = true;
  sw.xstar = xstar;
  sw.more = [] {
    tabkit::families_off();
    xgomct = 2;
  };
  return sw;
}

std::string fault(const ModuleCut& c, const std::vector<std::vector<double>>& points) {
  static const char* const names[] = {"xrndca", "xrndcb", "xrndcc", "xrndcd"};
  rootkit::Cut cut;
  cut.a = c.a;
  cut.rhs = c.rhs;
  const std::string f = tabkit::cut_fault(cut, c.point, points);
  return f.empty() ? f : std::string(names[c.module]) + ": " + f;
}

TableauHook::TableauHook() {
  g_cuts.clear();
  g_rows = 0;
  xtscal.tbrow = hooked;
}
// Restores the table's default rather than a saved pointer; the collected cuts stay until the next
// hook is constructed.
TableauHook::~TableauHook() { xtscal.tbrow = kTabSepCalls.tbrow; }
const std::vector<ModuleCut>& TableauHook::cuts() const { return g_cuts; }
int TableauHook::rows() const { return g_rows; }

}  // namespace altkit

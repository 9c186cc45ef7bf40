// The separation stage of a root pass over stand-ins for its callees: which
// routines each part calls, in which order and with which arguments, behind
// which gates, and where a code sends the pass out; the MIR stop flag over
// the passes and root processings; the start work on a scaled model.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/sepstage.h"
#include "engine/mip/ipinit.h"
#include "engine/mip/cutpool.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/strategy.h"
#include "engine/separators/sepstate.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/simplex/lp_kit.h"

namespace {

using namespace orbe;

// ---- stand-ins that record their calls ----

// What a stand-in does when it is called: a routine not built reached
// inside it (its codes then set over the failure's), codes set (only when
// given), the row space exhausted, columns pushed on the undo list, rows
// scaled, no object built.
struct Effect {
  int rc = -1, ert = 0;
  bool rowfl = false;
  int push = 0;
  int mpsec = 0;
  bool none = false;
  bool unbuilt = false;
};
std::map<std::string, Effect> g_script;
std::vector<std::string> g_calls;

int g_fake = 0;  // the stand-ins' objects are this word's address
SizeClassManager* const kManager = reinterpret_cast<SizeClassManager*>(&g_fake);
ZhObj* const kZh = reinterpret_cast<ZhObj*>(&g_fake);
CutPassContext g_ctx;
constexpr Handle kPool = 77;

void hit(const std::string& call, const std::string& name) {
  g_calls.push_back(call);
  const auto it = g_script.find(name);
  if (it == g_script.end()) return;
  const Effect& e = it->second;
  if (e.unbuilt) xplace(("x" + name).c_str());
  if (e.rc >= 0) {
    xrtcod = e.rc;
    xertyp = e.ert;
  }
  if (e.rowfl) xrowfl = 1;
  xnjstk += e.push;
  xmpsec += e.mpsec;
}
void hit(const std::string& name) { hit(name, name); }
bool builds(const std::string& name) { return !g_script[name].none; }
std::string num(long v) { return std::to_string(v); }

#define WORK_DOUBLE(name) \
  void d_##name(double*) { hit(#name); }
#define PLAIN_DOUBLE(name) \
  void d_##name() { hit(#name); }
WORK_DOUBLE(dercl)
WORK_DOUBLE(clqcu)
WORK_DOUBLE(chimp)
WORK_DOUBLE(lifcl)
WORK_DOUBLE(cover)
WORK_DOUBLE(flwcu)
WORK_DOUBLE(mircu)
WORK_DOUBLE(extcr)
WORK_DOUBLE(slvlp)
PLAIN_DOUBLE(probi)
PLAIN_DOUBLE(eucl)
PLAIN_DOUBLE(prolp)
PLAIN_DOUBLE(camap)
PLAIN_DOUBLE(setrt)
PLAIN_DOUBLE(setvb)
#undef WORK_DOUBLE
#undef PLAIN_DOUBLE

SizeClassManager* d_mmnew(std::int32_t a, std::int32_t b) {
  hit("mmnew " + num(a) + " " + num(b), "mmnew");
  return builds("mmnew") ? kManager : nullptr;
}
void d_mmcmp(SizeClassManager* m) { hit(m == xmmhdl ? "mmcmp" : "mmcmp ?", "mmcmp"); }
void d_mmdel(SizeClassManager*& m) {
  hit("mmdel", "mmdel");
  m = nullptr;
}
void d_ctxnew(SizeClassManager* m, CutPassContext*& slot, int a, int b, int c, int d) {
  hit(std::string(m == xmmhdl ? "ctxnew " : "ctxnew ? ") + num(a) + " " + num(b) + " " + num(c) + " " + num(d),
      "ctxnew");
  slot = builds("ctxnew") ? &g_ctx : nullptr;
}
void d_ctxdel(SizeClassManager*, CutPassContext*& slot) {
  hit(slot == &g_ctx ? "ctxdel" : "ctxdel ?", "ctxdel");
  slot = nullptr;
}
void d_tabcu(CutPassContext* ctx, Handle* pool) {
  hit(std::string("tabcu") + (ctx == &g_ctx ? "" : " ?") + (pool == &xcutpl ? " &xcutpl" : " ?"), "tabcu");
}
void d_zhnew(SizeClassManager* m, ZhObj*& slot, int nz, int rows) {
  hit(std::string(m == xmmhdl ? "zhnew " : "zhnew ? ") + num(nz) + " " + num(rows), "zhnew");
  slot = builds("zhnew") ? kZh : nullptr;
}
void d_zhlim(ZhObj*, int rows, int positions) { hit("zhlim " + num(rows) + " " + num(positions), "zhlim"); }
void d_zhalf(ZhObj* z, Handle pool) { hit(std::string(z == kZh ? "zhalf " : "zhalf ? ") + num(pool), "zhalf"); }
void d_zhdel(SizeClassManager*, ZhObj*& slot) {
  hit(slot == kZh ? "zhdel" : "zhdel ?", "zhdel");
  slot = nullptr;
}
void d_cpsel(Handle pool) { hit("cpsel " + num(pool), "cpsel"); }

constexpr SepCalls kDoubles{&d_setrt, &d_setvb, &d_mmnew, &d_mmcmp, &d_mmdel, &d_ctxnew, &d_ctxdel,
                            &d_tabcu, &d_dercl, &d_clqcu, &d_probi, &d_chimp, &d_lifcl, &d_cover,
                            &d_flwcu, &d_mircu, &d_zhnew, &d_zhlim, &d_zhalf, &d_zhdel, &d_extcr,
                            &d_eucl,  &d_prolp, &d_camap, &d_slvlp, &d_cpsel};

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& w : v) s += (s.empty() ? "" : " | ") + w;
  return s;
}

// Every gate open: integer coefficients other than +-1, the first pass of
// the first root processing, every level on, a pure 0-1 model, the manager,
// the extended and Euclidean reductions, a cut-off and the phase's pool.
// Each stand-in that can fix columns pushes its own power of two.
void open_gates() {
  lpkit::start();
  xspcal = kDoubles;
  g_calls.clear();
  g_script = {{"probi", {.push = 1}},  {"chimp", {.push = 2}}, {"cover", {.push = 4}}, {"flwcu", {.push = 8}},
              {"mircu", {.push = 16}}, {"extcr", {.push = 32}}, {"prolp", {.push = 64}}};
  xm = 3;
  xnzmax = 40;
  xnzero = 17;
  xnnunc = 1;
  xsupct = 1;
  xsuppn = 1;
  xnocct = 2;
  xnoict = 2;
  xcovlv = 2;
  xflwct = 4;
  xflwpa = 0;
  xmirct = 3;
  xzhcut = 1;
  xmodcl = 1;
  xmmhdl = kManager;
  xnored = 2;
  xecrct = 0;
  xeucrd = 1;
  xprlev = 1;
  xzubnd = 100.0;
  xusepl = 1;
  xcutpl = kPool;
  xrowfl = 0;
  xnlcli = 0;
  xmirsp = 0;
  xnjstk = 0;
  xsupjr = -1;
  xmpsec = 0;
  xnchg = 5;
  xlcfac = 1;
}

const std::vector<std::string> kZeroHalf = {"zhnew 80 3", "zhlim 3 17", "zhalf 77", "zhdel"};
const std::vector<std::string> kClosing = {"mmcmp", "extcr", "eucl", "prolp", "camap", "slvlp", "cpsel 77"};

std::vector<std::string> calls(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}
std::vector<std::string> without(std::vector<std::string> v, const std::vector<std::string>& drop) {
  for (const std::string& d : drop) std::erase(v, d);
  return v;
}

const std::vector<std::string> kAll = calls({{"dercl", "clqcu", "probi", "chimp", "lifcl", "cover", "flwcu", "mircu"},
                                            kZeroHalf,
                                            kClosing});

struct Row {
  const char* what;
  std::function<void()> change;  // words and script on top of the open gates
  std::vector<std::string> calls;
  int rc = 0;
  int ert = 0;
};

TEST(SeparationStage, ClassicPartGatesOrderAndExits) {
  const std::vector<std::string> head = {"dercl", "clqcu", "probi", "chimp", "lifcl", "cover", "flwcu", "mircu"};
  const std::vector<Row> rows = {
      {"every gate open", [] {}, kAll},
      {"only coefficients +-1", [] { xnnunc = 0; }, without(kAll, {"dercl", "clqcu", "probi", "chimp", "eucl"})},
      {"second root processing",
       [] { xsupct = 2; },
       without(kAll, {"dercl", "cover", "eucl"})},
      {"second root processing, cover level 3, MIR level 1",
       [] {
         xsupct = 2;
         xcovlv = 3;
         xmirct = 1;
       },
       without(kAll, {"dercl", "mircu", "eucl"})},
      {"second pass", [] { xsuppn = 2; }, without(kAll, {"eucl"})},
      {"second pass, clique level 1", [] {
         xsuppn = 2;
         xnocct = 1;
       },
       without(kAll, {"clqcu", "lifcl", "eucl"})},
      {"clique level 0, implication level 1", [] {
         xnocct = 0;
         xnoict = 1;
       },
       without(kAll, {"dercl", "clqcu", "chimp", "lifcl"})},
      {"implication level 0", [] { xnoict = 0; }, without(kAll, {"probi", "chimp"})},
      {"levels of cover, flow and MIR 0", [] {
         xcovlv = 0;
         xflwct = 0;
         xmirct = 0;
       },
       without(kAll, {"cover", "flwcu", "mircu"})},
      {"flow paths alone", [] {
         xflwct = 0;
         xflwpa = 1;
       },
       kAll},
      {"rows exhausted before the stage", [] { xrowfl = 1; },
       calls({{"dercl", "probi"}, kZeroHalf, kClosing})},
      {"rows exhausted by the implication cuts", [] { g_script["chimp"].rowfl = true; },
       calls({{"dercl", "clqcu", "probi", "chimp"}, kZeroHalf, kClosing})},
      {"rows exhausted by the lifted cliques, short of memory", [] {
         g_script["lifcl"] = {.rc = 1, .ert = 19, .rowfl = true};
       },
       calls({{"dercl", "clqcu", "probi", "chimp", "lifcl"}, kZeroHalf, kClosing})},
      {"rows exhausted by the covers", [] { g_script["cover"].rowfl = true; },
       calls({{"dercl", "clqcu", "probi", "chimp", "lifcl", "cover"}, kZeroHalf, kClosing})},
      {"rows exhausted by the flow cuts", [] { g_script["flwcu"] = {.rc = 2, .rowfl = true, .push = 8}; },
       calls({{"dercl", "clqcu", "probi", "chimp", "lifcl", "cover", "flwcu"}, kZeroHalf, kClosing})},
      {"clique table short of memory", [] { g_script["dercl"] = {.rc = 1, .ert = 19}; }, {"dercl"}, 1, 19},
      {"clique cuts fail", [] { g_script["clqcu"] = {.rc = 2}; }, {"dercl", "clqcu"}, 2},
      {"probing finds the model infeasible", [] { g_script["probi"] = {.rc = 7}; },
       {"dercl", "clqcu", "probi"}, 7},
      {"implication cuts fail", [] { g_script["chimp"] = {.rc = 1, .ert = 19}; },
       {"dercl", "clqcu", "probi", "chimp"}, 1, 19},
      {"lifted cliques short of memory, covers off", [] {
         g_script["lifcl"] = {.rc = 1, .ert = 19};
         xcovlv = 0;
       },
       without(kAll, {"cover"})},
      {"lifted cliques find the LP infeasible, covers off", [] {
         g_script["lifcl"] = {.rc = 7};
         xcovlv = 0;
       },
       {"dercl", "clqcu", "probi", "chimp", "lifcl"}, 7},
      {"covers short of memory", [] { g_script["cover"] = {.rc = 1, .ert = 19, .push = 4}; }, kAll},
      {"covers fail", [] { g_script["cover"] = {.rc = 2}; }, {"dercl", "clqcu", "probi", "chimp", "lifcl", "cover"}, 2},
      {"flow cuts short of memory", [] { g_script["flwcu"] = {.rc = 1, .ert = 19}; }, kAll},
      {"flow cuts fail, MIR off", [] {
         g_script["flwcu"] = {.rc = 2};
         xmirct = 0;
       },
       {"dercl", "clqcu", "probi", "chimp", "lifcl", "cover", "flwcu"}, 2},
      {"MIR short of memory", [] { g_script["mircu"] = {.rc = 1, .ert = 19}; }, kAll},
      {"MIR fails", [] { g_script["mircu"] = {.rc = 2}; }, head, 2},
      {"zero-half off", [] { xzhcut = 0; }, without(kAll, kZeroHalf)},
      {"mixed 0-1 model", [] { xmodcl = 2; }, without(kAll, kZeroHalf)},
      {"pure integer model", [] { xmodcl = 4; }, kAll},
      {"no zero-half object", [] { g_script["zhnew"].none = true; },
       without(kAll, {"zhlim 3 17", "zhalf 77", "zhdel"})},
      {"zero-half codes", [] { g_script["zhalf"] = {.rc = 4, .ert = 99}; }, kAll},
      {"no manager", [] { xmmhdl = nullptr; }, without(kAll, calls({kZeroHalf, {"mmcmp"}}))},
      {"coefficient reduction level 1", [] { xnored = 1; }, without(kAll, {"extcr"})},
      {"extended reductions all run", [] { xecrct = 11; }, without(kAll, {"extcr"})},
      {"extended reduction finds the model infeasible", [] { g_script["extcr"] = {.rc = 7}; },
       calls({head, kZeroHalf, {"mmcmp", "extcr"}}), 7},
      {"Euclidean reduction off", [] { xeucrd = 0; }, without(kAll, {"eucl"})},
      {"Euclidean reduction scales rows", [] { g_script["eucl"].mpsec = 2; },
       calls({head, kZeroHalf, {"mmcmp", "extcr", "eucl", "slvlp", "prolp", "camap", "slvlp", "cpsel 77"}})},
      {"the LP after the Euclidean reduction is infeasible", [] {
         g_script["eucl"].mpsec = 2;
         g_script["slvlp"] = {.rc = 7};
       },
       calls({head, kZeroHalf, {"mmcmp", "extcr", "eucl", "slvlp"}}), 7},
      {"Euclidean reduction finds an equality without solution", [] { g_script["eucl"] = {.rc = 7}; },
       calls({head, kZeroHalf, {"mmcmp", "extcr", "eucl"}}), 7},
      {"probing level 0", [] { xprlev = 0; }, without(kAll, {"prolp"})},
      {"no cut-off", [] { xzubnd = xinf; }, without(kAll, {"prolp"})},
      {"LP-guided probing fails", [] { g_script["prolp"] = {.rc = 7}; },
       calls({head, kZeroHalf, {"mmcmp", "extcr", "eucl", "prolp"}}), 7},
      {"activity bounds infeasible", [] { g_script["camap"] = {.rc = 7}; },
       calls({head, kZeroHalf, {"mmcmp", "extcr", "eucl", "prolp", "camap"}}), 7},
      {"no pool asked for", [] { xusepl = 0; }, without(kAll, {"slvlp", "cpsel 77"})},
      {"pool released", [] { xcutpl = 0; },
       calls({head, {"zhnew 80 3", "zhlim 3 17", "zhalf 0", "zhdel", "mmcmp", "extcr", "eucl", "prolp", "camap"}})},
      {"re-solve before the selection infeasible", [] { g_script["slvlp"] = {.rc = 7}; },
       without(kAll, {"cpsel 77"}), 7},
      {"selection's re-solve unbounded", [] { g_script["cpsel"] = {.rc = 1, .ert = 2026}; }, kAll, 1, 2026},
      {"a stand-in among the lifted cliques", [] { g_script["lifcl"] = {.rc = 6, .ert = 500}; },
       {"dercl", "clqcu", "probi", "chimp", "lifcl"}, 6, 500},
      {"a stand-in among the covers", [] { g_script["cover"] = {.rc = 6, .ert = 500}; },
       {"dercl", "clqcu", "probi", "chimp", "lifcl", "cover"}, 6, 500},
      {"a stand-in among the flow cuts, rows exhausted",
       [] { g_script["flwcu"] = {.rc = 6, .ert = 500, .rowfl = true}; },
       {"dercl", "clqcu", "probi", "chimp", "lifcl", "cover", "flwcu"}, 6, 500},
      {"a stand-in for zero-half", [] { g_script["zhalf"] = {.rc = 6, .ert = 500}; }, calls({head, kZeroHalf}), 6,
       500},
      // A routine not built reached inside a separator whose own code then
      // reads as a skipped one, or as none: the failure sticks.
      {"a stand-in inside the covers, their code a skip", [] {
         g_script["cover"] = {.rc = 1, .ert = 0, .unbuilt = true};
       },
       {"dercl", "clqcu", "probi", "chimp", "lifcl", "cover"}, 6, 500},
      {"a stand-in inside the MIR cuts, their codes cleared", [] {
         g_script["mircu"] = {.rc = 0, .ert = 0, .unbuilt = true};
       },
       head, 6, 500},
      {"a stand-in inside zero-half, its codes cleared", [] {
         g_script["zhalf"] = {.rc = 0, .ert = 0, .unbuilt = true};
       },
       calls({head, kZeroHalf}), 6, 500},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    open_gates();
    r.change();
    xsepcl(nullptr);
    EXPECT_EQ(joined(g_calls), joined(r.calls));
    EXPECT_EQ(xrtcod, r.rc);
    EXPECT_EQ(xertyp, r.ert);
  }
}

// What the classic part leaves besides its calls: the reference stack count
// after the last separator that can fix columns (LP-guided probing is not
// one), xnchg 0 without the extended reduction, the lifted cliques' memory
// factor and, in later passes, a clique level of 2 raised to 3 while no
// lifted clique cut was found.
TEST(SeparationStage, ClassicPartWords) {
  open_gates();
  xsepcl(nullptr);
  EXPECT_EQ(xnjstk, 127);
  EXPECT_EQ(xsupjr, 63);
  EXPECT_EQ(xnchg, 5);  // the extended reduction's stand-in left it
  EXPECT_EQ(xlcfac, 3);
  EXPECT_EQ(xnocct, 2);
  open_gates();
  xnored = 1;
  xsuppn = 2;
  xsepcl(nullptr);
  EXPECT_EQ(xsupjr, 31);
  EXPECT_EQ(xnchg, 0);
  EXPECT_EQ(xnocct, 3);
  open_gates();
  xsuppn = 2;
  xnlcli = 4;
  xsepcl(nullptr);
  EXPECT_EQ(xnocct, 2);
  // Without flow cuts the count is recorded all the same.
  open_gates();
  xflwct = 0;
  xmirct = 0;
  xnored = 1;
  xsepcl(nullptr);
  EXPECT_EQ(xsupjr, 7);
  // A short MIR stops MIR in the passes that follow.
  open_gates();
  g_script["mircu"] = {.rc = 1, .ert = 19};
  xsepcl(nullptr);
  EXPECT_EQ(xmirsp, 1);
  g_calls.clear();
  g_script.erase("mircu");
  xsuppn = 2;
  xsepcl(nullptr);
  EXPECT_EQ(joined(g_calls), joined(without(kAll, {"mircu", "eucl"})));
}

TEST(SeparationStage, TableauPart) {
  struct Case {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> calls;
    int rc = 0, ert = 0;
  };
  const std::vector<Case> cases = {
      {"with the manager", [] {}, {"ctxnew 40 3 40 3", "tabcu &xcutpl", "ctxdel"}},
      {"the pool released", [] { xcutpl = 0; }, {"ctxnew 40 3 40 3", "tabcu &xcutpl", "ctxdel"}},
      {"no manager", [] { xmmhdl = nullptr; }, {}},
      {"no context", [] { g_script["ctxnew"].none = true; }, {"ctxnew 40 3 40 3"}},
      {"the driver's codes", [] { g_script["tabcu"] = {.rc = 4, .ert = 99}; },
       {"ctxnew 40 3 40 3", "tabcu &xcutpl", "ctxdel"}},
      {"a stand-in for the driver", [] { g_script["tabcu"] = {.rc = 6, .ert = 500}; },
       {"ctxnew 40 3 40 3", "tabcu &xcutpl", "ctxdel"}, 6, 500},
      {"a stand-in inside the driver, its codes cleared", [] {
         g_script["tabcu"] = {.rc = 0, .ert = 0, .unbuilt = true};
       },
       {"ctxnew 40 3 40 3", "tabcu &xcutpl", "ctxdel"}, 6, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open_gates();
    c.change();
    xsepta();
    EXPECT_EQ(joined(g_calls), joined(c.calls));
    EXPECT_EQ(xrtcod, c.rc);
    EXPECT_EQ(xertyp, c.ert);
  }
}

// The start work on a MIP held scaled by its set-up: the model in
// its own units (the LP value kept), the counters of the call zeroed, the
// phase 3, a manager, the line at output level 2. A second root processing
// counts 2 and starts the pass words again, the MIR stop flag among them.
TEST(SeparationStage, StartWork) {
  ASSERT_EQ(phasekit::prepare(phasekit::mixed_mip()), 0);
  xipini(xmbase);
  ASSERT_EQ(xrtcod, 0);
  ASSERT_GT(xscflg, 1);
  const double lp = xlpobj;
  const lpkit::DenseLp model = phasekit::mixed_mip();
  xclmrk = xecrct = xncbls = xmpsec = 4;
  xoutlv = 2;
  orbe_test::captured().clear();
  xsupbg();
  EXPECT_LE(xscflg, 1);
  for (int j = 1; j <= xn; ++j) {
    EXPECT_DOUBLE_EQ(xlb[j], model.lb[j]) << j;
    EXPECT_DOUBLE_EQ(xub[j], model.ub[j]) << j;
  }
  EXPECT_DOUBLE_EQ(xlpobj, lp);
  EXPECT_EQ(xfunaf, xlpobj);
  EXPECT_EQ(xsupct, 1);
  EXPECT_EQ(xsupbp, 1);
  EXPECT_EQ(xbbphs, 3);
  EXPECT_EQ(xstart, 1);
  EXPECT_EQ(xnimcl, -1);
  for (int w : {xclmrk, xecrct, xncbls, xmpsec}) EXPECT_EQ(w, 0);
  EXPECT_EQ(xsupjr, -1);
  EXPECT_EQ(xsuppn, 0);
  ASSERT_NE(xmmhdl, nullptr);
  EXPECT_EQ(mipkit::lines_with("processing at supernode"),
            std::vector<std::string>{" - processing at supernode          1"});
  // A re-solve in root processing's phase keeps the model in its units.
  xslvlp(xmbase);
  EXPECT_EQ(xrtcod, 0);
  EXPECT_LE(xscflg, 1);
  EXPECT_NEAR(xlpobj, lp, 1e-9 * (1.0 + std::fabs(lp)));
  // The exit's part: the manager goes, the phase comes back.
  xmmdel(xmmhdl);
  xbbphs = xsupbp;
  xmirsp = 1;
  xsuppn = 3;
  xsupbg();
  EXPECT_EQ(xsupct, 2);
  EXPECT_EQ(xmirsp, 0);
  EXPECT_EQ(xsuppn, 0);
  EXPECT_LE(xscflg, 1);
  xmmdel(xmmhdl);
}

}  // namespace

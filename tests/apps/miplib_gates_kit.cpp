/*
 * Measures which cut families fill the pool during root processing, and solves instances on the
 * host under variant settings. root_cuts gives the root kit a callback that resets some of the
 * kit's choices to the parameter table's defaults, shuts the listed switches and then opens the
 * caller's; the order counts, because a later setting replaces an earlier one. A refused setting,
 * a failed start or a failed root leaves a nonzero rc and a reason in why, so rc is to be read
 * before the counts. expect_variant takes one pair from variant_cases, solves it and hands the
 * answer to the set's common checks.
 */
#include "tests/apps/miplib_gates_kit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/params.h"
#include "tests/engine/separators/rootpass_kit.h"
#include "tests/support/roads_kit.h"

namespace gates {

using namespace orbe;

// root_cuts shuts exactly these switches. One missing here would stay at its default and let its
// cuts into another family's count.
const std::vector<std::string>& switches() {
  static const std::vector<std::string> s = {
      "xgomct", "xclict", "ximpli", "xcovct", "xflwct", "xflwpa", "xmirct", "xzhcut", "xscgct",
      "xlapct", "xlp2ct", "xrasct", "xparct", "xpr2ct", "xcgoct", "xmtrgo", "xmtrt1", "xmtrt2",
      "xmtrt3", "xmtrsp", "xmtlgo", "xmtlt1", "xmtlt2", "xmtlt3", "xmtlsp"};
  return s;
}

int Seen::count(int id) const {
  const auto it = families.find(id);
  return it == families.end() ? 0 : it->second;
}

int Seen::total() const {
  int n = 0;
  for (const auto& [id, k] : families) n += k;
  return n;
}

std::string Seen::text() const {
  if (families.empty()) return "none";
  std::string s;
  for (const auto& [id, k] : families) s += (s.empty() ? "" : " ") + std::to_string(id) + ":" + std::to_string(k);
  return s;
}

namespace {

// The parameter `name` at `value` through its setter; false for an unknown
// name or a value the setter moved into the range.
bool set(const std::string& name, int value) {
  int v = value, status = -1;
  xstint(name, v, status);
  return status == kSetStored;
}

// The default of the integer parameter `name` (the parameter table's).
int default_of(const std::string& name) {
  ftext<36> desc;
  ftext<256> text;
  ftext<9> nm;
  int ival = 0, index = 0, type = kParUnknown, value = 0, def = 0, lo = 0, hi = 0;
  double rval = 0.0;
  // Two steps: the name gives the index and type, the index gives the table entry with the
  // default. The type check does not stop the function, it only marks the test as failed.
  xgetpa(name, desc, ival, rval, text, index, type);
  EXPECT_EQ(type, kParInt) << name;
  xgpint(index, nm, desc, value, def, lo, hi);
  return def;
}

}  // namespace

Seen root_cuts(const std::string& model, const std::vector<std::pair<std::string, int>>& on) {
  Seen seen;
  rootkit::Switches sw;
  sw.tableau = true;
  sw.whole = true;
  sw.xstar = false;
  bool settled = true;
  // The callback writes settled by reference while start_file runs, so settled means something
  // only after that call.
  sw.more = [&] {
    // The kit's own choices back at their defaults: LP preprocessing, the
    // coefficient and Euclidean reductions, the pool.
    for (const char* name : {"xlppre", "xcored", "xeucrd", "xusepl"}) settled = set(name, default_of(name)) && settled;
    // set stands left of && so that it runs even after an earlier refusal; the other way round,
    // the first refusal would skip the remaining settings.
    for (const std::string& name : switches()) settled = set(name, 0) && settled;
    for (const auto& [name, value] : on) settled = set(name, value) && settled;
  };
  rootkit::RootRun run;
  seen.rc = run.start_file(model, sw);
  // Tested before the start's own code: a start that succeeded with a refused switch would count
  // cuts under the wrong settings.
  if (!settled) {
    seen.rc = -1;
    seen.why = "a switch did not take its value";
    return seen;
  }
  if (seen.rc != 0) {
    seen.why = "the start ended with " + std::to_string(seen.rc);
    return seen;
  }
  const rootkit::Pass& p = run.root();
  // Codes 7 to 9 are normal ends: the bound shows that the root is done.
  seen.rc = p.rc >= 7 && p.rc <= 9 ? 0 : p.rc;
  if (seen.rc != 0) {
    seen.why = "root processing ended with rc " + std::to_string(p.rc) + ", ertyp " + std::to_string(p.ertyp);
  }
  for (const rootkit::Cut& c : p.cuts) ++seen.families[c.family];
  return seen;
}

// ---- variants --------------------------------------------------------------

const Variant& no_pool() {
  static const Variant v{"nopool", {"xusepl = 0"}};
  return v;
}

const Variant& every_family() {
  static const Variant v{"everyfamily", {"xippre = 15", "xcgoct = 1", "xrasct = 1", "xmtrsp = 1", "xflwpa = 1"}};
  return v;
}

std::vector<VariantCase> variant_cases() {
  std::vector<VariantCase> v;
  for (const netlib::Instance& in : miplib::table({"p0033", "p0201", "lseu", "vpm2"})) v.push_back({no_pool(), in});
  for (const netlib::Instance& in : miplib::table({"p0033", "lseu", "egout", "flugpl", "stein27"}))
    v.push_back({every_family(), in});
  // Flow path cuts over rows where a column occurs in three path rows once
  // cut off dcmulti's optimum.
  static const Variant flow_path{"flowpath", {"xflwpa = 1"}};
  for (const netlib::Instance& in : miplib::table({"dcmulti"})) v.push_back({flow_path, in});
  return v;
}

// The variant's name in front keeps test names apart where variants share an instance:
// nopool_p0033 and everyfamily_p0033.
std::string case_name(const VariantCase& c) { return c.variant.name + "_" + miplib::case_name(c.in); }

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.variant.name << " on " << c.in.name; }

void PrintTo(const Gate& g, std::ostream* os) {
  *os << g.name << " = " << g.value << " (family " << g.id << ", " << g.model << ")";
}

void expect_variant(const VariantCase& c) {
  orbe_test::WallCap cap(c.in.name, miplib::kWallSeconds);
  const mpsref::Model md = miplib::model(c.in);
  const std::clock_t cpu0 = std::clock();
  const miplib::HostRun r = miplib::solve_on_host(md, c.variant.lines, miplib::defaults());
  const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
  // The false lets a search stop at the time limit; its bound and point are still checked.
  miplib::expect_host_answer(c.in, md, r, false, miplib::defaults());
  std::printf("variant %-12s %-8s wall %7.2f s  cpu %7.2f s  status %.0f  nodes %ld  fval %.10g  bound %.10g\n",
              c.variant.name.c_str(), c.in.name.c_str(), r.seconds, cpu, r.status, r.xnodes, r.fval, r.xzlbnd);
}

}  // namespace gates

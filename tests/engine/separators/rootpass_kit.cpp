#include "tests/engine/separators/rootpass_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/placeholder.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/cuts/cpool.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/sepstage.h"
#include "engine/mip/cutpool.h"
#include "engine/ipp/suproc.h"
#include "engine/mip/ipopt.h"
#include "engine/mip/locbra.h"
#include "engine/mip/mipblocks.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"
#include "tests/apps/miplib_kit.h"
#include "tests/engine/mip/mip_kit.h"
#include "tests/engine/mip/phase_kit.h"
#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/mpsref_kit.h"

namespace rootkit {

using namespace orbe;

namespace {

constexpr double kOpen = 1e20;  // a side or bound at or beyond this is open
constexpr double kPointTol = 1e-6;

double scale(double v) { return std::max(1.0, std::fabs(v)); }

// ---- the observer of the pool's stores ----
std::vector<Cut>* g_sink = nullptr;
void observe(const CutRow* c, int family) {
  if (g_sink == nullptr) return;
  Cut cut;
  for (int k = 1; k <= cutrow_nnz(c); ++k) {
    const int j = cutrow_index(c, k);
    cut.a[j] = cutrow_get(c, j);
  }
  cut.rhs = cutrow_rhs(c);
  cut.family = family;
  g_sink->push_back(cut);
}

// ---- x* ----
struct Optimum {
  std::vector<double> x;  // 1..n; empty when not established
  std::string why;        // why not
};

// The faults of the point x (1..n) against md at the optimum f.
std::vector<std::string> point_faults(const mpsref::Model& md, const std::vector<double>& x, double f) {
  std::vector<std::string> faults;
  std::vector<double> act(static_cast<std::size_t>(md.m) + 1, 0.0);
  double cx = md.objcn;
  for (int j = 1; j <= md.n; ++j) {
    const std::string name = "column " + std::to_string(j) + " (" + md.col_name[j] + ") at " + std::to_string(x[j]);
    if (md.lb[j] > -kOpen && x[j] < md.lb[j] - kPointTol * scale(md.lb[j])) faults.push_back(name + " below its bound");
    if (md.ub[j] < kOpen && x[j] > md.ub[j] + kPointTol * scale(md.ub[j])) faults.push_back(name + " above its bound");
    for (const auto& [i, v] : md.col[j]) act[i] += v * x[j];
    cx += md.cost[j] * x[j];
  }
  for (int i = 1; i <= md.m; ++i) {
    const double lo = md.row_lo[i], hi = md.row_up[i];
    const std::string name = "row " + std::to_string(i) + " (" + md.row_name[i] + ") at " + std::to_string(act[i]);
    if (lo > -kOpen && act[i] < lo - kPointTol * scale(lo)) faults.push_back(name + " below " + std::to_string(lo));
    if (hi < kOpen && act[i] > hi + kPointTol * scale(hi)) faults.push_back(name + " above " + std::to_string(hi));
  }
  if (std::fabs(cx - f) > kPointTol * scale(f))
    faults.push_back("c.x = " + std::to_string(cx) + " against the optimum " + std::to_string(f));
  return faults;
}

// The optimum of md at the settings of the set's end-to-end runs, its
// integer columns rounded, checked at f.
Optimum solve_for_optimum(const mpsref::Model& md, double f) {
  Optimum o;
  const miplib::HostRun r = miplib::solve_on_host(md);
  if (!r.returned) {
    o.why = "host error: " + r.errmessage;
    return o;
  }
  // A search stopped by its limit (3) still gives x* when its best point
  // checks at f* below.
  if ((r.status != 0 && r.status != 3) || r.x.size() < static_cast<std::size_t>(md.n)) {
    o.why = "the search ended with status " + std::to_string(r.status) + ": " + r.errmessage;
    return o;
  }
  std::vector<double> x(static_cast<std::size_t>(md.n) + 1, 0.0);
  for (int j = 1; j <= md.n; ++j) x[j] = md.integer[j] ? std::nearbyint(r.x[j - 1]) : r.x[j - 1];
  const std::vector<std::string> faults = point_faults(md, x, f);
  if (!faults.empty()) {
    o.why = "the rounded optimum is not feasible at f*:\n" + joined(faults);
    return o;
  }
  o.x = std::move(x);
  return o;
}

const Optimum& file_optimum(const netlib::Instance& in) {
  static std::map<std::string, Optimum> cache;
  const auto it = cache.find(in.name);
  if (it != cache.end()) return it->second;
  mpsref::Model md;
  Optimum o;
  const std::string problem = mpsref::read(in.file, md);
  if (!problem.empty()) {
    o.why = "the tests' reader: " + problem;
  } else {
    o = solve_for_optimum(md, in.optimum);
  }
  return cache.emplace(in.name, std::move(o)).first->second;
}

// A hand-made model in the terms of the tests' own reader.
mpsref::Model as_model(const lpkit::DenseLp& lp) {
  mpsref::Model md;
  md.name = "handmade";
  md.maximize = lp.maximise;
  md.m = lp.m;
  md.n = lp.n;
  const std::size_t m1 = static_cast<std::size_t>(lp.m) + 1, n1 = static_cast<std::size_t>(lp.n) + 1;
  md.row_name.assign(m1, "");
  md.row_type.assign(m1, 'L');
  md.rhs.assign(m1, 0.0);
  md.range.assign(m1, 0.0);
  md.ranged.assign(m1, false);
  md.row_lo.assign(m1, 0.0);
  md.row_up.assign(m1, 0.0);
  for (int i = 1; i <= lp.m; ++i) {
    md.row_name[i] = "r" + std::to_string(i);
    md.row_lo[i] = lp.rl[i];
    md.row_up[i] = lp.ru[i];
  }
  md.col_name.assign(n1, "");
  md.col.assign(n1, {});
  md.cost.assign(n1, 0.0);
  md.lb.assign(n1, 0.0);
  md.ub.assign(n1, 0.0);
  md.integer.assign(n1, false);
  for (int j = 1; j <= lp.n; ++j) {
    md.col_name[j] = "c" + std::to_string(j);
    for (int i = 1; i <= lp.m; ++i)
      if (lp.at(i, j) != 0.0) md.col[j].emplace_back(i, lp.at(i, j));
    md.cost[j] = lp.c[j];
    md.lb[j] = lp.lb[j];
    md.ub[j] = lp.ub[j];
    md.integer[j] = lp.type[j] != 0;
  }
  return md;
}

// The structural values of the LP point (the basic ones scattered first).
std::vector<double> lp_point() {
  xscatb();
  std::vector<double> x(static_cast<std::size_t>(xn) + 1, 0.0);
  for (int j = 1; j <= xn; ++j) x[j] = xx[j];
  return x;
}

double activity(const Coefs& a, const std::vector<double>& x) {
  double s = 0.0;
  for (const auto& [j, v] : a) s += v * (j < static_cast<int>(x.size()) ? x[j] : 0.0);
  return s;
}

// The fault of cut k of pass p at x ("" none).
std::string cut_fault(const Pass& p, std::size_t k, const std::vector<double>& x, double tol) {
  const Cut& c = p.cuts[k];
  const double v = activity(c.a, x);
  if (v <= c.rhs + tol * scale(c.rhs)) return "";
  std::ostringstream s;
  s << "pass " << p.number << ", cut " << k + 1 << " (family " << c.family << "): a.x* = " << v << " > " << c.rhs;
  return s.str();
}

// The fault of row r at x ("" none).
std::string row_fault(const Row& r, const std::vector<double>& x, double tol) {
  const double v = activity(r.a, x);
  if (!((r.lo > -kOpen && v < r.lo - tol * scale(r.lo)) || (r.hi < kOpen && v > r.hi + tol * scale(r.hi)))) return "";
  std::ostringstream s;
  s << "row " << r.index << ": a.x* = " << v << " outside [" << r.lo << ", " << r.hi << "]";
  return s.str();
}

}  // namespace

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

RootRun::~RootRun() { end(); }

int RootRun::apply(const Switches& sw) {
  end();
  sw_ = sw;
  history_.clear();
  lpkit::start();
  xlppre = -1;  // the root LP of the model as loaded, as the phase kit's
  xclict = sw.clict;
  ximpli = sw.impli;
  xcovct = sw.covct;
  xflwct = sw.flwct;
  xflwpa = sw.flwpa;
  xmirct = sw.mirct;
  xzhcut = sw.zhcut;
  xcored = sw.cored;
  xeucrd = sw.eucrd;
  xusepl = sw.usepl;
  if (sw.more) sw.more();
  xderpa();
  return 0;
}

int RootRun::begin() {
  if (!xipbeg(xmbase)) return xrtcod != 0 ? xrtcod : -1;
  started_ = true;
  xcpobs = observe;
  if (sw_.whole) return 0;
  xsupbg();
  return xrtcod;
}

int RootRun::start(const lpkit::DenseLp& lp, const Switches& sw) {
  xstar_.clear();
  maximise_ = lp.maximise;
  if (sw.xstar && !std::isnan(sw.fstar)) {
    md_ = as_model(lp);
    const Optimum o = solve_for_optimum(md_, sw.fstar);
    if (o.x.empty()) {
      ADD_FAILURE() << "no x* for the hand-made model: " << o.why;
      return kNoOptimum;
    }
    xstar_ = o.x;
    fstar_ = sw.fstar;
  }
  apply(sw);
  if (mipkit::load_mip(lp) != 0) return xrtcod;
  const int rc = phasekit::solve_relaxation(lp.maximise);
  if (rc != 0) return rc;
  return begin();
}

int RootRun::start_file(const std::string& name, const Switches& sw) {
  xstar_.clear();
  const std::vector<netlib::Instance> set = netlib::instances_of("miplib3");
  const auto in = std::find_if(set.begin(), set.end(), [&](const netlib::Instance& i) { return i.name == name; });
  if (in == set.end()) return kMissing;
  mpsref::Model md;
  if (const std::string problem = mpsref::read(in->file, md); !problem.empty()) {
    ADD_FAILURE() << name << ": " << problem;
    return kMissing;
  }
  maximise_ = md.maximize;
  md_ = md;
  if (sw.xstar) {
    const Optimum& o = file_optimum(*in);
    if (o.x.empty()) {
      ADD_FAILURE() << "no x* for " << name << ": " << o.why;
      return kNoOptimum;
    }
    xstar_ = o.x;
    fstar_ = in->optimum;
  }
  apply(sw);
  xlpmip = 1;
  xnwcon = 1;
  xfnmps = in->file.string();
  xinmps();
  if (xrtcod != 0) return xrtcod;
  const int rc = phasekit::solve_relaxation(md.maximize);
  if (rc != 0) return rc;
  return begin();
}

const Pass& RootRun::pass() {
  const SepCalls& c = xspcal;
  Pass p;
  p.number = ++xsuppn;
  p.x_before = lp_point();
  p.lp_before = xlpobj;
  const int m0 = xm;
  g_sink = &p.cuts;
  // Row classes and variable bounds; the tableau part; the activity bounds;
  // the reference stack count; the classic part.
  c.setrt();
  c.setvb();
  xnchg = 0;
  if (sw_.tableau) xsepta();
  if (xrtcod == 0) c.camap();
  if (xrtcod == 0) {
    xsupjr = xnjstk;
    xsepcl(xmbase);
  }
  g_sink = nullptr;
  p.rc = xrtcod;
  p.ertyp = xertyp;
  if (xertyp == 500) p.placeholder = xplnam.str();
  p.x_after = lp_point();
  p.lp_after = xlpobj;
  p.rows = rows_from(m0 + 1);
  p.would_stop = p.lp_before + xtolx >= p.lp_after && xnchg < 1;
  history_.push_back(std::move(p));
  return history_.back();
}

const Pass& RootRun::root() {
  Pass p;
  p.x_before = lp_point();
  p.lp_before = xlpobj;
  const int m0 = xm;
  g_sink = &p.cuts;
  xsupro(xmbase);
  g_sink = nullptr;
  p.rc = xrtcod;
  p.ertyp = xertyp;
  if (xertyp == 500) p.placeholder = xplnam.str();
  p.lp_after = xlpobj;
  if (xscflg > 1) {
    const int level = xoutlv;
    xoutlv = 0;
    xdscl1();
    xoutlv = level;
  }
  p.x_after = lp_point();
  p.rows = rows_from(m0 + 1);
  history_.push_back(std::move(p));
  return history_.back();
}

std::vector<std::string> RootRun::root_faults(double tol, int* moved) const {
  std::vector<std::string> faults;
  if (moved != nullptr) *moved = 0;
  if (xstar_.empty()) return faults;
  auto fault = [&](const std::string& s) {
    if (faults.size() < 20) faults.push_back(s);
  };
  // x* into the root bounds.
  std::vector<double> x = xstar_;
  int shifted = 0;
  for (int j = 1; j <= xn && j < static_cast<int>(x.size()); ++j) {
    const double v = std::min(std::max(x[j], xlb[j]), xub[j]);
    if (std::fabs(v - x[j]) > tol) {
      ++shifted;
      x[j] = v;
    }
  }
  if (moved != nullptr) *moved = shifted;
  // A feasible point of the model as given at f* is as good as x*.
  if (shifted > 0) {
    for (const std::string& f : point_faults(md_, x, fstar_)) fault("x* moved into the root bounds: " + f);
  }
  // Every row as root processing left it, and every cut.
  for (const Row& r : rows_from(1)) {
    if (r.index == xlbrow) continue;
    if (std::string f = row_fault(r, x, tol); !f.empty()) fault(f);
  }
  for (const Pass& p : history_) {
    for (std::size_t k = 0; k < p.cuts.size(); ++k) {
      if (std::string f = cut_fault(p, k, x, tol); !f.empty()) fault(f);
    }
  }
  return faults;
}

int RootRun::passes(int n) {
  int k = 0;
  while (k < n) {
    ++k;
    if (pass().rc != 0) break;
  }
  return k;
}

std::vector<Row> RootRun::rows_from(int first) const {
  std::vector<Row> rows;
  if (first > xm) return rows;
  rows.resize(static_cast<std::size_t>(xm - first) + 1);
  for (int i = first; i <= xm; ++i) {
    Row& r = rows[i - first];
    r.index = i;
    const double shift = xmrhs != nullptr ? xmrhs[i] : 0.0;
    const int s = xn + i;
    r.lo = xub[s] >= kOpen ? -kOpen : shift - xub[s];
    r.hi = xlb[s] <= -kOpen ? kOpen : shift - xlb[s];
  }
  for (int j = 1; j <= xn; ++j) {
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) {
      if (xia[k] >= first && xia[k] <= xm) rows[xia[k] - first].a[j] = xa[k];
    }
  }
  return rows;
}

std::vector<Row> RootRun::rows_above_xmold() const { return rows_from(xmold + 1); }

std::vector<std::string> RootRun::xstar_faults(double tol) const {
  std::vector<std::string> faults;
  if (xstar_.empty()) return faults;
  for (const Pass& p : history_) {
    for (std::size_t k = 0; k < p.cuts.size(); ++k) {
      if (std::string f = cut_fault(p, k, xstar_, tol); !f.empty()) faults.push_back(f);
    }
  }
  if (!started_) return faults;
  for (const Row& r : rows_above_xmold()) {
    if (std::string f = row_fault(r, xstar_, tol); !f.empty()) faults.push_back(f);
  }
  return faults;
}

void RootRun::end() {
  if (!started_) return;
  started_ = false;
  g_sink = nullptr;
  xcpobs = nullptr;
  if (xmmhdl != nullptr) xmmdel(xmmhdl);
  xbbphs = xsupbp;
  if (xipmgr != nullptr && xcutpl != 0) cpool_destroy(xipmgr, xcutpl);
  xcutpl = 0;
  xcpcut = 0;
  if (xipmgr != nullptr) xmmdel(xipmgr);
}

}  // namespace rootkit

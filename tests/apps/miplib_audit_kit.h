// tests/apps/miplib_audit_kit.h — the cut audit: every cut the pool stores
// during a host call, judged at the moment it is stored against points that
// no valid cut may remove.
//
// The road: one host call (the solve entry, in this process) at the default
// settings with LP preprocessing off (the engine's columns are the model's,
// in the file's order) and no initial heuristic (no cut-off during root
// processing), plus the output function on: the host function
// "orbeCallback" that the kit registers is called with the root LP's report
// before the integer phase starts, and there it puts the pool's observer
// xcpobs in place (the engine start of the call resets the observer, so it
// cannot be set before the call). Once root processing is over the callback
// asks the engine to stop: the separators store cuts only in root
// processing, and a second root processing runs only from an incumbent.
//
// At each store the observer reads the cut (a.x <= rhs over structural
// columns, as the pool stored it: scaled to integral coefficients and
// rounded) and the bounds of the columns as they stand, both in the model's
// own units (divided back by the column factors while the model is held
// scaled). A store made while an incumbent exists (|xzubnd| < xinf) is
// counted and not judged. The others are judged against the oracle's points
// that lie within those bounds: a point p violates the cut when
//   a.p - rhs > rel * max(1, |rhs|, sum |a_j p_j|).
// With `stop_outside` (one reference point of a public model) the audit
// ends, reported and not failed, at the first store whose bounds exclude the
// point: an optimality-based fixing (duality fixing) may remove it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/engine/simplex/netlib_kit.h"
#include "tests/support/mpsref_kit.h"

namespace audit {

using Point = std::vector<double>;  // the model's columns 1..n (index 0 unused)

// Every integer point of the box of md that satisfies its rows within 1e-9
// (relative to max(1, |side|)). Every column must be integer with finite
// bounds and the box hold at most `limit` points: otherwise no point comes
// back and a test failure is added.
std::vector<Point> feasible_points(const mpsref::Model& md, long limit = 2000000);

// x*: the best point of a host run at the kit's settings (no root
// processing, no cuts; miplib::kit()), integer columns rounded, and checked
// against md: bounds and rows within 1e-6 relative. When that run gives no
// point (a minute without an incumbent), the kit's run with root
// processing and every cut family off (miplib::families_off()) is asked.
// Empty with the reasons in `why` when neither gives one; `source` names
// the run that gave it.
Point reference_point(const mpsref::Model& md, std::string& why, std::string* source = nullptr);

struct Oracle {
  std::vector<Point> points;
  double rel = 1e-9;          // the violation tolerance's factor
  bool stop_outside = false;  // the audit ends once the (first) point leaves the bounds
};

// A cut a.x <= rhs offered to the phase's pool (through xcpadd, as the
// separators offer theirs) at the first store the audit sees; its store is
// then audited like any other.
struct Planted {
  std::map<int, double> a;  // column -> coefficient
  double rhs = 0.0;
  int family = 9;  // "mixing": no separator stores this id
};

struct Report {
  bool installed = false;      // the observer was in place before the phase's pool existed
  long stores = 0;             // cuts the pool stored
  long audited = 0;            // judged (no incumbent; the point within the bounds when stop_outside)
  long after_incumbent = 0;    // stored while an incumbent existed
  long after_stop = 0;         // stored after the audit stopped
  long scaled = 0;             // judged while the model was held scaled
  long pairs = 0;              // (cut, point within the bounds) pairs judged
  long violations = 0;         // such pairs that violate
  std::map<int, long> by_family;      // audited stores per family id
  std::map<int, long> faulty_family;  // violating pairs per family id
  std::vector<std::string> faults;    // the first violations, one line each
  std::vector<std::string> errors;    // stores the audit could not judge, the plant not offered
  bool stopped = false;
  std::string stop;            // why the audit stopped (store, column, value, bounds)
  bool returned = false;       // the host call returned (no host error)
  double status = -1.0;        // rastostatus of the result
  std::string summary(const std::string& name) const;  // one line of figures
};

// The audit's settings on top of the defaults.
const std::vector<std::string>& audit_lines();

// One host call of md at the defaults with audit_lines() and then `extra`,
// its stores judged against the oracle.
Report run(const mpsref::Model& md, const Oracle& oracle, const std::vector<std::string>& extra = {},
           const Planted* plant = nullptr);

// The public model's audit: x* of the kit's run as the only point, the
// violation factor 1e-6, the audit stopped (and reported) once a fixing
// puts x* outside the bounds; the figures on standard output and as the
// test's property "audit". Skips without the instance. `extra` lines go on
// top of the audit's settings; `label` names them in the figures.
void expect_public_audit(const netlib::Instance& in, const std::vector<std::string>& extra = {},
                         const std::string& label = "");

// Every cut family on at once, each by its own switch (the lines on top of
// the defaults).
const std::vector<std::string>& every_family();

}  // namespace audit

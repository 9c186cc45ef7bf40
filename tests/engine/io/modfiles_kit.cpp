/*
 * Takes a snapshot of the engine's global LP model and compares two such snapshots, so that a test
 * can tell whether a model stays the same across an export. A caller runs prepare first to bring
 * the globals to the export state, then take copies them into a Model that no longer depends on
 * them. differences turns two such copies into readable mismatch lines, which text joins for an
 * assertion message. trimmed_lines stands apart and reads a text file for checks of its layout.
 */
#include "tests/engine/io/modfiles_kit.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/blocks.h"
#include "engine/core/imr.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"

namespace modkit {

namespace {

constexpr double kInf = 1e20;

// Folds every open bound to exactly +-1e20, so that 1e30 in one model and 1e20 in the other
// compare equal.
double clamp_inf(double v) { return v >= kInf ? kInf : v <= -kInf ? -kInf : v; }

// With 17 significant digits two different doubles print differently, so a mismatch in the last
// bit still shows in the message.
std::string num(double v) {
  std::ostringstream o;
  o.precision(17);
  o << v;
  return o.str();
}

}  // namespace

int prepare() {
  using namespace orbe;
  xbdimr();
  if (xrtcod != 0) return xrtcod;
  xrstlp();
  xchklp();
  return xrtcod;
}

Model take() {
  using namespace orbe;
  Model md;
  md.m = xm;
  md.n = xn;
  md.nz = xnzero;
  md.mxj = xmxj;
  md.objcn = xobjcn;
  md.entries.resize(md.n + 1);
  md.cost.assign(md.n + 1, 0.0);
  md.lb.assign(md.n + 1, 0.0);
  md.ub.assign(md.n + 1, 0.0);
  md.integer.assign(md.n + 1, 0);
  md.binary.assign(md.n + 1, 0);
  for (int j = 1; j <= md.n; ++j) {
    for (int p = xjcp[j]; p < xjcp[j + 1]; ++p) md.entries[j].emplace_back(xia[p], xa[p]);
    // Row order makes the copy independent of the order in which the engine stores a column's
    // entries.
    std::sort(md.entries[j].begin(), md.entries[j].end());
    md.cost[j] = xcost[j];
    md.lb[j] = clamp_inf(xlb[j]);
    md.ub[j] = clamp_inf(xub[j]);
    md.integer[j] = (xkey[j] & kKeyInteger) ? 1 : 0;
    md.binary[j] = md.integer[j] && md.lb[j] == 0.0 && md.ub[j] == 1.0;
  }
  md.row_lo.assign(md.m + 1, 0.0);
  md.row_up.assign(md.m + 1, 0.0);
  for (int i = 1; i <= md.m; ++i) {
    // The logical's bounds are negated and swapped: with xlb = -4 and xub = 1e20 the row activity
    // lies in [-1e20, 4].
    md.row_lo[i] = -clamp_inf(xub[xn + i]);
    md.row_up[i] = -clamp_inf(xlb[xn + i]);
  }
  return md;
}

std::vector<std::string> differences(const Model& want, const Model& got, bool objcn) {
  std::vector<std::string> out;
  const auto add = [&out](const std::string& s) {
    if (out.size() < 12) out.push_back(s);
  };
  const auto counts = [&](const char* what, long long a, long long b) {
    if (a != b) add(std::string(what) + " " + std::to_string(a) + " became " + std::to_string(b));
  };
  counts("rows", want.m, got.m);
  counts("columns", want.n, got.n);
  counts("nonzeros", want.nz, got.nz);
  counts("integer columns", want.mxj, got.mxj);
  // The loops below index `got` with the sizes of `want`, so they may run only when the counts
  // agree.
  if (!out.empty()) return out;
  const auto value = [&](const std::string& what, double a, double b) {
    if (a != b) add(what + " " + num(a) + " became " + num(b));
  };
  for (int j = 1; j <= want.n; ++j) {
    const std::string c = "column " + std::to_string(j);
    const auto& a = want.entries[j];
    const auto& b = got.entries[j];
    if (a.size() != b.size()) {
      add(c + ": " + std::to_string(a.size()) + " entries became " + std::to_string(b.size()));
    } else {
      for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].first != b[k].first) add(c + ": entry in row " + std::to_string(a[k].first) + " moved");
        value(c + " row " + std::to_string(a[k].first), a[k].second, b[k].second);
      }
    }
    value(c + " cost", want.cost[j], got.cost[j]);
    value(c + " lower", want.lb[j], got.lb[j]);
    value(c + " upper", want.ub[j], got.ub[j]);
    if (want.integer[j] != got.integer[j]) add(c + ": integer mark changed");
    if (want.binary[j] != got.binary[j]) add(c + ": 0-1 changed");
  }
  for (int i = 1; i <= want.m; ++i) {
    const std::string r = "row " + std::to_string(i);
    const double lo = want.row_lo[i], up = want.row_up[i];
    const bool ranged = lo > -kInf && up < kInf && lo != up;
    const auto bound = [&](const char* side, double a, double b) {
      if (a == b) return;
      // The slack scales with the larger of the bound and the range width: for a row in [1, 1001]
      // the lower bound may move by 1e-12 * 1000 = 1e-9. Equality rows and one-sided rows get
      // none.
      if (ranged && std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(up - lo))) return;
      add(r + " " + side + " " + num(a) + " became " + num(b));
    };
    bound("lower", lo, got.row_lo[i]);
    bound("upper", up, got.row_up[i]);
  }
  if (objcn) value("objective constant", want.objcn, got.objcn);
  return out;
}

std::string text(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

std::vector<std::string> trimmed_lines(const std::string& path, std::vector<int>* widths) {
  std::ifstream in(path);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    // The width has to be taken before the blanks are stripped.
    if (widths) widths->push_back(static_cast<int>(line.size()));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.push_back(line);
  }
  return out;
}

}  // namespace modkit

#include "tests/engine/separators/clique_kit.h"

#include <cstdlib>
#include <set>
#include <sstream>

#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/activity.h"
#include "engine/mip/mipblocks.h"
#include "engine/separators/clique.h"
#include "engine/separators/sepstate.h"
#include "tests/engine/mip/bound_kit.h"

namespace cliquekit {

using namespace orbe;

void binaries(lpkit::DenseLp& lp) {
  for (int j = 1; j <= lp.n; ++j) {
    lp.type[j] = 1;
    lp.lb[j] = 0.0;
    lp.ub[j] = 1.0;
  }
}

int build(const lpkit::DenseLp& lp) {
  lpkit::fresh_engine();
  if (boundkit::node(lp) != 0) return xrtcod;
  xcamap();
  if (xrtcod != 0) return xrtcod;
  xdercl(xmbase);
  return xrtcod;
}

std::vector<Clique> cliques() {
  std::vector<Clique> out;
  for (int q = 1; q <= xnclq; ++q) out.emplace_back(xclar + xclrpt[q], xclar + xclrpt[q + 1]);
  return out;
}

std::vector<int> source_rows() { return std::vector<int>(xorowcl + 1, xorowcl + xnclq + 1); }

testing::AssertionResult layout_holds() {
  std::ostringstream why;
  if (xnclq > 0 && xclrpt[1] != 1) why << " xclrpt(1) " << xclrpt[1] << ";";
  // The members, clique by clique, and what each column's ranges must hold.
  std::vector<std::vector<int>> plus(xn + 1), minus(xn + 1);
  int members = 0;
  for (int q = 1; q <= xnclq; ++q) {
    if (xclrpt[q + 1] <= xclrpt[q]) why << " clique " << q << " empty;";
    std::set<int> seen;
    for (int k = xclrpt[q]; k < xclrpt[q + 1]; ++k) {
      const int lit = xclar[k], c = std::abs(lit);
      ++members;
      if (c < 1 || c > xn) {
        why << " clique " << q << " literal " << lit << " out of range;";
        continue;
      }
      if (!seen.insert(c).second) why << " clique " << q << " lists column " << c << " twice;";
      if (xjstat[c] != 0) why << " column " << c << " of clique " << q << " has status " << xjstat[c] << ";";
      if (!(xkey[c] & kKeySos)) why << " column " << c << " of clique " << q << " lacks the clique bit;";
      (lit > 0 ? plus : minus)[c].push_back(q);
    }
  }
  if (xclqfl != members) why << " xclqfl " << xclqfl << " not " << members << ";";
  if (xnclqe != members) why << " xnclqe " << xnclqe << " not " << members << ";";
  if (xclcpt[xn + 1] - 1 != members) why << " xclcpt(xn + 1) " << xclcpt[xn + 1] << ";";
  int at = 1;
  for (int c = 1; c <= xn; ++c) {
    if (xclcpt[c] != at) why << " xclcpt(" << c << ") " << xclcpt[c] << " not " << at << ";";
    std::vector<int> listed(xclac + xclcpt[c], xclac + xclcmt[c]);
    std::vector<int> want(plus[c].rbegin(), plus[c].rend());
    if (listed != want) why << " +" << c << " range wrong;";
    listed.assign(xclac + xclcmt[c], xclac + xclcpt[c + 1]);
    want.clear();
    for (auto it = minus[c].rbegin(); it != minus[c].rend(); ++it) want.push_back(-*it);
    if (listed != want) why << " -" << c << " range wrong;";
    at = xclcpt[c + 1];
  }
  const std::string s = why.str();
  if (s.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << s;
}

int true_literals(const Clique& q, const std::vector<double>& x, double tol) {
  int n = 0;
  for (int lit : q) n += lit > 0 ? (x[lit] > 1.0 - tol) : (x[-lit] < tol);
  return n;
}

double activity(const Clique& q, const std::vector<double>& x) {
  double s = 0.0;
  for (int lit : q) s += lit > 0 ? x[lit] : 1.0 - x[-lit];
  return s;
}

}  // namespace cliquekit

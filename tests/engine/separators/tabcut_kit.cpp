#include "tests/engine/separators/tabcut_kit.h"

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/model.h"
#include "engine/core/params.h"

namespace tabkit {

using namespace orbe;

lpkit::DenseLp equations(int m, int ny, unsigned seed, const std::vector<double>& values) {
  std::mt19937 gen(seed);
  lpkit::DenseLp lp(m, m + ny);
  std::vector<std::vector<double>> a(m + 1, std::vector<double>(m + ny, 0.0));
  for (int k = 1; k <= ny; ++k) {
    for (int t = 0; t < 3; ++t) a[1 + gen() % m][m + k - 1] = 0.5 * (1 + gen() % 3);
    lp.c[m + k] = 1.0 + gen() % 5;
    lp.ub[m + k] = 1.0;
  }
  for (int i = 1; i <= m; ++i) {
    a[i][i - 1] = 1.0;
    lp.type[i] = 1;
    lp.ub[i] = 10.0;
    const double b = i <= static_cast<int>(values.size()) ? values[i - 1] : equation_value(i);
    lp.row(i, b, b, a[i]);
  }
  return lp;
}

void families_off() {
  for (int* p : {&xgomct, &xlapct, &xlp2ct, &xcgoct, &xrasct, &xparct, &xpr2ct, &xscgct, &xmtrgo, &xmtlgo, &xmtrsp,
                 &xmtlsp, &xmtrt1, &xmtlt1, &xmtrt2, &xmtlt2, &xmtrt3, &xmtlt3})
    *p = 0;
}

std::string lists_differ(const CutPassContext* ctx) {
  std::vector<int> frac, integral;
  for (int i = 1; i <= xm; ++i) {
    const int j = ctx->savhead(i);
    if (j < 1 || j > xj) return "saved head " + std::to_string(i) + ": " + std::to_string(j);
    const std::int32_t key = ctx->savkey(j);
    if (j > xn || !(key & kKeyInteger) || (key & kKeyOutOfLp)) continue;
    const double v = ctx->savx(j);
    const double f = v - std::floor(v + 1e-6);
    if (f <= 1e-6 || 1.0 - f <= 1e-6) {
      integral.push_back(i);
    } else if (f > 0.05 && f < 0.95) {
      frac.push_back(i);
    }
  }
  if (ctx->nint != static_cast<int>(integral.size())) return "integral rows: " + std::to_string(ctx->nint);
  for (int t = 1; t <= ctx->nint; ++t)
    if (ctx->introws(t) != integral[t - 1]) return "integral row " + std::to_string(t);
  if (ctx->nfrac != static_cast<int>(frac.size())) return "fractional rows: " + std::to_string(ctx->nfrac);
  std::set<int> want(frac.begin(), frac.end()), got;
  for (int t = 1; t <= ctx->nfrac; ++t) {
    const int i = ctx->fracrows(t);
    got.insert(i);
    const double v = ctx->savx(ctx->savhead(i));
    if (std::fabs(ctx->rowfrac(i) - (v - std::floor(v + 1e-6))) > 1e-9) return "fraction of row " + std::to_string(i);
    if (t > 1 && ctx->rowfrac(ctx->fracrows(t - 1)) < ctx->rowfrac(i)) return "order at " + std::to_string(t);
  }
  if (got != want) return "fractional rows differ";
  return "";
}

}  // namespace tabkit

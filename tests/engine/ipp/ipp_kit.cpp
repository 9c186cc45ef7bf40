/*
 * Puts small models into the engine's global arrays and recomputes by plain loops what the tests
 * expect to find there. load() has to come first: the other functions that touch engine arrays
 * read the column ranges, row states, statuses and bounds it leaves behind. compact() then
 * reshapes that column file by hand. column_lists(), transpose() and brute() turn the stored
 * entries into sorted lists and activity ranges, which expect_activity() holds against the
 * engine's own sums. dense_row() and random_lp() work on the dense model alone.
 */
#include "tests/engine/ipp/ipp_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/ipp/ippstate.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/miplayout.h"
#include "engine/presolve/lpprep.h"
#include "engine/simplex/lpsetup.h"
#include "engine/simplex/lpstate.h"
#include "tests/engine/mip/mip_kit.h"

namespace ippkit {

using namespace orbe;

int load(const lpkit::DenseLp& lp, bool dual) {
  xadmem = 16;  // room for the integer blocks also when no column is integer
  if (mipkit::load_mip(lp) != 0) return xrtcod;
  xsense = lp.maximise ? -1.0 : 1.0;
  xminmx = lp.maximise ? "MAX" : "MIN";
  xrstlp();
  xchklp();
  if (xrtcod != 0) return xrtcod;
  if (dual) xlptyp = 2;
  if (mipkit::lay_out_lp() != 0) return xrtcod;
  xslbas();
  xsetxx();
  if (xrtcod != 0) return xrtcod;
  xacmip();
  if (xrtcod != 0) return xrtcod;
  xsetip(xmbase);
  if (xrtcod != 0) return xrtcod;
  for (int j = 1; j <= xn; ++j) {
    // The 0-1 bit is tested first, so a column that also carries the integer bit still gets 0.
    xjstat[j] = (xkey[j] & kKeyBinary) ? 0 : (xkey[j] & kKeyInteger) ? -2 : -1;
  }
  arrange_columns();
  return 0;
}

namespace {

// Range p0 .. p1 - 1 of xia/xa reordered: active rows first (positives,
// then negatives), then the others; xnenta and xjcm of column j.
void arrange(int j, int p0, int p1) {
  // Entries are copied out before any is written back, and each group keeps its stored order. With
  // p0 = 10 and the values 2 (inactive row), -1, 3 (active rows), the range becomes 3, -1, 2, so
  // xnenta is 2 and xjcm is 11. Without negatives xjcm points just behind the active part.
  std::vector<std::pair<int, double>> pos, neg, rest;
  for (int k = p0; k < p1; ++k) {
    auto e = std::make_pair(static_cast<int>(xia[k]), xa[k]);
    // The test also catches negative states, which a row has after its removal.
    if (xinact[xia[k]] < 2) {
      rest.push_back(e);
    } else if (xa[k] > 0) {
      pos.push_back(e);
    } else {
      neg.push_back(e);
    }
  }
  int k = p0;
  for (const auto* part : {&pos, &neg, &rest}) {
    for (const auto& e : *part) {
      xia[k] = e.first;
      xa[k] = e.second;
      ++k;
    }
  }
  xnenta[j] = static_cast<int>(pos.size() + neg.size());
  xjcm[j] = p0 + static_cast<int>(pos.size());
}

}  // namespace

void arrange_columns() {
  for (int j = 1; j <= xn; ++j) arrange(j, xjcp[j], xjcp[j + 1]);
}

// Expects a file not yet compacted: entries are gathered from the xjcp ranges only, and the result
// is written from position 1.
void compact(const std::vector<int>& removed) {
  std::vector<char> gone(xn + 1, 0);
  for (int j : removed) {
    gone[j] = 1;
    xstat[j] = -3;
    xjstat[j] = 7;
  }
  // Both parts are gathered in buffers first, because the new positions overlap the old ones and
  // writing in place would overwrite entries still to be read.
  std::vector<std::int32_t> front_rows, rows;
  std::vector<double> front_vals, vals;
  std::vector<int> starts(xn + 2);
  for (int j = 1; j <= xn; ++j) {
    // Starts count kept entries from zero. A removed column adds none, so its start equals the
    // next column's and its range is empty.
    starts[j] = static_cast<int>(rows.size());
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) {
      if (gone[j] || xinact[xia[k]] < 2) {
        front_rows.push_back(xia[k]);
        front_vals.push_back(xa[k]);
      } else {
        rows.push_back(xia[k]);
        vals.push_back(xa[k]);
      }
    }
  }
  starts[xn + 1] = static_cast<int>(rows.size());
  xaoff = static_cast<int>(front_rows.size());
  for (int k = 0; k < xaoff; ++k) {
    xia[k + 1] = front_rows[k];
    xa[k + 1] = front_vals[k];
  }
  for (std::size_t k = 0; k < rows.size(); ++k) {
    xia[xaoff + 1 + static_cast<int>(k)] = rows[k];
    xa[xaoff + 1 + static_cast<int>(k)] = vals[k];
  }
  // Moves the starts behind the front file: with xaoff = 3 and starts 0, 2, 2, 5 for three
  // columns, xjcp becomes 4, 6, 6, 9 and column 2 is empty.
  for (int j = 1; j <= xn + 1; ++j) xjcp[j] = xaoff + 1 + starts[j];
  xlpcpd = 1;
  for (int j = 1; j <= xn; ++j) {
    // Saved before arrange() overwrites it, which would give 0 for an empty range.
    const int n0 = xnenta[j];
    arrange(j, xjcp[j], xjcp[j + 1]);
    if (gone[j]) xnenta[j] = n0;  // stale, over an empty range
  }
}

Lists column_lists() {
  Lists cols(xn + 1);
  for (int j = 1; j <= xn; ++j) {
    for (int k = xjcp[j]; k < xjcp[j + 1]; ++k) cols[j].push_back({xia[k], xa[k]});
    // Sorting makes two files compare equal whatever order their entries are stored in.
    std::sort(cols[j].begin(), cols[j].end());
  }
  return cols;
}

// Row indices in `columns` must not exceed `rows`, as the result has just that many lists plus the
// unused list 0.
Lists transpose(const Lists& columns, int rows) {
  Lists out(rows + 1);
  for (std::size_t j = 1; j < columns.size(); ++j)
    for (const Entry& e : columns[j]) out[e.index].push_back({static_cast<int>(j), e.value});
  for (auto& l : out) std::sort(l.begin(), l.end());
  return out;
}

// Example: 2x1 - x2 with x1 in [0, 4], x2 in [1, inf) and shift 3. The upper side is -3 + 8 - 1 =
// 4, while the lower side has one infinite contribution from x2 and ends at -xinf.
Range brute(const std::vector<Entry>& row, double shift) {
  Range r;
  r.lo.value = r.hi.value = -shift;
  for (const Entry& e : row) {
    const int j = e.index;
    const double a = e.value;
    // A zero coefficient must not count an infinite bound as a contribution.
    if (a == 0.0 || xjstat[j] == 7) continue;
    const double l = xlb[j], u = xub[j];
    const bool linf = l <= -xinf, uinf = u >= xinf;
    const double at_min = a > 0 ? l : u, at_max = a > 0 ? u : l;
    const bool min_inf = a > 0 ? linf : uinf, max_inf = a > 0 ? uinf : linf;
    if (min_inf) {
      ++r.lo.inf;
    } else {
      r.lo.value += a * at_min;
    }
    if (max_inf) {
      ++r.hi.inf;
    } else {
      r.hi.value += a * at_max;
    }
  }
  // One infinite contribution makes the finite part meaningless, so it is replaced; the count
  // remains.
  if (r.lo.inf > 0) r.lo.value = -xinf;
  if (r.hi.inf > 0) r.hi.value = xinf;
  return r;
}

std::vector<Entry> dense_row(const lpkit::DenseLp& lp, int i) {
  std::vector<Entry> row;
  for (int j = 1; j <= lp.n; ++j)
    if (lp.at(i, j) != 0.0) row.push_back({j, lp.at(i, j)});
  return row;
}

void expect_activity(int i, const Range& r) {
  // The 1 added to the size of b keeps an absolute tolerance of 1e-9 near zero; at 1000 it is
  // about 1e-6.
  const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * (1.0 + std::fabs(b)); };
  EXPECT_EQ(xaminf[i], r.lo.inf) << "row " << i;
  EXPECT_EQ(xapinf[i], r.hi.inf) << "row " << i;
  EXPECT_TRUE(near(xam[i], r.lo.value)) << "row " << i << ": " << xam[i] << " " << r.lo.value;
  EXPECT_TRUE(near(xap[i], r.hi.value)) << "row " << i << ": " << xap[i] << " " << r.hi.value;
}

lpkit::DenseLp random_lp(std::mt19937& gen, int m, int n, double density) {
  lpkit::DenseLp lp(m, n);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double values[] = {1, 2, 3, 0.5};
  // Gives 0 to k - 1, so k must be positive; hence m has to be at least 1 where a row is picked
  // below.
  const auto pick = [&](int k) { return static_cast<int>(gen() % static_cast<unsigned>(k)); };
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= n; ++j)
      if (unit(gen) < density) lp.at(i, j) = (pick(2) ? -1.0 : 1.0) * values[pick(4)];
    // Whole numbers from -3 to 3, so limits of zero and of both signs occur.
    const double r = pick(7) - 3.0;
    switch (pick(5)) {
      case 0: lp.ru[i] = r; break;
      case 1: lp.rl[i] = r; break;
      case 2: lp.rl[i] = lp.ru[i] = r; break;
      case 3: lp.rl[i] = r; lp.ru[i] = r + 2.0; break;
      default: break;  // free
    }
  }
  // Every column in some row, so the model input keeps it.
  for (int j = 1; j <= n; ++j) {
    bool any = false;
    for (int i = 1; i <= m; ++i) any = any || lp.at(i, j) != 0.0;
    if (!any) lp.at(1 + pick(m), j) = pick(2) ? 1.0 : -2.0;
  }
  for (int j = 1; j <= n; ++j) {
    lp.c[j] = pick(5) - 2.0;
    // Case 4 is the 0-1 column; the default case is a general integer about half the time.
    switch (pick(6)) {
      case 0: lp.lb[j] = -lpkit::kInf; lp.ub[j] = lpkit::kInf; break;
      case 1: lp.lb[j] = -2.0; lp.ub[j] = lpkit::kInf; break;
      case 2: lp.lb[j] = -lpkit::kInf; lp.ub[j] = 3.0; break;
      case 3: lp.lb[j] = lp.ub[j] = 1.0; break;
      case 4: lp.lb[j] = 0.0; lp.ub[j] = 1.0; lp.type[j] = 1; break;
      default: lp.lb[j] = -1.0; lp.ub[j] = 4.0; lp.type[j] = pick(2); break;
    }
  }
  return lp;
}

}  // namespace ippkit

// Lifted cover cuts: the knapsacks of the model rows, their covers and
// lifting, the staging and the rounds.
#include "engine/separators/cover.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/blocks.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/memview.h"
#include "engine/core/model.h"
#include "engine/core/numeric.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/cuts/cpool.h"
#include "engine/ipp/ippstate.h"
#include "engine/ipp/rowcopy.h"
#include "engine/lu/lufile.h"
#include "engine/mip/nodelp.h"
#include "engine/presolve/lpprep.h"
#include "engine/separators/knapsack.h"
#include "engine/separators/sepstate.h"
#include "engine/separators/workspace.h"
#include "engine/simplex/lpaccess.h"
#include "engine/simplex/lpstate.h"

namespace orbe {

namespace {

inline constexpr int kCoverFamily = 4;  // the family "cover" of the cut pool

// The work blocks of one call (1-based). The int blocks hold two entries
// per element: mmf keeps the candidate list in its first half and F in its
// second, mmc2 keeps C2 in its first half and R in its second, so no list
// depends on the length of an LP solver array.
struct Blocks {
  double* ckoefz = nullptr;  // per column: the item's sort key
  double* ciwork = nullptr;  // per column: mark of the compared row
  double* crwork = nullptr;  // per column: coefficient of the compared row
  std::int32_t* qorgspz = nullptr;
  std::int32_t* qliftz = nullptr;
  std::int32_t* qorglift = nullptr;
  std::int32_t* cand = nullptr;
  std::int32_t* listf = nullptr;
  std::int32_t* listc2 = nullptr;
  std::int32_t* listr = nullptr;
};
Blocks b_;

// Item flags.
enum : std::uint8_t { kCompl = 1, kAtOne = 2, kInC1 = 4, kInCover = 8 };
std::vector<std::uint8_t> flags_;

double weight(int k) { return xdjsc[k]; }
int column(int k) { return b_.qorgspz[k]; }
double value(int k) { return xx[column(k)]; }

void debug_set(const char* title, const std::int32_t* list, int count) {
  xlogln(title);
  std::string line;
  for (int t = 1; t <= count; ++t) line += " " + std::to_string(column(list[t]));
  xlogln(line);
}

// ---- the knapsack of a row ----

// Builds the knapsack of row i into the items; false when the row does not
// qualify. longrow := 1 for a row of xmxknp entries or more.
bool knapsack_of_row(int i, int& longrow) {
  if (xinact[i] != 2 && xinact[i] != 3) return false;
  const int len = xrentr[i];
  if (len < 2) return false;
  const int first = xirp[i], last = first + len - 1;
  if (std::fabs(xar[first]) - std::fabs(xar[last]) <= xtolzr) return false;
  longrow = len >= xmxknp ? 1 : 0;
  if (longrow && xdebug >= 3)
    xlogln("  skip row " + std::to_string(i) + " nonz > xmxknp " + std::to_string(len) + " " + std::to_string(xmxknp));
  const int s = xn + i;
  double cap = 0.0, sign = 1.0;
  if (xub[s] >= xinf && xlb[s] > -xinf) {
    cap = xmrhs[i] - xlb[s];
  } else if (xub[s] < xinf && xlb[s] <= -xinf) {
    cap = xub[s] - xmrhs[i];
    sign = -1.0;
  } else {
    return false;
  }
  int items = 0, nonunit = 0;
  for (int k = first; k <= last; ++k) {
    const int j = xja[k];
    const double a = xar[k], c = sign * a;
    if ((xkey[j] & kKeyBinary) != 0) {
      ++items;
      xdjsc[items] = c;
      b_.qorgspz[items] = j;
      if (std::fabs(a - 1.0) > xdeps) ++nonunit;
    } else if (c > 0.0) {
      if (xlb[j] <= -xinf) return false;
      cap -= c * xlb[j];
    } else {
      if (xub[j] >= xinf) return false;
      cap -= c * xub[j];
    }
  }
  if (items < 2 || nonunit == 0) return false;
  for (int k = 1; k <= items; ++k) {
    flags_[k] = 0;
    if (xdjsc[k] < 0.0) {
      cap -= xdjsc[k];
      xdjsc[k] = -xdjsc[k];
      flags_[k] = kCompl;
    }
  }
  xcvnit = items;
  xcvcap = cap;
  return true;
}

// ---- lifting ----

// Shell sort of the gathered items 1 .. n by non-increasing |ratio|, gaps
// 2^q - 1.
void sort_by_ratio(int n) {
  int gap = 1;
  while (gap <= n) gap *= 2;
  gap -= 1;
  while (gap > 0) {
    for (int t = gap + 1; t <= n; ++t) {
      const double r = xpi2[t], p = xpi[t], w = xpi3[t];
      const std::int32_t k = xchgst[t];
      int u = t;
      while (u > gap && std::fabs(xpi2[u - gap]) < std::fabs(r)) {
        xpi2[u] = xpi2[u - gap];
        xpi[u] = xpi[u - gap];
        xpi3[u] = xpi3[u - gap];
        xchgst[u] = xchgst[u - gap];
        u -= gap;
      }
      xpi2[u] = r;
      xpi[u] = p;
      xpi3[u] = w;
      xchgst[u] = k;
    }
    gap = (gap - 1) / 2;
  }
}

// ---- staging ----

// ---- the duplicate tests' indexes ----
//
// A cut can match only a staged cut with its first column and its entry
// count, and only an appended row with its entry count and its smallest
// column (the row then holds exactly the cut's columns). Each index lists
// the first stage positions, or the rows, of one key in increasing order,
// so the first match is the one a walk over all of them would meet; a cut
// is compared with the few of its key, not with the whole round.
using Buckets = std::unordered_map<std::uint64_t, std::vector<int>>;
std::uint64_t bucket_key(int a, int b) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}
struct StageIndex {
  Buckets cuts;    // (first column, entries) -> first stage positions
  int nzstg = 0;   // the stage length the index is in step with
};
StageIndex staged_;
struct RowIndex {
  Buckets rows;    // (entries, smallest column) -> rows above xmold
  int m = -1;      // xm and xmold when it was built
  int mold = -1;
};
RowIndex appended_;

// The stage's index, rebuilt when the stage is not the one it was made for.
void index_stage() {
  if (staged_.nzstg == xnzstg) return;
  staged_.cuts.clear();
  for (int pos = 1; pos <= xnzstg;) {
    const int first = pos, t = xrowi[pos];
    while (pos <= xnzstg && xrowi[pos] == t) ++pos;
    staged_.cuts[bucket_key(xcoli[first], pos - first)].push_back(first);
  }
  staged_.nzstg = xnzstg;
}

// The rows above xmold that a cut may match, by their key.
void index_rows() {
  appended_.rows.clear();
  for (int i = xmold + 1; i <= xm; ++i) {
    const int len = xrentr[i];
    if (xinact[i] < 2 || len <= 0) continue;
    int low = xja[xirp[i]];
    for (int k = xirp[i] + 1; k < xirp[i] + len; ++k) low = std::min(low, xja[k]);
    appended_.rows[bucket_key(len, low)].push_back(i);
  }
  appended_.m = xm;
  appended_.mold = xmold;
}

// Whether the cut matches staged cut t (same columns in the same order,
// values within xtolzr, nz entries).
bool matches_staged(int t_first, int nz) {
  int pos = t_first;
  const int t = xrowi[t_first];
  for (int k = 1; k <= xcvnit; ++k) {
    if (b_.qliftz[k] == 0) continue;
    if (pos > xnzstg || xrowi[pos] != t || xcoli[pos] != column(k) ||
        std::fabs(xluval[pos] - b_.qliftz[k]) > xtolzr)
      return false;
    ++pos;
  }
  return pos - t_first == nz && (pos > xnzstg || xrowi[pos] != t);
}

// Whether the cut matches appended row i (nz entries, coefficient sum s);
// its columns are marked in ciwork/crwork while compared.
bool matches_row(int i, int nz, double s) {
  const int len = xrentr[i];
  if (len != nz) return false;
  const int first = xirp[i];
  double rs = 0.0;
  for (int k = first; k < first + len; ++k) rs += xar[k];
  if (std::fabs(rs - s) > xtolin) return false;
  for (int k = first; k < first + len; ++k) {
    b_.ciwork[xja[k]] = 1.0;
    b_.crwork[xja[k]] = xar[k];
  }
  bool same = true;
  for (int k = 1; k <= xcvnit && same; ++k) {
    if (b_.qliftz[k] == 0) continue;
    const int j = column(k);
    same = b_.ciwork[j] == 1.0 && std::fabs(b_.crwork[j] - b_.qliftz[k]) <= xtolin;
  }
  for (int k = first; k < first + len; ++k) {
    b_.ciwork[xja[k]] = 0.0;
    b_.crwork[xja[k]] = 0.0;
  }
  return same;
}

}  // namespace

void xuplif(double r, int& z) {
  xrtcod = 0;
  z = 0;
  int n = 0;
  for (int k = 1; k <= xcvnit; ++k) {
    if (b_.qliftz[k] <= 0 || weight(k) > r + xtolin) continue;
    ++n;
    xpi[n] = b_.qliftz[k];
    xpi3[n] = weight(k);
    xpi2[n] = xpi[n] / xpi3[n];
    xchgst[n] = k;
  }
  if (n >= 2) sort_by_ratio(n);
  double best = 0.0;
  xknaps(n, r, xtolzr, best);
  z = static_cast<int>(std::lround(best));
  if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xuplif: rc, ertyp ", xrtcod, xertyp, z});
}

void xtifcp(int mode) {
  xrtcod = 0;
  int nz = 0;
  double s = 0.0;
  if (mode == 4) {
    double act = 0.0;
    for (int k = 1; k <= xcvnit; ++k) act += b_.qliftz[k] * value(k);
    if (act <= xcvrhs + xtolin) return;
  } else {
    for (int k = 1; k <= xcvnit; ++k) {
      if (b_.qliftz[k] == 0) continue;
      ++nz;
      s += b_.qliftz[k];
    }
  }
  if (xnzstg > 0 && xrowi[1] != 1) {
    xrtcod = 6;
    xertyp = 2100;
    return;
  }
  // The cut's first and smallest columns.
  int first = 0, low = 0;
  for (int k = 1; k <= xcvnit; ++k) {
    if (b_.qliftz[k] == 0) continue;
    if (first == 0) first = column(k);
    low = low == 0 ? column(k) : std::min(low, column(k));
  }
  index_stage();
  if (mode != 4) {
    // Duplicates among this round's cuts.
    const auto staged = staged_.cuts.find(bucket_key(first, nz));
    if (staged != staged_.cuts.end()) {
      for (int pos : staged->second) {
        if (!matches_staged(pos, nz)) continue;
        const int t = xrowi[pos];
        xy2[t] = std::min(xy2[t], xcvrhs);
        return;
      }
    }
    // Duplicates among the cut rows appended earlier.
    if (appended_.m != xm || appended_.mold != xmold) index_rows();
    const auto rows = appended_.rows.find(bucket_key(nz, low));
    if (rows != appended_.rows.end()) {
      for (int i : rows->second) {
        if (!matches_row(i, nz, s)) continue;
        if (xcvrhs < -xlb[xn + i]) xlb[xn + i] = -xcvrhs;
        return;
      }
    }
  }
  ++xcvncu;
  int count = 0;
  for (int k = 1; k <= xcvnit; ++k)
    if (b_.qliftz[k] != 0) ++count;
  // Limits: the cuts, the model's entries, the stage's room.
  if (xcvncu >= xmmax) {
    --xcvncu;
    if (xoutlv >= 3) xlogln(" - xtifcp: not enough space for all cover cuts !");
    xrtcod = 1;
    return;
  }
  if (static_cast<std::int64_t>(xnzstg) + xnzero + xcvnit >= xnzmax ||
      static_cast<std::int64_t>(xnzstg) + count > xnenmx) {
    --xcvncu;
    if (xoutlv >= 3) xlogln(" - xtifcp: not enough space for all cover nozeros ! ");
    xrtcod = 1;
    return;
  }
  const int start = xnzstg + 1;
  for (int k = 1; k <= xcvnit; ++k) {
    if (b_.qliftz[k] == 0) continue;
    ++xnzstg;
    xrowi[xnzstg] = xcvncu;
    xcoli[xnzstg] = column(k);
    xluval[xnzstg] = b_.qliftz[k];
  }
  staged_.cuts[bucket_key(first, count)].push_back(start);
  staged_.nzstg = xnzstg;
  xy1[xcvncu] = -xinf;
  xy2[xcvncu] = xcvrhs;
}

void xnwcov(int mode, int longrow) {
  const int n = xcvnit;
  const double b = xcvcap;
  for (int pass = 1; pass <= 2; ++pass) {
    // 1-2. Classification.
    xrtcod = 0;
    double cap = b;
    int nc = 0;
    for (int k = 1; k <= n; ++k) {
      flags_[k] &= static_cast<std::uint8_t>(~kAtOne);
      const double v = value(k);
      const bool compl_ = (flags_[k] & kCompl) != 0;
      const double far = compl_ ? 1.0 - v : v;  // the item's own value
      double key = v;
      if (far <= xtolin) {
        if (mode == 3) {
          b_.cand[++nc] = k;
          key = compl_ ? 1.0 - v : v;
        }
      } else if (far >= 1.0 - xtolin) {
        flags_[k] |= kAtOne;
        cap -= weight(k);
      } else {
        b_.cand[++nc] = k;
        key = pass == 1 ? std::fabs(0.5 - v) : v;
      }
      b_.ckoefz[column(k)] = key;
    }
    if (nc == 0) continue;
    // 3. Candidates by non-increasing key, ties in row order.
    if (nc >= 2) {
      if (xdebug >= 3) xlogfm("(A,I8)", {" - xnwcov: Zu sort. Elem. in N\\{L+U} ", nc});
      std::stable_sort(b_.cand + 1, b_.cand + nc + 1,
                       [](int x, int y) { return b_.ckoefz[column(x)] > b_.ckoefz[column(y)]; });
    }
    // 4. C1.
    for (int k = 1; k <= n; ++k) flags_[k] &= static_cast<std::uint8_t>(~(kInC1 | kInCover));
    double sum = 0.0;
    int t = 0;
    while (t < nc && (t == 0 || sum <= cap + xtolin)) {
      const int k = b_.cand[++t];
      flags_[k] |= kInC1;
      sum += weight(k);
    }
    if (sum <= cap + xtolin) {
      if (xdebug >= 3) xlogln(" - xnwcov: Abbr. 2: i = n + 1");
      continue;
    }
    // 5. The cover, made minimal in item order.
    double sum2 = 0.0;
    for (int k = 1; k <= n; ++k) {
      b_.qliftz[k] = 0;
      b_.qorglift[k] = 0;
      if ((flags_[k] & (kInC1 | kAtOne)) != 0) {
        flags_[k] |= kInCover;
        sum2 += weight(k);
      }
    }
    for (int k = 1; k <= n; ++k) {
      if ((flags_[k] & kInCover) == 0 || sum2 - weight(k) <= b + xtolin) continue;
      flags_[k] &= static_cast<std::uint8_t>(~(kInCover | kInC1));
      sum2 -= weight(k);
      if ((flags_[k] & kAtOne) != 0) {
        cap += weight(k);
        flags_[k] &= static_cast<std::uint8_t>(~kAtOne);
      }
    }
    // 6. F, C1, C2 and R.
    int nf = 0, nc2 = 0, nr = 0, nc1 = 0;
    for (int k = 1; k <= n; ++k) {
      if ((flags_[k] & kInCover) == 0) {
        if (b_.ckoefz[column(k)] <= 0.0)
          b_.listr[++nr] = k;
        else
          b_.listf[++nf] = k;
      } else if ((flags_[k] & kAtOne) == 0) {
        b_.qliftz[k] = b_.qorglift[k] = 1;
        ++nc1;
      } else {
        b_.listc2[++nc2] = k;
      }
    }
    xcvrhs = nc1 - 1;
    if (xdebug >= 3) {
      std::vector<std::int32_t> c1{0};
      for (int k = 1; k <= n; ++k)
        if (b_.qorglift[k] == 1) c1.push_back(k);
      debug_set("Die Menge C1", c1.data(), nc1);
      debug_set("Die Menge F", b_.listf, nf);
      debug_set("Die Menge C2", b_.listc2, nc2);
      debug_set("Die Menge R", b_.listr, nr);
      std::string line = "constraint vor dem liften: ";
      for (int k = 1; k <= n; ++k)
        if (b_.qorglift[k] == 1) line += " +x" + std::to_string(column(k));
      line += " <= " + std::to_string(static_cast<int>(xcvrhs));
      xlogln(line);
    }
    // 7. Lifting: up on F, down on C2, up on R.
    bool abandoned = false;
    if (longrow == 0) {
      const auto lift_up = [&](const std::int32_t* list, int count) {
        for (int u = 1; u <= count; ++u) {
          const int k = list[u];
          const double r = cap - weight(k);
          int z = 0;
          if (r > 0.0) {
            xuplif(r, z);
            if (xrtcod != 0) {
              xrtcod = 0;
              return;
            }
          }
          if (z < xcvrhs) b_.qliftz[k] = static_cast<int>(xcvrhs) - z;
        }
      };
      lift_up(b_.listf, nf);
      for (int u = 1; u <= nc2 && !abandoned; ++u) {
        const int k = b_.listc2[u];
        cap += xtolin + weight(k);
        int z = 0;
        xuplif(cap, z);
        if (xrtcod != 0) {
          xrtcod = 0;
          abandoned = true;
        } else if (z > 0 && z > xcvrhs) {
          b_.qliftz[k] = z - static_cast<int>(xcvrhs);
          xcvrhs = z;
        }
      }
      if (abandoned) return;
      lift_up(b_.listr, nr);
    } else {
      for (int u = 1; u <= nc2; ++u) {
        b_.qliftz[b_.listc2[u]] = 1;
        xcvrhs += 1.0;
      }
    }
    // 8. The cut found.
    if (xdebug >= 3) {
      std::string seq = "Verwendete Lifting-Sequence";
      xlogln(seq);
      std::string line;
      for (int u = 1; u <= nf; ++u) line += " " + std::to_string(column(b_.listf[u]));
      for (int u = 1; u <= nc2; ++u) line += " " + std::to_string(column(b_.listc2[u]));
      for (int u = 1; u <= nr; ++u) line += " " + std::to_string(column(b_.listr[u]));
      xlogln(line);
      xlogln("Gefundene constraint");
      line.clear();
      for (int k = 1; k <= n; ++k)
        if (b_.qliftz[k] > 0) line += " +" + std::to_string(b_.qliftz[k]) + "*x" + std::to_string(column(k));
      line += " <= " + std::to_string(static_cast<int>(xcvrhs));
      xlogln(line);
    }
    // 9. Complementing undone; staged.
    int positive = 0;
    for (int k = 1; k <= n; ++k)
      if (b_.qliftz[k] > xtolzr) ++positive;
    if (positive < 2) continue;
    for (int k = 1; k <= n; ++k) {
      if ((flags_[k] & kCompl) == 0 || b_.qliftz[k] == 0) continue;
      xcvrhs -= b_.qliftz[k];
      b_.qliftz[k] = -b_.qliftz[k];
    }
    xtifcp(mode);
    if (xrtcod != 0) break;
  }
  if (xdebug >= 3) xlogfm("(A,T30,2I8)", {" - xnwcov: rc, ertyp ", xrtcod, xertyp});
}

namespace {

// The end of a call: the borrowed LP arrays the knapsacks used cleared, the
// flags dropped, xfresp as at entry, the trace.
void finish(int fresp) {
  for (int k = 1; k <= xmxknp && xwork != nullptr; ++k) xwork[k] = 0;
  for (int k = 1; k <= xmxknp && xy != nullptr; ++k) xy[k] = 0.0;
  flags_.clear();
  flags_.shrink_to_fit();
  staged_ = StageIndex{{}, -1};
  appended_ = RowIndex{};
  xfresp = fresp;
  if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {" - xcover: rc, ert, added cuts", xrtcod, xertyp, xncovc});
}

// The LP solved again; false when that failed or did not end optimal.
bool resolve(double* base) {
  xlufdm = 1;
  xslvlp(base);
  return xrtcod == 0 && lpsta == 0;
}

}  // namespace

bool xcvblk(double* base) {
  // The fourteen blocks, packed behind the laid-out memory.
  xmxknp = std::min(xmmax, 500);
  const std::int64_t kn = static_cast<std::int64_t>(xmxknp) + 1;
  WsBlock ws[] = {{"cminz", kn},          {"cpsignz", kn},      {"cwsignz", kn},   {"ccrcz", kn},
                  {"ccrpz", kn},          {"ckoefz", xjmax + 1}, {"ciwork", xnmax}, {"crwork", xnmax},
                  {"cskliftz", xmmax},    {"qorgspz", xnmax},   {"qliftz", xnmax}, {"qorglift", xnmax},
                  {"mmf", xnmax},         {"mmc2", xnmax}};
  std::int64_t end = 0;
  if (!xwsreg(ws, 14, end)) {
    xrtcod = 1;
    xertyp = 19;
    xmemmb = static_cast<int>(xceitl(static_cast<double>(end) * 8.0 / 1048576.0)) + 10;
    return false;
  }
  xfresp = static_cast<int>(std::max<std::int64_t>(0, xmelem - end - 1));
  if (xdebug >= 2) xprlay();
  // Their addresses; the compare marks and the item flags clear.
  const auto reals = [base](const WsBlock& w) { return base1<double>(base + (w.start - 1)); };
  const auto ints = [base](const WsBlock& w) { return base1<std::int32_t>(base + (w.start - 1)); };
  xknpwa[0] = reals(ws[0]);
  xknpwa[1] = reals(ws[2]);
  xknpwa[2] = reals(ws[3]);
  xknpwa[3] = reals(ws[4]);
  xknpwa[4] = reals(ws[1]);
  b_.ckoefz = reals(ws[5]);
  b_.ciwork = reals(ws[6]);
  b_.crwork = reals(ws[7]);
  b_.qorgspz = ints(ws[9]);
  b_.qliftz = ints(ws[10]);
  b_.qorglift = ints(ws[11]);
  b_.cand = ints(ws[12]);
  b_.listf = b_.cand + xnmax;
  b_.listc2 = ints(ws[13]);
  b_.listr = b_.listc2 + xnmax;
  for (int j = 1; j <= xnmax; ++j) b_.ciwork[j] = b_.crwork[j] = 0.0;
  flags_.assign(static_cast<std::size_t>(xnmax) + 1, 0);
  return true;
}

void xcvrnd(int mode) {
  xcvncu = 0;
  xnzstg = 0;
  staged_.cuts.clear();
  staged_.nzstg = 0;
  index_rows();
  for (int i = 1; i <= xmold; ++i) {
    int longrow = 0;
    if (!knapsack_of_row(i, longrow)) continue;
    xnwcov(mode, longrow);
    if (xrtcod >= 2) return;
    xrtcod = 0;
  }
}

void xcover(double* base) {
  const int fresp = xfresp;
  // 1-2. The work blocks and their addresses, the mode, the LP.
  if (!xcvblk(base)) return;
  const int mode = xcovlv < 2 ? 4 : (xcovlv == 3 ? 3 : 0);
  xrtcod = 0;
  if (!resolve(base)) return finish(fresp);
  int total = 0;
  for (;;) {
    // 3. A round over the rows before IP preprocessing.
    xscatb();
    const double z0 = xlpobj;
    xcvrnd(mode);
    if (xrtcod >= 2) return finish(fresp);
    // 5. The hand-over.
    if (xdebug >= 3 && xcvncu > 0) xlogfm("(A,T46,I31)", {"  (project lifted) cover cuts added", xcvncu});
    xncovc += xcvncu;
    const int staged = xcvncu;
    if (xcvncu > 0) {
      if (xusepl == 1) {
        xcpadc(kCoverFamily);
      } else {
        const int m0 = xm;
        xaprow();
        if (xrtcod == 6) break;
        xcrimr();
        xncovc += (xm - m0) - xcvncu;
        xcvncu = xm - m0;
      }
    }
    // 6. The LP again; the stop rules.
    if (!resolve(base)) break;
    total += xcvncu;
    xfunaf = xlpobj;
    if (xusepl == 1) break;  // the LP point does not change: one round
    if (xcovlv <= 2 && xlpobj - z0 <= xtolx) break;
    if (xcovlv == 3 && staged == 0) break;
    if (xrowfl != 0) break;
  }
  // 7. The count line of the appended rows.
  if (xusepl == 0 && xoutlv >= 2 && total > 0) xlogfm("(1X,A,T46,I31)", {"  cover cuts added", total});
  finish(fresp);
}

}  // namespace orbe

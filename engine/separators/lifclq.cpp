// Lifted clique cuts: the set-packing marks, the neighbour lists of the
// conflict graph, its triangles and their extension to maximal cliques.
#include "engine/separators/lifclq.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
#include "engine/separators/sepstate.h"
#include "engine/separators/workspace.h"

namespace orbe {

namespace {

inline constexpr int kCliqueFamily = 3;               // the family "clique" of the cut pool
inline constexpr std::int32_t kSetPacking = 0x8000;  // on the row's logical
inline constexpr std::int32_t kRowSeen = 0x200;      // on xrkey, cleared by the marking

enum Status { kGoOn = 0, kFinished = -1, kFull = 2 };

// The workspace and the state of one call (arrays 1-based).
struct State {
  std::int32_t* zeile = nullptr;   // container markers: rows 1 .. xm, cliques xm + q
  std::int32_t* mit = nullptr;     // per column: the last triangle node it neighbours
  std::int32_t* ele = nullptr;     // 2-4 the triangle, 5 .. the candidates
  std::int32_t* nbptr = nullptr;   // per column: start of its list in nbof
  std::int32_t* nbent = nullptr;   // per column: length; 0 not built, -1 empty
  std::int32_t* skip = nullptr;    // stack of excluded positions (1: sentinel)
  std::int32_t* nclst = nullptr;   // per position: 0 in, -p excluded by p, -1 branching
  std::int32_t* naba = nullptr;    // per column: temporary mark
  std::int32_t* clrowi = nullptr;  // generated cuts: cut number per member
  std::int32_t* clcoli = nullptr;  // generated cuts: column per member
  std::int32_t* nbof = nullptr;    // the neighbour lists
  std::int64_t cap = 0;            // length of nbof
  std::int64_t fill = 1;           // next free position of nbof
  int gen = 1;                     // next free position of the generated-cut list
  int nz = 0;                      // staged entries
  int cuts = 0;                    // staged cuts
  int number = 0;                  // cut numbers given
  int cand_end = 4;                // last candidate position in ele
  int top = 1;                     // stack height
  // Level switches.
  bool frac_ac = true, frac_b = true, violated_only = true, drop_unviolated = false, five = true;
  std::vector<int> touched;        // columns whose mit was set
  std::vector<std::int32_t> copy;  // a neighbour list being walked
  // The generated-cut list by column: per column its last entry, per entry
  // the one before it of the same column (0: none), so that the cuts of a
  // column are walked by decreasing cut number.
  std::vector<std::int32_t> gen_last, gen_prev;
};
State s_;

bool binary(int j) { return (xkey[j] & kKeyBinary) != 0; }
bool packing(int r) { return (xkey[xn + r] & kSetPacking) != 0; }
bool node_fractional(int j) { return xx[j] > xtolin && xx[j] < 1.0 - xtolin; }
bool nbr_fractional(int j) { return xx[j] >= xtolin && xx[j] <= 1.0 - xtolin; }

// The uncomplemented cliques of column j: xclac(first .. last - 1) > 0.
bool has_cliques(int j) { return xclcpt != nullptr && xnclq > 0 && j <= xn; }

void reset_store() {
  for (int j = 1; j <= xn; ++j) s_.nbent[j] = 0;
  s_.fill = 1;
}

// Builds column j's neighbour list.
void xclnbr(int j) {
  const std::int64_t K = s_.cap;
  const int first = xjcp[j], len = xnenta[j];
  if (len > 0 && static_cast<std::int64_t>(len - 1) * (xrentr[xia[first]] - 1) + s_.fill >= K) reset_store();
  std::int64_t start = s_.fill;
  const auto lose = [&]() {
    for (std::int64_t t = start; t < s_.fill; ++t) s_.naba[s_.nbof[t]] = 0;
    reset_store();
    start = 1;
  };
  const auto add = [&](int k) {
    if (k == j || !binary(k) || s_.naba[k] != 0) return;
    if (s_.frac_b && !nbr_fractional(k)) return;
    s_.naba[k] = 1;
    s_.nbof[s_.fill++] = k;
  };
  for (int e = first; e < first + len; ++e) {
    const int r = xia[e];
    if (K <= s_.fill + xrentr[r]) lose();
    if (!packing(r)) continue;
    for (int t = xirp[r]; t < xirp[r] + xrentr[r]; ++t) add(xja[t]);
  }
  if (has_cliques(j)) {
    for (int t = xclcpt[j]; t < xclcmt[j]; ++t) {
      const int q = xclac[t];
      if (q <= 0) continue;
      if (K <= (xclrpt[q + 1] - xclrpt[q]) + s_.fill) lose();
      for (int u = xclrpt[q]; u < xclrpt[q + 1]; ++u)
        if (xclar[u] > 0) add(xclar[u]);
    }
  }
  for (std::int64_t t = start; t < s_.fill; ++t) s_.naba[s_.nbof[t]] = 0;
  if (s_.fill == start) {
    s_.nbent[j] = -1;
  } else {
    s_.nbptr[j] = static_cast<std::int32_t>(start);
    s_.nbent[j] = static_cast<std::int32_t>(s_.fill - start);
  }
}

// Column j's list, built when needed, copied into `out`.
void list_of(int j, std::vector<std::int32_t>& out) {
  out.clear();
  if (s_.nbent[j] == 0) xclnbr(j);
  if (s_.nbent[j] <= 0) return;
  out.assign(s_.nbof + s_.nbptr[j], s_.nbof + s_.nbptr[j] + s_.nbent[j]);
}

// Stages the clique of the positions 2 .. cand_end with mark 0.
int emit() {
  int members = 0;
  for (int p = 2; p <= s_.cand_end; ++p)
    if (s_.nclst[p] == 0) ++members;
  if (xmmax - xm - s_.cuts <= 0 || (xnenmx - s_.gen) - 0.1 * xnenmx <= 0 ||
      static_cast<std::int64_t>(s_.gen) + members > xnenmx || static_cast<std::int64_t>(s_.nz) + members > xnenmx)
    return kFull;
  ++s_.cuts;
  ++s_.number;
  double sum = 0.0;
  const int nz0 = s_.nz;
  for (int p = 2; p <= s_.cand_end; ++p) {
    if (s_.nclst[p] != 0) continue;
    const int c = s_.ele[p];
    sum += xx[c];
    s_.clrowi[s_.gen] = s_.number;
    s_.clcoli[s_.gen] = c;
    s_.gen_prev.push_back(s_.gen_last[c]);
    s_.gen_last[c] = s_.gen;
    ++s_.gen;
    ++s_.nz;
    xrowi[s_.nz] = s_.cuts;
    xcoli[s_.nz] = c;
    xluval[s_.nz] = 1.0;
  }
  xy1[s_.cuts] = -xinf;
  xy2[s_.cuts] = 1.0;
  if (s_.drop_unviolated && sum < 1.0 - xtolin) {
    --s_.cuts;
    s_.nz = nz0;
  }
  return kGoOn;
}

// The next branch of the enumeration (see the header of xclext).
int backtrack() {
  while (s_.top > 1 && s_.nclst[s_.skip[s_.top]] == -1) s_.nclst[s_.skip[s_.top--]] = 0;
  if (s_.top <= 1) return kFinished;
  const int p = -s_.nclst[s_.skip[s_.top]];
  while (s_.top > 1 && s_.nclst[s_.skip[s_.top]] == -p) s_.nclst[s_.skip[s_.top--]] = 0;
  s_.nclst[p] = -1;
  s_.skip[++s_.top] = p;
  return kGoOn;
}

// Extends the triangle in ele(2 .. 4) by its common neighbours and emits
// the maximal cliques of the candidates, walking in lexicographic order of
// the candidates (sorted by decreasing LP value) the branches in which the
// positions that excluded others are left out in turn: every maximal clique
// is among them, none comes twice, and one that is not maximal comes only
// after a clique that holds it.
int xclext() {
  // 1-2. The candidates: neighbours of all three nodes.
  s_.cand_end = 4;
  s_.top = 1;
  s_.skip[1] = 0;
  int prev = 0;
  for (int i = 2; i <= 4; ++i) {
    const int node = s_.ele[i];
    list_of(node, s_.copy);
    for (int k : s_.copy) {
      if (k == s_.ele[2] || k == s_.ele[3] || k == s_.ele[4]) continue;
      if (s_.mit[k] != prev) continue;
      if (prev == 0) s_.touched.push_back(k);
      s_.mit[k] = node;
      if (i == 4) s_.ele[++s_.cand_end] = k;
    }
    prev = node;
  }
  for (int k : s_.touched) s_.mit[k] = 0;
  s_.touched.clear();
  for (int p = 2; p <= s_.cand_end; ++p) s_.nclst[p] = 0;
  // 3. By decreasing LP value, ties in order.
  std::stable_sort(s_.ele + 5, s_.ele + s_.cand_end + 1, [](int x, int y) { return xx[x] > xx[y]; });
  // 4. The triangle alone.
  if (s_.cand_end == 4) return emit();
  // 5. The enumeration.
  int p = 4, made = 0;
  for (;;) {
    if (s_.five && made > 4) return kGoOn;
    for (int i = p + 1; i <= s_.cand_end; ++i) {
      if (s_.nclst[i] != 0) continue;
      list_of(s_.ele[i], s_.copy);
      for (int k : s_.copy) s_.naba[k] = 1;
      for (int j = i + 1; j <= s_.cand_end; ++j) {
        if (s_.nclst[j] != 0 || s_.naba[s_.ele[j]] != 0) continue;
        s_.nclst[j] = -i;
        s_.skip[++s_.top] = j;
      }
      for (int k : s_.copy) s_.naba[k] = 0;
    }
    const int number = s_.number;
    int status = emit();
    if (status == kGoOn) status = backtrack();
    if (s_.number != number) ++made;
    if (status != kGoOn) return status;
    p = s_.skip[s_.top];
  }
}

// Whether a generated cut holds a, b and c: a cut number that the lists of
// all three columns share (each list by decreasing number, a cut listing a
// column once).
bool generated(int a, int b, int c) {
  int pa = s_.gen_last[a], pb = s_.gen_last[b], pc = s_.gen_last[c];
  while (pa != 0 && pb != 0 && pc != 0) {
    const int na = s_.clrowi[pa], nb = s_.clrowi[pb], nc = s_.clrowi[pc];
    if (na == nb && nb == nc) return true;
    const int low = std::min({na, nb, nc});
    if (na > low) pa = s_.gen_prev[pa];
    if (nb > low) pb = s_.gen_prev[pb];
    if (nc > low) pc = s_.gen_prev[pc];
  }
  return false;
}

// Marks the containers of column j through `f(index)`: its set-packing rows
// (index r) and its uncomplemented cliques (index xm + q).
template <class F>
void containers(int j, F f) {
  for (int e = xjcp[j]; e < xjcp[j] + xnenta[j]; ++e)
    if (packing(xia[e])) f(xia[e]);
  if (has_cliques(j))
    for (int t = xclcpt[j]; t < xclcmt[j]; ++t)
      if (xclac[t] > 0) f(xm + xclac[t]);
}

// Steps 3a-3e for the columns a; false when the search must stop.
bool search() {
  std::vector<std::int32_t> nbrs;
  for (int a = 1; a <= xn; ++a) {
    if (!binary(a) || xnenta[a] <= 2 || s_.nbent[a] < 0) continue;
    if (s_.frac_ac && !node_fractional(a)) continue;
    list_of(a, nbrs);
    if (nbrs.empty()) continue;
    int count_a = xnenta[a];
    containers(a, [&](int idx) {
      s_.zeile[idx] = 1;
      if (idx > xm) ++count_a;
    });
    bool stop = false;
    for (std::size_t ib = 0; ib < nbrs.size() && !stop; ++ib) {
      const int b = nbrs[ib];
      if (s_.frac_b && !node_fractional(b)) continue;
      int common = 0, own = 0;
      containers(b, [&](int idx) {
        if (s_.zeile[idx] > 0) {
          ++common;
          s_.zeile[idx] = b;
        } else {
          ++own;
          s_.zeile[idx] = -b;
        }
      });
      // A triangle through b needs a container of b's own.
      if (count_a - common <= 0 || own == 0) continue;
      for (std::size_t ic = ib + 1; ic < nbrs.size(); ++ic) {
        const int c = nbrs[ic];
        if (s_.frac_ac && !node_fractional(c)) continue;
        bool rejected = false, adjacent = false;
        containers(c, [&](int idx) {
          if (s_.zeile[idx] == b) rejected = true;
          if (s_.zeile[idx] == -b) adjacent = true;
        });
        if (rejected || !adjacent) continue;
        if (s_.gen > 1 && generated(a, b, c)) break;
        if (s_.violated_only && xx[a] + xx[b] + xx[c] <= 1.0 - xtolin) break;
        if (xmmax - xm - s_.cuts <= 0) {
          stop = true;
          break;
        }
        s_.ele[1] = 0;
        s_.ele[2] = a;
        s_.ele[3] = b;
        s_.ele[4] = c;
        if (xclext() == kFull) {
          stop = true;
          break;
        }
      }
    }
    containers(a, [&](int idx) { s_.zeile[idx] = 0; });
    if (stop) return false;
  }
  return true;
}

}  // namespace

void xlcgnl(std::vector<std::vector<int>>& cuts) {
  cuts.clear();
  int number = 0;
  for (int t = 1; t < s_.gen; ++t) {
    if (s_.clrowi[t] != number) {
      number = s_.clrowi[t];
      cuts.emplace_back();
    }
    cuts.back().push_back(s_.clcoli[t]);
  }
}

void xmkclq() {
  if (xclmrk == 0)
    for (int j = 1; j <= xn; ++j) xkey[j] &= ~kSetPacking;
  const bool scaled = xscflg >= 2;
  for (int i = xclmrk + 1; i <= xm; ++i) {
    const int s = xn + i;
    xrkey[i] &= ~kRowSeen;
    xkey[s] &= ~kSetPacking;
    const int len = xrentr[i];
    if (len <= 0 || xinact[i] < 0 || xstat[s] < -1) continue;
    const int first = xirp[i], last = first + len - 1;
    const double rf = scaled ? xdscal[s] : 1.0;
    const auto coef = [&](int t) { return scaled ? xar[t] / rf * xdscal[xja[t]] : xar[t]; };
    const double a1 = coef(first), an = coef(last);
    const double up = xlb[s] > -xinf ? (xmrhs[i] - xlb[s]) / rf : xinf;
    const double lo = xub[s] < xinf ? (xmrhs[i] - xub[s]) / rf : -xinf;
    int sign = 0;
    if (up < xinf && std::fabs(up - 1.0) <= xtolzr && std::fabs(a1 - 1.0) <= xtolzr && std::fabs(an - 1.0) <= xtolzr)
      sign = 1;
    else if (lo > -xinf && std::fabs(lo + 1.0) <= xtolzr && std::fabs(a1 + 1.0) <= xtolzr &&
             std::fabs(an + 1.0) <= xtolzr)
      sign = -1;
    if (sign == 0) continue;
    bool ok = true;
    for (int t = first; t <= last && ok; ++t) ok = binary(xja[t]) && xar[t] * sign > 0.0;
    if (ok) xkey[s] |= kSetPacking;
  }
  xclmrk = xm;
}

void xlifcl(double* base) {
  const int fresp = xfresp;
  // 1. The workspace; the neighbour store as long as memory allows.
  WsBlock ws[12] = {{"xzeile", static_cast<std::int64_t>(xm) + xmncli},
                    {"xmit", xnmax},
                    {"xele", xjmax},
                    {"xnbptr", xnmax},
                    {"xnbent", xnmax},
                    {"xskip", xjmax},
                    {"xvorg", xjmax},
                    {"xnclst", xjmax},
                    {"xnaba", xnmax},
                    {"xclrowi", xnenmx},
                    {"xclcoli", xnenmx},
                    {"xnbof", 0}};
  std::int64_t end = 0;
  bool fits = false;
  for (int f : {3, 2, 1}) {
    xlcfac = f;
    ws[11].len = static_cast<std::int64_t>(f) * xnzmax;
    if (xwsreg(ws, 12, end)) {
      fits = true;
      break;
    }
  }
  if (!fits) {
    xrtcod = 1;
    xertyp = 19;
    xmemmb = static_cast<int>(xceitl(static_cast<double>(end) * 8.0 / 1048576.0)) + 10;
    xrowfl = 1;
    return;
  }
  xfresp = static_cast<int>(std::max<std::int64_t>(0, xmelem - end - 1));
  if (xdebug >= 2) xprlay();
  const auto ints = [base](const WsBlock& w) { return base1<std::int32_t>(base + (w.start - 1)); };
  s_.zeile = ints(ws[0]);
  s_.mit = ints(ws[1]);
  s_.ele = ints(ws[2]);
  s_.nbptr = ints(ws[3]);
  s_.nbent = ints(ws[4]);
  s_.skip = ints(ws[5]);
  s_.nclst = ints(ws[7]);
  s_.naba = ints(ws[8]);
  s_.clrowi = ints(ws[9]);
  s_.clcoli = ints(ws[10]);
  s_.nbof = ints(ws[11]);
  s_.cap = ws[11].len;
  // 2. Levels, clean arrays, the set-packing marks.
  const int level = xnocct;
  s_.frac_ac = level <= 2;
  s_.frac_b = level <= 3;
  s_.violated_only = level <= 2;
  s_.drop_unviolated = level >= 4;
  s_.five = level <= 3;
  for (int j = 1; j <= xn; ++j) {
    s_.nbent[j] = 0;
    s_.naba[j] = 0;
    s_.mit[j] = 0;
  }
  for (std::int64_t k = 1; k <= ws[0].len; ++k) s_.zeile[k] = 0;
  s_.fill = 1;
  s_.nz = 0;
  s_.gen = 1;
  s_.cuts = 0;
  s_.number = 0;
  s_.touched.clear();
  s_.gen_last.assign(static_cast<std::size_t>(xn) + 1, 0);
  s_.gen_prev.assign(1, 0);
  xrtcod = 0;
  xmkclq();
  // 3. The triangles.
  search();
  // 4-6. The hand-over.
  xnzstg = s_.nz;
  const int cuts = s_.cuts;
  if (cuts == 0) {
    xfresp = fresp;
    return;
  }
  if (xoutlv >= 2) xlogfm("(1X,A,T46,I31)", {"  lifted clique cuts added", cuts});
  if (xusepl == 1) {
    xcpadc(kCliqueFamily);
    xnlcli += cuts;
  } else {
    const int m0 = xm;
    xaprow();
    if (xrtcod != 0) {
      xfresp = fresp;
      return;
    }
    xnlcli += xm - m0;
    xcrimr();
    if (xrowfl != 0) {
      xfresp = fresp;
      return;
    }
  }
  xlufdm = 1;
  xslvlp(base);
  xfresp = fresp;
}

}  // namespace orbe

// The dependent-row step of the aggregator: the rank of the active equality
// rows by a sparse factorization of their columns (singleton peeling, a
// triangular pre-pass, a threshold elimination of the columns left and a
// null-vector test of every row left without a pivot); the rows without a
// pivot are linear combinations of the others and leave the model, and
// their right-hand sides must agree with the combination.
//
// Row marks: 1 for a row that is not a candidate (or that a peeled column
// took), 1 + q for the pivot row of the q-th pivot of the pivot list, 0 for
// a candidate row without a pivot and -1 for one through which a column was
// found to depend on the pivots so far; "below 1" thus means "candidate
// without a pivot". Every pivot column of the list holds its pivot entry
// first, then its other entries, at candbeg[j] .. candbeg[j] + candlen[j] -
// 1: in the column file for the pivots of the triangular pre-pass, in the
// slots after nz for the reduced columns of the elimination. Pivot columns
// of the triangular pre-pass have no entry in the pivot rows of earlier
// pivots, reduced columns none in any earlier pivot row, so the list is a
// triangular factor in list order.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/presolve/kaldr/aggregator.h"

namespace orbe {

namespace {

constexpr std::int64_t kMaxCount = 2147483647;

// Column states until the elimination; afterwards the state array holds the
// position of a deferred column in the deferred list (0 for the others).
constexpr std::int32_t kRejected = -1;
constexpr std::int32_t kFree = 0;
constexpr std::int32_t kUsed = 1;  // during the peeling: a column whose candidate part shrank
constexpr std::int32_t kPivot = 2;

// A binary heap of pivot positions (1-based slots heap[1..size]); `larger`
// puts the largest position on top, else the smallest.
struct PositionHeap {
  std::int32_t* heap = nullptr;
  std::int32_t size = 0;
  bool larger = false;

  bool before(std::int32_t a, std::int32_t b) const { return larger ? a > b : a < b; }
  void push(std::int32_t q) {
    std::int32_t at = ++size;
    while (at > 1 && before(q, heap[at / 2])) {
      heap[at] = heap[at / 2];
      at /= 2;
    }
    heap[at] = q;
  }
  std::int32_t pop() {
    const std::int32_t top = heap[1];
    const std::int32_t last = heap[size--];
    std::int32_t at = 1;
    for (;;) {
      std::int32_t child = 2 * at;
      if (child > size) break;
      if (child < size && before(heap[child + 1], heap[child])) ++child;
      if (!before(heap[child], last)) break;
      heap[at] = heap[child];
      at = child;
    }
    if (size > 0) heap[at] = last;
    return top;
  }
};

struct DepRows {
  PresolveContext& ctx;
  const std::int32_t m, n, nz;
  std::int32_t& colcap;
  std::int32_t *colbeg, *colend;
  const std::int32_t *rowbeg, *rowend;
  std::int32_t *candbeg, *candlen, *rowcount;
  ArrayDesc& rowind;
  const std::int32_t* colind;
  ArrayDesc& colval;
  std::int32_t *statcol, *statrow;
  const double* b;
  const std::int32_t* rowtype;
  std::int32_t *rowmark, *list;
  double* w;
  std::int32_t *index, *wmark, *pivots, *colstate;
  double* y;
  std::int32_t& rc;

  std::int32_t* ri = nullptr;  // the column file's storage (it may move when it grows)
  double* cv = nullptr;
  std::int32_t E = 0;          // candidate rows still without a pivot of their own (peeled rows leave)
  std::int32_t npiv = 0;       // pivots in the list
  std::int32_t ntri = 0;       // of which the triangular pre-pass found the first ntri
  std::int32_t next = 0;       // first free slot for reduced columns
  std::int32_t nlist = 0;      // rows listed in the work vector
  std::int32_t deferred = 0;   // columns in the deferred list
  PositionHeap heap{};         // pivot positions still to apply (storage: the row half of `list`)

  void storage() {
    ri = slots_of<std::int32_t>(rowind);
    cv = slots_of<double>(colval);
  }
  std::int32_t cand_end(std::int32_t j) const { return candbeg[j] + candlen[j] - 1; }
  // The list position of row i's pivot, or 0.
  std::int32_t position(std::int32_t i) const { return rowmark[i] >= 2 ? rowmark[i] - 1 : 0; }
  // The list position of column c when it is a pivot of the triangular
  // pre-pass, else 0: its first candidate slot names the pivot row.
  std::int32_t triangular_position(std::int32_t c) const {
    if (candlen[c] <= 0) return 0;
    const std::int32_t q = position(ri[candbeg[c]]);
    return q >= 1 && q <= ntri && pivots[q] == c ? q : 0;
  }
  void make_pivot(std::int32_t j, std::int32_t row) {
    pivots[++npiv] = j;
    rowmark[row] = 1 + npiv;
  }

  // ---- 1.-2. candidates and candidate parts ----

  void candidates() {
    for (std::int32_t i = 1; i <= m; ++i) {
      rowmark[i] = rowtype[i] != 0 || statrow[i] < -1 ? 1 : 0;
      E += rowmark[i] == 0;
      rowcount[i] = 0;
      w[i] = 0.0;
      y[i] = 0.0;
      wmark[i] = 0;
    }
  }

  // Moves the entries of rows with mark 0 to the front of column j's active
  // part (in their order); returns their number.
  std::int32_t partition(std::int32_t j) {
    std::int32_t at = colbeg[j];
    for (std::int32_t s = colbeg[j]; s <= colend[j]; ++s) {
      if (rowmark[ri[s]] != 0) continue;
      std::swap(ri[s], ri[at]);
      std::swap(cv[s], cv[at]);
      ++at;
    }
    return at - colbeg[j];
  }

  void candidate_parts() {
    for (std::int32_t j = 1; j <= n; ++j) {
      colstate[j] = kFree;
      candbeg[j] = colbeg[j];
      candlen[j] = 0;
      if (statcol[j] < -1) continue;
      candlen[j] = partition(j);
      for (std::int32_t s = candbeg[j]; s <= cand_end(j); ++s) ++rowcount[ri[s]];
    }
  }

  // ---- 3. singleton peeling ----

  void peel() {
    std::int32_t count = 0;
    for (std::int32_t j = 1; j <= n; ++j)
      if (candlen[j] == 1) list[++count] = j;
    for (std::int32_t at = 1; at <= count; ++at) {
      const std::int32_t j = list[at];
      if (candlen[j] != 1) continue;
      // Its one candidate row: the first of its active part with mark 0.
      std::int32_t i = 0;
      for (std::int32_t s = colbeg[j]; s <= colend[j] && i == 0; ++s)
        if (rowmark[ri[s]] == 0) i = ri[s];
      if (i == 0) continue;
      --E;
      colstate[j] = kPivot;  // a pivot that the list does not hold: its row takes part no more
      rowmark[i] = 1;
      for (std::int32_t s = rowbeg[i]; s <= rowend[i]; ++s) {
        const std::int32_t k = colind[s];
        if (--candlen[k] == 1) list[++count] = k;
        if (colstate[k] == kFree) colstate[k] = kUsed;
      }
    }
    // The shortened columns drop the taken rows behind their candidate part.
    for (std::int32_t j = 1; j <= n; ++j) {
      if (colstate[j] != kUsed) continue;
      colstate[j] = kFree;
      candlen[j] = partition(j);
    }
  }

  // ---- 5. triangular pre-pass ----

  // Count buckets of the candidate rows: heads per count in list[1..n],
  // links per row in index (next) and wmark (previous; 0 at the head, -1
  // outside every bucket).
  void bucket_in(std::int32_t i) {
    const std::int32_t c = rowcount[i];
    index[i] = list[c];
    wmark[i] = 0;
    if (list[c] != 0) wmark[list[c]] = i;
    list[c] = i;
  }
  void bucket_out(std::int32_t i) {
    if (wmark[i] < 0) return;
    const std::int32_t before = wmark[i], after = index[i];
    if (before == 0)
      list[rowcount[i]] = after;
    else
      index[before] = after;
    if (after != 0) wmark[after] = before;
    wmark[i] = -1;
  }

  // The pivot column of row i: among its free columns the one of the
  // shortest candidate part (the first on equal lengths) whose entry in row
  // i reaches max(0.01 of the part's largest magnitude, PIVATOL); a column
  // that fails is rejected and the next one tried. 0 when none is left.
  std::int32_t choose(std::int32_t i) {
    for (;;) {
      std::int32_t k = 0;
      for (std::int32_t s = rowbeg[i]; s <= rowend[i]; ++s) {
        const std::int32_t c = colind[s];
        if (colstate[c] == kFree && (k == 0 || candlen[c] < candlen[k])) k = c;
      }
      if (k == 0) return 0;
      std::int32_t at = 0;
      double largest = 0.0;
      for (std::int32_t s = candbeg[k]; s <= cand_end(k); ++s) {
        largest = std::max(largest, std::fabs(cv[s]));
        if (ri[s] == i) at = s;
      }
      if (at != 0 && std::fabs(cv[at]) >= std::max(0.01 * largest, ctx.PIVATOL)) {
        std::swap(ri[at], ri[candbeg[k]]);
        std::swap(cv[at], cv[candbeg[k]]);
        return k;
      }
      colstate[k] = kRejected;
    }
  }

  void triangular() {
    std::int32_t smallest = n + 1, largest = 0;
    for (std::int32_t c = 1; c <= n; ++c) list[c] = 0;
    for (std::int32_t i = 1; i <= m; ++i) {
      wmark[i] = -1;
      if (rowmark[i] != 0 || rowcount[i] <= 0) continue;
      bucket_in(i);
      smallest = std::min(smallest, rowcount[i]);
      largest = std::max(largest, rowcount[i]);
    }
    for (std::int32_t current = smallest; current <= largest;) {
      const std::int32_t i = list[current];
      if (i == 0) {
        ++current;
        continue;
      }
      // 5.1.
      const std::int32_t k = choose(i);
      // 5.2: the scan goes on from the next count.
      current = std::max(0, current - 1 - rowcount[i]) + 1;
      // 5.3: row i's columns are used; their other rows lose one count.
      for (std::int32_t s = rowbeg[i]; s <= rowend[i]; ++s) {
        const std::int32_t c = colind[s];
        if (colstate[c] >= kUsed) continue;
        colstate[c] = kUsed;
        for (std::int32_t t = candbeg[c]; t <= cand_end(c); ++t) {
          const std::int32_t r = ri[t];
          if (r == i || wmark[r] < 0) continue;
          bucket_out(r);
          if (--rowcount[r] > 0) bucket_in(r);
        }
      }
      // 5.4.-5.5.
      if (k != 0) {
        make_pivot(k, i);
        colstate[k] = kPivot;
      }
      bucket_out(i);
    }
    for (std::int32_t i = 1; i <= m; ++i) wmark[i] = 0;
    ntri = npiv;
  }

  // ---- 7. elimination of one column ----

  // Grows the column file so that a reduced column fits behind `next`;
  // false (rc -2) when that cannot be had.
  bool room() {
    if (static_cast<std::int64_t>(colcap) >= static_cast<std::int64_t>(next) + m) return true;
    const std::int64_t want = m + static_cast<std::int64_t>(colcap) + colcap / 2;
    if (want > kMaxCount) {
      rc = -2;
      return false;
    }
    colcap = static_cast<std::int32_t>(want);
    arrresize(rowind, colcap);
    arrresize(colval, colcap);
    if (rowind.count != colcap || colval.count != colcap) {
      rc = -2;
      return false;
    }
    storage();
    return true;
  }

  // Adds v to row i's entry of the work vector, listing the row (and the
  // position of its pivot) when it is new.
  void scatter(std::int32_t i, double v) {
    if (wmark[i] != 0) {
      w[i] += v;
      return;
    }
    wmark[i] = 1;
    index[++nlist] = i;
    w[i] = v;
    if (const std::int32_t q = position(i); q != 0) heap.push(q);
  }

  // Column j reduced by the pivots of the list (7.2-7.5) and stored after
  // `next`, then its pivot chosen (7.6-7.7) among the stored entries above
  // max(0.01 M, floor) for the largest magnitude M: the row of the smallest
  // count, the larger magnitude on equal counts. True when j became a
  // pivot; otherwise the stored column is dropped and row `found` (when not
  // 0) gets mark -1. A column above PIVXTOL that only the floor refuses is
  // not shown dependent by that: it is deferred, so that the null vectors
  // (without the floor) look at it again. False with rc -2 when the file
  // cannot grow.
  bool factor(std::int32_t j, std::int32_t found, double floor) {
    // 7.2.
    heap.larger = false;
    for (std::int32_t s = candbeg[j]; s <= cand_end(j); ++s) {
      scatter(ri[s], cv[s]);
      --rowcount[ri[s]];
    }
    // 7.3: the pivots in list order, each where the vector has an entry at
    // its pivot row (an entry it creates lies in a later pivot's row).
    while (heap.size > 0) {
      const std::int32_t p = pivots[heap.pop()];
      const std::int32_t first = candbeg[p];
      const double mu = w[ri[first]] / cv[first];
      if (mu == 0.0) continue;
      for (std::int32_t s = first + 1; s <= cand_end(p); ++s) scatter(ri[s], -mu * cv[s]);
    }
    // 7.4.
    if (!room()) return false;
    // 7.5: the entries of rows without a pivot, in list order.
    const std::int32_t start = next;
    double M = 0.0;
    for (std::int32_t t = 1; t <= nlist; ++t) {
      const std::int32_t i = index[t];
      if (rowmark[i] < 1 && std::fabs(w[i]) > ctx.TZER) {
        ri[next] = i;
        cv[next] = w[i];
        M = std::max(M, std::fabs(w[i]));
        ++next;
      }
      wmark[i] = 0;
      w[i] = 0.0;
    }
    nlist = 0;
    for (std::int32_t s = start; s < next; ++s)
      if (std::fabs(cv[s]) < ctx.TRABS * M) cv[s] = 0.0;
    // 7.6.-7.7.
    std::int32_t best = 0;
    if (M > ctx.PIVXTOL) {
      const double tau = std::max(0.01 * M, floor);
      for (std::int32_t s = start; s < next; ++s) {
        if (std::fabs(cv[s]) <= tau) continue;
        if (best == 0 || rowcount[ri[s]] < rowcount[ri[best]] ||
            (rowcount[ri[s]] == rowcount[ri[best]] && std::fabs(cv[s]) > std::fabs(cv[best])))
          best = s;
      }
    }
    if (best == 0) {
      next = start;
      if (found != 0) rowmark[found] = -1;
      if (M > ctx.PIVXTOL) colstate[j] = ++deferred;
      return false;
    }
    std::swap(ri[best], ri[start]);
    std::swap(cv[best], cv[start]);
    candbeg[j] = start;
    candlen[j] = next - start;
    make_pivot(j, ri[start]);
    return true;
  }

  // Step 7: the columns by ascending candidate length (pivot columns and
  // empty ones skipped) while rows remain without a pivot; every other
  // column is deferred, its state its position in the deferred list.
  void eliminate() {
    for (std::int32_t j = 1; j <= n; ++j) {
      list[j] = j;
      colstate[j] = colstate[j] == kPivot ? 0 : std::max(candlen[j], 0);
    }
    heapsrt(n, list, colstate);
    std::int32_t at = 1;
    while (at <= n && colstate[list[at]] == 0) ++at;
    for (std::int32_t j = 1; j <= n; ++j) colstate[j] = 0;
    for (std::int32_t i = 1; i <= m; ++i) rowcount[i] = statrow[i] > -2 ? rowend[i] - rowbeg[i] + 1 : 0;
    std::int32_t R = E - npiv;
    for (; at <= n && R > 0 && npiv < E; ++at) {
      const std::int32_t j = list[at];
      std::int32_t found = 0;
      for (std::int32_t s = candbeg[j]; s <= cand_end(j) && found == 0; ++s)
        if (rowmark[ri[s]] == 0) found = ri[s];
      if (found == 0) {
        colstate[j] = ++deferred;
        continue;
      }
      --R;
      factor(j, found, ctx.PIVATOL);
      if (rc != 0) return;
    }
    for (; at <= n; ++at) colstate[list[at]] = ++deferred;
  }

  // ---- 8. null-vector test ----

  // Lists the triangular pivots before position `below` with an entry in
  // row i (found through the row file) that are not listed yet; their pivot
  // rows carry the mark. From the pivot row of the pivot at `below` only
  // earlier pivots can be reached (besides that pivot itself).
  void reach(std::int32_t i, std::int32_t below) {
    for (std::int32_t s = rowbeg[i]; s <= rowend[i]; ++s) {
      const std::int32_t q = triangular_position(colind[s]);
      if (q == 0 || q >= below || wmark[ri[candbeg[pivots[q]]]] != 0) continue;
      wmark[ri[candbeg[pivots[q]]]] = 1;
      heap.push(q);
    }
  }
  // y[pivot row of p] from y on p's other entries, listing the row when it
  // is not 0.
  void solve_pivot(std::int32_t p, std::int32_t& ny) {
    const std::int32_t first = candbeg[p];
    double sum = 0.0;
    for (std::int32_t s = first + 1; s <= cand_end(p); ++s) sum += y[ri[s]] * cv[s];
    if (sum == 0.0) return;
    y[ri[first]] = -sum / cv[first];
    index[++ny] = ri[first];
  }

  // The vector y with y[r] = 1 that is orthogonal to every pivot column (by
  // the pivots from the last to the first), then the first deferred column
  // in list order whose product with y exceeds PIVXTOL, or 0. y is nonzero
  // only in r and in pivot rows reached from it, and only deferred columns
  // with an entry in such a row can give a product: the triangular pivots
  // and the deferred columns are found through the row file. The rows of y
  // are listed in `index`; y is cleared again before the return.
  std::int32_t independent(std::int32_t r) {
    std::int32_t ny = 0;
    y[r] = 1.0;
    index[++ny] = r;
    for (std::int32_t q = npiv; q > ntri; --q) solve_pivot(pivots[q], ny);
    heap.larger = true;
    for (std::int32_t t = 1; t <= ny; ++t) reach(index[t], ntri + 1);
    while (heap.size > 0) {
      const std::int32_t q = heap.pop();
      const std::int32_t p = pivots[q];
      wmark[ri[candbeg[p]]] = 0;
      const std::int32_t before = ny;
      solve_pivot(p, ny);
      if (ny > before) reach(index[ny], q);
    }
    // The products; a visited deferred column has its position negated.
    std::int32_t best = 0;
    for (std::int32_t t = 1; t <= ny; ++t) {
      const std::int32_t i = index[t];
      for (std::int32_t s = rowbeg[i]; s <= rowend[i]; ++s) {
        const std::int32_t d = colind[s];
        if (colstate[d] <= 0) continue;
        colstate[d] = -colstate[d];
        double dot = 0.0;
        for (std::int32_t u = candbeg[d]; u <= cand_end(d); ++u) dot += y[ri[u]] * cv[u];
        if (std::fabs(dot) > ctx.PIVXTOL && (best == 0 || -colstate[d] < -colstate[best])) best = d;
      }
    }
    for (std::int32_t t = 1; t <= ny; ++t) {
      const std::int32_t i = index[t];
      for (std::int32_t s = rowbeg[i]; s <= rowend[i]; ++s)
        if (colstate[colind[s]] < 0) colstate[colind[s]] = -colstate[colind[s]];
    }
    for (std::int32_t t = 1; t <= ny; ++t) y[index[t]] = 0.0;
    return best;
  }

  // Every row left without a pivot, in index order: a deferred column that
  // y shows independent is factorized (without the PIVATOL floor); when its
  // pivot is not in r, or it gets none (it leaves the deferred list), r is
  // tested again.
  void null_vectors() {
    for (std::int32_t r = 1; r <= m; ++r) {
      while (rowmark[r] < 1) {
        const std::int32_t d = independent(r);
        if (d == 0) break;
        colstate[d] = 0;
        factor(d, 0, 0.0);
        if (rc != 0) return;
      }
    }
  }

  // ---- 10. right-hand sides and removal ----

  // Takes row i's entries out of the active parts of its columns.
  void drop_row(std::int32_t i) {
    for (std::int32_t s = rowbeg[i]; s <= rowend[i]; ++s) {
      const std::int32_t k = colind[s];
      for (std::int32_t t = colbeg[k]; t <= colend[k]; ++t) {
        if (ri[t] != i) continue;
        std::swap(ri[t], ri[colend[k]]);
        std::swap(cv[t], cv[colend[k]]);
        --colend[k];
        break;
      }
    }
  }

  // b eliminated by the pivots in list order (w the residual, y the sum of
  // the magnitudes that entered it); each dependent row is removed, and an
  // inconsistent one stops the presolve.
  void remove_dependent(std::int32_t stepcode, std::int32_t& nhist, std::int32_t* prehis) {
    for (std::int32_t i = 1; i <= m; ++i) {
      w[i] = b[i];
      y[i] = std::fabs(b[i]);
    }
    for (std::int32_t q = 1; q <= npiv; ++q) {
      const std::int32_t p = pivots[q];
      const std::int32_t first = candbeg[p];
      const double d = w[ri[first]];
      if (std::fabs(d) <= ctx.TZER) continue;
      for (std::int32_t s = first + 1; s <= cand_end(p); ++s) {
        const double t = cv[s] * d / cv[first];
        w[ri[s]] -= t;
        y[ri[s]] += std::fabs(t);
      }
    }
    for (std::int32_t i = 1; i <= m; ++i) {
      if (rowmark[i] >= 1) continue;
      prehis[++nhist] = n + i;
      statrow[i] = -2 - stepcode;
      if (std::fabs(w[i]) > std::max((std::fabs(b[i]) + 1.0) * ctx.PRESFEAS, 0.5 * ctx.TABS * y[i])) {
        presolve_logf(ctx, "Inconsistent row: %8ld   RHS: %12.5e   Expected RHS: %12.5e", static_cast<long>(i), b[i],
                      w[i]);
        statrow[i] = 3;
        rc = 4;
      }
      drop_row(i);
    }
    for (std::int32_t i = 1; i <= m; ++i) {
      w[i] = 0.0;
      y[i] = 0.0;
    }
  }

  void run(std::int32_t stepcode, std::int32_t& nhist, std::int32_t* prehis) {
    storage();
    next = nz + 1;
    heap.heap = list + n;
    // 1.-4.
    candidates();
    candidate_parts();
    peel();
    if (E > 0) {
      // 5.-8.
      triangular();
      if (npiv < E) {
        eliminate();
        if (rc == 0) null_vectors();
        if (rc != 0) return;
      }
    }
    // 9.-11.
    const std::int32_t D = E - npiv;
    presolve_logf(ctx, "%7ld%s", static_cast<long>(D), " rows dependent");
    if (D > 0) remove_dependent(stepcode, nhist, prehis);
    if (rc == 4) presolve_logf(ctx, "Primal infeasibility detected");
  }
};

}  // namespace

void deprows(PresolveContext& ctx, std::int32_t& m, std::int32_t& n, std::int32_t& nz, std::int32_t& colcap,
             std::int32_t* colbeg, std::int32_t* colend, std::int32_t* rowbeg, std::int32_t* rowend,
             std::int32_t* candbeg, std::int32_t* candlen, std::int32_t* rowcount, ArrayDesc& rowind,
             std::int32_t* colind, ArrayDesc& colval, std::int32_t* statcol, std::int32_t* statrow, double* mrhs,
             const std::int32_t* rowtype, std::int32_t* rowmark, std::int32_t* list, double* work, std::int32_t* index,
             std::int32_t* workmark, std::int32_t* pivots, std::int32_t* colstate, double* y, std::int32_t& stepcode,
             std::int32_t& nhist, std::int32_t* prehis, std::int32_t& rc) {
  DepRows d{ctx,    m,      n,       nz,      colcap,  colbeg, colend, rowbeg,   rowend, candbeg,
            candlen, rowcount, rowind, colind, colval, statcol, statrow, mrhs, rowtype, rowmark,
            list,   work,   index,   workmark, pivots, colstate, y,      rc};
  d.run(stepcode, nhist, prehis);
}

}  // namespace orbe

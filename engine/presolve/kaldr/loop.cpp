#include <cmath>
#include <utility>

#include "engine/presolve/kaldr/passes.h"

namespace orbe {

PassStep::PassStep(PresolveContext& context, PresolveArrays& arrays)
    : ctx(context),
      a(arrays),
      n(context.n),
      m(context.m),
      nz(context.nz),
      rowval(arrays.colval + context.nz + 1),
      rowbeg(arrays.beg + context.n),
      rowend(arrays.end + context.n),
      minsum(arrays.work1 + context.n),
      mincnt(CountView::in_reals(arrays.djsc + context.n)),
      maxsum(arrays.work2 + context.n),
      maxcnt(CountView::in_reals(arrays.x + context.n)),
      collist(arrays.lists),
      rowlist(arrays.lists + context.n),
      colmark(arrays.listmark),
      rowmark(arrays.listmark + context.n),
      cand(arrays.cand),
      colcand(arrays.candmark),
      rowcand(arrays.candmark + context.n) {}

// The set-up of one presolve step.
void presolve_setup(PassStep& st) {
  PresolveArrays& a = st.a;
  const std::int32_t n = st.n, m = st.m;
  // 1. No candidates.
  for (std::int32_t k = 1; k <= n + m; ++k) a.candmark[k] = -1;
  st.ncand = st.nrowcand = st.ncols = st.nrows = st.refresh = 0;
  st.candrows = false;
  // 2. Rows: activity bounds and lengths 0; active rows listed with mark 0.
  for (std::int32_t i = 1; i <= m; ++i) {
    a.djsc[n + i] = a.x[n + i] = a.work1[n + i] = a.work2[n + i] = 0.0;
    st.rowbeg[i] = 1;
    st.rowend[i] = 0;  // counts the row's entries until step 4
    if (st.active(n + i)) {
      a.stat[n + i] = 0;
      st.rowlist[++st.nrows] = i;
      st.rowmark[i] = 0;
    } else {
      st.rowmark[i] = -1;
    }
  }
  // 3. Columns: active ones listed with mark 0 and split into their active
  //    part, whose entries count for their rows; removed ones 0/0.
  for (std::int32_t j = 1; j <= n; ++j) {
    a.djsc[j] = a.x[j] = a.work1[j] = a.work2[j] = 0.0;
    if (st.active(j)) {
      a.stat[j] = 0;
      st.collist[++st.ncols] = j;
      st.colmark[j] = 0;
    } else {
      st.colmark[j] = -1;
    }
    colsplit(st.ctx, a, j);
    if (!st.active(j)) continue;
    for (std::int32_t e = a.beg[j]; e <= a.end[j]; ++e) ++st.rowend[a.rowind[e]];
  }
  // 4. Row file packed from slot 1 in row order, each row's entries in
  //    ascending column order.
  std::int32_t next = 1;
  for (std::int32_t k = 1; k <= st.nrows; ++k) {
    const std::int32_t i = st.rowlist[k];
    const std::int32_t len = st.rowend[i];
    st.rowbeg[i] = next;
    st.rowend[i] = next - 1;
    next += len;
  }
  for (std::int32_t k = 1; k <= st.ncols; ++k) {
    const std::int32_t j = st.collist[k];
    for (std::int32_t e = a.beg[j]; e <= a.end[j]; ++e) {
      const std::int32_t p = ++st.rowend[a.rowind[e]];
      a.colind[p] = j;
      st.rowval[p] = a.colval[e];
    }
  }
  // 5. Activity bounds.
  for (std::int32_t k = 1; k <= st.ncols; ++k) {
    const std::int32_t j = st.collist[k];
    st.col_activity(j, a.ub[j], a.lb[j], +1);
  }
  // 6. The candidates of the first pass.
  listupd(st, 1);
}

namespace {

// Candidates the last pass left over are candidates no more: the first half
// (unless pass 5 refreshes only its rows) and pass 5's rows.
void drop_candidates(PassStep& st, bool rows_only) {
  for (std::int32_t k = 1; k <= st.nrowcand; ++k) st.rowcand[st.cand[st.n + k]] = -1;
  st.nrowcand = 0;
  if (rows_only) return;
  std::int32_t* marks = st.candrows ? st.rowcand : st.colcand;
  for (std::int32_t k = 1; k <= st.ncand; ++k) marks[st.cand[k]] = -1;
  st.ncand = 0;
}

}  // namespace

// Refreshes both lists for pass p and lists the candidates of that pass.
void listupd(PassStep& st, std::int32_t p) {
  // 1. One more refresh; no candidates yet. Passes 1, 3 and 5 take rows
  //    (list A the rows, list B the columns), passes 2 and 4 columns; pass
  //    5's rows go into the second half.
  ++st.refresh;
  const bool rows = p == 1 || p == 3 || p == 5;
  drop_candidates(st, p == 5);
  std::int32_t* out = p == 5 ? st.cand + st.n : st.cand;
  std::int32_t& count = p == 5 ? st.nrowcand : st.ncand;
  if (p != 5) st.candrows = rows;
  auto singleton = [&](bool row, std::int32_t e) { return row ? st.rowlen(e) == 1 : st.collen(e) == 1; };
  // 2.-3. An item stays listed while active and not last touched by pass p;
  //       one that leaves takes the mark -p and the last item its place.
  //       List A's staying items are candidates (singletons only for p <= 2).
  auto prune = [&](bool row, bool candidates) {
    std::int32_t* list = row ? st.rowlist : st.collist;
    std::int32_t& nlist = row ? st.nrows : st.ncols;
    std::int32_t* mark = row ? st.rowmark : st.colmark;
    std::int32_t* cmark = row ? st.rowcand : st.colcand;
    const std::int32_t offset = row ? st.n : 0;
    for (std::int32_t k = 1; k <= nlist;) {
      const std::int32_t e = list[k];
      if (st.active(offset + e) && mark[e] != p) {
        if (candidates && (p > 2 || singleton(row, e))) {
          cmark[e] = st.refresh;
          out[++count] = e;
        }
        ++k;
      } else {
        list[k] = list[nlist--];
        mark[e] = -p;
      }
    }
  };
  prune(rows, true);
  prune(!rows, false);
  // 4. The crossing items of list B are candidates too.
  const LineFile b_file = rows ? column_file(st) : row_file(st);
  const std::int32_t* b_list = rows ? st.collist : st.rowlist;
  const std::int32_t b_count = rows ? st.ncols : st.nrows;
  std::int32_t* cmark = rows ? st.rowcand : st.colcand;
  for (std::int32_t k = 1; k <= b_count; ++k) {
    const std::int32_t b = b_list[k];
    for (std::int32_t e = b_file.beg[b]; e <= b_file.end[b]; ++e) {
      const std::int32_t c = b_file.index[e];
      if (cmark[c] >= 0 || (p <= 2 && !singleton(rows, c))) continue;
      cmark[c] = p;
      out[++count] = c;
    }
  }
}

// Takes a removed column or row out of the active parts of its crossing lines.
void remline(PassStep& st, std::int32_t k, double value, bool update) {
  const bool column = k <= st.n;
  const std::int32_t item = column ? k : k - st.n;
  const LineFile own = column ? column_file(st) : row_file(st);
  const LineFile crossing = column ? row_file(st) : column_file(st);
  double* vector = column ? st.a.mrhs : st.a.cost;
  for (std::int32_t e = own.beg[item]; e <= own.end[item]; ++e) {
    const std::int32_t c = own.index[e];
    std::int32_t& last = crossing.end[c];
    for (std::int32_t p = crossing.beg[c]; p <= last; ++p) {
      if (crossing.index[p] != item) continue;
      std::swap(crossing.index[p], crossing.index[last]);
      std::swap(crossing.value[p], crossing.value[last]);
      --last;
      break;
    }
    if (update) vector[c] -= own.value[e] * value;
  }
}

void count_line(PassStep& st, const char* tag, std::int32_t columns, std::int32_t rows) {
  if (columns == 0 && rows == 0) return;
  presolve_logf(st.ctx, "%s%5ld%s%5ld%s", tag, static_cast<long>(columns), " columns,", static_cast<long>(rows),
                " rows removed");
}

// Sum in unsigned arithmetic, so that long lines wrap instead of
// overflowing; every bucket lies in 1..nm.
std::int32_t line_bucket(const std::int32_t* index, std::int32_t first, std::int32_t last, std::int32_t nm) {
  std::uint32_t sum = 0;
  for (std::int32_t k = first; k <= last; ++k) sum += static_cast<std::uint32_t>(index[k]);
  return static_cast<std::int32_t>(sum % static_cast<std::uint32_t>(nm)) + 1;
}

namespace {

const char* const kPassName[] = {
    "",           "Row singleton check", "Column singleton check", "Row activity check", "Cheap dual check",
    "Dual check", "Bound check",         "Rowdup check",           "Doubleton row check"};

// After the first full cycle: items no pass has touched leave both lists.
void drop_untouched(PassStep& st) {
  auto drop = [](std::int32_t* list, std::int32_t& count, std::int32_t* mark) {
    for (std::int32_t k = 1; k <= count;) {
      const std::int32_t e = list[k];
      if (mark[e] != 0) {
        ++k;
        continue;
      }
      mark[e] = -1;
      list[k] = list[count--];
    }
  };
  drop(st.collist, st.ncols, st.colmark);
  drop(st.rowlist, st.nrows, st.rowmark);
}

// Runs a reduction as pass p; false when it ended the step.
bool run(PassStep& st, std::int32_t p, void (*reduction)(PassStep&), std::int32_t& pass) {
  pass = p;
  reduction(st);
  return *st.a.result == 0;
}

// The passes in their order over the two lists until both are empty.
bool main_passes(PassStep& st, std::int32_t mask, std::int32_t& pass) {
  auto empty = [&] { return st.ncols == 0 && st.nrows == 0; };
  while (!empty()) {
    // 1. Singleton rows, then the candidates of pass 2.
    if ((mask & 1) && st.ncand >= 1 && !run(st, 1, ROWSNG, pass)) return false;
    listupd(st, 2);
    if (empty()) break;
    // 2. Singleton columns.
    if ((mask & 2) && st.ncand >= 1 && !run(st, 2, COLSNG, pass)) return false;
    listupd(st, 3);
    if (empty()) break;
    // 3. Row activity.
    if ((mask & 4) && st.ncand >= 1 && !run(st, 3, ROWACT, pass)) return false;
    listupd(st, 4);
    if (empty()) break;
    // 4. Cheap dual check; pass 5's row candidates go to the second half.
    if ((mask & 8) && st.ncand >= 1 && !run(st, 4, CHEPDU, pass)) return false;
    listupd(st, 5);
    // 5. The first full cycle has examined every item once.
    if (st.refresh == 5) drop_untouched(st);
    // 6. Dual check.
    if ((mask & 16) && (st.ncand > 0 || st.nrowcand > 0) && !run(st, 5, DUCHEK, pass)) return false;
    // 7. The candidates of pass 1.
    listupd(st, 1);
  }
  return true;
}

// The closing passes, once.
bool closing_passes(PassStep& st, std::int32_t mask, std::int32_t& pass) {
  // 1. Duplicate rows; the columns they left singletons go to the column
  //    singleton pass. The duplicate search used the candidate arrays as
  //    scratch: only the listed columns are candidates.
  if (mask & 64) {
    if (!run(st, 7, ROWDUP, pass)) return false;
    if (st.ncols > 0 && (mask & 2)) {
      for (std::int32_t k = 1; k <= st.n + st.m; ++k) st.a.candmark[k] = -1;
      for (std::int32_t k = 1; k <= st.ncols; ++k) {
        st.cand[k] = st.collist[k];
        st.colcand[st.collist[k]] = 1;
      }
      st.ncand = st.ncols;
      st.nrowcand = 0;
      st.candrows = false;
      if (!run(st, 2, COLSNG, pass)) return false;
    }
  }
  // 2.-4. Bounds, doubleton rows, duplicate columns.
  if ((mask & 32) && !run(st, 6, BNDCHK, pass)) return false;
  if ((mask & 128) && !run(st, 8, DBLROW, pass)) return false;
  if ((mask & 64) && !run(st, 7, COLDBL, pass)) return false;
  return true;
}

// Where and in which pass the step stopped on infeasibility; the item found
// infeasible gets status 3.
void report_stop(PassStep& st, std::int32_t pass) {
  const std::int32_t result = *st.a.result;
  if (result != 3 && result != 4) return;
  presolve_logf(st.ctx, "%s",
                result == 3 ? "Dual infeasibility detected in presolve" : "Primal infeasibility detected in presolve");
  const std::int32_t at = -st.ncand;
  if (at > st.n) {
    presolve_logf(st.ctx, "Presolve stopped in row %8ld", static_cast<long>(at - st.n));
    st.a.stat[at] = 3;
  } else if (at > 0) {
    presolve_logf(st.ctx, "Presolve stopped in column %8ld", static_cast<long>(at));
    st.a.stat[at] = 3;
  }
  presolve_logf(st.ctx, "Presolve process: %s", kPassName[pass]);
}

}  // namespace

// One presolve step.
void presolve_loop(PresolveContext& ctx, PresolveArrays& a, std::int32_t& mask) {
  PassStep st(ctx, a);
  presolve_setup(st);
  std::int32_t pass = 0;
  if (!main_passes(st, mask, pass) || !closing_passes(st, mask, pass)) report_stop(st, pass);
}

}  // namespace orbe

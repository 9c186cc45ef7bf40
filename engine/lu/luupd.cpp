// engine/lu/luupd.cpp — the LU update after a basis exchange: the drivers,
// the column and row replacement on the files of both variants and the two
// forms of the row elimination.
#include "engine/lu/luupd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/lu/basis.h"
#include "engine/lu/lufac2.h"
#include "engine/lu/lufile.h"
#include "engine/lu/lukern.h"
#include "engine/lu/luorder.h"
#include "engine/lu/lusolve.h"
#include "engine/lu/lusparse.h"
#include "engine/lu/luupdw.h"
#include "engine/lu/reinv.h"

namespace orbe {

namespace {

using lu::upd;

// The spike of the exchange, which the elimination also uses as its scatter
// (values by column, markers, fill list).
const lu::SpVec& spk = upd.spike;

// After a request or a failure the file is refactorized next: the spike, its
// markers and whatever the elimination left in xy2 are cleared, so that the
// factorization (which expects xy2 and xlink zero) starts clean.
void clear_scratch() {
  for (int i = 1; i <= xm; ++i) {
    spk.v[i] = 0.0;
    spk.mark[i] = 0;
  }
  *spk.cnt = 0;
}

// Room test of the driver before the elimination.
bool room_for_elimination() {
  const int L = lu::eta_low();
  const int d = lu::room_steps();
  if (lu::reaches(xnewco, d + 1, L) || lu::reaches(xnewro, d + 1, L)) {
    lu::no_room(static_cast<std::int64_t>(xnentu) + xnentl + *spk.cnt < xlenlu);
    return false;
  }
  return true;
}

// A row that ends inside the logical block moves to its last step (the
// caller then shortens the block by one): the rows at its step and at step
// xnlgbs change places. Logical columns are unit columns, so no entry of
// either row lies in the steps between.
void logical_block() {
  const int s = upd.t > upd.p ? upd.t : upd.p;  // the step of row r now
  if (s < 1 || s >= xnlgbs) return;
  lu::swap_rows(upd.r, lu::row_at(xnlgbs));
}

// ---- room in the files: the classic files are packed (free slots hold
//      index 0, file ends are last used positions); the second variant's
//      rows and columns carry spare slots and storage orders (file ends are
//      first free positions) ----

// Copies row i (entries and cross maps) to start at ns.
void copy_row(int i, int ns) {
  const int s = xrstrt[i], n = xnentr[i];
  for (int u = 0; u < n; ++u) {
    xluval[ns + u] = xluval[s + u];
    xcoli[ns + u] = xcoli[s + u];
    xoffco[ns + u] = xoffco[s + u];
    xoffro[xoffco[ns + u]] = ns + u;
  }
  xrstrt[i] = ns;
}

// Copies column j of the column copy to start at ns.
void copy_col(int j, int ns) {
  const int s = xcstrt[j], n = xnentc[j];
  for (int u = 0; u < n; ++u) {
    xrowi[ns + u] = xrowi[s + u];
    xlucol[ns + u] = xlucol[s + u];
    xoffro[ns + u] = xoffro[s + u];
    xoffco[xoffro[ns + u]] = ns + u;
  }
  xcstrt[j] = ns;
}

// Makes the slot behind row i of the classic row file free for one more
// entry: a row whose next slot is taken moves to the end of the row file,
// behind xnewro, its old slots marked free. False when the row file would
// reach the etas.
bool room_behind_packed_row(int i, int L) {
  int q = xrstrt[i] + xnentr[i];
  if (q <= xnewro && xcoli[q] != 0) {
    if (lu::reaches(xnentr[i], xnewro, xlenlu - xnentl)) return false;
    const int s = xrstrt[i], n = xnentr[i];
    copy_row(i, xnewro + 1);
    for (int u = 0; u < n; ++u) xcoli[s + u] = 0;
    xnewro = xrstrt[i] + n - 1;
    xnremv += n;
    ++xnrmov;
    q = xrstrt[i] + xnentr[i];
  }
  return q < L;
}

// The same for column j of the classic column copy: a column that ends at the
// end of the copy grows over it, one whose next slot is taken moves behind
// xnewco; the file end then covers the new slot.
bool room_behind_packed_col(int j, int L) {
  const int c = xcstrt[j] + xnentc[j];
  if (c - 1 == xnewco) {
    if (xnewco + 1 >= L) return false;
    ++xnewco;
  } else if (xrowi[c] != 0) {
    if (lu::reaches(xnewco, xnentc[j] + 1, L)) return false;
    const int s = xcstrt[j], n = xnentc[j];
    copy_col(j, xnewco + 1);
    for (int u = 0; u < n; ++u) xrowi[s + u] = 0;
    xnewco = xcstrt[j] + n - 1;
    xncemv += n;
    ++xncmov;
    ++xnewco;
  }
  return true;
}

// Makes a slot free behind row i of the second variant for one more entry: a
// row without spare slots moves to the end of the row file (or, when it is
// last, extends its spare area), leaving xfraro spare slots behind the new
// entry. False with request 5 when the file would reach the etas.
bool room_behind_spare_row(int i, int L) {
  if (xfspar[i] > 0) return true;
  const lu::Order ro = lu::row_order();
  const int n = xnentr[i];
  if (ro.next(i) != 0) {
    if (lu::reaches(static_cast<std::int64_t>(xnewro) + xfraro, n + 1, L)) {
      xlufdm = 5;
      return false;
    }
    lu::leave_order(ro, xfspar, i, n);
    ro.append(i);
    copy_row(i, xnewro);
    xnremv += n;
    ++xnrmov;
    xnewro += xfraro + n + 1;
  } else {
    if (lu::reaches(xnewro, xfraro + 1, L)) {
      xlufdm = 5;
      return false;
    }
    xnewro += xfraro + 1;
  }
  xfspar[i] = xfraro + 1;
  return true;
}

// Makes a slot free behind column j of the second variant's column copy, as
// for a row: a column that is not last moves to the end of the copy and of
// the storage order, its old slots going to its predecessor. False when the
// copy would reach the etas (the caller settles the outcome).
bool room_behind_spare_col(int j, int L) {
  if (xfspac[j] > 0) return true;
  const lu::Order co = lu::col_order();
  const int n = xnentc[j];
  if (co.next(j) != 0) {
    if (lu::reaches(static_cast<std::int64_t>(xnewco) + xfraco, n + 1, L)) return false;
    lu::leave_order(co, xfspac, j, n);
    co.append(j);
    copy_col(j, xnewco);
    ++xncmov;
    xncemv += n;
    xnewco += xfraco + n + 1;
  } else {
    if (lu::reaches(xnewco, xfraco - xfspac[j] + 1, L)) return false;
    xnewco += xfraco - xfspac[j] + 1;
  }
  xfspac[j] = xfraco + 1;
  return true;
}

// Replaces column r of U by the spike, on the classic files or (`spare`)
// on those of the second variant, where the column becomes the last one of
// the copy's storage order and keeps xfraco spare slots.
void replace_column(bool spare) {
  // 1. Outcome so far, the exchange.
  xrtcod = 0;
  xlufdm = 0;
  const int r = upd.r;
  const int L = lu::eta_low();
  // 2. Room for the column (with its spare slots) and the shifts that follow.
  const std::int64_t s = static_cast<std::int64_t>(lu::room_steps()) + (spare ? xfraco : 0) + *spk.cnt + 1;
  if (lu::reaches(xnewco, s, L) || lu::reaches(xnewro, s, L)) {
    lu::no_room(static_cast<std::int64_t>(xnentu) + xnentl + *spk.cnt < xlenlu);
    return;
  }
  // 3. The old column leaves both copies: its slots are marked free
  //    (classic), or each removed row entry becomes a spare slot of its row
  //    and the column's slots go to its predecessor in storage order.
  const int cs = xcstrt[r], nc = xnentc[r];
  xluodg = xlucol[cs];
  if (!spare) xrowi[cs] = 0;
  for (int c = cs + 1; c < cs + nc; ++c) {
    const int i = xrowi[c];
    if (!spare) xrowi[c] = 0;
    lu::row_entry_out(i, xoffro[c], !spare);
    if (spare) ++xfspar[i];
  }
  xnentu -= nc;
  if (spare) {
    const lu::Order co = lu::col_order();
    lu::leave_order(co, xfspac, r, nc);
    co.append(r);
  }
  // 4. The new column starts at the end of the column file with its
  //    diagonal, which also replaces the value of the diagonal entry of row r.
  const int spike_rows = *spk.cnt;
  const double sg = upd.sign;
  const int c0 = spare ? xnewco : xnewco + 1;
  const int d0 = xrstrt[r];
  xcstrt[r] = c0;
  xrowi[c0] = r;
  xlucol[c0] = xluval[d0] = sg * spk.v[r];
  lu::cross(d0, c0);
  spk.v[r] = 0.0;
  int n = 1;
  // 5. The other spike rows, each entry appended behind its row.
  bool out = false;
  for (int k = 1; k <= *spk.cnt; ++k) {
    const int i = spk.idx[k];
    spk.mark[i] = 0;
    const double v = spk.v[i];
    spk.v[i] = 0.0;
    if (std::fabs(v) <= xdropf) continue;
    if (spare) {
      if (!room_behind_spare_row(i, L)) return;
    } else if (!room_behind_packed_row(i, L)) {
      out = true;
      break;
    }
    const int q = xrstrt[i] + xnentr[i];
    xluval[q] = sg * v;
    xcoli[q] = r;
    ++xnentr[i];
    if (spare) {
      --xfspar[i];
    } else {
      xnewro = std::max(xnewro, q);
    }
    const int c = c0 + n++;
    xrowi[c] = i;
    xlucol[c] = sg * v;
    lu::cross(q, c);
  }
  lu::clear_unlisted_spike(spike_rows);
  // 7. The room ran out on the way.
  if (out) {
    lu::no_room(static_cast<std::int64_t>(xnentu) + xnentl + *spk.cnt < xlenlu);
    return;
  }
  // 6. Sizes.
  xnentc[r] = n;
  xnentu += n;
  if (spare) {
    xnewco = c0 + n + xfraco;
    xfspac[r] = xfraco;
  } else {
    xnewco = c0 + n - 1;
  }
  *spk.cnt = 0;
  xlutot = xnentl + xnentu;
}

// Rewrites row r of U at the end of the row file with the values left by the
// elimination, on the classic files or (`spare`) on those of the second
// variant, where row r becomes the last of the row storage order with xfraro
// spare slots and takes step t itself.
void replace_row(bool spare) {
  const int r = upd.r;
  const int L = lu::eta_low();
  // 1. Room for the row (with its spare slots).
  const std::int64_t need = static_cast<std::int64_t>(*spk.cnt) + xnentr[r] + (spare ? xfraro : 1);
  if (lu::reaches(need, xnewro, L)) {
    lu::no_room(static_cast<std::int64_t>(xnentu) + 1 < L);
    return;
  }
  // 2. Accuracy of the new pivot; a rejected exchange marks its leaving
  //    variable or its entering one, as the exchange says for the variant.
  if (!lu::pivot_accepted(spk.v[r], spare ? upd.mark_leaving_new : upd.mark_leaving_classic)) return;
  // 3. The diagonal first; it keeps its column-copy entry.
  const int os = xrstrt[r], on = xnentr[r];
  if (spare) {
    const lu::Order ro = lu::row_order();
    lu::leave_order(ro, xfspar, r, on);
    ro.append(r);
  }
  const int ns = spare ? xnewro : xnewro + 1;
  int w = ns;
  const int cd = xoffco[os];
  xluval[w] = xlucol[cd] = spk.v[r];
  xcoli[w] = r;
  lu::cross(w, cd);
  ++w;
  if (!spare) xcoli[os] = 0;
  spk.v[r] = 0.0;
  spk.mark[r] = 0;
  // 4. The old entries in their order; one that fell to the drop tolerance
  //    leaves its column (a spare slot more with `spare`).
  for (int q = os + 1; q < os + on; ++q) {
    const int j = xcoli[q];
    if (!spare) xcoli[q] = 0;
    const double v = spk.v[j];
    spk.v[j] = 0.0;
    spk.mark[j] = 0;
    const int c = xoffco[q];
    if (std::fabs(v) > xdropf) {
      xluval[w] = xlucol[c] = v;
      xcoli[w] = j;
      lu::cross(w, c);
      ++w;
    } else {
      lu::col_entry_out(j, c, !spare);
      if (spare) ++xfspac[j];
      --xnentu;
    }
  }
  // 5. The new entries of the fill list, each appended behind its column.
  int full = 0;
  for (int k = 1; k <= *spk.cnt; ++k) {
    const int j = spk.idx[k];
    spk.mark[j] = 0;
    const double v = spk.v[j];
    spk.v[j] = 0.0;
    if (std::fabs(v) <= xdropf) continue;
    if (!(spare ? room_behind_spare_col(j, L) : room_behind_packed_col(j, L))) {
      full = j;
      break;
    }
    const int c = xcstrt[j] + xnentc[j];
    xrowi[c] = r;
    xlucol[c] = v;
    ++xnentc[j];
    if (spare) --xfspac[j];
    xluval[w] = v;
    xcoli[w] = j;
    lu::cross(w, c);
    ++w;
    ++xnentu;
  }
  // 6. Row r in its new place (with its step and spare slots with `spare`).
  xrstrt[r] = ns;
  xnentr[r] = w - ns;
  *spk.cnt = 0;
  if (spare) {
    xnewro = w + xfraro;
    xfspar[r] = xfraro;
  } else {
    xnewro = w - 1;
  }
  // 7. The room ran out on the way.
  if (full != 0) lu::no_room(static_cast<std::int64_t>(xnentu) + xnentc[full] + 1 < L);
}

// ---- the row elimination shared by both forms ----

// Running state of one elimination: the next eta position (going down from
// just below the eta area), the positions stored and the fill list length.
struct Elimination {
  int pos;
  int stored = 0;
  int nfill = 0;
};

// Row r scattered into xy2 by column, each of its columns marked in xlink.
void scatter_row(int r) {
  const int s = xrstrt[r], e = s + xnentr[r];
  for (int q = s; q < e; ++q) {
    const int j = xcoli[q];
    spk.v[j] = xluval[q];
    spk.mark[j] = 1;
  }
}

// Eliminates the entry of row r in column i with row i: the multiplier goes
// into the eta, row i's other entries into the scatter, and new entries
// beyond step t (behind slot `ts` of the order) into the fill list xwork. The
// scatter entry of column i is cleared whether or not it was large enough to
// eliminate.
void eliminate(int i, int r, int ts, Elimination& e) {
  const double v = spk.v[i];
  spk.v[i] = 0.0;
  if (std::fabs(v) <= xdropf) return;
  const int s = xrstrt[i], n = xnentr[i];
  const double m = -v / xluval[s];
  const std::int32_t* const sl = xordsl.data();
  for (int q = s + 1; q < s + n; ++q) {
    const int j = xcoli[q];
    spk.v[j] += xluval[q] * m;
    if (spk.mark[j] == 0 && sl[j] > ts) {
      spk.mark[j] = 1;
      spk.idx[++e.nfill] = j;
    }
  }
  xluval[e.pos] = m;
  xrowi[e.pos] = i;
  xcoli[e.pos] = r;
  --e.pos;
  ++e.stored;
}

// Steps 4 to 7 of an elimination: the eta enters the directory, the growth
// sum learns its size, and row r moves to step t (behind the row that held
// it, the rows between moving up by one).
void finish_elimination(const Elimination& e) {
  const int r = upd.r;
  // 4. Sizes.
  xnentl += e.stored;
  *spk.cnt = e.nfill;
  // 5. A new eta when anything was stored.
  if (e.stored > 0) {
    ++xneta;
    if (xneta < xmxeta) {
      xetptr[xneta + 1] = e.pos;
    } else {
      xlufdm = 5;
    }
  }
  // 6. Growth sum of the elimination stage.
  xdnacc[6] += static_cast<double>(e.stored) / xnentr[r];
  // 7. Row r takes step t.
  lu::move_after(r, lu::upd_last);
}

// ---- the three paths of the driver ----

// Hypersparse path: room test and predicted density choose the elimination.
void hypersparse_path() {
  replace_column(xnwluu != 0);
  if (lu::stopped()) return;
  if (upd.t - upd.p > 0) {
    if (!room_for_elimination()) return;
    if (lu::runs_dense(6, upd.calls, xnentr[upd.r], xm)) {
      xlurel();
    } else {
      xlurelh();
    }
    if (lu::stopped()) return;
    if (xnwluu != 0) {
      xlurrp2();
    } else {
      xlurrp();
    }
    if (lu::stopped()) return;
  }
  logical_block();
}

// Dense path of the new files: the elimination tests room itself and the row
// step gives step t to row r.
void dense_new_path() {
  replace_column(true);
  if (lu::stopped()) return;
  if (upd.t - upd.p > 0) {
    xlurel();
    if (lu::stopped()) return;
    xlurrp2();
    if (lu::stopped()) return;
  }
  logical_block();
}

// Dense path of the classic files.
void dense_classic_path() {
  replace_column(false);
  if (lu::stopped()) return;
  if (upd.t - upd.p > 0) {
    if (!room_for_elimination()) return;
    xlurel();
    if (lu::stopped()) return;
    xlurrp();
    if (lu::stopped()) return;
  }
  logical_block();
}

// Runs one path on the exchange x and settles the outcome.
void run(const lu::Exchange& x, void (*path)()) {
  xrtcod = 0;
  xlufdm = 0;
  lu::set_exchange(x);
  path();
  if (lu::stopped()) {
    lu::updated(false);
    clear_scratch();
    return;
  }
  lu::updated(true);
  xlutot = xnentl + xnentu;
}

}  // namespace

lu::Exchange lu::engine_exchange() {
  Exchange x;
  x.r = ir;
  x.p = lu::step_of(ir);
  x.t = xetfre;
  x.sign = xdirin == 1 ? 1.0 : -1.0;
  x.pivot = xpivot;
  x.entering = xin;
  x.leaving = xout;
  x.mark_leaving_classic = xlptyp == 2;
  x.mark_leaving_new = xftmod != 0;
  x.calls = lu::iterations_since_factor();
  x.spike = lu::SpVec{xy2, xwork, xlink, &xnywrk};
  return x;
}

void lu::update(const Exchange& x, bool hypersparse) {
  if (hypersparse) {
    run(x, hypersparse_path);
  } else if (xnwluu != 0) {
    run(x, dense_new_path);
  } else {
    run(x, dense_classic_path);
  }
}

// Updates the LU file after the exchange at position ir (spike xy2 with
// xwork, xlink, xnywrk): hypersparse when xhypth and xlptyp are not 0.
void xluupd() { lu::update(lu::engine_exchange(), xhypth != 0.0 && xlptyp != 0); }

// The same update, always on the hypersparse path.
void xluup2() { lu::update(lu::engine_exchange(), true); }

// The column step alone, on the exchange of the engine's words.
void xlucrp() {
  lu::set_exchange(lu::engine_exchange());
  replace_column(false);
}
void xlucrp2() {
  lu::set_exchange(lu::engine_exchange());
  replace_column(true);
}

// Eliminates row r over the steps p+1..t, step by step.
void xlurel() {
  const int r = upd.r;
  const int L = lu::eta_low();
  // 1. Room for the eta below the files.
  const int d = lu::room_steps();
  if (lu::reaches(xnewco, d + 1, L) || lu::reaches(xnewro, d + 1, L)) {
    xlufdm = 5;
    return;
  }
  // 2. Row r by column.
  scatter_row(r);
  // 3. Every step between the old and the new one.
  Elimination e{L - 1};
  const int ts = lu::upd_last_slot;
  lu::walk_up(lu::slot(r) + 1, ts, [&](int i) { eliminate(i, r, ts, e); });
  // 4.-7.
  finish_elimination(e);
}

// Eliminates row r with only the rows it reaches within the steps p..t.
void xlurelh() {
  const int r = upd.r, ts = lu::upd_last_slot;
  const int L = lu::eta_low();
  // 1. Row r by column; it is its own search's starting point.
  scatter_row(r);
  xmark[r] = 1;
  // 2. Symbolic pass over the row file from the entries of row r, entering
  //    only rows pivoted at step t or before.
  const std::int32_t* const sl = xordsl.data();
  const auto up_to_t = [sl, ts](int j) { return sl[j] <= ts; };
  int nlist = 0;
  const int s = xrstrt[r], e = s + xnentr[r];
  for (int q = s + 1; q < e; ++q) {
    const int j = xcoli[q];
    if (std::fabs(xluval[q]) <= xdropf || !up_to_t(j) || xmark[j] != 0) continue;
    nlist = lu::dfs(lu::RowFileGraph{}, j, nlist, up_to_t, &xludep);
  }
  // 3. Numeric pass in topological order.
  Elimination el{L - 1};
  for (int k = nlist; k >= 1; --k) {
    const int i = xlist[k];
    xmark[i] = 0;
    eliminate(i, r, ts, el);
  }
  xmark[r] = 0;
  // 4.-7.
  finish_elimination(el);
}

void xlurrp() { replace_row(false); }
void xlurrp2() { replace_row(true); }

}  // namespace orbe

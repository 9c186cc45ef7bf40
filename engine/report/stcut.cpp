// The statistics pages of the cut pool and of the cuts its families offered,
// and those of the tableau separators' norms and running times.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ftext.h"
#include "engine/cuts/cpool.h"
#include "engine/cuts/rowstore.h"
#include "engine/cuts/sepnames.h"
#include "engine/io/stats.h"
#include "engine/mip/cutpool.h"
#include "engine/report/stmip.h"
#include "engine/separators/tabstat.h"
#include "platform/runtime/fmt.h"

namespace orbe {

namespace {

using stgrid::fam_f;
using stgrid::fam_i;
using stgrid::put;

// Work texts of a page routine: the pass number P, the pass tag and the
// label prefix of the current family.
struct WorkTexts {
  ftext<2> pass;
  ftext<5> tag;
  ftext<100> prefix;
};
WorkTexts cps_texts, cut_texts, tab_texts, sep_texts;

// P is the selection number in two columns (asterisks from 100 on); the tag
// is "p. " followed by P, padded to five characters.
void pass_texts(WorkTexts& t, int selno) {
  t.pass = rt::edit_i(selno, 2);
  t.tag = "p. " + t.pass.str();
}

// The family's label prefix: its name and " cuts", behind "(tag)" when the
// page is one of a pass.
std::string_view family_prefix(WorkTexts& t, int k, bool tagged) {
  std::string s = tagged ? "(" + std::string(t.tag.view()) + ")" : std::string();
  s.append(xsepna(k)).append(" cuts");
  t.prefix = s;
  return t.prefix.trimmed();
}

bool title(std::string_view text) { return stgrid::title(text, 25, " "); }
bool closing_lines() { return put("") && put(""); }

// 100 * part / whole with the whole raised to 1 when it is below 1.
double percent(std::int64_t part, std::int64_t whole) {
  return 100.0 * static_cast<double>(part) / std::max(1.0, static_cast<double>(whole));
}

const CutPool* pool_of(const Handle* pool) { return pool != nullptr ? cpool_at(*pool) : nullptr; }

// The twelve lines of family k from one set of the pool's statistics, whose
// offered count g is not 0: the counts, then the means over the g cuts
// offered (geometric for the violation and distance products).
bool family_block(std::string_view prefix, const CpStats& s, int k) {
  const double g = s.offered(k);
  const std::string p(prefix);
  return fam_i(p + " generated", s.offered(k)) && fam_i(p + " accepted", s.accepted(k)) &&
         fam_i(p + " added", s.added(k)) && fam_f(p + " a.m. nonzeros", s.nzsum(k) / g) &&
         fam_f(p + " a.m. violation", s.vsum(k) / g) && fam_f(p + " g.m. violation", std::pow(s.vprod(k), 1.0 / g)) &&
         fam_f(p + " a.m. distance", s.dsum(k) / g) && fam_f(p + " g.m. distance", std::pow(s.dprod(k), 1.0 / g)) &&
         fam_f(p + " a.m. cont. coef.", s.cmean(k) / g) && fam_f(p + " g.m. cont. coef.", s.cgeo(k) / g) &&
         fam_f(p + " a.m. int. coef.", s.imean(k) / g) && fam_f(p + " g.m. int. coef.", s.igeo(k) / g);
}

// The pass page (set kCpSel, labels tagged with the pass) or the overall page
// (set kCpPhase).
void cut_page(const Handle* pool, int set, WorkTexts& t) {
  const CutPool* p = pool_of(pool);
  if (p == nullptr) return;
  if (!xstopn(true, false)) return;
  const CpStats& s = p->stats[set];
  const bool pass = set == kCpSel;
  // 1. Nothing follows the opening when no cut was offered.
  std::int64_t offered = 0;
  for (int k = 1; k <= p->nfam; ++k) offered += s.offered(k);
  if (offered != 0) {
    // 2. The title.
    if (pass) pass_texts(t, p->selno);
    if (!title(pass ? "cut statistics in pass " + t.pass.str() + ":" : std::string("overall cut statistics"))) return;
    // 3. A block for each family with cuts offered.
    for (int k = 1; k <= p->nfam; ++k) {
      if (s.offered(k) == 0) continue;
      if (!family_block(family_prefix(t, k, pass), s, k)) return;
    }
    if (!closing_lines()) return;
  }
  stgrid::flush();
}

}  // namespace

// Writes the cut pool page.
void xstcpl(const Handle* pool) {
  using stgrid::pool_i;
  using stgrid::pool_if;
  const CutPool* p = pool_of(pool);
  if (p == nullptr) return;
  if (!xstopn(true, false)) return;
  const RowStore* st = p->rows->rows;
  const CpStats& s = p->stats[kCpPhase];
  if (!title("cut pool")) return;
  if (!pool_i("size", rowstore_nextrow(st) - 1, "active cuts", p->nactive - 1)) return;
  if (!pool_i("max. size", rowstore_rowcap(st), "nonzeros", rowstore_nextpos(st) - 1)) return;
  if (!pool_i("max. nonzeros", rowstore_poscap(st), "compressions", p->compressions)) return;
  // One line per named family: its cuts added to the LP and their share of
  // its stored cuts.
  for (int k = 1; k <= p->nfam; ++k) {
    const std::string_view name = xsepna(k);
    if (name.empty()) break;
    if (!pool_if(std::string(name) + " cuts", s.added(k), "%", percent(s.added(k), s.accepted(k)))) return;
  }
  if (!pool_if("total cuts added", p->added, "%", percent(p->added, p->accepted))) return;
  if (!pool_i("duplicates rem.", p->dupremoved, "par. cuts rem.", p->parremoved)) return;
  if (!pool_i("cuts aged out", p->agedout, "dom. cuts rem.", p->domremoved)) return;
  if (!pool_if("calls", p->selno - 1, "cut sel. time (sec.)", p->time)) return;
  if (!closing_lines()) return;
  stgrid::flush();
}

// Writes the page of the cuts offered since the last selection.
void xstcps(const Handle* pool) { cut_page(pool, kCpSel, cps_texts); }

// Writes the page of the cuts offered in the whole integer phase.
void xstcut(const Handle* pool) { cut_page(pool, kCpPhase, cut_texts); }

// Writes the tableau statistics page.
void xsttab() {
  const CutPool* p = cpool_at(xcutpl);
  if (p == nullptr) return;
  if (!xstopn(true, false)) return;
  WorkTexts& t = tab_texts;
  pass_texts(t, p->selno);
  if (!title("tableau statistics in pass " + t.pass.str() + ":")) return;
  // Every family, also those with nothing to show (the arrays hold 30).
  for (int k = 1; k <= std::min(p->nfam, 30); ++k) {
    const std::string prefix(family_prefix(t, k, true));
    if (!fam_f(prefix + " cont. qnrm", xcqnrm[k]) || !fam_f(prefix + " int. qnrm", xiqnrm[k])) return;
  }
  if (!closing_lines()) return;
  stgrid::flush();
}

// Writes the separator running-time page.
void xstsep() {
  const CutPool* p = cpool_at(xcutpl);
  if (p == nullptr) return;
  if (!xstopn(true, false)) return;
  if (!title("overall separator running times")) return;
  for (int k = 1; k <= std::min(p->nfam, 30); ++k) {
    if (!fam_f(std::string(family_prefix(sep_texts, k, false)) + " time", xsptim[k])) return;
  }
  if (!closing_lines()) return;
  stgrid::flush();
}

}  // namespace orbe

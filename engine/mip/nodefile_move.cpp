// Moving waiting nodes of the node table to the node file: the choice of the
// nodes the strategy ranks worst, the writer, the compression of the file
// and the marks a move leaves in the table. The old branch-and-bound set-up
// has a generation of its own, built on the same steps.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/pseudocost.h"
#include "engine/mip/result.h"

namespace orbe {

namespace {

// What differs between the two generations.
struct Gen {
  bool old;
  int header;  // header bytes
  const char* move_trace;
  const char* write_trace;
  const char* comp_trace;
  const char* del_trace;
  const char* rst_trace;
};
constexpr Gen kNew{false, ndf::kNodeHeaderBytes, " - xworno: rc ert no. nodes", " - xwrino: rc ert nnode",
                   " - xcomno: rc ert ", " - xdelno: rc ert ", " - xrstno: rc ert "};
constexpr Gen kOld{true, ndf::kOldHeaderBytes, " - xwornoo: rc ert no. nodes", " - xwrinoo: rc ert nnode",
                   " - xcomnoo: rc ert ", " - xdelnoo: rc ert ", " - xrstnoo: rc ert "};

// The old set-up marks a written node of strategy 5 with this infeasibility.
constexpr double kOldMark = -1e50;

void trace2(const char* text) {
  if (xoutlv >= 3) xlogfm("(A,T30,2I8)", {text, xrtcod, xertyp});
}
void trace3(const char* text, int value) {
  if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {text, xrtcod, xertyp, value});
}

// Record length of slot n: its own word, or in the old set-up the words up
// to the next slot's record (to xnodpt for the last slot).
int record_length(int n, const Gen& g) {
  if (!g.old) return xnodle[n];
  const int end = n < xnnode ? std::abs(xnodrc[n + 1]) - 1 : xnodpt;
  return end - xnodrc[n] + 1;
}

// A record taken for a node; `end` when it extends the file.
struct Taken {
  int r;
  bool end;
};

// Takes the next record for a node: the head of the free list, or the end
// of the file. A head whose link cannot be read is still taken (a record
// written before may already name it); the rest of the list is dropped.
Taken take_record() {
  if (xndffr > 0) {
    const int r = xndffr;
    std::int32_t link = 0;
    if (!ndf::get_link(r, link) || (link != 0 && !ndf::node_record(link))) link = 0;
    xndffr = link;
    return {r, false};
  }
  return {xndfnx++, true};
}

// A failed write: disk full when it was extending the file.
void write_failed(const Taken& t) {
  if (t.end) {
    ndf::fail(8, 1);
  } else {
    ndf::fail(32, 3);
  }
}

void write_node(int n, const Gen& g) {
  xrtcod = xertyp = 0;
  // 1. The record, which must lie in the save area.
  const int len = record_length(n, g);
  if (len < 1 || xnodrc[n] < 1 || static_cast<std::int64_t>(xnodrc[n]) + len - 1 > xmaxni) {
    xrtcod = 6;
    xertyp = 2023;
    return trace3(g.write_trace, n);
  }
  // 2. The budget: reserved records, the nodes in the file and this one.
  const int c = ndf::data_records(len);
  if (xndfrs + xndfmb + ndf::megabytes(c + 1) > xmxdsk) {
    if (g.old) xcomnoo(); else xcomno();
    if (xrtcod != 0) {
      xrtcod = 1;
      xertyp = 9;
      return trace3(g.write_trace, n);
    }
  }
  // 3. Data records, each naming the next one taken.
  const std::int32_t* p = &xnodei[xnodrc[n]];
  int left = len;
  const Taken first = take_record();
  Taken r = first;
  for (;;) {
    const int count = std::min(left, xndfwr);
    const Taken next = left > xndfwr ? take_record() : Taken{0, false};
    if (!ndf::put_data(r.r, next.r, p, count)) {
      write_failed(r);
      return trace3(g.write_trace, n);
    }
    left -= count;
    p += count;
    if (next.r == 0) break;
    r = next;
  }
  // 4. The header.
  const Taken h = take_record();
  ndf::NodeHeader hd;
  hd.first = first.r;
  hd.last = r.r;
  hd.prev = xndfla;
  hd.len = len;
  hd.bound = xnodfc[n];
  hd.infeas = xnodif[n];
  if (!g.old) {
    hd.column = xnodbj[n];
    hd.status = xnodst[n];
    hd.len2 = xnodle[n];
    hd.estimate = xnodem[n];
  }
  if (!ndf::put_header(h.r, hd, g.header)) {
    write_failed(h);
    return trace3(g.write_trace, n);
  }
  // 5. One record past the last one in use: does the disk still take it?
  if (!ndf::put(xndfnx, nullptr, 0)) {
    write_failed({xndfnx, true});
    return trace3(g.write_trace, n);
  }
  // 6. Written: the slot is marked, the file's counts follow.
  xnodif[n] = (g.old && xnodse == 5) ? kOldMark : -xnodif[n];
  xndfbd = std::min(xndfbd, xnodfc[n]);
  xndfmb += ndf::megabytes(c + 1);
  ++xndfnn;
  xndfla = h.r;
  xndfsz = ndf::megabytes(xndfnx - 1);
  if (n == nodac) nodac = 0;
  xrtcod = 0;
  trace3(g.write_trace, n);
}

void compress(const Gen& g) {
  // 1. Nothing new since the last compression.
  if (xndfcu == xzubnd) {
    xrtcod = 2;
    return trace2(g.comp_trace);
  }
  // 2. The chain from the newest node; `kept` is the nearest newer node kept.
  int nodes = 0;
  std::int64_t records = 0;
  int kept = 0;
  ndf::NodeHeader kh;
  int walked = 0;
  for (int h = xndfla; h != 0;) {
    ndf::NodeHeader hd;
    // A record outside the file or a chain longer than the file's nodes is
    // a damaged chain: reported as the read error it would become.
    if (!ndf::node_record(h) || ++walked > xndfnn || !ndf::get_header(h, hd, g.header)) {
      ndf::fail(31, 3);
      return trace2(g.comp_trace);
    }
    if (hd.bound >= xzubnd) {
      if (!ndf::node_record(hd.last)) {
        ndf::fail(31, 3);
        return trace2(g.comp_trace);
      }
      if (!ndf::give_up(h, hd, kept, kh, g.header, 3)) return trace2(g.comp_trace);
      ++nodes;
      records += ndf::data_records(std::max(hd.len, 1)) + 1;
    } else {
      kept = h;
      kh = hd;
    }
    h = hd.prev;
  }
  // 3. The counts.
  xrtcod = nodes > 0 ? 0 : 2;
  xndfcu = xzubnd;
  xndfsz = ndf::megabytes(xndfnx - 1);
  xndfmb -= ndf::megabytes(records);
  xndfnn -= nodes;
  if (xoutlv >= 2) xlogfm("(A,T44,A,T67,I10)", {" - node file compression ", "deleted nodes: ", nodes});
  trace2(g.comp_trace);
}

// The order in which a range of slots goes to the file: the scan that picks
// the worst node again and again, as one sort by (value, slot).
std::vector<int> worst_first(int lo, int hi, int s, const Gen& g) {
  std::vector<std::pair<double, int>> c;
  for (int n = lo; n <= hi; ++n) {
    if (xnodrc[n] <= 0 || (!g.old && n == nodac)) continue;
    const double b = xnodfc[n], inf = xnodif[n];
    double score;
    double start = -xinf;
    if (g.old && xnodse == 5) {
      if (inf <= kOldMark) continue;
      score = inf;
      start = kOldMark;
    } else {
      if (inf < 0.0) continue;
      switch (s) {
        case 1: score = b; break;
        case 2: score = inf; break;
        case 3: score = -(std::fabs(b - zbest) / inf); break;  // the smallest ratio first
        case 4: score = b + xifwgt * inf; break;
        default:
          if (g.old || inf <= 0.0) continue;
          score = xnodem[n];
          break;
      }
    }
    if (score > start) c.emplace_back(score, n);  // strictly better than the start value
  }
  std::sort(c.begin(), c.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<int> order;
  order.reserve(c.size());
  for (const auto& e : c) order.push_back(e.second);
  return order;
}

int old_rule() {
  if (xnodse == 3 && xnints <= 0) return 2;
  return xnodse;
}

void delete_marked(const Gen& g) {
  const int from = g.old ? 2 : 1;
  for (int n = from; n <= xnnode; ++n) {
    const bool marked = (g.old && xnodse == 5) ? xnodif[n] <= kOldMark : xnodif[n] < 0.0;
    if (marked) xdenod(n);
  }
  trace2(g.del_trace);
}

void reset_marks(const Gen& g) {
  xrtcod = xertyp = 0;
  for (int n = 1; n <= xnnode; ++n) xnodif[n] = std::fabs(xnodif[n]);
  if (g.old) {
    if (xnodse == 5) xgetpc();
  } else {
    if (xparnd > 0)
      for (int n = xmaxno; n >= xnodup; --n)
        if (xnodrc[n] < 0) xnodrc[n] = -xnodrc[n];
    if (std::abs(xnodse) == 5) xestup();
  }
  trace2(g.rst_trace);
}

// How one attempt at a move ended.
enum class Outcome { kDone, kBudget, kDiskFull, kFailed };

struct Attempt {
  int moved = 0;
  bool lower_marked = false;
  std::vector<int> written;  // slots written, in order
};

// Writes slot n; erases it unless it is to stay marked until the sweep.
Outcome write_slot(int n, bool erase, const Gen& g, Attempt& a) {
  if (g.old) xwrinoo(n); else xwrino(n);
  if (xrtcod == 0) {
    a.written.push_back(n);
    ++a.moved;
    if (erase) xdenod(n);
    return Outcome::kDone;
  }
  if (xrtcod == 1 && xertyp == 9) return Outcome::kBudget;
  if (xrtcod == 1 && xertyp == 8) return Outcome::kDiskFull;
  if (xrtcod == 3 || xrtcod == 6) return Outcome::kFailed;
  return Outcome::kDone;
}

// Steps 3 and 4 of the move: choosing and writing.
Outcome choose_and_write(int k, int s, const Gen& g, Attempt& a) {
  const auto pick = [&](int lo, int hi, int count, bool erase) {
    if (count < 1) return Outcome::kDone;
    if (s < 1 || s > 5) {
      xrtcod = 2;
      xertyp = 764;
      return Outcome::kFailed;
    }
    const std::vector<int> order = worst_first(lo, hi, s, g);
    const int take = std::min<int>(count, static_cast<int>(order.size()));
    for (int i = 0; i < take; ++i) {
      const Outcome o = write_slot(order[i], erase, g, a);
      if (o != Outcome::kDone) return o;
    }
    return Outcome::kDone;
  };
  if (g.old || xparnd <= 0) return pick(g.old ? 2 : 1, xnnode, k, true);
  const int u = xmaxno - xnodup + 1;
  if (k < u) return pick(xnodup, xmaxno, k, true);
  for (int n = xnodup; n <= xmaxno; ++n) {
    // The compression before the move leaves only live nodes here.
    if (xnodrc[n] <= 0 || xnodif[n] < 0.0) continue;
    const Outcome o = write_slot(n, true, g, a);
    if (o != Outcome::kDone) return o;
  }
  if (k == u) return Outcome::kDone;
  a.lower_marked = true;
  return pick(1, xnnode, k - u, false);
}

void move(int& k, const Gen& g) {
  // 1. The file open.
  if (xndfst != 1) {
    xopnof();
    if (xrtcod != 0) return trace3(g.move_trace, k);
  }
  // 2. The rule, and the counts a disk-full failure rolls back to.
  const int s = g.old ? old_rule() : ndf::file_rule();
  const int nn = xndfnn, nx = xndfnx, la = xndfla;
  const double mb = xndfmb, sz = xndfsz;
  const int active = nodac;
  xrtcod = 0;
  if ((g.old || xparnd <= 0) && k < 1) return trace3(g.move_trace, k);
  for (;;) {
    Attempt a;
    const Outcome o = choose_and_write(k, s, g, a);
    if (o == Outcome::kFailed) return trace3(g.move_trace, k);
    if (o == Outcome::kDiskFull) {
      // Disk full: the file as it was at the start of the move, and the
      // nodes this attempt wrote back in the table, live and unmarked.
      xndfla = la;
      xndfnx = nx;
      xndfsz = sz;
      xndfmb = mb;
      xndfnn = nn;
      for (int n : a.written) {
        xnodif[n] = std::fabs(xnodif[n]);
        if (xnodrc[n] < 0) xnodrc[n] = -xnodrc[n];
        if (n == active) nodac = active;
      }
      xreope();
      if (xrtcod != 0) return trace3(g.move_trace, k);
      if (g.old) xcomnoo(); else xcomno();
      if (xrtcod == 0) continue;  // room was made: the move starts again
      const int ert = xrtcod == 3 ? xertyp : 8;
      reset_marks(g);
      if (xrtcod == 0) {
        xrtcod = 1;
        xertyp = ert;
      }
      return trace3(g.move_trace, k);
    }
    // 5. The nodes of the lower partition are erased now; the summary.
    const int rc = xrtcod, ert = xertyp;
    if (a.moved > 0) {
      if (a.lower_marked) delete_marked(g);
      if (xoutlv >= 2)
        xlogfm("(A,T18,I5,T24,A,T43,I10,T55,A,T67,F10.4)",
               {" - nodes to disk: ", a.moved, "nodes in tree file: ", xndfnn, "size [MB]:", xndfsz});
    }
    xrtcod = o == Outcome::kBudget ? 1 : rc;
    xertyp = o == Outcome::kBudget ? 9 : ert;
    return trace3(g.move_trace, k);
  }
}

}  // namespace

// A move marks, writes and erases slots: the node pick's index is rebuilt.
void xworno(int& k) {
  ++xntver;
  move(k, kNew);
}
void xwrino(int& n) { write_node(n, kNew); }
void xcomno() { compress(kNew); }
void xdelno() { delete_marked(kNew); }
void xrstno() { reset_marks(kNew); }

void xwornoo(int& k) {
  ++xntver;
  move(k, kOld);
}
void xwrinoo(int& n) { write_node(n, kOld); }
void xcomnoo() { compress(kOld); }
void xdelnoo() { delete_marked(kOld); }
void xrstnoo() { reset_marks(kOld); }

void xdenod(int& n) {
  if (xnodrc[n] >= 0) xnodrc[n] = -xnodrc[n];
  if (xoutlv >= 3) xlogfm("(A,T30,2I8)", {" - xdenod: rc nodac ", xrtcod, n});
}

}  // namespace orbe

// Reading nodes back from the node file: the k most promising ones into the
// free slots of the node table, and the restore of a saved tree.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/gaps.h"
#include "engine/mip/mipblocks.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"

namespace orbe {

namespace {

void trace(const char* text, int value) {
  if (xoutlv >= 3) xlogfm("(A,T30,3I8)", {text, xrtcod, xertyp, value});
}

// Rank key of a node of the file by the file rule (smaller is better).
double rank_key(const ndf::NodeHeader& h, int s) {
  switch (s) {
    case 1: return h.bound;
    case 2: return h.infeas;
    case 3: return -(std::fabs(h.bound - zbest) / h.infeas);
    case 4: return h.bound + xifwgt * h.infeas;
    default: return h.estimate;
  }
}

// The reload's walk of the file. The selection heap lives in the free slots
// of the table: key in xnodfc, header record in xnodrc and the header of the
// node's successor in the chain (0: the newest node) in xnodbj; its root is
// the lowest slot used.
class Reload {
 public:
  explicit Reload(int k) : k_(k), top_(xnodup - 2) {}

  // 0 done; 2 a read or write failure or an unknown rule (the counts are
  // still to be brought up to date); 6 with 2021 (they are not).
  int run();
  int left() const { return left_; }
  std::int64_t records() const { return records_; }

 private:
  // Reads header h; false with 31 (rc 2) or 2021 for a damaged one (rc 6).
  bool header(int h, ndf::NodeHeader& hd);
  // The next node of the chain: a chain longer than the file's node count
  // is damaged storage too.
  bool chain(int h, ndf::NodeHeader& hd) {
    if (++walked_ > xndfnn) {
      xrtcod = 6;
      xertyp = 2021;
      return false;
    }
    return header(h, hd);
  }
  // Gives up node h of the walk; false with 32.
  bool prune(int h, const ndf::NodeHeader& hd);
  void sift(int pos, int n);
  void swap_slots(int a, int b);
  int slot(int pos) const { return root_ + pos; }
  bool read_back(int j, bool& stop);
  bool stays_from(int j);

  int k_;
  int top_;   // highest heap slot
  int root_ = 0;
  int s_ = 0;
  int succ_ = 0;  // the nearest newer node kept in the file during the walk
  ndf::NodeHeader sh_;
  int walked_ = 0;
  int left_ = 0;
  std::int64_t records_ = 0;
  double best_ = 0.0;
  double stay_ = 0.0;
  std::unordered_map<int, int> slot_of_;  // heap slot of a header record, during the read-back
};

bool Reload::header(int h, ndf::NodeHeader& hd) {
  // A record outside the file is damaged storage, as is a header whose
  // lengths disagree or are empty.
  if (!ndf::node_record(h)) {
    xrtcod = 6;
    xertyp = 2021;
    return false;
  }
  if (!ndf::get_header(h, hd)) {
    ndf::fail(31, 2);
    return false;
  }
  if (hd.len < 1 || hd.len2 != hd.len || !ndf::node_record(hd.first) || !ndf::node_record(hd.last)) {
    xrtcod = 6;
    xertyp = 2021;
    return false;
  }
  return true;
}

bool Reload::prune(int h, const ndf::NodeHeader& hd) {
  if (!ndf::give_up(h, hd, succ_, sh_, ndf::kNodeHeaderBytes, 2)) return false;
  ++left_;
  records_ += ndf::data_records(hd.len) + 1;
  return true;
}

void Reload::swap_slots(int a, int b) {
  std::swap(xnodfc[a], xnodfc[b]);
  std::swap(xnodrc[a], xnodrc[b]);
  std::swap(xnodbj[a], xnodbj[b]);
}

// Moves the entry at heap position pos down while a child's key is larger.
void Reload::sift(int pos, int n) {
  for (;;) {
    int c = 2 * pos + 1;
    if (c >= n) return;
    if (c + 1 < n && xnodfc[slot(c + 1)] > xnodfc[slot(c)]) ++c;
    if (!(xnodfc[slot(c)] > xnodfc[slot(pos)])) return;
    swap_slots(slot(pos), slot(c));
    pos = c;
  }
}

// The bounds of the chosen nodes from heap slot j on count in the bound of
// the nodes that stay.
bool Reload::stays_from(int j) {
  for (int i = j; i <= top_; ++i) {
    ndf::NodeHeader hd;
    if (!header(xnodrc[i], hd)) return false;
    stay_ = std::min(stay_, hd.bound);
  }
  return true;
}

// Step 9 for heap slot j: the node into the next slot of the lower
// partition, out of the chain, its records to the free list.
bool Reload::read_back(int j, bool& stop) {
  // The target slot can be slot j itself: its entries first.
  const int h = xnodrc[j], succ = xnodbj[j];
  ndf::NodeHeader hd;
  if (!header(h, hd)) return false;
  // 2. Room in the save area.
  if (static_cast<std::int64_t>(xnodpt) + hd.len + xrecmx > xmaxni) {
    stay_ = std::min(stay_, hd.bound);
    stop = true;
    return stays_from(j + 1);
  }
  // 1, 3. The slot and the record's words.
  const int t = xnnode + 1;
  xnodfc[t] = hd.bound;
  xnodif[t] = hd.infeas;
  xnodbj[t] = hd.column;
  xnodst[t] = hd.status;
  xnodle[t] = hd.len;
  xnodem[t] = hd.estimate;
  xnodrc[t] = xnodpt + 1;
  std::int32_t* w = &xnodei[xnodpt + 1];
  int done = 0, r = hd.first;
  for (;;) {
    const int count = std::min(hd.len - done, xndfwr);
    std::int32_t link = 0;
    if (!ndf::node_record(r)) {
      xrtcod = 6;
      xertyp = 2021;
      return false;
    }
    if (!ndf::get_data(r, link, w + done, count)) {
      ndf::fail(31, 2);
      return false;
    }
    done += count;
    if (done >= hd.len) break;
    if (link == 0) {
      xrtcod = 6;
      xertyp = 2021;
      return false;
    }
    r = link;
  }
  if (r != hd.last) {
    xrtcod = 6;
    xertyp = 2021;
    return false;
  }
  // 5. Out of the chain first: a node whose unlinking fails stays in the
  //    file, and the table does not take it.
  if (succ == 0) {
    xndfla = hd.prev;
  } else {
    ndf::NodeHeader sh;
    if (!header(succ, sh)) return false;
    sh.prev = hd.prev;
    if (!ndf::put_header(succ, sh)) {
      ndf::fail(32, 2);
      return false;
    }
  }
  xnnode = t;
  xnodpt += hd.len;
  ++left_;
  records_ += ndf::data_records(hd.len) + 1;
  // 4. The records to the free list.
  if (!ndf::put_link(hd.last, xndffr)) {
    ndf::fail(32, 2);
    return false;
  }
  xndffr = h;
  // 6. A later chosen node whose successor this one was.
  const auto it = slot_of_.find(hd.prev);
  if (it != slot_of_.end() && it->second > j) xnodbj[it->second] = succ;
  return true;
}

int Reload::run() {
  // 2. Best bound of the table's lower partition; bound of the nodes that stay.
  best_ = xinf;
  for (int n = 1; n <= xnnode; ++n)
    if (xnodrc[n] > 0) best_ = std::min(best_, xnodfc[n]);
  stay_ = xinf;
  // 4. The rule.
  s_ = ndf::file_rule();
  // 5. First pass: the first k live nodes of the chain.
  int count = 0;
  int h = xndfla;
  while (h != 0 && count < k_) {
    ndf::NodeHeader hd;
    if (!chain(h, hd)) return xrtcod;
    if (hd.bound >= xzubnd) {
      if (!prune(h, hd)) return xrtcod;
    } else {
      best_ = std::min(best_, hd.bound);
      if (s_ < 1 || s_ > 5) {
        xerin1 = xnodse;
        xrtcod = 2;
        xertyp = 764;
        return xrtcod;
      }
      const int j = top_ - count;
      xnodfc[j] = rank_key(hd, s_);
      xnodrc[j] = h;
      xnodbj[j] = succ_;
      ++count;
      succ_ = h;
      sh_ = hd;
    }
    h = hd.prev;
  }
  root_ = top_ - count + 1;
  // 6. The rest of the chain: a max-heap of the k best, worst at the root.
  if (h != 0) {
    if (k_ % 2 == 0) {  // the sentinel beside the last heap slot
      xnodfc[xnodup - 1] = -xinf;
      xnodrc[xnodup - 1] = -1;
      xnodbj[xnodup - 1] = -1;
    }
    for (int p = k_ / 2 - 1; p >= 0; --p) sift(p, k_);
    // 7. Second pass.
    while (h != 0) {
      ndf::NodeHeader hd;
      if (!chain(h, hd)) return xrtcod;
      if (hd.bound >= xzubnd) {
        if (!prune(h, hd)) return xrtcod;
      } else {
        best_ = std::min(best_, hd.bound);
        const double key = rank_key(hd, s_);
        if (xnodfc[root_] > key) {
          ndf::NodeHeader rh;
          if (!header(xnodrc[root_], rh)) return xrtcod;
          stay_ = std::min(stay_, rh.bound);
          xnodfc[root_] = key;
          xnodrc[root_] = h;
          xnodbj[root_] = succ_;
          sift(0, k_);
        } else {
          stay_ = std::min(stay_, hd.bound);
        }
        succ_ = h;
        sh_ = hd;
      }
      h = hd.prev;
    }
  }
  // 8. Best key first; equal keys in slot order.
  std::vector<std::tuple<double, int, int>> chosen;
  chosen.reserve(static_cast<std::size_t>(count));
  for (int j = root_; j <= top_; ++j) chosen.emplace_back(xnodfc[j], xnodrc[j], xnodbj[j]);
  std::stable_sort(chosen.begin(), chosen.end(),
                   [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
  for (int j = root_; j <= top_; ++j) {
    std::tie(xnodfc[j], xnodrc[j], xnodbj[j]) = chosen[static_cast<std::size_t>(j - root_)];
    slot_of_[xnodrc[j]] = j;
  }
  // 9. Read back in that order, until one does not fit.
  for (int j = root_; j <= top_; ++j) {
    bool stop = false;
    if (!read_back(j, stop)) return xrtcod;
    if (stop) break;
  }
  // 10. The bounds.
  if (std::fabs(best_) < xinf) xsetzl(best_);
  xndfbd = stay_;
  nodac = 0;
  xrtcod = 0;
  return 0;
}

// ---- the saved tree ----

// Reads `count` values of `bytes` bytes each into dst from record rec on,
// xndfrl / bytes per record; rec moves past the records read. The records
// must lie before record `end`: 2024 otherwise, before anything is read.
bool read_area(std::int64_t& rec, std::int64_t end, void* dst, std::int64_t count, int bytes) {
  const std::int64_t per = xndfrl / bytes;
  const std::int64_t need = count > 0 ? (count - 1) / per + 1 : 0;
  if (rec + need > end) {
    xrtcod = 6;
    xertyp = 2024;
    return false;
  }
  auto* out = static_cast<unsigned char*>(dst);
  for (std::int64_t i = 0; i < need; ++i, ++rec) {
    const std::int64_t n = std::min(per, count - i * per);
    if (!ndf::get(rec, out + i * per * bytes, static_cast<int>(n * bytes))) {
      ndf::fail(31, 3);
      return false;
    }
  }
  return true;
}

}  // namespace

void xreano(int& k) {
  ++xntver;  // the read fills slots: the node pick's index is rebuilt
  const char* text = " - xreano: rc ert no. nodes";
  // 1. Nothing in the file.
  if (xndfnn <= 0) {
    xrtcod = 1;
    xertyp = 762;
    return trace(text, k);
  }
  // 3. At most the free slots between the partitions, less the sentinel's.
  k = std::min(k, xnodup - xnnode - 2);
  if (k < 1) {
    xrtcod = 6;
    xertyp = 2022;
    return trace(text, k);
  }
  xrtcod = xertyp = 0;
  Reload reload(k);
  const int rc = reload.run();
  // 11. The counts, also after the failures of code 2.
  if (rc == 6) return trace(text, k);
  xndfsz = ndf::megabytes(xndfnx - 1);
  xndfmb -= ndf::megabytes(reload.records());
  xndfnn -= reload.left();
  if (xoutlv >= 2) xlogln(rt::list_directed({"- nodes from node file:", reload.left()}));
  trace(text, k);
}

void xtbrst() {
  const auto done = [] {
    if (xoutlv >= 3) xlogfm("(A,T30,2I8)", {" - xtbrst: rc ert ", xrtcod, xertyp});
  };
  // 1. A reserved area, and a table to restore into.
  if (xmemmb < 2 || !xnodfc || !xnodrc || !xnodif || !xnodei || !xjstck || !xjstat) {
    xrtcod = 6;
    xertyp = 2025;
    return done();
  }
  xrtcod = xertyp = 0;
  // 2. The engine state (432 words): its first word is the undo list's
  //    length, the rest is not restored; the file's node count and the disk
  //    limit stay as they are now.
  std::int64_t rec = 2;
  const std::int64_t last = xmemmb;
  std::vector<std::int32_t> state(432, 0);
  if (!read_area(rec, last, state.data(), 432, 4)) return done();
  const int njstk = state[0];
  // Every count read from the file is checked against its array before it
  // sizes a read.
  if (njstk < 0 || njstk > xn) {
    xrtcod = 6;
    xertyp = 2024;
    return done();
  }
  if (!read_area(rec, last, &xjstck[1], njstk, 4)) return done();
  xnjstk = njstk;
  if (!read_area(rec, last, &xjstat[1], xn, 4)) return done();
  std::int32_t tail[3] = {0, 0, 0};
  std::int64_t at = last;
  if (!read_area(at, last + 1, tail, 3, 4)) return done();
  const int nnode = tail[0], nodpt = tail[1];
  if (nnode < 0 || nnode > xmaxno || nodpt < 0 || nodpt > xmaxni) {
    xrtcod = 6;
    xertyp = 2024;
    return done();
  }
  if (!read_area(rec, last, &xnodfc[1], nnode, 8) || !read_area(rec, last, &xnodif[1], nnode, 8) ||
      !read_area(rec, last, &xnodrc[1], nnode, 4) || !read_area(rec, last, &xnodei[1], nodpt, 4))
    return done();
  for (int i = 1; i <= nnode; ++i) {
    const int start = std::abs(xnodrc[i]);
    const int end = i < nnode ? std::abs(xnodrc[i + 1]) - 1 : nodpt;
    if (start < 1 || end < start - 1 || end > nodpt) {
      xrtcod = 6;
      xertyp = 2024;
      return done();
    }
    // The saved table has no lengths: a record runs to the next one.
    if (xnodle) xnodle[i] = end - start + 1;
  }
  xnnode = nnode;
  xnodpt = nodpt;
  nodac = tail[2] >= 0 && tail[2] <= nnode ? tail[2] : 0;
  // 4. What the table cannot hold goes to the file, from the last slot down.
  xndfnn = xndfnn - xnnode + 1;
  while (xnnode >= xmaxno || static_cast<std::int64_t>(xnodpt) + 2 * ((3 * xn + xj) / 32) > xmaxni) {
    if (xnnode < 2) {
      xrtcod = 2;
      xertyp = 7;
      return done();
    }
    int n = xnnode;
    if (xnodrc[n] <= 0) {  // an erased node is dropped, not saved
      xnodpt = std::max(0, -xnodrc[n] - 1);
      --xnnode;
      continue;
    }
    if (xnewbb == 0) xwrinoo(n); else xwrino(n);
    if (xrtcod != 0) {
      if (xrtcod >= 2) xertyp = 12;
      xrtcod = 2;
      return done();
    }
    xnodpt = std::abs(xnodrc[n]) - 1;
    --xnnode;
  }
  // 5. The reserved records are no nodes.
  if (xndfmb >= xndfrs) xndfmb -= xndfrs;
  xrtcod = 0;
  done();
}

}  // namespace orbe

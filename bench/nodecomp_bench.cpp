// bench/nodecomp_bench.cpp — the cost of choosing a node (xselnd) and of
// compressing the node table (xcmnod) against the size of the table.
//
// A table of S slots holds 0.6 S nodes with records of 2 to 14 words (8 on
// average), every third node erased. Rows:
//   select   one selection by least infeasibility over the live lower slots
//            (no side effects after the first): ns per live slot;
//   slots    a compression that packs the slots only (the save area 60 % used,
//            xcmpfl 1): ns per slot;
//   records  the same with every record packed (xcmpfl 0): ns per slot plus
//            word moved;
//   parts    partitioning by bound and estimate: the records of both
//            partitions, whose starts no longer follow the slots, sorted
//            before they are packed, then the re-partition: ns per slot
//            (the sort adds a factor log S).
// Each compression runs on a fresh copy of the table (the copy is not
// timed). Flat figures down a column mean cost in proportion to the table.
// Usage: nodecomp_bench [largest slot count, default 1048576].
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/mip/nodecomp.h"
#include "engine/mip/nodes.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"

namespace {

using namespace orbe;

struct Table {
  std::vector<double> fc, fi, em;
  std::vector<std::int32_t> rc, bj, le, ei;
  std::vector<std::int16_t> st;
  int nnode = 0, nodup = 0, nodpt = 0;
};

// The table of `slots` slots; with `upper` a quarter of the nodes in the
// upper partition, stored in between the lower ones.
Table make(int slots, bool upper, std::mt19937& gen) {
  Table t;
  t.fc.assign(slots + 1, 0.0);
  t.fi.assign(slots + 1, 0.0);
  t.em.assign(slots + 1, 0.0);
  t.rc.assign(slots + 1, 0);
  t.bj.assign(slots + 1, 0);
  t.le.assign(slots + 1, 0);
  t.st.assign(slots + 1, 1);
  t.ei.assign(static_cast<std::size_t>(slots) * 14 + 1, 7);
  const int nodes = slots / 10 * 6;
  t.nnode = 0;
  t.nodup = slots + 1;
  t.nodpt = 0;
  std::uniform_real_distribution<double> u(0.0, 100.0);
  for (int k = 1; k <= nodes; ++k) {
    const int len = 2 + static_cast<int>(gen() % 13);
    const bool up = upper && k % 4 == 0;
    const int s = up ? --t.nodup : ++t.nnode;
    const double b = up ? 60.0 + u(gen) : u(gen) * 0.5;
    t.fc[s] = b;
    t.fi[s] = 0.01 + u(gen);
    t.em[s] = b + u(gen) * 0.1;
    t.rc[s] = k % 3 == 0 ? -(t.nodpt + 1) : t.nodpt + 1;
    t.le[s] = len;
    t.bj[s] = k;
    t.nodpt += len;
  }
  return t;
}

void point(Table& t, int slots) {
  xnodfc = t.fc.data();
  xnodif = t.fi.data();
  xnodem = t.em.data();
  xnodrc = t.rc.data();
  xnodbj = t.bj.data();
  xnodle = t.le.data();
  xnodst = t.st.data();
  xnodei = t.ei.data();
  xmaxno = slots;
  xmaxni = static_cast<int>(t.ei.size()) - 1;
  xnnode = t.nnode;
  xnodup = t.nodup;
  xnodpt = t.nodpt;
  xnodlo = 1;
  nodac = 0;
}

double seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Seconds of one compression in `mode` of a fresh copy of `t`; `moved`
// receives the words that changed place.
double compress_once(const Table& t, int slots, std::int64_t& moved) {
  Table c = t;
  point(c, slots);
  int mode = 0;
  const auto t0 = std::chrono::steady_clock::now();
  xcmnod(mode);
  const double s = seconds(t0);
  if (xrtcod != 0 && xrtcod != 4) std::fprintf(stderr, "xcmnod: code %d\n", xrtcod);
  moved = 0;
  for (int k = 1; k <= xnnode; ++k) {
    if (xnodrc[k] != std::abs(t.rc[k])) moved += xnodle[k];
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 1 << 20;
  std::mt19937 gen(7);
  xoutlv = 0;
  xzubnd = 1e6;
  xzlbnd = 0.0;
  xinf = 1e20;
  xnodse = 2;
  xnodbf = 7;
  xlstbb = 1 << 30;
  xnodes = 1;
  xbbphs = 1;
  std::printf("%10s %10s %10s %12s %10s\n", "slots", "select", "slots", "records", "parts");
  for (int slots = 1024; slots <= largest; slots *= 4) {
    const int reps = std::max(1, (1 << 22) / slots);
    // Selection over the live lower slots.
    Table t = make(slots, false, gen);
    point(t, slots);
    xparnd = 0;
    xselnd();
    int live = 0;
    for (int s = 1; s <= xnnode; ++s) live += xnodrc[s] > 0 ? 1 : 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) xselnd();
    const double sel = seconds(t0) / reps / live * 1e9;
    // Slots only, then records.
    std::int64_t moved = 0;
    xcmpfl = 1;
    double s1 = 0;
    for (int r = 0; r < reps; ++r) s1 += compress_once(t, slots, moved);
    const double per_slot = s1 / reps / slots * 1e9;
    xcmpfl = 0;
    double s2 = 0;
    for (int r = 0; r < reps; ++r) s2 += compress_once(t, slots, moved);
    const double per_unit = s2 / reps / (static_cast<double>(slots) + static_cast<double>(moved)) * 1e9;
    // Partitioned.
    Table p = make(slots, true, gen);
    xparnd = 2;
    xkeywb = xkeywe = 0.5;
    xpcsec = 0;
    xnints = 0;
    double s3 = 0;
    for (int r = 0; r < reps; ++r) s3 += compress_once(p, slots, moved);
    const double per_part = s3 / reps / slots * 1e9;
    xparnd = 0;
    std::printf("%10d %10.2f %10.2f %12.2f %10.2f\n", slots, sel, per_slot, per_unit, per_part);
  }
  return 0;
}

/*
 * Builds node tables whose contents follow from each node's id, and decodes node files byte by
 * byte so tests can compare the two. A Table lends its vectors to the engine's global pointers, so
 * only one can be in use at a time. On the file side, record() reads through the open unit xndfun,
 * node() decodes a header and its data chain, and scan() follows the headers back from xndfla.
 * file_bytes() and record_of() work from a path instead, but still depend on xndfrl.
 */
#include "tests/engine/mip/nodefile_kit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/files.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/nodefile.h"
#include "engine/mip/nodesel.h"
#include "engine/mip/nodetable.h"
#include "engine/mip/result.h"
#include "platform/runtime/units.h"
#include "tests/engine/simplex/lp_kit.h"

namespace ndfkit {

using namespace orbe;

void fresh() {
  lpkit::start();
  xzubnd = xinf;
  xzlbnd = -xinf;
  xnodse = 1;
  xnints = 1;
  zbest = 0.0;
  xparnd = 0;
  nodac = 0;
  xifwgt = 0.0;
}

// Each vector has one extra element because slots and words count from 1. The vectors are never
// resized, which keeps the global pointers valid. With 10 slots xnodup starts at 11, so add()
// hands out 1, 2, ... and add_upper() 10, 9, ...
Table::Table(int slots, int words)
    : fc_(slots + 1, 0.0), if_(slots + 1, 0.0), em_(slots + 1, 0.0), rc_(slots + 1, 0), bj_(slots + 1, 0),
      le_(slots + 1, 0), ei_(words + 1, 0), st_(slots + 1, 0) {
  xmaxno = slots;
  xmaxni = words;
  xnodfc = fc_.data();
  xnodif = if_.data();
  xnodem = em_.data();
  xnodrc = rc_.data();
  xnodbj = bj_.data();
  xnodle = le_.data();
  xnodei = ei_.data();
  xnodst = st_.data();
  xnnode = 0;
  xnodlo = 1;
  xnodup = slots + 1;
  xnodpt = 0;
  xrecmx = 0;
}

Table::~Table() {
  xnodfc = xnodif = xnodem = nullptr;
  xnodrc = xnodbj = xnodle = xnodei = nullptr;
  xnodst = nullptr;
}

std::vector<std::int32_t> Table::words_of(int id, int len) {
  std::vector<std::int32_t> w(len);
  // Word 5 of node 3 is 300005; ids stay distinguishable while len is at most 100000.
  for (int i = 0; i < len; ++i) w[i] = id * 100000 + i;
  return w;
}

namespace {
void fill(int s, int id, double bound, double infeas, double estimate, int len) {
  xnodfc[s] = bound;
  xnodif[s] = infeas;
  xnodem[s] = estimate;
  xnodbj[s] = id;
  xnodst[s] = 1;
  xnodle[s] = len;
  // Both partitions share one save area: after a first node of 127 words at 1..127, the next
  // starts at 128. Nothing checks the space, so callers must stay within the table's slots and
  // words.
  xnodrc[s] = xnodpt + 1;
  const std::vector<std::int32_t> w = Table::words_of(id, len);
  for (int i = 0; i < len; ++i) xnodei[xnodpt + 1 + i] = w[i];
  xnodpt += len;
}
}  // namespace

int Table::add(double bound, double infeas, double estimate, int len) {
  const int s = ++xnnode;
  fill(s, ++next_id_, bound, infeas, estimate, len);
  return s;
}

int Table::add_upper(double bound, double infeas, double estimate, int len) {
  const int s = --xnodup;
  fill(s, ++next_id_, bound, infeas, estimate, len);
  return s;
}

std::vector<std::int32_t> Table::words(int slot) const {
  // The start may be stored negated; only its magnitude locates the words.
  const int start = std::abs(xnodrc[slot]);
  return std::vector<std::int32_t>(xnodei + start, xnodei + start + xnodle[slot]);
}

// Ids keep counting, so nodes added later remain distinct from earlier ones.
void Table::clear_lower() {
  xnnode = 0;
  xnodpt = 0;
}

std::vector<unsigned char> record(int rec) {
  std::vector<unsigned char> b(xndfrl);
  if (rt::read_direct(xndfun, rec, b.data(), b.size()) != rt::kOk) b.clear();
  return b;
}

std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<unsigned char> record_of(const std::vector<unsigned char>& file, int rec) {
  const std::size_t at = static_cast<std::size_t>(rec - 1) * xndfrl;
  // Records count from 1; a partial last record yields an empty vector.
  if (at + xndfrl > file.size()) return {};
  return std::vector<unsigned char>(file.begin() + at, file.begin() + at + xndfrl);
}

std::int32_t i32(const std::vector<unsigned char>& b, int off) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b.at(off + i)) << (8 * i);
  return static_cast<std::int32_t>(u);
}

std::int16_t i16(const std::vector<unsigned char>& b, int off) {
  return static_cast<std::int16_t>(b.at(off) | (b.at(off + 1) << 8));
}

double f64(const std::vector<unsigned char>& b, int off) {
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(b.at(off + i)) << (8 * i);
  double d;
  static_assert(sizeof d == sizeof u);
  std::memcpy(&d, &u, sizeof d);
  return d;
}

Node node(int header) {
  Node n;
  n.header = header;
  const std::vector<unsigned char> h = record(header);
  // An unreadable header leaves prev at 0, which also ends scan() after this node.
  if (h.empty()) return n;
  n.first = i32(h, 0);
  n.last = i32(h, 4);
  n.prev = i32(h, 8);
  n.len = i32(h, 12);
  n.bound = f64(h, 16);
  n.infeas = f64(h, 24);
  n.column = i32(h, 32);
  n.status = i16(h, 36);
  n.len2 = i32(h, 38);
  n.estimate = f64(h, 42);
  // The first 4 bytes link to the next data record: 512-byte records would carry 127 words each.
  const int per = (xndfrl - 4) / 4;
  // The cap ends a looping chain yet leaves room for surplus records to show up in n.records; they
  // add no words, since take drops to 0.
  for (int r = n.first; r != 0 && static_cast<int>(n.records.size()) <= n.len / per + 1;) {
    const std::vector<unsigned char> d = record(r);
    if (d.empty()) break;
    n.records.push_back(r);
    const int take = std::min<int>(per, n.len - static_cast<int>(n.words.size()));
    for (int i = 0; i < take; ++i) n.words.push_back(i32(d, 4 + 4 * i));
    r = i32(d, 0);
  }
  return n;
}

std::vector<Node> scan() {
  std::vector<Node> out;
  for (int h = xndfla; h != 0 && static_cast<int>(out.size()) < 100000;) {
    out.push_back(node(h));
    h = out.back().prev;
  }
  return out;
}

std::vector<int> free_records() {
  std::vector<int> out;
  for (int r = xndffr; r != 0 && static_cast<int>(out.size()) < 1000000;) {
    // Listed before it is read, so an unreadable record still appears as the last entry.
    out.push_back(r);
    const std::vector<unsigned char> b = record(r);
    if (b.empty()) break;
    r = i32(b, 0);
  }
  return out;
}

std::vector<int> ids() {
  std::vector<int> out;
  for (const Node& n : scan()) out.push_back(n.column);
  return out;
}

}  // namespace ndfkit

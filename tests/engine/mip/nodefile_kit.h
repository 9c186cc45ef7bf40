// tests/engine/mip/nodefile_kit.h — hand-built node tables and a raw look at
// the node file, for the tests of moving nodes to disk and reading them back.
//
// Typical use:
//
//   ndfkit::fresh();                      // fresh engine, file rule 1, no cut-off
//   ndfkit::Table t(10, 4000);            // 10 slots, 4000 words of save area
//   int a = t.add(5.0, 1.0, 0.0, 127);    // bound, infeasibility, estimate, words
//   int k = 1;
//   orbe::xworno(k);
//   auto file = ndfkit::scan();           // every node of the file, decoded raw
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ndfkit {

// A fresh engine (log on standard output, xoutlv 0) with a node-file set-up
// for tests: no cut-off (xzubnd = xinf), strategy 1 with one integer
// solution, no partitions, no active node.
void fresh();

// A node table of `slots` slots and a save area of `words` words, owned by
// the object; the table's address variables point into it while it lives.
// Partitions empty (xnnode 0, xnodup = slots + 1), xnodpt 0, xrecmx 0.
class Table {
 public:
  Table(int slots, int words);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // A node of `len` words in the next lower slot (or, for add_upper, the
  // next upper slot downward). Its branching column is its id (1, 2, ... in
  // the order added) and word i of its record is id * 100000 + i; child
  // status 1. Returns the slot.
  int add(double bound, double infeas, double estimate, int len);
  int add_upper(double bound, double infeas, double estimate, int len);
  // The words a node of this id carries.
  static std::vector<std::int32_t> words_of(int id, int len);
  // The record of slot s as it stands in the save area.
  std::vector<std::int32_t> words(int slot) const;
  // The table as its compression leaves it after every node left: lower
  // partition and save area empty.
  void clear_lower();

 private:
  int next_id_ = 0;
  std::vector<double> fc_, if_, em_;
  std::vector<std::int32_t> rc_, bj_, le_, ei_;
  std::vector<std::int16_t> st_;
};

// ---- the file, read raw (no transfer counted) ----
// Record `rec` of the open node file (xndfrl bytes; empty when unreadable).
std::vector<unsigned char> record(int rec);
// The bytes of a whole file on disk, and record `rec` of them.
std::vector<unsigned char> file_bytes(const std::string& path);
std::vector<unsigned char> record_of(const std::vector<unsigned char>& file, int rec);
// Little-endian fields at byte offsets.
std::int32_t i32(const std::vector<unsigned char>& b, int off);
std::int16_t i16(const std::vector<unsigned char>& b, int off);
double f64(const std::vector<unsigned char>& b, int off);

// One node of the file as its header and data records hold it.
struct Node {
  int header = 0;             // header record
  int first = 0, last = 0, prev = 0, len = 0, len2 = 0;
  double bound = 0.0, infeas = 0.0, estimate = 0.0;
  int column = 0, status = 0;
  std::vector<int> records;   // data records, in chain order
  std::vector<std::int32_t> words;
};
Node node(int header);
// Every node of the chain from xndfla, newest first.
std::vector<Node> scan();
// The free records from xndffr on, following the first word of each.
std::vector<int> free_records();
// The ids (branching columns) of the nodes in the file, newest first.
std::vector<int> ids();

}  // namespace ndfkit

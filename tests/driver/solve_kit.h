// tests/driver/solve_kit.h — what the solve-entry and engine-call tests
// share: host arrays built from plain values, one small LP as host arrays,
// a run of the solve entry as one host call, and readers of the result.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/zendra/host.h"
#include "platform/zendra/zv.h"

namespace orbe_test {

// Host and pool back at their start, a fresh engine (fresh_engine), then the
// host road's engine start (xinit).
void fresh_host();

// ---- host arrays (made outside any host call: they live until destroyed) ----
zvArray* dense(int rows, int cols, const std::vector<double>& column_major);
zvArray* column(const std::vector<double>& v);  // v.size()-by-1
// Sparse rows-by-cols matrix from its columns: (0-based row, value) per entry,
// stored in the order given (duplicates included).
zvArray* sparse(int rows, int cols, const std::vector<std::vector<std::pair<int, double>>>& columns);
zvArray* text(const std::string& s);
// 1-by-1 structure with the fields in order; a null value leaves a field unset.
zvArray* structure(const std::vector<std::pair<std::string, zvArray*>>& fields);
zvArray* cell(const std::vector<zvArray*>& elements);  // 1-by-k cell array

// The nine input arrays of one solve call.
struct EntryArgs {
  zvArray* c = nullptr;
  zvArray* A = nullptr;
  zvArray* lconstr = nullptr;
  zvArray* uconstr = nullptr;
  zvArray* lb = nullptr;
  zvArray* ub = nullptr;
  zvArray* vartype = nullptr;
  zvArray* options = nullptr;
  zvArray* paramNames = nullptr;
};

// The small LP of these tests, 2 rows and 3 columns:
//   min -x1 - 2 x2          s.t.  x1 + x2 + x3 <= 4,  2 <= x1 + 3 x2,
//   0 <= x1 <= 10, 0 <= x2 <= 10 (integer), 0 <= x3 (no upper bound).
// Integer structure needs the integer layout, so the options hold xlpmip 0.
struct SmallLp {
  int m = 2, n = 3;
  std::vector<double> c{-1, -2, 0};
  std::vector<std::vector<std::pair<int, double>>> columns{{{0, 1}, {1, 1}}, {{0, 1}, {1, 3}}, {{0, 1}}};
  std::vector<double> rl{-1e20, 2}, ru{4, 1e20};
  std::vector<double> lb{0, 0, 0}, ub{10, 10, 1e20};
  std::vector<double> vartype{0, 1, 0};
};
// Host arrays of `lp`; options and paramNames empty (an empty structure and
// an empty cell array) unless given.
EntryArgs host_arrays(const SmallLp& lp, zvArray* options = nullptr, zvArray* paramNames = nullptr);
// Destroys every array of `a` (null ones skipped).
void destroy(EntryArgs& a);

// The solve entry as one host call; the result is null after a host error.
struct EntryRun {
  zendra::CallOutcome outcome;
  zvArray* result = nullptr;
};
EntryRun run_entry(const EntryArgs& a);

// ---- result readers ----
// Arrays in the tree of `a`: itself, and what its cells and fields hold.
std::size_t array_count(const zvArray* a);
std::vector<std::string> field_names(const zvArray* s);
const zvArray* field(const zvArray* s, const std::string& name);  // null when absent or unset
double scalar_field(const zvArray* s, const std::string& name);   // NaN when absent
std::string text_field(const zvArray* s, const std::string& name);
std::vector<double> vector_field(const zvArray* s, const std::string& name);

}  // namespace orbe_test

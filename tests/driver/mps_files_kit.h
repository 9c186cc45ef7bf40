// tests/driver/mps_files_kit.h — the MPS-file host operations called as a host
// calls them (registered host functions, one host call each), their outputs
// as plain values, the model they describe handed back to the solve entry,
// and a check of a point against those outputs.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/zendra/host.h"
#include "platform/zendra/zv.h"
#include "tests/driver/solve_kit.h"

namespace orbe_test {

// A sparse host matrix as plain values (0-based rows, n + 1 column starts).
struct SparseValues {
  std::size_t m = 0, n = 0, nzmax = 0;
  std::vector<std::size_t> jc, ir;
  std::vector<double> pr;
  std::size_t nnz() const { return jc.empty() ? 0 : jc.back(); }
  // The entries of column j (0-based) as (row, value).
  std::vector<std::pair<std::size_t, double>> column(std::size_t j) const;
};

// What readMPSfile returned.
struct ReadResult {
  zendra::CallOutcome outcome;
  std::string console;  // printed during the call
  std::vector<double> c, bineq, beq, lb, ub;
  SparseValues aineq, aeq;
  std::vector<std::int32_t> flags;
  std::string flags_class;  // class name of the flag vector
};
// readMPSfile on `input` (null: no input at all) as one host call with all
// eight outputs; the outputs are destroyed after they are read.
ReadResult read_mps_file(const zvArray* input);
ReadResult read_mps_file(const std::string& path);

// What solveMPSfile returned for k files.
struct SolveResult {
  zendra::CallOutcome outcome;
  std::string console;
  std::vector<std::vector<double>> x;  // per file (empty when none was made)
  std::vector<double> fval, status;
  std::vector<std::string> stat_names;           // fields of the statistics structure, in order
  std::vector<std::string> stat_classes;         // their class names
  std::vector<std::vector<double>> stats;        // per field, k values
  std::vector<double> stat(const std::string& name) const;
};
// solveMPSfile over the files with the options structure (handed over, it
// is destroyed after the call).
SolveResult solve_mps_files(const std::vector<std::string>& files, zvArray* options);

// The solve entry's arguments for the model of `r`: A = [Aineq; Aeq] with
// row limits (-Inf, bineq] and [beq, beq], continuous columns, the options
// given (the parameter lines as fields) and "xiter" requested.
EntryArgs entry_args(const ReadResult& r, const std::vector<std::string>& parameter_lines);

// The faults of x (n values) against the bounds and rows of `r`, each
// measured relative to max(1, |limit|); at most the first 10 listed.
std::vector<std::string> point_faults(const ReadResult& r, const std::vector<double>& x, double tol);

// Every engine unit closed (the console unit aside) and no work memory held.
bool engine_is_shut_down();

}  // namespace orbe_test

/*
 * Runs the two MPS-file host functions through the host's call interface and copies their output
 * arrays into plain vectors, so a result holds no host memory. A ReadResult can then go two ways:
 * entry_args stacks its rows into one matrix for the solve entry, and point_faults checks a point
 * against its bounds and rows. Both walk the matrices column by column through
 * SparseValues::column. Each host call is preceded by draining the console, so the text stored
 * with a result belongs to that call alone.
 */
#include "tests/driver/mps_files_kit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "driver/mpsfiles.h"
#include "engine/core/memory.h"
#include "platform/runtime/units.h"

namespace orbe_test {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The values of a numeric vector of class double or int32.
std::vector<double> numbers(const zvArray* a) {
  std::vector<double> v;
  if (!a) return v;
  const zvSize n = zvGetNumberOfElements(a);
  if (zvIsInt32(a)) {
    const auto* p = static_cast<const std::int32_t*>(zvGetData(a));
    v.assign(p, p + n);
  } else if (zvIsDouble(a)) {
    const double* p = zvGetPr(a);
    v.assign(p, p + n);
  }
  // An array of any other class falls through to here and reads as empty, just like a null one.
  return v;
}

SparseValues sparse_values(const zvArray* a) {
  SparseValues s;
  // A null or full array gives the default value: its empty jc makes nnz() 0, and with n = 0 it
  // has no column to ask for.
  if (!a || !zvIsSparse(a)) return s;
  s.m = zvGetM(a);
  s.n = zvGetN(a);
  s.nzmax = zvGetNzmax(a);
  const zvIndex* jc = zvGetJc(a);
  // jc has to be filled first, because nnz() reads its last entry; ir and pr are copied by that
  // count and not by nzmax, which may be larger.
  s.jc.assign(jc, jc + s.n + 1);
  const zvIndex* ir = zvGetIr(a);
  s.ir.assign(ir, ir + s.nnz());
  const double* pr = zvGetPr(a);
  s.pr.assign(pr, pr + s.nnz());
  return s;
}

// Both wrappers call this first, so neither depends on a test having registered the functions.
void ensure_registered() {
  zendra::register_function("readMPSfile", orbe::readMPSfile);
  zendra::register_function("solveMPSfile", orbe::solveMPSfile);
}

// The scale of a tolerance: a limit of 4 gives 4, a limit of 0.5 gives 1. An infinite limit stays
// infinite when widened by a positive tolerance, so it never yields a fault.
double rel(double limit) { return std::max(1.0, std::fabs(limit)); }

}  // namespace

// Column j occupies positions jc[j] up to but not including jc[j + 1]: with jc = {0, 2, 3}, column
// 1 is the entry at position 2. j must be below n.
std::vector<std::pair<std::size_t, double>> SparseValues::column(std::size_t j) const {
  std::vector<std::pair<std::size_t, double>> out;
  for (std::size_t p = jc[j]; p < jc[j + 1]; ++p) out.emplace_back(ir[p], pr[p]);
  return out;
}

ReadResult read_mps_file(const zvArray* input) {
  ensure_registered();
  ReadResult r;
  // Zeroed so that slots a failed call did not fill hold null when the loop at the end hands them
  // to zvDestroyArray.
  zvArray* out[8] = {};
  const zvArray* in[1] = {input};
  zendra::take_console();
  r.outcome = zendra::call_function("readMPSfile", 8, out, input ? 1 : 0, input ? in : nullptr);
  r.console = zendra::take_console();
  // After a failure only outcome and console are set, and the vectors stay empty.
  if (r.outcome.ok) {
    r.c = numbers(out[0]);
    r.aineq = sparse_values(out[1]);
    r.bineq = numbers(out[2]);
    r.aeq = sparse_values(out[3]);
    r.beq = numbers(out[4]);
    r.lb = numbers(out[5]);
    r.ub = numbers(out[6]);
    // numbers() widens to double, which holds each int32 exactly, so the cast back loses nothing;
    // the array's class is lost on the way and is therefore kept in flags_class.
    for (double v : numbers(out[7])) r.flags.push_back(static_cast<std::int32_t>(v));
    r.flags_class = zvGetClassName(out[7]);
  }
  for (zvArray* a : out) zvDestroyArray(a);
  return r;
}

ReadResult read_mps_file(const std::string& path) {
  zvArray* name = zvCreateString(path.c_str());
  ReadResult r = read_mps_file(name);
  zvDestroyArray(name);
  return r;
}

std::vector<double> SolveResult::stat(const std::string& name) const {
  // stat_names and stats run in parallel. An unknown name gives an empty vector, so check the size
  // before indexing.
  for (std::size_t f = 0; f < stat_names.size(); ++f) {
    if (stat_names[f] == name) return stats[f];
  }
  return {};
}

SolveResult solve_mps_files(const std::vector<std::string>& files, zvArray* options) {
  ensure_registered();
  SolveResult r;
  zvArray* names = zvCreateCellMatrix(files.size(), 1);
  // The strings go with the cell array that holds them: destroying names below is enough.
  for (std::size_t k = 0; k < files.size(); ++k) zvSetCell(names, k, zvCreateString(files[k].c_str()));
  zvArray* out[4] = {};
  const zvArray* in[2] = {names, options};
  zendra::take_console();
  r.outcome = zendra::call_function("solveMPSfile", 4, out, 2, in);
  r.console = zendra::take_console();
  if (r.outcome.ok) {
    // A null cell becomes an empty vector through numbers(), so the positions in x still match
    // those in fval and status.
    for (zvSize k = 0; k < zvGetNumberOfElements(out[0]); ++k) r.x.push_back(numbers(zvGetCell(out[0], k)));
    r.fval = numbers(out[1]);
    r.status = numbers(out[2]);
    r.stat_names = field_names(out[3]);
    for (const std::string& f : r.stat_names) {
      const zvArray* v = field(out[3], f);
      r.stat_classes.emplace_back(zvGetClassName(v));
      r.stats.push_back(numbers(v));
    }
  }
  for (zvArray* a : out) zvDestroyArray(a);
  zvDestroyArray(names);
  zvDestroyArray(options);
  return r;
}

EntryArgs entry_args(const ReadResult& r, const std::vector<std::string>& parameter_lines) {
  const std::size_t n = r.c.size(), mi = r.bineq.size(), me = r.beq.size();
  std::vector<std::vector<std::pair<int, double>>> cols(n);
  for (std::size_t j = 0; j < n; ++j) {
    for (const auto& [row, v] : r.aineq.column(j)) cols[j].emplace_back(static_cast<int>(row), v);
    // Equality rows come after the mi inequality rows: with mi = 6, equality row 0 becomes row 6
    // of A.
    for (const auto& [row, v] : r.aeq.column(j)) cols[j].emplace_back(static_cast<int>(mi + row), v);
  }
  std::vector<double> rl(mi, -kInf), ru = r.bineq;
  rl.insert(rl.end(), r.beq.begin(), r.beq.end());
  ru.insert(ru.end(), r.beq.begin(), r.beq.end());
  std::vector<std::pair<std::string, zvArray*>> options;
  for (const std::string& line : parameter_lines) {
    // A line needs the blanks around the equals sign: "xlppre = -1" gives the field xlppre with
    // the value -1. Text that is not a number makes std::stod throw.
    const std::size_t eq = line.find(" = ");
    options.emplace_back(line.substr(0, eq), column({std::stod(line.substr(eq + 3))}));
  }
  // The arrays made from here on pass to the caller, who has to destroy them.
  EntryArgs a;
  a.c = column(r.c);
  a.A = sparse(static_cast<int>(mi + me), static_cast<int>(n), cols);
  a.lconstr = column(rl);
  a.uconstr = column(ru);
  a.lb = column(r.lb);
  a.ub = column(r.ub);
  // r.flags is not consulted, so a model with integer columns is handed over as its relaxation.
  a.vartype = column(std::vector<double>(n, 0.0));
  a.options = structure(options);
  a.paramNames = cell({text("xiter")});
  return a;
}

std::vector<std::string> point_faults(const ReadResult& r, const std::vector<double>& x, double tol) {
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) {
    if (faults.size() < 10) faults.push_back(what);
  };
  // Returns at once, since the loops below use the index of x for the bounds and matrix columns
  // too.
  if (x.size() != r.c.size()) {
    fault("the point has " + std::to_string(x.size()) + " values for " + std::to_string(r.c.size()) + " columns");
    return faults;
  }
  std::vector<double> ineq(r.bineq.size(), 0.0), eq(r.beq.size(), 0.0);
  for (std::size_t j = 0; j < x.size(); ++j) {
    if (x[j] < r.lb[j] - tol * rel(r.lb[j]) || x[j] > r.ub[j] + tol * rel(r.ub[j])) {
      fault("column " + std::to_string(j + 1) + " at " + std::to_string(x[j]) + " outside its bounds");
    }
    // The matrices are stored by column, so each row's sum is complete only after the last column;
    // the rows are checked afterwards.
    for (const auto& [row, v] : r.aineq.column(j)) ineq[row] += v * x[j];
    for (const auto& [row, v] : r.aeq.column(j)) eq[row] += v * x[j];
  }
  for (std::size_t i = 0; i < ineq.size(); ++i) {
    // With a limit of 6 and tol 1e-6, sums up to 6.000006 pass.
    if (ineq[i] > r.bineq[i] + tol * rel(r.bineq[i])) {
      fault("inequality " + std::to_string(i + 1) + " at " + std::to_string(ineq[i]) + " above " +
            std::to_string(r.bineq[i]));
    }
  }
  for (std::size_t i = 0; i < eq.size(); ++i) {
    if (std::fabs(eq[i] - r.beq[i]) > tol * rel(r.beq[i])) {
      fault("equality " + std::to_string(i + 1) + " at " + std::to_string(eq[i]) + " for " +
            std::to_string(r.beq[i]));
    }
  }
  return faults;
}

bool engine_is_shut_down() {
  if (orbe::xmbase != nullptr) return false;
  for (int unit = 1; unit <= rt::kMaxUnit; ++unit) {
    if (unit != rt::kStdoutUnit && rt::is_connected(unit)) return false;
  }
  return true;
}

}  // namespace orbe_test

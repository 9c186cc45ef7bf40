// The MPS-file host operations: readMPSfile and solveMPSfile.
#include "driver/mpsfiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/engine_calls.h"
#include "platform/zendra/kiv.h"
#include "platform/zendra/wb.h"

namespace orbe {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kEngineInfinity = 1e20;          // engine bounds at or beyond it are open
constexpr double kEqualityGap = 2.220446049250313e-16;  // 2^-52: closer bounds make an equality row
constexpr double kNotSolved = 5;                  // the status of a file skipped (the LP status "not solved")

// Parameter lines and parameter texts (the longest text and its terminator).
char g_buffer[kParamTextLen + 1];

// The working arrays of readMPSfile, from the host's allocator; the engine
// fills them 1-based (entry 0 is spare).
struct ReadArrays {
  std::int32_t* eq_index = nullptr;     // per row: its row in Aeq (1-based), 0 for an inequality
  std::int32_t* ineq_index = nullptr;   // per row: its (first) row in Aineq (1-based), 0 for an equality
  unsigned char* ranged = nullptr;      // per row: both sides finite (two rows of Aineq)
  unsigned char* lower_only = nullptr;  // per row: only the lower side finite (a negated row)
  double* cost = nullptr;               // per variable (n + m)
  double* lb = nullptr;
  double* ub = nullptr;
  double* values = nullptr;             // per nonzero
  std::int32_t* rows = nullptr;
  std::int32_t* cols = nullptr;
  char* name = nullptr;                 // the model file name
  std::int32_t* flags = nullptr;        // per column: the integer flag as fetched
};
ReadArrays g_read;

template <typename T>
T* host_block(std::size_t entries) {
  return static_cast<T*>(zvCalloc(std::max<std::size_t>(entries, 1), sizeof(T)));
}

template <typename T>
void release(T*& p) {
  zvFree(p);
  p = nullptr;
}

// "Error from orbe:" and the engine's two message lines.
void print_engine_message() {
  xgetpr("xline1", g_buffer);
  wbPrintf("Error from orbe:\n%s\n", g_buffer);
  xgetpr("xline2", g_buffer);
  wbPrintf("%s\n", g_buffer);
}

double host_bound(double v) {
  if (v <= -kEngineInfinity) return -kInfinity;
  if (v >= kEngineInfinity) return kInfinity;
  return v;
}

// Orders the entries of every column (they come grouped by column) by
// increasing row index.
void order_columns(int nz) {
  std::vector<std::pair<std::int32_t, double>> run;
  int k = 1;
  while (k <= nz) {
    int end = k;
    while (end < nz && g_read.cols[end + 1] == g_read.cols[k]) ++end;
    if (!std::is_sorted(g_read.rows + k, g_read.rows + end + 1)) {
      run.clear();
      for (int p = k; p <= end; ++p) run.emplace_back(g_read.rows[p], g_read.values[p]);
      std::sort(run.begin(), run.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (int p = k; p <= end; ++p) {
        g_read.rows[p] = run[static_cast<std::size_t>(p - k)].first;
        g_read.values[p] = run[static_cast<std::size_t>(p - k)].second;
      }
    }
    k = end + 1;
  }
}

// Fills the two matrices column by column; Aineq's room is enlarged to 2 nz
// entries when its rows need it. False when that enlargement was refused.
bool fill_matrices(int n, int nz, zvArray* aeq, zvArray* aineq) {
  zvIndex* eir = zvGetIr(aeq);
  zvIndex* ejc = zvGetJc(aeq);
  double* epr = zvGetPr(aeq);
  zvIndex* iir = zvGetIr(aineq);
  zvIndex* ijc = zvGetJc(aineq);
  double* ipr = zvGetPr(aineq);
  std::size_t room = zvGetNzmax(aineq);
  std::size_t ke = 0, ki = 0;
  int col = 0;  // the column starts 0..col-1 are filled
  for (int k = 1; k <= nz; ++k) {
    // 1. The starts of this column and of the empty ones before it.
    const int j = g_read.cols[k];
    while (col < j) {
      ejc[col] = ke;
      ijc[col] = ki;
      ++col;
    }
    const int i = g_read.rows[k];
    const double v = g_read.values[k];
    // 2. An entry of an equality row.
    if (g_read.eq_index[i] > 0) {
      eir[ke] = static_cast<zvIndex>(g_read.eq_index[i] - 1);
      epr[ke] = v;
      ++ke;
      continue;
    }
    // 3. An inequality entry, with the room it needs.
    const std::size_t need = g_read.ranged[i] ? 2 : 1;
    if (ki + need > room) {
      const std::size_t larger = 2 * static_cast<std::size_t>(nz);
      zvIndex* ir2 = static_cast<zvIndex*>(zvRealloc(iir, larger * sizeof(zvIndex)));
      if (!ir2) return false;
      zvSetIr(aineq, ir2);
      double* pr2 = static_cast<double*>(zvRealloc(ipr, larger * sizeof(double)));
      if (!pr2) return false;
      zvSetPr(aineq, pr2);
      zvSetNzmax(aineq, larger);
      iir = zvGetIr(aineq);
      ipr = zvGetPr(aineq);
      room = larger;
    }
    const zvIndex r = static_cast<zvIndex>(g_read.ineq_index[i] - 1);
    iir[ki] = r;
    ipr[ki] = g_read.lower_only[i] ? -v : v;
    ++ki;
    if (g_read.ranged[i]) {
      iir[ki] = r + 1;
      ipr[ki] = -v;
      ++ki;
    }
  }
  // 4. The starts of the last columns and the end.
  while (col <= n) {
    ejc[col] = ke;
    ijc[col] = ki;
    ++col;
  }
  return true;
}

// Reads a parameter's text and then its value from it.
template <typename T>
bool read_parameter(const char* name, char* buffer, std::string& text, T& value) {
  if (xgetpr(name, buffer) != 0) return true;
  text = buffer;
  std::istringstream in(text);
  in >> value;
  return in.fail();
}

// One file of SolveMPSList (element p of the names); the caller shuts the
// engine down afterwards.
void solve_file(zvSize p, const zvArray* names, const zvArray* options, zvArray* solutions, double* fvals,
                double* statuses, zvArray* stats) {
  // 1. The engine.
  if (xinit() != 0) return ReportSolveError("rasto:readMPSfile:initError", "Can't initialize orbe.");
  // 2. The file name.
  const zvArray* element = zvGetCell(names, p);
  if (!element) {
    return ReportSolveError("rasto:readMPSfile:CantAllocZvArray",
                            "Error allocating zvArray for string problem name.");
  }
  char* name = zvArrayToString(element);
  if (!name) return ReportSolveError("rasto:readMPSfile:CantAllocCharArray", "Error allocating string problem name.");
  const std::string file(name);
  zvFree(name);
  // 3. The options as parameter lines.
  const int nfields = zvGetNumberOfFields(options);
  for (int f = 0; f < nfields; ++f) {
    const zvArray* value = zvGetFieldByNumber(options, 0, f);
    if (!value) continue;
    if (!zvIsChar(value)) {
      ReportSolveError("rasto:readMPSfile:NonCharOption", "All options given to readMPSfile must be chars.");
      continue;
    }
    const std::string line = std::string(zvGetFieldNameByNumber(options, f)) + " = " + zvArrayToStdString(value);
    const std::size_t len = std::min<std::size_t>(line.size(), kParamTextLen);
    std::memcpy(g_buffer, line.data(), len);
    g_buffer[len] = '\0';
    if (xsetpr(std::string_view(g_buffer, len)) != 0) {
      ReportSolveError("rasto:readMPSfile:optionSettingError", "Error during SetParameter call.");
    }
  }
  // 4. The model.
  if (xsetmp(file) != 0) {
    return ReportSolveError("rasto:readMPSfile:modelError", "Error during reading of the MPS file.");
  }
  // 5. The solve, minimised.
  int status = 0, phase = 0;
  if (xsolve(1, status, phase, fvals[p]) != 0) ReportSolveError(nullptr, "Error during Optimize call.");
  // 6. The sizes.
  std::string text;
  int n = 0, m = 0;
  if (GetIntParameter("xn", g_buffer, text, n) || n < 0) {
    return ReportSolveError(nullptr, "Error reading number of variables from GetParameter call. Skipping problem.");
  }
  if (GetIntParameter("xmorig", g_buffer, text, m) || m < 0) {
    return ReportSolveError(nullptr, "Error reading number of constraints from GetParameter call.");
  }
  // 7. The solution vector and the fetch's work arrays.
  zvArray* solution = zvCreateDoubleMatrix(static_cast<zvSize>(n), 1, zvREAL);
  const std::size_t entries = static_cast<std::size_t>(n) + static_cast<std::size_t>(m) + 1;
  double* x = solution ? host_block<double>(entries) : nullptr;
  double* d = x ? host_block<double>(entries) : nullptr;
  std::int32_t* vstat = d ? host_block<std::int32_t>(entries) : nullptr;
  if (!vstat) {
    zvDestroyArray(solution);
    zvFree(x);
    zvFree(d);
    return ReportSolveError("rasto:readMPSfile:CantAllocSolnVec", "Error allocating solution arrays.");
  }
  zvSetCell(solutions, p, solution);
  // 8. The result. Without an integer phase the integer fetch gives no values:
  //    an optimal LP's come from the LP result.
  int fetched = 0;
  xgtips(fetched, fvals[p], x, d, vstat);
  if (phase == 0 && fetched == 0) {
    int lp_status = 0;
    double lp_fval = 0.0;
    xgtlps(lp_status, lp_fval, x, d, vstat);
  }
  std::copy(x + 1, x + 1 + n, zvGetPr(solution));
  statuses[p] = fetched;
  zvFree(x);
  zvFree(d);
  zvFree(vstat);
  // 9. The statistics, each failure reported on its own.
  struct Stat {
    const char* name;
    bool integer;
    const char* failure;
  };
  static const Stat kStats[] = {
      {"xiter", true, "Error reading iteration count from GetParameter call."},
      {"xnints", true, "Error reading number of integer feasible points from GetParameter call."},
      {"xnodes", true, "Error reading node count from GetParameter call."},
      {"xctime", false, "Error reading solver time from GetParameter call."},
      {"xcmgap", false, "Error reading gap from GetParameter call."},
      {"xipfun", false, "Error reading objective function value from GetParameter call."},
      {"xzlbnd", false, "Error reading objective lower bound from GetParameter call."},
      {"xzubnd", false, "Error reading objective upper bound from GetParameter call."},
  };
  for (const Stat& s : kStats) {
    zvArray* field = zvGetField(stats, 0, s.name);
    bool failed = true;
    if (s.integer) {
      int v = 0;
      failed = GetIntParameter(s.name, g_buffer, text, v);
      if (!failed) static_cast<std::int32_t*>(zvGetData(field))[p] = v;
    } else {
      double v = 0.0;
      failed = GetRealParameter(s.name, g_buffer, text, v);
      if (!failed) zvGetPr(field)[p] = v;
    }
    if (failed) ReportSolveError(nullptr, s.failure);
  }
}

// Hands the made outputs to the caller's slots (at least one slot is always
// there); those not asked for are destroyed.
void hand_out(int nlhs, zvArray** plhs, std::initializer_list<zvArray*> outputs) {
  int k = 0;
  for (zvArray* a : outputs) {
    if (k < std::max(nlhs, 1)) {
      plhs[k] = a;
    } else {
      zvDestroyArray(a);
    }
    ++k;
  }
}

}  // namespace

// Reads one MPS file into the host's matrix form.
void readMPSfile(int nlhs, zvArray** plhs, int nrhs, const zvArray* const* prhs) {
  // 1. The name must be a character array; the engine is not started otherwise.
  const zvArray* prob = nrhs >= 1 ? prhs[0] : nullptr;
  if (!zvIsChar(prob)) kivErrMsgIdAndTxt("rasto:readMPSfile:probNameNotString", "probName argument must be a string.");
  // 2.-3. The engine, quiet.
  if (xinit() != 0) ReadMPSCleanup("rasto:readMPSfile:initError", "Can't initialize orbe.");
  xsetpr("xoutlv = 0 xoutsl = 0");
  // 4. The model file.
  g_read.name = zvArrayToString(prob);
  if (!g_read.name) ReadMPSCleanup("rasto:readMPSfile:CantAllocCharArray", "Error allocating string problem name.");
  if (xsetmp(g_read.name) != 0) ReadMPSCleanup("rasto:readMPSfile:modelError", "Error during reading of the MPS file.");
  // 5. Its dimensions.
  int m = 0, n = 0, nz = 0;
  if (xgtdim(m, n, nz) != 0) ReadMPSCleanup("rasto:readMPSfile:getDimError", "Error during GetDim call.");
  const std::size_t nn = static_cast<std::size_t>(std::max(n, 0)), mm = static_cast<std::size_t>(std::max(m, 0));
  const std::size_t nnz = static_cast<std::size_t>(std::max(nz, 0));
  // 6. The outputs of the columns and the fetch's arrays.
  zvArray* c = zvCreateDoubleMatrix(nn, 1, zvREAL);
  zvArray* lb = zvCreateDoubleMatrix(nn, 1, zvREAL);
  zvArray* ub = zvCreateDoubleMatrix(nn, 1, zvREAL);
  zvArray* flags = zvCreateNumericMatrix(nn, 1, zvINT32_CLASS, zvREAL);
  g_read.cost = host_block<double>(nn + mm + 1);
  g_read.lb = host_block<double>(nn + mm + 1);
  g_read.ub = host_block<double>(nn + mm + 1);
  g_read.values = host_block<double>(nnz + 1);
  g_read.rows = host_block<std::int32_t>(nnz + 1);
  g_read.cols = host_block<std::int32_t>(nnz + 1);
  g_read.flags = host_block<std::int32_t>(nn + 1);
  if (!c || !lb || !ub || !flags || !g_read.cost || !g_read.lb || !g_read.ub || !g_read.values || !g_read.rows ||
      !g_read.cols || !g_read.flags) {
    ReadMPSCleanup("rasto:readMPSfile:outOfMem", "Cannot allocate memory for model outputs.");
  }
  // 7. The model as triplets in column order.
  double infinity = kEngineInfinity;
  if (xgtmdl(0, infinity, m, n, nz, g_read.rows, g_read.cols, g_read.values, g_read.lb, g_read.ub, g_read.cost,
             g_read.flags) != 0) {
    ReadMPSCleanup("rasto:readMPSfile:readError", "Cannot read model data.");
  }
  // 8. The objective and the flags.
  std::copy(g_read.cost + 1, g_read.cost + 1 + nn, zvGetPr(c));
  std::copy(g_read.flags + 1, g_read.flags + 1 + nn, static_cast<std::int32_t*>(zvGetData(flags)));
  // 9. Every column's rows in increasing order.
  order_columns(nz);
  // 10. The column bounds, open ones infinite.
  for (std::size_t j = 0; j < nn; ++j) {
    zvGetPr(lb)[j] = host_bound(g_read.lb[j + 1]);
    zvGetPr(ub)[j] = host_bound(g_read.ub[j + 1]);
  }
  // 11. The per-row arrays.
  g_read.eq_index = host_block<std::int32_t>(mm + 1);
  g_read.ineq_index = host_block<std::int32_t>(mm + 1);
  g_read.ranged = host_block<unsigned char>(mm + 1);
  g_read.lower_only = host_block<unsigned char>(mm + 1);
  if (!g_read.eq_index || !g_read.ineq_index || !g_read.ranged || !g_read.lower_only) {
    ReadMPSCleanup("rasto:readMPSfile:outOfMem", "Cannot allocate memory for model conversion.");
  }
  // 12. The kind of each row by its activity bounds.
  int neq = 0, nineq = 0;
  for (int i = 1; i <= m; ++i) {
    const double lo = g_read.lb[n + i], up = g_read.ub[n + i];
    if (std::fabs(lo - up) < kEqualityGap) {
      g_read.eq_index[i] = ++neq;
      continue;
    }
    g_read.ineq_index[i] = ++nineq;
    const bool has_lo = lo > -kEngineInfinity, has_up = up < kEngineInfinity;
    if (has_lo && has_up) {
      g_read.ranged[i] = 1;
      ++nineq;
    } else if (has_lo) {
      g_read.lower_only[i] = 1;
    }
  }
  // 13. The matrices and their right-hand sides.
  const std::size_t room = std::max<std::size_t>(nnz, 1);
  zvArray* aeq = zvCreateSparse(static_cast<zvSize>(neq), nn, room, zvREAL);
  zvArray* aineq = zvCreateSparse(static_cast<zvSize>(nineq), nn, room, zvREAL);
  zvArray* beq = zvCreateDoubleMatrix(static_cast<zvSize>(neq), 1, zvREAL);
  zvArray* bineq = zvCreateDoubleMatrix(static_cast<zvSize>(nineq), 1, zvREAL);
  if (!aeq || !aineq || !beq || !bineq) ReadMPSCleanup("rasto:readMPSfile:outOfMem", "Cannot allocate memory for model outputs.");
  // Each row's right-hand side, also for a row without entries.
  for (int i = 1; i <= m; ++i) {
    const double lo = g_read.lb[n + i], up = g_read.ub[n + i];
    if (g_read.eq_index[i] > 0) {
      zvGetPr(beq)[g_read.eq_index[i] - 1] = lo;
    } else {
      double* b = zvGetPr(bineq) + (g_read.ineq_index[i] - 1);
      b[0] = g_read.lower_only[i] ? -lo : host_bound(up);
      if (g_read.ranged[i]) b[1] = -lo;
    }
  }
  // 14.-15. The entries, column by column; then release and shutdown.
  if (!fill_matrices(n, nz, aeq, aineq)) {
    ReadMPSCleanup("rasto:readMPSfile:outOfMem", "Cannot allocate memory for model outputs.");
  }
  ReadMPSCleanup(nullptr, nullptr);
  hand_out(nlhs, plhs, {c, aineq, bineq, aeq, beq, lb, ub, flags});
}

void ReadMPSCleanup(const char* identifier, const char* text) {
  // 1. The engine's message and the host's display.
  if (text) {
    print_engine_message();
    kivEvalString("grelk('update');");
  }
  // 2. The working arrays and the engine go before the error is raised: the
  //    raise does not come back.
  release(g_read.eq_index);
  release(g_read.ineq_index);
  release(g_read.ranged);
  release(g_read.lower_only);
  release(g_read.cost);
  release(g_read.lb);
  release(g_read.ub);
  release(g_read.values);
  release(g_read.rows);
  release(g_read.cols);
  release(g_read.name);
  release(g_read.flags);
  xfinis();
  // 3. The error, or the text.
  if (!text) return;
  if (identifier) kivErrMsgIdAndTxt(identifier, text);
  wbPrintf("%s", text);
}

void ReportSolveError(const char* identifier, const char* text) {
  if (text) print_engine_message();
  if (identifier) xfinis();
  if (text) wbPrintf("%s", text);
}

bool GetIntParameter(const char* name, char* buffer, std::string& text, int& value) {
  return read_parameter(name, buffer, text, value);
}

bool GetRealParameter(const char* name, char* buffer, std::string& text, double& value) {
  return read_parameter(name, buffer, text, value);
}

// Reads and solves a list of MPS files.
void solveMPSfile(int nlhs, zvArray** plhs, int nrhs, const zvArray* const* prhs) {
  const zvArray* names = nrhs >= 1 ? prhs[0] : nullptr;
  const zvArray* options = nrhs >= 2 ? prhs[1] : nullptr;
  const zvSize k = zvGetNumberOfElements(names);
  // 1. The outputs, the statistics' vectors included.
  static const char* kFields[] = {"xiter", "xctime", "xcmgap", "xnints", "xipfun", "xnodes", "xzlbnd", "xzubnd"};
  zvArray* solutions = zvCreateCellMatrix(k, 1);
  zvArray* fvals = zvCreateDoubleMatrix(k, 1, zvREAL);
  zvArray* statuses = zvCreateDoubleMatrix(k, 1, zvREAL);
  zvArray* stats = zvCreateStructMatrix(1, 1, 8, kFields);
  bool made = solutions && fvals && statuses && stats;
  for (int f = 0; made && f < 8; ++f) {
    const std::string field = kFields[f];
    const bool integer = field == "xiter" || field == "xnints" || field == "xnodes";
    zvArray* v = zvCreateNumericMatrix(k, 1, integer ? zvINT32_CLASS : zvDOUBLE_CLASS, zvREAL);
    if (!v) {
      made = false;
      break;
    }
    zvSetField(stats, 0, kFields[f], v);
  }
  if (!made) {
    for (zvArray* a : {solutions, fvals, statuses, stats}) zvDestroyArray(a);
    kivErrMsgIdAndTxt("rasto:readMPSfile:outOfMem", "Cannot allocate memory for orbe outputs.");
  }
  // 2. The files.
  SolveMPSList(names, options, solutions, fvals, statuses, stats);
  hand_out(nlhs, plhs, {solutions, fvals, statuses, stats});
}

void SolveMPSList(const zvArray* names, const zvArray* options, zvArray* solutions, zvArray* fvals,
                  zvArray* statuses, zvArray* stats) {
  const zvSize k = zvGetNumberOfElements(names);
  for (zvSize p = 0; p < k; ++p) {
    // A file that is skipped reads as not solved, not as optimal.
    zvGetPr(statuses)[p] = kNotSolved;
    solve_file(p, names, options, solutions, zvGetPr(fvals), zvGetPr(statuses), stats);
    // 10. The engine shut down after every file, a skipped one too.
    xfinis();
  }
}

}  // namespace orbe

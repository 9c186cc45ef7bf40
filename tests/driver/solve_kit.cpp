/*
 * Builds host arrays from plain C++ values, passes them to the solver's entry point through a host
 * call, and reads the returned structure back into plain values. A test normally starts with
 * fresh_host, turns a SmallLp into EntryArgs with host_arrays, passes that to run_entry, and
 * inspects the result with the field readers. destroy releases the nine inputs only, so the result
 * array stays with the caller.
 */
#include "tests/driver/solve_kit.h"

#include <cmath>
#include <limits>

#include "driver/engine_calls.h"
#include "driver/exports.h"
#include "driver/host_array.h"
#include "platform/runtime/units.h"
#include "tests/support/test_support.h"

namespace orbe_test {

void fresh_host() {
  orbe::ResetWorkMatrixPool();
  zendra::reset();
  fresh_engine();
  orbe::xinit();
}

// The values are copied straight through in storage order, so there must be no more than rows *
// cols of them; nothing here checks that.
zvArray* dense(int rows, int cols, const std::vector<double>& column_major) {
  zvArray* a = zvCreateDoubleMatrix(static_cast<zvSize>(rows), static_cast<zvSize>(cols), zvREAL);
  double* pr = zvGetPr(a);
  for (std::size_t k = 0; k < column_major.size(); ++k) pr[k] = column_major[k];
  return a;
}

zvArray* column(const std::vector<double>& v) { return dense(static_cast<int>(v.size()), 1, v); }

zvArray* sparse(int rows, int cols, const std::vector<std::vector<std::pair<int, double>>>& columns) {
  std::size_t nz = 0;
  for (const auto& col : columns) nz += col.size();
  zvArray* a = zvCreateSparse(static_cast<zvSize>(rows), static_cast<zvSize>(cols), nz, zvREAL);
  zvIndex* ir = zvGetIr(a);
  zvIndex* jc = zvGetJc(a);
  double* pr = zvGetPr(a);
  std::size_t p = 0;
  for (int j = 0; j < cols; ++j) {
    // Column j's entries occupy positions jc[j] up to but not including jc[j + 1]. For the SmallLp
    // columns, with 2, 2 and 1 entries, jc becomes 0, 2, 4, 5.
    jc[j] = p;
    // A columns list shorter than cols leaves the remaining columns empty, each start repeating
    // the current p.
    if (static_cast<std::size_t>(j) < columns.size()) {
      for (const auto& [row, value] : columns[static_cast<std::size_t>(j)]) {
        ir[p] = static_cast<zvIndex>(row);
        pr[p++] = value;
      }
    }
  }
  jc[cols] = p;
  return a;
}

zvArray* text(const std::string& s) { return zvCreateString(s.c_str()); }

zvArray* structure(const std::vector<std::pair<std::string, zvArray*>>& fields) {
  const zvSize dims[2] = {1, 1};
  zvArray* s = zvCreateStructArray(2, dims, 0, nullptr);
  for (const auto& [name, value] : fields) {
    const int f = zvAddField(s, name.c_str());
    // The field is added before this test, so a null value still leaves its name in the structure.
    if (value) zvSetFieldByNumber(s, 0, f, value);
  }
  return s;
}

zvArray* cell(const std::vector<zvArray*>& elements) {
  zvArray* c = zvCreateCellMatrix(1, elements.size());
  for (std::size_t k = 0; k < elements.size(); ++k) zvSetCell(c, k, elements[k]);
  return c;
}

EntryArgs host_arrays(const SmallLp& lp, zvArray* options, zvArray* paramNames) {
  EntryArgs a;
  a.c = column(lp.c);
  a.A = sparse(lp.m, lp.n, lp.columns);
  a.lconstr = column(lp.rl);
  a.uconstr = column(lp.ru);
  a.lb = column(lp.lb);
  a.ub = column(lp.ub);
  a.vartype = column(lp.vartype);
  // Arrays passed in become part of the returned EntryArgs, so destroy frees them too and the
  // caller must not free them again.
  a.options = options ? options : structure({});
  a.paramNames = paramNames ? paramNames : cell({});
  return a;
}

void destroy(EntryArgs& a) {
  for (zvArray** p : {&a.c, &a.A, &a.lconstr, &a.uconstr, &a.lb, &a.ub, &a.vartype, &a.options, &a.paramNames}) {
    zvDestroyArray(*p);
    *p = nullptr;
  }
}

EntryRun run_entry(const EntryArgs& a) {
  EntryRun r;
  r.outcome = zendra::call(
      [&] {
        IntLPSolverDriver(a.c, a.A, a.lconstr, a.uconstr, a.lb, a.ub, a.vartype, a.options, a.paramNames,
                          &r.result);
      },
      {&r.result});
  return r;
}

std::size_t array_count(const zvArray* a) {
  // An unset cell or field counts as zero: a structure with one scalar field and one unset field
  // gives 2.
  if (!a) return 0;
  std::size_t n = 1;
  if (zvIsCell(a)) {
    for (zvSize k = 0; k < zvGetNumberOfElements(a); ++k) n += array_count(zvGetCell(a, k));
  } else if (zvIsStruct(a)) {
    for (zvSize k = 0; k < zvGetNumberOfElements(a); ++k) {
      for (int f = 0; f < zvGetNumberOfFields(a); ++f) n += array_count(zvGetFieldByNumber(a, k, f));
    }
  }
  return n;
}

std::vector<std::string> field_names(const zvArray* s) {
  std::vector<std::string> names;
  const int n = zvGetNumberOfFields(s);
  for (int f = 0; f < n; ++f) names.emplace_back(zvGetFieldNameByNumber(s, f));
  return names;
}

const zvArray* field(const zvArray* s, const std::string& name) {
  // Checking the field number first separates a missing name from a stored value; only the first
  // element is read.
  if (!s || zvGetFieldNumber(s, name.c_str()) < 0) return nullptr;
  return zvGetField(s, 0, name.c_str());
}

double scalar_field(const zvArray* s, const std::string& name) {
  const zvArray* v = field(s, name);
  // NaN equals nothing, so an equality check on a missing field fails.
  return v ? zvGetScalar(v) : std::numeric_limits<double>::quiet_NaN();
}

std::string text_field(const zvArray* s, const std::string& name) {
  const zvArray* v = field(s, name);
  return v ? zvArrayToStdString(v) : "<absent>";
}

std::vector<double> vector_field(const zvArray* s, const std::string& name) {
  const zvArray* v = field(s, name);
  // A missing field and an empty one both come back as an empty vector; use field to tell them
  // apart.
  if (!v) return {};
  const double* pr = zvGetPr(v);
  return std::vector<double>(pr, pr + zvGetNumberOfElements(v));
}

}  // namespace orbe_test

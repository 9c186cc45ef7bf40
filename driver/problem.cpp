#include "driver/problem.h"

#include <cmath>
#include <cstdio>

#include "platform/zendra/wb.h"

namespace orbe {

namespace {

const char kDataTypeId[] = "rasto:LPDataHv:DataTypeError";
const char kDataTypeText[] = "Optimization encountered complex, or non-double data; cannot continue.";

// Present, real and of the double class.
bool real_double(const HostArrayRef& r) {
  return r.array() && zvIsDouble(r.array()) && !zvIsComplex(r.array());
}

// The first n elements of a double array in element order; a sparse array's
// missing entries are 0.
std::vector<double> element_values(const zvArray* a, std::size_t n) {
  std::vector<double> v(n, 0.0);
  const double* pr = zvGetPr(a);
  if (!pr) return v;
  if (!zvIsSparse(a)) {
    for (std::size_t k = 0; k < n; ++k) v[k] = pr[k];
    return v;
  }
  const zvIndex* ir = zvGetIr(a);
  const zvIndex* jc = zvGetJc(a);
  const zvSize rows = zvGetM(a), cols = zvGetN(a);
  for (zvSize j = 0; j < cols; ++j) {
    for (zvIndex p = jc[j]; p < jc[j + 1]; ++p) {
      const std::size_t at = j * rows + ir[p];
      if (at < n) v[at] = pr[p];
    }
  }
  return v;
}

}  // namespace

LPDataHv::LPDataHv(const zvArray* c, const zvArray* A, const zvArray* lconstr, const zvArray* uconstr,
                   const zvArray* lb, const zvArray* ub)
    : c_(c),
      A_(A),
      lconstr_(lconstr),
      uconstr_(uconstr),
      spare1_(0, 0, false),
      spare2_(0, 0, false),
      spare3_(0, 0, false),
      spare4_(0, 0, false),
      lb_(lb),
      ub_(ub) {
  // 1. Every array present, real and double.
  for (const HostArrayRef* r : {&c_, &A_, &lconstr_, &uconstr_, &lb_, &ub_}) {
    if (!real_double(*r)) zvErrMsgIdAndTxt(kDataTypeId, kDataTypeText);
  }
  // 2. Storage kinds and shapes.
  rastoAssert(A_.sparse(), "EqIneqConstrMat must be a sparse matrix.");
  rastoAssert(!c_.sparse(), "c must be a dense vector.");
  rastoAssert(!lconstr_.sparse(), "lconstr must be a dense vector.");
  rastoAssert(!uconstr_.sparse(), "uconstr must be a dense vector.");
  rastoAssert(!lb_.sparse(), "lb must be a dense vector.");
  rastoAssert(!ub_.sparse(), "ub must be a dense vector.");
  rastoAssert(c_.columns() == 1, "Size (column) mismatch in c vector.");
  rastoAssert(lconstr_.columns() == 1, "Size (column) mismatch in lconstr vector.");
  rastoAssert(uconstr_.columns() == 1, "Size (column) mismatch in uconstr vector.");
  rastoAssert(lb_.columns() == 1, "Size (column) mismatch in lb vector.");
  rastoAssert(ub_.columns() == 1, "Size (column) mismatch in ub vector.");
  rastoAssert(c_.rows() == lb_.rows(), "Lower bound must be of nVar-by-1 size.");
  rastoAssert(c_.rows() == ub_.rows(), "Upper bound must be of nVar-by-1 size.");
  rastoAssert(c_.rows() == A_.columns(), "Size (column) mismatch in A matrix.");
  rastoAssert(A_.rows() == lconstr_.rows(), "Size (Row) mismatch in Aconstr-lconstr matrix.");
  rastoAssert(A_.rows() == uconstr_.rows(), "Size (Row) mismatch in Aconstr-uconstr matrix.");
  // An objective with a NaN or an infinite cost has no meaning; no engine
  // message covers it.
  for (std::uint32_t j = 0; j < c_.rows(); ++j) {
    rastoAssert(!std::isnan(c_.data()[j]), "c must not contain NaN.");
    rastoAssert(!std::isinf(c_.data()[j]), "c must not contain Inf.");
  }
  // 3. The sizes.
  m_ = static_cast<int>(A_.rows());
  lb_data_ = lb_.data();
  ub_data_ = ub_.data();
  n_ = static_cast<int>(c_.rows());
}

IntLPDataHv::IntLPDataHv(const zvArray* c, const zvArray* A, const zvArray* lconstr, const zvArray* uconstr,
                         const zvArray* lb, const zvArray* ub, const zvArray* vartype)
    : LPDataHv(c, A, lconstr, uconstr, lb, ub) {
  // Type codes are doubles like the rest of the problem.
  if (vartype && (!zvIsDouble(vartype) || zvIsComplex(vartype))) zvErrMsgIdAndTxt(kDataTypeId, kDataTypeText);
  const std::size_t count = vartype ? static_cast<std::size_t>(zvGetM(vartype)) * zvGetN(vartype) : 0;
  rastoAssert(vartype && count == static_cast<std::size_t>(n()), " Size mismatch in variable type.");
  // Each value truncated toward zero must be a code 0..4 (a NaN is none).
  const std::vector<double> v = element_values(vartype, count);
  types_.reserve(count);
  for (double t : v) {
    rastoAssert(t > -1.0 && t < 5.0, " Invalid code in variable type.");
    types_.push_back(static_cast<std::int32_t>(t));
  }
}

ResultHolder::ResultHolder(const zvArray* paramNames) {
  const zvSize dims[2] = {1, 1};
  const char* first[1] = {"DummyField"};
  result_ = zvCreateStructArray(2, dims, 1, first);
  // Names are the elements that are texts; anything else is skipped.
  if (!paramNames || !zvIsCell(paramNames)) return;
  const zvSize count = zvGetNumberOfElements(paramNames);
  for (zvSize k = 0; k < count; ++k) {
    const zvArray* e = zvGetCell(paramNames, k);
    if (e && zvIsChar(e)) names_.push_back(zvArrayToStdString(e));
  }
}

ResultHolder::~ResultHolder() { zvDestroyArray(result_); }

namespace {

// Adds the field; when the host gives it, the value `make` builds is stored
// in element 0, else the refusal is reported and nothing is made.
template <class Make>
void set_field(zvArray* result, const char* name, Make make) {
  const int field = zvAddField(result, name);
  if (field == -1) {
    std::fputs(" Out of memory. \n", stdout);
    std::fflush(stdout);
    return;
  }
  zvSetFieldByNumber(result, 0, field, make());
}

}  // namespace

void AddResultField(zvArray* result, const char* name, const std::string& text) {
  set_field(result, name, [&] { return zvCreateString(text.c_str()); });
}

void AddResultField(zvArray* result, const char* name, const std::vector<double>& values) {
  set_field(result, name, [&] {
    zvArray* v = zvCreateDoubleMatrix(values.size(), 1, zvREAL);
    if (v && !values.empty()) {
      double* pr = zvGetPr(v);
      for (std::size_t k = 0; k < values.size(); ++k) pr[k] = values[k];
    }
    return v;
  });
}

void AddResultField(zvArray* result, const char* name, double value) {
  set_field(result, name, [&] { return zvCreateDoubleScalar(value); });
}

}  // namespace orbe

// driver/problem.h — the checked problem of one solve call and the result
// structure that goes back to the host.
//
// Constructing the problem checks the host arrays; the first failing check
// raises a host error, which does not return, before anything of the engine
// is touched. Each object lives for one call of the solve entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/host_array.h"
#include "platform/zendra/zv.h"

namespace orbe {

// The validated problem: objective, sparse constraint matrix, row bounds and
// column bounds.
class LPDataHv {
 public:
  LPDataHv(const zvArray* c, const zvArray* A, const zvArray* lconstr, const zvArray* uconstr, const zvArray* lb,
           const zvArray* ub);
  virtual ~LPDataHv() = default;
  LPDataHv(const LPDataHv&) = delete;
  LPDataHv& operator=(const LPDataHv&) = delete;

  int m() const { return m_; }  // constraint rows (rows of A)
  int n() const { return n_; }  // variables (rows of c)
  const double* c() const { return c_.data(); }
  const double* lconstr() const { return lconstr_.data(); }
  const double* uconstr() const { return uconstr_.data(); }
  const double* lb() const { return lb_data_; }
  const double* ub() const { return ub_data_; }
  // The matrix: 0-based row index per entry, n + 1 0-based column starts,
  // values; its nonzeros are the last column start.
  const zvIndex* a_rows() const { return zvGetIr(A_.array()); }
  const zvIndex* a_starts() const { return zvGetJc(A_.array()); }
  const double* a_values() const { return A_.data(); }
  int a_columns() const { return static_cast<int>(A_.columns()); }

 private:
  HostArrayRef c_, A_, lconstr_, uconstr_;
  HostArrayRef spare1_, spare2_, spare3_, spare4_;  // created empty; nothing reads them
  HostArrayRef lb_, ub_;
  int m_ = 0;
  const double* lb_data_ = nullptr;
  const double* ub_data_ = nullptr;
  int n_ = 0;
};

// The problem with one variable type code per variable: 0 continuous,
// 1 integer (0-1 within [0, 1]), 2 integer, 3 semicontinuous, 4 semi-integer.
class IntLPDataHv : public LPDataHv {
 public:
  IntLPDataHv(const zvArray* c, const zvArray* A, const zvArray* lconstr, const zvArray* uconstr, const zvArray* lb,
              const zvArray* ub, const zvArray* vartype);

  const std::vector<std::int32_t>& types() const { return types_; }  // n codes

 private:
  std::vector<std::int32_t> types_;
};

// The result structure (1-by-1, first field "DummyField" without a value)
// and the parameter names whose values it is to carry.
class ResultHolder {
 public:
  explicit ResultHolder(const zvArray* paramNames);
  ~ResultHolder();
  ResultHolder(const ResultHolder&) = delete;
  ResultHolder& operator=(const ResultHolder&) = delete;

  zvArray* result() const { return result_; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  zvArray* result_ = nullptr;
  std::vector<std::string> names_;
};

// Adds a field to the result structure and sets it in element 0: a text, a
// real column vector, or a real scalar. When the host refuses the field,
// " Out of memory. \n" goes to standard output and the field stays unset.
void AddResultField(zvArray* result, const char* name, const std::string& text);
void AddResultField(zvArray* result, const char* name, const std::vector<double>& values);
void AddResultField(zvArray* result, const char* name, double value);
inline void AddResultField(zvArray* result, const char* name, int value) {
  AddResultField(result, name, static_cast<double>(value));
}

}  // namespace orbe

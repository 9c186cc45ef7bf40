// tests/driver/semi_kit.h — the hand-made MIPs with semicontinuous and
// semi-integer columns of tests/data as plain values: what the host hands
// over for each (type codes 3 and 4, a semi column's threshold as its lower
// bound), its optimum by enumeration, and the check of a point.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/driver/solve_kit.h"
#include "tests/engine/simplex/lp_kit.h"
#include "tests/support/mipcheck_kit.h"

namespace semikit {

inline constexpr int kSemiCont = 3;  // host type code of a semicontinuous column
inline constexpr int kSemiInt = 4;   // and of a semi-integer one

// One model: rows a_i.x <= ru_i over the named columns, as its file in
// tests/data (or its MPS text) and the host give it.
struct SemiModel {
  std::string file;  // in tests/data ("" for a generated model)
  std::vector<std::string> names;
  std::vector<int> type;  // host type codes: 0 continuous, 1 and 2 integer, 3 and 4 semi
  std::vector<double> c, lb, ub;
  std::vector<std::vector<double>> a;  // one coefficient per column, per row
  std::vector<double> ru;
  double optimum = 0.0;       // worked out in the file's comment (generated: 0)
  std::vector<double> point;  // the point that reaches it (generated: none)
};
void PrintTo(const SemiModel& f, std::ostream* os);  // its file name
// The four models: a semicontinuous column at 0 and one above its threshold
// at a value that is not integral; a semi-integer column at 0 and one from
// its threshold on.
const std::vector<SemiModel>& models();

// A generated model of `seed`: a semicontinuous, a semi-integer, a 0-1, a
// general integer and a continuous column under three rows with 0 a point
// of them, small integer coefficients and costs of both signs.
SemiModel generated(unsigned seed);
// The model as a free-form MPS file (bounds "SC" and "SI", integer markers).
std::string mps_text(const SemiModel& f);

// The model with every semi column given its choice: bit k of `on` set puts
// the k-th semi column on [threshold, upper bound] (integer when
// semi-integer), clear fixes it at 0.
lpkit::DenseLp choice(const SemiModel& f, unsigned on);
// The model as the host hands it over, the type codes as given.
lpkit::DenseLp host_model(const SemiModel& f);
// The same as the driver tests' host arrays.
orbe_test::SmallLp host_arrays(const SemiModel& f);
// The best over every choice of the semi columns, each choice enumerated.
mipcheck::Enumerated enumerate(const SemiModel& f);
// "" when x (1-based) is a point of the model: each semi column at 0 or
// within its threshold and upper bound (a semi-integer one integral), the
// rest as mipcheck judges it; else the first violation.
std::string faults(const SemiModel& f, const std::vector<double>& x, double tol);

}  // namespace semikit

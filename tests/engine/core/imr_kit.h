// tests/engine/core/imr_kit.h — small models loaded through the host's model
// input, for the tests of the internal model, its checks and the read-back.
#pragma once

#include <cstdint>
#include <functional>
#include <tuple>
#include <vector>

namespace orbe_test {

// A model as the host hands it over; every vector is 1-based (index 0 unused).
struct HostModel {
  int m = 0, n = 0;
  std::vector<std::int32_t> row, col;  // one (row, column, value) triplet per element
  std::vector<double> val;
  std::vector<double> lb, ub, rl, ru, c;
  std::vector<std::int32_t> type;
  void add(int i, int j, double v) {
    row.push_back(i);
    col.push_back(j);
    val.push_back(v);
  }
  int nz() const { return static_cast<int>(val.size()) - 1; }
};

// An m x n model without elements: bounds 0..10, rows -inf..5, costs j,
// continuous columns.
HostModel empty_model(int m, int n);
// A random sparse model: every element with probability `density`, values of
// magnitude 0.5..9.5 with random sign, random finite and infinite bounds,
// random integer columns.
HostModel random_model(unsigned seed, int m, int n, double density);

// fresh_memory(), then `before` (settings of the load), then xlomod in
// `format` (0 triplets, 1 row-wise, 2 column-wise); returns xrtcod. The
// model is sized with xlpmip 0 (integer columns solved as continuous), so
// that its integer columns need no integer-phase layout.
int load(const HostModel& h, int format, const std::function<void()>& before = nullptr);
// load, then xgnimr; returns xrtcod.
int load_and_build(const HostModel& h, int format, const std::function<void()>& before = nullptr);

// The entries of the built model (xjcp, xia, xa) as sorted (column, row,
// value) triplets.
std::vector<std::tuple<int, int, double>> built_entries();
// The model's elements as sorted (column, row, value) triplets.
std::vector<std::tuple<int, int, double>> host_entries(const HostModel& h);

}  // namespace orbe_test

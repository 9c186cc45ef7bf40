// driver/host_array.h — references to host arrays, and the process-wide pool
// of work matrices.
//
// A reference either borrows a caller's array (never destroyed here), owns a
// work matrix it created (destroyed on release), or shares an entry of the
// pool (only its use count changes). Every construction takes the next
// number of a process-wide id counter. The pool is made on first use and is
// never freed; no path of the solve entry uses it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/zendra/zv.h"

namespace orbe {

class HostArrayRef {
 public:
  // Borrows `array` (may be null: an empty reference, counted as sparse).
  explicit HostArrayRef(const zvArray* array);
  // A real double work matrix of rows-by-columns: created and owned
  // (pooled false) or taken from the pool and shared (pooled true). Its scope
  // is made persistent. A host that cannot make it raises a host error.
  HostArrayRef(std::uint32_t rows, std::uint32_t columns, bool pooled);
  ~HostArrayRef();
  HostArrayRef(const HostArrayRef&) = delete;
  HostArrayRef& operator=(const HostArrayRef&) = delete;

  std::uint32_t rows() const { return rows_; }
  std::uint32_t columns() const { return columns_; }  // product of the dimensions after the first
  std::uint32_t id() const { return id_; }
  zvArray* array() const { return array_; }
  double* data() const { return data_; }  // real double data; null for an empty reference
  bool sparse() const { return sparse_ != 0; }
  bool pooled() const { return pooled_ != 0; }
  bool borrowed() const { return borrowed_ != 0; }
  std::uint32_t release_mode() const { return release_mode_; }  // 1 borrowed, 0 created

  // Use count shared with the pool entry (0 without a count).
  int use_count() const { return count_ ? *count_ : 0; }
  void add_use() {
    if (count_) ++*count_;
  }
  void drop_use() {
    if (count_) --*count_;
  }
  bool in_use() const { return use_count() > 0; }

  // New shape of the array (the host keeps its storage when it shrinks).
  void reshape(std::uint32_t rows, std::uint32_t columns);
  // Takes shape, data and sparse flag from `array`.
  void attach(const zvArray* array);

  // The process-wide id counter: next number, and setting it.
  static std::uint32_t next_id();
  static void set_id_counter(std::uint32_t value);

 private:
  std::uint32_t rows_ = 0;
  std::uint32_t columns_ = 0;
  std::uint32_t id_ = 0;
  zvArray* array_ = nullptr;
  double* data_ = nullptr;
  int* count_ = nullptr;  // heap count, shared with the pool entry when pooled
  std::uint8_t sparse_ = 1;
  std::uint8_t pooled_ = 0;
  std::uint8_t borrowed_ = 0;
  std::uint32_t release_mode_ = 0;
};

// Work matrices handed out round-robin.
struct WorkMatrixPool {
  std::vector<HostArrayRef*> entries;
  std::uint32_t count = 0;   // entries held
  std::uint32_t cursor = 0;  // entry to try next
};

// An entry of `pool` for a rows-by-columns matrix: starting at the cursor, at
// most every entry is tried once, advancing the cursor past each; the first
// one not in use whose current size holds rows * columns takes that shape.
// Without one a new work matrix is appended (the cursor stays).
HostArrayRef* AcquireWorkMatrix(WorkMatrixPool& pool, std::uint32_t rows, std::uint32_t columns);
// The same on the process-wide pool.
HostArrayRef* AcquireWorkMatrix(std::uint32_t rows, std::uint32_t columns);
// Appends a new work matrix of that shape to the process-wide pool.
HostArrayRef* AddWorkMatrix(std::uint32_t rows, std::uint32_t columns);
// The process-wide pool, made on first use.
WorkMatrixPool& GetWorkMatrixPool();

// For tests: destroys every pool entry and its matrix, empties the pool and
// sets the id counter to 0. Call it before the host itself is reset.
void ResetWorkMatrixPool();

}  // namespace orbe

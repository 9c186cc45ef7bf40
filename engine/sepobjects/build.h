// engine/sepobjects/build.h — the parts of a working object built one after
// another, each only while every earlier part was had.
//
// The constructors of this folder start their record from the type's
// default record (xobnew, engine/pools/frame.h), build the parts through a
// PartChain in the order of their type, and when the chain reports a
// missing part call the type's release body, which releases what is
// present, frees the record and nulls the slot. Nothing is reported.
//
// Sizes come in 64 bits, so that products such as `xj` times a row count
// are formed without overflow; a length below 0 or beyond the 32-bit
// lengths of the arrays and stores is a part that cannot be had, like a
// refused chunk.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "engine/pools/pooled.h"

namespace orbe {

class PartChain {
 public:
  explicit PartChain(SizeClassManager* mgr) : mgr_(mgr) {}
  PartChain(const PartChain&) = delete;
  PartChain& operator=(const PartChain&) = delete;

  // Whether every part so far was had.
  bool ok() const { return ok_; }
  // Whether the chain still holds and n is a length the parts can take; a
  // length they cannot take ends the chain.
  bool length(std::int64_t n) {
    if (ok_ && (n < 0 || n > std::numeric_limits<std::int32_t>::max())) ok_ = false;
    return ok_;
  }

  // Pooled arrays of n reals, of n integers, of rows x cols integers.
  void array(PooledArray<Real8, 1>& a, std::int64_t n) {
    if (!length(n)) return;
    xplarr(mgr_, a, static_cast<std::int32_t>(n));
    ok_ = a.associated;
  }
  void array(PooledArray<Int4, 1>& a, std::int64_t n) {
    if (!length(n)) return;
    xplari(mgr_, a, static_cast<std::int32_t>(n));
    ok_ = a.associated;
  }
  void table(PooledArray<Int4, 2>& a, std::int64_t rows, std::int64_t cols) {
    if (!length(rows) || !length(cols)) return;
    xpaalc(mgr_, a, {static_cast<std::int32_t>(rows), static_cast<std::int32_t>(cols)});
    ok_ = a.associated;
  }

  // Row objects of length n (every array), row stores of nz positions and m rows.
  void row(SparseRow*& h, std::int64_t n) {
    if (length(n)) sub(h, [&] { sprow_create(mgr_, h, static_cast<int>(n)); });
  }
  void cut(CutRow*& h, std::int64_t n) {
    if (length(n)) sub(h, [&] { cutrow_create(mgr_, h, static_cast<int>(n)); });
  }
  void pair(CutPair*& h, std::int64_t n) {
    if (length(n)) sub(h, [&] { cutpair_create(mgr_, h, static_cast<int>(n)); });
  }
  void store(RowStore*& h, std::int64_t nz, std::int64_t m) {
    if (length(nz) && length(m))
      sub(h, [&] { rowstore_create(mgr_, h, static_cast<int>(nz), static_cast<int>(m)); });
  }

  // A sub-object that `make` builds into h.
  template <class T, class Make>
  void sub(T*& h, Make&& make) {
    if (!ok_) return;
    make();
    ok_ = h != nullptr;
  }

 private:
  SizeClassManager* mgr_;
  bool ok_ = true;
};

// The rows of the separators that pivot the basis on a disjunction (the
// lift-and-project and pivot-and-reduce objects): the leaving-row pair
// (length xj), the disjunction's basic and nonbasic parts (xj) and the
// row-indexed row of basis positions (xm), built and released in that order.
template <class T>
void pivot_rows_build(PartChain& c, T& o) {
  c.pair(o.leave, xj);
  c.row(o.basic, xj);
  c.row(o.nonbasic, xj);
  c.row(o.posrow, xm);
}
template <class T>
void pivot_rows_free(SizeClassManager* mgr, T& o) {
  cutpair_free(mgr, o.leave);
  sprow_free(mgr, o.basic);
  sprow_free(mgr, o.nonbasic);
  sprow_free(mgr, o.posrow);
}

// The parts of the cut-row rounding's work (the column work area and the
// strong CG object begin with them): the scratch cut row (length xj), the
// divisors and the two bound arrays (xj each), built and released in that
// order.
template <class T>
void rounding_work_build(PartChain& c, T& o) {
  c.cut(o.work, xj);
  c.array(o.divisors, xj);
  c.array(o.bndside, xj);
  c.array(o.bndcol, xj);
}
template <class T>
void rounding_work_free(SizeClassManager* mgr, T& o) {
  cutrow_free(mgr, o.work);
  xparel(mgr, o.divisors);
  xparel(mgr, o.bndside);
  xparel(mgr, o.bndcol);
}

}  // namespace orbe

// tests/engine/sepobjects/sepobj_kit.h — what the tests of the separators'
// working objects share: the model sizes the constructors read, a
// description of an object's parts with the bytes, chunks and records they
// take, and one check that runs an object through its build, its release
// and a refusal of every part.
//
// Typical use:
//
//   class Objects : public cutkit::FrameTest {};
//   TEST_F(Objects, ...) {
//     sepkit::ModelSize size(5, 3);  // xn 5, xm 3, xj 8
//     orbe::CgoObj* o = nullptr;
//     EXPECT_TRUE(sepkit::holds_its_parts(
//         mgr, sepkit::object_case("CgoObj k=3", mgr, o, [&] { orbe::cgoobj_create(mgr, o, 3); },
//                                  orbe::cgoobj_destroy, describe, "pair 8, pair 8, ...")));
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/cuts/cpool.h"
#include "engine/cuts/cutrow.h"
#include "engine/cuts/rows.h"
#include "engine/cuts/rowset.h"
#include "engine/pools/manager.h"
#include "engine/pools/pooled.h"
#include "engine/sepobjects/colwk.h"
#include "engine/sepobjects/mrenum.h"

namespace sepkit {

// The model sizes while it lives: xn = n, xm = m, xj = n + m; the earlier
// sizes come back at its end. The constructors read nothing else of the model.
class ModelSize {
 public:
  ModelSize(int n, int m);
  ~ModelSize();
  ModelSize(const ModelSize&) = delete;
  ModelSize& operator=(const ModelSize&) = delete;

 private:
  int n_, m_, j_;
};

// While it lives, blocks for the pools come from the system as they would,
// except that a request above 1 GB is refused; the largest request seen is
// kept (its byte count shows whether it was formed without overflow). At its
// end the pools kit's counting sources are back.
class LargestBlock {
 public:
  LargestBlock();
  ~LargestBlock();
  LargestBlock(const LargestBlock&) = delete;
  LargestBlock& operator=(const LargestBlock&) = delete;
  std::size_t largest() const;
  void reset();
};

// An object's parts in field order, one word each, separated by ", ":
//   "pair n"      a cut pair: cut row and second row of length n, every array
//   "cut n"       a cut row whose row has length n, every array
//   "row n"       a sparse row of length n, every array
//   "store nz/m"  a row store of nz positions (values and columns) and m rows
//   "gray k", "radix k", "perm k"
//                 an enumerator of size k (bits k and focus pointers k + 1;
//                 digits and radices k; order, directions and counters k)
//   "acc e/r"     an accumulator of e entries and r rows
//   "sepcut n"    a separated cut whose cut row has length n
//   "rspair nz/m" a row-set pair: two row stores nz/m and the m scalars
//   "pool z/k"    a cut pool of z positions and k cuts: its row set (store
//                 z/k, transposed store z/xn, rhs and lhs of k), its scratch
//                 cut (xj), the 13 per-cut arrays (k), the 24 per-family
//                 arrays (26) and the three family matrices (26 x 26)
//   "colwk n"     a column work area: its cut row and three arrays of n
//   "f64 n", "i32 n", "i32 rxc"
//                 an array of n reals or integers, a table of r x c integers
//   "null", "-"   a null handle, an array not allocated
//   "<what> ?"    a part whose arrays do not agree with any such shape
// With the bytes its arrays cover (each rounded up to a multiple of 4, at
// least 4), the chunks they are and the records of the sub-objects.
class Parts {
 public:
  Parts& pair(const orbe::CutPair* p);
  Parts& cut(const orbe::CutRow* c);
  Parts& row(const orbe::SparseRow* r);
  Parts& store(const orbe::RowStore* s);
  Parts& gray(const orbe::GrayEnum* g);
  Parts& radix(const orbe::RadixEnum* r);
  Parts& perm(const orbe::PermEnum* p);
  Parts& acc(const orbe::MultiRowAcc* a);
  Parts& sepcut(const orbe::SeparatedCut* c);
  Parts& rspair(const orbe::RowSetPair* r);
  Parts& pool(const orbe::CutPool* p);
  Parts& colwk(const orbe::ColumnWorkArea* w);
  Parts& array(const orbe::PooledArray<orbe::Real8, 1>& a);
  Parts& array(const orbe::PooledArray<orbe::Int4, 1>& a);
  Parts& array(const orbe::PooledArray<orbe::Int4, 2>& a);
  // The one part described is the object itself: its record is the
  // object's own, not one of a sub-object.
  Parts& itself() {
    --records_;
    return *this;
  }

  const std::string& text() const { return text_; }
  std::int64_t bytes() const { return bytes_; }
  int chunks() const { return chunks_; }
  int records() const { return records_; }

 private:
  void word(const std::string& w);
  // Whether the handle is there: a record counted, or the word "null".
  template <class T>
  bool present(const T* h);
  // Takes in the counts of a description of inner parts under one word.
  void absorb(const Parts& inner, const std::string& w);
  // Counts an allocated array; whether it has the extent n.
  template <class T>
  bool counted(const orbe::PooledArray<T, 1>& a, std::int64_t n);
  std::string text_;
  std::int64_t bytes_ = 0;
  int chunks_ = 0;
  int records_ = 0;
};

// One object of one type and size.
struct ObjectCase {
  std::string name;
  std::function<bool()> build;     // builds into the case's slot; whether the slot holds an object
  std::function<bool()> release;   // destroys the object; whether the slot is null afterwards
  std::function<Parts()> describe; // the parts of the object in the slot
  std::string parts;               // what the description must read
  // Whether the refused builds' counts must match the parts: not for an
  // object with a cut pool inside, whose refused build compacts the manager
  // (the next build then makes pools anew, whose records count as well).
  bool exact_counts = true;
};
// Builds the object: its parts read as the case says and the manager's bytes
// handed out rose by exactly their bytes; destroys it: slot null, bytes back
// where they were. Then refuses every take and every record of the build
// in turn (cutkit::all_or_nothing): each refused build leaves the slot null,
// the bytes where they were and nothing reported, and (with exact_counts)
// the build takes as many chunks and records as its parts are (with its own
// record).
testing::AssertionResult holds_its_parts(orbe::SizeClassManager* mgr, const ObjectCase& c);

// A case over the caller's slot: `create` builds into it, `destroy`
// releases it, `describe` tells its parts.
template <class T>
ObjectCase object_case(std::string name, orbe::SizeClassManager* mgr, T*& slot, std::function<void()> create,
                       void (*destroy)(orbe::SizeClassManager*, T*&), Parts (*describe)(const T*),
                       std::string parts) {
  return {std::move(name),
          [create, &slot] {
            create();
            return slot != nullptr;
          },
          [mgr, destroy, &slot] {
            destroy(mgr, slot);
            return slot == nullptr;
          },
          [describe, &slot] { return describe(slot); }, std::move(parts)};
}

}  // namespace sepkit

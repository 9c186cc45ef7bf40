/*
 * Turns a built object into a line of text naming its parts and their sizes, and checks its
 * builder and destroyer against that line. A describe function calls the Parts methods in layout
 * order; they append words and add to running totals of records, chunks and bytes. holds_its_parts
 * compares text and bytes with the expectation and the manager's count, then repeats the build
 * under refusals. ModelSize and LargestBlock change global state, the model dimensions and the
 * block source, for as long as they live.
 */
#include "tests/engine/sepobjects/sepobj_kit.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowstore.h"
#include "platform/runtime/alloc.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/engine/pools/pools_kit.h"

namespace sepkit {

using namespace orbe;

// The old dimensions are saved by the initializers before the body overwrites them, so nested
// sizes unwind in reverse order. xj is derived from the two: 5 and 3 give 8.
ModelSize::ModelSize(int n, int m) : n_(xn), m_(xm), j_(xj) {
  xn = n;
  xm = m;
  xj = n + m;
}

ModelSize::~ModelSize() {
  xn = n_;
  xm = m_;
  xj = j_;
}

namespace {

// The size a chunk is counted with: whole 4-byte words and at least one, so 0 becomes 4, 5 becomes
// 8 and 8 stays 8.
std::int64_t rounded(std::int64_t bytes) { return bytes < 4 ? 4 : (bytes + 3) / 4 * 4; }

std::string num(std::int64_t n) { return std::to_string(n); }

}  // namespace

void Parts::word(const std::string& w) {
  if (!text_.empty()) text_ += ", ";
  text_ += w;
}

// A null part puts its own word in the text and adds no record. For a non-null one only the record
// is counted, and the caller still owes the word.
template <class T>
bool Parts::present(const T* h) {
  if (h == nullptr) word("null");
  else ++records_;
  return h != nullptr;
}

// The totals use the array's real extent, not the wanted n, so the byte count stays comparable
// with the manager's even when the shape is wrong. An unassociated array adds nothing and fails.
template <class T>
bool Parts::counted(const PooledArray<T, 1>& a, std::int64_t n) {
  if (!a.associated) return false;
  bytes_ += rounded(static_cast<std::int64_t>(a.extent[0]) * static_cast<std::int64_t>(sizeof(T)));
  ++chunks_;
  return a.extent[0] == n;
}

Parts& Parts::row(const SparseRow* r) {
  if (!present(r)) return *this;
  const std::int64_t n = r->val.associated ? r->val.extent[0] : -1;
  // The single & is deliberate in effect: all three arrays are counted even after a mismatch,
  // where && would stop early and leave the totals short.
  const bool ok = counted(r->val, n) & counted(r->ind, n) & counted(r->mark, n);
  word(ok ? "row " + num(n) : "row ?");
  return *this;
}

Parts& Parts::cut(const CutRow* c) {
  if (!present(c)) return *this;
  // A separate Parts keeps the nested words out of this text while its totals are passed on. "row
  // 8" becomes "cut 8"; a null or uneven row gives "cut ?".
  Parts inner;
  inner.row(c->row);
  records_ += inner.records_;
  chunks_ += inner.chunks_;
  bytes_ += inner.bytes_;
  const bool ok = inner.text_.rfind("row ", 0) == 0 && inner.text_ != "row ?";
  word(ok ? "cut " + inner.text_.substr(4) : "cut ?");
  return *this;
}

Parts& Parts::pair(const CutPair* p) {
  if (!present(p)) return *this;
  Parts inner;
  inner.cut(p->cut).row(p->second);
  records_ += inner.records_;
  chunks_ += inner.chunks_;
  bytes_ += inner.bytes_;
  const std::string n = p->second != nullptr && p->second->val.associated ? num(p->second->val.extent[0]) : "";
  // The length comes from the second row and the cut must share it: "cut 8, row 8" reads as "pair
  // 8".
  word(inner.text_ == "cut " + n + ", row " + n ? "pair " + n : "pair ?");
  return *this;
}

Parts& Parts::store(const RowStore* s) {
  if (!present(s)) return *this;
  const std::int64_t nz = s->val.associated ? s->val.extent[0] : -1;
  const std::int64_t m = s->len.associated ? s->len.extent[0] : -1;
  // start has one entry more than there are rows. As & binds tighter than &&, the four arrays are
  // all counted before the capacities are asked for, and those only if the lengths fit.
  const bool ok = counted(s->val, nz) & counted(s->col, nz) & counted(s->start, m + 1) & counted(s->len, m) &&
                  rowstore_poscap(s) == nz && rowstore_rowcap(s) == m;
  word(ok ? "store " + num(nz) + "/" + num(m) : "store ?");
  return *this;
}

Parts& Parts::gray(const GrayEnum* g) {
  if (!present(g)) return *this;
  const std::int64_t k = g->bits.associated ? g->bits.extent[0] : -1;
  // focus is one longer than bits: 3 entries for K = 2.
  const bool ok = counted(g->bits, k) & counted(g->focus, k + 1);
  word(ok ? "gray " + num(k) : "gray ?");
  return *this;
}

Parts& Parts::radix(const RadixEnum* r) {
  if (!present(r)) return *this;
  const std::int64_t k = r->digit.associated ? r->digit.extent[0] : -1;
  const bool ok = counted(r->digit, k) & counted(r->radix, k);
  word(ok ? "radix " + num(k) : "radix ?");
  return *this;
}

Parts& Parts::perm(const PermEnum* p) {
  if (!present(p)) return *this;
  const std::int64_t k = p->order.associated ? p->order.extent[0] : -1;
  const bool ok = counted(p->order, k) & counted(p->dir, k) & counted(p->inv, k);
  word(ok ? "perm " + num(k) : "perm ?");
  return *this;
}

Parts& Parts::acc(const MultiRowAcc* a) {
  if (!present(a)) return *this;
  const std::int64_t e = a->val.associated ? a->val.extent[0] : -1;
  const std::int64_t r = a->cnt.associated ? a->cnt.extent[0] : -1;
  // Three arrays share the entry count e; only cnt is sized by rows.
  const bool ok = counted(a->val, e) & counted(a->cols, e) & counted(a->flag, e) & counted(a->cnt, r);
  word(ok ? "acc " + num(e) + "/" + num(r) : "acc ?");
  return *this;
}

void Parts::absorb(const Parts& inner, const std::string& w) {
  records_ += inner.records_;
  chunks_ += inner.chunks_;
  bytes_ += inner.bytes_;
  word(w);
}

Parts& Parts::sepcut(const SeparatedCut* c) {
  if (!present(c)) return *this;
  Parts inner;
  inner.cut(c->cut);
  const bool ok = inner.text_.rfind("cut ", 0) == 0 && inner.text_ != "cut ?";
  absorb(inner, ok ? "sep" + inner.text_ : "sepcut ?");
  return *this;
}

Parts& Parts::rspair(const RowSetPair* r) {
  if (!present(r)) return *this;
  Parts inner;
  // Both stores must have the shape read from the first store and the scale array, otherwise the
  // text differs and the pair is marked with a question mark.
  inner.store(r->first).array(r->scal).store(r->second);
  const std::int64_t m = r->scal.associated ? r->scal.extent[0] : -1;
  const std::int64_t nz = r->first != nullptr && r->first->val.associated ? r->first->val.extent[0] : -1;
  const std::string shape = num(nz) + "/" + num(m);
  const bool ok = inner.text_ == "store " + shape + ", f64 " + num(m) + ", store " + shape;
  absorb(inner, ok ? "rspair " + shape : "rspair ?");
  return *this;
}

Parts& Parts::pool(const CutPool* p) {
  if (!present(p)) return *this;
  const RowSet* rs = p->rows;
  // Without these arrays there is no capacity to derive the expected shape from, and reading the
  // extents below needs them.
  if (rs == nullptr || rs->rows == nullptr || !rs->rows->len.associated || !rs->rows->val.associated) {
    word("pool ?");
    return *this;
  }
  const std::int64_t z = rs->rows->val.extent[0], k = rs->rows->len.extent[0], f = kCpFamilies;
  Parts inner;
  // Counted by hand because the row set gets no word of its own.
  ++inner.records_;  // the row set's record
  inner.store(rs->rows).store(rs->transposed).array(rs->rhs).array(rs->lhs).sepcut(p->scratch);
  // The transposed store has xn rows and the scratch cut xj places, so the model dimensions must
  // still be those the pool was built under.
  std::string want = "store " + num(z) + "/" + num(k) + ", store " + num(z) + "/" + num(xn) + ", f64 " + num(k) +
                     ", f64 " + num(k) + ", sepcut " + num(xj);
  // Adds the array to the totals and its expected word to want in one step. The type word follows
  // the element type, so a mismatch can only come from the length or a missing array.
  const auto arr = [&](const auto& a, std::int64_t n) {
    inner.array(a);
    want += std::string(", ") + (std::is_same_v<std::decay_t<decltype(a)>, PooledArray<Real8, 1>> ? "f64 " : "i32 ") +
            num(n);
  };
  for (const auto* a : {&p->viol, &p->objpar, &p->eunorm, &p->pnorm, &p->supnorm, &p->geomean, &p->first, &p->score})
    arr(*a, k);
  for (const auto* a : {&p->active, &p->intcnt, &p->age, &p->family, &p->cls}) arr(*a, k);
  for (const CpStats& st : p->stats) {
    for (const auto* a : {&st.offered, &st.accepted, &st.added, &st.nzsum}) arr(*a, f);
    for (const auto* a : {&st.vsum, &st.vprod, &st.dsum, &st.dprod, &st.cmean, &st.cgeo, &st.imean, &st.igeo})
      arr(*a, f);
  }
  for (const auto* a : {&p->dupmat, &p->parmat, &p->dommat}) arr(*a, f * f);
  absorb(inner, inner.text_ == want ? "pool " + num(z) + "/" + num(k) : "pool ?");
  return *this;
}

Parts& Parts::colwk(const ColumnWorkArea* w) {
  if (!present(w)) return *this;
  Parts inner;
  inner.cut(w->work).array(w->divisors).array(w->bndside).array(w->bndcol);
  const std::int64_t n = w->divisors.associated ? w->divisors.extent[0] : -1;
  const bool ok = inner.text_ == "cut " + num(n) + ", f64 " + num(n) + ", i32 " + num(n) + ", i32 " + num(n);
  absorb(inner, ok ? "colwk " + num(n) : "colwk ?");
  return *this;
}

// The array is measured against its own extent, so counted serves for the totals here; a missing
// array reads "-", unlike the "null" of a missing record.
Parts& Parts::array(const PooledArray<Real8, 1>& a) {
  word(a.associated && counted(a, a.extent[0]) ? "f64 " + num(a.extent[0]) : "-");
  return *this;
}

Parts& Parts::array(const PooledArray<Int4, 1>& a) {
  word(a.associated && counted(a, a.extent[0]) ? "i32 " + num(a.extent[0]) : "-");
  return *this;
}

Parts& Parts::array(const PooledArray<Int4, 2>& a) {
  if (!a.associated) {
    word("-");
    return *this;
  }
  const std::int64_t r = a.extent[0], c = a.extent[1];
  // One chunk holds the whole table, and r and c are 64-bit, so the product does not overflow int:
  // 3 x 10 gives 120 bytes.
  bytes_ += rounded(4 * r * c);
  ++chunks_;
  word("i32 " + num(r) + "x" + num(c));
  return *this;
}

namespace {
std::size_t g_largest = 0;
void* largest_source(std::size_t bytes) {
  // Recorded before the decision, so a refused request counts too. Requests above 2^30 bytes get
  // null, which lets a test ask for gigabytes without taking them.
  g_largest = std::max(g_largest, bytes);
  return bytes > (std::size_t{1} << 30) ? nullptr : std::malloc(bytes);
}
}  // namespace

LargestBlock::LargestBlock() {
  g_largest = 0;
  rt::set_block_source(largest_source, std::free);
}

LargestBlock::~LargestBlock() { pools_kit::install_sources(); }

std::size_t LargestBlock::largest() const { return g_largest; }

void LargestBlock::reset() { g_largest = 0; }

// The description must be taken before the release, as it reads the object; the comparisons wait
// until after it, so a failed one leaves nothing built.
testing::AssertionResult holds_its_parts(SizeClassManager* mgr, const ObjectCase& c) {
  const std::int64_t base = mgr->inuse;
  if (!c.build()) return testing::AssertionFailure() << c.name << ": not built";
  const Parts p = c.describe();
  const std::int64_t taken = mgr->inuse - base;
  const bool released = c.release();
  if (p.text() != c.parts)
    return testing::AssertionFailure() << c.name << ": parts\n  " << p.text() << "\nexpected\n  " << c.parts;
  if (taken != p.bytes())
    return testing::AssertionFailure() << c.name << ": took " << taken << " bytes, its parts cover " << p.bytes();
  if (!released) return testing::AssertionFailure() << c.name << ": the slot is not null after the destroy";
  if (mgr->inuse != base)
    return testing::AssertionFailure() << c.name << ": the destroy left " << mgr->inuse - base << " bytes";
  cutkit::Parts found;
  const cutkit::Builder b{c.build, [&] { c.release(); }};
  if (testing::AssertionResult r = cutkit::all_or_nothing(mgr, b, &found); !r)
    return testing::AssertionFailure() << c.name << ": " << r.message();
  // The extra record is the object's own, which its describe leaves out. RndcObj has 4 chunks
  // (three of the row, one array) and 3 records: cut, row and itself.
  if (c.exact_counts && (found.takes != p.chunks() || found.records != p.records() + 1))
    return testing::AssertionFailure() << c.name << ": the build took " << found.takes << " chunks and "
                                       << found.records << " records, its parts are " << p.chunks() << " and "
                                       << p.records() + 1;
  return testing::AssertionSuccess();
}

}  // namespace sepkit

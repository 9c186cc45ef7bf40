// Host arrays of the in-process host: creation, queries, reshape, data,
// character arrays, cells, structures, duplicate and destroy.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <string>

#include "platform/zendra/hoststate.h"

using namespace zendra::detail;

namespace {

// Longest accepted field name in characters, without the terminator; valid_field_name accepts 63
// and rejects the 64th.
constexpr std::size_t kMaxFieldName = 63;

// Returns 0 for cells, structures and unknown classes. dense_bytes divides by this value, so it
// may be called for numeric and character arrays only.
std::size_t elem_size(zvClassID cls) {
  switch (cls) {
    case zvDOUBLE_CLASS: return sizeof(double);
    case zvSINGLE_CLASS: return sizeof(float);
    case zvINT32_CLASS: return sizeof(std::int32_t);
    case zvCHAR_CLASS: return sizeof(zvChar);
    default: return 0;
  }
}

bool is_numeric_class(zvClassID cls) {
  return cls == zvDOUBLE_CLASS || cls == zvSINGLE_CLASS || cls == zvINT32_CLASS;
}

// Product of the dimensions; false on overflow.
bool count_of(const std::vector<zvSize>& dims, zvSize& n) {
  // A zero dimension makes the product 0, and no later dimension can then overflow. The division
  // tests the limit before multiplying, because a wrapped product could look like a valid small
  // count. On overflow n holds the product of the dimensions before the offending one.
  n = 1;
  for (zvSize d : dims) {
    if (d != 0 && n > std::numeric_limits<zvSize>::max() / d) return false;
    n *= d;
  }
  return true;
}

// Two dimensions at least; trailing ones beyond the second are dropped.
std::vector<zvSize> shape_of(zvSize ndim, const zvSize* dims) {
  // An empty list gives 0x0, {5} gives 5x1, and {2, 3, 1, 1} gives 2x3. Code elsewhere reads
  // dims[0] and dims[1] unchecked because shapes have these two entries at least.
  std::vector<zvSize> v;
  if (ndim > 0 && !dims) zendra::raise("zendra:badSize", "The dimension list is missing.");
  v.assign(dims, dims + ndim);
  if (v.empty()) v = {0, 0};
  if (v.size() == 1) v.push_back(1);
  while (v.size() > 2 && v.back() == 1) v.pop_back();
  return v;
}

// Call this before an array is registered or changed, so that a count overflow raises while the
// old state is still whole.
zvSize numel_checked(const std::vector<zvSize>& dims) {
  zvSize n = 0;
  if (!count_of(dims, n)) zendra::raise("zendra:badSize", "The array would have more elements than can be counted.");
  return n;
}

// Unlike live, which lets null through, this raises on null as well as on a stale pointer. Setters
// use it because they have no sensible result for a missing array; most queries use live and
// answer null with a default.
zvArray* need(const zvArray* a, const char* fn) {
  if (!a) zendra::raise("zendra:invalidArray", std::string(fn) + ": the array argument is null.");
  return live(a, fn);
}

// A new root array registered in the current host call.
zvArray* new_array(zvClassID cls, std::vector<zvSize> dims) {
  // The set of live arrays is what is_live consults, and the recorded call depth is what
  // collect_frame matches at cleanup. An array has no parent until store_element or copy_tree puts
  // it in a container.
  State& s = state();
  zvArray* a = new zvArray;
  a->cls = cls;
  a->dims = std::move(dims);
  a->frame = s.depth;
  try {
    s.arrays.insert(a);
  } catch (...) {
    // The array is not in the set yet, so destroy_tree is not needed and a plain delete is enough.
    delete a;
    throw;
  }
  return a;
}

// Frees children first, then the data blocks, then the array. The slot in a parent that pointed
// here is not cleared, so a caller destroying a held element must overwrite or drop that slot
// itself.
void destroy_tree(zvArray* a) noexcept {
  for (zvArray* e : a->elems)
    if (e) destroy_tree(e);
  for (void* p : {a->pr, a->pi, static_cast<void*>(a->ir), static_cast<void*>(a->jc)}) {
    // A part is freed only if its block is still registered and names this array as owner. Null
    // parts are skipped, which lets the creation functions call this on an array whose allocation
    // stopped halfway.
    Block* b = p ? find_block(p) : nullptr;
    if (b && b->owner == a) block_free(p);
  }
  // Leaving the set before the delete makes later uses of the pointer fail the is_live check.
  state().arrays.erase(a);
  delete a;
}

// Bytes the dense data of a needs for `elements` elements (one at least).
std::size_t dense_bytes(const zvArray* a, zvSize elements) {
  std::size_t es = elem_size(a->cls);
  // An empty array still gets room for one element, so a null real part can mean failed allocation
  // and not emptiness. A 0x0 int32 array, for example, asks for 1 * 4 = 4 bytes.
  zvSize n = std::max<zvSize>(elements, 1);
  if (n > std::numeric_limits<std::size_t>::max() / es)
    zendra::raise("zendra:badSize", "The array would need more memory than can be addressed.");
  return n * es;
}

// Gives a new dense numeric or character array its zero-filled data;
// false (with the array destroyed) when the memory cannot be had.
bool give_dense_data(zvArray* a, zvComplexity complexity) {
  // Both parts have the same size, since real and imaginary values are kept in separate blocks and
  // not interleaved.
  std::size_t bytes = dense_bytes(a, numel_checked(a->dims));
  a->pr = block_alloc(bytes, a);
  if (a->pr && complexity == zvCOMPLEX) a->pi = block_alloc(bytes, a);
  if (!a->pr || (complexity == zvCOMPLEX && !a->pi)) {
    destroy_tree(a);
    return false;
  }
  return true;
}

// Bad arguments raise, while running out of memory for the data returns null, so callers must
// handle both outcomes.
zvArray* make_numeric(std::vector<zvSize> dims, zvClassID cls, zvComplexity complexity) {
  if (!is_numeric_class(cls))
    zendra::raise("zendra:badClass", "A numeric array must be of class double, single or int32.");
  if (complexity != zvREAL && complexity != zvCOMPLEX) zendra::raise("zendra:badComplexity", "Complexity must be real or complex.");
  // The result is not needed here; the call raises on an uncountable shape before new_array
  // registers anything.
  numel_checked(dims);
  zvArray* a = new_array(cls, std::move(dims));
  return give_dense_data(a, complexity) ? a : nullptr;
}

bool valid_field_name(const char* name) {
  // An empty name fails here too, because its first character is the terminator, which is not a
  // letter.
  if (!name || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  std::size_t n = 0;
  for (const char* p = name; *p; ++p, ++n) {
    // The character functions are undefined for negative char values, so bytes above 127 must be
    // converted to unsigned char first.
    unsigned char c = static_cast<unsigned char>(*p);
    if (!(std::isalnum(c) || c == '_') || n >= kMaxFieldName) return false;
  }
  return true;
}

// Linear search with exact, case-sensitive comparison. Field numbers are positions in this list,
// which is also the order of the slots within one structure element.
int field_of(const zvArray* s, std::string_view name) {
  for (std::size_t f = 0; f < s->fields.size(); ++f)
    if (s->fields[f] == name) return static_cast<int>(f);
  return -1;
}

// Builds cells and structures alike as one flat list of element pointers, all null at first. All
// argument checks come before new_array, so a raise leaves no half-built array registered. Running
// out of memory while filling it returns null.
zvArray* make_container(zvClassID cls, std::vector<zvSize> dims, int nfields, const char** names) {
  zvSize n = numel_checked(dims);
  if (nfields < 0) zendra::raise("zendra:badField", "The number of fields is negative.");
  if (nfields > 0 && !names) zendra::raise("zendra:badField", "The field-name list is missing.");
  std::vector<std::string> fields;
  for (int f = 0; f < nfields; ++f) {
    if (!valid_field_name(names[f]))
      zendra::raise("zendra:badFieldName", std::string("Invalid field name '") + (names[f] ? names[f] : "") + "'.");
    if (std::find(fields.begin(), fields.end(), names[f]) != fields.end())
      zendra::raise("zendra:badFieldName", std::string("Duplicate field name '") + names[f] + "'.");
    fields.emplace_back(names[f]);
  }
  // A structure has one slot per field and element, a cell array one per element. A 2x1 structure
  // with 3 fields has 2 * 3 = 6 slots, and a structure without fields has none whatever its shape.
  std::size_t slots = cls == zvSTRUCT_CLASS ? fields.size() : 1;
  // Dividing the limit by the pointer size and then by the slots keeps n * slots and its size in
  // bytes from wrapping. The test for zero slots avoids a division by zero.
  if (slots != 0 && n > std::numeric_limits<std::size_t>::max() / sizeof(zvArray*) / slots)
    zendra::raise("zendra:badSize", "The array would need more memory than can be addressed.");
  zvArray* a = new_array(cls, std::move(dims));
  try {
    a->fields = std::move(fields);
    a->elems.assign(n * slots, nullptr);
  } catch (...) {
    destroy_tree(a);
    return nullptr;
  }
  return a;
}

// Takes v (a root array, or null) into slot `slot` of container c.
void store_element(zvArray* c, std::size_t slot, zvArray* v, const char* fn) {
  zvArray*& cell = c->elems[slot];
  // Storing the value already in the slot must do nothing: it has a parent, so the ownership check
  // below would reject it. This also covers null over null.
  if (v == cell) return;
  if (v) {
    need(v, fn);
    // An element has one owner. If two containers held the same array, destroying both would free
    // it twice.
    if (v->parent)
      zendra::raise("zendra:arrayOwned", std::string(fn) + ": the value is already held by a cell or structure.");
    // A value without a parent can close a cycle only if it is the root of the tree c belongs to,
    // so the walk goes up from c. A cycle would make destroy_tree and copy_tree recurse without
    // end.
    for (const zvArray* up = c; up; up = up->parent)
      if (up == v) zendra::raise("zendra:arrayCycle", std::string(fn) + ": an array cannot hold itself.");
  }
  // The old element is destroyed only after all checks have passed, so a raise leaves the
  // container unchanged. Pointers a caller still has to the old element become stale here.
  if (cell) destroy_tree(cell);
  cell = v;
  // With a parent set, the array is no longer a root: collect_frame passes over it and
  // zvDestroyArray refuses it. It goes when its container goes or when the slot is overwritten.
  if (v) v->parent = c;
}

// Deep copy: the result is a root array of the current call that shares no block or element with
// the source. The scope is not copied. Null means that memory ran out while the copy was being
// filled.
zvArray* copy_tree(const zvArray* src) {
  zvArray* a = new_array(src->cls, src->dims);
  auto copy_block = [&](const void* from, std::size_t bytes) -> void* {
    char* p = block_alloc(bytes, a);
    if (p && bytes) std::memcpy(p, from, bytes);
    return p;
  };
  try {
    a->sparse = src->sparse;
    // Sparse parts are copied at their full nzmax capacity, including entries beyond the last
    // column start that are not in use.
    a->nzmax = src->nzmax;
    a->fields = src->fields;
    if (src->sparse) {
      std::size_t nz = src->nzmax;
      zvSize n = zvGetN(src);
      a->pr = copy_block(src->pr, nz * sizeof(double));
      a->ir = static_cast<zvIndex*>(copy_block(src->ir, nz * sizeof(zvIndex)));
      // There is one column start per column plus a closing one that holds the number of entries,
      // hence n + 1.
      a->jc = static_cast<zvIndex*>(copy_block(src->jc, (n + 1) * sizeof(zvIndex)));
      if (src->pi) a->pi = copy_block(src->pi, nz * sizeof(double));
      // Null results from the block allocator are turned into an exception so that all memory
      // failures reach the one handler that destroys the partial copy.
      if (!a->pr || !a->ir || !a->jc || (src->pi && !a->pi)) throw std::bad_alloc();
    } else if (src->pr) {
      // The size comes from the current shape, not from the source block, so spare room left by an
      // earlier shrink is not carried over.
      std::size_t bytes = dense_bytes(src, zvGetNumberOfElements(src));
      a->pr = copy_block(src->pr, bytes);
      if (src->pi) a->pi = copy_block(src->pi, bytes);
      if (!a->pr || (src->pi && !a->pi)) throw std::bad_alloc();
    }
    // The slots start as null so that destroy_tree can run on the copy at any point of the loop.
    a->elems.assign(src->elems.size(), nullptr);
    for (std::size_t k = 0; k < src->elems.size(); ++k) {
      if (!src->elems[k]) continue;
      zvArray* e = copy_tree(src->elems[k]);
      if (!e) throw std::bad_alloc();
      // Each finished child is attached at once; if a later child fails, destroying the partial
      // copy then frees the earlier ones with it.
      a->elems[k] = e;
      e->parent = a;
    }
  } catch (const std::bad_alloc&) {
    destroy_tree(a);
    return nullptr;
  }
  return a;
}

// Sets a new shape: dense data grows (zero-filled) when it must, cells and
// fields beyond a smaller shape are destroyed, sparse columns are kept.
void reshape(zvArray* a, std::vector<zvSize> dims, const char* fn) {
  // Counted first, so an impossible shape raises before any part of the array is touched.
  zvSize n = numel_checked(dims);
  if (a->sparse) {
    if (dims.size() != 2) zendra::raise("zendra:badSize", std::string(fn) + ": a sparse matrix has two dimensions.");
    zvSize old_n = zvGetN(a), new_n = dims[1];
    if (new_n != old_n) {
      if (new_n > std::numeric_limits<std::size_t>::max() / sizeof(zvIndex) - 1)
        zendra::raise("zendra:badSize", std::string(fn) + ": too many columns.");
      // This entry closes the last old column. Repeating it for the added columns makes them
      // empty: starts {0, 2, 3} for 2 columns become {0, 2, 3, 3, 3} for 4.
      zvIndex last = a->jc[old_n];
      // The pointer in the array is not reassigned after the call, so this code depends on
      // block_resize keeping the block at its address. The same holds for the dense parts below.
      if (!block_resize(reinterpret_cast<char*>(a->jc), (new_n + 1) * sizeof(zvIndex)))
        zendra::raise("zendra:outOfMemory", std::string(fn) + ": out of memory.");
      for (zvSize j = old_n + 1; j <= new_n; ++j) a->jc[j] = last;
    }
  } else if (a->cls == zvCELL_CLASS || a->cls == zvSTRUCT_CLASS) {
    // Slots keep their position in the flat list, not their subscripts. With 3 fields, going from
    // 4 elements to 2 keeps slots 0 to 5 and destroys 6 to 11.
    std::size_t per = a->cls == zvSTRUCT_CLASS ? a->fields.size() : 1;
    std::size_t slots = n * per;
    for (std::size_t k = slots; k < a->elems.size(); ++k)
      if (a->elems[k]) destroy_tree(a->elems[k]);
    a->elems.resize(std::min(slots, a->elems.size()));
    a->elems.resize(slots, nullptr);
  } else if (a->pr) {
    std::size_t bytes = dense_bytes(a, n);
    for (void** part : {&a->pr, &a->pi}) {
      // Blocks that are large enough stay as they are, so shrinking keeps the old values in the
      // unused tail and growing back within that room shows them again.
      if (!*part || find_block(*part)->bytes >= bytes) continue;
      if (!block_resize(static_cast<char*>(*part), bytes))
        zendra::raise("zendra:outOfMemory", std::string(fn) + ": out of memory.");
    }
  }
  // The shape changes last: if a resize above raises, the array still has its old dimensions and
  // enough data for them.
  a->dims = std::move(dims);
}

// Checks a block handed to an array as one of its parts and takes it.
void take_block(zvArray* a, void*& part, void* p, std::size_t bytes, const char* fn) {
  // Setting a part to the block it already has must succeed, but that block has an owner and would
  // be refused below.
  if (p == part) return;
  Block* b = find_block(p);
  // The array will later free this memory through the block table, so a pointer from malloc or
  // into the middle of a block cannot be accepted.
  if (!b) zendra::raise("zendra:notHostMemory", std::string(fn) + ": the data must be a block from zvCalloc.");
  if (b->owner) zendra::raise("zendra:arrayOwned", std::string(fn) + ": the block is the data of another array part.");
  if (b->bytes < bytes) zendra::raise("zendra:badSize", std::string(fn) + ": the block is too small for the array.");
  // The replaced block is freed, so pointers obtained earlier from zvGetPr, zvGetIr and the like
  // become invalid. All checks are done by now, and a refused block leaves the old one in place.
  if (part && find_block(part) && find_block(part)->owner == a) block_free(part);
  // From here on the block goes with the array: collect_frame skips owned blocks and destroy_tree
  // frees it.
  b->owner = a;
  part = p;
}

// Least size a value block must have: room for nzmax entries in a sparse matrix, otherwise for
// every element of the shape.
std::size_t data_bytes(const zvArray* a) {
  return a->sparse ? a->nzmax * sizeof(double) : dense_bytes(a, zvGetNumberOfElements(a));
}

zvArray* dense_or_char(const zvArray* a, const char* fn) {
  zvArray* x = need(a, fn);
  if (!is_numeric_class(x->cls) && x->cls != zvCHAR_CLASS)
    zendra::raise("zendra:badClass", std::string(fn) + ": the array holds no numeric data.");
  return x;
}

zvArray* sparse_of(const zvArray* a, const char* fn) {
  zvArray* x = need(a, fn);
  if (!x->sparse) zendra::raise("zendra:notSparse", std::string(fn) + ": the array is not sparse.");
  return x;
}

zvArray* struct_of(const zvArray* s, const char* fn) {
  zvArray* x = need(s, fn);
  if (x->cls != zvSTRUCT_CLASS) zendra::raise("zendra:notStruct", std::string(fn) + ": the array is not a structure.");
  return x;
}

std::size_t field_slot(const zvArray* s, zvSize index, int field, const char* fn) {
  if (index >= zvGetNumberOfElements(s) || field < 0 || static_cast<std::size_t>(field) >= s->fields.size())
    zendra::raise("zendra:indexOutOfRange", std::string(fn) + ": element or field number outside the structure.");
  // Values are stored element by element. With 3 fields, field 1 of element 2 is slot 2 * 3 + 1 =
  // 7. zvAddField must re-lay the list because the field count is the stride.
  return index * s->fields.size() + static_cast<std::size_t>(field);
}

}  // namespace

namespace zendra::detail {

// Looks the address up without reading through it, so a pointer to a destroyed array can be tested
// too.
bool is_live(const zvArray* a) { return a && state().arrays.count(a) != 0; }

// Null passes through for the caller to handle. The constness is removed here once, so that
// queries and setters can share the check.
zvArray* live(const zvArray* a, const char* fn) {
  if (a && !is_live(a))
    zendra::raise("zendra:invalidArray", std::string(fn) + ": the array is not a live host array.");
  return const_cast<zvArray*>(a);
}

// Destroys the temporary root arrays of one call depth except those in keep, then frees its
// unowned, non-persistent blocks. Held elements are not tested against keep: they stay or go with
// their root.
void collect_frame(int frame, const std::vector<zvArray*>& keep) {
  State& s = state();
  // Victims are gathered first because destroy_tree erases from the set being walked. Only roots
  // are listed, so destroying one cannot free another entry of the list.
  std::vector<zvArray*> doomed;
  for (const zvArray* a : s.arrays)
    if (!a->parent && a->frame == frame && a->scope == zvSCOPE_TEMPORARY &&
        std::find(keep.begin(), keep.end(), a) == keep.end())
      doomed.push_back(const_cast<zvArray*>(a));
  for (zvArray* a : doomed) destroy_tree(a);
  // Gathered first for the same reason, as block_free changes the block table.
  std::vector<const char*> blocks;
  for (const auto& [p, b] : s.blocks)
    if (!b.owner && !b.persistent && b.frame == frame) blocks.push_back(p);
  for (const char* p : blocks) block_free(p);
}

}  // namespace zendra::detail

// --- Creation -----------------------------------------------------------------

zvArray* zvCreateDoubleMatrix(zvSize m, zvSize n, zvComplexity complexity) {
  return make_numeric({m, n}, zvDOUBLE_CLASS, complexity);
}

zvArray* zvCreateDoubleScalar(double value) {
  zvArray* a = make_numeric({1, 1}, zvDOUBLE_CLASS, zvREAL);
  if (a) *static_cast<double*>(a->pr) = value;
  return a;
}

zvArray* zvCreateNumericMatrix(zvSize m, zvSize n, zvClassID cls, zvComplexity complexity) {
  return make_numeric({m, n}, cls, complexity);
}

zvArray* zvCreateNumericArray(zvSize ndim, const zvSize* dims, zvClassID cls, zvComplexity complexity) {
  return make_numeric(shape_of(ndim, dims), cls, complexity);
}

zvArray* zvCreateSparse(zvSize m, zvSize n, zvSize nzmax, zvComplexity complexity) {
  if (complexity != zvREAL && complexity != zvCOMPLEX) zendra::raise("zendra:badComplexity", "Complexity must be real or complex.");
  std::vector<zvSize> dims{m, n};
  numel_checked(dims);
  // At least one entry is reserved, so a matrix created with nzmax 0 reports 1 from zvGetNzmax.
  zvSize nz = std::max<zvSize>(nzmax, 1);
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  // The column limit is lowered by one because n + 1 column starts are allocated.
  if (nz > kMax / sizeof(double) || n > kMax / sizeof(zvIndex) - 1)
    zendra::raise("zendra:badSize", "The sparse matrix would need more memory than can be addressed.");
  zvArray* a = new_array(zvDOUBLE_CLASS, std::move(dims));
  a->sparse = true;
  a->nzmax = nz;
  a->pr = block_alloc(nz * sizeof(double), a);
  a->ir = reinterpret_cast<zvIndex*>(block_alloc(nz * sizeof(zvIndex), a));
  // Zero-filled column starts describe a matrix without entries, so the new array is consistent
  // before the caller fills it.
  a->jc = reinterpret_cast<zvIndex*>(block_alloc((n + 1) * sizeof(zvIndex), a));
  if (complexity == zvCOMPLEX) a->pi = block_alloc(nz * sizeof(double), a);
  if (!a->pr || !a->ir || !a->jc || (complexity == zvCOMPLEX && !a->pi)) {
    destroy_tree(a);
    return nullptr;
  }
  return a;
}

zvArray* zvCreateString(const char* text) {
  std::size_t len = text ? std::strlen(text) : 0;
  // Null and empty text both give 0x0, other text a 1-by-length row. The terminator is not stored,
  // so the character data must be read with the element count.
  std::vector<zvSize> dims = len ? std::vector<zvSize>{1, len} : std::vector<zvSize>{0, 0};
  zvArray* a = new_array(zvCHAR_CLASS, std::move(dims));
  if (!give_dense_data(a, zvREAL)) return nullptr;
  if (len) std::memcpy(a->pr, text, len);
  return a;
}

zvArray* zvCreateCharArray(zvSize ndim, const zvSize* dims) {
  std::vector<zvSize> d = shape_of(ndim, dims);
  numel_checked(d);
  zvArray* a = new_array(zvCHAR_CLASS, std::move(d));
  return give_dense_data(a, zvREAL) ? a : nullptr;
}

zvArray* zvCreateCellMatrix(zvSize m, zvSize n) { return make_container(zvCELL_CLASS, {m, n}, 0, nullptr); }

zvArray* zvCreateCellArray(zvSize ndim, const zvSize* dims) {
  return make_container(zvCELL_CLASS, shape_of(ndim, dims), 0, nullptr);
}

zvArray* zvCreateStructMatrix(zvSize m, zvSize n, int nfields, const char** names) {
  return make_container(zvSTRUCT_CLASS, {m, n}, nfields, names);
}

zvArray* zvCreateStructArray(zvSize ndim, const zvSize* dims, int nfields, const char** names) {
  return make_container(zvSTRUCT_CLASS, shape_of(ndim, dims), nfields, names);
}

// Null gives null. Copying an element held by a container is allowed and gives a free-standing
// array that can be stored elsewhere.
zvArray* zvDuplicateArray(const zvArray* a) {
  if (!live(a, "zvDuplicateArray")) return nullptr;
  return copy_tree(a);
}

// Cannot raise because it is noexcept, so misuse is recorded with note_fault and otherwise
// ignored.
void zvDestroyArray(zvArray* a) noexcept {
  if (!a) return;
  if (!is_live(a)) {
    note_fault("zvDestroyArray: the array is not a live host array");
    return;
  }
  if (a->parent) {
    note_fault("zvDestroyArray: the array is held by a cell or structure; it stays there");
    return;
  }
  destroy_tree(a);
}

void zvSetArrayScope(zvArray* a, int scope) {
  zvArray* x = need(a, "zvSetArrayScope");
  if (scope != zvSCOPE_PERSISTENT && scope != zvSCOPE_TEMPORARY)
    zendra::raise("zendra:badScope", "zvSetArrayScope: the scope must be persistent (0) or temporary (1).");
  x->scope = scope;
  // An array made temporary again belongs to the call that does so, not to the one that created
  // it; otherwise collect_frame would look for it at the old depth.
  if (scope == zvSCOPE_TEMPORARY) x->frame = state().depth;
}

int zvGetArrayScope(const zvArray* a) { return need(a, "zvGetArrayScope")->scope; }

// --- Class and size -------------------------------------------------------------

zvClassID zvGetClassID(const zvArray* a) {
  // Null gives the unknown class, so the zvIs... tests built on this answer false for null but
  // still raise for a stale pointer.
  const zvArray* x = live(a, "zvGetClassID");
  return x ? x->cls : zvUNKNOWN_CLASS;
}

const char* zvGetClassName(const zvArray* a) {
  switch (zvGetClassID(a)) {
    case zvCELL_CLASS: return "cell";
    case zvSTRUCT_CLASS: return "struct";
    case zvCHAR_CLASS: return "char";
    case zvDOUBLE_CLASS: return "double";
    case zvSINGLE_CLASS: return "single";
    case zvINT32_CLASS: return "int32";
    default: return "unknown";
  }
}

bool zvIsDouble(const zvArray* a) { return zvGetClassID(a) == zvDOUBLE_CLASS; }
bool zvIsSingle(const zvArray* a) { return zvGetClassID(a) == zvSINGLE_CLASS; }
bool zvIsInt32(const zvArray* a) { return zvGetClassID(a) == zvINT32_CLASS; }
bool zvIsChar(const zvArray* a) { return zvGetClassID(a) == zvCHAR_CLASS; }
bool zvIsCell(const zvArray* a) { return zvGetClassID(a) == zvCELL_CLASS; }
bool zvIsStruct(const zvArray* a) { return zvGetClassID(a) == zvSTRUCT_CLASS; }
bool zvIsNumeric(const zvArray* a) { return is_numeric_class(zvGetClassID(a)); }

bool zvIsSparse(const zvArray* a) {
  const zvArray* x = live(a, "zvIsSparse");
  return x && x->sparse;
}

bool zvIsComplex(const zvArray* a) {
  const zvArray* x = live(a, "zvIsComplex");
  return x && x->pi;
}

bool zvIsEmpty(const zvArray* a) { return zvGetNumberOfElements(a) == 0; }

zvSize zvGetM(const zvArray* a) {
  const zvArray* x = live(a, "zvGetM");
  return x ? x->dims[0] : 0;
}

zvSize zvGetN(const zvArray* a) {
  const zvArray* x = live(a, "zvGetN");
  if (!x) return 0;
  // All dimensions after the first are folded into one, so a 2x3x4 array has 12 columns and zvGetM
  // times zvGetN is the element count.
  zvSize n = 1;
  for (std::size_t k = 1; k < x->dims.size(); ++k) n *= x->dims[k];
  return n;
}

zvSize zvGetNumberOfElements(const zvArray* a) {
  const zvArray* x = live(a, "zvGetNumberOfElements");
  zvSize n = 0;
  // The overflow result can be ignored: shapes were checked when the array was created or
  // reshaped.
  if (x) count_of(x->dims, n);
  return n;
}

zvSize zvGetNumberOfDimensions(const zvArray* a) {
  const zvArray* x = live(a, "zvGetNumberOfDimensions");
  // Null reports 2 dimensions to match the two zeros zvGetDimensions returns for it.
  return x ? x->dims.size() : 2;
}

const zvSize* zvGetDimensions(const zvArray* a) {
  static const zvSize kNone[2] = {0, 0};
  const zvArray* x = live(a, "zvGetDimensions");
  // Points into the array's own shape, so it is valid only until the array is reshaped or
  // destroyed.
  return x ? x->dims.data() : kNone;
}

zvSize zvGetElementSize(const zvArray* a) {
  const zvArray* x = live(a, "zvGetElementSize");
  return x ? elem_size(x->cls) : 0;
}

// --- Reshape ---------------------------------------------------------------------

void zvSetM(zvArray* a, zvSize m) {
  zvArray* x = need(a, "zvSetM");
  // An array with more than two dimensions becomes a matrix: setting 5 rows on 2x3x4 gives 5x12.
  reshape(x, {m, zvGetN(x)}, "zvSetM");
}

void zvSetN(zvArray* a, zvSize n) {
  zvArray* x = need(a, "zvSetN");
  // Sets the total column count and drops higher dimensions, so 2x3x4 with n = 6 becomes 2x6.
  reshape(x, {x->dims[0], n}, "zvSetN");
}

void zvSetDimensions(zvArray* a, const zvSize* dims, zvSize ndim) {
  zvArray* x = need(a, "zvSetDimensions");
  reshape(x, shape_of(ndim, dims), "zvSetDimensions");
}

// --- Data ---------------------------------------------------------------------------

double* zvGetPr(const zvArray* a) {
  const zvArray* x = live(a, "zvGetPr");
  return x && x->cls == zvDOUBLE_CLASS ? static_cast<double*>(x->pr) : nullptr;
}

double* zvGetPi(const zvArray* a) {
  const zvArray* x = live(a, "zvGetPi");
  return x && x->cls == zvDOUBLE_CLASS ? static_cast<double*>(x->pi) : nullptr;
}

void* zvGetData(const zvArray* a) {
  const zvArray* x = live(a, "zvGetData");
  return x ? x->pr : nullptr;
}

void* zvGetImagData(const zvArray* a) {
  const zvArray* x = live(a, "zvGetImagData");
  return x ? x->pi : nullptr;
}

zvChar* zvGetChars(const zvArray* a) {
  const zvArray* x = live(a, "zvGetChars");
  return x && x->cls == zvCHAR_CLASS ? static_cast<zvChar*>(x->pr) : nullptr;
}

double zvGetScalar(const zvArray* a) {
  const zvArray* x = live(a, "zvGetScalar");
  if (!x || !x->pr || zvGetNumberOfElements(x) == 0) return 0.0;
  // The first stored value is element (0, 0) only if column 0 has entries and the first of them is
  // in row 0; otherwise that element is an implicit zero. This relies on ascending row indices
  // within a column. jc[1] exists because the matrix is not empty here.
  if (x->sparse) return x->jc[1] > 0 && x->ir[0] == 0 ? static_cast<double*>(x->pr)[0] : 0.0;
  switch (x->cls) {
    case zvDOUBLE_CLASS: return static_cast<double*>(x->pr)[0];
    case zvSINGLE_CLASS: return static_cast<float*>(x->pr)[0];
    case zvINT32_CLASS: return static_cast<std::int32_t*>(x->pr)[0];
    // Going through unsigned char keeps character codes above 127 positive where char is signed.
    case zvCHAR_CLASS: return static_cast<unsigned char>(static_cast<zvChar*>(x->pr)[0]);
    default: return 0.0;
  }
}

void zvSetPr(zvArray* a, double* pr) {
  zvArray* x = need(a, "zvSetPr");
  if (x->cls != zvDOUBLE_CLASS) zendra::raise("zendra:badClass", "zvSetPr: the array is not of class double.");
  zvSetData(x, pr);
}

void zvSetPi(zvArray* a, double* pi) {
  zvArray* x = need(a, "zvSetPi");
  if (x->cls != zvDOUBLE_CLASS) zendra::raise("zendra:badClass", "zvSetPi: the array is not of class double.");
  zvSetImagData(x, pi);
}

void zvSetData(zvArray* a, void* data) {
  zvArray* x = dense_or_char(a, "zvSetData");
  if (!data) zendra::raise("zendra:badData", "zvSetData: the real part cannot be removed.");
  take_block(x, x->pr, data, data_bytes(x), "zvSetData");
}

void zvSetImagData(zvArray* a, void* data) {
  zvArray* x = dense_or_char(a, "zvSetImagData");
  if (x->cls == zvCHAR_CLASS) zendra::raise("zendra:badClass", "zvSetImagData: a character array has no imaginary part.");
  // Null removes the imaginary part and makes the array real, since zvIsComplex looks only at this
  // pointer. The real part has no such option.
  if (!data) {
    if (x->pi) block_free(x->pi);
    x->pi = nullptr;
    return;
  }
  take_block(x, x->pi, data, data_bytes(x), "zvSetImagData");
}

zvIndex* zvGetIr(const zvArray* a) {
  const zvArray* x = live(a, "zvGetIr");
  return x ? x->ir : nullptr;
}

zvIndex* zvGetJc(const zvArray* a) {
  const zvArray* x = live(a, "zvGetJc");
  return x ? x->jc : nullptr;
}

void zvSetIr(zvArray* a, zvIndex* ir) {
  zvArray* x = sparse_of(a, "zvSetIr");
  if (!ir) zendra::raise("zendra:badData", "zvSetIr: the row indices cannot be removed.");
  // take_block needs a void pointer it can change, so a copy is passed and written back. If it
  // raises, the array keeps its old indices.
  void* part = x->ir;
  take_block(x, part, ir, x->nzmax * sizeof(zvIndex), "zvSetIr");
  x->ir = static_cast<zvIndex*>(part);
}

void zvSetJc(zvArray* a, zvIndex* jc) {
  zvArray* x = sparse_of(a, "zvSetJc");
  if (!jc) zendra::raise("zendra:badData", "zvSetJc: the column starts cannot be removed.");
  void* part = x->jc;
  // The required size follows the current column count, so set the number of columns before
  // handing over a block for it. The contents are not checked.
  take_block(x, part, jc, (zvGetN(x) + 1) * sizeof(zvIndex), "zvSetJc");
  x->jc = static_cast<zvIndex*>(part);
}

zvSize zvGetNzmax(const zvArray* a) {
  const zvArray* x = live(a, "zvGetNzmax");
  if (!x) return 0;
  return x->sparse ? x->nzmax : zvGetNumberOfElements(x);
}

void zvSetNzmax(zvArray* a, zvSize nzmax) {
  zvArray* x = sparse_of(a, "zvSetNzmax");
  zvSize nz = std::max<zvSize>(nzmax, 1);
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  // Changes the stated capacity only and allocates nothing. To grow from 10 to 20 entries, first
  // install blocks with room for 20 through zvSetIr, zvSetPr and, if complex, zvSetPi, then call
  // this.
  if (nz > kMax / sizeof(double) || !block_covers(x->ir, nz * sizeof(zvIndex)) ||
      !block_covers(x->pr, nz * sizeof(double)) || (x->pi && !block_covers(x->pi, nz * sizeof(double))))
    zendra::raise("zendra:badSize", "zvSetNzmax: the row-index and value blocks have no room for that many entries.");
  x->nzmax = nz;
}

// --- Character arrays ------------------------------------------------------------------

char* zvArrayToString(const zvArray* a) {
  const zvArray* x = live(a, "zvArrayToString");
  if (!x || x->cls != zvCHAR_CLASS) return nullptr;
  zvSize n = zvGetNumberOfElements(x);
  // The extra byte is the terminator; it is not written below, so this relies on zvCalloc
  // returning zeroed memory. The text is a copy that stays valid when the array changes.
  char* text = static_cast<char*>(zvCalloc(n + 1, 1));
  if (text && n) std::memcpy(text, x->pr, n);
  return text;
}

std::string zvArrayToStdString(const zvArray* a) {
  const zvArray* x = live(a, "zvArrayToStdString");
  if (!x || x->cls != zvCHAR_CLASS) return std::string();
  // Built from the element count, so zero characters inside the array are kept, unlike in a C
  // string.
  return std::string(static_cast<const char*>(x->pr), zvGetNumberOfElements(x));
}

int zvGetString(const zvArray* a, char* buf, zvSize buflen) {
  const zvArray* x = live(a, "zvGetString");
  if (!buf || buflen == 0) return 1;
  // Set before the class check, so a caller that ignores the result still finds a terminated
  // string.
  buf[0] = '\0';
  if (!x || x->cls != zvCHAR_CLASS) return 1;
  zvSize n = zvGetNumberOfElements(x);
  // One byte is reserved for the terminator. "hello" with buflen 4 gives "hel" and returns 1; with
  // buflen 6 it fits and returns 0.
  zvSize k = std::min(n, buflen - 1);
  std::memcpy(buf, x->pr, k);
  buf[k] = '\0';
  return k == n ? 0 : 1;
}

// --- Cell arrays -------------------------------------------------------------------------

zvArray* zvGetCell(const zvArray* c, zvSize index) {
  const zvArray* x = live(c, "zvGetCell");
  if (!x || x->cls != zvCELL_CLASS || index >= x->elems.size()) return nullptr;
  // The element still belongs to the cell array, so callers must not destroy it. Null can mean an
  // unset slot as well as a bad index or a wrong class.
  return x->elems[index];
}

void zvSetCell(zvArray* c, zvSize index, zvArray* v) {
  zvArray* x = need(c, "zvSetCell");
  if (x->cls != zvCELL_CLASS) zendra::raise("zendra:notCell", "zvSetCell: the array is not a cell array.");
  if (index >= x->elems.size()) zendra::raise("zendra:indexOutOfRange", "zvSetCell: element number outside the cell array.");
  store_element(x, index, v, "zvSetCell");
}

// --- Structures ------------------------------------------------------------------------------

int zvGetNumberOfFields(const zvArray* s) {
  const zvArray* x = live(s, "zvGetNumberOfFields");
  return x && x->cls == zvSTRUCT_CLASS ? static_cast<int>(x->fields.size()) : 0;
}

const char* zvGetFieldNameByNumber(const zvArray* s, int field) {
  const zvArray* x = live(s, "zvGetFieldNameByNumber");
  if (!x || x->cls != zvSTRUCT_CLASS || field < 0 || static_cast<std::size_t>(field) >= x->fields.size()) return nullptr;
  // Points into the stored name; adding a field can move the names, so do not keep it across
  // zvAddField.
  return x->fields[static_cast<std::size_t>(field)].c_str();
}

int zvGetFieldNumber(const zvArray* s, const char* name) {
  const zvArray* x = live(s, "zvGetFieldNumber");
  if (!x || x->cls != zvSTRUCT_CLASS || !name) return -1;
  return field_of(x, name);
}

// Returns the field's number, or -1 on refusal, a bad name, a non-structure or lack of memory; a
// stale pointer raises.
int zvAddField(zvArray* s, const char* name) {
  State& st = state();
  zvArray* x = live(s, "zvAddField");
  // 1. Injected refusals count every call.
  bool refuse = st.add_field_countdown > 0 && --st.add_field_countdown == 0;
  if (name && st.failing_fields.count(std::string_view(name))) refuse = true;
  if (refuse || !x || x->cls != zvSTRUCT_CLASS || !valid_field_name(name)) return -1;
  // 2. An existing name keeps its number.
  if (int f = field_of(x, name); f >= 0) return f;
  // 3. Re-lay the values: element-major, one slot more per element.
  std::size_t nf = x->fields.size(), n = zvGetNumberOfElements(x);
  try {
    // Copying into a new list leaves the structure intact if memory runs out. With 2 elements and
    // fields a and b, the slots a0 b0 a1 b1 become a0 b0 null a1 b1 null.
    std::vector<zvArray*> elems(n * (nf + 1), nullptr);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t f = 0; f < nf; ++f) elems[i * (nf + 1) + f] = x->elems[i * nf + f];
    x->fields.emplace_back(name);
    // Names and values must change together, as the name count is the stride of the list. The name
    // is added first because that can fail, while the swap cannot.
    x->elems.swap(elems);
  } catch (const std::bad_alloc&) {
    if (x->fields.size() > nf) x->fields.pop_back();
    return -1;
  }
  return static_cast<int>(nf);
}

zvArray* zvGetFieldByNumber(const zvArray* s, zvSize index, int field) {
  const zvArray* x = live(s, "zvGetFieldByNumber");
  if (!x || x->cls != zvSTRUCT_CLASS || field < 0 || static_cast<std::size_t>(field) >= x->fields.size() ||
      index >= zvGetNumberOfElements(x))
    return nullptr;
  return x->elems[index * x->fields.size() + static_cast<std::size_t>(field)];
}

zvArray* zvGetField(const zvArray* s, zvSize index, const char* name) {
  // An unknown name becomes field number -1, which the lookup by number answers with null.
  return zvGetFieldByNumber(s, index, zvGetFieldNumber(s, name));
}

void zvSetFieldByNumber(zvArray* s, zvSize index, int field, zvArray* v) {
  zvArray* x = struct_of(s, "zvSetFieldByNumber");
  store_element(x, field_slot(x, index, field, "zvSetFieldByNumber"), v, "zvSetFieldByNumber");
}

// A missing field raises and is not created; call zvAddField first. On success the structure takes
// ownership of v and destroys the value it replaces; a null v just clears the field.
void zvSetField(zvArray* s, zvSize index, const char* name, zvArray* v) {
  zvArray* x = struct_of(s, "zvSetField");
  int f = name ? field_of(x, name) : -1;
  if (f < 0) zendra::raise("zendra:noSuchField", std::string("zvSetField: no field '") + (name ? name : "") + "'.");
  store_element(x, field_slot(x, index, f, "zvSetField"), v, "zvSetField");
}

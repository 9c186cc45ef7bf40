#include "driver/host_array.h"

#include <cstdint>

namespace orbe {

namespace {

std::uint32_t g_id_counter = 0;       // process-wide, never reset by a solve
WorkMatrixPool* g_pool = nullptr;     // made on first use, never freed

std::uint64_t size_of(std::uint32_t rows, std::uint32_t columns) {
  return static_cast<std::uint64_t>(rows) * columns;
}

// Appends a new created work matrix to `pool`.
HostArrayRef* append_entry(WorkMatrixPool& pool, std::uint32_t rows, std::uint32_t columns) {
  HostArrayRef* entry = new HostArrayRef(rows, columns, false);
  pool.entries.push_back(entry);
  ++pool.count;
  return entry;
}

}  // namespace

std::uint32_t HostArrayRef::next_id() { return ++g_id_counter; }
void HostArrayRef::set_id_counter(std::uint32_t value) { g_id_counter = value; }

HostArrayRef::HostArrayRef(const zvArray* array) : id_(next_id()), borrowed_(1), release_mode_(1) {
  if (!array) return;  // empty: no shape, no data, no count, sparse
  attach(array);
  count_ = new int(0);
}

HostArrayRef::HostArrayRef(std::uint32_t rows, std::uint32_t columns, bool pooled) : id_(next_id()) {
  if (pooled) {
    // Share an entry of the pool.
    HostArrayRef* entry = AcquireWorkMatrix(rows, columns);
    rows_ = entry->rows_;
    columns_ = entry->columns_;
    array_ = entry->array_;
    data_ = entry->data_;
    sparse_ = entry->sparse_;
    count_ = entry->count_;
    pooled_ = 1;
    ++*count_;
  } else {
    // A new real double matrix of its own.
    zvArray* a = zvCreateNumericMatrix(rows, columns, zvDOUBLE_CLASS, zvREAL);
    if (!a) zvErrMsgIdAndTxt("rasto:HostArrayRef:OutOfMemory", "Out of memory.");
    attach(a);
    array_ = a;
    count_ = new int(0);
  }
  zvSetArrayScope(array_, zvSCOPE_PERSISTENT);
}

HostArrayRef::~HostArrayRef() {
  if (pooled_) {
    --*count_;
    return;
  }
  delete count_;
  if (!borrowed_) zvDestroyArray(array_);
}

void HostArrayRef::reshape(std::uint32_t rows, std::uint32_t columns) {
  rows_ = rows;
  columns_ = columns;
  zvSetM(array_, rows);
  zvSetN(array_, columns);
  // Growing storage moves the data.
  data_ = zvGetPr(array_);
}

void HostArrayRef::attach(const zvArray* array) {
  array_ = const_cast<zvArray*>(array);
  rows_ = static_cast<std::uint32_t>(zvGetM(array));
  columns_ = static_cast<std::uint32_t>(zvGetN(array));
  data_ = zvGetPr(array);
  sparse_ = zvIsSparse(array) ? 1 : 0;
}

HostArrayRef* AcquireWorkMatrix(WorkMatrixPool& pool, std::uint32_t rows, std::uint32_t columns) {
  // 1. Round-robin from the cursor over every entry once.
  for (std::uint32_t tried = 0; tried < pool.count; ++tried) {
    HostArrayRef* entry = pool.entries[pool.cursor];
    pool.cursor = (pool.cursor + 1) % pool.count;
    // The entry's current shape decides, not the storage it once had.
    if (entry->use_count() <= 0 && size_of(entry->rows(), entry->columns()) >= size_of(rows, columns)) {
      entry->reshape(rows, columns);
      return entry;
    }
  }
  // 2. None fits: a new entry.
  return append_entry(pool, rows, columns);
}

HostArrayRef* AcquireWorkMatrix(std::uint32_t rows, std::uint32_t columns) {
  return AcquireWorkMatrix(GetWorkMatrixPool(), rows, columns);
}

HostArrayRef* AddWorkMatrix(std::uint32_t rows, std::uint32_t columns) {
  return append_entry(GetWorkMatrixPool(), rows, columns);
}

WorkMatrixPool& GetWorkMatrixPool() {
  if (!g_pool) g_pool = new WorkMatrixPool();
  return *g_pool;
}

void ResetWorkMatrixPool() {
  if (g_pool) {
    for (HostArrayRef* entry : g_pool->entries) delete entry;
    g_pool->entries.clear();
    g_pool->count = 0;
    g_pool->cursor = 0;
  }
  g_id_counter = 0;
}

}  // namespace orbe

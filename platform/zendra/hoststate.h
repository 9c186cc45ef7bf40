// platform/zendra/hoststate.h — inside of the in-process host: the array
// record, the block and array registries, and the rest of the host's
// process-wide state. Only the host's own sources include it.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/zendra/host.h"
#include "platform/zendra/zv.h"

struct zvArray {
  zvClassID cls = zvUNKNOWN_CLASS;
  std::vector<zvSize> dims{0, 0};  // two or more; trailing ones beyond two dropped
  bool sparse = false;
  void* pr = nullptr;       // numeric or character elements; values of a sparse matrix
  void* pi = nullptr;       // imaginary part, or null
  zvIndex* ir = nullptr;    // sparse: row index per entry
  zvIndex* jc = nullptr;    // sparse: n + 1 column starts
  zvSize nzmax = 0;         // sparse: room for entries
  std::vector<zvArray*> elems;      // cell: one per element; struct: element-major, fields.size() each
  std::vector<std::string> fields;  // struct field names
  zvArray* parent = nullptr;        // container holding it, null for a root array
  int scope = zvSCOPE_TEMPORARY;
  int frame = 0;  // host-call depth it belongs to (0: outside any call, never collected)
};

namespace zendra::detail {

// One block handed out by the host allocator.
struct Block {
  std::size_t bytes = 0;
  zvArray* owner = nullptr;  // array whose data it is, or null
  int frame = 0;             // host-call depth that made it (0: never collected)
  bool persistent = false;
};

struct State {
  std::unordered_set<const zvArray*> arrays;  // every live array
  std::map<const char*, Block, std::less<>> blocks;  // by start address
  std::size_t bytes_in_use = 0;
  std::size_t ceiling = 0;
  int depth = 0;

  std::string console;
  std::FILE* echo = nullptr;
  std::vector<std::string> commands;
  std::map<std::string, HostFunction, std::less<>> functions;
  CallOutcome last_callback;

  bool interrupt_pending = false;
  int interrupt_mode = 0;
  int interrupt_guards = 0;
  int thread_disables = 0;

  int add_field_countdown = 0;                       // > 0: the call that brings it to 0 fails
  std::set<std::string, std::less<>> failing_fields;  // names whose addition fails

  std::vector<std::string> faults;
};

// The process-wide state; made on first use and never freed, so what it
// holds stays reachable to the end of the process.
State& state();

// Array registry checks: `live` raises a host error naming `fn` unless a is
// a live array (null included); `is_live` only answers.
bool is_live(const zvArray* a);
zvArray* live(const zvArray* a, const char* fn);

// Host blocks: allocate (zero-filled, nullptr when refused), resize, free.
char* block_alloc(std::size_t bytes, zvArray* owner);
char* block_resize(char* p, std::size_t bytes);  // keeps owner; nullptr when refused (p kept)
void block_free(const void* p);                  // only a block the host handed out
Block* find_block(const void* p);                // block starting at p, or null
// True when [p, p + bytes) lies inside one live block.
bool block_covers(const void* p, std::size_t bytes);

void note_fault(std::string text);

// Destroys every temporary root array and every free temporary block made at
// host-call depth `frame`, sparing the arrays in `keep`.
void collect_frame(int frame, const std::vector<zvArray*>& keep);

}  // namespace zendra::detail

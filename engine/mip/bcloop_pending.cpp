// Stand-ins for the routines of engine/mip/bcloop_pending.h: each fails
// loudly, so a solve never passes a missing step off as done.
#include "engine/mip/bcloop_pending.h"

#include "engine/core/placeholder.h"

namespace orbe {

void xsupro(double* work) {
  (void)work;
  xplace("xsupro");
}

void xcplim(std::int32_t& maxcuts, std::int32_t& maxnz) {
  maxcuts = 0;
  maxnz = 0;
  xplace("xcplim");
}

void cpool_create(SizeClassManager* mgr, Handle& pool, std::int32_t& maxnz, std::int32_t& maxcuts) {
  (void)mgr;
  (void)maxnz;
  (void)maxcuts;
  pool = 0;
  xplace("cpool_create");
}

void xcpini(Handle pool) {
  (void)pool;
  xplace("xcpini");
}

Handle xcpscr(Handle pool) {
  (void)pool;
  xplace("xcpscr");
  return 0;
}

void cpool_destroy(SizeClassManager* mgr, Handle& pool) {
  (void)mgr;
  pool = 0;
  xplace("cpool_destroy");
}

}  // namespace orbe

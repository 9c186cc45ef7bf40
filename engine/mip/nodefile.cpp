// The node file's records and its open, close and reopen.
#include "engine/mip/nodefile.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/logwr.h"
#include "engine/core/memory.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/mip/gaps.h"
#include "engine/mip/result.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace {

// ---- explicit little-endian packing ----
void put32(unsigned char* b, int off, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<unsigned char>(u >> (8 * i));
}
void put16(unsigned char* b, int off, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  b[off] = static_cast<unsigned char>(u);
  b[off + 1] = static_cast<unsigned char>(u >> 8);
}
void putd(unsigned char* b, int off, double v) {
  const auto u = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) b[off + i] = static_cast<unsigned char>(u >> (8 * i));
}
std::int32_t get32(const unsigned char* b, int off) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b[off + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}
std::int16_t get16(const unsigned char* b, int off) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8)));
}
double getd(const unsigned char* b, int off) {
  std::uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<std::uint64_t>(b[off + i]) << (8 * i);
  return std::bit_cast<double>(u);
}

// One record's bytes, for the data records.
std::vector<unsigned char>& buffer() {
  static std::vector<unsigned char> b;
  if (b.size() < static_cast<std::size_t>(xndfrl)) b.resize(static_cast<std::size_t>(xndfrl));
  return b;
}

void trace(const char* text) {
  if (xoutlv >= 3) xlogfm("(A,T30,2I8)", {text, xrtcod, xertyp});
}

// Connects the unit for the file's records; `name` blank: the runtime's
// scratch file when `scratch`, else the unit's default file.
bool connect(rt::Status status, bool scratch) {
  rt::OpenSpec spec;
  spec.access = rt::Access::kDirect;
  spec.form = rt::Form::kUnformatted;
  spec.recl = xndfrl;
  if (xfntre.is_blank() && scratch) {
    spec.status = rt::Status::kScratch;
  } else {
    spec.file = xfntre.trimmed();
    // A blank name is the unit's default file, reused or created.
    spec.status = xfntre.is_blank() ? rt::Status::kUnknown : status;
  }
  return rt::open(xndfun, spec) == rt::kOk;
}

// Record 1 from the file state.
bool put_file_header() {
  unsigned char b[ndf::kFileHeaderBytes];
  putd(b, 0, xndfbd);
  put32(b, 8, xndfnn);
  putd(b, 12, xndfmb);
  put32(b, 20, xndfnx);
  put32(b, 24, xndffr);
  put32(b, 28, xndfla);
  putd(b, 32, xndfsz);
  put32(b, 40, xmemmb);
  put32(b, 44, ipsta);
  return ndf::put(1, b, sizeof b);
}

bool get_file_header() {
  unsigned char b[ndf::kFileHeaderBytes];
  if (!ndf::get(1, b, sizeof b)) return false;
  xndfbd = getd(b, 0);
  xndfnn = get32(b, 8);
  xndfmb = getd(b, 12);
  xndfnx = get32(b, 20);
  xndffr = get32(b, 24);
  xndfla = get32(b, 28);
  xndfsz = getd(b, 32);
  xmemmb = get32(b, 40);
  ipsta = get32(b, 44);
  return true;
}

// The records a saved tree needs before the nodes: one term per item, as
// records minus one (1728 bytes of engine state, two arrays of xn words, the
// xmaxno 2-byte, 8-byte and 4-byte arrays of the table, the save area).
std::int64_t presize_records() {
  const std::int64_t r = xndfrl;
  return 1727 / r + 2 * ((4 * static_cast<std::int64_t>(xn) - 1) / r) + (xmaxno - 1) / (r / 2) +
         3 * ((xmaxno - 1) / (r / 8)) + (3 * static_cast<std::int64_t>(xmaxno) - 3) / (r / 4) +
         (xmaxni - 1) / (r / 4) + 11;
}

// Step 4 of the open: reserves the saved-tree area, or switches pre-sizing off.
void presize() {
  const std::int64_t n = presize_records();
  const double p = ndf::megabytes(n);
  bool off = p > xmxdsk || n > 2147483647;
  if (!off && !ndf::put(n, nullptr, 0)) off = true;
  if (off) {
    xndfpa = -1;
    if (xoutlv >= 2) xlogfm("(A,T60,F17.2)", {" - disk space too small to save tree - need [MB]: ", p});
    return;
  }
  xmemmb = static_cast<int>(n);
}

// A header read for a restart must describe a file this engine could have
// written: counts and record numbers inside the file.
bool header_sound() {
  const std::int64_t records = rt::direct_records(xndfun);
  return xndfnn >= 0 && xndfnx > xmemmb && xndfnx - 1 <= records && xndffr >= 0 && xndffr < xndfnx &&
         xndfla >= 0 && xndfla < xndfnx && std::isfinite(xndfsz) && std::isfinite(xndfmb);
}

// Step 6 of the open: an existing file for a restart.
void restart_open() {
  if (!connect(rt::Status::kOld, false)) return ndf::fail(30, 2);
  if (!get_file_header()) return ndf::fail(31, 2);
  const double r = xndfrl;
  if (xmemmb <= 1 || !header_sound()) return ndf::fail(759, 2);
  if (xndfsz > xmxdsk) return ndf::fail(763, 2);
  xndfrs = r * xmemmb / ndf::kMb;
  if (ipsta == 0) return ndf::fail(762, 2);
  xndfst = 1;
  xrtcod = 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Record transfers
// ---------------------------------------------------------------------------

namespace ndf {

bool get(std::int64_t rec, void* data, int bytes) {
  ++xndfio;
  return rt::read_direct(xndfun, rec, data, static_cast<std::size_t>(bytes)) == rt::kOk;
}

bool put(std::int64_t rec, const void* data, int bytes) {
  ++xndfio;
  return rt::write_direct(xndfun, rec, data, static_cast<std::size_t>(bytes)) == rt::kOk;
}

bool get_header(int rec, NodeHeader& h, int bytes) {
  unsigned char b[kNodeHeaderBytes] = {};
  if (!get(rec, b, bytes)) return false;
  h.first = get32(b, 0);
  h.last = get32(b, 4);
  h.prev = get32(b, 8);
  h.len = get32(b, 12);
  h.bound = getd(b, 16);
  h.infeas = getd(b, 24);
  if (bytes >= kNodeHeaderBytes) {
    h.column = get32(b, 32);
    h.status = get16(b, 36);
    h.len2 = get32(b, 38);
    h.estimate = getd(b, 42);
  } else {
    h.len2 = h.len;
  }
  return true;
}

bool put_header(int rec, const NodeHeader& h, int bytes) {
  unsigned char b[kNodeHeaderBytes];
  put32(b, 0, h.first);
  put32(b, 4, h.last);
  put32(b, 8, h.prev);
  put32(b, 12, h.len);
  putd(b, 16, h.bound);
  putd(b, 24, h.infeas);
  put32(b, 32, h.column);
  put16(b, 36, h.status);
  put32(b, 38, h.len2);
  putd(b, 42, h.estimate);
  return put(rec, b, bytes);
}

bool put_link(int rec, std::int32_t link) {
  unsigned char b[4];
  put32(b, 0, link);
  return put(rec, b, 4);
}

bool get_link(int rec, std::int32_t& link) {
  unsigned char b[4];
  if (!get(rec, b, 4)) return false;
  link = get32(b, 0);
  return true;
}

bool put_data(int rec, std::int32_t link, const std::int32_t* words, int count) {
  std::vector<unsigned char>& b = buffer();
  put32(b.data(), 0, link);
  for (int i = 0; i < count; ++i) put32(b.data(), 4 + 4 * i, words[i]);
  return put(rec, b.data(), 4 + 4 * count);
}

bool get_data(int rec, std::int32_t& link, std::int32_t* words, int count) {
  std::vector<unsigned char>& b = buffer();
  if (!get(rec, b.data(), 4 + 4 * count)) return false;
  link = get32(b.data(), 0);
  for (int i = 0; i < count; ++i) words[i] = get32(b.data(), 4 + 4 * i);
  return true;
}

double megabytes(std::int64_t records) { return static_cast<double>(records) * xndfrl / kMb; }

void fail(int message, int rc) {
  xertyp = message;
  xrtcod = rc;
  xerunt = xndfun;
  if (!xfntre.is_blank()) {
    xerfil = xfntre.view();
  } else if (const std::string path = rt::connected_name(xndfun); !path.empty()) {
    xerfil = path + " (scratch file)";
  } else {
    xerfil = "scratch file in " + rt::scratch_folder();
  }
}

bool file_failure() {
  return xerunt == xndfun && ((xertyp >= 30 && xertyp <= 35) || xertyp == 13);
}

int file_rule() {
  int s = std::abs(xnodse);
  const double g = 100.0 * xrelgp();
  if ((s == 3 || s == 6 || s == 7) && xnints <= 0) return 2;
  if (s == 7) return 5;
  if (s == 6) return g > 5.0 ? 5 : 1;
  return s;
}

bool give_up(int h, const NodeHeader& hd, int succ, NodeHeader& sh, int bytes, int rc) {
  // The node's last data record links to the old head: header and data
  // records join the list at once, with the header as its new head.
  if (!put_link(hd.last, xndffr)) {
    fail(32, rc);
    return false;
  }
  xndffr = h;
  if (succ == 0) {
    xndfla = hd.prev;
    return true;
  }
  sh.prev = hd.prev;
  if (!put_header(succ, sh, bytes)) {
    fail(32, rc);
    return false;
  }
  return true;
}

}  // namespace ndf

// ---------------------------------------------------------------------------
// Open, close, reopen
// ---------------------------------------------------------------------------

void xopnof() {
  // 1. Settings of every open.
  xndfcu = xinf;
  xmemmb = 1;
  xndfwr = (xndfrl - 4) / 4;
  // 2. Already open.
  if (xndfst > 0) {
    xndfst = 1;
    xrtcod = 0;
    return trace(" - xopnof: rc ert");
  }
  // 6. An existing file for a restart.
  if (xndfst < 0) {
    restart_open();
    return trace(" - xopnof: rc ert");
  }
  // 3. A new file: without pre-sizing a blank name is the scratch file.
  if (!connect(rt::Status::kUnknown, xndfpa < 0)) {
    ndf::fail(32, 3);
    return trace(" - xopnof: rc ert");
  }
  // 4. The saved-tree area.
  if (xndfpa >= 0) presize();
  // 5. An empty file after the reserved records.
  xndfrs = ndf::megabytes(xmemmb);
  xndfmb = 0.0;
  xndfsz = ndf::megabytes(xmemmb);
  xndfnx = xmemmb + 1;
  xndffr = 0;
  xndfla = 0;
  xndfnn = 0;
  xndfbd = xinf;
  xndfst = 1;
  xrtcod = 0;
  trace(" - xopnof: rc ert");
}

// Writes the file header and closes the file; a successful close keeps the
// run's outcome in xrtcod.
void xclnof() {
  // 1. Record 1; the file stays open when it cannot be written.
  if (!put_file_header()) {
    ndf::fail(13, 3);
    return trace(" - xclnof: rc ert");
  }
  // 2. The default disposition: a scratch file goes, a named one stays.
  if (rt::close(xndfun) != rt::kOk) {
    ndf::fail(35, 3);
  } else {
    xndfst = 0;
  }
  trace(" - xclnof: rc ert");
}

void xreope() {
  // 1. Close.
  if (rt::close(xndfun) != rt::kOk) {
    ndf::fail(35, 3);
    return trace(" - xreope: rc ert ");
  }
  // 2. Only a pre-sized file is opened again; a scratch file is gone.
  xndfst = 0;
  if (xndfpa >= 0) {
    if (!connect(rt::Status::kOld, false)) {
      ndf::fail(31, 3);
      return trace(" - xreope: rc ert ");
    }
    xndfst = 1;
  }
  // 3. Done.
  xrtcod = 0;
  trace(" - xreope: rc ert ");
}

}  // namespace orbe

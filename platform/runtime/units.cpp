// The unit table: files addressed by unit number, with the three kinds of
// record the engine reads and writes, scratch files and the test hooks.
#include "platform/runtime/units.h"

#include "platform/runtime/alloc.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/random.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <set>
#include <system_error>

namespace rt {

namespace {

namespace fs = std::filesystem;

enum class LastOp { kNone, kRead, kWrite };

// One connection of a unit to a file.
struct Connection {
  bool connected = false;
  bool is_stdout = false;  // unit 6 on the process's standard output
  std::FILE* f = nullptr;
  std::string path;       // the name as opened (the default or scratch name when none)
  std::string key;        // absolute, normalised path: identifies the file
  Access access = Access::kSequential;
  Form form = Form::kFormatted;
  int recl = 0;
  bool scratch = false;
  bool writable = true;
  LastOp last = LastOp::kNone;
  bool at_end = false;        // sequential: the position is the end of the file
  std::int64_t dsize = 0;     // direct: size of the file in bytes
  std::unique_ptr<char[]> buffer;  // stdio buffer of a sequential file (freed after its stream is closed)
};

// Stdio buffer of a sequential file: a model is read and a solution written
// in 16 times fewer system calls than with the 4 KB default. Direct files,
// read and written a record at a time at their own positions, keep the
// default, so that a record costs no more than a page.
constexpr std::size_t kSequentialBuffer = std::size_t{1} << 16;

// Buffer of the line reader, shared by all units.
struct LineBuffer {
  char* data = nullptr;
  std::size_t cap = 0;
  ~LineBuffer() { std::free(data); }
};

struct UnitTable {
  std::array<Connection, kMaxUnit + 1> units;
  std::array<int, kMaxUnit + 1> fail_next{};  // operations until the injected failure (0: none)
  std::function<void(std::string_view)> sink;
  // Files this process created through the table and has not deleted: only
  // these may be deleted by a close with deletion.
  std::set<std::string> created;
  LineBuffer line;

  UnitTable() { connect_stdout(); }

  void connect_stdout() {
    Connection& c = units[kStdoutUnit];
    c = Connection{};
    c.connected = true;
    c.is_stdout = true;
    c.at_end = true;
  }

  void close_every();
};

// The table lives for the whole process (it is never destroyed, so that a
// late caller still finds it); at exit every unit is closed and the scratch
// files are deleted.
UnitTable& table() {
  static UnitTable* t = [] {
    auto* p = new UnitTable;
    std::atexit([] { table().close_every(); });
    return p;
  }();
  return *t;
}

bool valid_unit(int unit) { return unit >= 1 && unit <= kMaxUnit; }

// Consumes an injected failure of the unit.
bool injected_failure(int unit) {
  UnitTable& t = table();
  if (t.fail_next[unit] == 0) return false;
  return --t.fail_next[unit] == 0;
}

std::string_view trim_name(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::string default_name(int unit) { return "fort." + std::to_string(unit); }

std::string file_key(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) return path;
  fs::path w = fs::weakly_canonical(p, ec);
  return (ec ? p.lexically_normal() : w).string();
}

bool path_exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::path(path), ec);
}

// Switches a stdio stream between reading and writing, as C requires.
void turn(Connection& c, LastOp op) {
  if (c.last != LastOp::kNone && c.last != op) std::fseek(c.f, 0, SEEK_CUR);
  c.last = op;
}

// Before a sequential write: the written record becomes the last one, so
// everything after the current position goes.
bool cut_here(Connection& c) {
  turn(c, LastOp::kWrite);
  if (c.at_end) return true;
  off_t pos = ftello(c.f);
  if (pos < 0 || std::fflush(c.f) != 0) return false;
  if (ftruncate(fileno(c.f), pos) != 0) return false;
  c.at_end = true;
  return true;
}

// Files to remove when the process ends at once while they are still empty,
// per unit: plain storage, so that a signal handler may read it (the path is
// written before the mark is set, and the mark cleared before the path goes).
struct EmptyFileMark {
  volatile std::sig_atomic_t set = 0;
  char path[4096] = {};
};
EmptyFileMark g_empty_marks[kMaxUnit + 1];

void clear_empty_mark(int unit) { g_empty_marks[unit].set = 0; }

int release(UnitTable& t, int unit, Disposition d) {
  Connection& c = t.units[unit];
  clear_empty_mark(unit);
  if (!c.connected) return kOk;
  if (c.is_stdout) return kOk;  // standard output is never closed
  int rc = kOk;
  if (c.f && std::fclose(c.f) != 0) rc = kErr;
  c.f = nullptr;
  bool remove = c.scratch || d == Disposition::kDelete;
  if (remove && t.created.count(c.key)) {
    if (::unlink(c.path.c_str()) != 0 && errno != ENOENT) rc = kErr;
    t.created.erase(c.key);
  }
  c = Connection{};
  if (unit == kStdoutUnit) t.connect_stdout();
  return rc;
}

void UnitTable::close_every() {
  for (int u = 1; u <= kMaxUnit; ++u) release(*this, u, Disposition::kDefault);
  std::fflush(stdout);
}

// A unique file in the temporary directory, created exclusively and removed
// from its folder at once: the open descriptor keeps it while the unit is
// connected, and it is gone however the process ends (a signal, a crash).
int make_scratch(std::string& path) {
  std::string templ = (fs::path(scratch_folder()) / "orbe-scratch-XXXXXX").string();
  int fd = ::mkostemp(templ.data(), O_CLOEXEC);
  if (fd >= 0) {
    path = templ;
    ::unlink(templ.c_str());
  }
  return fd;
}

void apply_position(Connection& c, Position p) {
  if (c.is_stdout || c.access == Access::kDirect) return;
  if (p == Position::kRewind) {
    std::fflush(c.f);
    std::rewind(c.f);
    c.last = LastOp::kNone;
    c.at_end = false;
  } else if (p == Position::kAppend) {
    std::fflush(c.f);
    std::fseek(c.f, 0, SEEK_END);
    c.last = LastOp::kNone;
    c.at_end = true;
  }
}

int connect(int unit, const OpenSpec& spec) {
  UnitTable& t = table();
  Connection& c = t.units[unit];
  std::string name(trim_name(spec.file));

  // 1. A connected unit: the same file keeps its connection (only the
  //    position applies); another file closes the old connection first.
  if (c.connected) {
    bool same;
    if (spec.status == Status::kScratch)
      same = c.scratch;
    else if (name.empty())
      same = true;  // no name: the file the unit is connected to
    else
      same = !c.is_stdout && !c.scratch && file_key(name) == c.key;
    if (same) {
      if (!c.is_stdout && (c.access != spec.access || c.form != spec.form ||
                           (spec.access == Access::kDirect && c.recl != spec.recl)))
        return kErr;
      apply_position(c, spec.position);
      return kOk;
    }
    if (release(t, unit, Disposition::kDefault) != kOk) return kErr;
  }
  if (spec.access == Access::kDirect && spec.recl <= 0) return kErr;

  // 2. The file: scratch, named or the unit's default file.
  Connection n;
  n.access = spec.access;
  n.form = spec.form;
  n.recl = spec.recl;
  int fd = -1;
  bool made = false;
  std::string key;
  if (spec.status == Status::kScratch) {
    fd = make_scratch(n.path);
    if (fd < 0) return kErr;
    n.scratch = true;
    made = true;
  } else {
    n.path = name.empty() ? default_name(unit) : name;
    key = file_key(n.path);
    for (int u = 1; u <= kMaxUnit; ++u)  // one file, one unit
      if (u != unit && t.units[u].connected && t.units[u].key == key) return kErr;
    int create = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;
    switch (spec.status) {
      case Status::kNew:
        fd = ::open(n.path.c_str(), create, 0666);
        made = fd >= 0;
        break;
      case Status::kReplace:
        fd = ::open(n.path.c_str(), create, 0666);
        made = fd >= 0;
        if (fd < 0 && errno == EEXIST) fd = ::open(n.path.c_str(), O_RDWR | O_TRUNC | O_CLOEXEC);
        break;
      case Status::kOld:
      case Status::kUnknown:
      default:
        fd = ::open(n.path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS)) {
          fd = ::open(n.path.c_str(), O_RDONLY | O_CLOEXEC);
          n.writable = false;
        } else if (fd < 0 && errno == ENOENT && spec.status == Status::kUnknown) {
          fd = ::open(n.path.c_str(), create, 0666);
          made = fd >= 0;
        }
        break;
    }
    if (fd < 0) return kErr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (made) ::unlink(n.path.c_str());
    return kErr;
  }
  n.f = ::fdopen(fd, n.writable ? "r+b" : "rb");
  if (!n.f) {
    ::close(fd);
    if (made) ::unlink(n.path.c_str());
    return kErr;
  }
  if (n.access == Access::kSequential) {
    n.buffer.reset(new (std::nothrow) char[kSequentialBuffer]);
    if (n.buffer && std::setvbuf(n.f, n.buffer.get(), _IOFBF, kSequentialBuffer) != 0) n.buffer.reset();
  }
  // A named file's key as found before the open: a file that was there
  // resolves as it did, and one the open made (never through a link, since
  // it is made exclusively) lies where its name's existing part resolved.
  n.key = n.scratch ? file_key(n.path) : key;
  if (made) t.created.insert(n.key);
  n.connected = true;
  n.dsize = st.st_size;
  n.at_end = st.st_size == 0;
  c = std::move(n);
  apply_position(c, spec.position);
  return kOk;
}

// The connection an operation works on; an unconnected unit is first
// connected to its default file (status unknown, the form of the operation).
Connection* use(int unit, Form form) {
  if (!valid_unit(unit)) return nullptr;
  if (injected_failure(unit)) return nullptr;
  Connection& c = table().units[unit];
  if (!c.connected) {
    OpenSpec spec;
    spec.form = form;
    if (connect(unit, spec) != kOk) return nullptr;
  }
  return &c;
}

bool sequential(const Connection& c, Form form) {
  return c.access == Access::kSequential && c.form == form;
}

}  // namespace

// ---------------------------------------------------------------------------
// Connections
// ---------------------------------------------------------------------------

int open(int unit, const OpenSpec& spec) {
  if (!valid_unit(unit) || injected_failure(unit)) return kErr;
  return connect(unit, spec);
}

int close(int unit, Disposition d) {
  if (!valid_unit(unit) || injected_failure(unit)) return kErr;
  return release(table(), unit, d);
}

int rewind(int unit) {
  Connection* c = use(unit, Form::kFormatted);
  if (!c) return kErr;
  if (c->is_stdout || c->access == Access::kDirect) return kOk;
  if (std::fflush(c->f) != 0 && c->writable) return kErr;
  if (std::fseek(c->f, 0, SEEK_SET) != 0) return kErr;
  std::clearerr(c->f);
  c->last = LastOp::kNone;
  c->at_end = false;
  return kOk;
}

int flush(int unit) {
  if (!valid_unit(unit) || injected_failure(unit)) return kErr;
  Connection* c = &table().units[unit];
  if (!c->connected) return kOk;  // nothing written, nothing to flush
  if (c->is_stdout) return std::fflush(stdout) == 0 ? kOk : kErr;
  return std::fflush(c->f) == 0 ? kOk : kErr;
}

bool is_connected(int unit) { return valid_unit(unit) && table().units[unit].connected; }

bool remove_if_left_empty(int unit) {
  if (!valid_unit(unit)) return false;
  UnitTable& t = table();
  const Connection& c = t.units[unit];
  if (!c.connected || c.is_stdout || c.scratch || t.created.count(c.key) == 0) return false;
  if (c.path.size() + 1 > sizeof g_empty_marks[unit].path) return false;
  EmptyFileMark& m = g_empty_marks[unit];
  m.set = 0;
  std::memcpy(m.path, c.path.c_str(), c.path.size() + 1);
  m.set = 1;
  return true;
}

void remove_empty_files_now() {
  for (EmptyFileMark& m : g_empty_marks) {
    if (m.set == 0) continue;
    struct stat st;
    if (::stat(m.path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(m.path);
  }
}

std::string scratch_folder() {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  return ec ? std::string("/tmp") : dir.string();
}

std::string connected_name(int unit) {
  if (!valid_unit(unit)) return "";
  const Connection& c = table().units[unit];
  return c.connected && !c.is_stdout ? c.path : "";
}

int unit_of(std::string_view name) {
  std::string n(trim_name(name));
  if (n.empty()) return 0;
  std::string key = file_key(n);
  for (int u = 1; u <= kMaxUnit; ++u) {
    const Connection& c = table().units[u];
    if (c.connected && !c.is_stdout && c.key == key) return u;
  }
  return 0;
}

bool file_exists(std::string_view name) {
  std::string n(trim_name(name));
  return !n.empty() && path_exists(n);
}

// ---------------------------------------------------------------------------
// Formatted sequential records
// ---------------------------------------------------------------------------

int write_line(int unit, std::string_view record) {
  Connection* c = use(unit, Form::kFormatted);
  if (!c) return kErr;
  if (c->is_stdout) {
    UnitTable& t = table();
    if (t.sink) {
      t.sink(record);
      return kOk;
    }
    if (std::fwrite(record.data(), 1, record.size(), stdout) != record.size()) return kErr;
    return std::fputc('\n', stdout) == EOF ? kErr : kOk;
  }
  if (!sequential(*c, Form::kFormatted) || !c->writable) return kErr;
  if (!cut_here(*c)) return kErr;
  if (std::fwrite(record.data(), 1, record.size(), c->f) != record.size()) return kErr;
  if (std::fputc('\n', c->f) == EOF) return kErr;
  return kOk;
}

int read_line_view(int unit, std::string_view& record) {
  record = {};
  Connection* c = use(unit, Form::kFormatted);
  if (!c) return kErr;
  if (c->is_stdout || !sequential(*c, Form::kFormatted)) return kErr;
  turn(*c, LastOp::kRead);
  c->at_end = false;
  // A record ends at a line feed or at the end of the file; a last line
  // without line feed is a record too.
  LineBuffer& lb = table().line;
  ssize_t n = ::getline(&lb.data, &lb.cap, c->f);
  if (n < 0) {
    if (std::ferror(c->f)) return kErr;
    c->at_end = true;
    return kEof;
  }
  if (n > 0 && lb.data[n - 1] == '\n') --n;
  if (n > 0 && lb.data[n - 1] == '\r') --n;
  record = std::string_view(lb.data, static_cast<std::size_t>(n));
  return kOk;
}

int read_line(int unit, std::string& record) {
  std::string_view view;
  const int rc = read_line_view(unit, view);
  record.assign(view);
  return rc;
}

int read_line(int unit, char* buf, int len) {
  if (len < 0 || (len > 0 && !buf)) return kErr;
  std::string rec;
  int rc = read_line(unit, rec);
  if (rc != kOk) return rc;
  std::size_t n = std::min<std::size_t>(rec.size(), len);
  if (n) std::memcpy(buf, rec.data(), n);
  if (n < static_cast<std::size_t>(len)) std::memset(buf + n, ' ', len - n);
  return kOk;
}

// ---------------------------------------------------------------------------
// Unformatted sequential records: an 8-byte length, then the bytes.
// ---------------------------------------------------------------------------

int write_record(int unit, const void* data, std::size_t bytes) {
  Connection* c = use(unit, Form::kUnformatted);
  if (!c) return kErr;
  if (c->is_stdout || !sequential(*c, Form::kUnformatted) || !c->writable) return kErr;
  if (bytes > 0 && !data) return kErr;
  if (!cut_here(*c)) return kErr;
  std::uint64_t len = bytes;
  if (std::fwrite(&len, sizeof len, 1, c->f) != 1) return kErr;
  if (bytes && std::fwrite(data, 1, bytes, c->f) != bytes) return kErr;
  return kOk;
}

namespace {

// Reads the length word of the next record; kEof at the end of the file.
int record_length(Connection& c, std::uint64_t& len) {
  turn(c, LastOp::kRead);
  c.at_end = false;
  std::size_t got = std::fread(&len, 1, sizeof len, c.f);
  if (got == 0 && std::feof(c.f)) {
    c.at_end = true;
    return kEof;
  }
  if (got != sizeof len) return kErr;
  // A length beyond the rest of the file is a damaged file, not an
  // allocation to make (earlier writes were flushed when reading began).
  off_t pos = ftello(c.f);
  struct stat st;
  if (pos < 0 || ::fstat(fileno(c.f), &st) != 0) return kErr;
  if (len > static_cast<std::uint64_t>(st.st_size - pos)) return kErr;
  return kOk;
}

}  // namespace

int read_record(int unit, std::vector<unsigned char>& record) {
  record.clear();
  Connection* c = use(unit, Form::kUnformatted);
  if (!c) return kErr;
  if (c->is_stdout || !sequential(*c, Form::kUnformatted)) return kErr;
  std::uint64_t len = 0;
  int rc = record_length(*c, len);
  if (rc != kOk) return rc;
  try {
    record.resize(len);
  } catch (const std::bad_alloc&) {
    return kErr;  // a record larger than the memory left
  }
  if (len && std::fread(record.data(), 1, len, c->f) != len) return kErr;
  return kOk;
}

int read_record(int unit, void* data, std::size_t bytes) {
  Connection* c = use(unit, Form::kUnformatted);
  if (!c) return kErr;
  if (c->is_stdout || !sequential(*c, Form::kUnformatted)) return kErr;
  if (bytes > 0 && !data) return kErr;
  std::uint64_t len = 0;
  int rc = record_length(*c, len);
  if (rc != kOk) return rc;
  std::size_t take = bytes < len ? bytes : static_cast<std::size_t>(len);
  if (take && std::fread(data, 1, take, c->f) != take) return kErr;
  if (len > take && fseeko(c->f, static_cast<off_t>(len - take), SEEK_CUR) != 0) return kErr;
  return len < bytes ? kErr : kOk;  // the record must hold all that is asked
}

// ---------------------------------------------------------------------------
// Direct access: record k at byte (k - 1) * recl.
// ---------------------------------------------------------------------------

namespace {

Connection* direct(int unit, std::int64_t rec, std::size_t bytes, std::int64_t& offset) {
  if (!valid_unit(unit) || injected_failure(unit)) return nullptr;
  Connection& c = table().units[unit];
  // A direct-access unit needs its record length: it cannot be connected
  // implicitly.
  if (!c.connected || c.is_stdout || c.access != Access::kDirect) return nullptr;
  if (rec < 1 || bytes > static_cast<std::size_t>(c.recl)) return nullptr;
  if (rec > (std::numeric_limits<std::int64_t>::max() / c.recl)) return nullptr;
  offset = (rec - 1) * c.recl;
  return &c;
}

}  // namespace

int write_direct(int unit, std::int64_t rec, const void* data, std::size_t bytes) {
  std::int64_t off = 0;
  Connection* c = direct(unit, rec, bytes, off);
  if (!c || !c->writable || (bytes > 0 && !data)) return kErr;
  std::vector<unsigned char> buf(c->recl, 0);
  if (bytes) std::memcpy(buf.data(), data, bytes);
  std::size_t done = 0;
  while (done < buf.size()) {
    ssize_t n = ::pwrite(fileno(c->f), buf.data() + done, buf.size() - done, off + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kErr;
    done += n;
  }
  if (off + c->recl > c->dsize) c->dsize = off + c->recl;
  return kOk;
}

int read_direct(int unit, std::int64_t rec, void* data, std::size_t bytes) {
  std::int64_t off = 0;
  Connection* c = direct(unit, rec, bytes, off);
  if (!c || (bytes > 0 && !data)) return kErr;
  if (off + c->recl > c->dsize) return kErr;  // beyond the end of the file
  std::size_t done = 0;
  auto* out = static_cast<unsigned char*>(data);
  while (done < bytes) {
    ssize_t n = ::pread(fileno(c->f), out + done, bytes - done, off + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kErr;
    done += n;
  }
  return kOk;
}

std::int64_t direct_records(int unit) {
  if (!valid_unit(unit)) return -1;
  const Connection& c = table().units[unit];
  if (!c.connected || c.access != Access::kDirect) return -1;
  return c.dsize / c.recl;
}

// ---------------------------------------------------------------------------
// Whole table and test hooks
// ---------------------------------------------------------------------------

void close_all() { table().close_every(); }

void fail_next_operation(int unit) { fail_operation_after(unit, 0); }

void fail_operation_after(int unit, int skip) {
  if (valid_unit(unit)) table().fail_next[unit] = skip < 0 ? 0 : skip + 1;
}

void capture_stdout(std::function<void(std::string_view line)> sink) { table().sink = std::move(sink); }

void reset_for_tests() {
  UnitTable& t = table();
  t.close_every();
  t.fail_next.fill(0);
  t.sink = nullptr;
  set_local_time_source(nullptr);
  set_monotonic_source(nullptr);
  set_cpu_source(nullptr);
  set_alloc_ceiling(0);
  set_block_source(nullptr, nullptr);
  set_small_source(nullptr, nullptr);
  reset_uniform();
}

}  // namespace rt

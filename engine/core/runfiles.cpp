#include "engine/core/runfiles.h"

#include <sys/stat.h>

#include <fstream>
#include <string_view>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/messages.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "platform/runtime/units.h"

namespace orbe {

namespace fs = std::filesystem;

namespace {

// One file of the run for the name check.
struct RunFile {
  const char* param;
  std::string name;
  bool output;
};

// The absolute path of a name, with the parts that exist resolved.
fs::path resolved(const std::string& name) {
  std::error_code ec;
  fs::path p = fs::absolute(name, ec);
  if (ec) return fs::path(name).lexically_normal();
  fs::path r = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : r;
}

// What the name check needs of one file, each fact looked up once however
// many files it is compared with: whether it exists (links followed), its
// identity and kind when it does, its resolved path (computed on first use).
struct FileFacts {
  bool exists = false;
  bool plain = false;  // a regular file or a directory, not a device or other special file
  dev_t dev = 0;
  ino_t ino = 0;
  bool has_path = false;
  fs::path path;
  explicit FileFacts(const std::string& name) {
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return;
    exists = true;
    plain = S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
    dev = st.st_dev;
    ino = st.st_ino;
  }
  const fs::path& resolved_path(const std::string& name) {
    if (!has_path) {
      path = resolved(name);
      has_path = true;
    }
    return path;
  }
};

// True when the two names are one file that a write could spoil: both exist
// and are one file that is not a device (or other special file), or their
// paths agree.
bool same_file(const std::string& a, FileFacts& fa, const std::string& b, FileFacts& fb) {
  if (fa.exists && fb.exists) return fa.dev == fb.dev && fa.ino == fb.ino && fa.plain;
  if (fa.exists != fb.exists) return false;
  return fa.resolved_path(a) == fb.resolved_path(b);
}

// The files of the run that the check looks at, inputs first.
std::vector<RunFile> run_files(bool profile) {
  std::vector<RunFile> f;
  const auto add = [&f](const char* param, const ftext<256>& name, bool output, bool used) {
    if (used && !name.is_blank()) f.push_back({param, std::string(name.trimmed()), output});
  };
  add("xfnpro", xfnpro, false, profile);
  add("xfnmps", xfnmps, false, true);
  add("xfnbai", xfnbai, false, xstart == 2);
  add("xfnlog", xfnlog, true, xlogfl >= 1);
  add("xfnmsg", xfnmsg, true, xoutlv >= 1);
  add("xfnsta", xfnsta, true, xoutlv >= 1);
  add("xfnlps", xfnlps, true, xoutsl >= 1);
  add("xfnips", xfnips, true, xoutsl >= 1);
  add("xfnbao", xfnbao, true, true);
  add("xfnsav", xfnsav, true, true);
  add("xfndeb", xfndeb, true, true);
  add("xfnnew", xfnnew, true, xwrmps >= 1);
  add("xfntre", xfntre, true, true);
  add("xfntmp", xfntmp, true, true);
  add("xfnbnd", xfnbnd, true, true);
  return f;
}

// A file's state now.
RunFileMark mark_of(const char* param, const ftext<256>& name) {
  RunFileMark m;
  m.param = param;
  m.name = std::string(name.trimmed());
  if (m.name.empty()) return m;
  std::error_code ec;
  if (!fs::is_regular_file(m.name, ec)) return m;
  m.existed = true;
  m.time = fs::last_write_time(m.name, ec);
  m.size = fs::file_size(m.name, ec);
  return m;
}

// True when the file of `was` is there now just as it was then.
bool unchanged(const RunFileMark& was) {
  const RunFileMark now = mark_of(was.param, ftext<256>(was.name));
  return was.existed && now.existed && now.time == was.time && now.size == was.size;
}

// The first lines of the message files this engine writes.
bool engine_message_file(const std::string& name) {
  std::ifstream in(name);
  std::string first, second;
  if (!std::getline(in, first)) return false;
  std::getline(in, second);
  for (const char* head :
       {"fatal errors detected", "optimization stopped due to resource limitations", "no errors detected", "notice"})
    if (first == head) return true;
  return (first == " " || first.empty()) && second == "Warnings from mps-convert";
}

}  // namespace

// Checks that no two files of the run are one file.
std::string xfnchk(bool profile, bool raise) {
  const std::vector<RunFile> files = run_files(profile);
  std::vector<FileFacts> facts;
  facts.reserve(files.size());
  for (const RunFile& f : files) facts.emplace_back(f.name);
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (!files[k].output) continue;
    for (std::size_t i = 0; i < k; ++i) {
      if (!same_file(files[k].name, facts[k], files[i].name, facts[i])) continue;
      const std::string params = std::string(files[k].param) + " and " + files[i].param;
      if (raise) {
        xrtcod = 2;
        xertyp = 70;
        xernam = params;
        xerfil = files[k].name;
      }
      return params;
    }
  }
  return {};
}

// Connects the debug unit to its file.
void xdbopn() {
  if (xfndeb.is_blank() || rt::is_connected(xdebun)) return;
  rt::OpenSpec spec;
  spec.file = xfndeb.trimmed();
  spec.status = rt::Status::kUnknown;
  if (rt::open(xdebun, spec) != rt::kOk) {
    xrtcod = 3;
    xertyp = 30;
    xerunt = xdebun;
    xerfil = xfndeb;
    return;
  }
  xdbown = 1;
  // A run that ends at once (a second signal) leaves no empty debug file.
  rt::remove_if_left_empty(xdebun);
}

// Closes the debug unit, removing its file when this run made it and wrote
// nothing to it.
void xdbcls() {
  if (xdbown == 0) return;
  xdbown = 0;
  if (!rt::is_connected(xdebun)) return;
  rt::flush(xdebun);
  const std::string name = rt::connected_name(xdebun);
  std::error_code ec;
  const bool empty = !name.empty() && fs::is_regular_file(name, ec) && fs::file_size(name, ec) == 0;
  // The runtime deletes only a file this process created.
  rt::close(xdebun, empty ? rt::Disposition::kDelete : rt::Disposition::kKeep);
}

// Remembers how the result and message files stand.
void xrsnap() {
  xrsmrk = {mark_of("xfnsta", xfnsta), mark_of("xfnlps", xfnlps), mark_of("xfnips", xfnips),
            mark_of("xfnmsg", xfnmsg)};
}

// The result files a failed run did not write.
std::vector<std::string> xrsmis() {
  std::vector<std::string> lines;
  for (const RunFileMark& m : xrsmrk) {
    const std::string_view p = m.param;
    const bool wanted = p == "xfnsta"   ? xoutlv >= 1
                        : p == "xfnlps" ? xoutsl >= 1
                                        : p == "xfnips" && xoutsl >= 1 && xmxj > 0 && xlpmip > 0;
    if (!wanted || m.name.empty()) continue;
    std::error_code ec;
    const bool there = fs::exists(m.name, ec);
    if (there && !unchanged(m)) continue;
    std::string line = "result file not written in this run: " + m.name;
    if (there) line += " (an older file of that name is left as it was)";
    lines.push_back(line);
  }
  return lines;
}

namespace {

// True when the file's first line is `header` (trailing blanks aside).
bool begins_with_line(const std::string& name, std::string_view header) {
  std::ifstream in(name);
  std::string first;
  if (header.empty() || !std::getline(in, first)) return false;
  while (!first.empty() && (first.back() == ' ' || first.back() == '\r')) first.pop_back();
  while (!header.empty() && header.back() == ' ') header.remove_suffix(1);
  return first == header;
}

// A notice naming a file.
void file_notice(int message, const std::string& name) {
  const int ert = xertyp;
  const ftext<256> fil = xerfil;
  xertyp = message;
  xerfil = name;
  xwrnot();
  xertyp = ert;
  xerfil = fil;
}

}  // namespace

std::vector<std::string> xrsstl(std::string_view header) {
  std::vector<std::string> lines;
  for (const RunFileMark& m : xrsmrk) {
    const std::string_view p = m.param;
    const bool wanted = p == "xfnlps" ? xoutsl >= 1 : p == "xfnips" && xoutsl >= 1 && xmxj > 0 && xlpmip > 0;
    if (!wanted || m.name.empty() || !unchanged(m)) continue;
    std::error_code ec;
    if (begins_with_line(m.name, header) && fs::remove(m.name, ec)) {
      lines.push_back("result file of an earlier run removed: " + m.name);
      file_notice(73, m.name);
    } else {
      lines.push_back("result file not written in this run: " + m.name + " (an older file of that name is left as it was)");
      file_notice(74, m.name);
    }
  }
  return lines;
}

// Rewrites a message file an earlier run left.
void xmsgfn() {
  for (const RunFileMark& m : xrsmrk) {
    if (std::string_view(m.param) != "xfnmsg" || m.name.empty() || !unchanged(m)) continue;
    if (!engine_message_file(m.name) || rt::is_connected(xmsgun)) return;
    rt::OpenSpec spec;
    spec.file = m.name;
    spec.status = rt::Status::kUnknown;
    spec.position = rt::Position::kRewind;
    if (rt::open(xmsgun, spec) != rt::kOk) return;
    for (std::string_view line : {std::string_view("no errors detected"), std::string_view(""),
                                  std::string_view("message:"), std::string_view(""), xline1.view(), xline2.view()})
      rt::write_line(xmsgun, line);
    rt::close(xmsgun, rt::Disposition::kKeep);
    xmsgrn = 1;
  }
}

}  // namespace orbe

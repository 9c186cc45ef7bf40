// mps_fuzz — libFuzzer target over the MPS model reader: each input is a
// model file, read as the engine reads one (fixed fields, then free fields
// when that fails), with the message lines of a failure built as for the
// host. The model, message and statistics files lie in a private temporary
// folder (the working directory stays as libFuzzer knows it); every read
// starts from the engine's defaults and ends with its memory freed and its
// files closed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "platform/runtime/units.h"

namespace {

// The folder of this process's files, made once and removed at exit.
std::string g_dir;

void remove_work_dir() {
  rt::close_all();
  std::error_code ec;
  std::filesystem::remove_all(g_dir, ec);
}

const std::string& work_dir() {
  if (g_dir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "mps_fuzz.XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    g_dir = tmpl;
    std::atexit(remove_work_dir);
  }
  return g_dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string model = work_dir() + "/fuzz.mps";
  static const std::string messages = work_dir() + "/fuzz.msg";
  static const std::string stats = work_dir() + "/fuzz.sta";
  {
    std::ofstream out(model, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  rt::close_all();
  orbe::xinipa();
  orbe::xoutlv = 1;          // warnings block, Convert page and message file, no log
  orbe::xlpmip = 0;          // integer models sized as LPs
  orbe::xadrow = 10;         // small reserves keep each work block small
  orbe::xadnon = 1000;
  orbe::xfnmps = model;
  orbe::xfnmsg = messages;
  orbe::xfnsta = stats;
  orbe::xconv();
  if (orbe::xrtcod != 0) orbe::xwrmsg();
  orbe::xfrmem();
  rt::close_all();
  return 0;
}

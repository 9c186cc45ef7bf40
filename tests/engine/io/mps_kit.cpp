/*
 * Drives the MPS reader from text held in a test. A read resets the engine, writes the text to
 * disk, points xfnmps at it and runs xconv, whose results stay in the orbe globals for the tests
 * to inspect. The next reset therefore ends their use.
 */
#include "tests/engine/io/mps_kit.h"

#include <fstream>

#include "engine/core/blocks.h"
#include "engine/core/memory.h"
#include "engine/core/messages.h"
#include "engine/core/names.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/core/state.h"
#include "engine/io/mpsread.h"
#include "platform/runtime/units.h"
#include "tests/support/test_support.h"

namespace mpskit {

namespace {
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

void fresh() {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  orbe::xfnmsg = "orbe.msg";
  orbe::xfnsta = "orbe.sta";
  // Models with integer structure are sized as LPs (the integer layout is
  // not part of these tests); the reader still marks the integer columns.
  orbe::xlpmip = 0;
}

const std::vector<std::string>& log_lines() { return orbe_test::captured(); }

void model_file(const std::string& name, const std::string& text) {
  // Binary mode keeps "\r\n" and NUL bytes exactly as the test wrote them.
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  orbe::xfnmps = name;
}

int read_text(const std::string& text, int nwcon) {
  fresh();
  // Set after fresh() so the reset cannot override it; xconv may turn 0 into 1 when it retries
  // with free fields.
  orbe::xnwcon = nwcon;
  model_file("model.mps", text);
  orbe::xconv();
  return orbe::xrtcod;
}

std::pair<std::string, std::string> message_lines() {
  orbe::xwrmsg();
  return {rtrim(std::string(orbe::xline1.view())), rtrim(std::string(orbe::xline2.view()))};
}

// Rows follow the columns: with 22 columns, j = 23 is the first row.
std::string stored_name(int j) {
  return std::string(orbe::xrcnam + orbe::xrcptr[j], static_cast<std::size_t>(orbe::xrclen[j]));
}

std::string lines(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += l + "\n";
  return s;
}

std::string fixed(const std::string& f1, const std::string& f2, const std::string& f3, const std::string& f4,
                  const std::string& f5, const std::string& f6) {
  std::string r(61, ' ');
  // Columns count from 1. A later field overwrites an overlong earlier one: ten characters from
  // column 5 just reach column 14.
  const auto put = [&r](int col, const std::string& f) { r.replace(col - 1, f.size(), f); };
  put(2, f1);
  put(5, f2);
  put(15, f3);
  put(25, f4);
  put(40, f5);
  put(50, f6);
  return rtrim(r);
}

}  // namespace mpskit

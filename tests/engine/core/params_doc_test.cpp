// docs/parameters.md is the table of the engine's parameters as the
// parameter registry holds them: name, range, default and description, one
// line each. This test writes the table from the registry and fails when the
// file in the tree says anything else. To bring the file up to date, run
//
//   ORBE_WRITE_PARAMETER_TABLE=1 build/bin/test_engine_core --gtest_filter='ParameterDocs.*'
//
// which rewrites docs/parameters.md from the registry.
#include <gtest/gtest.h>

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "engine/core/params.h"
#include "tests/engine/core/params_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

// A real as the shortest text that reads back to it; the largest double
// (no limit) as "max".
std::string real_text(double v) {
  if (v == std::numeric_limits<double>::max()) return "max";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// A table cell: the text without trailing blanks, "|" escaped.
std::string cell(std::string_view text) {
  std::string out;
  for (char c : ftext<64>::trim_right(text)) {
    if (c == '|') out += '\\';
    out += c;
  }
  return out;
}

std::string row(std::string_view name, const std::string& range, const std::string& def, std::string_view desc) {
  return "| `" + cell(name) + "` | " + range + " | " + def + " | " + cell(desc) + " |\n";
}

// The whole file, from the registry after an engine start.
std::string parameter_table() {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  std::string t =
      "# Engine parameters\n\n"
      "Generated from the parameter registry (`engine/core/params.cpp`) by the test\n"
      "`ParameterDocs.TheFileIsTheRegistry` (`tests/engine/core/params_doc_test.cpp`), which\n"
      "fails when this file and the registry disagree; run it with\n"
      "`ORBE_WRITE_PARAMETER_TABLE=1` to write the file again.\n\n"
      "A parameter is set by a line `name = value` of the profile `xorbe.pro` (or a host\n"
      "option of that name). Names are matched without regard to case; a number outside\n"
      "its range is set to the nearest bound, with a notice. The descriptions are the\n"
      "registry's own, cut to its 32 or 36 characters; \"max\" is the largest double, no\n"
      "limit. The time limits `xmxtlp` and `xmxmin` are in minutes (the registry's text\n"
      "for `xmxtlp` says seconds, but the LP compares its elapsed minutes with it).\n"
      "The node limit `xmxnod` stops a search after that many nodes (message 0006);\n"
      "0 sets no limit, and the default 9999999 is one a long search can reach.\n\n";
  t += "## Integer parameters\n\n| name | range | default | description |\n| --- | --- | --- | --- |\n";
  for (int i = 1; i <= xnipst; ++i) {
    const ParamInt& p = xiparm[i];
    t += row(p.name.view(), std::to_string(p.min) + " .. " + std::to_string(p.max), std::to_string(p.def),
             p.desc.view());
  }
  t += "\n## Real parameters\n\n| name | range | default | description |\n| --- | --- | --- | --- |\n";
  for (int i = 1; i <= xnrpst; ++i) {
    const ParamReal& p = xrparm[i];
    t += row(p.name.view(), real_text(p.min) + " .. " + real_text(p.max), real_text(p.def), p.desc.view());
  }
  t += "\n## Text parameters\n\n| name | length | default | description |\n| --- | --- | --- | --- |\n";
  for (int i = 1; i <= xncpst; ++i) {
    const ParamChar& p = xcparm[i];
    const std::string def(ftext<256>::trim_right(p.text.view()));
    t += row(p.name.view(), "at most " + std::to_string(p.len) + " characters",
             def.empty() ? "(blank)" : "`" + def + "`", p.desc.view());
  }
  t += "\n## Result values\n\nRead back after a solve (for example as requested parameter names of the host\n"
       "call); a line that names one of them is ignored with a notice, except the two\n"
       "message lines.\n\n| name | kind | description |\n| --- | --- | --- |\n";
  for (int i = xnipst + 1; i <= xnipar; ++i)
    t += "| `" + cell(xiparm[i].name.view()) + "` | integer | " + cell(xiparm[i].desc.view()) + " |\n";
  for (int i = xnrpst + 1; i <= xnrpar; ++i)
    t += "| `" + cell(xrparm[i].name.view()) + "` | real | " + cell(xrparm[i].desc.view()) + " |\n";
  for (int i = xncpst + 1; i <= xncpar; ++i)
    t += "| `" + cell(xcparm[i].name.view()) + "` | text | " + cell(xcparm[i].desc.view()) + " |\n";
  return t;
}

TEST(ParameterDocs, TheFileIsTheRegistry) {
  const std::string want = parameter_table();
  const std::filesystem::path file = orbe_test::source_dir() / "docs" / "parameters.md";
  if (const char* w = std::getenv("ORBE_WRITE_PARAMETER_TABLE"); w != nullptr && std::string(w) == "1") {
    std::ofstream(file, std::ios::binary) << want;
  }
  EXPECT_EQ(orbe_test::read_file(file), want)
      << "docs/parameters.md and the parameter registry disagree; rewrite the file with\n"
         "ORBE_WRITE_PARAMETER_TABLE=1 build/bin/test_engine_core --gtest_filter='ParameterDocs.*'";
  // One line per parameter of the registry.
  std::size_t lines = 0;
  for (std::size_t at = want.find("\n| `"); at != std::string::npos; at = want.find("\n| `", at + 1)) ++lines;
  EXPECT_EQ(lines, static_cast<std::size_t>(xnipar + xnrpar + xncpar));
}

}  // namespace

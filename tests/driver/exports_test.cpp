// The exported face of the library: exactly four dynamic symbols and the
// descriptor with its build stamp; the host interfaces are not its own but
// come from the host library, which exports them and nothing of the engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <set>
#include <sstream>
#include <string>

#include "driver/exports.h"
#include "tests/support/test_support.h"

namespace {

// Names of the dynamic symbols of a shared library, read with nm: the defined
// ones or (`which` "--undefined-only") the ones it takes from others,
// demangled when asked.
std::set<std::string> dynamic_symbols(const std::string& library, int& status, const char* which = "--defined-only",
                                      bool demangle = false) {
  std::set<std::string> names;
  std::string cmd = std::string("nm -D --format=just-symbols ") + (demangle ? "-C " : "") + which + " '" + library +
                    "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    status = -1;
    return names;
  }
  char line[4096];
  while (std::fgets(line, sizeof line, p)) {
    std::string name(line);
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
    if (!name.empty()) names.insert(name);
  }
  status = pclose(p);
  return names;
}

// True when a demangled name is one of the host's interfaces or its own side.
bool host_interface(const std::string& n) {
  for (const char* prefix : {"zv", "ZV", "KIV", "kiv", "wb", "rastoAssert", "DisableThreadLibraryCalls", "zendra::"}) {
    if (n.rfind(prefix, 0) == 0) return true;
  }
  return n.find("zendra::") != std::string::npos;  // typeinfo and vtables of the host's classes
}

TEST(ExportsTest, SharedLibraryExportsOnlyTheFourNames) {
  std::string library = (orbe_test::binary_dir() / "lib" / "libtavo.so").string();
  int status = 0;
  std::set<std::string> names = dynamic_symbols(library, status);
  ASSERT_EQ(status, 0) << "nm failed on " << library;
  EXPECT_EQ(names, (std::set<std::string>{"IntLPSolverDriver", "QueryHvFcnTable_tavo", "tavo_build_date",
                                          "tavo_version"}));
}

TEST(ExportsTest, HostInterfacesComeFromTheHostLibrary) {
  const std::string tavo = (orbe_test::binary_dir() / "lib" / "libtavo.so").string();
  const std::string host = (orbe_test::binary_dir() / "lib" / "libzendra.so").string();
  int status = 0;
  // libtavo.so leaves the host interfaces undefined, to be taken at load time.
  std::set<std::string> undefined = dynamic_symbols(tavo, status, "--undefined-only", true);
  ASSERT_EQ(status, 0);
  int host_names = 0;
  for (const std::string& n : undefined) host_names += host_interface(n);
  EXPECT_GT(host_names, 10);
  // libzendra.so exports the interfaces and our host's own side, nothing else.
  std::set<std::string> exported = dynamic_symbols(host, status, "--defined-only", true);
  ASSERT_EQ(status, 0);
  EXPECT_GT(exported.size(), 50u);
  for (const std::string& n : exported) {
    EXPECT_TRUE(host_interface(n)) << n;
    EXPECT_EQ(n.find("orbe"), std::string::npos) << n;
  }
}

TEST(ExportsTest, DescriptorCarriesTheBuildStampAndNoFunctions) {
  const HvFcnTable* t = QueryHvFcnTable_tavo();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t, QueryHvFcnTable_tavo());  // one static record
  ASSERT_NE(t->name, nullptr);
  EXPECT_STREQ(t->name, "");
  EXPECT_EQ(t->nfunctions, 0);
  EXPECT_EQ(t->functions, nullptr);
  // Built after 2020 and not in the future.
  EXPECT_GT(t->build_time, 1577836800);
  EXPECT_LE(t->build_time, static_cast<std::int64_t>(std::time(nullptr)) + 60);

  // The date text is the stamp's day: three-letter month, day, four-digit year.
  std::time_t stamp = static_cast<std::time_t>(t->build_time);
  std::tm utc{};
  gmtime_r(&stamp, &utc);
  char expected[32];
  std::strftime(expected, sizeof expected, "%b %d %Y", &utc);
  EXPECT_STREQ(tavo_build_date, expected);
  ASSERT_NE(tavo_version, nullptr);
  EXPECT_STRNE(tavo_version, "");
}

}  // namespace

// The exported face of the library: exactly four dynamic symbols and the
// descriptor with its build stamp.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <set>
#include <sstream>
#include <string>

#include "driver/exports.h"
#include "tests/support/test_support.h"

namespace {

// Names of the defined dynamic symbols of a shared library, read with nm.
std::set<std::string> dynamic_symbols(const std::string& library, int& status) {
  std::set<std::string> names;
  std::string cmd = "nm -D --defined-only '" + library + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    status = -1;
    return names;
  }
  char line[4096];
  while (std::fgets(line, sizeof line, p)) {
    std::istringstream in(line);
    std::string address, kind, name;
    if (in >> address >> kind >> name) names.insert(name);
  }
  status = pclose(p);
  return names;
}

TEST(ExportsTest, SharedLibraryExportsOnlyTheFourNames) {
  std::string library = (orbe_test::binary_dir() / "lib" / "libtavo.so").string();
  int status = 0;
  std::set<std::string> names = dynamic_symbols(library, status);
  ASSERT_EQ(status, 0) << "nm failed on " << library;
  EXPECT_EQ(names, (std::set<std::string>{"IntLPSolverDriver", "QueryHvFcnTable_tavo", "tavo_build_date",
                                          "tavo_version"}));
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

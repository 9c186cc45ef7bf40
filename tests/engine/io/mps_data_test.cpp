// The public LP and MIP sets read with fixed fields: the sizes of each model
// as its optima.tsv gives them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/core/retcode.h"
#include "engine/io/mpsread.h"
#include "tests/engine/io/mps_kit.h"
#include "tests/support/test_support.h"

namespace {

// The leading fields of a line in optima.tsv, in file order; whatever follows them on the line is
// ignored.
struct Row {
  std::string name;
  int rows = 0, columns = 0, nonzeros = 0, integers = 0;
};

std::vector<Row> optima(const std::filesystem::path& dir) {
  std::vector<Row> out;
  std::ifstream in(dir / "optima.tsv");
  std::string line;
  std::getline(in, line);  // heading
  while (std::getline(in, line)) {
    std::istringstream f(line);
    Row r;
    // A line that lacks one of the five fields, or has text where a number belongs, is skipped
    // without a message.
    if (f >> r.name >> r.rows >> r.columns >> r.nonzeros >> r.integers) out.push_back(r);
  }
  return out;
}

// Reads every model of the set and compares its sizes.
void check_set(const std::string& set, bool integer_counts) {
  const auto dir = orbe_test::shared_data_dir(set);
  const std::vector<Row> rows = optima(dir);
  // A missing or unreadable table gives no rows, and the loop below would then pass without
  // checking a model.
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The engine keeps its model in globals, so each read has to start from a fresh state.
    mpskit::fresh();
    orbe::xfnmps = (dir / (r.name + ".mps")).string();
    orbe::xconv();
    // After a failed read the sizes mean nothing, so the rest of the set is given up.
    ASSERT_EQ(orbe::xrtcod, 0) << "message " << orbe::xertyp;
    EXPECT_EQ(orbe::xertyp, 0);
    EXPECT_EQ(orbe::xnwcon, 0) << "read only with free fields";
    EXPECT_EQ(orbe::xm, r.rows);
    EXPECT_EQ(orbe::xn, r.columns);
    EXPECT_EQ(orbe::xnzero, r.nonzeros);
    EXPECT_EQ(orbe::ximrst, 1);
    // The netlib run passes false and leaves the integer column unchecked.
    if (integer_counts) {
      EXPECT_EQ(orbe::xmxj, r.integers);
    }
    if (r.name == "e226") {
      EXPECT_DOUBLE_EQ(orbe::xobjcn, 7.113);
    }
  }
}

TEST(MpsPublicSets, NetlibSizes) {
  ORBE_REQUIRE_SHARED_DATA("netlib");
  check_set("netlib", false);
}

TEST(MpsPublicSets, Miplib3SizesAndIntegerColumns) {
  ORBE_REQUIRE_SHARED_DATA("miplib3");
  check_set("miplib3", true);
}

}  // namespace

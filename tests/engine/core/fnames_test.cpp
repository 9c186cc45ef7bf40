// Output file names derived from the model file name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/fnames.h"
#include "engine/core/params.h"
#include "tests/engine/core/params_kit.h"

namespace {

using namespace orbe;

struct NameCase {
  std::string model;
  int rc;
  std::string stem;  // the derived names are stem + extension (rc 0)
};

std::vector<std::string> derived_names() {
  return {xfnsta.str(), xfnmsg.str(), xfnlps.str(), xfnbao.str(), xfnsav.str(), xfnips.str(), xfndeb.str()};
}

TEST(FileNames, DerivedFromTheModelName) {
  const std::vector<NameCase> cases = {
      {"dir1\\plant7.MPS", 0, "plant7"},
      {"plant7.trp", 0, "plant7"},
      {"plant7.Mps   ", 0, "plant7"},
      {"dir1/plant7.mps", 0, "plant7"},  // the slash separates too: files go to the current directory
      {"/data/sets/dir1\\Plant 7.mps", 0, "Plant 7"},
      {"x.mps", 0, "x"},
      {"c:plant7.mps", 0, "c:plant7"},
      // A name without .mps or .trp is the model name as it stands.
      {"plant7.lp", 0, "plant7.lp"},
      {"model", 0, "model"},
      {"mps", 0, "mps"},
      {"dir1/model", 0, "model"},
      {".mps", 1, ""},
      {"dir1\\.mps", 1, ""},  // a directory without a model name
      {"dir1/.mps", 1, ""},
      {"dir1/", 1, ""},
      {"plant .mps", 1, ""},
      {"", 1, ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.model);
    orbe_test::fresh_engine();
    orbe_test::capture_log();
    xfnmps = c.model;
    xernam = "before";
    xfnams();
    EXPECT_EQ(xrtcod, c.rc);
    if (c.rc != 0) {
      EXPECT_EQ(derived_names(), std::vector<std::string>(7, ""));
      EXPECT_EQ(xernam.str(), "before");
      continue;
    }
    EXPECT_EQ(xernam.str(), c.stem);
    const char* ext[] = {".sta", ".msg", ".lps", ".bas", ".sav", ".ips", ".deb"};
    std::vector<std::string> want;
    for (const char* e : ext) want.push_back(c.stem + e);
    EXPECT_EQ(derived_names(), want);
  }
}

TEST(FileNames, NamesSetByTheUserStay) {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  xfnmps = "dir1\\plant7.MPS";
  xfnmsg = "mine.msg";
  xfnams();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xfnmsg.str(), "mine.msg");
  EXPECT_EQ(xfnsta.str(), "plant7.sta");
  EXPECT_EQ(xfnmps.str(), "dir1\\plant7.MPS");  // the model name itself is not touched
}

TEST(FileNames, OnlyTheFirst255PositionsCount) {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  const std::string stem(250, 'a');
  xfnmps = stem + ".mps";  // ends in position 254
  xfnams();
  EXPECT_EQ(xrtcod, 0);
  EXPECT_EQ(xfnsta.str(), stem + ".sta");
  const std::string longer(252, 'a');
  xfnmps = longer + ".mps";  // the "s" stands in position 256: the name ends in ".mp"
  xfnsta.blank();
  xfnams();
  EXPECT_EQ(xrtcod, 0);
  // The stem is cut so that the extension stays whole.
  EXPECT_EQ(xfnsta.str(), longer + ".sta");
}

// The names of a run without a model file (the host's): from a stem, with
// the log and the model output named too; names given stay.
TEST(FileNames, ARunNamesEveryOutputFile) {
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  xfnips = "mine.ips";
  xfnlog.blank();
  xfnnew.blank();
  xfnrun("orbe");
  EXPECT_EQ(derived_names(), (std::vector<std::string>{"orbe.sta", "orbe.msg", "orbe.lps", "orbe.bas", "orbe.sav",
                                                       "mine.ips", "orbe.deb"}));
  EXPECT_EQ(xfnlog.str(), "orbe.log");
  EXPECT_EQ(xfnnew.str(), "create.mps");
  orbe_test::fresh_engine();
  orbe_test::capture_log();
  xwrmps = 2;
  xfnnew.blank();
  xfnrun("m");
  EXPECT_EQ(xfnnew.str(), "create.trp");
}

}  // namespace

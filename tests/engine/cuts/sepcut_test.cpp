// The separated cut and the tagged row, and the debug check of cuts against
// the integer solution of an IP solution file.
#include "engine/cuts/sepcut.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/model.h"
#include "engine/core/params.h"
#include "engine/cuts/rowobj.h"
#include "tests/engine/cuts/cuts_kit.h"
#include "tests/support/test_support.h"

namespace {

using namespace orbe;

class SepCut : public cutkit::FrameTest {
 protected:
  void SetUp() override {
    cutkit::FrameTest::SetUp();
    vars_ = std::make_unique<cutkit::Vars>(4, 1);
    sepcut_build(mgr, cut_, xj);
    tagrow_create(mgr, trow_, xj);
    ASSERT_NE(cut_, nullptr);
    ASSERT_NE(trow_, nullptr);
  }
  void TearDown() override {
    sepcut_free(mgr, cut_);
    tagrow_free(mgr, trow_);
    vars_.reset();
    cutkit::FrameTest::TearDown();
  }
  std::unique_ptr<cutkit::Vars> vars_;
  SeparatedCut* cut_ = nullptr;
  TaggedRow* trow_ = nullptr;
};

TEST_F(SepCut, InitEmptiesWhatItHeldButNotTheValues) {
  sepcut_set(cut_, 2, 3.5);
  sepcut_setrhs(cut_, 4.0);
  sepcut_setsep(cut_, 6);
  sepcut_setdist(cut_, 0.25);
  EXPECT_FALSE(sepcut_isempty(cut_));
  sepcut_init(cut_);
  EXPECT_TRUE(sepcut_isempty(cut_));
  EXPECT_EQ(sepcut_sep(cut_), -1);
  EXPECT_EQ(cut_->dist, 0.0);
  EXPECT_EQ(cut_->cut->row->val(2), 3.5);  // only markers and count were cleared
  EXPECT_EQ(sepcut_get(cut_, 2), 0.0);
  // A family alone makes it not empty.
  sepcut_setsep(cut_, 3);
  EXPECT_FALSE(sepcut_isempty(cut_));
  sepcut_init(cut_);
  sepcut_setdist(cut_, 1e-10);
  EXPECT_TRUE(sepcut_isempty(cut_));
}

// The forwarders reach the cut; the distance is that of the LP point, not
// the field.
TEST_F(SepCut, ForwardersActOnTheCut) {
  vars_->value(1, 1.0).value(2, 2.0);
  sepcut_set(cut_, 1, 3.0);
  sepcut_set(cut_, 2);
  sepcut_setval(cut_, 2, 4.0);
  sepcut_setrhs(cut_, 1.0);
  sepcut_setlhs(cut_, -1e20);
  sepcut_setdist(cut_, 99.0);
  EXPECT_EQ(sepcut_nnz(cut_), 2);
  EXPECT_EQ(sepcut_index(cut_, 2), 2);
  EXPECT_TRUE(sepcut_marked(cut_, 1));
  EXPECT_DOUBLE_EQ(sepcut_viol(cut_), 10.0);
  EXPECT_DOUBLE_EQ(sepcut_dist(cut_), 2.0);
  EXPECT_FALSE(sepcut_dense(cut_));
  EXPECT_FALSE(sepcut_hasdup(cut_));
  EXPECT_FALSE(sepcut_hassml(cut_, 1.0));
  sepcut_unmarkall(cut_);
  EXPECT_TRUE(sepcut_nomark(cut_));
}

TEST_F(SepCut, TaggedRows) {
  EXPECT_TRUE(tagrow_isempty(trow_));
  tagrow_settag(trow_, 0);
  EXPECT_FALSE(tagrow_isempty(trow_));  // tag 0, no entries
  tagrow_init(trow_);
  EXPECT_EQ(tagrow_tag(trow_), -1);
  EXPECT_TRUE(tagrow_isempty(trow_));
  TaggedRow* other = nullptr;
  tagrow_create(mgr, other, xj);
  ASSERT_NE(other, nullptr);
  sprow_set(trow_->row, 3, 1.0);
  sprow_set(other->row, 3, 1.0);
  tagrow_settag(other, 8);
  EXPECT_TRUE(tagrow_same(trow_, other));  // the rows agree, tags aside
  tagrow_setval(other, 3, 2.0);
  EXPECT_FALSE(tagrow_same(trow_, other));
  tagrow_setval(other, 3, 0.0);
  tagrow_dropz(other);
  EXPECT_EQ(tagrow_nnz(other), 0);
  tagrow_free(mgr, other);
}

// ---- the check against an IP solution file ----

class SolutionCheck : public SepCut {
 protected:
  void SetUp() override {
    SepCut::SetUp();
    file_ = orbe_test::work_dir() / "check.ips";
    std::filesystem::remove(file_);
    xfnips = file_.string();
    xoutlv = 2;
    // 2 x1 + x2 - x3 <= rhs
    sepcut_set(cut_, 1, 2.0);
    sepcut_set(cut_, 2, 1.0);
    sepcut_set(cut_, 3, -1.0);
  }
  int messages() const {
    int n = 0;
    for (const std::string& l : orbe_test::captured()) n += l == "IPS file for debugging could not be opened";
    return n;
  }
  std::filesystem::path file_;
};

TEST_F(SolutionCheck, TrueOrFalseWithTheExcess) {
  orbe_test::write_file(file_,
                        "section 1 - rows\n"
                        "1 100.0\n"
                        "section 2 - columns\n"
                        "   number  .columns  at  ...activity...\n"
                        "1 3.0\n"
                        "  2   1.5\n"
                        "3 2\n"
                        "9 7.0\n"   // column outside 1..xn
                        "0 1.0\n"   // so is 0
                        "-2 1.0\n"  // and a negative one
                        "x1 4.0\n"  // no number
                        "4 abc\n"   // no value
                        "\n");
  sepcut_setrhs(cut_, 5.5);  // 6 + 1.5 - 2 = 5.5
  EXPECT_TRUE(xipsdbg(cut_));
  EXPECT_EQ(xipsrd, 1);
  sepcut_setrhs(cut_, 5.0);
  double v = 0.0;
  EXPECT_FALSE(xipsdbg(cut_, &v));
  EXPECT_DOUBLE_EQ(v, 0.5);
  EXPECT_FALSE(xipsdbg(cut_));
  sepcut_setrhs(cut_, 5.5 - 1e-7);
  EXPECT_TRUE(xipsdbg(cut_));
  EXPECT_EQ(messages(), 0);
  // Read once: a changed file is not read again until the next engine start.
  orbe_test::write_file(file_, "section 2 - columns\n1 0.0\n2 0.0\n3 0.0\n");
  sepcut_setrhs(cut_, 5.0);
  EXPECT_FALSE(xipsdbg(cut_));
  xipsrd = 0;  // as the engine start leaves it
  EXPECT_TRUE(xipsdbg(cut_));
}

// The lines of a full report give the number and the activity.
TEST_F(SolutionCheck, LinesOfTheFullReport) {
  orbe_test::write_file(file_,
                        "section 2 - columns\n"
                        "   number  .columns  at  ...activity...  ..input cost..\n"
                        "        1  x1        IV         3.00000        1.00000\n"
                        "        3  x3        IV         1.00000        0.00000\n");
  sepcut_setrhs(cut_, 5.0);  // 6 - 1 = 5
  EXPECT_TRUE(xipsdbg(cut_));
  sepcut_setrhs(cut_, 4.0);
  double v = 0.0;
  EXPECT_FALSE(xipsdbg(cut_, &v));
  EXPECT_DOUBLE_EQ(v, 1.0);
}

// Without the file: a message (at output level 2 and above), zeros, and a
// new attempt at the next call.
TEST_F(SolutionCheck, AMissingFileIsTriedAgain) {
  sepcut_setrhs(cut_, -1.0);
  double v = 0.0;
  EXPECT_FALSE(xipsdbg(cut_, &v));
  EXPECT_DOUBLE_EQ(v, 1.0);
  EXPECT_EQ(messages(), 1);
  EXPECT_EQ(xipsrd, 0);
  xoutlv = 1;
  EXPECT_FALSE(xipsdbg(cut_));
  EXPECT_EQ(messages(), 1);
  orbe_test::write_file(file_, "section 2 - columns\n2 -1.0\n");
  EXPECT_TRUE(xipsdbg(cut_));
  EXPECT_EQ(xipsrd, 1);
  // A blank name cannot be opened either.
  xipsrd = 0;
  xfnips = "";
  xoutlv = 2;
  EXPECT_FALSE(xipsdbg(cut_));
  EXPECT_EQ(messages(), 2);
}

// The engine start forgets what was read.
TEST_F(SolutionCheck, TheEngineStartForgetsTheSolution) {
  orbe_test::write_file(file_, "section 2 - columns\n1 1.0\n");
  sepcut_setrhs(cut_, 2.0);
  EXPECT_TRUE(xipsdbg(cut_));
  EXPECT_EQ(xipsrd, 1);
  xinipa();
  EXPECT_EQ(xipsrd, 0);
  EXPECT_TRUE(xipsvl.empty());
}

}  // namespace

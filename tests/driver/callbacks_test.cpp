// Output-function reports: what "orbeCallback" receives for each queued event
// or run of events, and what its answer does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/progress.h"
#include "engine/core/params.h"
#include "engine/mip/result.h"
#include "platform/zendra/host.h"
#include "platform/zendra/zv.h"
#include "tests/driver/progress_kit.h"
#include "tests/support/test_support.h"

using namespace orbe;

namespace {

// One field of a received report: its name and its text or numbers.
struct Field {
  // A char field fills `text` and leaves `values` empty; a double field does the reverse.
  std::string name;
  std::string text;
  std::vector<double> values;
};
using Report = std::vector<Field>;

// What the host function answers to one report.
struct Answer {
  // kNone leaves the output unset and kError raises a host error. kText and kComplex can carry a 1
  // in a form that must not count as one.
  enum Kind { kNumber, kVector, kNone, kEmpty, kText, kComplex, kError } kind;
  double value = 0.0;
};

// Tests queue events in `list` with the xev calls, then xevflu turns them into calls of
// orbeCallback. That function stores each report in `received` and takes its answer from `script`,
// one entry per call; once the script is used up it answers 0.0. Tests with several rounds must
// therefore clear `received`, set `next_answer` back to 0 and remove the queued events themselves.
class Reports : public ::testing::Test {
 protected:
  void SetUp() override {
    zendra::reset();
    orbe_test::fresh_engine();
    xoutfn = 1;
    xevnew(list);
    zendra::register_function("orbeCallback", [this](int nlhs, zvArray** plhs, int nrhs,
                                                     const zvArray* const* prhs) {
      ASSERT_EQ(nlhs, 1);
      ASSERT_EQ(nrhs, 1);
      received.push_back(read_report(prhs[0]));
      Answer a = next_answer < script.size() ? script[next_answer++] : Answer{Answer::kNumber, 0.0};
      switch (a.kind) {
        case Answer::kNumber: plhs[0] = zvCreateDoubleScalar(a.value); break;
        case Answer::kVector:
          plhs[0] = zvCreateDoubleMatrix(1, 2, zvREAL);
          // Only the first of the two values is the scripted one; the second is 0.
          zvGetPr(plhs[0])[0] = a.value;
          zvGetPr(plhs[0])[1] = 0.0;
          break;
        case Answer::kNone: break;
        case Answer::kEmpty: plhs[0] = zvCreateDoubleMatrix(0, 0, zvREAL); break;
        case Answer::kText: plhs[0] = zvCreateString("1"); break;
        case Answer::kComplex:
          plhs[0] = zvCreateDoubleMatrix(1, 1, zvCOMPLEX);
          zvGetPr(plhs[0])[0] = a.value;
          break;
        case Answer::kError: zendra::raise("test:callback", "raised inside the output function"); break;
      }
    });
  }
  void TearDown() override {
    xevfre(list);
    // These checks read the host's state, so they come before the reset. The list is freed first.
    EXPECT_EQ(zendra::live_arrays(), 0u);
    EXPECT_TRUE(zendra::faults().empty());
    zendra::reset();
    orbe_test::fresh_engine();
  }

  static Report read_report(const zvArray* s) {
    Report r;
    // EXPECT and not ASSERT, since a fatal check can be used only in a function returning void.
    EXPECT_TRUE(zvIsStruct(s));
    EXPECT_EQ(zvGetNumberOfElements(s), 1u);
    for (int k = 0; k < zvGetNumberOfFields(s); ++k) {
      Field f{zvGetFieldNameByNumber(s, k), "", {}};
      const zvArray* v = zvGetFieldByNumber(s, 0, k);
      if (zvIsChar(v)) {
        f.text = zvArrayToStdString(v);
      } else if (zvIsDouble(v)) {
        EXPECT_EQ(zvGetN(v), 1u) << f.name << " is a column";
        // Copied out, because tests read the report after the call has returned.
        f.values.assign(zvGetPr(v), zvGetPr(v) + zvGetNumberOfElements(v));
      } else {
        ADD_FAILURE() << "field " << f.name << " of class " << zvGetClassName(v);
      }
      r.push_back(f);
    }
    return r;
  }

  // Field names of a report in order, the phase text in front.
  static std::vector<std::string> names(const Report& r) {
    std::vector<std::string> out;
    // Puts the phase text into the name, as in "phase:cutgen", so one comparison covers phase,
    // fields and order.
    for (const Field& f : r) out.push_back(f.name == "phase" ? "phase:" + f.text : f.name);
    return out;
  }
  static double value(const Report& r, const std::string& name) {
    for (const Field& f : r)
      if (f.name == name && f.values.size() == 1) return f.values[0];
    // A field that is missing or does not hold exactly one number fails the test here; the NAN
    // then fails the caller's comparison too.
    ADD_FAILURE() << "no scalar field " << name;
    return NAN;
  }

  ProgressList* list = nullptr;
  std::vector<Report> received;
  std::vector<Answer> script;
  std::size_t next_answer = 0;
};

using Names = std::vector<std::string>;

TEST_F(Reports, NothingIsCalledWithTheOutputFunctionOff) {
  // Undoes the 1 of SetUp; the two events below would otherwise be reported.
  xoutfn = 0;
  xevrlp(list, 0.0, 3, 1.0);
  xevnod(list, 0.0, 5, 0, 1.0, 2.0, 3.0, 0);
  xevflu(list);
  EXPECT_TRUE(received.empty());
}

TEST_F(Reports, CutRunAndNodeGiveOneReportEach) {
  xevcut(list, 0.0, 1, 4, 9, 8, 3, 10.0, 12.0, 12.0);
  xevcut(list, 0.0, 6, 4, 9, 8, 4, 10.5, 12.0, 12.0);
  xevcut(list, 0.0, 3, 4, 9, 8, 5, 9.0, 12.0, 12.0);
  xevnod(list, 0.0, 17, 0, 10.5, 1e20, 1e20, 0);
  xevitr(list, 0.0, 1, 2.0, 1, 0, 0, 0.0, 0, 0.0);  // LP events are not reported
  xevflu(list);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(names(received[0]), (Names{"phase:cutgen", "numcuts", "lowerbound", "relativegap"}));
  // The three cut events bring 3, 4 and 5 cuts, 12 in all. Their bounds are 10, 10.5 and 9, and
  // the report gives the highest.
  EXPECT_EQ(value(received[0], "numcuts"), 12.0);
  EXPECT_EQ(value(received[0], "lowerbound"), 10.5);
  // The gap in percent is 100 * (12 - 10.5) / (1 + 12), about 11.54.
  EXPECT_NEAR(value(received[0], "relativegap"), 150.0 / 13.0, 1e-12);
  EXPECT_EQ(names(received[1]), (Names{"phase:branching", "numnodes", "lowerbound"}));
  EXPECT_EQ(value(received[1], "numnodes"), 17.0);
  EXPECT_EQ(xevcnt(list), 5);  // the flush drops nothing
}

TEST_F(Reports, OnlyCutEventsWrapToTheHeadInOneReport) {
  xevcut(list, 0.0, 1, 1, 1, 1, 2, 4.0, 1e20, 1e20);
  xevcut(list, 0.0, 2, 1, 1, 1, 5, 3.0, 1e20, 1e20);
  xevflu(list);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(names(received[0]), (Names{"phase:cutgen", "numcuts", "lowerbound"}));  // no gap
  // No event of another kind ends this run: 2 + 5 cuts, and the higher bound of 4 and 3.
  EXPECT_EQ(value(received[0], "numcuts"), 7.0);
  EXPECT_EQ(value(received[0], "lowerbound"), 4.0);
}

TEST_F(Reports, FieldsOfEachKind) {
  double best[4] = {-9.0, 1.0, 0.0, 2.5};  // 1-based: element 0 is not part of the solution
  // The x fields below are expected from this array: with xn = 3 they hold elements 1 to 3.
  xintso = best;
  xn = 3;
  xevrlp(list, 0.0, 3, -17.25);
  xevheu(list, 0.0, -1, 0, 2.0, 20.0, 1e20);  // no solution: three fields only
  // Parts the heuristic events: the one before it gets a report of its own, while the two after it
  // are merged into one.
  xevnod(list, 0.0, 9, 0, 3.0, 1e20, 1e20, 0);
  xevheu(list, 0.0, -1, 1, 4.0, 20.0, 15.0);
  xevheu(list, 0.0, 2, 2, 5.0, 18.0, 14.0);
  xevnod(list, 0.0, 30, 1, -1e20, 18.0, 14.0, -1);  // new incumbent, no lower bound
  xevflu(list);
  ASSERT_EQ(received.size(), 5u);
  EXPECT_EQ(names(received[0]), (Names{"phase:rootlp", "fval"}));
  EXPECT_EQ(value(received[0], "fval"), -17.25);
  EXPECT_EQ(names(received[1]), (Names{"phase:heuristics", "numheuristics", "lowerbound"}));
  EXPECT_EQ(names(received[2]), (Names{"phase:branching", "numnodes", "lowerbound"}));
  EXPECT_EQ(names(received[3]),
            (Names{"phase:heuristics", "numheuristics", "lowerbound", "fval", "x", "relativegap"}));
  EXPECT_EQ(value(received[3], "numheuristics"), 2.0);
  EXPECT_EQ(value(received[3], "lowerbound"), 5.0);
  EXPECT_EQ(value(received[3], "fval"), 14.0);
  // 100 * (18 - 5) / (1 + 18), about 68.42; the incumbent value 14 appears only as fval.
  EXPECT_NEAR(value(received[3], "relativegap"), 100.0 * 13.0 / 19.0, 1e-12);  // against upbnd 18
  // Element 0 is the phase, so x is element 4 here. A branching report puts the gap before x,
  // which makes it element 5 there.
  EXPECT_EQ(received[3][4].values, (std::vector<double>{1.0, 0.0, 2.5}));
  EXPECT_EQ(names(received[4]), (Names{"phase:branching", "numnodes", "lowerbound", "fval", "relativegap", "x"}));
  // With a lower bound of -1e20 the gap is reported as 1e20 and not worked out.
  EXPECT_EQ(value(received[4], "relativegap"), 1e20);
  EXPECT_EQ(received[4][5].values, (std::vector<double>{1.0, 0.0, 2.5}));
}

TEST_F(Reports, GapAgainstIncumbentOrUpperBound) {
  for (int intob : {1, 0}) {
    SCOPED_TRACE(intob);
    received.clear();
    xintob = intob;
    xevnod(list, 0.0, 9, 1, 10.0, 15.0, 12.0, 0);
    xevflu(list);
    // A flush leaves the events in the list, so the node is removed before the next pass queues
    // its own.
    xdlnod(list);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(names(received[0]), (Names{"phase:branching", "numnodes", "lowerbound", "fval", "relativegap"}));
    // With xintob 1 the incumbent 12 counts: 100 * (12 - 10) / 13, about 15.38. With 0 it is the
    // upper bound 15: 100 * (15 - 10) / 16 = 31.25.
    EXPECT_NEAR(value(received[0], "relativegap"), intob ? 100.0 * 2.0 / 13.0 : 100.0 * 5.0 / 16.0, 1e-12);
  }
}

TEST_F(Reports, OnlyAnExactOneStops) {
  struct Case {
    const char* name;
    Answer answer;
    int outfn;
  };
  // The last number is xoutfn after the flush: 3 when the answer asks for a stop, 1 when it is
  // left as it was.
  const Case cases[] = {
      {"1.0 stops", {Answer::kNumber, 1.0}, 3},
      {"a vector whose first value is 1.0 stops", {Answer::kVector, 1.0}, 3},
      {"0.5", {Answer::kNumber, 0.5}, 1},
      {"2", {Answer::kNumber, 2.0}, 1},
      {"no answer", {Answer::kNone}, 1},
      {"empty answer", {Answer::kEmpty}, 1},
      {"a text", {Answer::kText}, 1},
      {"a complex 1", {Answer::kComplex, 1.0}, 1},
      {"an error raised in the function", {Answer::kError}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again in each pass, because a stop from the case before would stay at 3.
    xoutfn = 1;
    received.clear();
    script = {c.answer};
    next_answer = 0;
    xevrlp(list, 0.0, 3, 1.0);
    xevflu(list);
    xdlrlp(list);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(xoutfn, c.outfn);
    // The report and the answer must both be gone after the flush, also when the function raised
    // an error.
    EXPECT_EQ(zendra::live_arrays(), 0u);
  }
  // A stop request stays, and later flushes still report.
  xoutfn = 3;
  received.clear();
  script = {{Answer::kNumber, 0.0}};
  next_answer = 0;
  xevrlp(list, 0.0, 3, 1.0);
  xevflu(list);
  EXPECT_EQ(received.size(), 1u);
  EXPECT_EQ(xoutfn, 3);
  EXPECT_EQ(xofstp(), -1);
}

TEST_F(Reports, RefusedFieldIsLeftOut) {
  // Only the refused field goes missing; the fields after it, the gap included, still arrive.
  zendra::fail_add_field_named("lowerbound");
  xevnod(list, 0.0, 9, 1, 10.0, 15.0, 12.0, 0);
  xevflu(list);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(names(received[0]), (Names{"phase:branching", "numnodes", "fval", "relativegap"}));
}

TEST(ReportSwitches, FollowTheOutputFunctionState) {
  for (int v : {0, 1, 2, 3}) {
    xoutfn = v;
    // The switches answer -1 for true. States 2 and 3 both satisfy xoflv2, but only 3 is a stop.
    EXPECT_EQ(xofon(), v > 0 ? -1 : 0);
    EXPECT_EQ(xoflv2(), v >= 2 ? -1 : 0);
    EXPECT_EQ(xofstp(), v == 3 ? -1 : 0);
  }
  // This test has no fixture to restore the global, so it turns the output function off itself.
  xoutfn = 0;
}

}  // namespace

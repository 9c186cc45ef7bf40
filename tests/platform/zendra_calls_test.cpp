// Host calls: host errors unwinding to the call wrapper, outputs and the
// clean-up of temporaries, and host functions called through KIVCALLZENDRA.
#include <stdexcept>

#include "platform/zendra/kiv.h"
#include "platform/zendra/wb.h"
#include "platform/zendra/zvref.h"
#include "tests/platform/zendra_kit.h"

namespace {

using CallsTest = ZendraTest;

int g_unwound = 0;  // frames whose clean-up ran while an error went through them

struct Frame {
  ~Frame() { ++g_unwound; }
};

// Frames `depth` deep, each holding a temporary array, then a host error
// when `fail`.
void descend(int depth, bool fail) {
  Frame f;
  zvCreateDoubleMatrix(2, 2, zvREAL);
  if (depth > 0) {
    descend(depth - 1, fail);
  } else if (fail) {
    kivErrMsgIdAndTxt("rasto:test:deep", "failed 100% deep down");
  }
}

TEST_F(CallsTest, HostErrorDeepInACallReturnsIdentifierAndText) {
  g_unwound = 0;
  zvArray* result = nullptr;
  zendra::CallOutcome r = zendra::call(
      [&] {
        result = zvCreateDoubleScalar(1);
        descend(5, true);
        result = zvCreateDoubleScalar(2);  // never reached
      },
      {&result});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.identifier, "rasto:test:deep");
  EXPECT_EQ(r.text, "failed 100% deep down");  // the text is not a format
  EXPECT_EQ(g_unwound, 6);                     // every frame on the way cleaned up
  EXPECT_EQ(result, nullptr);                  // no output after an error
  EXPECT_EQ(zendra::live_arrays(), 0u);        // the temporaries went with the call
  EXPECT_EQ(zendra::call_depth(), 0);
}

TEST_F(CallsTest, ErrorRaisersAndTheAssertion) {
  EXPECT_EQ(outcome_of([] { rastoAssert(true, "never"); }), "ok");
  EXPECT_EQ(outcome_of([] { rastoAssert(false, "c must be a dense vector."); }),
            "rasto:assertionFailed|c must be a dense vector.");
  EXPECT_EQ(outcome_of([] { zvErrMsgIdAndTxt("rasto:LPDataHv:DataTypeError", "%s%n%d"); }),
            "rasto:LPDataHv:DataTypeError|%s%n%d");
  EXPECT_EQ(outcome_of([] { kivErrMsgIdAndTxt(nullptr, nullptr); }), "|");
  // Whatever else escapes a call is reported, never passed on.
  EXPECT_EQ(outcome_of([] { throw std::runtime_error("stray"); }), "zendra:internalError|stray");
  EXPECT_EQ(outcome_of([] { throw 42; }), "zendra:internalError|The call ended in an unknown exception.");
}

TEST_F(CallsTest, OutputsPassToTheCallerAndTemporariesGo) {
  zvArray* out = nullptr;
  zvArray* kept = nullptr;
  void* block = nullptr;
  void* attached = nullptr;
  zendra::CallOutcome r = zendra::call(
      [&] {
        out = zvCreateString("result");
        zvCreateDoubleMatrix(3, 3, zvREAL);   // temporary
        zvCalloc(10, 8);                      // temporary block
        kept = zvCreateDoubleMatrix(1, 1, zvREAL);
        zvSetArrayScope(kept, zvSCOPE_PERSISTENT);
        block = zvCalloc(4, 8);
        zvMakeMemoryPersistent(block);
        attached = zvCalloc(1, sizeof(double));  // becomes data of `kept`
        zvSetPr(kept, static_cast<double*>(attached));
      },
      {&out});
  ASSERT_TRUE(r.ok) << r.text;
  EXPECT_EQ(zendra::live_arrays(), 2u);  // the output and the persistent array
  EXPECT_EQ(zvArrayToStdString(out), "result");
  EXPECT_EQ(zvGetPr(kept), attached);
  EXPECT_EQ(zendra::live_blocks(), 1u);  // the persistent block
  // The output belongs to the caller now: a later call leaves it alone.
  EXPECT_TRUE(zendra::call([] {}).ok);
  EXPECT_EQ(zendra::live_arrays(), 2u);
  // A persistent array made temporary again goes with the call that does it.
  EXPECT_TRUE(zendra::call([&] { zvSetArrayScope(kept, zvSCOPE_TEMPORARY); }).ok);
  EXPECT_EQ(zendra::live_arrays(), 1u);
  zvDestroyArray(out);
  zvFree(block);
  EXPECT_EQ(zendra::live_blocks(), 0u);
}

TEST_F(CallsTest, OutputHeldByAContainerIsHandedOutAsACopy) {
  zvArray* out = nullptr;
  ASSERT_TRUE(zendra::call(
                  [&] {
                    zvArray* c = zvCreateCellMatrix(1, 1);
                    zvSetCell(c, 0, zvCreateDoubleScalar(5));
                    out = zvGetCell(c, 0);
                  },
                  {&out})
                  .ok);
  EXPECT_EQ(zvGetScalar(out), 5.0);
  EXPECT_EQ(zendra::live_arrays(), 1u);
  zvDestroyArray(out);
}

// A host function in the shape the engine calls: reads field "fval" of its
// input structure and answers twice its value.
void doubler(int nlhs, zvArray** plhs, int nrhs, const zvArray* const* prhs) {
  rastoAssert(nrhs == 1 && zvIsStruct(prhs[0]), "doubler needs one structure");
  double v = zvGetScalar(zvGetField(prhs[0], 0, "fval"));
  zvCreateDoubleMatrix(5, 5, zvREAL);  // a temporary of the function
  if (nlhs >= 1) plhs[0] = zvCreateDoubleScalar(2 * v);
}

zvArray* report(double fval) {
  const char* names[] = {"phase", "fval"};
  zvArray* s = zvCreateStructMatrix(1, 1, 2, names);
  zvSetFieldByNumber(s, 0, 0, zvCreateString("rootlp"));
  zvSetFieldByNumber(s, 0, 1, zvCreateDoubleScalar(fval));
  return s;
}

TEST_F(CallsTest, CallZendraWithAFunctionThatAnswers) {
  zendra::register_function("orbeCallback", doubler);
  // Called from inside a host call, as the engine does during a solve.
  zendra::CallOutcome r = zendra::call([] {
    zvArray* in = report(21);
    zvArray* answer = nullptr;
    EXPECT_EQ(kivCallZendra(1, &answer, 1, &in, "orbeCallback"), 0);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(zvGetScalar(answer), 42.0);
    EXPECT_TRUE(zendra::last_callback_outcome().ok);
    // The function's own temporary went when it returned; the answer is a
    // temporary of this call.
    EXPECT_EQ(zendra::live_arrays(), 4u);  // report, its two values, answer
    zvDestroyArray(in);
  });
  EXPECT_TRUE(r.ok) << r.text;
  EXPECT_EQ(zendra::live_arrays(), 0u);  // the answer went with the enclosing call
}

TEST_F(CallsTest, CallZendraWithAFunctionThatRaisesReportsNoAnswer) {
  int after = 0;
  zendra::register_function("orbeCallback", [](int, zvArray** plhs, int, const zvArray* const*) {
    plhs[0] = zvCreateDoubleScalar(1);  // set before the error: must not reach the caller
    zvCreateString("scratch");
    kivErrMsgIdAndTxt("user:callback", "the callback failed");
  });
  zendra::CallOutcome r = zendra::call([&] {
    zvArray* in = report(1);
    zvArray* answer = reinterpret_cast<zvArray*>(&after);  // stale slot content
    EXPECT_EQ(kivCallZendra(1, &answer, 1, &in, "orbeCallback"), 1);
    EXPECT_EQ(answer, nullptr);
    ++after;  // the caller goes on: the error did not unwind through it
    zvDestroyArray(in);
  });
  EXPECT_TRUE(r.ok) << r.text;
  EXPECT_EQ(after, 1);
  EXPECT_EQ(zendra::last_callback_outcome().identifier, "user:callback");
  EXPECT_EQ(zendra::last_callback_outcome().text, "the callback failed");
  EXPECT_EQ(zendra::live_arrays(), 0u);
}

TEST_F(CallsTest, CallZendraWithAnUnknownNameOrNoAnswer) {
  zvArray* in = report(1);
  zvArray* answer = in;  // stale slot content is cleared
  EXPECT_EQ(kivCallZendra(1, &answer, 1, &in, "orbeCallback"), 1);
  EXPECT_EQ(answer, nullptr);
  EXPECT_EQ(zendra::last_callback_outcome().identifier, "zendra:undefinedFunction");
  EXPECT_EQ(zendra::last_callback_outcome().text, "Undefined function 'orbeCallback'.");

  // A function that sets no output gives no answer either.
  zendra::register_function("silent", [](int, zvArray**, int, const zvArray* const*) { zvCreateDoubleScalar(1); });
  EXPECT_EQ(kivCallZendra(1, &answer, 1, &in, "silent"), 1);
  EXPECT_EQ(answer, nullptr);
  EXPECT_EQ(zendra::last_callback_outcome().identifier, "zendra:missingOutput");
  // With no output asked for, whatever it leaves in its first slot goes.
  zendra::register_function("ans", [](int, zvArray** plhs, int, const zvArray* const*) {
    plhs[0] = zvCreateDoubleScalar(1);
  });
  EXPECT_EQ(kivCallZendra(0, nullptr, 1, &in, "ans"), 0);
  EXPECT_EQ(zendra::live_arrays(), 3u);  // only the input and its values
  zendra::unregister_function("ans");
  EXPECT_EQ(kivCallZendra(0, nullptr, 1, &in, "ans"), 1);
  zvDestroyArray(in);
  EXPECT_EQ(zendra::live_arrays(), 0u);
}

TEST_F(CallsTest, CallZendraByReference) {
  zendra::register_function("orbeCallback", doubler);
  zvPointer in = report(4);
  zvPointer slot[1] = {nullptr};
  const int one = 1;
  const char name[] = "orbeCallback    ";  // blank-padded: the blanks are not part of it
  EXPECT_EQ(KIVCALLZENDRA(&one, slot, &one, &in, name, 16), 0);
  ASSERT_TRUE(ZVISDOUBLE(&slot[0]));
  EXPECT_EQ(ZVGETNUMBEROFELEMENTS(&slot[0]), 1);
  double v = 0;
  zvDataPointer pr = ZVGETPR(&slot[0]);
  ZVCOPYPTRTOREAL8730(&pr, &v, &one);
  EXPECT_EQ(v, 8.0);
  EXPECT_EQ(KIVCALLZENDRA(&one, slot, &one, &in, name, 5), 1);  // "orbeC" is unknown
  EXPECT_EQ(slot[0], nullptr);
  ZVDESTROYARRAY(&in);
  zendra::reset();
}

TEST_F(CallsTest, ResetReturnsTheHostToItsStart) {
  zendra::register_function("f", doubler);
  zvCreateDoubleScalar(1);
  zvCalloc(1, 1);
  zendra::set_interrupt_pending(true);
  kivEvalString("grelk('update');");
  zendra::fail_add_field_at(1);
  zendra::reset();
  EXPECT_EQ(zendra::live_arrays(), 0u);
  EXPECT_EQ(zendra::live_blocks(), 0u);
  EXPECT_FALSE(wbIsInterruptPending());
  EXPECT_TRUE(zendra::commands().empty());
  zvArray* s = zvCreateStructMatrix(1, 1, 0, nullptr);
  EXPECT_EQ(zvAddField(s, "a"), 0);
  zvArray* answer = nullptr;
  EXPECT_EQ(kivCallZendra(1, &answer, 0, nullptr, "f"), 1);
  zvDestroyArray(s);
  // Resetting inside a call is refused: the call is still running.
  EXPECT_EQ(outcome_of([] { zendra::reset(); }), "zendra:resetInCall|The host cannot be reset inside a host call.");
}

}  // namespace

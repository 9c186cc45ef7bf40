// tests/platform/zendra_kit.h — fixture of the host tests: every test starts
// from a fresh host and must leave no fault behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/zendra/host.h"
#include "platform/zendra/zv.h"

class ZendraTest : public ::testing::Test {
 protected:
  void SetUp() override { zendra::reset(); }
  void TearDown() override {
    EXPECT_EQ(zendra::faults(), std::vector<std::string>{});
    zendra::reset();
  }
};

// Runs body as a host call and returns "identifier|text" of the error that
// ended it, or "ok".
template <class F>
std::string outcome_of(F&& body) {
  zendra::CallOutcome r = zendra::call(body);
  return r.ok ? std::string("ok") : r.identifier + "|" + r.text;
}

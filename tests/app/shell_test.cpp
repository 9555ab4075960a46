// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The game thread's body: a fatal error ends the game with a non-zero status
// and the end message, without running the engine shutdown; a normal end runs
// the shutdown once.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "app/shell.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/window_messages.h"

namespace fc {
namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.emplace(&clock_);
    SetEngineShutDown(false);
    TakeWindowMessages();
  }
  void TearDown() override {
    SetEngineRunning(false);
    SetEngineShutDown(false);
    owner_.reset();
  }
  static bool DestroyPosted() {
    auto m = TakeWindowMessages();
    return std::find(m.begin(), m.end(), WindowMessage::Destroy) != m.end();
  }
  VirtualClock clock_;
  // Fresh per case.
  std::optional<ScopedCoreParts> owner_;
};

TEST_F(ShellTest, FatalErrorEndsWithStatusOneAndSkipsTheShutdown) {
  testing::internal::CaptureStderr();
  int status = GameThreadBody([] { throw FatalError("Mouse ini file is broken."); }, nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("Mouse ini file is broken."), std::string::npos);
  EXPECT_FALSE(EngineRunning());
  EXPECT_FALSE(EngineShutDown());
  EXPECT_TRUE(DestroyPosted());
}

TEST_F(ShellTest, NormalEndRunsTheShutdownOnce) {
  bool ran = false;
  int status = GameThreadBody(nullptr, [&] {
    EXPECT_TRUE(EngineRunning());
    ran = true;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(EngineRunning());
  EXPECT_TRUE(EngineShutDown());
  EXPECT_TRUE(DestroyPosted());
  EngineShutdown();  // a second call does nothing
  EXPECT_TRUE(EngineShutDown());
}

}  // namespace
}  // namespace fc

// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The engine owner: while one lives every layer reaches its parts, on the
// owner's clock; once it is gone the layers' defaults answer again, so no
// call reaches a destroyed owner.
#include <gtest/gtest.h>

#include <functional>

#include "core/engine.h"
#include "core/events.h"
#include "game/engine_owner.h"

namespace fc {
namespace {

TEST(EngineOwner, EachLayerReachesTheOwnersPartWhileItLives) {
  struct Case {
    const char* layer;
    std::function<const void*(Engine&)> owned;
    std::function<const void*()> bound;
  };
  const Case cases[] = {
      {"core", [](Engine& e) { return &e.core; }, [] { return static_cast<const void*>(&BoundCore()); }},
      {"gfx", [](Engine& e) { return &e.gfx; }, [] { return static_cast<const void*>(&BoundGfx()); }},
      {"audio", [](Engine& e) { return &e.audio; }, [] { return static_cast<const void*>(&BoundAudio()); }},
      {"game", [](Engine& e) { return &e.game; }, [] { return static_cast<const void*>(&BoundGame()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    const void* owned = nullptr;
    {
      Engine engine;
      owned = c.owned(engine);
      EXPECT_EQ(c.bound(), owned);
    }
    EXPECT_NE(c.bound(), owned);
  }
}

TEST(EngineOwner, TheGameClockRunsOnTheOwnersClock) {
  VirtualClock clock{7000};
  Engine engine(&clock);
  StartGameClock();
  clock.Advance(250);
  EXPECT_EQ(DOB_GameClock(), 250u);
  SetEngineRunning(false);
}

}  // namespace
}  // namespace fc

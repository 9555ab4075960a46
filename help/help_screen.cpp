// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_screen.h"

#include <algorithm>

#include "core/engine.h"
#include "core/events.h"
#include "core/frame_size.h"
#include "game/game_parts.h"
#include "gfx/framebuffer.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_decoders.h"
#include "help/help_viewer.h"

namespace fc {

namespace {

constexpr uint32_t kScreenWidth = kFrameWidth, kScreenHeight = kFrameHeight;

// The whole help world into the back buffer.
void CopyWorldToScreen(const Framebuffer& world) {
  const ImageHandle screenImage = BoundGame().session.ScreenImage;
  uint16_t* screen = DOB_ImageLock(screenImage);
  if (!screen || !world.pixels) return;
  DOB_CopyRaw(world.pixels, world.pitch, screen, uint32_t(DOB_ImageGetPitch(screenImage)),
              std::min(world.width, kScreenWidth), std::min(world.height, kScreenHeight));
  DOB_ImageUnlock(screenImage);
}

}  // namespace

void RunHelpScreen(const std::string& firstPage, const HelpScreenHost& host) {
  const std::string previousScreen = host.activeScreenName ? host.activeScreenName() : std::string();
  if (host.activateScreen) host.activateScreen(kHelpResponseScreen);

  // A screen-sized world, so the view always lies inside it even when the
  // frame picture is missing or of another size.
  const ImageHandle frame = DOB_ImageLoad(kHelpFramePicture);
  auto world = std::make_unique<Framebuffer>(kScreenWidth, kScreenHeight);
  if (frame > 0) world->SetBackground(frame);
  // The help's world stands in for the session's while the pages show; the
  // session's own waits in `world` meanwhile and comes back after.
  Framebuffer& help = *world;
  GameSession& s = BoundGame().session;
  Framebuffer* keptSceneWorld = BoundGfx().scene.World;
  s.World.swap(world);
  BoundGfx().scene.World = &help;

  {
    uint16_t* view = help.pixels ? help.pixels + size_t(kHelpViewY) * help.width + kHelpViewX : nullptr;
    HelpViewer viewer({.view = view,
                       .rowPixels = help.width,
                       .width = kHelpViewWidth,
                       .height = kHelpViewHeight,
                       .firstPage = firstPage});
    for (;;) {
      const DobEvent event = DOB_WaitFrame();
      // The frame wait returns at once once the engine has stopped.
      if (!EngineRunning()) break;
      if (event == kQuitEvent) {
        DOB_PostEventWord(kQuitEvent);
        break;
      }
      if (viewer.Step(HelpCommandFromEvent(event))) break;
      CopyWorldToScreen(help);
    }
  }

  s.World.swap(world);
  BoundGfx().scene.World = keptSceneWorld;
  if (help.image > 0) DOB_ImageRelease(help.image);
  world.reset();
  if (frame > 0) DOB_ImageRelease(frame);
  s.BoyCommand = cmd::None;
  if (host.activateScreen) host.activateScreen(previousScreen);
}

}  // namespace fc

// The SDL window and its message loop on the main thread: the 640 x 480
// "Flitcatch" window, the video output that frames are shown through
// (platform/video_output_sdl.h), the 333 ms presentation timer, the arrow and hand cursors, and the
// translation of SDL events into WindowEvents calls (core/window_events.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/window_events.h"
#include "platform/video_output.h"

namespace fc {

struct WindowCallbacks {
  // Called once the window and its renderer exist, before the loop: creates
  // the display device over the given output and starts the game thread.
  // False ends the program (its own message has been shown).
  std::function<bool(VideoOutput& output)> start;
  // Copies the finished back buffer to the output (the display device).
  std::function<bool(VideoOutput& output, std::string& error)> present;
  // After the loop: releases the display device.
  std::function<void()> finish;
  // Makes the window procedure that the loop drives, once the window exists
  // and before `start`.
  std::function<std::unique_ptr<WindowEvents>(WindowHost& host)> makeEvents;
};

// Runs the window until the shutdown sequence ends the loop. Returns the
// process exit status: 1 at once, with one line on stderr, when no driver
// gives a visible window. SIGTERM, SIGINT and SIGHUP run the shutdown
// sequence as closing the window does (platform/shutdown_signals.h). `feedbackUrl` is opened by the menu's feedback region.
int RunSdlWindow(WindowCallbacks callbacks, const std::string& feedbackUrl);

// After SDL_Init: false when SDL fell back to a driver that shows nothing
// (offscreen, dummy) without one being asked for in SDL_VIDEODRIVER.
bool VisibleVideoDriver();

// Maps an SDL key (SDL_Keycode value) to the Windows virtual-key code the
// game uses; 0 for keys the game never sees.
int VirtualKeyFromSdl(int32_t sdlKeycode);

}  // namespace fc

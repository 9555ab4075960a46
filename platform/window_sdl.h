// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The SDL window and its message loop on the main thread: the "Flitcatch"
// window (a whole multiple of 640 x 480 that suits the desktop, resizable,
// fullscreen on F11 or Alt+Enter), the video output that frames are shown
// through (platform/video_output_sdl.h), the 333 ms presentation timer, the
// arrow and hand cursors, the sound keys' note over the frame, and the
// translation of SDL events (keys, the mouse mapped back to the frame, game
// controllers as keys) into WindowEvents calls (core/window_events.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/window_events.h"
#include "platform/shell_keys.h"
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

  // How the window starts.
  bool fullscreen = false;
  bool smooth = false;
  // A sound key (Ctrl+M, minus, plus) was pressed: returns the note to show
  // over the frame for a second ("" for none). Window thread.
  std::function<std::string(ShellKey key)> soundKey;
  // The player switched fullscreen on or off (to be remembered).
  std::function<void(bool fullscreen)> fullscreenChanged;
};

// Runs the window until the shutdown sequence ends the loop. Returns the
// process exit status: 1 at once, with one line on stderr, when no driver
// gives a visible window; 0 after the box that says the screen shows too
// few colours (platform/screen_colours.h). SIGTERM, SIGINT and SIGHUP run the shutdown
// sequence as closing the window does (platform/shutdown_signals.h). `feedbackUrl` is opened by the menu's feedback region.
int RunSdlWindow(WindowCallbacks callbacks, const std::string& feedbackUrl);

// After SDL_Init: false when SDL fell back to a driver that shows nothing
// (offscreen, dummy) without one being asked for in SDL_VIDEODRIVER.
bool VisibleVideoDriver();

// True when SDL is to open the window through Xlib: SDL_VIDEODRIVER (a
// comma-separated list, tried in order) names x11 first, or it is unset and
// DISPLAY is set (SDL tries X11 before Wayland). Only then is Xlib's compose
// table left empty for the start-up; Wayland's keyboard library would
// report the empty one as an error.
bool VideoThroughXlib(const char* videoDriver, const char* display);

// Maps an SDL key (SDL_Keycode value) to the Windows virtual-key code the
// game uses; 0 for keys the game never sees.
int VirtualKeyFromSdl(int32_t sdlKeycode);

}  // namespace fc

// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/touch_feed.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "core/engine.h"

namespace fc {

namespace {
constexpr SDL_TouchID kFeedTouchId = 0x7FEED;  // a touch device of its own
}  // namespace

std::unique_ptr<TouchFeed> TouchFeed::FromEnvironment() {
  const char* path = std::getenv("FLITCATCH_TOUCH_FEED");
  if (!path || !*path) return nullptr;
  // Without O_NONBLOCK a FIFO would hold the start until a writer came.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    WarnLine("flitcatch: the touch feed %s cannot be read: %s", path, std::strerror(errno));
    return nullptr;
  }
  LogLine("touch: feed %s open", path);
  return std::unique_ptr<TouchFeed>(new TouchFeed(fd));
}

TouchFeed::~TouchFeed() { ::close(fd_); }

bool TouchFeed::Parse(const std::string& line, Touch& touch) {
  std::istringstream in(line);
  std::string word;
  if (!(in >> word >> touch.finger >> touch.x >> touch.y)) return false;
  if (word == "down") touch.type = SDL_FINGERDOWN;
  else if (word == "move") touch.type = SDL_FINGERMOTION;
  else if (word == "up") touch.type = SDL_FINGERUP;
  else return false;
  return true;
}

void TouchFeed::Pump(const ToWindow& toWindow) {
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;  // nothing more now, or no writer
    partial_.append(buffer, size_t(n));
  }
  size_t end;
  while ((end = partial_.find('\n')) != std::string::npos) {
    const std::string line = partial_.substr(0, end);
    partial_.erase(0, end + 1);
    Touch touch;
    if (!Parse(line, touch)) continue;
    const auto [x, y] = toWindow(touch.x, touch.y);
    SDL_Event e{};
    e.type = touch.type;
    e.tfinger.timestamp = SDL_GetTicks();
    e.tfinger.touchId = kFeedTouchId;
    e.tfinger.fingerId = touch.finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = touch.type == SDL_FINGERUP ? 0.0f : 1.0f;
    SDL_PushEvent(&e);
  }
}

}  // namespace fc

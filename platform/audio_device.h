// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The one audio output device: an SDL audio device in 32-bit float stereo
// whose callback pulls the game's mix. Opened and closed by the sound layer
// (audio/sound.cpp) on the game thread; the render function then runs on
// SDL's audio thread until the device is closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace fc {

// Fills `frames` interleaved stereo float frames (left, right) at the device
// rate. Runs on the audio thread: it must not allocate or block.
using AudioRenderFn = void (*)(void* user, float* stereo, int frames);

class AudioDevice {
 public:
  // Opens the default output device, paused. The rate is the device's own
  // when it reports 44100 or 48000 Hz, else 48000 (SDL converts). Null, with
  // the reason in `error`, when no device can be opened.
  static std::unique_ptr<AudioDevice> Open(AudioRenderFn render, void* user, std::string& error);

  virtual ~AudioDevice() = default;

  // True once a device was closed with its callback stuck: what that
  // callback reads must then stay as it is until the process ends.
  static bool CallbackStuck();

  // The callbacks since the first device opened, and those that came more
  // than one and a half buffer lengths after the one before (an underrun
  // in the making). Any thread.
  struct Figures {
    uint64_t callbacks = 0;
    uint64_t late = 0;
  };
  static Figures CallbackFigures();

  virtual int SampleRate() const = 0;
  // Frames the device asks for per callback: the latency of a sound start.
  virtual int BufferFrames() const = 0;
  // The audio driver's name ("pulseaudio", "dummy", "disk").
  virtual std::string DriverName() const = 0;

  // Starts the callbacks. Closing (the destructor) stops them and waits for
  // a callback in progress to return, for a second at most: a callback
  // stuck longer is left running, and the process then ends (status 1) two
  // seconds later whatever the rest of the shutdown is doing, since SDL
  // would wait for that callback for ever.
  virtual void Start() = 0;
};

}  // namespace fc

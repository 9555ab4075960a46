// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/engine.h"
#include "platform/browser_page.h"

namespace fc {

namespace {

// 2048 frames is 43 ms at 48 kHz (46 ms at 44.1 kHz, the buffer SDL_mixer
// games usually ask for): a net swish starts at most two buffers after the
// frame that asked for it, and the audio thread wakes 23 times a second.
// Each wake-up costs more than mixing a buffer, so on a machine without
// much to spare the sound takes a quarter of what 512 frames would.
// In the browser the callback runs on the page's own thread, between the
// page's other work (input, the canvas, the console): 4096 frames (85 ms)
// ride out a pause of that thread that 2048 would not.
constexpr int kBufferFrames = kInBrowser ? 4096 : 2048;

// Closing waits this long for a callback in progress; one that is still
// running then is stuck, and SDL would wait for it for ever (in the close
// and again in SDL_Quit). The device is then left open, and the rest of the
// shutdown gets kLeaveAfterMs before the process ends without it.
constexpr int kCloseWaitMs = 1000;
constexpr int kLeaveAfterMs = 2000;

std::atomic<bool> g_callbackStuck{false};
std::atomic<uint64_t> g_callbacks{0};
std::atomic<uint64_t> g_lateCallbacks{0};

void LeaveSoonWithoutTheAudioThread() {
  g_callbackStuck.store(true);
  WarnLine("flitcatch: the audio thread is stuck; the program ends without it");
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(kLeaveAfterMs));
    std::fflush(nullptr);
    std::_Exit(1);
  }).detach();
}

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice(AudioRenderFn render, void* user) : render_(render), user_(user) {}

  ~SdlAudioDevice() override {
    // From here on a callback only writes silence; wait for one that is
    // still inside the render to come out.
    closing_.store(true);
    for (int waited = 0; inCallback_.load() != 0; ++waited) {
      if (waited == kCloseWaitMs) {
        LeaveSoonWithoutTheAudioThread();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (id_ != 0) SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // The object exists before the device opens, so SDL's user pointer is the
  // object itself and the callback never sees a half-made device.
  bool OpenDefault(int rate, std::string& error) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware takes, so
    // the mixer always sees float stereo at the rate asked for.
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
    if (id_ == 0) {
      error = SDL_GetError();
      return false;
    }
    return true;
  }

  int SampleRate() const override { return spec_.freq; }
  int BufferFrames() const override { return spec_.samples; }
  std::string DriverName() const override {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
  }
  void Start() override { SDL_PauseAudioDevice(id_, 0); }

 private:
  static void Callback(void* self, Uint8* stream, int len) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->inCallback_.fetch_add(1);
    device->CountCallback();
    if (device->closing_.load()) {
      std::memset(stream, 0, static_cast<size_t>(len));
    } else {
      device->render_(device->user_, reinterpret_cast<float*>(stream),
                      len / static_cast<int>(2 * sizeof(float)));
    }
    device->inCallback_.fetch_sub(1);
  }

  // Only the audio thread runs callbacks, one at a time.
  void CountCallback() {
    const auto now = std::chrono::steady_clock::now();
    g_callbacks.fetch_add(1, std::memory_order_relaxed);
    if (spec_.freq > 0 && lastCallback_.time_since_epoch().count() != 0) {
      const double gapMs = std::chrono::duration<double, std::milli>(now - lastCallback_).count();
      if (gapMs > 1.5 * 1000.0 * spec_.samples / spec_.freq) g_lateCallbacks.fetch_add(1, std::memory_order_relaxed);
    }
    lastCallback_ = now;
  }

  AudioRenderFn render_;
  void* user_;
  std::chrono::steady_clock::time_point lastCallback_{};
  std::atomic<bool> closing_{false};
  std::atomic<int> inCallback_{0};
  SDL_AudioDeviceID id_ = 0;
  SDL_AudioSpec spec_{};
};

// libasound prints its complaints on stderr itself (eight lines on a
// machine without a sound card) before SDL can report the failure. SDL
// loads the library at run time, so it is reached the same way here and
// told to send them to the log instead.
void AlsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  LogLine("alsa: %s (%s:%d %s, error %d)", text, file ? file : "", line, function ? function : "", err);
}

void RouteAlsaMessages() {
  // A browser has no libasound, and a program linked without dynamic
  // loading ends at its first dlopen.
  if constexpr (kInBrowser) return;
  static const bool done = [] {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
      if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&AlsaToLog);
      // Kept loaded: the handler must outlive every later use by SDL.
    }
    return true;
  }();
  (void)done;
}

}  // namespace

bool AudioDevice::CallbackStuck() { return g_callbackStuck.load(); }

AudioDevice::Figures AudioDevice::CallbackFigures() {
  return Figures{g_callbacks.load(std::memory_order_relaxed), g_lateCallbacks.load(std::memory_order_relaxed)};
}

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioRenderFn render, void* user, std::string& error) {
  RouteAlsaMessages();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // The device's own rate spares SDL a second resampling stage; drivers
  // that cannot tell (ALSA, dummy, disk) get 48 kHz.
  int rate = 48000;
  SDL_AudioSpec preferred;
  char* name = nullptr;
  if (SDL_GetDefaultAudioInfo(&name, &preferred, 0) == 0) {
    if (preferred.freq == 44100 || preferred.freq == 48000) rate = preferred.freq;
    SDL_free(name);
  }
  // From here on the object owns the subsystem reference.
  auto device = std::make_unique<SdlAudioDevice>(render, user);
  if (!device->OpenDefault(rate, error)) return nullptr;
  return device;
}

}  // namespace fc

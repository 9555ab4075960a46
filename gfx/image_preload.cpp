#include "gfx/image_preload.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "gfx/display.h"
#include "res/data_blocks.h"

namespace fc {

namespace {

struct Entry {
  std::string name;
  enum class State { Queued, Decoding, Ready, Failed } state = State::Queued;
  std::unique_ptr<DisplaySurface> surface;
};

class Preloader {
 public:
  ~Preloader() { Stop(); }

  void Preload(const std::vector<std::string>& names) {
    std::vector<std::unique_ptr<DisplaySurface>> dropped;  // freed outside the lock
    {
      std::lock_guard<std::mutex> lock(mutex_);
      std::vector<std::string> wanted = names;
      std::deque<Entry> kept;
      for (Entry& e : entries_) {
        auto it = std::find(wanted.begin(), wanted.end(), e.name);
        if (it != wanted.end() || e.state == Entry::State::Decoding) {
          if (it != wanted.end()) wanted.erase(it);
          kept.push_back(std::move(e));
        } else if (e.surface) {
          dropped.push_back(std::move(e.surface));
        }
      }
      entries_ = std::move(kept);
      for (std::string& name : wanted) {
        entries_.emplace_back();
        entries_.back().name = std::move(name);
      }
      if (!worker_.joinable() && !entries_.empty()) worker_ = std::thread([this] { Work(); });
    }
    changed_.notify_all();
  }

  std::unique_ptr<DisplaySurface> Take(const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.name == name && e.state != Entry::State::Failed;
      });
      if (it == entries_.end()) {
        // A name that did not decode is loaded by the caller, which logs why.
        auto failed = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
        if (failed != entries_.end()) entries_.erase(failed);
        return nullptr;
      }
      if (it->state == Entry::State::Queued) {
        entries_.erase(it);  // not begun: decoding it here is as quick
        return nullptr;
      }
      if (it->state == Entry::State::Ready) {
        std::unique_ptr<DisplaySurface> surface = std::move(it->surface);
        entries_.erase(it);
        return surface;
      }
      changed_.wait(lock);
    }
  }

  void WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] {
      return std::none_of(entries_.begin(), entries_.end(), [](const Entry& e) {
        return e.state == Entry::State::Queued || e.state == Entry::State::Decoding;
      });
    });
  }

  void Stop() {
    std::deque<Entry> dropped;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(entries_);
    stopping_ = false;
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      auto it = std::find_if(entries_.begin(), entries_.end(),
                             [](const Entry& e) { return e.state == Entry::State::Queued; });
      if (it == entries_.end()) {
        changed_.wait(lock);
        continue;
      }
      it->state = Entry::State::Decoding;
      const std::string name = it->name;
      lock.unlock();
      std::unique_ptr<DisplaySurface> surface;
      DataBlockView block;
      const bool decoded = FindDataBlock(ToResourceName(name), block) &&
                           CDisplay::DecodeSurfaceUnlocked(surface, block.data, block.size);
      lock.lock();
      // Entries are only erased once they are not being decoded, so the one
      // this worker marked is still there.
      for (Entry& e : entries_) {
        if (e.name == name && e.state == Entry::State::Decoding) {
          e.state = decoded ? Entry::State::Ready : Entry::State::Failed;
          e.surface = std::move(surface);
          break;
        }
      }
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Entry> entries_;
  std::thread worker_;
  bool stopping_ = false;
};

Preloader& ThePreloader() {
  static Preloader preloader;
  return preloader;
}

}  // namespace

void PreloadImages(const std::vector<std::string>& names) { ThePreloader().Preload(names); }

std::unique_ptr<DisplaySurface> TakePreloadedImage(const std::string& name) { return ThePreloader().Take(name); }

void WaitForImagePreload() { ThePreloader().WaitIdle(); }

void StopImagePreload() { ThePreloader().Stop(); }

}  // namespace fc

// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Data blocks decoded ahead on a worker thread of its own, for the pictures
// (gfx/image_preload.h) and the sounds (audio/sound_preload.h) of the next
// level: the owner names what it will load while the player is still
// elsewhere, and the load takes the prepared result in place of decoding it
// (waiting for one under way; one not begun is left to the load, which is
// as quick). A name listed twice is prepared twice, for two loads. The
// decode function runs on the worker and must touch no lock the loads hold;
// what it throws only marks the name as not decoded.
// Ask, Take, WaitIdle and Stop come from one thread (the game thread).
#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/ranked_mutex.h"

namespace fc {

// True on the decode-ahead workers: what they read is read ahead of need,
// never waited for by the screen being shown.
inline thread_local bool t_onDecodeAheadWorker = false;
inline bool OnDecodeAheadWorker() { return t_onDecodeAheadWorker; }

// Result: a smart pointer to the decoded data; null means "did not decode".
template <typename Result>
class DecodeAhead {
 public:
  explicit DecodeAhead(std::function<Result(const std::string&)> decode) : decode_(std::move(decode)) {}
  ~DecodeAhead() { Stop(); }
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // These names are what will be loaded next: the worker decodes them in
  // this order, and results for names the list leaves out are freed.
  void Ask(const std::vector<std::string>& names) {
    std::deque<Entry> dropped;  // freed outside the lock
    {
      std::lock_guard<RankedMutex> lock(mutex_);
      std::vector<std::string> wanted = names;
      std::deque<Entry> kept;
      for (Entry& e : entries_) {
        auto it = std::find(wanted.begin(), wanted.end(), e.name);
        if (it != wanted.end()) {
          wanted.erase(it);
          kept.push_back(std::move(e));
        } else if (e.state == State::Decoding) {
          kept.push_back(std::move(e));  // the worker still writes it; freed when the next list or Stop comes
        } else {
          dropped.push_back(std::move(e));
        }
      }
      entries_ = std::move(kept);
      for (std::string& name : wanted) {
        entries_.emplace_back();
        entries_.back().name = std::move(name);
      }
      if (!worker_.joinable() && !entries_.empty()) worker_ = std::thread([this] {
        t_onDecodeAheadWorker = true;
        Work();
      });
    }
    changed_.notify_all();
  }

  // The prepared result for the name, or null: none asked for, not begun,
  // or it did not decode. Each result is taken once.
  Result Take(const std::string& name) {
    Result result{};
    {
      std::unique_lock<RankedMutex> lock(mutex_);
      for (;;) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
          return e.name == name && e.state != State::Failed;
        });
        if (it == entries_.end()) {
          auto failed = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
          if (failed != entries_.end()) entries_.erase(failed);
          break;
        }
        if (it->state == State::Decoding) {
          changed_.wait(lock);
          continue;
        }
        if (it->state == State::Ready) result = std::move(it->result);
        entries_.erase(it);
        break;
      }
    }
    return result;
  }

  // Waits until the worker has nothing left to decode.
  void WaitIdle() {
    std::unique_lock<RankedMutex> lock(mutex_);
    changed_.wait(lock, [this] {
      return std::none_of(entries_.begin(), entries_.end(),
                          [](const Entry& e) { return e.state == State::Queued || e.state == State::Decoding; });
    });
  }

  // Frees every result and ends the worker; a later Ask starts it again.
  void Stop() {
    {
      std::lock_guard<RankedMutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    std::deque<Entry> dropped;
    std::lock_guard<RankedMutex> lock(mutex_);
    dropped.swap(entries_);
    stopping_ = false;
  }

 private:
  enum class State { Queued, Decoding, Ready, Failed };
  struct Entry {
    std::string name;
    State state = State::Queued;
    Result result{};
  };

  void Work() {
    std::unique_lock<RankedMutex> lock(mutex_);
    while (!stopping_) {
      auto it = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.state == State::Queued; });
      if (it == entries_.end()) {
        changed_.wait(lock);
        continue;
      }
      it->state = State::Decoding;
      const std::string name = it->name;
      lock.unlock();
      Result result{};
      try {
        result = decode_(name);
      } catch (...) {
        // Left to the load, which decodes it again and fails as it would
        // have without the worker.
      }
      lock.lock();
      // An entry is erased only once it is not being decoded: the first one
      // of this name that is marked so is the one this worker took.
      for (Entry& e : entries_) {
        if (e.name == name && e.state == State::Decoding) {
          e.state = result ? State::Ready : State::Failed;
          e.result = std::move(result);
          break;
        }
      }
      changed_.notify_all();
    }
  }

  const std::function<Result(const std::string&)> decode_;
  RankedMutex mutex_{LockRank::DecodeAhead, "decode-ahead worker"};
  std::condition_variable_any changed_;
  std::deque<Entry> entries_;
  std::thread worker_;
  bool stopping_ = false;
};

}  // namespace fc

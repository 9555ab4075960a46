// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// ireg_stream and oreg_stream: the streams over the game's saved values (the
// player list "users_list"), kept in the value store of platform/value_store.h
// instead of in data blocks or disk files. Game thread only.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "res/mem_stream_buf.h"

namespace fc {

// A saved value never holds more than this many bytes.
constexpr size_t kSavedValueMaxBytes = 1024;

// True for the names that live in the value store ("users_list"), compared
// ignoring case.
bool IsRegistryName(const std::string& name);

// A copy of one saved value, owned by the stream.
class ireg_stream : public std::istream {
 public:
  ireg_stream();
  ireg_stream(const ireg_stream&) = delete;
  ireg_stream& operator=(const ireg_stream&) = delete;

  // Reads the value under the converted name ('/' to '\', blank to '_').
  // False when it is missing, unreadable or longer than 1024 bytes.
  bool read_value(const std::string& name);

  mem_stream_buf& buffer() { return buf_; }

 private:
  mem_stream_buf buf_;
};

// Collects up to 1024 bytes and stores them as the value when the stream is
// destroyed, replacing the old value as a whole; nothing is stored before.
// Writing past 1024 bytes fails and puts the stream in its failure state.
class oreg_stream : public std::ostream {
 public:
  oreg_stream();
  oreg_stream(const oreg_stream&) = delete;
  oreg_stream& operator=(const oreg_stream&) = delete;
  ~oreg_stream() override;

  // False when the store can be neither opened nor created, with the
  // reason in *why when given.
  bool open_value(const std::string& name, std::string* why = nullptr);

  // Stores the bytes written so far now instead of at destruction (which
  // then stores nothing more). False when the value could not be written;
  // the old value then stays and *why (when given) says why.
  bool store(std::string* why = nullptr);

  mem_stream_buf& buffer() { return buf_; }

 private:
  mem_stream_buf buf_;
  std::string valueName_;
  bool storeOpen_ = false;
  bool stored_ = false;
};

}  // namespace fc

// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scores/player_list.h"

#include <cstdio>
#include <cstring>

#include "platform/user_dirs.h"
#include "res/streams.h"

namespace fc {

// Any fixed bytes serve; they only keep the table from being plain text.
const std::array<uint8_t, kScrambleKeyBytes> kScrambleKey = {
    0x5A, 0x13, 0xC7, 0x2E, 0x91, 0x4B, 0xE8, 0x06, 0x7D, 0xB2, 0x39, 0xF4, 0x60, 0xAD, 0x1F,
    0x83, 0xD6, 0x28, 0x75, 0xCA, 0x0B, 0x9E, 0x44, 0xF1, 0x37, 0x6C, 0xB9, 0x02, 0xE5, 0x58};

namespace {

constexpr char kNameEnd = '|';
constexpr char kScoreEnd = '#';
constexpr char kListEnd = '*';

bool IsNameByte(uint8_t c) { return (c >= 'A' && c <= 'Z') || c == ' '; }

}  // namespace

PlayerList DefaultPlayers() {
  return {{"BOLO", 30},   {"PIMKA", 20}, {"RUFO", 20},  {"GENKU", 20},  {"ZANTIR", 10},
          {"MOPSE", 10},  {"LUDRA", 10}, {"FIKO", 10},  {"WORBIN", 10}, {"JUSTO", 10}};
}

void ScrambleList(uint8_t* block, size_t size) {
  for (size_t i = 0; i < size; ++i) block[i] ^= kScrambleKey[i % kScrambleKeyBytes];
}

std::string WithoutLeaders(const std::string& name) {
  size_t cut = name.find(" .");
  return cut == std::string::npos ? name : name.substr(0, cut);
}

StoredList EncodePlayers(const PlayerList& list) {
  StoredList block{};
  std::string text;
  for (const PlayerRecord& p : list) {
    text += WithoutLeaders(p.name);
    text += kNameEnd;
    text += std::to_string(p.score);
    text += kScoreEnd;
  }
  text += kListEnd;
  // Ten names of 12 letters and 11-character scores take 250 bytes; a list
  // built some other way is cut so that the "*" and the zero byte stay.
  if (text.size() > kStoredListBytes - 1) {
    text.resize(kStoredListBytes - 2);
    text += kListEnd;
  }
  std::memcpy(block.data(), text.data(), text.size());
  ScrambleList(block.data(), block.size());
  return block;
}

std::optional<PlayerList> DecodePlayers(const uint8_t* bytes, size_t size) {
  if (!bytes || size != kStoredListBytes) return std::nullopt;
  StoredList block;
  std::memcpy(block.data(), bytes, kStoredListBytes);
  ScrambleList(block.data(), block.size());

  PlayerList list;
  size_t at = 0;
  // Every read below checks at < end first: nothing past the block is seen.
  const size_t end = block.size();
  while (true) {
    if (at < end && block[at] == kListEnd) break;
    if (list.size() == kPlayerCount) return std::nullopt;  // more than ten entries
    PlayerRecord p;
    while (at < end && block[at] != kNameEnd) {
      if (!IsNameByte(block[at]) || p.name.size() == kPlayerNameMax) return std::nullopt;
      p.name += static_cast<char>(block[at++]);
    }
    if (at == end) return std::nullopt;
    ++at;  // the "|"
    bool negative = false;
    if (at < end && block[at] == '-') {
      negative = true;
      ++at;
    }
    // In 64 bits, so that a value beyond 32 bits is seen, not wrapped.
    int64_t value = 0;
    size_t digits = 0;
    while (at < end && block[at] >= '0' && block[at] <= '9') {
      value = value * 10 + (block[at++] - '0');
      if (++digits > 10) return std::nullopt;
    }
    if (digits == 0 || at == end || block[at] != kScoreEnd) return std::nullopt;
    ++at;  // the "#"
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    p.score = static_cast<int32_t>(value);
    // The game only ever inserts in order, best first.
    if (!list.empty() && p.score > list.back().score) return std::nullopt;
    list.push_back(std::move(p));
  }
  // The "*" must be followed by the terminating zero inside the block.
  if (at + 1 >= end || block[at + 1] != 0) return std::nullopt;
  if (list.size() != kPlayerCount) return std::nullopt;
  return list;
}

void LoadPlayers(PlayerList& list) {
  list.clear();
  list.reserve(kPlayerCount + 1);
  StoredList stored{};
  size_t got = 0;
  int handle = DOB_StreamOpen(kPlayerListName);
  if (handle > 0) {
    got = static_cast<size_t>(DOB_StreamRead(handle, stored.data(), static_cast<int>(stored.size())));
    // A value longer than the block does not fit the stored form either.
    uint8_t extra;
    if (got == stored.size() && DOB_StreamRead(handle, &extra, 1) != 0) got = 0;
    DOB_StreamClose(handle);
  }
  std::optional<PlayerList> saved = DecodePlayers(stored.data(), got);
  if (saved) {
    list = std::move(*saved);
  } else {
    list = DefaultPlayers();
  }
  list.reserve(kPlayerCount + 1);
}

int InsertScore(PlayerList& list, int32_t score) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].score < score) {
      list.insert(list.begin() + static_cast<ptrdiff_t>(i), PlayerRecord{"_", score});
      list.pop_back();
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool SavePlayers(PlayerList& list) {
  for (PlayerRecord& p : list) p.name = WithoutLeaders(p.name);
  const StoredList block = EncodePlayers(list);
  int handle = DOB_StreamCreate(kPlayerListName);
  bool saved = handle > 0;
  if (saved) {
    DOB_StreamWrite(handle, block.data(), static_cast<int>(block.size()));
    saved = DOB_StreamClose(handle) == 1;
  }
  // Without a home folder nothing is kept, which has been said once already.
  if (!saved && !UserDataHome().empty()) {
    std::fprintf(stderr, "flitcatch: the hi-score table could not be saved (%s); the old one is kept\n",
                 DOB_StreamLastError().empty() ? "the store is not available" : DOB_StreamLastError().c_str());
  }
  return saved;
}

}  // namespace fc

// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The table of the ten best players, kept between runs as the saved value
// "users_list": reading it (or making the default table), placing a new
// score, and writing it back. The hi-score screen is the only caller; game
// thread only.
//
// Stored form: exactly 1024 bytes. Unscrambled they hold the text
// NAME|score#NAME|score#...*\0 followed by zeros; every byte is scrambled by
// exclusive or with kScrambleKey[i mod 30]. A stored value is never trusted:
// anything that does not follow this form gives the default table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fc {

struct PlayerRecord {
  std::string name;  // A to Z and blanks, at most 12; may be empty
  int32_t score = 0;

  bool operator==(const PlayerRecord&) const = default;
};

// Best first; the game keeps it at kPlayerCount entries.
using PlayerList = std::vector<PlayerRecord>;

constexpr size_t kPlayerCount = 10;
constexpr size_t kPlayerNameMax = 12;
constexpr size_t kStoredListBytes = 1024;
constexpr const char* kPlayerListName = "users_list";

// The fixed key the stored block is scrambled with.
constexpr size_t kScrambleKeyBytes = 30;
extern const std::array<uint8_t, kScrambleKeyBytes> kScrambleKey;

using StoredList = std::array<uint8_t, kStoredListBytes>;

// BOLO 30, PIMKA, RUFO, GENKU 20, ZANTIR ... JUSTO 10.
PlayerList DefaultPlayers();

// Exclusive or with the key, in place; applying it twice restores the block.
void ScrambleList(uint8_t* block, size_t size);

// The scrambled block of a list (names cut at their dot leaders as
// SavePlayers does, without changing the list).
StoredList EncodePlayers(const PlayerList& list);

// The list a stored value holds, or nothing when the value does not follow
// the stored form: not exactly 1024 bytes, no "*" and zero byte, an entry
// without "|" or "#", a name over 12 characters or with anything but A to Z
// and blanks, a score without digits or beyond 32 bits, other than ten
// entries, or entries out of order. Reads only bytes[0 .. size).
std::optional<PlayerList> DecodePlayers(const uint8_t* bytes, size_t size);

// Empties the list and fills it from the saved value, or with the default
// list when there is none or it cannot be trusted.
void LoadPlayers(PlayerList& list);

// Places the score with the placeholder name "_" at the first entry with a
// strictly lower score and drops the last entry: its index, or -1 (list
// unchanged) when the score does not enter.
int InsertScore(PlayerList& list, int32_t score);

// Cuts every name at its first blank-dot pair (the dot leaders the screen
// adds) and writes the list as the saved value, replacing the old one as a
// whole. False when it could not be written: the old value stays and one
// line on stderr says why (none without a home folder, which
// platform/user_dirs.h reports once).
bool SavePlayers(PlayerList& list);

// The name without the dot leaders: cut at the first blank followed by a dot.
std::string WithoutLeaders(const std::string& name);

}  // namespace fc

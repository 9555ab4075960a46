// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The player table: placing a score, the stored block (text form and
// scrambling) through the real file, stored values that do not follow the
// form, a save that cannot be written, and saves killed at random moments.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>

#include "platform/value_store.h"
#include "scores/player_list.h"
#include "tests/scores/scores_env.h"

namespace fc {
namespace {

using test::ScoresTest;

// The text form of a block (unscrambled, up to the zero byte).
std::string TextOf(const StoredList& block) {
  StoredList plain = block;
  ScrambleList(plain.data(), plain.size());
  return std::string(reinterpret_cast<const char*>(plain.data()));
}

// A stored block holding exactly this text (scrambled, zeros after it).
std::vector<uint8_t> BlockOf(const std::string& text, size_t size = kStoredListBytes) {
  std::vector<uint8_t> block(size, 0);
  std::memcpy(block.data(), text.data(), std::min(text.size(), size));
  ScrambleList(block.data(), block.size());
  return block;
}

const char* const kDefaultText =
    "BOLO|30#PIMKA|20#RUFO|20#GENKU|20#ZANTIR|10#MOPSE|10#LUDRA|10#FIKO|10#WORBIN|10#JUSTO|10#*";

TEST(PlayerList, ScoresArePlacedBelowEqualOnes) {
  struct Case {
    int32_t score;
    int index;
    const char* below;  // name now after the new entry; "" when it does not enter
  };
  const Case cases[] = {
      {31, 0, "BOLO"},   {30, 1, "PIMKA"}, {25, 1, "PIMKA"}, {21, 1, "PIMKA"},
      {20, 4, "ZANTIR"}, {11, 4, "ZANTIR"}, {10, -1, ""},    {0, -1, ""},
      {-5, -1, ""},      {INT32_MIN, -1, ""}, {INT32_MAX, 0, "BOLO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    PlayerList list = DefaultPlayers();
    EXPECT_EQ(InsertScore(list, c.score), c.index);
    ASSERT_EQ(list.size(), kPlayerCount);
    if (c.index < 0) {
      EXPECT_EQ(list, DefaultPlayers());
      continue;
    }
    EXPECT_EQ(list[c.index], (PlayerRecord{"_", c.score}));
    EXPECT_EQ(list[c.index + 1].name, c.below);
    EXPECT_EQ(list.back().name, "WORBIN") << "JUSTO is dropped";
  }
  PlayerList empty;
  EXPECT_EQ(InsertScore(empty, 5), -1);
}

TEST(PlayerList, TheStoredBlockIsTheScrambledTextForm) {
  const StoredList block = EncodePlayers(DefaultPlayers());
  EXPECT_EQ(TextOf(block), kDefaultText);
  StoredList plain = block;
  ScrambleList(plain.data(), plain.size());
  for (size_t i = std::strlen(kDefaultText); i < plain.size(); ++i) ASSERT_EQ(plain[i], 0) << i;
  // Scrambled: the names are not readable in the file, and every byte i was
  // combined with key byte i mod 30 (the zeros show the key itself).
  std::string raw(block.begin(), block.end());
  EXPECT_EQ(raw.find("BOLO"), std::string::npos);
  for (size_t i = 1000; i < 1024; ++i) EXPECT_EQ(block[i], kScrambleKey[i % 30]) << i;
}

TEST_F(ScoresTest, TablesSurviveTheRealFile) {
  struct Case {
    const char* what;
    PlayerRecord changed;  // replaces entry 3
    const char* storedName;
  };
  const Case cases[] = {
      {"blanks inside a name", {"ANN  MARIE", 20}, "ANN  MARIE"},
      {"dot leaders are cut off", {"TOM . . . . .", 20}, "TOM"},
      {"one pair of leaders is cut off too", {"TOM .", 20}, "TOM"},
      {"a trailing blank stays, leaders go", {"TOM  . . .", 20}, "TOM "},
      {"an empty name", {"", 20}, ""},
      {"twelve letters", {"ABCDEFGHIJKL", 20}, "ABCDEFGHIJKL"},
      {"five-digit score", {"MAX", 20}, "MAX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerList list = DefaultPlayers();
    list[3] = c.changed;
    ASSERT_TRUE(SavePlayers(list));
    EXPECT_EQ(list[3].name, c.storedName) << "the list itself loses its leaders too";
    EXPECT_EQ(std::filesystem::file_size(StoreFile()), kStoredListBytes);
    PlayerList back{{"LEFT OVER", 1}};
    LoadPlayers(back);
    PlayerList expected = DefaultPlayers();
    expected[3] = {c.storedName, c.changed.score};
    EXPECT_EQ(back, expected);
  }
  // The empty name is "|" right after the previous "#".
  PlayerList list = DefaultPlayers();
  list[3].name = "";
  EXPECT_NE(TextOf(EncodePlayers(list)).find("RUFO|20#|20#ZANTIR"), std::string::npos);
}

TEST_F(ScoresTest, NothingSavedYetGivesTheDefaultTable) {
  PlayerList list{{"X", 1}};
  LoadPlayers(list);
  EXPECT_EQ(list, DefaultPlayers());
}

// Stored values that do not follow the form. Each goes through the decoder
// in a heap block of exactly its size (so a read past it is an ASan error)
// and through the real file.
TEST_F(ScoresTest, UntrustworthyStoredValuesGiveTheDefaultTable) {
  const std::string tail = "PIMKA|20#RUFO|20#GENKU|20#ZANTIR|10#MOPSE|10#LUDRA|10#FIKO|10#WORBIN|10#JUSTO|10#*";
  const std::string nine = "PIMKA|20#RUFO|20#GENKU|20#ZANTIR|10#MOPSE|10#LUDRA|10#FIKO|10#WORBIN|10#*";
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
  };
  std::vector<uint8_t> plainText(kStoredListBytes, 0);
  std::memcpy(plainText.data(), kDefaultText, std::strlen(kDefaultText));
  std::vector<uint8_t> noZero = BlockOf(std::string(kStoredListBytes, 'A'));
  std::vector<uint8_t> allEntries;
  {
    std::string many;
    while (many.size() < kStoredListBytes) many += "A|1#";
    allEntries = BlockOf(many);
  }
  const Case cases[] = {
      {"missing |", BlockOf("BOLO30#" + tail)},
      {"missing #", BlockOf("BOLO|30" + tail)},
      {"missing *", BlockOf(std::string(kDefaultText, std::strlen(kDefaultText) - 1))},
      {"* without its zero byte", BlockOf(std::string(kDefaultText) + "JUNK")},
      {"no zero byte in the whole block", noZero},
      {"entries up to the last byte", allEntries},
      {"a name of 13 letters", BlockOf("ABCDEFGHIJKLM|30#" + tail)},
      {"a lower-case name", BlockOf("bolo|30#" + tail)},
      {"a dot in a name", BlockOf("BO.LO|30#" + tail)},
      {"a byte above 127 in a name", BlockOf("BO\xC3\x9CLO|30#" + tail)},
      {"a line feed in a name", BlockOf("BO\nLO|30#" + tail)},
      {"a score of 2^31", BlockOf("BOLO|2147483648#" + tail)},
      {"a score below -2^31", BlockOf("BOLO|-2147483649#" + tail)},
      {"a score of 20 digits", BlockOf("BOLO|99999999999999999999#" + tail)},
      {"a score without digits", BlockOf("BOLO|#" + tail)},
      {"a sign alone", BlockOf("BOLO|-#" + tail)},
      {"junk after the digits", BlockOf("BOLO|30x#" + tail)},
      {"nine entries", BlockOf("BOLO|30#" + nine)},
      {"eleven entries", BlockOf("BOLO|30#AAA|30#" + tail)},
      {"out of order", BlockOf("BOLO|10#" + tail)},
      {"an empty value", {}},
      {"one byte", BlockOf(kDefaultText, 1)},
      {"1023 bytes", BlockOf(kDefaultText, kStoredListBytes - 1)},
      {"never scrambled", plainText},
      {"all zeros", std::vector<uint8_t>(kStoredListBytes, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[std::max<size_t>(c.block.size(), 1)]);
    if (!c.block.empty()) std::memcpy(exact.get(), c.block.data(), c.block.size());
    EXPECT_FALSE(DecodePlayers(exact.get(), c.block.size()).has_value());

    ASSERT_TRUE(ValueStoreWrite(kPlayerListName, c.block.data(), c.block.size()));
    PlayerList list;
    LoadPlayers(list);
    EXPECT_EQ(list, DefaultPlayers());
    // The next save writes a good table again.
    list[0].name = "NEW";
    ASSERT_TRUE(SavePlayers(list));
    LoadPlayers(list);
    EXPECT_EQ(list[0].name, "NEW");
  }
  // A value longer than the block is refused by the store itself.
  std::vector<uint8_t> longer = BlockOf(kDefaultText, kStoredListBytes + 1);
  EXPECT_FALSE(DecodePlayers(longer.data(), longer.size()).has_value());
  ASSERT_TRUE(ValueStoreWrite(kPlayerListName, longer.data(), longer.size()));
  PlayerList list;
  LoadPlayers(list);
  EXPECT_EQ(list, DefaultPlayers());

  // The limits themselves are good values.
  std::vector<uint8_t> limits = BlockOf("ABCDEFGHIJKL|2147483647#" + nine.substr(0, nine.size() - 1) +
                                        "LAST|-2147483648#*");
  auto decoded = DecodePlayers(limits.data(), limits.size());
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->front(), (PlayerRecord{"ABCDEFGHIJKL", INT32_MAX}));
  EXPECT_EQ(decoded->back(), (PlayerRecord{"LAST", INT32_MIN}));
}

// Random damage to a good block, in the style of a fuzz run: whatever the
// decoder accepts is a table the game could have written, and it never reads
// outside the block (each block lies in a heap buffer of exactly its size).
TEST(PlayerList, DamagedBlocksAreRefusedOrWhole) {
  std::mt19937 random(777);
  const std::string good = kDefaultText;
  const char alphabet[] = "AZ |#*-09.\0\x7F\xFF";
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string text = good;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < changes; ++k) {
      const size_t at = random() % (text.size() + 8);
      const char c = alphabet[random() % (sizeof alphabet - 1)];
      if (at < text.size() && random() % 3 == 0) text.erase(at, 1);
      else if (at < text.size()) text[at] = c;
      else text += c;
    }
    std::vector<uint8_t> block = BlockOf(text, random() % 50 == 0 ? kStoredListBytes - 1 : kStoredListBytes);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[block.size()]);
    std::memcpy(exact.get(), block.data(), block.size());
    auto list = DecodePlayers(exact.get(), block.size());
    if (!list) continue;
    ++accepted;
    ASSERT_EQ(list->size(), kPlayerCount) << text;
    for (size_t i = 0; i < list->size(); ++i) {
      const PlayerRecord& p = (*list)[i];
      ASSERT_LE(p.name.size(), kPlayerNameMax) << text;
      ASSERT_EQ(p.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ "), std::string::npos) << text;
      if (i > 0) {
        ASSERT_LE(p.score, (*list)[i - 1].score) << text;
      }
    }
    const StoredList again = EncodePlayers(*list);
    ASSERT_EQ(DecodePlayers(again.data(), again.size()), list) << text;
  }
  std::printf("%d of 20000 damaged blocks were still whole tables\n", accepted);
}

TEST_F(ScoresTest, AFailedSaveKeepsTheOldTableAndSaysWhyOnce) {
  PlayerList old = DefaultPlayers();
  old[0].name = "OLD";
  ASSERT_TRUE(SavePlayers(old));

  struct Case {
    const char* what;
    std::function<void()> breakIt, mendIt;
    const char* reason;
  };
  struct rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::string home = root_.string();
  const Case cases[] = {
      {"a full disk (a file size limit of 400 bytes; the captured stderr fits)",
       [&] {
         std::signal(SIGXFSZ, SIG_IGN);
         struct rlimit tight = limit;
         tight.rlim_cur = 400;
         setrlimit(RLIMIT_FSIZE, &tight);
       },
       [&] {
         setrlimit(RLIMIT_FSIZE, &limit);
         std::signal(SIGXFSZ, SIG_DFL);
       },
       "File too large"},
      {"a data folder that cannot be made (a file in its way)",
       [&] {
         std::ofstream(root_ / "blocked") << "in the way";
         ::setenv("XDG_DATA_HOME", (root_ / "blocked").c_str(), 1);
       },
       [&] { ::setenv("XDG_DATA_HOME", home.c_str(), 1); }, "flitcatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerList list = DefaultPlayers();
    list[0].name = "NEW";
    testing::internal::CaptureStderr();
    c.breakIt();
    const bool saved = SavePlayers(list);
    c.mendIt();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("hi-score table could not be saved"), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    PlayerList back;
    LoadPlayers(back);
    EXPECT_EQ(back, old);
  }
}

// A table the saving child writes in round g: the default names, every score
// raised by g, so that a mixture of two rounds cannot pass for a table.
PlayerList Round(int32_t g) {
  PlayerList list = DefaultPlayers();
  for (PlayerRecord& p : list) p.score += g;
  return list;
}

TEST_F(ScoresTest, ASaveKilledAtAnyMomentLeavesAWholeTable) {
  PlayerList first = Round(0);
  ASSERT_TRUE(SavePlayers(first));
  std::mt19937 random(12345);
  constexpr int kKills = 200;
  int32_t lastRound = 0;
  int changes = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const int32_t start = lastRound + 1;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      for (int32_t g = start;; ++g) {
        PlayerList list = Round(g);
        SavePlayers(list);
        // After the first save: the parent's kill then lands in a later one.
        if (g == start) {
          char one = 1;
          if (::write(ready[1], &one, 1) != 1) _exit(1);
        }
      }
    }
    ::close(ready[1]);
    char one = 0;
    ASSERT_EQ(::read(ready[0], &one, 1), 1);
    ::close(ready[0]);
    // A save takes about a millisecond with its fsync: kill within 0 to 3.
    usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    uint8_t bytes[kStoredListBytes + 1];
    size_t size = 0;
    ASSERT_TRUE(ValueStoreRead(kPlayerListName, bytes, sizeof bytes, size)) << "kill " << kill;
    auto list = DecodePlayers(bytes, size);
    ASSERT_TRUE(list.has_value()) << "torn table after kill " << kill;
    const int32_t g = (*list)[0].score - 30;
    EXPECT_EQ(*list, Round(g)) << "kill " << kill;
    EXPECT_GE(g, start) << "kill " << kill << " went back to round " << g;
    if (g != start) ++changes;
    lastRound = g;
  }
  size_t leftovers = 0;
  for (const auto& e : std::filesystem::directory_iterator(root_ / "flitcatch")) {
    if (e.path().filename() != kPlayerListName) {
      ++leftovers;
      EXPECT_EQ(e.path().filename().string().rfind(".users_list.", 0), 0u) << e.path();
    }
  }
  // Figures, not checks: how many kills came after more than one save, and
  // how many of them met a save between its temporary file and the rename.
  std::printf("%d kills, %d after several saves; %zu temporary files left behind\n", kKills, changes, leftovers);
  // The next save sweeps those of them that are a minute old.
  const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& e : std::filesystem::directory_iterator(root_ / "flitcatch"))
    std::filesystem::last_write_time(e.path(), hourAgo);
  PlayerList list = Round(0);
  ASSERT_TRUE(SavePlayers(list));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "flitcatch"),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
}  // namespace fc

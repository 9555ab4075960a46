// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings of tunes on disk: what a finished file holds and plays back,
// where the head ends, and that a file which does not match in every point
// is never played.
#include "audio/tune_recording.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace fc {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kTune = 0x1234abcdull;

class TuneRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/fc-recording-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder_ = std::string(name) + "/";
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    return names;
  }
  std::string Path() const { return folder_ + TuneRecording::FileName(kTune); }

  // A finished recording: the first round is `first`, the loop `loop`
  // (left channel values; the right is the negative).
  void Make(const std::vector<float>& first, const std::vector<float>& loop, uint64_t longestHead = ~uint64_t{0}) {
    auto rec = TuneRecording::Begin(folder_, maker_, kTune);
    ASSERT_NE(rec, nullptr);
    ASSERT_TRUE(rec->Append(Stereo(first).data(), static_cast<int>(first.size())));
    rec->EndFirstRound();
    ASSERT_TRUE(rec->Append(Stereo(loop).data(), static_cast<int>(loop.size())));
    ASSERT_TRUE(rec->Finish(longestHead));
  }
  static std::vector<float> Stereo(const std::vector<float>& left) {
    std::vector<float> out;
    for (float v : left) {
      out.push_back(v);
      out.push_back(-v);
    }
    return out;
  }
  static std::vector<float> Left(TuneRecording& rec, int round, uint64_t at, int frames) {
    std::vector<float> stereo(2 * static_cast<size_t>(frames), 0.0f);
    rec.MixInto(stereo.data(), round, at, frames, 1.0f);
    std::vector<float> left;
    for (int i = 0; i < frames; ++i) {
      EXPECT_FLOAT_EQ(stereo[2 * i + 1], -stereo[2 * i]);
      left.push_back(stereo[2 * i]);
    }
    return left;
  }

  std::string folder_;
  TuneRecording::Maker maker_{"synth A", 48000, "soundfont B"};
};

// A first round that is louder than the loop for its first 5000 frames
// (the notes of the round before die away in a later round, not in the
// first); after that both sound alike.
std::vector<float> Round(int frames, int louderFor) {
  std::vector<float> v(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) v[i] = (i < louderFor ? 0.4f : 0.25f) * std::sin(0.01f * static_cast<float>(i));
  return v;
}

TEST_F(TuneRecordingTest, AFinishedRecordingPlaysItsHeadThenTheLoopForEveryLaterRound) {
  const std::vector<float> first = Round(20000, 5000);
  const std::vector<float> loop = Round(20000, 0);
  Make(first, loop);
  auto rec = TuneRecording::Open(folder_, maker_, kTune);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->LoopFrames(), 20000u);
  // The head ends with the last stretch (512 frames) that differs in level:
  // past the 5000 frames, by less than one stretch.
  EXPECT_GE(rec->HeadFrames(), 5000u);
  EXPECT_LT(rec->HeadFrames(), 5000u + 512u);

  struct Case {
    int round;
    uint64_t at;
    const std::vector<float>* want;
  } cases[] = {
      {0, 0, &first}, {0, 4990, &first}, {0, 12000, &loop}, {1, 0, &loop}, {1, 19990, &loop}, {7, 100, &loop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "round " << c.round << " at " << c.at);
    const std::vector<float> got = Left(*rec, c.round, c.at, 10);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(got[i], (*c.want)[c.at + i], 1.5f / 32767.0f);
  }
  // Past the end of a round nothing is added.
  const std::vector<float> past = Left(*rec, 1, 19995, 10);
  for (int i = 5; i < 10; ++i) EXPECT_EQ(past[i], 0.0f);
}

TEST_F(TuneRecordingTest, TheHeadIsWhereTheRoundsDifferInLevelNotInTheTimeOfTheirNotes) {
  // Clicks every 3000 frames; in the loop each comes 40 frames later (the
  // synthesiser's grid lies differently under each round).
  auto clicks = [](int shift) {
    std::vector<float> v(60000, 0.0f);
    for (int at = 100 + shift; at + 200 < 60000; at += 3000)
      for (int i = 0; i < 200; ++i) v[at + i] = 0.5f * std::exp(-0.02f * i);
    return v;
  };
  struct Case {
    const char* what;
    std::vector<float> first, loop;
    uint64_t longestHead;
    uint64_t atLeast, below;
  } cases[] = {
      {"the same notes a little later", clicks(0), clicks(40), ~uint64_t{0}, 0, 1},
      {"the same sound", Round(30000, 0), Round(30000, 0), ~uint64_t{0}, 0, 1},
      {"louder at the start", Round(30000, 9000), Round(30000, 0), ~uint64_t{0}, 9000, 9000 + 512},
      {"louder, within a shorter longest head", Round(30000, 9000), Round(30000, 0), 4096, 4096, 4096 + 1},
      {"different all through", Round(30000, 30000), Round(30000, 0), ~uint64_t{0}, 29000, 30001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.first, c.loop, c.longestHead);
    auto rec = TuneRecording::Open(folder_, maker_, kTune);
    ASSERT_NE(rec, nullptr);
    EXPECT_GE(rec->HeadFrames(), c.atLeast);
    EXPECT_LT(rec->HeadFrames(), c.below);
  }
}

TEST_F(TuneRecordingTest, WhatIsNotFinishedLeavesNoFileAndPlaysWhatItHolds) {
  {
    auto rec = TuneRecording::Begin(folder_, maker_, kTune);
    ASSERT_NE(rec, nullptr);
    const std::vector<float> first = Stereo(Round(3000, 0));
    ASSERT_TRUE(rec->Append(first.data(), 3000));
    EXPECT_EQ(rec->Held(0), 3000u);
    EXPECT_EQ(rec->Held(1), 0u);
    EXPECT_TRUE(Files().empty());  // the frames go to a file with no name
    // What is held plays; beyond it nothing is added.
    std::vector<float> out(2 * 20, 0.0f);
    rec->MixInto(out.data(), 0, 2990, 20, 1.0f);
    EXPECT_NE(out[0], 0.0f);
    EXPECT_EQ(out[2 * 15], 0.0f);
    rec->EndFirstRound();
    ASSERT_TRUE(rec->Append(first.data(), 1000));
    EXPECT_EQ(rec->Held(1), 1000u);
  }
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(TuneRecording::Open(folder_, maker_, kTune), nullptr);

  Make(Round(3000, 0), Round(3000, 0));
  EXPECT_EQ(Files(), std::vector<std::string>{TuneRecording::FileName(kTune)});
}

TEST_F(TuneRecordingTest, SoundsBeyondFullScaleAreClipped) {
  Make({1.5f, -2.0f, 0.5f}, {0.25f, 3.0f, -0.75f});
  auto rec = TuneRecording::Open(folder_, maker_, kTune);
  ASSERT_NE(rec, nullptr);
  const std::vector<float> got = Left(*rec, 1, 0, 3);
  EXPECT_NEAR(got[0], 0.25f, 1e-4f);
  EXPECT_NEAR(got[1], 1.0f, 1e-4f);
  EXPECT_NEAR(got[2], -0.75f, 1e-4f);
}

TEST_F(TuneRecordingTest, AFileThatDoesNotMatchInEveryPointIsNotPlayed) {
  Make(Round(4000, 1000), Round(4000, 0));
  std::vector<char> good;
  {
    std::ifstream in(Path(), std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(good.size(), 100u);
  auto poke32 = [](std::vector<char> bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
    return bytes;
  };
  auto poke64 = [](std::vector<char> bytes, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
    return bytes;
  };
  std::vector<char> shorter(good.begin(), good.end() - 1);
  std::vector<char> longer = good;
  longer.push_back(0);
  std::vector<char> magic = good;
  magic[0] = 'X';
  std::vector<char> identity = good;
  identity[52] ^= 1;
  std::vector<char> soundfont = good;
  soundfont[52 + maker_.identity.size()] ^= 1;
  std::vector<char> before = good;
  before[6] = '1';
  // A spoiled sample behind an intact header: the first, one in the
  // middle, the last.
  auto spoil = [&](size_t fromEnd) {
    std::vector<char> bytes = good;
    bytes[bytes.size() - 1 - fromEnd] ^= 0x40;
    return bytes;
  };
  const size_t frameBytes = good.size() - 52 - maker_.identity.size() - maker_.soundfont.size();

  struct Case {
    const char* what;
    std::vector<char> bytes;
    TuneRecording::Maker maker;
    uint64_t tune;
    bool plays;
    bool fifo = false;  // a FIFO in the file's place, with no one writing to it
  } cases[] = {
      {"as written", good, maker_, kTune, true},
      {"another synthesiser", good, {"synth C", 48000, maker_.soundfont}, kTune, false},
      {"another soundfont", good, {maker_.identity, 48000, "soundfont C"}, kTune, false},
      {"no soundfont found", good, {maker_.identity, 48000, ""}, kTune, true},
      {"another rate", good, {maker_.identity, 44100, maker_.soundfont}, kTune, false},
      {"another tune", good, maker_, kTune + 1, false},
      {"a byte short", shorter, maker_, kTune, false},
      {"a byte over", longer, maker_, kTune, false},
      {"not a recording", magic, maker_, kTune, false},
      {"the format before", before, maker_, kTune, false},
      {"its identity changed", identity, maker_, kTune, false},
      {"its soundfont changed", soundfont, {maker_.identity, 48000, ""}, kTune, true},
      {"an empty loop", poke64(good, 36, 0), maker_, kTune, false},
      {"a loop of ten hours", poke64(good, 36, 48000ull * 36000), maker_, kTune, false},
      {"a head past the file", poke64(good, 28, ~uint64_t{0} / 8), maker_, kTune, false},
      {"an identity of 4 GB", poke32(good, 12, 0xFFFFFFFFu), maker_, kTune, false},
      {"a soundfont of 4 GB", poke32(good, 16, 0xFFFFFFFFu), {maker_.identity, 48000, ""}, kTune, false},
      {"the first sample spoiled", spoil(frameBytes - 1), maker_, kTune, false},
      {"a sample in the middle spoiled", spoil(frameBytes / 2), maker_, kTune, false},
      {"the last sample spoiled", spoil(0), maker_, kTune, false},
      {"the checksum spoiled", poke64(good, 44, 12345), maker_, kTune, false},
      {"nothing at all", {}, maker_, kTune, false},
      {"a FIFO", {}, maker_, kTune, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same tune under another identity is looked for under the same
    // name (one file a tune), so a changed soundfont makes it again.
    fs::remove(Path());
    if (c.fifo) {
      ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
    } else {
      std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
      out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    }
    auto opening = std::async(std::launch::async, [&] { return TuneRecording::Open(folder_, c.maker, c.tune); });
    if (opening.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
      ADD_FAILURE() << "Open waits for a writer";
      const int writer = ::open(Path().c_str(), O_WRONLY | O_NONBLOCK);  // lets it go on
      opening.wait();
      if (writer >= 0) ::close(writer);
    }
    std::shared_ptr<TuneRecording> rec = opening.get();
    EXPECT_EQ(rec != nullptr && rec->Check(), c.plays);
  }

  // A link in the recording's place is not followed.
  fs::remove(Path());
  const std::string elsewhere = folder_ + "elsewhere";
  {
    std::ofstream out(elsewhere, std::ios::binary);
    out.write(good.data(), static_cast<std::streamsize>(good.size()));
  }
  ASSERT_EQ(symlink(elsewhere.c_str(), Path().c_str()), 0);
  EXPECT_EQ(TuneRecording::Open(folder_, maker_, kTune), nullptr);
}

TEST_F(TuneRecordingTest, ARecordingStopsTakingFramesAtTwiceTheLongestRound) {
  // At 10 frames a second the longest round is 6000 frames.
  const TuneRecording::Maker slow{"slow", 10, ""};
  auto rec = TuneRecording::Begin(folder_, slow, kTune);
  ASSERT_NE(rec, nullptr);
  const std::vector<float> block(2 * 4000, 0.1f);
  EXPECT_TRUE(rec->Append(block.data(), 4000));
  EXPECT_TRUE(rec->Append(block.data(), 4000));
  EXPECT_TRUE(rec->Append(block.data(), 4000));
  EXPECT_FALSE(rec->Append(block.data(), 4000));
}

TEST_F(TuneRecordingTest, AFolderThatTakesNoFileGivesNoRecording) {
  EXPECT_EQ(TuneRecording::Begin(folder_ + "missing/", maker_, kTune), nullptr);
  EXPECT_EQ(TuneRecording::Begin("", maker_, kTune), nullptr);
  EXPECT_EQ(TuneRecording::Open("", maker_, kTune), nullptr);
}

}  // namespace
}  // namespace fc

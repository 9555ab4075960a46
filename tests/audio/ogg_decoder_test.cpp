// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding Ogg Vorbis blocks: the fixture, the game's own sounds, real-world
// stereo files, and the two errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "audio/ogg_decoder.h"
#include "audio_test_util.h"
#include "res/data_blocks.h"

namespace fc {
namespace {

using test::FixturePath;
using test::ReadFile;

double Rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += double(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / s.size());
}

TEST(OggDecoderTest, DecodesTheFixtureToneInFull) {
  const std::vector<uint8_t> bytes = ReadFile(FixturePath("tone.ogg"));
  ASSERT_FALSE(bytes.empty());
  std::shared_ptr<PcmBlock> pcm = DecodeOggBlock(bytes.data(), bytes.size());
  EXPECT_EQ(pcm->rate, 22050);
  EXPECT_EQ(pcm->sourceChannels, 1);
  EXPECT_EQ(pcm->samples.size(), 11025u);  // 0.5 s, to the sample
  // A 440 Hz sine at half scale: about 440 sign changes in half a second.
  int crossings = 0;
  for (size_t i = 1; i < pcm->samples.size(); ++i) {
    crossings += (pcm->samples[i - 1] < 0) != (pcm->samples[i] < 0);
  }
  EXPECT_NEAR(crossings, 440, 6);
  EXPECT_NEAR(Rms(pcm->samples), 16384 / std::sqrt(2.0), 1500);
}

// The game's releasebtrfly sound with its last page saying 2^62 samples (the
// page's CRC made anew): the stated length bounds the sound but no longer
// sizes the allocation, which asked for 2^63 bytes and threw.
TEST(OggDecoderTest, AStatedLengthPastAnyMeasureIsCapped) {
  DataBlockView original;
  ASSERT_TRUE(FindDataBlock(ToResourceName("data/sound/releasebtrfly.aif"), original));
  std::shared_ptr<PcmBlock> expected = DecodeOggBlock(original.data, original.size);
  const std::vector<uint8_t> bytes = ReadFile(FixturePath("huge_length.ogg"));
  ASSERT_FALSE(bytes.empty());
  std::shared_ptr<PcmBlock> pcm;
  ASSERT_NO_THROW(pcm = DecodeOggBlock(bytes.data(), bytes.size()));
  // No more than four times what decodes, the rest silent.
  EXPECT_LE(pcm->samples.size(), 4 * expected->samples.size() + 4096);
  ASSERT_GE(pcm->samples.size(), expected->samples.size());
  EXPECT_TRUE(std::equal(expected->samples.begin(), expected->samples.end(), pcm->samples.begin()));
}

TEST(OggDecoderTest, StereoIsMixedDownAndKeepsItsRate) {
  // Left is a sine, right the same sine upside down: the mono mix cancels.
  const std::vector<uint8_t> bytes = ReadFile(FixturePath("stereo_cancel.ogg"));
  std::shared_ptr<PcmBlock> pcm = DecodeOggBlock(bytes.data(), bytes.size());
  EXPECT_EQ(pcm->rate, 44100);
  EXPECT_EQ(pcm->sourceChannels, 2);
  EXPECT_EQ(pcm->samples.size(), 13230u);
  EXPECT_LT(Rms(pcm->samples), 0.05 * 16384);
}

TEST(OggDecoderTest, DecodesTheDesktopSoundTheme) {
  const std::filesystem::path dir = "/usr/share/sounds/freedesktop/stereo";
  if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no freedesktop sound theme";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".oga") continue;
    SCOPED_TRACE(entry.path().string());
    const std::vector<uint8_t> bytes = ReadFile(entry.path());
    std::shared_ptr<PcmBlock> pcm = DecodeOggBlock(bytes.data(), bytes.size());
    // The theme mixes rates from 8 to 96 kHz; each keeps its own.
    EXPECT_GE(pcm->rate, 8000);
    EXPECT_LE(pcm->rate, 96000);
    EXPECT_GT(pcm->samples.size(), size_t(pcm->rate) / 20);
    EXPECT_GT(Rms(pcm->samples), 30.0);
    ++files;
  }
  EXPECT_GT(files, 0);
}

TEST(OggDecoderTest, DecodesEveryGameSound) {
  int blocks = 0;
  for (size_t i = 0; i < DataBlockCount(); ++i) {
    const std::string name = DataBlockName(i);
    if (name.rfind("DATA\\SOUND\\", 0) != 0) continue;
    SCOPED_TRACE(name);
    DataBlockView block;
    ASSERT_TRUE(FindDataBlock(name, block));
    std::shared_ptr<PcmBlock> pcm = DecodeOggBlock(block.data, block.size);
    EXPECT_EQ(pcm->rate, 22050);
    EXPECT_EQ(pcm->sourceChannels, 1);
    EXPECT_GT(pcm->samples.size(), 200u);  // the shortest tick is 40 ms
    ++blocks;
  }
  if (blocks == 0) GTEST_SKIP() << "no sound blocks built in";
  EXPECT_EQ(blocks, 23);
}

// The first pages of an Ogg stream, given another serial number and their
// checksums made again: the same sound as another link of a chain.
std::vector<uint8_t> AsLink(std::vector<uint8_t> stream, uint32_t serial, int pages = 1000) {
  size_t at = 0;
  for (int n = 0; n < pages && at + 27 <= stream.size(); ++n) {
    uint8_t* page = stream.data() + at;
    size_t length = 27 + size_t(page[26]);
    for (size_t i = 0; i < page[26]; ++i) length += page[27 + i];
    for (int i = 0; i < 4; ++i) {
      page[14 + i] = uint8_t(serial >> (8 * i));
      page[22 + i] = 0;
    }
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
      crc ^= uint32_t(page[i]) << 24;
      for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) page[22 + i] = uint8_t(crc >> (8 * i));
    at += length;
  }
  stream.resize(at);
  return stream;
}

TEST(OggDecoderTest, BrokenBlocksRaiseTheirErrors) {
  const std::vector<uint8_t> tone = ReadFile(FixturePath("tone.ogg"));
  // Three links, the last of them only its first page: the library refuses
  // the chain while it reads the headers of the links.
  std::vector<uint8_t> brokenChain = tone;
  for (const std::vector<uint8_t>& link : {AsLink(tone, 0x12345678), AsLink(tone, 0x0BADF00D, 1)})
    brokenChain.insert(brokenChain.end(), link.begin(), link.end());
  std::vector<uint8_t> noise(3000);
  uint32_t x = 12345;
  for (uint8_t& b : noise) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
  std::vector<uint8_t> badCapture = tone;
  badCapture[0] = 'X';  // "OggS" destroyed

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  const Case cases[] = {
      {"noise", noise, "Error in open Vorbis File: ov_open_callbacks function."},
      {"first page damaged", badCapture, "Error in open Vorbis File: ov_open_callbacks function."},
      {"only the first 60 bytes", std::vector<uint8_t>(tone.begin(), tone.begin() + 60),
       "Error in open Vorbis File: ov_open_callbacks function."},
      {"empty", {}, "Error in open Vorbis File: ov_open_callbacks function."},
      {"a chain whose third link breaks off", brokenChain, "Error in open Vorbis File: ov_open_callbacks function."},
      {"headers but no samples", ReadFile(FixturePath("empty.ogg")), "Error in decoding OGG FILE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      DecodeOggBlock(c.bytes.data(), c.bytes.size());
      ADD_FAILURE() << "no error raised";
    } catch (const FatalError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
}  // namespace fc

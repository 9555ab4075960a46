// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The butterflies' sine comes from a committed table so that every C library
// flies them alike. These cases hold the table to its committed bits on any
// build, to the C library's sine where that library is glibc (the one the
// committed recordings were made with), and the flight to the table where a
// coordinate has wrapped under its speed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>  // names the C library (__GLIBC__)
#include <cstring>

#include "game/butterfly_machine.h"
#include "game/game_session.h"
#include "game/wave_sine.h"
#include "tests/game/fake_scene.h"

namespace fc {
namespace {

uint64_t BitsOf(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

TEST(WaveSine, EveryInputGivesTheCommittedBits) {
  // FNV-1a over the 64 bits of every value, lowest input first, as the
  // table was committed.
  uint64_t digest = 0xcbf29ce484222325u;
  for (int32_t along = -kWaveSineBelow; along < kWaveSineAbove; ++along) {
    const uint64_t bits = BitsOf(WaveSine(static_cast<uint32_t>(along)));
    for (int byte = 0; byte < 8; ++byte) {
      digest ^= (bits >> (8 * byte)) & 0xFF;
      digest *= 0x100000001b3u;
    }
  }
  EXPECT_EQ(digest, 0x2972e86205262f8eu);

  // Inputs where musl's sin (the browser build's) gives the other
  // neighbour of glibc's value: the table keeps glibc's.
  struct Case {
    int32_t along;
    uint64_t glibcBits;
  };
  const Case cases[] = {
      {30, 0x3fdf3e4bc780dba3u},  {36, 0x3fe26259966b30ebu}, {233, 0xbfe7623bbf6294fcu},
      {-4, 0xbfec6b109f6aa3ebu},  {-29, 0xbfe3d317570f2e31u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "along " << c.along);
    EXPECT_EQ(BitsOf(WaveSine(static_cast<uint32_t>(c.along))), c.glibcBits);
  }
}

TEST(WaveSine, TableIsTheCLibrarysSineHere) {
#if !defined(__GLIBC__)
  GTEST_SKIP() << "the table holds glibc's sine; this C library's may differ in the last bit";
#else
  // What the flight computed before the table: the product of the unsigned
  // input rounded to a double, then the C library's sin.
  for (int32_t along = -kWaveSineBelow; along < kWaveSineAbove; ++along) {
    const uint32_t unsignedAlong = static_cast<uint32_t>(along);
    const double expected = std::sin(0.017 * static_cast<double>(unsignedAlong));
    ASSERT_EQ(BitsOf(WaveSine(unsignedAlong)), BitsOf(expected)) << "along " << along;
  }
#endif
}

TEST(WaveSine, InputsPastTheTableTakeItsNearerEnd) {
  struct Case {
    uint32_t along;
    int32_t entry;
  };
  // Nothing the game flies reaches these; they must not read past the table.
  constexpr int32_t kLast = kWaveSineBelow + kWaveSineAbove - 1;
  const Case cases[] = {
      {static_cast<uint32_t>(kWaveSineAbove), kLast},
      {0x7FFFFFFFu, kLast},
      {0x80000000u, 0},
      {static_cast<uint32_t>(-kWaveSineBelow - 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "along " << c.along);
    EXPECT_EQ(BitsOf(WaveSine(c.along)), BitsOf(kWaveSineTable[c.entry]));
  }
}

// A butterfly released at the top edge of the world sits above its speed;
// an upward step wraps its y round, and the x of that step is the wave at
// the wrapped number (the y itself is refused by the bounds).
TEST(WaveSine, UpwardStepPastTheTopTakesTheWaveAtTheWrappedCoordinate) {
  GameSession s;
  test::FakeScene scene{s};
  ButterflyMachine b;
  b.direction = 3;
  b.x = 500;
  b.y = 3;
  b.speed = 7;
  b.amplitude = 80;
  b.baseX = 500;
  b.minX = b.minY = 0;
  b.maxX = b.maxY = 100000;
  b.stepsLeft = 50;
  b.stepInterval = 0;
  s.FrameTime = 1000;
  b.Step(s, scene);
  // sin(0.017 * 4294967292) = sin(73014444.96) = -0.88807, x 80 = -71.05 -> -71.
  EXPECT_EQ(b.x, 500u - 71u);
  EXPECT_EQ(b.y, 3u);
}

}  // namespace
}  // namespace fc

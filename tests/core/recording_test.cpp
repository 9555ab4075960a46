// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading recordings: good files, files cut short, and every kind of bad
// file, each giving frames or one clear error line, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "core/recording.h"

namespace fc {
namespace {

const std::string kHead = "FLITCATCH-RECORDING 1\nseed 1700000000\n";

TEST(RecordingFormat, FilesGoodCutAndBad) {
  // A frame line reads as frame number, clock, key bits, pointer x, pointer y and an event word in
  // hex, where 0 means no event.
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    // Counts the quiet frames too: a single line for frame 3 followed by "end 5" gives 5 frames.
    size_t frames;       // when ok
    // False when the text stops before an end line. The file still parses, and an unfinished last
    // line is dropped: "9 31" after frame 2 leaves 2 frames.
    bool complete;       // when ok
    const char* error;   // a part of the error line when not ok
  } cases[] = {
      {"frames between the lines are quiet", kHead + "3 105 2 10 20 10085\nend 5\n", true, 5, true, ""},
      {"comments and blank lines", kHead + "# a note\n\n1 35 0 0 0 0\nend 1\n", true, 1, true, ""},
      {"no frames at all", kHead + "end 0\n", true, 0, true, ""},
      {"cut before the end line", kHead + "2 70 0 0 0 10093\n", true, 2, false, ""},
      {"cut inside a line", kHead + "2 70 0 0 0 10093\n9 31", true, 2, false, ""},
      {"cut inside the seed line", "FLITCATCH-RECORDING 1\nseed 17", false, 0, false, "before its seed"},
      {"empty file", "", false, 0, false, "not a flitcatch recording"},
      {"garbage", "\x7f" "ELF\x01\x02\n\x00\x00\n", false, 0, false, "not a flitcatch recording"},
      {"another version", "FLITCATCH-RECORDING 2\nseed 1\nend 0\n", false, 0, false,
       "recording version 2, this build reads version 1"},
      {"no seed", "FLITCATCH-RECORDING 1\n1 35 0 0 0 0\n", false, 0, false, "seed line"},
      {"a word no key makes", kHead + "1 35 0 0 0 deadbeef\n", false, 0, false, "made by no key"},
      {"a key-up no key makes", kHead + "1 35 0 0 0 20041\n", false, 0, false, "made by no key"},
      {"frames going backwards", kHead + "5 175 0 0 0 0\n4 180 0 0 0 0\n", false, 0, false,
       "line 4: frame 4 after frame 5"},
      {"a frame twice", kHead + "5 175 0 0 0 0\n5 180 0 0 0 0\n", false, 0, false, "frame 5 after frame 5"},
      {"the clock going backwards", kHead + "5 175 0 0 0 0\n6 100 0 0 0 0\n", false, 0, false,
       "clock goes backwards"},
      {"key bits no key holds", kHead + "1 35 1 0 0 0\n", false, 0, false, "bad key bits"},
      {"a short frame line", kHead + "1 35 0 0\n", false, 0, false, "not a frame line"},
      {"a word that is not hex", kHead + "1 35 0 0 0 1008z\n", false, 0, false, "bad event word"},
      {"the end counting too few", kHead + "7 245 0 0 0 0\nend 3\n", false, 0, false, "fewer frames"},
      {"lines after the end", kHead + "end 2\n3 105 0 0 0 0\n", false, 0, false, "after the end line"},
      {"a frame number far too large", kHead + "99999999999 35 0 0 0 0\n", false, 0, false, "too many frames"},
      {"saved values before the frames", kHead + "value players.dat 0a0b\nvalue empty -\n1 35 0 0 0 0\nend 1\n",
       true, 1, true, ""},
      {"a saved value after a frame", kHead + "1 35 0 0 0 0\nvalue players.dat 0a\n", false, 0, false,
       "after the first frame"},
      {"a saved value leaving its folder", kHead + "value ../../.bashrc 0a\n", false, 0, false, "bad value name"},
      {"a saved value of odd hex", kHead + "value players.dat 0a0\n", false, 0, false, "bad value"},
      {"a saved value not in hex", kHead + "value players.dat zz\n", false, 0, false, "bad value"},
      {"a pointer off any screen", kHead + "1 35 0 9999999 0 0\n", false, 0, false, "pointer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh recording and error for each case, so nothing an earlier file left behind can
    // satisfy a later check.
    Recording rec;
    std::string error;
    const bool ok = ParseRecording(c.text, rec, error);
    // Has to stop the test on a mismatch, because the checks below read either the recording or
    // the error depending on this result.
    ASSERT_EQ(ok, c.ok) << error;
    if (ok) {
      EXPECT_EQ(rec.frames.size(), c.frames);
      EXPECT_EQ(rec.complete, c.complete);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      // The message must fit on one line, so a newline anywhere in it fails the case.
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
}

// Only frame 2 is written out and the end line says 4, so frames 1, 3 and 4 have to be filled in
// by the parser.
TEST(RecordingFormat, QuietFramesKeepKeysAndPointerAndStepTheClock) {
  Recording rec;
  std::string error;
  ASSERT_TRUE(ParseRecording(kHead + "value players.dat 41ff00\n2 100 4 10 20 10085\nend 4\n", rec, error))
      << error;
  ASSERT_EQ(rec.values.size(), 1u);
  EXPECT_EQ(rec.values[0].file, "players.dat");
  // The length is given because the last byte is zero; without it the expected string would stop
  // after two bytes.
  EXPECT_EQ(rec.values[0].bytes, std::string("A\xff\0", 3));
  ASSERT_EQ(rec.frames.size(), 4u);
  // Frame 1 comes before any frame line, so it gets one 35 ms step and no event.
  EXPECT_EQ(rec.frames[0].clockMs, 35u);
  EXPECT_EQ(rec.frames[0].word, 0u);
  EXPECT_EQ(rec.frames[1].word, kSelectPressed);
  EXPECT_EQ(rec.frames[1].keys, kKeyRight);
  // Frame 2 was recorded at 100, and two quiet frames add 35 each: 100 + 35 + 35 = 170.
  EXPECT_EQ(rec.frames[3].clockMs, 170u);
  EXPECT_EQ(rec.frames[3].keys, kKeyRight);
  EXPECT_EQ(rec.frames[3].mouseX, 10);
  EXPECT_EQ(rec.frames[3].mouseY, 20);
  // Keys and pointer carry over into quiet frames, but the event word does not, or one press would
  // be played again on every quiet frame.
  EXPECT_EQ(rec.frames[3].word, 0u);
  EXPECT_EQ(rec.seed, 1700000000u);
}

TEST(RecordingFormat, WordsTheWindowAndTheScreensMake) {
  const DobEvent known[] = {kSelectPressed, kPausePressed, kBackPressed, kQuitEvent,
                            DOB_EVENT_KEYUP | DOB_LEFT, DOB_EVENT_KEYDOWN | 'Q',
                            DOB_EVENT_USER10 | DOB_SELECT, DOB_EVENT_USER21 | DOB_MOUSEOVER};
  for (DobEvent w : known) EXPECT_TRUE(KnownEventWord(w)) << std::hex << w;
  // Zero is refused here although frame lines may carry it, so the parser has to accept "no event"
  // apart from this check. The user events 9 and 22 lie just outside the accepted 10 and 21, and a
  // key-up of Q is refused while its key-down is accepted.
  const DobEvent unknown[] = {0, DOB_EVENT_KEYDOWN, DOB_EVENT_SYSTEM | 1, DOB_EVENT_USER(9) | DOB_SELECT,
                              DOB_EVENT_USER(22) | DOB_SELECT, DOB_EVENT_KEYUP | 'Q', 0xFFFFFFFFu};
  for (DobEvent w : unknown) EXPECT_FALSE(KnownEventWord(w)) << std::hex << w;
}

}  // namespace
}  // namespace fc

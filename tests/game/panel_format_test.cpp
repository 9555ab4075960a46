// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the time and score panel writes into its clouds.
#include <gtest/gtest.h>

#include "game/time_score.h"

namespace fc {
namespace {

TEST(PanelText, ScoreAndTime) {
  struct Case {
    bool score;
    uint32_t value;
    const char* text;
  };
  // A score is padded to five digits and held at 99999, so 123456 reads "99999". A time is minutes
  // and seconds: 75 is 1 * 60 + 15, giving "01:15".
  const Case cases[] = {
      {true, 0, "00000"},     {true, 1234, "01234"},  {true, 99999, "99999"}, {true, 123456, "99999"},
      {false, 75, "01:15"},   {false, 350, "05:50"},  {false, 9, "00:09"},    {false, 0, "00:00"},
      {false, 600, "10:00"},
  };
  for (const Case& c : cases) {
    // Five characters and the terminating zero.
    char text[6];
    if (c.score) {
      FormatScore(c.value, text);
    } else {
      FormatTime(c.value, text);
    }
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

}  // namespace
}  // namespace fc

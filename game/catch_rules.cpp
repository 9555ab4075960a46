// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/catch_rules.h"

#include <cstdio>
#include <cstring>

#include "game/butterfly_machine.h"
#include "game/play_scene.h"

namespace fc {

uint32_t LevelCatchPoints(GameMode mode, Difficulty difficulty) {
  // Harder orders pay more.
  uint32_t bonus = 0;
  if (difficulty == Difficulty::Super) {
    bonus = 120;
  } else if (mode == GameMode::Arcade) {
    bonus = 60;
  } else if (mode == GameMode::Alphabet) {
    bonus = difficulty == Difficulty::Hard ? 90 : 75;
  } else {
    bonus = difficulty == Difficulty::Hard ? 105 : 90;
  }
  // Arcade below Super gives 30 + 60 = 90; Super gives 150 in every mode.
  return kExtraCatchPoints + bonus;
}

void JudgeCatches(GameSession& s, PlayScene& scene) {
  for (uint32_t i = 0; i < static_cast<uint32_t>(kButterflySlots); ++i) {
    scene.UpdateButterfly(i);
    ButterflyMachine* b = scene.Butterfly(i);
    if (!b) continue;

    if (b->levelButterfly && !b->Flying() && !b->judged) {
      b->judged = 1;
      scene.UpdateBar();
      const ButterflyMachine* before = i > 0 ? scene.Butterfly(i - 1) : nullptr;
      // A predecessor that was itself refused does not count as caught, although its coin is still
      // spinning.
      if (i > 0 && (!before || before->Flying() || !before->catchAccepted)) {
        // Too early: the coin spins, then flies back as a butterfly.
        b->catchAccepted = 0;
        scene.PlayCue("BadCatch");
      } else {
        scene.PlayCue("LevelBtrflyCatch");
        s.LastInOrder += 1;
      }
    }

    if (!b->shown && !b->counted) {
      b->counted = 1;
      s.Score += kExtraCatchPoints;
      if (b->levelButterfly) {
        s.ToCatch -= 1;
        // The base 30 was added above for every butterfly, so only the bonus is added here.
        s.Score += LevelCatchPoints(s.Mode, s.Difficulty) - kExtraCatchPoints;
        if (s.ToCatch == 0) {
          s.Score += kPointsPerSecondLeft * s.TimeLeft;
          s.State = StateLevelWon;
        }
      }
    }
  }
}

void JudgeCatches(GameSession& s) {
  SessionScene scene(s);
  JudgeCatches(s, scene);
}

void FormatSum(const SumRecord& sum, char* out, uint32_t size) {
  std::snprintf(out, size, "%d %c %d = ", static_cast<int>(sum.first), sum.op == 2 ? '-' : '+',
                static_cast<int>(sum.second));
}

void SumBoard::Reset() {
  index = 0;
  releaseNotice = 0;
  text[0] = 0;
}

void SumBoard::Follow(const GameSession& s, PlayScene& scene) {
  const ButterflyMachine* b = scene.Butterfly(index);
  if (!b) return;
  if (b->shown && b->catchState == kButterflyFlying) {
    // The notice waits until the shown butterfly is flying. With sum 3 on show, a release steps
    // back to sum 2; sum 0 has nowhere to go.
    if (releaseNotice) {
      if (index > 0) index -= 1;
      releaseNotice = 0;
    }
    FormatSum(s.Sums[index], text, sizeof text);
  } else if (b->shown && b->catchState == kButterflyCoinSpinning) {
    // Written from the sum itself, so a second redraw while the same coin
    // spins shows the result once.
    FormatSum(s.Sums[index], text, sizeof text);
    const size_t used = std::strlen(text);
    std::snprintf(text + used, sizeof text - used, "%u", static_cast<unsigned>(s.Sums[index].result));
  } else if (index + 1 < s.Level) {
    index += 1;
    FormatSum(s.Sums[index], text, sizeof text);
  }
}

}  // namespace fc

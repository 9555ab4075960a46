// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The map screen on its own over a world buffer, on the virtual clock: the
// widths of the turning, the card, the frames of every piece's animation and
// the card it turns from, the turning sound, the order and pace of the
// sequence, the fade, select only at the end, and a window closing in the
// middle of a pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/sound.h"
#include "audio/sound_cues.h"
#include "core/clock.h"
#include "core/engine.h"
#include "core/events.h"
#include "game/engine_owner.h"
#include "game/flow_calls.h"
#include "game/map_collect.h"
#include "gfx/framebuffer.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"
#include "platform/music_synth.h"

namespace fc {
namespace {

constexpr uint16_t kBlack = 0;
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kWhite565 = 0xFFFF;

// A virtual clock that posts the quit word once it passes a given time, as
// the window does when it is closed while the game sleeps.
class AlarmClock : public VirtualClock {
 public:
  using VirtualClock::VirtualClock;
  void SleepMs(uint32_t ms) override {
    VirtualClock::SleepMs(ms);
    if (alarm_ && NowMs() >= alarm_) {
      alarm_ = 0;
      DOB_PostEventWord(kQuitEvent);
    }
  }
  void QuitAt(uint32_t t) { alarm_ = t; }

 private:
  uint32_t alarm_ = 0;
};

// The flow above the map screen: only the response screens it switches to.
class ScreensSeen : public FlowCalls {
 public:
  std::vector<std::string> names;
  void ActivateScreen(const char* name, bool) override { names.emplace_back(name); }
  std::string ActiveScreenName() override { return names.empty() ? "NoRegion" : names.back(); }
  void RedrawMenu() override {}
  void StartChosenGame() override {}
  void ShowHelp(const char*) override {}
  void AskToLeave() override {}
  void LevelTransition() override {}
};

class MapCollectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEventsForTest();
    StartGameClock();
    world_ = new Framebuffer(1280, 610);
    engine_.gfx.scene.World = world_;
    // Ten different kinds, not in order, so a card shows its own.
    const uint32_t kinds[] = {7, 2, 29, 0, 13, 5, 21, 9, 17, 26};
    for (uint32_t k = 0; k < kMapPieceCount; ++k) engine_.game.session.LevelKinds[k] = kinds[k];
    engine_.game.session.State = StateMapScreen;
    auto flow = std::make_unique<ScreensSeen>();
    screens_ = &flow->names;
    engine_.game.flow = std::move(flow);
    map_ = new APMapCollectObj({.capacity = 13, .imageName = "data/map.jpg", .transparent = 0});
    world_->SetBackground(map_->strips[kMapStripMap].image);
    map_->Reset();
    mapPicture_ = DOB_ImageLoad("data/map.jpg");
    kindPictures_ = DOB_ImageLoad("data/boxbutterfly.tga");
  }
  void TearDown() override {
    delete map_;
    DOB_ImageRelease(world_->image);
    delete world_;
    DOB_ImageReleaseAll();
    ResetEventsForTest();
    SetEngineRunning(false);
  }

  uint16_t WorldAt(int32_t x, int32_t y) const { return world_->pixels[size_t(y) * world_->width + size_t(x)]; }
  uint16_t ImageAt(ImageHandle image, int32_t x, int32_t y) const {
    return DOB_ImageLock(image)[size_t(y) * size_t(DOB_ImageGetWidth(image)) + size_t(x)];
  }
  // Every pixel of the piece's square in the world.
  template <typename Check>
  void ForPiece(uint32_t k, Check check) const {
    for (int32_t y = 0; y < int32_t(kMapPieceHeight); ++y)
      for (int32_t x = 0; x < int32_t(kMapPieceWidth); ++x)
        check(x, y, WorldAt(kMapPieces[k].x + x, kMapPieces[k].y + y));
  }
  void UpdateUntil(bool (APMapCollectObj::*done)() const, int limit = 1000) {
    for (int i = 0; i < limit && !(map_->*done)(); ++i) map_->Update(0, 0);
  }

  AlarmClock clock_{5000};
  Engine engine_{&clock_};
  Framebuffer* world_ = nullptr;
  APMapCollectObj* map_ = nullptr;
  ImageHandle mapPicture_ = -1;
  ImageHandle kindPictures_ = -1;
  std::vector<std::string>* screens_ = nullptr;
};

TEST(MapTurnWidth, TheCardNarrowsAndThePieceWidens) {
  // (1 - (f + 1) / 8) x 58 and (f - 7) / 8 x 58, truncated and made even.
  const uint32_t widths[kMapTurnFrames] = {50, 42, 36, 28, 20, 14, 6, 0, 6, 14, 20, 28, 36, 42, 50, 58};
  for (uint32_t f = 0; f < kMapTurnFrames; ++f) EXPECT_EQ(MapTurnWidth(f), widths[f]) << "frame " << f;
}

TEST_F(MapCollectTest, CardIsWhiteWithARedFrameAndTheKindCentred) {
  const uint32_t kind = 13;
  map_->ComposeCard(kind);
  const ImageHandle card = map_->strips[kMapStripCard].image;
  ASSERT_EQ(DOB_ImageGetWidth(card), 58);
  ASSERT_EQ(DOB_ImageGetHeight(card), 57);
  // Four lines round (0, 0) to (57, 56), each without its end point: the
  // top-right and bottom-left corners stay white.
  for (int32_t i = 0; i < 57; ++i) {
    EXPECT_EQ(ImageAt(card, i, 0), kRed565) << i;
    EXPECT_EQ(ImageAt(card, i + 1, 56), kRed565) << i;
  }
  for (int32_t i = 0; i < 56; ++i) {
    EXPECT_EQ(ImageAt(card, 0, i), kRed565) << i;
    EXPECT_EQ(ImageAt(card, 57, i + 1), kRed565) << i;
  }
  // The small picture at (4, 4); its magenta shows the white card.
  size_t picture = 0;
  for (int32_t y = 0; y < 49; ++y) {
    for (int32_t x = 0; x < 49; ++x) {
      const uint16_t source = ImageAt(kindPictures_, int32_t(kind * 49) + x, y);
      const uint16_t expected = source == 0xF81F ? kWhite565 : source;
      ASSERT_EQ(ImageAt(card, 4 + x, 4 + y), expected) << x << "," << y;
      picture += source != 0xF81F;
    }
  }
  EXPECT_GT(picture, 200u);
  EXPECT_EQ(ImageAt(card, 2, 2), kWhite565);
}

TEST_F(MapCollectTest, EveryTurningFrameIsItsWidthCentredOnBlack) {
  for (uint32_t k = 0; k < kMapPieceCount; ++k) {
    SCOPED_TRACE(testing::Message() << "piece " << k);
    const ImageHandle strip = map_->strips[kMapStripFirstTurn + k].image;
    ASSERT_EQ(DOB_ImageGetWidth(strip), int(kMapTurnFrames * kMapPieceWidth));
    for (uint32_t f = 0; f < kMapTurnFrames; ++f) {
      const uint32_t w = MapTurnWidth(f);
      const int32_t left = int32_t((kMapPieceWidth - w) / 2);
      // The columns outside the picture stay black; the picture's first and
      // last columns are not (the card's red frame, the map's colours).
      for (int32_t x = 0; x < int32_t(kMapPieceWidth); ++x) {
        bool lit = false;
        for (int32_t y = 0; y < int32_t(kMapPieceHeight); ++y)
          lit = lit || ImageAt(strip, int32_t(f * kMapPieceWidth) + x, y) != kBlack;
        const bool inside = x >= left && x < left + int32_t(w);
        if (!inside) {
          EXPECT_FALSE(lit) << "frame " << f << " column " << x;
        } else if (x == left || x == left + int32_t(w) - 1) {
          EXPECT_TRUE(lit) << "frame " << f << " column " << x;
        }
      }
    }
    // The card's red corner in the first frame; the whole map piece in the last.
    EXPECT_EQ(ImageAt(strip, 4, 0), kRed565);
    for (int32_t y = 0; y < int32_t(kMapPieceHeight); ++y)
      for (int32_t x = 0; x < int32_t(kMapPieceWidth); ++x)
        ASSERT_EQ(ImageAt(strip, int32_t(15 * kMapPieceWidth) + x, y),
                  ImageAt(mapPicture_, kMapPieces[k].x + x, kMapPieces[k].y + y));
  }
}

// Piece k turns from the card of level k's butterfly: its first frame is
// that card narrowed to 50 pixels and centred (the fixture's kinds all
// differ, so a card of another level shows).
TEST_F(MapCollectTest, EachPieceTurnsFromTheCardOfItsOwnLevel) {
  const uint32_t w = MapTurnWidth(0);
  const uint32_t left = (kMapPieceWidth - w) / 2;
  for (uint32_t k = 0; k < kMapPieceCount; ++k) {
    SCOPED_TRACE(testing::Message() << "piece " << k);
    map_->ComposeCard(engine_.game.session.LevelKinds[k]);
    const ImageHandle card = DOB_ImageResize(map_->strips[kMapStripCard].image, int(w), int(kMapPieceHeight));
    ASSERT_GT(card, 0);
    const ImageHandle strip = map_->strips[kMapStripFirstTurn + k].image;
    size_t wrong = 0;
    for (int32_t y = 0; y < int32_t(kMapPieceHeight); ++y)
      for (int32_t x = 0; x < int32_t(w); ++x) wrong += ImageAt(strip, int32_t(left) + x, y) != ImageAt(card, x, y);
    EXPECT_EQ(wrong, 0u);
    DOB_ImageRelease(card);
  }
}

TEST_F(MapCollectTest, SquaresThenACardASecondThenTurningAt200MsAFrame) {
  // Ten frames of black squares at every place.
  for (int i = 0; i < 10; ++i) {
    const uint32_t before = clock_.NowMs();
    map_->Update(0, 0);
    EXPECT_EQ(clock_.NowMs(), before);
  }
  EXPECT_EQ(map_->SquaresLeft(), 0u);
  for (uint32_t k = 0; k < kMapPieceCount; ++k) ForPiece(k, [](int32_t, int32_t, uint16_t p) { ASSERT_EQ(p, kBlack); });
  // Next to a square the map is untouched.
  EXPECT_EQ(WorldAt(157 + 58, 40), ImageAt(mapPicture_, 157 + 58, 40));

  // The cards, one a second, in catching order.
  for (uint32_t k = 0; k < kMapPieceCount; ++k) {
    const uint32_t before = clock_.NowMs();
    map_->Update(0, 0);
    EXPECT_EQ(clock_.NowMs() - before, kMapCardPauseMs) << k;
    EXPECT_EQ(map_->CurrentPiece(), k + 1);
    // The card's centre shows this piece's kind.
    const uint16_t centre = WorldAt(kMapPieces[k].x + 4 + 24, kMapPieces[k].y + 4 + 24);
    const uint16_t kindCentre = ImageAt(kindPictures_, int32_t(engine_.game.session.LevelKinds[k] * 49) + 24, 24);
    EXPECT_EQ(centre, kindCentre == 0xF81F ? kWhite565 : kindCentre) << k;
    EXPECT_EQ(WorldAt(kMapPieces[k].x, kMapPieces[k].y), kRed565) << k;
    if (k + 1 < kMapPieceCount) {
      EXPECT_EQ(WorldAt(kMapPieces[k + 1].x, kMapPieces[k + 1].y), kBlack);
    }
  }
  map_->Update(0, 0);
  EXPECT_TRUE(map_->CardsPlaced());
  EXPECT_EQ(map_->CurrentPiece(), 0u);

  // Sixteen frames a piece, 200 ms each, one frame between pieces.
  for (uint32_t k = 0; k < kMapPieceCount; ++k) {
    for (uint32_t f = 0; f < kMapTurnFrames; ++f) {
      const uint32_t before = clock_.NowMs();
      map_->Update(0, 0);
      EXPECT_EQ(clock_.NowMs() - before, kMapTurnPauseMs);
      EXPECT_EQ(map_->CurrentPiece(), k);
    }
    map_->Update(0, 0);
    ForPiece(k, [&](int32_t x, int32_t y, uint16_t p) {
      ASSERT_EQ(p, ImageAt(mapPicture_, kMapPieces[k].x + x, kMapPieces[k].y + y));
    });
  }
  EXPECT_TRUE(map_->AllTurned());
  EXPECT_FALSE(map_->Faded());
  EXPECT_TRUE(screens_->empty());
}

// The turning sound ("MapPiece") starts on the first frame of each piece's
// turning and on no other step: each step begins with it stopped.
TEST_F(MapCollectTest, TheTurningSoundStartsWithEachPiecesFirstFrame) {
  SetEngineRunning(true);
  SoundInitOffline(48000, nullptr);  // sound without music
  ASSERT_NE(SoundMixer(), nullptr);
  engine_.game.session.Cues = std::make_unique<SoundCueTable>();
  SoundCueTable& cues = *engine_.game.session.Cues;
  cues.LoadConfig("Flitcatcher.cfg");
  cues.LoadForLevel(11);
  const SoundCue* turn = cues.Cue(cues.FindCue("MapPiece"));
  ASSERT_TRUE(turn && turn->loaded);
  // The mixer takes its commands while it mixes: a few frames apply them.
  auto mix = [] {
    float stereo[2 * 64];
    SoundRenderOffline(stereo, 64);
  };
  auto playing = [&] {
    mix();
    return SoundMixer()->VoicePlaying(SoundHandleVoice(turn->handle));
  };
  UpdateUntil(&APMapCollectObj::CardsPlaced);
  std::vector<uint32_t> started;  // step numbers of the turning
  for (uint32_t step = 0; step < kMapPieceCount * (kMapTurnFrames + 1) && !map_->AllTurned(); ++step) {
    DOB_SoundStop(turn->handle);
    mix();
    map_->Update(0, 0);
    if (playing()) started.push_back(step);
  }
  cues.Clear();
  engine_.game.session.Cues.reset();
  DOB_SoundShutdown();
  std::vector<uint32_t> expected;
  for (uint32_t k = 0; k < kMapPieceCount; ++k) expected.push_back(k * (kMapTurnFrames + 1));
  EXPECT_EQ(started, expected);
}

TEST_F(MapCollectTest, TwentyStepsDarkenTheWorldToFaintGreen) {
  UpdateUntil(&APMapCollectObj::AllTurned);
  ASSERT_TRUE(map_->AllTurned());
  // A white pixel tells how many steps ran: 63 - 2 x 20 = 23 of green.
  world_->pixels[size_t(300) * 1280 + 20] = kWhite565;
  world_->pixels[size_t(600) * 1280 + 1200] = kWhite565;  // outside the view
  int steps = 0;
  while (!map_->Faded() && steps < 100) {
    map_->Update(0, 0);
    ++steps;
  }
  EXPECT_EQ(steps, 20);
  EXPECT_EQ(world_->pixels[size_t(300) * 1280 + 20], 23u << 5);
  EXPECT_EQ(world_->pixels[size_t(600) * 1280 + 1200], 23u << 5);
  size_t green = 0;
  for (size_t i = 0; i < size_t(1280) * 610; ++i) {
    const uint16_t p = world_->pixels[i];
    ASSERT_EQ(p >> 11, 0) << i;
    ASSERT_EQ(p & 0x1F, 0) << i;
    ASSERT_LE((p >> 5) & 0x3F, 23) << i;
    green += p != 0;
  }
  EXPECT_GT(green, 0u);  // the greenest parts stay faintly visible
  // The last step activates the end screen, and every update after it.
  ASSERT_FALSE(screens_->empty());
  EXPECT_EQ(screens_->back(), "TheEnd_Scr");
  map_->Update(0, 0);
  map_->Update(0, 0);
  EXPECT_EQ(screens_->size(), 3u);
  EXPECT_EQ(world_->pixels[size_t(300) * 1280 + 20], 23u << 5);
}

TEST_F(MapCollectTest, SelectLeadsToTheHiScoresOnlyOnceAllPiecesHaveTurned) {
  GameSession& s = engine_.game.session;
  struct Phase {
    const char* what;
    bool (APMapCollectObj::*reached)() const;
  };
  // Squares, cards, turning: select is ignored (and left for the frame loop).
  const Phase early[] = {
      {"squares", nullptr},
      {"cards", nullptr},
      {"turning", &APMapCollectObj::CardsPlaced},
  };
  for (const Phase& p : early) {
    SCOPED_TRACE(p.what);
    if (p.reached) UpdateUntil(p.reached);
    map_->Update(0, 0);
    s.BoyCommand = cmd::Net;
    map_->Update(0, 0);
    EXPECT_EQ(s.State, StateMapScreen);
    EXPECT_EQ(s.NewHiScore, 0);
  }
  UpdateUntil(&APMapCollectObj::AllTurned);
  s.BoyCommand = cmd::Net;
  map_->Update(0, 0);
  EXPECT_EQ(s.State, StateHiScores);
  EXPECT_EQ(s.NewHiScore, 1);
  EXPECT_EQ(s.BoyCommand, cmd::None);
  ASSERT_FALSE(screens_->empty());
  EXPECT_EQ(screens_->back(), "NoRegion");
}

TEST_F(MapCollectTest, AWindowClosedDuringAPauseCutsItShortAndStopsTheSequence) {
  struct Case {
    const char* what;
    bool (APMapCollectObj::*reached)() const;  // phase to start from
    uint32_t pauseMs;
  };
  const Case cases[] = {
      {"laying a card", nullptr, kMapCardPauseMs},
      {"turning a piece", &APMapCollectObj::CardsPlaced, kMapTurnPauseMs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEventsForTest();
    map_->Reset();
    for (int i = 0; i < 10; ++i) map_->Update(0, 0);  // the squares
    if (c.reached) UpdateUntil(c.reached);
    const uint32_t piece = map_->CurrentPiece(), frame = map_->CurrentFrame();
    map_->Update(0, 0);  // one whole pause
    const uint32_t start = clock_.NowMs();
    clock_.QuitAt(start + 70);
    map_->Update(0, 0);
    // Cut at the next 7 ms step; and from then on nothing waits any more.
    EXPECT_LE(clock_.NowMs() - start, 70u + kFrameStepMs);
    const uint32_t cut = clock_.NowMs();
    for (int i = 0; i < 5; ++i) map_->Update(0, 0);
    EXPECT_EQ(clock_.NowMs(), cut);
    EXPECT_LE(map_->CurrentPiece() + map_->CurrentFrame(), piece + frame + 2);
    EXPECT_EQ(PendingEventCount(), 1u);  // the quit word waits for the frame loop
  }
}

}  // namespace
}  // namespace fc

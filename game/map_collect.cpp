// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/map_collect.h"

#include "audio/music.h"
#include "audio/sound_cues.h"
#include "core/events.h"
#include "game/game_parts.h"
#include "game/message.h"
#include "game/scene_drawing.h"
#include "gfx/framebuffer.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"

namespace fc {

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// COLORREF keeps red in its lowest byte.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kMagenta = 0xFF00FF;
// Counts frames, not squares: all ten squares are drawn in each of these ten updates.
constexpr uint32_t kSquareCount = 10;

// Takes step off each 5-, 6- and 5-bit channel of an RGB565 pixel, stopping
// at 0.
uint16_t DarkenPixel(uint16_t p, uint32_t step) {
  // White (31, 63, 31) becomes (29, 61, 29) with a step of 2.
  uint32_t r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
  r = r > step ? r - step : 0;
  g = g > step ? g - step : 0;
  b = b > step ? b - step : 0;
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

}  // namespace

uint32_t MapTurnWidth(uint32_t frame) {
  // (1 - (f + 1) / 8) x 58 for the card, (f - 7) / 8 x 58 for the piece,
  // truncated, then made even.
  const uint32_t eighths = frame < 8 ? 7 - frame : frame - 7;
  // Frame 1 gives 6 x 58 / 8 = 43, made 42, and frame 8 gives 7, made 6. An even width leaves
  // equal margins in the 58-pixel frame.
  return (eighths * kMapPieceWidth / 8) & ~1u;
}

APMapCollectObj::APMapCollectObj(const ImageObjOptions& options, GameSession& session)
    : APImageObj(options), session_(session) {
  AttachToWorld(*this);
  kinds_ = DOB_ImageLoad("data/boxbutterfly.tga");
  if (kinds_ > 0) DOB_ImageSetColorKey(kinds_, kMagenta);

  const ImageHandle card = DOB_ImageCreate(kMapPieceWidth, kMapPieceHeight);
  DOB_ImageFill(card, kWhite);
  AddStrip(1, card);
  for (uint32_t k = 0; k < kMapPieceCount; ++k) {
    // Made black.
    AddStrip(kMapTurnFrames, DOB_ImageCreate(kMapTurnFrames * kMapPieceWidth, kMapPieceHeight));
  }
  for (uint32_t k = 0; k < kMapPieceCount; ++k) BuildTurning(k);
  Reset();
}

APMapCollectObj::~APMapCollectObj() {
  if (kinds_ > 0) DOB_ImageRelease(kinds_);
}

void APMapCollectObj::ComposeCard(uint32_t kind) {
  const ImageHandle card = strips[kMapStripCard].image;
  DOB_ImageFill(card, kWhite);
  DOB_ImageFrameRect(card, 0, 0, kMapPieceWidth - 1, kMapPieceHeight - 1, kRed);
  // The picture sits 4 pixels in from the left and top, (58 - 49) / 2 rounded down; kind 3 is read
  // from x = 147.
  DOB_ImageBlit(card, (kMapPieceWidth - kMapKindSize) / 2, (kMapPieceHeight - kMapKindSize) / 2, kinds_,
                static_cast<int>(kind * kMapKindSize), 0, kMapKindSize, kMapKindSize);
}

void APMapCollectObj::BuildTurning(uint32_t piece) {
  const ImageHandle strip = strips[kMapStripFirstTurn + piece].image;
  const MapPlace at = kMapPieces[piece];
  ComposeCard(session_.LevelKinds[piece]);
  // Cut from the map at the same coordinates where the piece is later drawn, so the turned pieces
  // complete the picture.
  const ImageHandle mapPiece =
      DOB_ImageTransform(strips[kMapStripMap].image, 0, at.x, at.y, kMapPieceWidth, kMapPieceHeight);
  for (uint32_t f = 0; f < kMapTurnFrames; ++f) {
    const uint32_t w = MapTurnWidth(f);
    // Frame 7 has width 0 and stays black: the card seen edge-on.
    if (w > 0) {
      const ImageHandle source = f < 8 ? strips[kMapStripCard].image : mapPiece;
      const ImageHandle scaled = DOB_ImageResize(source, static_cast<int>(w), kMapPieceHeight);
      const ImageHandle frame = DOB_ImageCreate(kMapPieceWidth, kMapPieceHeight);
      DOB_ImageBlitWhole(frame, static_cast<int>((kMapPieceWidth - w) / 2), 0, scaled);
      // Whatever of the key colour the pictures hold stays black.
      DOB_ImageSetColorKey(frame, kMagenta);
      DOB_ImageBlitWhole(strip, static_cast<int>(f * kMapPieceWidth), 0, frame);
      DOB_ImageRelease(frame);
      DOB_ImageRelease(scaled);
    }
    // The window goes on presenting the loading notice meanwhile; a quit
    // leaves the rest black, the game is ending anyway.
    if (!DOB_RestAtHoldPoint(kMapBuildPauseMs)) break;
  }
  DOB_ImageRelease(mapPiece);
}

// Restarts the sequence from the squares; the prepared turning strips are kept.
bool APMapCollectObj::Reset() {
  ClearDrawnMarks(*this);
  SelectFrame(kMapStripCard, 0);
  piece_ = 0;
  turnFrame_ = 0;
  cardsPlaced_ = 0;
  allTurned_ = 0;
  faded_ = 0;
  squaresLeft_ = kSquareCount;
  fadeBudget_ = kMapFadeBudget;
  return true;
}

void APMapCollectObj::DrawPiece(uint32_t stripIndex, uint32_t frameIndex, uint32_t piece) {
  DrawInView(*this, stripIndex, frameIndex, kMapPieces[piece].x, kMapPieces[piece].y, false);
}

void APMapCollectObj::Darken() {
  Framebuffer* world = BoundGfx().scene.World;
  if (!world || !world->pixels) return;
  const size_t count = size_t(world->width) * world->height;
  for (size_t i = 0; i < count; ++i) world->pixels[i] = DarkenPixel(world->pixels[i], kMapFadeStep);
  // Written through our own pointer: the view copy learns of it only here.
  DOB_MarkRowsWritten(world->pixels, world->width, world->height);
}

void APMapCollectObj::FinalStep() {
  GameSession& s = session_;
  if (DOB_MusicIsPlaying(s.TuneWinGame) != 1) DOB_MusicPlay(s.TuneWinGame);
  if (!faded_) {
    Darken();
    if (fadeBudget_ > kMapFadeStep) {
      fadeBudget_ -= kMapFadeStep;
    } else {
      faded_ = 1;
    }
  }
  if (faded_) BoundGame().flowCalls().ActivateScreen("TheEnd_Scr", true);
  if (s.Message) s.Message->Update(0, 0);
  if (s.BoyCommand == cmd::Net) {
    BoundGame().flowCalls().ActivateScreen("NoRegion", true);
    s.BoyCommand = cmd::None;
    s.State = StateHiScores;
    s.NewHiScore = 1;
  }
}

int APMapCollectObj::Update(int, int) {
  GameSession& s = session_;
  s.FrameTime = DOB_GameClock();
  // The window is closing: the frame loop takes the quit word next.
  if (DOB_QuitPending()) return 1;

  // The last phase is tested first; each phase below returns, so one update never does the work of
  // two.
  if (allTurned_) {
    FinalStep();
    return 1;
  }
  if (squaresLeft_ > 0) {
    // Made on the first update. It becomes strip 12 only because the map, the card and ten
    // turnings already fill 0 to 11.
    if (stripCount <= kMapStripSquare) AddStrip(1, DOB_ImageCreate(kMapPieceWidth, kMapPieceHeight));
    for (uint32_t k = 0; k < kMapPieceCount; ++k) DrawPiece(kMapStripSquare, 0, k);
    --squaresLeft_;
    return 1;
  }
  if (!cardsPlaced_) {
    // One update without drawing hands piece_ back to 0 for the turning phase.
    if (piece_ >= kMapPieceCount) {
      piece_ = 0;
      cardsPlaced_ = 1;
      return 1;
    }
    if (!DOB_RestAtHoldPoint(kMapCardPauseMs)) return 1;
    if (s.Cues) s.Cues->PlayCueByName("InsertMapPiece");
    // All pieces share one card strip, so it has to be composed anew before each is drawn.
    ComposeCard(s.LevelKinds[piece_]);
    DrawPiece(kMapStripCard, 0, piece_);
    ++piece_;
    return 1;
  }
  // Each piece takes seventeen updates: sixteen frames and this one to move on. After piece 9 the
  // final phase begins.
  if (turnFrame_ >= kMapTurnFrames) {
    if (piece_ >= kMapPieceCount - 1) {
      allTurned_ = 1;
    } else {
      ++piece_;
      turnFrame_ = 0;
    }
    return 1;
  }
  if (turnFrame_ == 0 && s.Cues) s.Cues->PlayCueByName("MapPiece");
  DrawPiece(kMapStripFirstTurn + piece_, turnFrame_, piece_);
  ++turnFrame_;
  DOB_RestAtHoldPoint(kMapTurnPauseMs);
  return 1;
}

}  // namespace fc

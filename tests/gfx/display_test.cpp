// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/gfx_parts.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/image_store.h"
#include "gfx_fixture.h"
#include "platform/video_output.h"

namespace fc::test {
namespace {

class RecordingOutput : public VideoOutput {
 public:
  bool Present(const FrameView& frame, const RowBand* changed, size_t bandCount, std::string& error) override {
    ++frames;
    lastWidth = frame.width;
    lastHeight = frame.height;
    lastPitch = frame.pitchBytes;
    firstPixel = frame.pixels[0];
    lastPixel = frame.pixels[size_t(frame.height - 1) * size_t(frame.pitchBytes / 2) + size_t(frame.width - 1)];
    bands.assign(changed, changed + bandCount);
    if (fail) error = "window gone";
    return !fail;
  }
  std::vector<RowBand> bands;
  int frames = 0, lastWidth = 0, lastHeight = 0, lastPitch = 0;
  uint16_t firstPixel = 0, lastPixel = 0;
  bool fail = false;
};

class DisplayTest : public GfxTest {
 protected:
  // A 640 x 480 desktop copy presenting to a recording output.
  void OpenScreen() {
    ASSERT_EQ(gfx_.display.CreateWindowedDisplay(kFrameWidth, kFrameHeight), kDisplayOk);
    back_ = gfx_.display.BackBuffer();
    ASSERT_NE(back_, nullptr);
    gfx_.display.SetVideoOutput(&output_);
  }
  // Copies the back buffer and presents it; the bands the output was told.
  std::vector<RowBand> Present() {
    EXPECT_EQ(gfx_.display.CopyToDesktopSurface(back_), kDisplayOk);
    EXPECT_EQ(gfx_.display.ShowDesktopSurface(), kDisplayOk);
    return output_.bands;
  }
  RecordingOutput output_;
  DisplaySurface* back_ = nullptr;
  void TearDown() override {
    gfx_.display.SetVideoOutput(nullptr);
    gfx_.display.DestroyObjects();
    GfxTest::TearDown();
  }
};

TEST_F(DisplayTest, SurfacesAreZeroedWithAPitchOfTwiceTheWidth) {
  std::unique_ptr<DisplaySurface> surface;
  ASSERT_EQ(gfx_.display.CreateSurface(surface, 6, 3), kDisplayOk);
  EXPECT_EQ(surface->Pitch(), 12);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(surface->Pixels()[i], 0);
  EXPECT_EQ(gfx_.display.CreateSurface(surface, 0, 3), kDisplayBadArgument);
  EXPECT_EQ(surface, nullptr);
}

TEST_F(DisplayTest, KeyCacheHoldsMagentaBlackAndWhite) {
  struct Case {
    COLORREF colour;
    uint16_t value;
  } cases[] = {{0xFF00FF, 0xF81F}, {0xF800F8, 0xF81F}, {0x000000, 0x0000}, {0x070307, 0x0000},
               {0xFFFFFF, 0xFFFF}, {0xF8FCF8, 0xFFFF}, {0x00FF00, 0x0000}, {0x123456, 0x0000}};
  for (const Case& c : cases) EXPECT_EQ(KeyCacheValue(c.colour), c.value) << std::hex << c.colour;
}

TEST_F(DisplayTest, ColourKeyNeedsAPlatformSurface) {
  std::unique_ptr<DisplaySurface> surface;
  gfx_.display.CreateSurface(surface, 2, 2);
  EXPECT_EQ(surface->GetColorKey(), -1);
  EXPECT_EQ(surface->SetColorKey(0xFF00FF), kDisplayOk);
  EXPECT_EQ(surface->GetColorKey(), 0xFF00FF);
  surface->Release();
  EXPECT_EQ(surface->GetColorKey(), -1);
  EXPECT_EQ(surface->SetColorKey(0xFFFFFF), kDisplayNoObject);
  // Re-creating keeps the pixels and the key.
  surface->Pixels()[3] = 0x1234;
  EXPECT_EQ(gfx_.display.RecreateSurface(*surface), kDisplayOk);
  EXPECT_EQ(surface->GetColorKey(), 0xFF00FF);
  EXPECT_EQ(surface->Pixels()[3], 0x1234);
}

TEST_F(DisplayTest, OddWidthEndsTheProcess) {
  EXPECT_EXIT(
      {
        std::unique_ptr<DisplaySurface> surface;
        gfx_.display.CreateSurface(surface, 641, 10);
      },
      testing::ExitedWithCode(1), "Loading error: Can`t load images\\.\\.\\.");
  EXPECT_EXIT(DOB_ImageCreate(3, 2), testing::ExitedWithCode(1), "Can`t load images");
  // At once: no exit handler or static destructor runs, since the audio
  // thread may still be rendering from what they would free. A handler that
  // ran would change the status to 7.
  EXPECT_EXIT(
      {
        std::atexit([] { std::_Exit(7); });
        DOB_ImageCreate(3, 2);
      },
      testing::ExitedWithCode(1), "Can`t load images");
}

TEST_F(DisplayTest, PresentHandsTheBackBufferToTheVideoOutput) {
  RecordingOutput output;
  ASSERT_EQ(gfx_.display.CreateWindowedDisplay(kFrameWidth, kFrameHeight), kDisplayOk);
  DisplaySurface* backBuffer = gfx_.display.BackBuffer();
  ASSERT_NE(backBuffer, nullptr);

  // No output yet: presenting simply succeeds.
  EXPECT_EQ(gfx_.display.CopyToDesktopSurface(backBuffer), kDisplayOk);
  EXPECT_EQ(gfx_.display.ShowDesktopSurface(), kDisplayOk);

  gfx_.display.SetVideoOutput(&output);
  ImageHandle screen = DOB_ImageRegisterBackBuffer();
  DOB_ImageFill(screen, 0x0000FF);
  DOB_ImageFillRect(screen, 0, 0, 2, 2, 0xFF0000);
  // Releasing the back-buffer image leaves the display able to present.
  DOB_ImageRelease(screen);
  EXPECT_EQ(gfx_.display.CopyToDesktopSurface(gfx_.display.BackBuffer()), kDisplayOk);
  EXPECT_EQ(gfx_.display.ShowDesktopSurface(), kDisplayOk);
  EXPECT_EQ(output.frames, 1);
  EXPECT_EQ(output.lastWidth, kFrameWidth);
  EXPECT_EQ(output.lastHeight, kFrameHeight);
  EXPECT_EQ(output.lastPitch, 1280);
  EXPECT_EQ(output.firstPixel, 0x001F);
  EXPECT_EQ(output.lastPixel, 0xF800);

  output.fail = true;
  EXPECT_EQ(gfx_.display.ShowDesktopSurface(), kDisplayFailure);
  EXPECT_EQ(gfx_.display.LastPresentError(), "window gone");

  EXPECT_EQ(gfx_.display.CopyToDesktopSurface(nullptr), kDisplayBadArgument);
  gfx_.display.DestroyObjects();
  EXPECT_EQ(gfx_.display.CopyToDesktopSurface(gfx_.display.BackBuffer()), kDisplayBadArgument);
  EXPECT_EQ(gfx_.display.ShowDesktopSurface(), kDisplayNoObject);
}

// The copy notes the rows that differ from what was shown and, in each, the
// columns from its first to its last changed pixel; the output is told
// exactly those, bands closer than a few rows joined (their columns too),
// and nothing for a frame that did not change. The pixels are written
// through the raw pointer, so the test records the rows as such writers do.
TEST_F(DisplayTest, PresentNamesTheChangedBands) {
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  // The first frame is all new.
  EXPECT_EQ(Present(), (std::vector<RowBand>{{0, kFrameHeight, 0, kFrameWidth}}));
  struct Pixel {
    int y, x;
  };
  struct Case {
    std::vector<Pixel> pixels;  // given a new value
    std::vector<RowBand> bands;
  } cases[] = {
      {{}, {}},
      {{{5, 5}}, {{5, 6, 5, 6}}},
      {{{5, 5}, {7, 100}, {12, 12}}, {{5, 13, 5, 101}}},               // gaps under 8 rows join
      {{{5, 0}, {13, 639}}, {{5, 14, 0, 640}}},                          // 7 unchanged rows between: one band
      {{{5, 5}, {14, 14}}, {{5, 6, 5, 6}, {14, 15, 14, 15}}},            // 8 unchanged rows between: two
      {{{0, 0}, {479, 479}}, {{0, 1, 0, 1}, {479, 480, 479, 480}}},
      {{{100, 10}, {100, 20}, {101, 300}, {102, 7}, {300, 300}},         // a row from its first change
       {{100, 103, 7, 301}, {300, 301, 300, 301}}},                      // to its last
      {{{200, 8}, {200, 15}, {200, 16}, {200, 17}}, {{200, 201, 8, 18}}},
  };
  uint16_t value = 1;
  for (const Case& c : cases) {
    for (const Pixel& p : c.pixels) {
      back_->Pixels()[size_t(p.y) * kFrameWidth + size_t(p.x)] = value;
      back_->MarkWritten(p.y, p.y + 1);
    }
    ++value;
    EXPECT_EQ(Present(), c.bands) << c.bands.size();
  }
  // Writing the same pixels again is no change at all.
  back_->Pixels()[5 * kFrameWidth + 5] = back_->Pixels()[5 * kFrameWidth + 5];
  back_->MarkWritten(5, 6);
  EXPECT_EQ(Present(), (std::vector<RowBand>{}));
  // Clearing the desktop copy owes the whole frame.
  gfx_.display.Clear(0x1234);
  EXPECT_EQ(Present(), (std::vector<RowBand>{{0, kFrameHeight, 0, kFrameWidth}}));
}

// The record of written column blocks with two readers taking turns, as
// the view copy and the desktop copy do: each is given every block written
// since it last read, only those while it keeps up, whole rows once
// another reader's turn made the blocks start afresh after it fell behind.
TEST_F(DisplayTest, WrittenColumnsGoBackToEachReadersLastLook) {
  std::unique_ptr<DisplaySurface> surface;
  ASSERT_EQ(gfx_.display.CreateSurface(surface, 640, 2), kDisplayOk);
  surface->TrackWrites();
  ASSERT_EQ(surface->ColumnBlock(), 10);
  using Runs = std::vector<std::pair<int, int>>;
  enum Op { Write, Read, Expect };
  struct Step {
    Op op;
    int reader;  // 0 or 1 (Read, Expect)
    int left, right;  // written (Write)
    Runs runs;        // expected (Expect)
  } steps[] = {
      {Expect, 0, 0, 0, {{0, 640}}},  // a new record is whole
      {Read, 0, 0, 0, {}},
      {Expect, 0, 0, 0, {}},
      {Read, 1, 0, 0, {}},
      {Write, 0, 100, 200, {}},
      {Write, 0, 305, 311, {}},       // widened to whole blocks
      {Expect, 0, 0, 0, {{100, 200}, {300, 320}}},
      {Expect, 1, 0, 0, {{100, 200}, {300, 320}}},
      {Write, 0, 200, 205, {}},       // joins the run before it
      {Expect, 0, 0, 0, {{100, 210}, {300, 320}}},
      {Read, 0, 0, 0, {}},
      {Write, 0, 500, 520, {}},       // starts afresh: reader 0 has read the rest
      {Expect, 0, 0, 0, {{500, 520}}},
      {Expect, 1, 0, 0, {{0, 640}}},  // reader 1 never saw 100..320: the whole row
      {Read, 1, 0, 0, {}},
      {Expect, 1, 0, 0, {}},
      {Write, 0, 50, 60, {}},
      {Expect, 0, 0, 0, {{0, 640}}},  // reader 0 is behind what 50..60 started from
      {Expect, 1, 0, 0, {{50, 60}}},
      {Read, 0, 0, 0, {}},
      {Read, 1, 0, 0, {}},
      {Write, 0, -8, 3, {}},          // cut to the surface
      {Write, 0, 630, 700, {}},
      {Expect, 0, 0, 0, {{0, 10}, {630, 640}}},
  };
  uint64_t seen[2] = {0, 0};
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& st = steps[i];
    SCOPED_TRACE(i);
    if (st.op == Write) {
      surface->MarkWritten(0, 1, st.left, st.right);
    } else if (st.op == Read) {
      seen[st.reader] = PixelWriteCount();
      surface->NoteRead(seen[st.reader]);
    } else {
      Runs runs;
      ForEachBlockRun(surface->BlocksWrittenSince(0, seen[st.reader]), surface->ColumnBlock(), surface->Width(),
                      [&](int l, int r) { runs.emplace_back(l, r); });
      EXPECT_EQ(runs, st.runs);
    }
  }
  // The other row was written only when the record began.
  EXPECT_EQ(surface->BlocksWrittenSince(1, seen[0]), 0u);
}

// Blocks of a width that is no multiple of 64: the last run ends at the
// surface's edge, and a row written whole is one run.
TEST_F(DisplayTest, BlockRunsEndAtTheSurfaceEdge) {
  struct Case {
    int width, block;
  } cases[] = {{1280, 20}, {642, 12}, {64, 2}, {2, 2}};
  for (const Case& c : cases) {
    std::unique_ptr<DisplaySurface> surface;
    ASSERT_EQ(gfx_.display.CreateSurface(surface, c.width, 1), kDisplayOk);
    surface->TrackWrites();
    EXPECT_EQ(surface->ColumnBlock(), c.block) << c.width;
    std::vector<std::pair<int, int>> runs;
    ForEachBlockRun(surface->BlocksWrittenSince(0, 0), surface->ColumnBlock(), c.width,
                    [&](int l, int r) { runs.emplace_back(l, r); });
    EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{0, c.width}})) << c.width;
    const uint64_t seen = PixelWriteCount();
    surface->NoteRead(seen);
    surface->MarkWritten(0, 1, c.width - 1, c.width);
    runs.clear();
    ForEachBlockRun(surface->BlocksWrittenSince(0, seen), surface->ColumnBlock(), c.width,
                    [&](int l, int r) { runs.emplace_back(l, r); });
    const int lastBlock = (c.width - 1) / c.block * c.block;
    EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{lastBlock, c.width}})) << c.width;
  }
}

// A write through Pixels() that nobody recorded still reaches the screen:
// every row is compared whole within kFullCompareEvery presents.
TEST_F(DisplayTest, AnUnrecordedWriteIsShownWithinAFullRound) {
  ASSERT_NO_FATAL_FAILURE(OpenScreen());
  Present();
  uint16_t value = 0x1111;
  for (int y : {0, 5, 31, 32, 479}) {
    SCOPED_TRACE(y);
    back_->Pixels()[size_t(y) * kFrameWidth + 3] = value++;
    uint32_t presents = 0;
    std::vector<RowBand> bands;
    while (bands.empty() && presents <= CDisplay::kFullCompareEvery) {
      bands = Present();
      ++presents;
    }
    EXPECT_LE(presents, CDisplay::kFullCompareEvery);
    EXPECT_EQ(bands, (std::vector<RowBand>{{y, y + 1, 3, 4}}));
  }
}

}  // namespace
}  // namespace fc::test

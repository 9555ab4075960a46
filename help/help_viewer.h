// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// HelpViewer shows one help page at a time in a view inside an RGB565 buffer
// of the image store: it opens pages (parsing them, loading their pictures
// and fonts through a small picture cache), lays them out, scrolls them,
// follows their links with the arrow commands and draws them. The page's
// texts and scrolling pictures show only in its text area, between the bars
// it fixes to the view's edges. The help screen (help/help_screen.h) runs it
// once per frame with the frame's command. Game thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/events.h"
#include "gfx/font_obj.h"
#include "gfx/image_obj.h"
#include "help/page_parser.h"

namespace fc {

// The commands of a step.
enum HelpCommand : int {
  kHelpNone = 0,
  kHelpLeft = 1,
  kHelpRight = 2,
  kHelpUp = 3,
  kHelpDown = 4,
  kHelpSelect = 5,
  kHelpBack = 7,
};

// Key-downs of the arrows, select and back; 0 for every other word.
int HelpCommandFromEvent(DobEvent event);

// A repeated command within this many ms of the last one is dropped.
constexpr uint32_t kHelpRepeatGuardMs = 500;
// The help screen's cache budget in bytes of data block.
constexpr size_t kHelpCacheBudget = 512000;
constexpr uint16_t kHelpErrorWhite = 0xFFFF;

// Pictures shared by the pages of one visit of the help screen. A picture
// costs the size of its data block, not its decoded size. The cache owns and
// releases what it accepted.
class HelpPictureCache {
 public:
  static constexpr size_t kEntries = 32;
  explicit HelpPictureCache(size_t budget) : budget_(budget) {}
  ~HelpPictureCache();
  HelpPictureCache(const HelpPictureCache&) = delete;
  HelpPictureCache& operator=(const HelpPictureCache&) = delete;

  // The cached image of that name (letter case ignored), or -1.
  ImageHandle Find(const std::string& name) const;
  // True when taken: a free entry exists and the cost fits what is left.
  bool Add(const std::string& name, ImageHandle image, size_t cost);
  size_t Count() const;
  size_t Used() const { return used_; }

 private:
  struct Entry {
    std::string name;
    ImageHandle image = -1;
    size_t cost = 0;
    bool inUse = false;
  };
  std::array<Entry, kEntries> entries_;
  size_t budget_;
  size_t used_ = 0;
};

// A link of the open page with its rectangle in page pixels.
struct HelpLink {
  HelpLinkTarget target;
  int64_t x = 0, y = 0, width = 0, height = 0;
  bool marked = false;
  size_t entry = 0;       // index into the page's entries
  int textLink = -1;      // index into the entry's text links; -1 for a picture
};

// Where a viewer draws and the page it opens. view is the first pixel of the
// view inside an image of the store whose rows are rowPixels long; the view
// must lie inside that image.
struct HelpViewerOptions {
  uint16_t* view = nullptr;
  uint32_t rowPixels = 0;
  uint32_t width = 0, height = 0;
  size_t cacheBudget = kHelpCacheBudget;
  std::string firstPage;
  bool arrowMode = true;
};

class HelpViewer {
 public:
  explicit HelpViewer(const HelpViewerOptions& options);
  ~HelpViewer();
  HelpViewer(const HelpViewer&) = delete;
  HelpViewer& operator=(const HelpViewer&) = delete;

  // One frame: the command, the link marking and the drawing. True when the
  // help is to be left. The clock is the game clock unless given.
  bool Step(int command);
  bool Step(int command, uint32_t now);

  // Replaces the page; false (and the error state) when it cannot be opened.
  bool OpenPage(const std::string& name);

  bool InError() const { return error_; }
  const HelpPage& Page() const { return page_; }
  const std::string& CurrentPage() const { return current_; }
  const std::string& PreviousPage() const { return previous_; }
  uint32_t PageHeight() const { return pageHeight_; }
  uint32_t Scroll() const { return scroll_; }
  uint32_t ViewX() const { return viewX_; }
  // The view rows the texts and scrolling pictures show in: below a fixed
  // picture as wide as the view in its upper half, above one in its lower.
  uint32_t TextTop() const { return textTop_; }
  uint32_t TextBottom() const { return textBottom_; }
  const std::vector<HelpLink>& Links() const { return links_; }
  int MarkedLink() const { return marked_; }
  bool RedrawPending() const { return redraw_; }
  const HelpPictureCache& Cache() const { return cache_; }
  // Pictures the cache did not take, released with the page.
  size_t PageOwnedPictures() const { return pageOwned_; }
  // Strips of the page's picture and font objects (shared ones once).
  uint32_t PictureStrips() const { return pictures_ ? pictures_->stripCount : 0; }
  uint32_t FontStrips() const { return fonts_ ? fonts_->stripCount : 0; }
  // The frame an entry's picture shows now (tests).
  uint32_t PictureFrame(size_t entry) const;

 private:
  struct EntryState {
    int strip = -1, strip2 = -1;  // picture strips, or font strips of a text
    uint32_t frame = 0;
    uint32_t shownAt = 0;
    uint32_t delay = 0;
    ImageHandle saved = -1;       // the view under an animated picture
    uint32_t savedWidth = 0;      // its image width (even)
    int64_t savedX = 0, savedY = 0;
    uint32_t drawnWidth = 0, drawnHeight = 0;
    bool visible = false;
    int link = -1;                // picture link in links_
    std::vector<int> textLinks;   // text links in links_
  };
  struct Clip {
    int64_t x = 0, y = 0;         // in the view
    uint32_t skipX = 0, skipY = 0, width = 0, height = 0;
  };

  void ClearPage();
  bool LoadPictures();
  // The image for a name from the cache, or loaded (and offered to it); -1
  // when it does not load.
  ImageHandle Acquire(const std::string& name, bool hasKey, uint16_t key, bool& cached);
  int AddPictureStrip(ImageHandle image, uint32_t frames, bool cached);
  int AddFontStrip(ImageHandle image, int32_t spacing, bool cached);
  void Layout();
  void FindTextArea();
  void BuildLinks();
  bool Follow(size_t link);   // true when the help is to be left
  bool LinkVisible(const HelpLink& l) const;
  void UpdateMarking();

  void Draw(uint32_t now);
  void FullRedraw(uint32_t now);
  void DrawBackground();
  void DrawPicture(size_t entry, uint32_t now, bool full);
  void DrawText(size_t entry);
  // Clips to the view rows top .. bottom - 1.
  bool ClipToView(int64_t x, int64_t y, uint32_t width, uint32_t height, uint32_t top, uint32_t bottom,
                  Clip& c) const;
  // A picture drawn clipped to the text area, or (fixed ones) to the view.
  void Blit(uint32_t strip, uint32_t frame, int64_t x, int64_t y, bool inTextArea);
  void FillView(uint16_t colour);
  void DiscardSaved();
  bool Marked(const EntryState& s) const;
  bool AdvanceFrame(size_t entry, uint32_t now);

  uint16_t* view_;
  uint32_t rowPixels_, width_, height_;
  bool arrowMode_;
  HelpPictureCache cache_;

  HelpPage page_;
  std::vector<EntryState> states_;
  std::unique_ptr<APImageObj> pictures_;
  std::unique_ptr<APFontObj> fonts_;
  int backgroundStrip_ = -1;
  size_t pageOwned_ = 0;
  uint32_t pageHeight_ = 0;
  uint32_t viewX_ = 0, scroll_ = 0, scrollStep_ = kHelpDefaultScrollStep;
  uint32_t textTop_ = 0, textBottom_ = 0;
  bool scrollingUp_ = false;
  std::vector<HelpLink> links_;
  int marked_ = -1;
  bool redraw_ = true;
  int lastCommand_ = 0;
  uint32_t lastCommandAt_ = 0;
  std::string current_, previous_;
  bool error_ = false;
  bool opened_ = false;  // a page was opened before (the first page logs its failure)
};

}  // namespace fc

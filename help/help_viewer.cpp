// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_viewer.h"

#include <algorithm>
#include <strings.h>

#include "core/engine.h"
#include "gfx/image_decoders.h"
#include "res/streams.h"

namespace fc {

namespace {

// A help font is a strip of the 95 printable characters from the blank, or
// of the 224 characters 32 to 255 of the translated pages (the Polish
// letters at 0x80 to 0x8F, Latin-1 from 0xA0). A strip whose width is a
// whole multiple of 224 is the second kind: a 95-glyph strip that is would
// need glyphs 224 pixels wide.
constexpr uint32_t kHelpFontGlyphs = 95;
constexpr uint32_t kHelpFontAllGlyphs = 224;

uint32_t HelpFontGlyphs(ImageHandle image) {
  const int width = DOB_ImageGetWidth(image);
  return width > 0 && width % int(kHelpFontAllGlyphs) == 0 ? kHelpFontAllGlyphs : kHelpFontGlyphs;
}

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

}  // namespace

// A frame without a key-down has to reach Step as kHelpNone: that clears the remembered command,
// so pressing the same key again after a pause is not taken for a repeat.
int HelpCommandFromEvent(DobEvent event) {
  if (EventType(event) != DOB_EVENT_KEYDOWN) return kHelpNone;
  switch (EventCode(event)) {
    case DOB_LEFT: return kHelpLeft;
    case DOB_RIGHT: return kHelpRight;
    case DOB_UP: return kHelpUp;
    case DOB_DOWN: return kHelpDown;
    case DOB_SELECT: return kHelpSelect;
    case DOB_KEYC: return kHelpBack;
    default: return kHelpNone;
  }
}

// ---- the picture cache ------------------------------------------------------

HelpPictureCache::~HelpPictureCache() {
  for (Entry& e : entries_) {
    if (e.inUse) DOB_ImageRelease(e.image);
  }
}

ImageHandle HelpPictureCache::Find(const std::string& name) const {
  for (const Entry& e : entries_) {
    if (e.inUse && SameName(e.name, name)) return e.image;
  }
  return -1;
}

bool HelpPictureCache::Add(const std::string& name, ImageHandle image, size_t cost) {
  // used_ stays at or below budget_, so the subtraction cannot wrap. With a budget of 512000 and
  // 500000 used, a cost of 12000 is taken and 12001 is refused. Nothing is evicted to make room.
  if (cost > budget_ - used_) return false;
  for (Entry& e : entries_) {
    if (e.inUse) continue;
    e = Entry{name, image, cost, true};
    used_ += cost;
    return true;
  }
  return false;
}

size_t HelpPictureCache::Count() const {
  return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.inUse; }));
}

// ---- opening pages ------------------------------------------------------------

HelpViewer::HelpViewer(const HelpViewerOptions& options)
    : view_(options.view),
      rowPixels_(options.rowPixels),
      width_(options.width),
      height_(options.height),
      arrowMode_(options.arrowMode),
      cache_(options.cacheBudget) {
  OpenPage(options.firstPage);
}

HelpViewer::~HelpViewer() { ClearPage(); }

void HelpViewer::ClearPage() {
  // The saved backgrounds are known through states_ alone, so they are released before states_ is
  // emptied.
  DiscardSaved();
  // Strips of cached pictures are not owned, so only the page's own go.
  pictures_.reset();
  fonts_.reset();
  backgroundStrip_ = -1;
  pageOwned_ = 0;
  page_ = HelpPage{};
  states_.clear();
  links_.clear();
  marked_ = -1;
}

bool HelpViewer::OpenPage(const std::string& name) {
  ClearPage();
  const bool first = !opened_;
  opened_ = true;
  error_ = !LoadHelpPage(name.substr(0, 511), page_) || !LoadPictures();
  if (error_) {
    // Some strips may be loaded already when a later one fails; this drops them. current_ and
    // previous_ keep the last pages that opened.
    ClearPage();
    if (first) LogLine("\nError opening page!\n");
    redraw_ = true;
    return false;
  }
  Layout();
  BuildLinks();
  previous_ = current_;
  current_ = name.substr(0, 511);
  redraw_ = true;
  scrollingUp_ = false;
  return true;
}

// cached tells the caller who releases the image: true means the cache, false means the page. On a
// cache hit the colour key arguments are not applied, so the image keeps the key of its first
// load.
ImageHandle HelpViewer::Acquire(const std::string& name, bool hasKey, uint16_t key, bool& cached) {
  cached = false;
  ImageHandle image = cache_.Find(name);
  if (image > 0) {
    cached = true;
    return image;
  }
  image = DOB_ImageLoad(name);
  if (image <= 0) return -1;
  if (hasKey) DOB_ImageSetColorKey(image, Rgb565ToColor(key));
  const int cost = DOB_DataGetSize(name);
  cached = cost >= 0 && cache_.Add(name, image, size_t(cost));
  if (!cached) ++pageOwned_;
  return image;
}

int HelpViewer::AddPictureStrip(ImageHandle image, uint32_t frames, bool cached) {
  if (!pictures_) {
    pictures_ = std::make_unique<APImageObj>(uint32_t(std::max<size_t>(page_.pictureCount, 1)), frames, image);
    pictures_->strips[0].owned = cached ? 0 : 1;
    pictures_->worldMode = 0;
    pictures_->SetTarget(view_, rowPixels_ * 2);
    return 0;
  }
  for (uint32_t i = 0; i < pictures_->stripCount; ++i) {
    // The frame count is part of the match because it belongs to the strip: one image used with 1
    // frame and with 4 frames needs two strips.
    if (pictures_->strips[i].image == image && pictures_->strips[i].frameCount == frames) return int(i);
  }
  if (!pictures_->AddStrip(frames, image)) {
    // No strip has taken the image over, so one outside the cache would leak here; a cached one
    // stays with the cache.
    if (!cached) DOB_ImageRelease(image);
    return -1;
  }
  pictures_->strips[pictures_->stripCount - 1].owned = cached ? 0 : 1;
  return int(pictures_->stripCount - 1);
}

int HelpViewer::AddFontStrip(ImageHandle image, int32_t spacing, bool cached) {
  if (!fonts_) {
    const FontImageOptions font{.capacity = uint32_t(std::max<size_t>(page_.fontCount, 1)),
                                .frameCount = HelpFontGlyphs(image),
                                .image = image,
                                .spacing = spacing};
    fonts_ = std::make_unique<APFontObj>(font);
    fonts_->strips[0].owned = cached ? 0 : 1;
    fonts_->SetTextArea(view_, width_, height_, rowPixels_ * 2);
    return 0;
  }
  // A font is shared whatever its spacing: the first use's stays with it.
  const int found = fonts_->FindStrip(image);
  if (found >= 0) return found;
  if (!fonts_->AddFontStripFromImage(HelpFontGlyphs(image), image, spacing)) {
    if (!cached) DOB_ImageRelease(image);
    return -1;
  }
  fonts_->strips[fonts_->stripCount - 1].owned = cached ? 0 : 1;
  return int(fonts_->stripCount - 1);
}

bool HelpViewer::LoadPictures() {
  bool cached = false;
  const HelpPageSettings& s = page_.settings;
  if (!s.background.empty()) {
    const ImageHandle image = Acquire(s.background, s.hasKey, s.key, cached);
    if (image <= 0) return false;
    backgroundStrip_ = AddPictureStrip(image, 1, cached);
    if (backgroundStrip_ < 0) return false;
  }
  // states_ runs parallel to page_.entries, index for index. Entries skipped below keep strip at
  // -1, the sign for layout, links and drawing to pass over them.
  states_.assign(page_.entries.size(), EntryState{});
  for (size_t i = 0; i < page_.entries.size(); ++i) {
    const HelpEntry& e = page_.entries[i];
    EntryState& st = states_[i];
    if (!e.valid || (e.kind != HelpEntryKind::Picture && e.kind != HelpEntryKind::Text)) continue;
    const bool picture = e.kind == HelpEntryKind::Picture;
    const std::string* names[] = {&e.name, &e.name2};
    int* strips[] = {&st.strip, &st.strip2};
    for (int n = 0; n < 2; ++n) {
      if (n == 1 && names[n]->empty()) break;
      const ImageHandle image = Acquire(*names[n], e.hasKey, e.key, cached);
      if (image <= 0) return false;
      if (picture) {
        const auto& delays = n == 0 ? e.delays : e.delays2;
        *strips[n] = AddPictureStrip(image, uint32_t(delays.size()), cached);
      } else {
        *strips[n] = AddFontStrip(image, n == 0 ? e.charSpacing : e.charSpacing2, cached);
      }
      if (*strips[n] < 0) return false;
    }
  }
  return true;
}

void HelpViewer::Layout() {
  int64_t bottom = -1;
  for (size_t i = 0; i < page_.entries.size(); ++i) {
    const HelpEntry& e = page_.entries[i];
    const EntryState& st = states_[i];
    if (!e.valid || st.strip < 0) continue;
    if (e.kind == HelpEntryKind::Picture) {
      bottom = std::max<int64_t>(bottom, int64_t(e.y) + pictures_->strips[st.strip].frameHeight);
      if (st.strip2 >= 0) bottom = std::max<int64_t>(bottom, int64_t(e.y) + pictures_->strips[st.strip2].frameHeight);
    } else if (e.kind == HelpEntryKind::Text && e.hasText) {
      const int64_t lineHeight = int64_t(fonts_->strips[st.strip].frameHeight) + e.lineSpacing;
      bottom = std::max<int64_t>(bottom, int64_t(e.y) + int64_t(e.lines) * lineHeight - e.lineSpacing);
    }
  }
  pageHeight_ = uint32_t(std::clamp<int64_t>(bottom + 1, 0, INT32_MAX));
  scrollStep_ = page_.settings.scrollStep;
  viewX_ = page_.settings.viewX;
  scroll_ = pageHeight_ <= height_ ? 0 : std::min(page_.settings.viewY, pageHeight_ - height_);
  FindTextArea();
}

void HelpViewer::FindTextArea() {
  textTop_ = 0;
  textBottom_ = height_;
  for (size_t i = 0; i < page_.entries.size(); ++i) {
    const HelpEntry& e = page_.entries[i];
    const EntryState& st = states_[i];
    if (!e.valid || e.kind != HelpEntryKind::Picture || !e.fixed || st.strip < 0) continue;
    const ImageStrip& strip = pictures_->strips[st.strip];
    if (strip.frameWidth < width_) continue;
    // A bar: what scrolls stays clear of it, on whichever half it sits.
    const int64_t top = int64_t(e.y) - int64_t(page_.settings.viewY);
    const int64_t bottom = top + strip.frameHeight;
    if (top + bottom < int64_t(height_)) {
      textTop_ = uint32_t(std::clamp<int64_t>(bottom, textTop_, height_));
    } else {
      textBottom_ = uint32_t(std::clamp<int64_t>(top, 0, textBottom_));
    }
  }
  // Bars that leave no room between them give the page the whole view.
  if (textTop_ >= textBottom_) {
    textTop_ = 0;
    textBottom_ = height_;
  }
  if (fonts_ && view_) {
    fonts_->SetTextArea(view_ + size_t(textTop_) * rowPixels_, width_, textBottom_ - textTop_, rowPixels_ * 2);
  }
}

void HelpViewer::BuildLinks() {
  for (size_t i = 0; i < page_.entries.size(); ++i) {
    const HelpEntry& e = page_.entries[i];
    const EntryState& st = states_[i];
    if (!e.valid || st.strip < 0) continue;
    if (e.kind == HelpEntryKind::Picture && e.hasLink) {
      const ImageStrip& strip = pictures_->strips[st.strip];
      links_.push_back({e.link, int64_t(e.x), int64_t(e.y), int64_t(strip.frameWidth), int64_t(strip.frameHeight),
                        false, i, -1});
    } else if (e.kind == HelpEntryKind::Text) {
      const ImageStrip& font = fonts_->strips[st.strip];
      const int64_t advance = int64_t(font.frameWidth) + e.charSpacing;
      const int64_t lineHeight = int64_t(font.frameHeight) + e.lineSpacing;
      for (size_t k = 0; k < e.textLinks.size(); ++k) {
        const HelpTextLink& t = e.textLinks[k];
        // visibleColumn leaves out link markup, so the rectangle covers what is drawn. With x 20,
        // glyph width 8, spacing 2 and visibleColumn 5, a link of 4 characters starts at 20 + 10 *
        // 5 = 70 and is 40 wide.
        links_.push_back({t.target, int64_t(e.x) + advance * t.visibleColumn, int64_t(e.y) + lineHeight * t.line,
                          std::max<int64_t>(advance * int64_t(t.text.size()), 0), int64_t(font.frameHeight), false,
                          i, int(k)});
      }
    }
  }
  // The top-left link first: by y, then by x, file order among equals.
  std::stable_sort(links_.begin(), links_.end(),
                   [](const HelpLink& a, const HelpLink& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  // The entries learn the positions of their links after the sort has moved them; drawing compares
  // these indices with marked_.
  for (size_t l = 0; l < links_.size(); ++l) {
    EntryState& st = states_[links_[l].entry];
    if (links_[l].textLink < 0) {
      st.link = int(l);
    } else {
      if (st.textLinks.size() <= size_t(links_[l].textLink)) st.textLinks.resize(size_t(links_[l].textLink) + 1, -1);
      st.textLinks[size_t(links_[l].textLink)] = int(l);
    }
  }
}

// ---- the step ---------------------------------------------------------------

bool HelpViewer::Step(int command) { return Step(command, DOB_GameClock()); }

bool HelpViewer::Step(int command, uint32_t now) {
  if (error_) {
    FillView(kHelpErrorWhite);
    return command == kHelpSelect || command == kHelpBack;
  }
  const bool canScrollUp = scroll_ > 0;
  const bool canScrollDown = uint64_t(scroll_) + height_ < pageHeight_;
  // An idle frame forgets the last command, so a new press acts at once. Without one, a repeated
  // Left, Right or Select has to wait: after Right at 1000, one at 1300 is dropped and one at 1500
  // passes. Up and Down are exempt as long as they can scroll. Once repeated Downs reach the
  // bottom, the wait counts from the last scroll, and then Down acts as Right. Back is outside the
  // guarded range.
  if (command == kHelpNone) {
    lastCommand_ = kHelpNone;
  } else if (command >= kHelpLeft && command <= kHelpSelect && command == lastCommand_ &&
             now - lastCommandAt_ < kHelpRepeatGuardMs && !(command == kHelpUp && canScrollUp) &&
             !(command == kHelpDown && canScrollDown)) {
    command = kHelpNone;  // a repeat too soon; the last time stays
  } else {
    lastCommand_ = command;
    lastCommandAt_ = now;
  }

  int action = command;
  if (action == kHelpUp) {
    if (canScrollUp) {
      scroll_ -= std::min(scrollStep_, scroll_);
      scrollingUp_ = true;
      redraw_ = true;
    } else {
      action = kHelpLeft;
    }
  } else if (action == kHelpDown) {
    if (canScrollDown) {
      const uint64_t next = uint64_t(scroll_) + scrollStep_;
      // The last step is shortened: with a page of 1000, a view of 432, scroll 550 and step 50,
      // 600 + 432 passes 1000, so scroll_ becomes 568.
      scroll_ = next + height_ > pageHeight_ ? pageHeight_ - height_ : uint32_t(next);
      scrollingUp_ = false;
      redraw_ = true;
    } else {
      action = kHelpRight;
    }
  }
  // links_ is sorted from the top, so Left takes the topmost link and Right the one after it.
  // Follow returns false after opening a page too, and the step then goes on to draw that page.
  if (arrowMode_ && action == kHelpLeft && !links_.empty()) {
    if (Follow(0)) return true;
  } else if (arrowMode_ && action == kHelpRight && links_.size() >= 2) {
    // The exit link between the arrows has no coordinates: Right skips it.
    const size_t next = links_[1].target.x == -1 ? 2 : 1;
    if (next < links_.size() && Follow(next)) return true;
  }
  // Select leaves the help just as Back does; it does not follow the marked link.
  if (action == kHelpSelect || action == kHelpBack) return true;
  // Follow may have failed to open its page in this very step, so the state is tested again before
  // drawing.
  if (error_) {
    FillView(kHelpErrorWhite);
    return false;
  }
  UpdateMarking();
  Draw(now);
  return false;
}

bool HelpViewer::Follow(size_t index) {
  // A copy, since OpenPage empties links_ before it reads the name.
  const HelpLinkTarget target = links_[index].target;
  if (target.page == kHelpExitTarget) return true;
  if (!OpenPage(target.page)) return false;
  // A target without coordinates (-1) shows the page from its top-left.
  const uint32_t x = uint32_t(std::max(target.x, 0)), y = uint32_t(std::max(target.y, 0));
  // The target's position replaces the one Layout took from the page's settings. A y too far down
  // is pulled back: page 1000, view 432 and y 700 give 567. The page is taller than the view here,
  // so the result cannot wrap below 0.
  if (pageHeight_ > height_) {
    scroll_ = uint64_t(y) + height_ <= pageHeight_ ? y : pageHeight_ - height_ - 1;
  } else {
    scroll_ = 0;
  }
  viewX_ = x;
  return false;
}

bool HelpViewer::LinkVisible(const HelpLink& l) const {
  return l.x < int64_t(viewX_) + width_ && l.x + l.width > int64_t(viewX_) && l.y < int64_t(scroll_) + height_ &&
         l.y + l.height > int64_t(scroll_);
}

void HelpViewer::UpdateMarking() {
  const int before = marked_;
  auto firstVisible = [&] {
    for (size_t i = 0; i < links_.size(); ++i)
      if (LinkVisible(links_[i])) return int(i);
    return -1;
  };
  auto lastVisible = [&] {
    for (size_t i = links_.size(); i-- > 0;)
      if (LinkVisible(links_[i])) return int(i);
    return -1;
  };
  if (marked_ < 0) {
    marked_ = scrollingUp_ ? lastVisible() : firstVisible();
  } else if (!LinkVisible(links_[size_t(marked_)])) {
    const HelpLink& old = links_[size_t(marked_)];
    // links_ runs from top to bottom, so a mark lost above the view passes to the nearest link
    // still shown, the first; one lost below or to the side passes to the last.
    const bool above = old.y + old.height <= int64_t(scroll_);
    marked_ = above ? firstVisible() : lastVisible();
  }
  if (marked_ != before) {
    if (before >= 0) links_[size_t(before)].marked = false;
    if (marked_ >= 0) links_[size_t(marked_)].marked = true;
    redraw_ = true;
  }
}

// ---- drawing ------------------------------------------------------------------

void HelpViewer::FillView(uint16_t colour) {
  if (!view_) return;
  for (uint32_t row = 0; row < height_; ++row) std::fill_n(view_ + size_t(row) * rowPixels_, width_, colour);
  DOB_MarkRowsWritten(view_, rowPixels_, height_);
}

void HelpViewer::DiscardSaved() {
  for (EntryState& st : states_) {
    if (st.saved > 0) DOB_ImageRelease(st.saved);
    st.saved = -1;
  }
}

// The first test matters: an entry without a link holds -1, which would equal marked_ when nothing
// is marked.
bool HelpViewer::Marked(const EntryState& st) const { return st.link >= 0 && st.link == marked_; }

uint32_t HelpViewer::PictureFrame(size_t entry) const { return entry < states_.size() ? states_[entry].frame : 0; }

bool HelpViewer::ClipToView(int64_t x, int64_t y, uint32_t width, uint32_t height, uint32_t top, uint32_t bottom,
                            Clip& c) const {
  if (x >= int64_t(width_) || y >= int64_t(bottom) || x + width <= 0 || y + height <= int64_t(top)) return false;
  c.skipX = uint32_t(x < 0 ? -x : 0);
  c.skipY = uint32_t(y < int64_t(top) ? int64_t(top) - y : 0);
  c.x = std::max<int64_t>(x, 0);
  c.y = std::max<int64_t>(y, top);
  c.width = uint32_t(std::min<int64_t>(int64_t(width) - c.skipX, int64_t(width_) - c.x));
  c.height = uint32_t(std::min<int64_t>(int64_t(height) - c.skipY, int64_t(bottom) - c.y));
  return c.width > 0 && c.height > 0;
}

void HelpViewer::Blit(uint32_t strip, uint32_t frame, int64_t x, int64_t y, bool inTextArea) {
  if (!view_ || !pictures_ || !pictures_->SelectFrame(strip, frame)) return;
  Clip c;
  const uint32_t top = inTextArea ? textTop_ : 0, bottom = inTextArea ? textBottom_ : height_;
  if (!ClipToView(x, y, pictures_->frameWidth, pictures_->frameHeight, top, bottom, c)) return;
  pictures_->skipX = c.skipX;
  pictures_->skipY = c.skipY;
  pictures_->visibleWidth = c.width;
  pictures_->visibleHeight = c.height;
  pictures_->targetAddress = view_ + size_t(c.y) * rowPixels_ + size_t(c.x);
  pictures_->Draw();
}

void HelpViewer::Draw(uint32_t now) {
  if (redraw_) {
    FullRedraw(now);
    return;
  }
  for (size_t i = 0; i < page_.entries.size(); ++i) {
    if (page_.entries[i].kind == HelpEntryKind::Picture && states_[i].strip >= 0) DrawPicture(i, now, false);
  }
}

void HelpViewer::FullRedraw(uint32_t now) {
  // The saved backgrounds belong to the old scroll position, and DrawPicture below would overwrite
  // their handles.
  DiscardSaved();
  redraw_ = false;
  if (page_.settings.hasBackgroundColour) FillView(page_.settings.backgroundColour);
  DrawBackground();
  // File order is painting order: later entries cover earlier ones, and an animated picture saves
  // what lies under it at its turn.
  for (size_t i = 0; i < page_.entries.size(); ++i) {
    const HelpEntry& e = page_.entries[i];
    if (!e.valid || states_[i].strip < 0) continue;
    if (e.kind == HelpEntryKind::Picture) DrawPicture(i, now, true);
    if (e.kind == HelpEntryKind::Text && e.hasText) DrawText(i);
  }
}

void HelpViewer::DrawBackground() {
  if (backgroundStrip_ < 0) return;
  const HelpPageSettings& s = page_.settings;
  const int64_t x = int64_t(s.backgroundX) - viewX_;
  const int64_t y = int64_t(s.backgroundY) - (s.fixed ? int64_t(s.viewY) : int64_t(scroll_));
  if (!s.tiled) {
    Blit(uint32_t(backgroundStrip_), 0, x, y, false);
    return;
  }
  const ImageStrip& strip = pictures_->strips[backgroundStrip_];
  const int64_t tw = strip.frameWidth, th = strip.frameHeight;
  if (tw <= 0 || th <= 0) return;
  // The tiles lie on a grid through the background position and cover the
  // whole view.
  const int64_t startX = ((x % tw) + tw) % tw - (x % tw == 0 ? 0 : tw);
  const int64_t startY = ((y % th) + th) % th - (y % th == 0 ? 0 : th);
  for (int64_t ty = startY; ty < int64_t(height_); ty += th)
    for (int64_t tx = startX; tx < int64_t(width_); tx += tw) Blit(uint32_t(backgroundStrip_), 0, tx, ty, false);
}

bool HelpViewer::AdvanceFrame(size_t entry, uint32_t now) {
  EntryState& st = states_[entry];
  const HelpEntry& e = page_.entries[entry];
  const auto& delays = Marked(st) && st.strip2 >= 0 ? e.delays2 : e.delays;
  // The unsigned difference stays right when the clock wraps. A new state has a delay of 0, so an
  // animated picture passes this test at its first call and moves on to frame 1.
  if (delays.size() < 2 || now - st.shownAt < st.delay) return false;
  st.frame = uint32_t((st.frame + 1) % delays.size());
  st.shownAt = now;
  st.delay = delays[st.frame];
  return true;
}

void HelpViewer::DrawPicture(size_t entry, uint32_t now, bool full) {
  EntryState& st = states_[entry];
  const HelpEntry& e = page_.entries[entry];
  const bool second = Marked(st) && st.strip2 >= 0;
  const int strip = second ? st.strip2 : st.strip;
  const uint32_t frames = pictures_->strips[strip].frameCount;
  const bool animated = frames >= 2;
  const bool advanced = AdvanceFrame(entry, now);
  if (!full && (!animated || !advanced)) return;

  const int64_t x = int64_t(e.x) - viewX_;
  const int64_t y = int64_t(e.y) - (e.fixed ? int64_t(page_.settings.viewY) : int64_t(scroll_));
  const uint32_t frame = st.frame % std::max<uint32_t>(frames, 1);
  if (!full) {
    if (!st.visible) return;
    if (st.saved <= 0) {
      // Its background was never saved: the next full redraw takes it.
      redraw_ = true;
      return;
    }
    DOB_CopyRaw(DOB_ImageLock(st.saved), st.savedWidth * 2, view_ + size_t(st.savedY) * rowPixels_ + size_t(st.savedX),
                rowPixels_ * 2, st.drawnWidth, st.drawnHeight);
    DOB_ImageUnlock(st.saved);
    Blit(uint32_t(strip), frame, x, y, !e.fixed);
    return;
  }
  Clip c;
  st.visible = view_ && ClipToView(x, y, pictures_->strips[strip].frameWidth, pictures_->strips[strip].frameHeight,
                                   e.fixed ? 0 : textTop_, e.fixed ? height_ : textBottom_, c);
  if (!st.visible) return;
  if (animated) {
    // Image widths must be even; the copy takes only the visible columns.
    st.savedWidth = (c.width + 1) & ~1u;
    st.saved = DOB_ImageCreate(int(st.savedWidth), int(c.height));
    if (st.saved > 0) {
      st.savedX = c.x;
      st.savedY = c.y;
      st.drawnWidth = c.width;
      st.drawnHeight = c.height;
      DOB_CopyRaw(view_ + size_t(c.y) * rowPixels_ + size_t(c.x), rowPixels_ * 2, DOB_ImageLock(st.saved),
                  st.savedWidth * 2, c.width, c.height);
      DOB_ImageUnlock(st.saved);
    }
  }
  Blit(uint32_t(strip), frame, x, y, !e.fixed);
}

void HelpViewer::DrawText(size_t entry) {
  if (!fonts_ || !view_) return;
  const HelpEntry& e = page_.entries[entry];
  const EntryState& st = states_[entry];
  const std::string_view text = page_.Text(e);
  const uint32_t glyphWidth = fonts_->strips[st.strip].frameWidth;
  const uint32_t glyphHeight = fonts_->strips[st.strip].frameHeight;
  const int64_t advance = int64_t(glyphWidth) + e.charSpacing;
  const int64_t lineHeight = int64_t(glyphHeight) + e.lineSpacing;
  const uint8_t transparent = e.hasKey ? 1 : 0;

  // One glyph through the font's clipped line drawing.
  auto glyph = [&](int font, int32_t spacing, char ch, int64_t x, int64_t y, bool underline) {
    // Far outside the view nothing shows, and the font takes 32-bit places.
    constexpr int64_t kFar = int64_t(1) << 30;
    if (x <= -kFar || y <= -kFar || x >= int64_t(width_) || y >= int64_t(textBottom_)) return;
    fonts_->SelectFont(uint32_t(font));
    fonts_->currentSpacing = spacing;
    const char one[2] = {ch, 0};
    // The font's area is the text area, so its rows count from the area's top.
    fonts_->DrawTextAt(one, transparent, int32_t(x), int32_t(y - int64_t(textTop_)), underline ? 1 : 0,
                       e.linkMarkColour);
  };

  const int64_t left = int64_t(e.x) - viewX_;
  size_t lineStart = 0;
  size_t nextLink = 0;
  for (uint32_t line = 0; lineStart <= text.size(); ++line) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    size_t visibleEnd = lineEnd;
    if (visibleEnd > lineStart && text[visibleEnd - 1] == '\r') --visibleEnd;
    if (visibleEnd - lineStart > kHelpLineMax) return;
    const int64_t y = int64_t(e.y) + lineHeight * line - int64_t(scroll_);
    const bool inView = y < int64_t(textBottom_) && y + int64_t(glyphHeight) > int64_t(textTop_);
    int64_t column = 0;
    size_t at = lineStart;
    while (at < visibleEnd) {
      if (nextLink < e.textLinks.size() && e.textLinks[nextLink].start == at) {
        const HelpTextLink& link = e.textLinks[nextLink];
        const int index = nextLink < st.textLinks.size() ? st.textLinks[nextLink] : -1;
        const bool marked = index >= 0 && index == marked_;
        if (inView) {
          const int64_t x = left + advance * column;
          if (marked && st.strip2 >= 0) {
            const int64_t advance2 = int64_t(fonts_->strips[st.strip2].frameWidth) + e.charSpacing2;
            for (size_t k = 0; k < link.text.size(); ++k)
              glyph(st.strip2, e.charSpacing2, link.text[k], x + advance2 * int64_t(k), y, false);
          } else {
            for (size_t k = 0; k < link.text.size(); ++k)
              glyph(st.strip, e.charSpacing, link.text[k], x + advance * int64_t(k), y, true);
          }
        }
        column += int64_t(link.text.size());
        at = link.end;
        ++nextLink;
        continue;
      }
      if (inView) glyph(st.strip, e.charSpacing, text[at], left + advance * column, y, false);
      ++column;
      ++at;
    }
    // Links of this line that the loop stepped over (none for a well-formed
    // line) are not looked for again.
    while (nextLink < e.textLinks.size() && e.textLinks[nextLink].line <= line) ++nextLink;
    lineStart = lineEnd + 1;
  }
}

}  // namespace fc

// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/font_store.h"

#include <strings.h>

#include <memory>

#include "core/engine.h"
#include "core/handle_table.h"
#include "platform/font_face.h"

namespace fc {

namespace {

// The width of "data/score.bft" (7) is the average character width GDI was
// asked to squeeze the face to; the narrow look-alike is that narrow by
// itself, so the face is drawn at its own width.
constexpr FontDefinition kDefinitions[] = {
    {"data/score.bft", "Arial Narrow", 22, 7, 800, false},
    {"data/times2.bft", "Times New Roman", 80, 0, 800, false},
    {"scores.fnt", "Comic Sans MS", 26, 0, 400, true},
    {"", nullptr, 0, 0, 0, false},
};

// Owns its face, so a pointer obtained through FaceFor ends with the entry when the font is
// released. The definition points into the constant table and needs no freeing.
struct FontEntry {
  FontHandle handle = 0;
  const FontDefinition* definition = nullptr;
  std::unique_ptr<FontFace> face;
  std::string alias;
};

struct FontStore {
  ImageHandleTable<FontEntry> table;
  FontHandle current = 0;
};

FontStore& Store() {
  static FontStore store;
  return store;
}

// The face a handle measures with: its own, or the system face.
const FontFace* FaceFor(FontHandle font) {
  // Handle 0 is never filed in the table, so a current font of 0 reaches the system face by this
  // same lookup.
  if (FontEntry* entry = Store().table.Get(font)) return entry->face.get();
  return SystemFontFace();
}

}  // namespace

const FontDefinition* FindFontDefinition(const char* name) {
  if (!name) return nullptr;
  for (const FontDefinition* d = kDefinitions; d->name[0] != 0; ++d)
    if (strcasecmp(d->name, name) == 0) return d;
  return nullptr;
}

const FontDefinition* FontDefinitions() { return kDefinitions; }

FontFaceRequest FontRequestFor(const FontDefinition& definition) {
  FontFaceRequest request;
  request.family = definition.face;
  request.cellHeight = definition.height;
  request.weight = definition.weight;
  return request;
}

FontHandle DOB_FontCreate(const char* name, const char* alias) {
  if (!EngineRunning()) return -1;
  const FontDefinition* definition = FindFontDefinition(name);
  if (!definition) return -1;
  std::string error;
  std::unique_ptr<FontFace> face = FontFace::Open(FontRequestFor(*definition), &error);
  if (!face) {
    WarnLine("Font %s not made: %s", definition->name, error.c_str());
    return -1;
  }
  FontStore& store = Store();
  FontHandle handle = store.table.Take();
  auto entry = std::make_unique<FontEntry>();
  entry->handle = handle;
  entry->definition = definition;
  entry->face = std::move(face);
  entry->alias = alias ? alias : "";
  if (!store.table.Put(handle, std::move(entry))) {
    store.table.Give(handle);
    return -1;
  }
  return handle;
}

int DOB_FontSelect(FontHandle font) {
  if (!EngineRunning()) return 0;
  FontStore& store = Store();
  if (font == 0) {
    store.current = 0;
    return 1;
  }
  if (!store.table.Get(font)) {
    store.current = 0;
    return -1;
  }
  store.current = font;
  return 1;
}

FontHandle DOB_FontGetCurrent() {
  if (!EngineRunning()) return 0;
  return Store().current;
}

int DOB_FontGetMetrics(FontHandle font, DobTextMetrics* metrics) {
  if (!EngineRunning() || !metrics) return 0;
  const FontFace* face = FaceFor(font);
  if (!face) return 0;
  const FontFaceMetrics& m = face->Metrics();
  metrics->height = m.height;
  metrics->ascent = m.ascent;
  metrics->descent = m.descent;
  metrics->internalLeading = m.internalLeading;
  metrics->externalLeading = m.externalLeading;
  metrics->averageCharWidth = m.averageCharWidth;
  metrics->maxCharWidth = m.maxCharWidth;
  metrics->weight = m.weight;
  return 1;
}

int DOB_FontGetHeight(FontHandle font) {
  DobTextMetrics metrics;
  if (DOB_FontGetMetrics(font, &metrics) != 1) return -1;
  return metrics.height;
}

int DOB_FontGetWidth(FontHandle font, const char* text) {
  if (!EngineRunning() || !text) return -1;
  const FontFace* face = FaceFor(font);
  if (!face) return -1;
  return face->TextWidth(text);
}

int DOB_FontRelease(FontHandle font) {
  if (!EngineRunning()) return 0;
  FontStore& store = Store();
  if (!store.table.Remove(font)) return 0;
  // A released handle is the first to be reused. Left as current, it would silently select
  // whichever font is created next.
  if (store.current == font) store.current = 0;
  return 1;
}

void DOB_FontReleaseAll() {
  // Runs in the engine shutdown, after the running flag has been cleared.
  FontStore& store = Store();
  // Slot 0 is never used, so the walk starts at 1. The entries and their faces go before
  // ShutdownFontFaces ends the face support.
  for (size_t h = 1; h < store.table.SlotCount(); ++h) store.table.Remove(int(h));
  store.table.Clear();
  store.current = 0;
  ShutdownFontFaces();
}

// Adds first and measures afterwards, then takes the last pair off again. With a text 40 wide,
// pairs of 6 and a width of 55, the measurements are 46, 52 and 58; the third pair is cut and the
// text ends at 52. One that lands exactly on the width is cut too. When a measurement fails, the
// exception leaves the pairs added so far in the text.
void fill_free_string(std::string& text, int width) {
  const FontHandle font = DOB_FontGetCurrent();
  for (;;) {
    text += " .";
    const int measured = DOB_FontGetWidth(font, text.c_str());
    if (measured == -1) throw FatalError("DOB_FontGetWidth return -1 in fill_free_string function");
    if (measured >= width) break;
  }
  text.resize(text.size() - 2);
}

void fill_free_string_list(std::span<std::string> texts, int width) {
  for (std::string& text : texts) fill_free_string(text, width);
}

const FontFace* CurrentFontFace() { return FaceFor(Store().current); }

}  // namespace fc

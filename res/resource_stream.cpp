// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/resource_stream.h"

#include <cctype>
#include <cstring>

#include "res/language.h"

namespace fc {

namespace {
const char kBitmapMarkerText[] = "---- ==== This is bitmap image indicator. Image name:";
static_assert(sizeof(kBitmapMarkerText) == 54, "marker is name length + 54 bytes with its zero");
}  // namespace

std::string BitmapMarker(const std::string& name) {
  std::string marker(kBitmapMarkerText);
  marker += name;
  marker += '\0';
  return marker;
}

int BitmapMarkerSize(const std::string& name) {
  // sizeof counts the text's closing zero, so "a.bmp" gives 5 + 54 = 59, the size BitmapMarker()
  // builds.
  return static_cast<int>(name.size() + sizeof(kBitmapMarkerText));
}

bool HasBitmapExtension(const std::string& name) {
  if (name.size() < 5) return false;
  const char* ext = name.c_str() + name.size() - 4;
  return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 'b' &&
         std::tolower(static_cast<unsigned char>(ext[2])) == 'm' &&
         std::tolower(static_cast<unsigned char>(ext[3])) == 'p';
}

bool FindResourceBlock(const std::string& name, DataBlockView& out) {
  // There are no separate bitmap resources here: every file of the data tree
  // is a plain block. A translated block of the current language comes
  // first; a block nobody translated is the English one.
  const std::string resource = ToResourceName(name);
  const std::string prefix = LanguageBlockPrefix();
  if (!prefix.empty() && FindDataBlock(prefix + resource, out)) return true;
  return FindDataBlock(resource, out);
}

// The base is constructed before buf_, so the buffer can only be attached in the body.
ires_stream::ires_stream() : std::istream(nullptr) { rdbuf(&buf_); }

bool ires_stream::open_resource(const std::string& name) {
  DataBlockView block;
  if (!FindResourceBlock(name, block)) return false;
  buf_.set_read_only_block(reinterpret_cast<const char*>(block.data), block.size);
  // An end or failure state left by earlier reads would otherwise block reading the new content.
  clear();
  return true;
}

void ires_stream::set_bitmap_marker(const std::string& name) {
  std::string marker = BitmapMarker(name);
  char* block = new char[marker.size()];
  std::memcpy(block, marker.data(), marker.size());
  buf_.set_block(block, marker.size(), true);
  clear();
}

}  // namespace fc

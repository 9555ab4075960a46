// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// ires_stream: the input stream over one data block, read in place, or over
// the bitmap marker that stands in for a bitmap. Also the resource lookup on
// its own, for loaders that take blocks only (sounds). Streams are made and
// used on the game thread; the lookup may run on any thread.
#pragma once

#include <istream>
#include <string>

#include "res/data_blocks.h"
#include "res/mem_stream_buf.h"

namespace fc {

// "---- ==== This is bitmap image indicator. Image name:" + name + a zero
// byte: the content of a stream over a bitmap, which the image layer loads
// itself by name.
std::string BitmapMarker(const std::string& name);
// Its length in bytes, zero included: name length + 54.
int BitmapMarkerSize(const std::string& name);

// True when the name ends in ".bmp" (any letter case) with at least one
// character before the dot.
bool HasBitmapExtension(const std::string& name);

// The block of a game name ("data/cloud.tga", "DATA\\CLOUD.TGA"): the name is
// turned into a resource name and looked up ignoring case. Nothing is
// stripped, so ".\\data\\cloud.tga" finds nothing. False for an empty block.
// In a language other than English the block of the same name under that
// language's folder ("lang/de/data/cloud.tga", res/language.h) comes first.
bool FindResourceBlock(const std::string& name, DataBlockView& out);

class ires_stream : public std::istream {
 public:
  ires_stream();
  ires_stream(const ires_stream&) = delete;
  ires_stream& operator=(const ires_stream&) = delete;

  // Points the stream at the block of that name, in place. False (and the
  // stream stays empty) when there is none.
  bool open_resource(const std::string& name);
  // Makes the stream's content the marker for that name (owned).
  void set_bitmap_marker(const std::string& name);

  mem_stream_buf& buffer() { return buf_; }

 private:
  mem_stream_buf buf_;
};

}  // namespace fc

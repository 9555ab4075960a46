// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Which font file a face request opens. On the desktop fontconfig finds it
// (platform/font_files_fontconfig.cpp); in the browser the face table the
// pack tool wrote from that same search is read from the data packs
// (platform/web_font_files.cpp), so both draw with the same files. Called
// by platform/font_face.cpp and the pack tool; the caller's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/font_face.h"

namespace fc {

struct FaceFile {
  std::string path;    // the file (on the desktop) or its block name (browser)
  std::string family;  // the family the file holds
  int index = 0;       // the face within the file
  bool bold = false;   // the file's own weight is bold (600 or more)
  // Where the file is in memory (the browser's packs); null for a path.
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// False with the reason when the family is missing (and no fallback is
// allowed) or no file can be had.
bool FindFaceFile(const FontFaceRequest& request, FaceFile& out, std::string* error);

// The browser's face table: one line per request, fields split by '|':
// family, weight, fallback (0 or 1), the file's block name, index, bold (0
// or 1), the family found. Its block name, and the folder the files go to.
constexpr const char* kFaceTableBlock = "fonts\\faces.txt";
constexpr const char* kFontBlockFolder = "fonts\\";

// The table's line for a request and the file found for it.
std::string FaceTableLine(const FontFaceRequest& request, const std::string& fileBlock, const FaceFile& file);

// The file the table names for a request (family letter case ignored), its
// block name in `out.path`; false when no line is for the request.
bool FindInFaceTable(const std::string& table, const FontFaceRequest& request, FaceFile& out);

}  // namespace fc

// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's FindFaceFile: the request is looked up in the face table
// the pack tool wrote (platform/font_files.h), and the file is the block it
// names, read in place from the packs.
#include "platform/font_files.h"
#include "platform/web_packs.h"

namespace fc {

bool FindFaceFile(const FontFaceRequest& request, FaceFile& out, std::string* error) {
  const uint8_t* table = nullptr;
  size_t tableSize = 0;
  if (!FindPackedBlock(kFaceTableBlock, table, tableSize)) {
    if (error) *error = "the page's packs hold no face table";
    return false;
  }
  if (!FindInFaceTable(std::string(reinterpret_cast<const char*>(table), tableSize), request, out)) {
    if (error) *error = "no face of the family \"" + request.family + "\" in the page's face table";
    return false;
  }
  if (!FindPackedBlock(out.path, out.data, out.size)) {
    if (error) *error = "the font file " + out.path + " is not in the packs";
    return false;
  }
  return true;
}

}  // namespace fc

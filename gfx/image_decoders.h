// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Turning named data blocks and picture bytes into images of the image
// store. The decoder and the key follow the name's extension: "bmp" reads a
// bitmap file from disk, "gif" and "tga" (the game keeps GIF data under TGA
// names) decode with the magenta key 0xFF00FF, anything else (JPEG) without
// key. The bytes themselves are recognised by content: GIF, JPEG or BMP.
// Cut or corrupt data gives -1 and leaves the store as it was. Game thread.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/image_store.h"

namespace fc {

// True when name ends in a dot and the extension (any letter case) and has
// at least one character before the dot.
bool HasExtension(const std::string& name, const std::string& extension);

ImageHandle DOB_ImageLoad(const std::string& name);
// Decodes a GIF, JPEG or BMP held in memory into a new image without key.
ImageHandle DOB_ImageLoadPicture(const uint8_t* bytes, int count);
// The same with the key 0xFF00FF.
ImageHandle DOB_ImageLoadPictureKeyed(const uint8_t* bytes, int count);

}  // namespace fc

// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Test pictures as 24-bit bottom-up BMP files: fixtures the decoders read,
// and frames saved for looking at. colour(x, y) gives 0xRRGGBB.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace fc::test {

// The buffer starts zeroed, so header fields not set here and the padding after each row stay 0.
template <typename ColourAt>
std::vector<uint8_t> Bmp24(int width, int height, ColourAt colour) {
  // Rows are padded to a multiple of 4 bytes: width 2 needs 6 bytes and takes 8.
  const int rowBytes = (width * 3 + 3) & ~3;
  const uint32_t dataSize = uint32_t(rowBytes * height);
  std::vector<uint8_t> file(54 + dataSize, 0);
  // Writes the lowest byte first, as BMP requires, whatever the host's byte order.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, uint32_t(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(width));
  put32(22, uint32_t(height));
  file[26] = 1;
  file[28] = 24;
  put32(34, dataSize);
  for (int y = 0; y < height; ++y) {
    // Picture row 0 goes last in the file: with height 2, y = 0 lands in stored row 1.
    uint8_t* row = &file[54 + size_t(height - 1 - y) * rowBytes];
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      row[x * 3 + 0] = uint8_t(c);
      row[x * 3 + 1] = uint8_t(c >> 8);
      row[x * 3 + 2] = uint8_t(c >> 16);
    }
  }
  return file;
}

// Replaces an existing file; a failed open or write goes unreported.
template <typename ColourAt>
void WriteBmp(const std::string& path, int width, int height, ColourAt colour) {
  const std::vector<uint8_t> file = Bmp24(width, height, colour);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
}

}  // namespace fc::test

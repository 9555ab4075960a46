// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/language_flag.h"

#include "platform/picture_decoder.h"
#include "res/data_blocks.h"
#include "res/language.h"

namespace fc {

LanguageFlag::LanguageFlag() {
  DataBlockView block;
  if (!FindDataBlock("LANG\\FLAGS.GIF", block)) return;
  GifRgb565Decoder gif(block.data, block.size);
  const size_t count = GameLanguages().size();
  if (!gif.ReadHeader() || gif.Width() % int(count) != 0 || gif.Width() == 0) return;
  std::vector<uint16_t> strip(size_t(gif.Width()) * size_t(gif.Height()));
  if (!gif.DecodeInto(strip.data(), size_t(gif.Width()))) return;  // pitch in pixels
  const int w = gif.Width() / int(count), h = gif.Height();
  flags_.assign(count, std::vector<uint16_t>(size_t(w) * size_t(h)));
  for (size_t i = 0; i < count; ++i)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        flags_[i][size_t(y) * size_t(w) + size_t(x)] =
            strip[size_t(y) * size_t(gif.Width()) + i * size_t(w) + size_t(x)];
  width_ = w;
  height_ = h;
}

const uint16_t* LanguageFlag::Pixels(const std::string& code) const {
  for (size_t i = 0; i < flags_.size(); ++i)
    if (GameLanguages()[i] == code) return flags_[i].data();
  return nullptr;
}

bool LanguageFlag::Contains(int32_t x, int32_t y) const {
  return loaded() && x >= kX && x < kX + width_ && y >= kY && y < kY + height_;
}

}  // namespace fc

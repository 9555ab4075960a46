// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures through the entry the game loads them with: GIF, JPEG and BMP
// bytes into a new image, keyed and plain. The header's size is read first,
// as the game does; an odd width would end the process by design, so such
// inputs stop there. Pictures near the pixel cap are legal but take seconds
// each under the sanitizers (an 82-byte run-length bitmap can say 55 million
// pixels), so the fuzzer leaves sizes over kFuzzPixels to the unit tests.
#include "fuzz_support.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"
#include "platform/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fc::fuzz::WorkFolder();
  if (size > 1 << 22) return 0;
  int width = 0, height = 0;
  constexpr int64_t kFuzzPixels = int64_t(1) << 21;
  if (fc::ReadPictureSize(data, size, width, height) &&
      ((width & 1) || int64_t(width) * int64_t(height) > kFuzzPixels))
    return 0;
  fc::ImageHandle image = fc::DOB_ImageLoadPicture(data, int(size));
  if (image > 0) {
    if (fc::DOB_ImageGetWidth(image) != width || fc::DOB_ImageGetHeight(image) != height)
      __builtin_trap();
    fc::DOB_ImageRelease(image);
  }
  image = fc::DOB_ImageLoadPictureKeyed(data, int(size));
  if (image > 0) fc::DOB_ImageRelease(image);
  return 0;
}

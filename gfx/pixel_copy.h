// The block copies under every blit of the image store: opaque, keyed
// (source pixels equal to the key are skipped) and fill. Pitches are in
// pixels. The keyed copy compares and selects eight pixels at a time with
// SSE2 where the compiler targets it, else runs the portable loop, which is
// also kept callable so that the two can be compared. Any thread; callers
// hold the display lock.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fc {

void CopyPixels(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch, int width,
                int height);

void CopyPixelsKeyed(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch,
                     int width, int height, uint16_t key);

void CopyPixelsKeyedPortable(const uint16_t* src, size_t srcPitch, uint16_t* dst, size_t dstPitch,
                             int width, int height, uint16_t key);

void FillPixels(uint16_t* dst, size_t dstPitch, int width, int height, uint16_t value);

// True when CopyPixelsKeyed runs the SSE2 path in this build.
bool KeyedCopyUsesSse2();

}  // namespace fc

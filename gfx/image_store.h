// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The image store: the engine's table of RGB565 images named by handles,
// and the drawing primitives on them (clipped copies with or without the key
// colour, fills, lines, text, pixel reads) plus three primitives on raw pixel
// addresses that the image objects draw with. The picture loaders
// (DOB_ImageLoad and friends) are in gfx/image_decoders.h.
//
// Game thread only; the surface work underneath takes the display lock.
// While the engine is not running every operation does nothing and returns
// 0 (null for DOB_ImageLock), except DOB_ImageReleaseAll, which is the
// engine shutdown's own step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gfx/colors.h"

namespace fc {

class DisplaySurface;

using ImageHandle = int32_t;

// ---- creating and releasing (creators return a handle or -1) -------------

// A width x height image, all black, without key.
ImageHandle DOB_ImageCreate(int width, int height);
// Enters the display's back buffer as an image (made if it does not exist
// yet); the same handle again while it is registered.
ImageHandle DOB_ImageRegisterBackBuffer();
// Same size, pixels and key.
ImageHandle DOB_ImageDuplicate(ImageHandle image);
// The whole image scaled (nearest pixel) to width x height, same key.
ImageHandle DOB_ImageResize(ImageHandle image, int width, int height);
// A new image from the rectangle (x, y, width, height): mode 0 copies it,
// mode 1 mirrors it left to right, so a strip of frames A B C becomes
// mirrored C B A. Width or height 0 means the source's.
ImageHandle DOB_ImageTransform(ImageHandle image, int mode, int x, int y, int width, int height);
// Frees the image and its handle (the back buffer's surface stays with the
// display); 1, also for an invalid handle, which does nothing.
int DOB_ImageRelease(ImageHandle image);
// Releases every image and empties the store (engine shutdown).
void DOB_ImageReleaseAll();

// ---- queries and keys ----------------------------------------------------

int DOB_ImageIsValid(ImageHandle image);
int DOB_ImageGetWidth(ImageHandle image);   // -1 for an invalid handle
int DOB_ImageGetHeight(ImageHandle image);  // -1 for an invalid handle
int DOB_ImageGetPitch(ImageHandle image);   // 2 x width; -1 for an invalid handle
// The first pixel; the pixels are always addressable, nothing is locked.
uint16_t* DOB_ImageLock(ImageHandle image);
int DOB_ImageUnlock(ImageHandle image);     // 0; -1 for an invalid handle
// Makes the image transparent with this key: 1, or 0.
int DOB_ImageSetColorKey(ImageHandle image, COLORREF colour);
int DOB_ImageClearColorKey(ImageHandle image);  // 1, or 0 for an invalid handle
int DOB_ImageHasColorKey(ImageHandle image);    // 0 or 1; -1 for an invalid handle
// The key colour in RGB565; 0xFFFF when the image has no key.
int DOB_ImageGetColorKey(ImageHandle image);
// The pixel as COLORREF; 0 outside the image or for an invalid handle.
COLORREF DOB_ImageGetPixel(ImageHandle image, int x, int y);

// ---- drawing ---------------------------------------------------------------

// Copies (sx, sy, width, height) of the source to (x, y) of the destination,
// clipped, keyed when the source has a key; -1 as width or height means up
// to the source's edge. 0 for an invalid handle or a negative size, else 1
// (also when nothing is visible).
int DOB_ImageBlit(ImageHandle dest, int x, int y, ImageHandle source, int sx, int sy, int width,
                  int height);
int DOB_ImageBlitWhole(ImageHandle dest, int x, int y, ImageHandle source);
// 1, 0 when the rectangle does not fit the image, -1 for an invalid handle.
int DOB_ImageFill(ImageHandle image, COLORREF colour);
int DOB_ImageFillRect(ImageHandle image, int x, int y, int width, int height, COLORREF colour);
// One-pixel line without its end point; 1 or 0.
int DOB_ImageLine(ImageHandle image, int x1, int y1, int x2, int y2, COLORREF colour);
// The four sides as lines; returns 0.
int DOB_ImageFrameRect(ImageHandle image, int x, int y, int width, int height, COLORREF colour);
// Text at (x, y) in the current font of the font store, transparent
// background; 1 or 0.
int DOB_ImageTextOut(ImageHandle image, const char* text, int x, int y, COLORREF colour);

// ---- raw pixel addresses -------------------------------------------------
// Addresses must lie inside images of this store and pitches (in bytes) must
// be those images' own; anything else silently does nothing.

// Copies a width x height block; with opaque 0 source pixels equal to the
// key (RGB565; keys are those of the display's key cache) are skipped.
void DOB_BlitRaw(const uint16_t* source, uint32_t sourcePitch, uint16_t* dest, uint32_t destPitch,
                 uint32_t width, uint32_t height, uint16_t key, uint32_t opaque);
void DOB_CopyRaw(const uint16_t* source, uint32_t sourcePitch, uint16_t* dest, uint32_t destPitch,
                 uint32_t width, uint32_t height);
// Fills a rectangle of any 16-bit buffer (pitch in pixels) in pixel pairs:
// the first pair starts at the even pixel at or below pitch x y + x, and an
// odd width gets one pair at the row start and the rest one pixel on, so
// exactly width pixels change (a width of 1 changes two).
void DOB_FillRaw16(uint16_t* buffer, uint32_t pitch, uint32_t x, uint32_t y, uint32_t width,
                   uint32_t height, uint16_t value);

// Code that stores pixels through an address of its own (blends, fades,
// underlines) says which rows it wrote, for the images that keep a record
// of written rows (the back buffer, the world buffers): `rows` rows from the
// one holding `first`, `pitch` pixels apart. An address outside the store's
// images is ignored.
void DOB_MarkRowsWritten(const uint16_t* first, uint32_t pitch, uint32_t rows);

// ---- for the display device, the decoders and tests ----------------------

// The surface behind a handle; null when invalid.
DisplaySurface* ImageSurface(ImageHandle image);
// Enters a new surface (the store takes it over); its handle, or -1.
ImageHandle ImageStoreAdd(std::unique_ptr<DisplaySurface> surface);
size_t ImageStoreLiveCount();
size_t ImageStoreSlotCount();

}  // namespace fc

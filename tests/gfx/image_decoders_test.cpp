// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/image_decoders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx_parts.h"
#include "gfx_fixture.h"
#include "platform/picture_decoder.h"

namespace fc::test {
namespace {

// The 4 x 2 pictures: magenta, white, black, (8, 200, 40) / yellow,
// (20, 40, 250), (250, 6, 3), (7, 3, 1), each kept to its top 5/6/5 bits.
const uint16_t kKeyPicture[8] = {0xF81F, 0xFFFF, 0x0000, 0x0E45, 0xFFE0, 0x115F, 0xF820, 0x0000};
// The 6 x 4 bitmaps: rows 0 and 2 magenta, white, black, green, yellow,
// blue; rows 1 and 3 the same backwards.
const uint16_t kBitmapRow[6] = {0xF81F, 0xFFFF, 0x0000, 0x0E45, 0xFFE0, 0x115F};

class ImageDecodersTest : public GfxTest {
 protected:
  // The handle the next image would get; the probe leaves the store as it was.
  ImageHandle NextHandle() {
    ImageHandle probe = DOB_ImageCreate(2, 2);
    DOB_ImageRelease(probe);
    return probe;
  }
};

TEST_F(ImageDecodersTest, HasExtension) {
  struct Case {
    const char* name;
    const char* extension;
    bool expected;
  } cases[] = {
      {"x.gif", "gif", true},        {"DATA\\FONT1.TGA", "tga", true}, {"a.BMP", "bmp", true},
      {"data/cloud.tga", "TGA", true}, {".gif", "gif", false},        {"gif", "gif", false},
      {"xgif", "gif", false},        {"x.jpeg", "jpg", false},         {"x.gif.jpg", "gif", false},
      {"", "gif", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasExtension(c.name, c.extension), c.expected) << c.name;
}

TEST_F(ImageDecodersTest, PicturesKeepTheTopBitsOfEachChannel) {
  struct Case {
    const char* file;
    int width, height;
  } cases[] = {
      {"key4x2.gif", 4, 2},
      // Its magenta entry is the GIF's transparent index: still magenta.
      {"transparent_index.gif", 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes = ReadFixture(c.file);
    ImageHandle image = DOB_ImageLoadPicture(bytes.data(), int(bytes.size()));
    ASSERT_GT(image, 0);
    EXPECT_EQ(DOB_ImageHasColorKey(image), 0);
    ASSERT_EQ(DOB_ImageGetWidth(image), c.width);
    ASSERT_EQ(DOB_ImageGetHeight(image), c.height);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Pixel565(image, i % 4, i / 4), kKeyPicture[i]) << i;
  }
}

TEST_F(ImageDecodersTest, BitmapsDecodeByContent) {
  for (const char* file : {"picture6x4.bmp", "mask_bitmap.gif"}) {  // 24-bit, and 8-bit with palette
    SCOPED_TRACE(file);
    std::vector<uint8_t> bytes = ReadFixture(file);
    ImageHandle image = DOB_ImageLoadPictureKeyed(bytes.data(), int(bytes.size()));
    ASSERT_GT(image, 0);
    EXPECT_EQ(DOB_ImageGetColorKey(image), 0xF81F);
    ASSERT_EQ(DOB_ImageGetWidth(image), 6);
    ASSERT_EQ(DOB_ImageGetHeight(image), 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x)
        EXPECT_EQ(Pixel565(image, x, y), kBitmapRow[y % 2 == 0 ? x : 5 - x]) << x << "," << y;
  }
}

TEST_F(ImageDecodersTest, JpegDecodesToItsOwnSize) {
  std::vector<uint8_t> bytes = ReadFixture("photo16x8.jpg");
  ImageHandle image = DOB_ImageLoadPicture(bytes.data(), int(bytes.size()));
  ASSERT_GT(image, 0);
  EXPECT_EQ(DOB_ImageGetWidth(image), 16);
  EXPECT_EQ(DOB_ImageGetHeight(image), 8);
  // Left half (250, 6, 3), right half (20, 40, 250); JPEG is close, not exact.
  auto red = [](uint16_t v) { return v >> 11; };
  auto blue = [](uint16_t v) { return v & 0x1F; };
  EXPECT_GE(red(Pixel565(image, 1, 3)), 28);
  EXPECT_LE(blue(Pixel565(image, 1, 3)), 3);
  EXPECT_LE(red(Pixel565(image, 14, 3)), 5);
  EXPECT_GE(blue(Pixel565(image, 14, 3)), 28);
}

// JPEG goes its own way to RGB565; it must land on exactly the pixels the
// general decoder and the display's conversion make of the same data.
TEST_F(ImageDecodersTest, JpegDecodesToTheSamePixelsAsTheGeneralPath) {
  std::vector<uint8_t> laterJfif = ReadFixture("photo16x8.jpg");
  ASSERT_EQ(std::memcmp(laterJfif.data() + 6, "JFIF", 5), 0);
  laterJfif[11] = 2;  // a JFIF revision the library only warns about

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"photo16x8.jpg (4:4:4)", ReadFixture("photo16x8.jpg")},
      {"colours38x22_420.jpg (partial blocks)", ReadFixture("colours38x22_420.jpg")},
      {"colours38x22_422_progressive.jpg", ReadFixture("colours38x22_422_progressive.jpg")},
      {"grey38x22.jpg", ReadFixture("grey38x22.jpg")},
      {"cmyk38x22.jpg", ReadFixture("cmyk38x22.jpg")},
      {"JFIF revision 2", laterJfif},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    std::unique_ptr<DecodedPicture> picture = DecodePicture(c.bytes.data(), c.bytes.size());
    ASSERT_TRUE(picture);
    std::unique_ptr<DisplaySurface> expected;
    ASSERT_EQ(BoundGfx().display.CreateSurface(expected, picture->Width(), picture->Height()), kDisplayOk);
    ASSERT_EQ(expected->DrawPicture(*picture, 0, 0, picture->Width(), picture->Height()), kDisplayOk);

    ImageHandle image = DOB_ImageLoadPicture(c.bytes.data(), int(c.bytes.size()));
    ASSERT_GT(image, 0);
    ASSERT_EQ(DOB_ImageGetWidth(image), expected->Width());
    ASSERT_EQ(DOB_ImageGetHeight(image), expected->Height());
    int wrong = 0;
    for (int y = 0; y < expected->Height(); ++y)
      for (int x = 0; x < expected->Width(); ++x) {
        const uint16_t want = expected->Pixels()[y * expected->Width() + x];
        if (Pixel565(image, x, y) != want && ++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << Pixel565(image, x, y) << " instead of " << want;
      }
    EXPECT_EQ(wrong, 0);
    DOB_ImageRelease(image);
  }
}

TEST_F(ImageDecodersTest, CutAndGarbageDataGiveMinusOneAndLeaveTheStore) {
  std::vector<uint8_t> gif = ReadFixture("key4x2.gif");
  std::vector<uint8_t> jpeg = ReadFixture("photo16x8.jpg");
  std::vector<uint8_t> bmp = ReadFixture("picture6x4.bmp");
  std::vector<uint8_t> bmp8 = ReadFixture("mask_bitmap.gif");
  auto cut = [](const std::vector<uint8_t>& v, size_t n) { return std::vector<uint8_t>(v.begin(), v.begin() + n); };
  auto withTail = [](std::vector<uint8_t> v, size_t keep, uint8_t fill, size_t n) {
    v.resize(keep);
    v.insert(v.end(), n, fill);
    return v;
  };
  // Passes the structure check; the scan runs into the end marker early.
  auto cutWithEnd = [](std::vector<uint8_t> v, size_t keep) {
    v.resize(keep);
    v.push_back(0xFF);
    v.push_back(0xD9);
    return v;
  };
  std::vector<uint8_t> jpeg420 = ReadFixture("colours38x22_420.jpg");
  std::vector<uint8_t> oddJpeg = ReadFixture("odd35x9.jpg");
  std::vector<uint8_t> noise(300);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 97 + 13);
  const uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"one byte", {0x47}},
      {"GIF header only", cut(gif, 6)},
      {"GIF without its palette", cut(gif, 14)},
      {"GIF cut in the image data", cut(gif, gif.size() / 2 + 10)},
      {"GIF without the block terminator", cut(gif, gif.size() - 2)},
      {"GIF header then garbage", withTail(gif, 13 + 24, 0xFF, 40)},
      {"JPEG start only", cut(jpeg, 3)},
      {"JPEG cut in the headers", cut(jpeg, 100)},
      {"JPEG cut in the scan", cut(jpeg, jpeg.size() - 20)},
      {"JPEG without the end marker", cut(jpeg, jpeg.size() - 2)},
      {"JPEG header then garbage", withTail(jpeg, 2, 0x00, 200)},
      {"JPEG cut in the scan, end marker put back", cutWithEnd(jpeg420, jpeg420.size() - 120)},
      // Damage comes out as a failure before an odd width could end the game.
      {"odd-width JPEG cut in the scan, end marker put back", cutWithEnd(oddJpeg, oddJpeg.size() - 60)},
      {"BMP file header only", cut(bmp, 14)},
      {"BMP cut in the pixels", cut(bmp, bmp.size() - 1)},
      {"8-bit BMP cut in the palette", cut(bmp8, 200)},
      {"noise", noise},
      {"PNG signature", std::vector<uint8_t>(std::begin(png), std::end(png))},
  };
  DOB_ImageCreate(4, 4);
  const ImageHandle next = NextHandle();
  const size_t live = ImageStoreLiveCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DOB_ImageLoadPicture(c.bytes.data(), int(c.bytes.size())), -1);
    EXPECT_EQ(DOB_ImageLoadPictureKeyed(c.bytes.data(), int(c.bytes.size())), -1);
    EXPECT_EQ(ImageStoreLiveCount(), live);
  }
  EXPECT_EQ(DOB_ImageLoadPicture(nullptr, 10), -1);
  EXPECT_EQ(DOB_ImageLoadPicture(gif.data(), 0), -1);
  EXPECT_EQ(NextHandle(), next);
}

// The 4 x 2 bitmaps, top row first.
TEST_F(ImageDecodersTest, HeaderVariantsOfBitmaps) {
  struct Case {
    const char* file;
    uint16_t pixels[8];
  } cases[] = {
      {"os2_4x2.bmp", {0x0000, 0xFFFF, 0xF800, 0xFFFF, 0xF800, 0xFFFF, 0x0000, 0xFFFF}},
      {"rle8_4x2.bmp", {0x0E40, 0x0E40, 0x0E40, 0x0E40, 0xF81F, 0xF81F, 0xFFFF, 0xFFFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<uint8_t> bytes = ReadFixture(c.file);
    int width = 0, height = 0;
    EXPECT_TRUE(ReadPictureSize(bytes.data(), bytes.size(), width, height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 2);
    ImageHandle image = DOB_ImageLoadPicture(bytes.data(), int(bytes.size()));
    ASSERT_GT(image, 0);
    ASSERT_EQ(DOB_ImageGetWidth(image), 4);
    ASSERT_EQ(DOB_ImageGetHeight(image), 2);
    const uint16_t* px = DOB_ImageLock(image);
    EXPECT_EQ(std::vector<uint16_t>(px, px + 8), std::vector<uint16_t>(c.pixels, c.pixels + 8));
    DOB_ImageUnlock(image);
    DOB_ImageRelease(image);
  }
}

TEST_F(ImageDecodersTest, InterlacedGifRowsLandWhereTheyBelong) {
  std::vector<uint16_t> decoded[2];
  const char* files[2] = {"gradient6x10.gif", "gradient6x10_interlaced.gif"};
  for (int i = 0; i < 2; ++i) {
    std::vector<uint8_t> bytes = ReadFixture(files[i]);
    ImageHandle image = DOB_ImageLoadPicture(bytes.data(), int(bytes.size()));
    ASSERT_GT(image, 0) << files[i];
    ASSERT_EQ(DOB_ImageGetWidth(image) * DOB_ImageGetHeight(image), 60);
    const uint16_t* px = DOB_ImageLock(image);
    decoded[i].assign(px, px + 60);
    DOB_ImageUnlock(image);
    DOB_ImageRelease(image);
  }
  EXPECT_EQ(decoded[1], decoded[0]);
  // A gradient from red at the top to blue at the bottom: rows differ.
  EXPECT_NE(decoded[0][0], decoded[0][54]);
}

// Headers that ask for more than the pixel cap, or whose sizes would make
// the row arithmetic overflow, are refused before anything is decoded or
// allocated for them.
TEST_F(ImageDecodersTest, HeaderSizesOverTheCapAreRefused) {
  auto le32 = [](std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
  };
  auto le16 = [](std::vector<uint8_t>& v, size_t at, uint16_t x) {
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
  };
  // 24-bit Windows bitmap: width, height, then enough bytes to look whole.
  auto bmp = [&](uint32_t width, uint32_t height, uint16_t bits, uint32_t compression) {
    std::vector<uint8_t> v(54 + 64, 0);
    v[0] = 'B';
    v[1] = 'M';
    le32(v, 2, uint32_t(v.size()));
    le32(v, 10, 54);
    le32(v, 14, 40);
    le32(v, 18, width);
    le32(v, 22, height);
    le16(v, 26, 1);
    le16(v, 28, bits);
    le32(v, 30, compression);
    return v;
  };
  std::vector<uint8_t> os2 = ReadFixture("os2_4x2.bmp");
  le16(os2, 18, 0xFFFF);
  le16(os2, 20, 0xFFFF);
  std::vector<uint8_t> gif = ReadFixture("key4x2.gif");
  const size_t image = 13 + (3u << ((gif[10] & 7) + 1));
  std::vector<uint8_t> hugeGif = gif;
  // Past any extensions to the image descriptor's width and height.
  size_t at = image;
  while (hugeGif[at] == 0x21) {
    at += 2;
    while (hugeGif[at]) at += hugeGif[at] + 1;
    ++at;
  }
  ASSERT_EQ(hugeGif[at], 0x2C);
  le16(hugeGif, at + 5, 0xE89C);
  le16(hugeGif, at + 7, 0xEB49);
  std::vector<uint8_t> jpeg = ReadFixture("photo16x8.jpg");
  size_t sof = 2;
  while (!(jpeg[sof + 1] == 0xC0 || jpeg[sof + 1] == 0xC2)) sof += 2 + (jpeg[sof + 2] << 8 | jpeg[sof + 3]);
  std::vector<uint8_t> hugeJpeg = jpeg;
  hugeJpeg[sof + 5] = hugeJpeg[sof + 6] = hugeJpeg[sof + 7] = hugeJpeg[sof + 8] = 0xFF;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int width, height;  // what the header says
  } cases[] = {
      // Rows of 2^33 - 4 bytes times 2^31 rows wrap to a negative size.
      {"BMP whose row arithmetic overflows", bmp(0x7FFFFFFF, 0x80000000, 32, 0), INT32_MAX, INT32_MAX},
      {"BMP 10000 x 10000", bmp(10000, 10000, 24, 0), 10000, 10000},
      {"run-length BMP 9000 x 9000", bmp(9000, 9000, 8, 1), 9000, 9000},
      {"BMP of width 0", bmp(0, 5, 24, 0), 0, 5},
      {"OS/2 BMP 65535 x 65535", os2, 65535, 65535},
      {"GIF 59548 x 60233", hugeGif, 59548, 60233},
      {"JPEG 65535 x 65535", hugeJpeg, 65535, 65535},
  };
  const ImageHandle next = NextHandle();
  const size_t live = ImageStoreLiveCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int width = 0, height = 0;
    EXPECT_TRUE(ReadPictureSize(c.bytes.data(), c.bytes.size(), width, height));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(DOB_ImageLoadPicture(c.bytes.data(), int(c.bytes.size())), -1);
    EXPECT_EQ(DecodePicture(c.bytes.data(), c.bytes.size()), nullptr);
    EXPECT_EQ(ImageStoreLiveCount(), live);
  }
  EXPECT_EQ(NextHandle(), next);
}

// A bitmap is read from the working folder by name: a FIFO or a link to
// /dev/zero there answers -1 at once instead of blocking or filling memory.
TEST_F(ImageDecodersTest, BitmapFilesMustBeRegularFiles) {
  char folder[] = "/tmp/fc_bitmap_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  char old[PATH_MAX];
  ASSERT_NE(::getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(::chdir(folder), 0);
  ASSERT_EQ(::mkfifo("pipe.bmp", 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", "zero.bmp"), 0);
  for (const char* name : {"pipe.bmp", "zero.bmp"}) {
    SCOPED_TRACE(name);
    auto load = std::async(std::launch::async, [name] { return DOB_ImageLoad(name); });
    if (load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      ADD_FAILURE() << "the load blocked";
      int fd = ::open("pipe.bmp", O_WRONLY | O_NONBLOCK);  // lets it go on
      if (fd >= 0) ::close(fd);
    }
    EXPECT_EQ(load.get(), -1);
  }
  ::unlink("pipe.bmp");
  ::unlink("zero.bmp");
  EXPECT_EQ(::chdir(old), 0);
  ::rmdir(folder);
}

TEST_F(ImageDecodersTest, OddWidthPictureEndsTheProcess) {
  std::vector<uint8_t> bytes = ReadFixture("odd63.gif");
  EXPECT_EXIT(DOB_ImageLoadPicture(bytes.data(), int(bytes.size())), testing::ExitedWithCode(1),
              "Loading error: Can`t load images");
}

// Loading by name, from files in the fixture folder (no data block has
// these names, so the stream layer reads them from the current directory).
class ImageLoadByNameTest : public ImageDecodersTest {
 protected:
  void SetUp() override {
    ImageDecodersTest::SetUp();
    ASSERT_TRUE(folder_.ok());
  }
  InFixtureFolder folder_;
};

TEST_F(ImageLoadByNameTest, ExtensionChoosesPathAndKey) {
  struct Case {
    const char* name;
    int width;
    int key;  // DOB_ImageGetColorKey
  } cases[] = {
      {"key4x2.gif", 4, 0xF81F},
      {"KEY4X2.GIF", 4, 0xF81F},         // names differing in case take the same path
      {"sprite.tga", 4, 0xF81F},         // GIF data under a TGA name
      {"mask_bitmap.gif", 6, 0xF81F},    // bitmap data under a GIF name
      {"photo16x8.jpg", 16, 0xFFFF},
      {"photo.jpeg", 16, 0xFFFF},        // not "jpg", still the plain path
      {"plain_gif", 4, 0xFFFF},          // no extension: plain path, decoded by content
      {"picture6x4.bmp", 6, 0xFFFF},     // the bitmap path
      {"PICTURE6X4.BMP", 6, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageHandle image = DOB_ImageLoad(c.name);
    ASSERT_GT(image, 0);
    EXPECT_EQ(DOB_ImageGetWidth(image), c.width);
    EXPECT_EQ(DOB_ImageGetColorKey(image), c.key);
    DOB_ImageRelease(image);
  }
}

TEST_F(ImageLoadByNameTest, MissingNamesGiveMinusOne) {
  const ImageHandle next = NextHandle();
  for (const char* name : {"no_such_picture.gif", "no_such_picture.jpg", "no_such_picture.bmp", ""})
    EXPECT_EQ(DOB_ImageLoad(name), -1) << name;
  EXPECT_EQ(ImageStoreLiveCount(), 0u);
  EXPECT_EQ(NextHandle(), next);
}

}  // namespace
}  // namespace fc::test

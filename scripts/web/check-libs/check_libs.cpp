// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Smoke check of the web build's libraries (scripts/web/check-libs.sh builds
// and runs it under node): every library is linked and does real work once,
// off the main thread as the game's threads are: SDL opens an audio device
// (on fake_web_audio.js's stand-in for the browser's) and is called back,
// SDL2_ttf starts freetype, a short tone goes through Ogg Vorbis and back,
// and small JPEG, BMP and GIF pictures are written and read back. Prints
// "ok" last.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

namespace {

int failures = 0;

void Check(bool good, const char* what) {
  std::printf("%s: %s\n", what, good ? "ok" : "FAILED");
  if (!good) ++failures;
}

// ---- SDL audio, opened from a worker ----

std::atomic<int> audio_callbacks{0};

void FillSilence(void*, Uint8* stream, int length) {
  std::memset(stream, 0, size_t(length));
  audio_callbacks.fetch_add(1);
}

void CheckAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::printf("SDL2 audio: %s\n", SDL_GetError());
    Check(false, "SDL2: the Web Audio driver starts");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32;
  want.channels = 2;
  want.samples = 1024;
  want.callback = FillSilence;
  SDL_AudioSpec got{};
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) std::printf("SDL2 audio: %s\n", SDL_GetError());
  // the rate is the browser's own, read from its AudioContext
  Check(device != 0 && got.freq == 48000, "SDL2: an audio device opened from a worker, at the browser's rate");
  if (device == 0) return;
  SDL_PauseAudioDevice(device, 0);
  for (int waited = 0; waited < 2000 && audio_callbacks.load() == 0; waited += 10) SDL_Delay(10);
  Check(audio_callbacks.load() > 0, "SDL2: the browser's side calls the audio callback");
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- Ogg Vorbis: encode a tone into memory, decode it with vorbisfile ----

constexpr int kRate = 44100;
constexpr int kFrames = kRate / 4;

std::vector<unsigned char> EncodeTone() {
  std::vector<unsigned char> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, kRate, 0.4f) != 0) return out;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  auto append = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, header_comment, header_code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &header_comment);
  ogg_stream_packetin(&stream, &header_code);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) append(page);

  float** buffer = vorbis_analysis_buffer(&dsp, kFrames);
  for (int i = 0; i < kFrames; ++i) buffer[0][i] = float(0.5 * std::sin(2 * 3.14159265358979 * 440.0 * i / kRate));
  vorbis_analysis_wrote(&dsp, kFrames);
  vorbis_analysis_wrote(&dsp, 0);
  ogg_packet packet;
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page) != 0) append(page);
    }
  }
  while (ogg_stream_flush(&stream, &page) != 0) append(page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

struct Memory {
  const std::vector<unsigned char>* bytes;
  size_t at = 0;
};

size_t ReadMemory(void* to, size_t size, size_t count, void* from) {
  Memory& m = *static_cast<Memory*>(from);
  size_t n = std::min(size * count, m.bytes->size() - m.at);
  std::memcpy(to, m.bytes->data() + m.at, n);
  m.at += n;
  return size ? n / size : 0;
}

void CheckVorbis() {
  std::vector<unsigned char> ogg = EncodeTone();
  Memory memory{&ogg};
  OggVorbis_File file;
  ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
  if (ogg.empty() || ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) {
    Check(false, "vorbis: encode and open");
    return;
  }
  long frames = 0;
  int peak = 0;
  char pcm[4096];
  int section = 0;
  for (long got; (got = ov_read(&file, pcm, sizeof pcm, 0, 2, 1, &section)) > 0;) {
    for (long i = 0; i + 1 < got; i += 2) {
      int sample = int(int16_t(uint8_t(pcm[i]) | uint8_t(pcm[i + 1]) << 8));
      peak = std::max(peak, std::abs(sample));
    }
    frames += got / 2;
  }
  ov_clear(&file);
  // a half-scale tone comes back at about half of 32767
  Check(frames == kFrames && peak > 14000 && peak < 19000, "vorbis: a tone through Ogg Vorbis and back");
}

// ---- pictures: write JPEG, BMP and GIF, read them back ----

constexpr int kSide = 16;

// Left half red, right half blue.
bool RedAt(int x) { return x < kSide / 2; }

std::vector<unsigned char> EncodeJpeg() {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = kSide;
  info.image_height = kSide;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  unsigned char row[kSide * 3];
  for (int x = 0; x < kSide; ++x) {
    row[x * 3] = RedAt(x) ? 255 : 0;
    row[x * 3 + 1] = 0;
    row[x * 3 + 2] = RedAt(x) ? 0 : 255;
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<unsigned char> out(bytes, bytes + size);
  std::free(bytes);
  return out;
}

// True when the surface shows red on the left and blue on the right.
bool LooksRedBlue(SDL_Surface* surface) {
  if (!surface || surface->w != kSide || surface->h != kSide) return false;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0);
  if (!rgb) return false;
  bool good = true;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // JPEG's halved colour resolution blends the colours across the
      // edge: the two columns either side of it are neither.
      if (x >= kSide / 2 - 2 && x < kSide / 2 + 2) continue;
      uint32_t p = static_cast<uint32_t*>(rgb->pixels)[y * rgb->pitch / 4 + x];
      int r = p >> 16 & 0xff, b = p & 0xff;
      if (RedAt(x) ? (r < 200 || b > 60) : (b < 200 || r > 60)) good = false;
    }
  SDL_FreeSurface(rgb);
  return good;
}

void CheckJpegAndBmp() {
  Check(IMG_Init(IMG_INIT_JPG) & IMG_INIT_JPG, "SDL2_image: JPEG support");
  std::vector<unsigned char> jpeg = EncodeJpeg();
  SDL_Surface* decoded = IMG_LoadTyped_RW(SDL_RWFromConstMem(jpeg.data(), int(jpeg.size())), 1, "JPG");
  if (!decoded) std::printf("jpeg: %s\n", IMG_GetError());
  Check(LooksRedBlue(decoded), "jpeg: a picture through libjpeg and SDL2_image and back");

  std::vector<unsigned char> bmp(kSide * kSide * 4 + 1024);
  SDL_RWops* out = SDL_RWFromMem(bmp.data(), int(bmp.size()));
  bool saved = decoded && SDL_SaveBMP_RW(decoded, out, 0) == 0;
  Sint64 size = SDL_RWtell(out);
  SDL_RWclose(out);
  SDL_Surface* again = saved ? IMG_LoadTyped_RW(SDL_RWFromConstMem(bmp.data(), int(size)), 1, "BMP") : nullptr;
  Check(LooksRedBlue(again), "bmp: a picture through SDL2_image and back");
  SDL_FreeSurface(again);
  SDL_FreeSurface(decoded);
  IMG_Quit();
}

int WriteMemory(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}

int ReadGifMemory(GifFileType* gif, GifByteType* to, int count) {
  return int(ReadMemory(to, 1, size_t(count), gif->UserData));
}

void CheckGif() {
  std::vector<unsigned char> bytes;
  int error = 0;
  GifFileType* out = EGifOpen(&bytes, WriteMemory, &error);
  GifColorType colours[2] = {{255, 0, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  bool written = out && map && EGifPutScreenDesc(out, kSide, kSide, 1, 0, map) == GIF_OK &&
                 EGifPutImageDesc(out, 0, 0, kSide, kSide, false, nullptr) == GIF_OK;
  GifPixelType row[kSide];
  for (int x = 0; x < kSide; ++x) row[x] = RedAt(x) ? 0 : 1;
  for (int y = 0; written && y < kSide; ++y) written = EGifPutLine(out, row, kSide) == GIF_OK;
  if (out) written = EGifCloseFile(out, &error) == GIF_OK && written;
  GifFreeMapObject(map);

  Memory memory{&bytes};
  GifFileType* in = written ? DGifOpen(&memory, ReadGifMemory, &error) : nullptr;
  bool good = in && DGifSlurp(in) == GIF_OK && in->ImageCount == 1 && in->SWidth == kSide;
  for (int i = 0; good && i < kSide * kSide; ++i)
    good = in->SavedImages[0].RasterBits[i] == (RedAt(i % kSide) ? 0 : 1);
  if (in) DGifCloseFile(in, &error);
  Check(good, "gif: a picture through giflib and back");
}

void CheckAll() {
  Check(SDL_Init(0) == 0, "SDL2: SDL_Init(0)");
  SDL_version linked;
  SDL_GetVersion(&linked);
  std::printf("SDL2 %d.%d.%d\n", linked.major, linked.minor, linked.patch);
  CheckAudio();
  Check(TTF_Init() == 0, "SDL2_ttf: TTF_Init (freetype)");
  TTF_Quit();
  CheckVorbis();
  CheckJpegAndBmp();
  CheckGif();
  SDL_Quit();
}

}  // namespace

int main(int, char**) {
  std::thread worker(CheckAll);
  worker.join();
  if (failures != 0) return 1;
  std::printf("ok\n");
  return 0;
}

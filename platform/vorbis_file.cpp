// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vorbis_file.h"

#include <vorbis/vorbisfile.h>

#include <cstring>

namespace fc {

namespace {

// Samples come out as host-order 16-bit words (little-endian on the
// machines the game runs on).
constexpr int kHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 1 : 0;

// An input stream over the block: like the resource streams of the data
// layer, a read that runs out of data leaves it in a failure state (tell
// then answers -1) until the next seek clears it.
struct BlockStream {
  const uint8_t* data;
  size_t size;
  size_t pos;
  bool failed;
};

size_t ReadCallback(void* out, size_t size, size_t count, void* source) {
  auto* s = static_cast<BlockStream*>(source);
  const size_t wanted = size * count;
  const size_t left = s->size - s->pos;
  const size_t n = wanted < left ? wanted : left;
  if (n) std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
  if (n < wanted) s->failed = true;
  return n;
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  auto* s = static_cast<BlockStream*>(source);
  s->failed = false;
  const int64_t low = static_cast<int32_t>(static_cast<uint32_t>(offset & 0xFFFFFFFF));
  int64_t base;
  switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(s->pos); break;
    case SEEK_END: base = static_cast<int64_t>(s->size); break;
    default: return static_cast<int>(s->pos);
  }
  const int64_t target = base + low;
  if (target < 0 || target > static_cast<int64_t>(s->size)) {
    s->failed = true;
    return -1;
  }
  s->pos = static_cast<size_t>(target);
  return static_cast<int>(s->pos);
}

// The stream belongs to the loader, which closes it itself.
int CloseCallback(void*) { return 0; }

long TellCallback(void* source) {
  auto* s = static_cast<BlockStream*>(source);
  return s->failed ? -1 : static_cast<long>(s->pos);
}

}  // namespace

struct VorbisFile::State {
  BlockStream stream{};
  OggVorbis_File vf{};
  bool open = false;
};

VorbisFile::VorbisFile() : state_(new State()) {}

VorbisFile::~VorbisFile() {
  if (state_->open) ov_clear(&state_->vf);
}

bool VorbisFile::Open(const uint8_t* data, size_t size) {
  if (state_->open) return false;
  state_->stream = BlockStream{data, data ? size : 0, 0, false};
  const ov_callbacks callbacks{&ReadCallback, &SeekCallback, &CloseCallback, &TellCallback};
  state_->open = ov_open_callbacks(&state_->stream, &state_->vf, nullptr, 0, callbacks) >= 0;
  return state_->open;
}

int64_t VorbisFile::TotalFrames() { return state_->open ? ov_pcm_total(&state_->vf, -1) : 0; }

bool VorbisFile::StreamInfo(int link, int& rate, int& channels) {
  const vorbis_info* info = state_->open ? ov_info(&state_->vf, link) : nullptr;
  if (!info) return false;
  rate = static_cast<int>(info->rate);
  channels = info->channels;
  return true;
}

long VorbisFile::Read(char* out, int bytes, int& link) {
  if (!state_->open) return 0;
  return ov_read(&state_->vf, out, bytes, kHostBigEndian, 2, 1, &link);
}

long VorbisFile::ReadFloat(float**& channels, int frames) {
  if (!state_->open) return 0;
  int link = 0;
  return ov_read_float(&state_->vf, &channels, frames, &link);
}

bool VorbisFile::Seek(int64_t frame) { return state_->open && ov_pcm_seek(&state_->vf, frame) == 0; }

int64_t VorbisFile::Tell() { return state_->open ? ov_pcm_tell(&state_->vf) : -1; }

bool VorbisFile::Comment(const char* tag, std::string& value) {
  vorbis_comment* comments = state_->open ? ov_comment(&state_->vf, -1) : nullptr;
  if (!comments) return false;
  const char* found = vorbis_comment_query(comments, tag, 0);
  if (!found) return false;
  value = found;
  return true;
}

}  // namespace fc

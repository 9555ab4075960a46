// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/ogg_tune.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/stereo_frames.h"
#include "platform/vorbis_file.h"

namespace fc {

namespace {

// Frames decoded at a time: a few Vorbis packets, and far more than the
// worker renders at a time, so that a seek comes only where a round begins.
constexpr uint64_t kPieceFrames = 8192;

bool ParseCount(const std::string& text, uint64_t& out, int base = 10) {
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, base);
  if (errno != 0 || *end != '\0' || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
  out = v;
  return true;
}

}  // namespace

OggTune::OggTune() : file_(std::make_unique<VorbisFile>()) {}

OggTune::~OggTune() = default;

std::shared_ptr<OggTune> OggTune::Open(const uint8_t* data, size_t size, int rate, uint64_t fingerprint,
                                       std::string& why) {
  std::shared_ptr<OggTune> tune(new OggTune());
  VorbisFile& file = *tune->file_;
  if (!file.Open(data, size)) {
    why = "it is no Ogg Vorbis stream";
    return nullptr;
  }
  int streamRate = 0, channels = 0;
  if (!file.StreamInfo(-1, streamRate, channels) || channels != 2) {
    why = "it is not in stereo";
    return nullptr;
  }
  char text[160];
  if (streamRate != rate) {
    std::snprintf(text, sizeof text, "it was recorded at %d Hz and the sound plays at %d Hz", streamRate, rate);
    why = text;
    return nullptr;
  }
  std::string head, loop, made;
  uint64_t madeFor = 0;
  if (!file.Comment(kHeadTag, head) || !file.Comment(kLoopTag, loop) || !file.Comment(kTuneTag, made) ||
      !ParseCount(head, tune->headFrames_) || !ParseCount(loop, tune->loopFrames_) ||
      !ParseCount(made, madeFor, 16) || tune->loopFrames_ == 0) {
    why = "it does not say where its rounds lie";
    return nullptr;
  }
  if (madeFor != fingerprint) {
    why = "it is the recording of another tune";
    return nullptr;
  }
  // Compared without adding the two counts, which a damaged tag could make
  // wrap around to the frames held.
  const int64_t total = file.TotalFrames();
  if (total < 0 || tune->headFrames_ > static_cast<uint64_t>(total) ||
      static_cast<uint64_t>(total) - tune->headFrames_ != tune->loopFrames_) {
    std::snprintf(text, sizeof text, "it holds %lld frames where its rounds take %llu and %llu",
                  static_cast<long long>(total), static_cast<unsigned long long>(tune->headFrames_),
                  static_cast<unsigned long long>(tune->loopFrames_));
    why = text;
    return nullptr;
  }
  tune->decoderAt_ = 0;
  return tune;
}

void OggTune::MixInto(float* stereo, int round, uint64_t at, int frames, float gain) {
  while (frames > 0) {
    uint64_t from;
    uint64_t left;
    if (round == 0 && at < headFrames_) {
      from = at;
      left = headFrames_ - at;
    } else if (at < loopFrames_) {
      from = headFrames_ + at;
      left = loopFrames_ - at;
    } else {
      return;
    }
    const int n = static_cast<int>(std::min<uint64_t>({left, static_cast<uint64_t>(frames), kPieceFrames}));
    const float* pcm = Frames(from, n);
    if (!pcm) return;
    for (int i = 0; i < 2 * n; ++i) stereo[i] += gain * pcm[i];
    stereo = FrameAt(stereo, n);
    at += static_cast<uint64_t>(n);
    frames -= n;
  }
}

const float* OggTune::Frames(uint64_t at, int frames) {
  const uint64_t end = at + static_cast<uint64_t>(frames);
  for (Piece& piece : pieces_) {
    if (piece.count > 0 && at >= piece.at && end <= piece.at + piece.count) {
      piece.used = ++reads_;
      return piece.frames.data() + 2 * (at - piece.at);
    }
  }
  Piece& piece = pieces_[0].used <= pieces_[1].used ? pieces_[0] : pieces_[1];
  const uint64_t total = headFrames_ + loopFrames_;
  const uint64_t want = std::min(std::max<uint64_t>(static_cast<uint64_t>(frames), kPieceFrames), total - at);
  if (!Decode(piece, at, want)) return nullptr;
  piece.used = ++reads_;
  return piece.frames.data();
}

// Refills `piece` with frames [at, at + frames). What another piece holds up
// to where the decoder stands is moved over, so that reading on across the
// end of a piece needs no seek.
bool OggTune::Decode(Piece& piece, uint64_t at, uint64_t frames) {
  uint64_t kept = 0;
  for (Piece& other : pieces_) {
    const uint64_t otherEnd = other.at + other.count;
    if (other.count == 0 || at < other.at || at >= otherEnd || static_cast<int64_t>(otherEnd) != decoderAt_) continue;
    kept = std::min(otherEnd - at, frames);
    if (&other == &piece) {
      std::memmove(piece.frames.data(), piece.frames.data() + 2 * (at - other.at), sizeof(float) * 2 * kept);
    } else {
      piece.frames.resize(2 * std::max<uint64_t>(frames, kPieceFrames));
      std::memcpy(piece.frames.data(), other.frames.data() + 2 * (at - other.at), sizeof(float) * 2 * kept);
    }
    break;
  }
  piece.frames.resize(2 * std::max<uint64_t>(frames, kPieceFrames));
  piece.at = at;
  piece.count = 0;
  std::fill(piece.frames.begin() + static_cast<ptrdiff_t>(2 * kept), piece.frames.end(), 0.0f);
  const uint64_t from = at + kept;
  const uint64_t to = at + frames;
  if (static_cast<int64_t>(from) != decoderAt_) {
    if (!file_->Seek(static_cast<int64_t>(from))) {
      decoderAt_ = -1;
      return false;
    }
    decoderAt_ = static_cast<int64_t>(from);
  }
  // A block that opened holds all its frames (a damaged page cuts it short,
  // and it does not open); should one still fail, the rest is silent.
  uint64_t filled = from;
  while (filled < to) {
    float** channels = nullptr;
    const long n = file_->ReadFloat(channels, static_cast<int>(to - filled));
    if (n <= 0) break;
    float* out = piece.frames.data() + 2 * (filled - at);
    for (long i = 0; i < n; ++i) {
      out[2 * i] = channels[0][i];
      out[2 * i + 1] = channels[1][i];
    }
    filled += static_cast<uint64_t>(n);
  }
  decoderAt_ = filled == to ? static_cast<int64_t>(to) : -1;
  piece.count = frames;
  return true;
}

std::string OggTuneBlockName(const std::string& tuneName) {
  const size_t slash = tuneName.find_last_of("\\/");
  std::string base = slash == std::string::npos ? tuneName : tuneName.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.erase(dot);
  return "tunes\\" + base + ".ogg";
}

}  // namespace fc

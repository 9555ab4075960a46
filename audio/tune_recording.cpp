// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/tune_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/midi_file.h"
#include "audio/stereo_frames.h"

namespace fc {

namespace {

constexpr char kMagic[8] = {'F', 'C', 'T', 'U', 'N', 'E', '2', '\n'};
// The header: magic, rate, identity length, soundfont length, fingerprint,
// head, loop, the frames' checksum; then the identity and the soundfont.
constexpr size_t kHeaderBytes = 52;
constexpr size_t kRateAt = 8, kIdentityAt = 12, kSoundfontAt = 16, kTuneAt = 20, kHeadAt = 28, kLoopAt = 36,
                 kSumAt = 44;
constexpr size_t kMaxIdentityBytes = 8192;
constexpr uint64_t kFrameBytes = 4;  // two 16-bit samples
// Also the size in frames of the scratch buffers in Finish, so it must not fall below kLevelFrames
// + 2 * kGridFrames, which is 640.
constexpr int kReadAheadFrames = 8192;
// The stretches whose levels are compared (a good deal longer than the
// synthesiser's 64-frame grid), how far apart two levels may be, and the
// level (in 16-bit steps) under which any two are alike.
constexpr uint64_t kLevelFrames = 512;
constexpr double kLevelTolerance = 0.01;
constexpr double kLevelFloor = 2.0;
// How far apart in time the same note can start in two rounds (the
// synthesiser's grid), and the steps in which that is tried.
constexpr uint64_t kGridFrames = 64;
constexpr int64_t kGridStep = 8;

// FNV-1a in 64 bits. Add takes the low byte first, so the result does not depend on the machine's
// byte order.
class Fnv {
 public:
  void Add(uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      hash_ ^= (value >> (8 * i)) & 0xFF;
      hash_ *= 0x100000001b3ull;
    }
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The frames' checksum: four lanes of 64-bit words, each folded in by a
// multiply and a rotation, so that it runs at the speed the file is read;
// any change of a byte changes it.
class FrameSum {
 public:
  void Add(const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    total_ += bytes;
    if (held_ > 0) {
      const size_t n = std::min(bytes, sizeof stripe_ - held_);
      std::memcpy(stripe_ + held_, p, n);
      held_ += n;
      p += n;
      bytes -= n;
      if (held_ < sizeof stripe_) return;
      Stripe(stripe_);
      held_ = 0;
    }
    for (; bytes >= sizeof stripe_; p += sizeof stripe_, bytes -= sizeof stripe_) Stripe(p);
    std::memcpy(stripe_, p, bytes);
    held_ = bytes;
  }
  uint64_t Value() const {
    uint64_t h = total_ * kPrime1;
    for (uint64_t lane : lanes_) h = Rotl(h ^ Round(0, lane), 27) * kPrime1 + kPrime2;
    for (size_t i = 0; i < held_; ++i) h = Rotl(h ^ (stripe_[i] * kPrime2), 11) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    return h;
  }

 private:
  static constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
  static constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
  static uint64_t Rotl(uint64_t v, int by) { return (v << by) | (v >> (64 - by)); }
  static uint64_t Round(uint64_t lane, uint64_t word) { return Rotl(lane + word * kPrime2, 31) * kPrime1; }
  void Stripe(const uint8_t* p) {
    for (size_t i = 0; i < 4; ++i) {
      uint64_t word;
      std::memcpy(&word, p + 8 * i, 8);
      lanes_[i] = Round(lanes_[i], word);
    }
  }

  uint64_t lanes_[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  uint8_t stripe_[32] = {};
  size_t held_ = 0;
  uint64_t total_ = 0;
};

void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void Put64(uint8_t* at, uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get32(const uint8_t* at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}
uint64_t Get64(const uint8_t* at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}

// As much of `bytes` at `offset` as pread or pwrite moves before it fails:
// the count moved.
template <typename Transfer, typename Bytes>
size_t Moved(Transfer transfer, int fd, Bytes* data, size_t bytes, uint64_t offset) {
  size_t done = 0;
  while (done < bytes) {
    const ssize_t n = transfer(fd, data + done, bytes - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

size_t WriteSome(int fd, const void* data, size_t bytes, uint64_t offset) {
  return Moved(::pwrite, fd, static_cast<const uint8_t*>(data), bytes, offset);
}
bool WriteAll(int fd, const void* data, size_t bytes, uint64_t offset) {
  return WriteSome(fd, data, bytes, offset) == bytes;
}
bool ReadAll(int fd, void* data, size_t bytes, uint64_t offset) {
  return Moved(::pread, fd, static_cast<uint8_t*>(data), bytes, offset) == bytes;
}

// 48000 Hz gives 28,800,000 frames; a negative rate gives 0.
uint64_t MaxRoundFrames(int rate) {
  return static_cast<uint64_t>(std::max(rate, 0)) * TuneRecording::kMaxRoundSeconds;
}

}  // namespace

// The order and byte widths of the fields are part of the result. Changing either changes the file
// names too, and recordings already on disk are no longer found.
uint64_t TuneFingerprint(const MidiTune& tune) {
  Fnv f;
  f.Add(static_cast<uint32_t>(tune.division), 4);
  f.Add(tune.timecode ? 1 : 0, 1);
  f.Add(tune.lengthTicks, 4);
  for (const MidiEvent& e : tune.events) {
    f.Add(e.tick, 4);
    f.Add(e.status, 1);
    f.Add(e.data1, 1);
    f.Add(e.data2, 1);
    f.Add(e.tempo, 4);
  }
  return f.Value();
}

// Sixteen hex digits with leading zeros: 0x1f gives 000000000000001f.tune.
std::string TuneRecording::FileName(uint64_t fingerprint) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.tune", static_cast<unsigned long long>(fingerprint));
  return name;
}

TuneRecording::TuneRecording(int fd, uint64_t dataOffset) : fd_(fd), dataOffset_(dataOffset) {}

// For a recording from Begin, closing also gives back the disk space, since its file has no name
// left.
TuneRecording::~TuneRecording() {
  if (fd_ >= 0) ::close(fd_);
}

std::shared_ptr<TuneRecording> TuneRecording::Open(const std::string& folder, const Maker& maker,
                                                   uint64_t fingerprint) {
  if (folder.empty()) return nullptr;
  const std::string path = folder + FileName(fingerprint);
  // Without blocking, so that a FIFO in the recording's place cannot hold
  // the music worker; only a regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  std::shared_ptr<TuneRecording> rec(new TuneRecording(fd, 0));
  struct stat st;
  uint8_t header[kHeaderBytes];
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadAll(fd, header, sizeof header, 0) ||
      std::memcmp(header, kMagic, sizeof kMagic) != 0) {
    return nullptr;
  }
  const uint32_t rate = Get32(header + kRateAt);
  const uint32_t identityBytes = Get32(header + kIdentityAt);
  const uint32_t soundfontBytes = Get32(header + kSoundfontAt);
  const uint64_t head = Get64(header + kHeadAt);
  const uint64_t loop = Get64(header + kLoopAt);
  const uint64_t longest = MaxRoundFrames(maker.rate);
  if (static_cast<int64_t>(rate) != maker.rate || identityBytes != maker.identity.size() ||
      identityBytes > kMaxIdentityBytes || soundfontBytes > kMaxIdentityBytes ||
      (!maker.soundfont.empty() && soundfontBytes != maker.soundfont.size()) ||
      Get64(header + kTuneAt) != fingerprint || loop == 0 || loop > longest || head > longest) {
    return nullptr;
  }
  std::string identity(identityBytes, '\0');
  std::string soundfont(soundfontBytes, '\0');
  if (!ReadAll(fd, identity.data(), identity.size(), kHeaderBytes) || identity != maker.identity ||
      !ReadAll(fd, soundfont.data(), soundfont.size(), kHeaderBytes + identityBytes) ||
      (!maker.soundfont.empty() && soundfont != maker.soundfont)) {
    return nullptr;
  }
  const uint64_t dataOffset = kHeaderBytes + identityBytes + soundfontBytes;
  if (static_cast<uint64_t>(st.st_size) != dataOffset + kFrameBytes * (head + loop)) return nullptr;
  rec->dataOffset_ = dataOffset;
  rec->headFrames_ = head;
  rec->loopStart_ = head;
  rec->loopFrames_ = loop;
  rec->sum_ = Get64(header + kSumAt);
  rec->finished_ = true;
  return rec;
}

bool TuneRecording::Check() {
  if (checked_ != CheckState::Unknown) return checked_ == CheckState::Good;
  // One made here plays the frames it wrote itself, once they are all in.
  if (making_) {
    if (finished_) checked_ = CheckState::Good;
    return finished_;
  }
  checked_ = CheckState::Bad;
  FrameSum sum;
  std::vector<int16_t> frames(2 * static_cast<size_t>(kCheckFrames));
  const uint64_t total = headFrames_ + loopFrames_;
  for (uint64_t at = 0; at < total; at += kCheckFrames) {
    const uint64_t n = std::min<uint64_t>(kCheckFrames, total - at);
    if (!ReadFrames(at, n, frames.data())) return false;
    sum.Add(frames.data(), static_cast<size_t>(n * kFrameBytes));
  }
  if (sum.Value() != sum_) return false;
  checked_ = CheckState::Good;
  return true;
}

std::shared_ptr<TuneRecording> TuneRecording::Begin(const std::string& folder, const Maker& maker,
                                                    uint64_t fingerprint) {
  if (folder.empty() || maker.rate <= 0) return nullptr;
  // Nameless once open: nothing is left behind, however the run ends.
  const std::string path = folder + FileName(fingerprint) + ".new." + std::to_string(::getpid());
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  ::unlink(path.c_str());
  std::shared_ptr<TuneRecording> rec(new TuneRecording(fd, 0));
  rec->folder_ = folder;
  rec->maker_ = maker;
  rec->fingerprint_ = fingerprint;
  rec->making_ = true;
  return rec;
}

bool TuneRecording::Append(const float* stereo, int frames) {
  if (!making_ || finished_ || frames <= 0) return false;
  if (written_ + static_cast<uint64_t>(frames) > 2 * MaxRoundFrames(maker_.rate)) return false;
  converted_.resize(2 * static_cast<size_t>(frames));
  for (size_t i = 0; i < converted_.size(); ++i) {
    const float v = std::clamp(stereo[i] * 32767.0f, -32767.0f, 32767.0f);
    converted_[i] = static_cast<int16_t>(std::lrint(v));
  }
  // A full disk takes part of the frames: the whole ones it took are held,
  // so that where the recording ends does not depend on how the frames
  // were cut into blocks.
  const size_t bytes = converted_.size() * sizeof(int16_t);
  const size_t taken = WriteSome(fd_, converted_.data(), bytes, kFrameBytes * written_);
  written_ += taken / kFrameBytes;
  if (InLoop()) {
    loopFrames_ = written_ - firstRoundFrames_;
  } else {
    headFrames_ = written_;
  }
  return taken == bytes;
}

void TuneRecording::EndFirstRound() {
  if (!making_ || InLoop()) return;
  firstRoundFrames_ = written_;
  headFrames_ = written_;
  loopStart_ = written_;
  loopFrames_ = 0;
}

uint64_t TuneRecording::Held(int round) const {
  if (round == 0) return headFrames_;
  return loopFrames_;
}

bool TuneRecording::ReadFrames(uint64_t at, uint64_t frames, int16_t* out) const {
  return ReadAll(fd_, out, static_cast<size_t>(frames * kFrameBytes), dataOffset_ + kFrameBytes * at);
}

const int16_t* TuneRecording::Frames(uint64_t at, int frames) {
  const uint64_t end = at + static_cast<uint64_t>(frames);
  // Frames already written are not changed by later appends, so what is buffered stays valid while
  // the recording grows.
  if (at >= bufferAt_ && end <= bufferAt_ + bufferFrames_) return buffer_.data() + 2 * (at - bufferAt_);
  const uint64_t total = making_ ? written_ : headFrames_ + loopFrames_;
  if (end > total) return nullptr;
  const uint64_t want = std::min<uint64_t>(std::max(frames, kReadAheadFrames), total - at);
  buffer_.resize(2 * static_cast<size_t>(want));
  // Emptied before the read, so that a failed read cannot leave half-filled samples that a later
  // call takes for good ones.
  bufferFrames_ = 0;
  if (!ReadFrames(at, want, buffer_.data())) return nullptr;
  bufferAt_ = at;
  bufferFrames_ = want;
  return buffer_.data();
}

void TuneRecording::MixInto(float* stereo, int round, uint64_t at, int frames, float gain) {
  constexpr float kScale = 1.0f / 32767.0f;
  const float scale = gain * kScale;
  while (frames > 0) {
    uint64_t from;
    uint64_t left;
    if (round == 0 && at < headFrames_) {
      from = at;
      left = headFrames_ - at;
    } else if (at < loopFrames_) {
      from = loopStart_ + at;
      left = loopFrames_ - at;
    } else {
      return;
    }
    const int n = static_cast<int>(std::min<uint64_t>(left, static_cast<uint64_t>(std::min(frames, kReadAheadFrames))));
    const int16_t* pcm = Frames(from, n);
    if (!pcm) return;
    for (int i = 0; i < 2 * n; ++i) stereo[i] += scale * static_cast<float>(pcm[i]);
    stereo = FrameAt(stereo, n);
    at += static_cast<uint64_t>(n);
    frames -= n;
  }
}

bool TuneRecording::Finish(uint64_t longestHead) {
  if (!making_ || finished_ || !InLoop()) return false;
  finished_ = true;
  const uint64_t first = firstRoundFrames_;
  const uint64_t loop = written_ - first;
  if (loop == 0) return false;

  // The head: up to the end of the last stretch where the first round and
  // the loop differ in level. The synthesiser starts notes on its own
  // 64-frame grid, which lies differently under every round, so the frames
  // themselves differ wherever a note starts, moved by up to that much; the
  // level over a stretch, against the loop's moved as far, does not, unless
  // the rounds really sound different (the room and the dying notes of the
  // round before, at the start of the loop).
  uint64_t head = 0;
  const uint64_t common = std::min({first, loop, longestHead});
  std::vector<int16_t> a(2 * static_cast<size_t>(kReadAheadFrames)), b(a.size());
  std::vector<double> sums(kLevelFrames + 2 * kGridFrames + 1);
  for (uint64_t at = 0; at < common; at += kLevelFrames) {
    const uint64_t n = std::min<uint64_t>(kLevelFrames, common - at);
    // The loop's frames around the stretch, as far as a note can move.
    const uint64_t from = at >= kGridFrames ? at - kGridFrames : 0;
    const uint64_t to = std::min(at + n + kGridFrames, loop);
    if (!ReadFrames(at, n, a.data()) || !ReadFrames(first + from, to - from, b.data())) return false;
    double ea = 0.0;
    for (uint64_t i = 0; i < 2 * n; ++i) ea += static_cast<double>(a[i]) * a[i];
    sums[0] = 0.0;
    for (uint64_t i = 0; i < to - from; ++i) {
      const double l = b[2 * i], r = b[2 * i + 1];
      sums[i + 1] = sums[i] + l * l + r * r;
    }
    const double ra = std::sqrt(ea / static_cast<double>(2 * n));
    bool alike = false;
    for (int64_t shift = -static_cast<int64_t>(kGridFrames); shift <= static_cast<int64_t>(kGridFrames) && !alike;
         shift += kGridStep) {
      const int64_t s0 = static_cast<int64_t>(at) + shift - static_cast<int64_t>(from);
      const int64_t s1 = s0 + static_cast<int64_t>(n);
      if (s0 < 0 || s1 > static_cast<int64_t>(to - from)) continue;
      const double rb = std::sqrt((sums[s1] - sums[s0]) / static_cast<double>(2 * n));
      alike = std::abs(ra - rb) <= kLevelTolerance * std::max(ra, rb) + kLevelFloor;
    }
    if (!alike) head = at + n;
  }

  const std::string path = folder_ + FileName(fingerprint_);
  const std::string part = path + ".part." + std::to_string(::getpid());
  // A new file of our own: whatever was left under the name (a FIFO would
  // hold the open) is removed first.
  ::unlink(part.c_str());
  const int out = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) return false;
  const std::string& identity = maker_.identity;
  const std::string& soundfont = maker_.soundfont;
  std::vector<uint8_t> header(kHeaderBytes + identity.size() + soundfont.size());
  std::memcpy(header.data(), kMagic, sizeof kMagic);
  Put32(header.data() + kRateAt, static_cast<uint32_t>(maker_.rate));
  Put32(header.data() + kIdentityAt, static_cast<uint32_t>(identity.size()));
  Put32(header.data() + kSoundfontAt, static_cast<uint32_t>(soundfont.size()));
  Put64(header.data() + kTuneAt, fingerprint_);
  Put64(header.data() + kHeadAt, head);
  Put64(header.data() + kLoopAt, loop);
  std::memcpy(header.data() + kHeaderBytes, identity.data(), identity.size());
  std::memcpy(header.data() + kHeaderBytes + identity.size(), soundfont.data(), soundfont.size());
  bool ok = identity.size() <= kMaxIdentityBytes && soundfont.size() <= kMaxIdentityBytes;
  // The frames first, the header (with their checksum) last.
  FrameSum sum;
  uint64_t to = header.size();
  auto copy = [&](uint64_t from, uint64_t frames) {
    for (uint64_t done = 0; ok && done < frames; done += kReadAheadFrames) {
      const uint64_t n = std::min<uint64_t>(kReadAheadFrames, frames - done);
      const size_t bytes = static_cast<size_t>(n * kFrameBytes);
      ok = ReadFrames(from + done, n, a.data()) && WriteAll(out, a.data(), bytes, to);
      sum.Add(a.data(), bytes);
      to += n * kFrameBytes;
    }
  };
  copy(0, head);
  copy(first, loop);
  Put64(header.data() + kSumAt, sum.Value());
  ok = ok && WriteAll(out, header.data(), header.size(), 0);
  ok = ::close(out) == 0 && ok;
  if (ok) ok = ::rename(part.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(part.c_str());
  return ok;
}

}  // namespace fc

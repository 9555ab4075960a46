// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cstdio>
#include <vector>

namespace fca {

namespace {

// The page points into memory owned by the stream, which later calls reuse, so both parts are
// copied out at once.
void appendPage(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<unsigned char> encodeOggVorbis(const Buffer& pcm, float quality, int serial, const std::string& title) {
    vorbis_info info;
    vorbis_info_init(&info);
    // On failure only info has been set up, so it is the only thing to clear.
    if (vorbis_encode_init_vbr(&info, 1, kRate, quality) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_comment_add_tag(&comment, "ARTIST", "Flitcatch");

    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);

    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::vector<unsigned char> bytes;
    ogg_page page;
    ogg_packet packet;
    {
        // A Vorbis stream must start with these three packets in this order: identification,
        // comments, codebooks.
        ogg_packet head, commentPacket, codebooks;
        vorbis_analysis_headerout(&dsp, &comment, &head, &commentPacket, &codebooks);
        ogg_stream_packetin(&stream, &head);
        ogg_stream_packetin(&stream, &commentPacket);
        ogg_stream_packetin(&stream, &codebooks);
        // The audio must begin on a fresh page.
        while (ogg_stream_flush(&stream, &page) != 0) appendPage(bytes, page);
    }

    // Moves everything the encoder has ready into bytes: blocks become packets, packets become
    // pages. It runs after each chunk. Page-out releases a page only when enough data has
    // gathered, so a remainder can stay in the stream until the final flush.
    auto drain = [&]() {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) appendPage(bytes, page);
            }
        }
    };

    const size_t chunk = 1024;
    // The last chunk may be shorter: 2500 samples go in as 1024, 1024 and 452.
    for (size_t pos = 0; pos < pcm.size(); pos += chunk) {
        const size_t n = std::min(chunk, pcm.size() - pos);
        // The library owns this buffer and may move it, so it is requested anew for each chunk.
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            float s = pcm[pos + i];
            buffer[0][i] = s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s);
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    // Writing zero samples marks the end of the stream. The drain after it collects the last
    // blocks, and the flush then writes the page that is still partly filled.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(bytes, page);

    // Torn down in reverse order of setup: the block and the encoder state refer to info, so info
    // goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

namespace {

// A read cursor over a vector it does not own. pos stays within 0 and the data size, which the
// subtraction in memRead relies on.
struct MemoryReader {
    const std::vector<unsigned char>* data;
    size_t pos;
};

// Follows fread: returns whole items, not bytes, and 0 at the end of the data.
size_t memRead(void* dst, size_t size, size_t count, void* src) {
    auto* m = static_cast<MemoryReader*>(src);
    const size_t want = size * count;
    const size_t n = std::min(want, m->data->size() - m->pos);
    std::memcpy(dst, m->data->data() + m->pos, n);
    m->pos += n;
    return size ? n / size : 0;
}

// Follows fseek, except that a target outside the data returns -1 and leaves the cursor alone.
// Seeking to the very end is allowed.
int memSeek(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemoryReader*>(src);
    ogg_int64_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? m->pos : m->data->size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(m->data->size())) return -1;
    m->pos = static_cast<size_t>(to);
    return 0;
}

long memTell(void* src) { return static_cast<long>(static_cast<MemoryReader*>(src)->pos); }

}  // namespace

double decodedPeak(const std::vector<unsigned char>& ogg) {
    MemoryReader reader{&ogg, 0};
    // No close callback, because the bytes belong to the caller.
    const ov_callbacks callbacks{memRead, memSeek, nullptr, memTell};
    OggVorbis_File vf;
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0) return -1.0;
    double peak = 0.0;
    char buf[8192];
    int section = 0;
    for (;;) {
        // Asks for little-endian signed 16-bit samples. The result counts bytes, hence n / 2
        // samples below, and a sample of -32768 gives a peak of 1.0.
        const long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n <= 0) break;
        const auto* s = reinterpret_cast<const int16_t*>(buf);
        for (long i = 0; i < n / 2; ++i) peak = std::max(peak, std::fabs(s[i] / 32768.0));
    }
    ov_clear(&vf);
    return peak;
}

// pcm is taken by value, so the scaling below never touches the caller's samples.
long writeOggVorbis(const std::string& path, Buffer pcm, float quality, int serial, const std::string& title,
                    double maxPeakDb) {
    const double limit = dbToGain(maxPeakDb);
    std::vector<unsigned char> bytes;
    for (int attempt = 0; attempt < 6; ++attempt) {
        bytes = encodeOggVorbis(pcm, quality, serial, title);
        if (bytes.empty()) return -1;
        const double peak = decodedPeak(bytes);
        if (peak < 0.0) return -1;
        if (peak <= limit) break;
        // With a limit of 0.70 and a peak of 0.75 the factor is about 0.931. The extra 0.998 aims
        // just under the limit, since a new encoding need not scale exactly.
        scale(pcm, limit / peak * 0.998);
    }

    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return -1;
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, because buffered data may only reach the disk then.
    const bool ok = std::fclose(f) == 0 && written == bytes.size();
    return ok ? static_cast<long>(bytes.size()) : -1;
}

}  // namespace fca

/*
 * Decodes Ogg Vorbis into clips, held whole or streamed, and encodes float samples into Ogg bytes.
 * Both ways of reading first check that the data ends with a final page, then let vorbisfile pull
 * bytes through callbacks, from memory or from a C file handle, into a Decoder that checks the
 * format. The whole decode gathers its blocks into one vector. A streamed clip instead gets its
 * format from a stream opened briefly for that, plus a function that opens a new stream over the
 * same path. Encoding stands apart from these and runs the libvorbis steps in their required
 * order.
 */
#include "engine/audio/OggFile.h"

#include <fmt/format.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/util/StreamBytes.h"

namespace engine {

namespace {

// An Ogg page is at most 65307 bytes, so the last whole page starts within this many bytes of the end.
constexpr std::size_t kTailBytes = 2 * 65536;

// Serves both the result of opening and the negative counts of ov_read_float; codes not listed get
// a general text.
std::string_view OvErrorText(long code) {
    switch (code) {
        case OV_EREAD:
            return "read error";
        case OV_ENOTVORBIS:
            return "not Ogg Vorbis data";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EBADHEADER:
            return "invalid Vorbis header";
        case OV_EFAULT:
            return "decoder fault";
        case OV_HOLE:
            return "damaged or missing data";
        case OV_EBADLINK:
            return "invalid stream section";
        case OV_EINVAL:
            return "invalid stream";
        default:
            return "decode error";
    }
}

// Whether `tail` (the end of a file) ends with a whole page marked as the end of its stream: a file
// cut short, even at a page boundary, does not.
bool EndsWithFinalPage(std::string_view tail) {
    if (tail.empty()) {
        return false;
    }
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // libogg owns this buffer; the bytes count as input once ogg_sync_wrote is told of them.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(tail.size()));
    std::memcpy(buffer, tail.data(), tail.size());
    ogg_sync_wrote(&sync, static_cast<long>(tail.size()));
    ogg_page page;
    bool found = false;
    bool lastIsFinal = false;
    // The result is 1 for a whole page, 0 when more data would be needed and negative when bytes
    // were skipped to find a page start. A tail cut out of a longer file usually begins inside a
    // page, so a skip is expected and the loop goes on. The last whole page decides.
    for (int result; (result = ogg_sync_pageout(&sync, &page)) != 0;) {
        if (result == 1) {
            found = true;
            lastIsFinal = ogg_page_eos(&page) != 0;
        }
    }
    // Bytes left over that start a page are a page cut short.
    const std::string_view left = tail.substr(static_cast<std::size_t>(sync.returned));
    // The tail was handed over in one piece, so sync.returned, the count of bytes consumed, is
    // also an offset into `tail`. Every Ogg page starts with "OggS".
    const bool partialPage = left.size() >= 4 && left.substr(0, 4) == "OggS";
    ogg_sync_clear(&sync);
    return found && lastIsFinal && !partialPage;
}

void CheckEnd(std::string_view tail, std::string_view file) {
    if (!EndsWithFinalPage(tail)) {
        throw OggError(
            fmt::format("{}: the file is cut short (its last page does not end the stream)", file));
    }
}

// vorbisfile reading from memory.
struct MemorySource {
    // A view, so the bytes must outlive the decoder reading them.
    std::string_view bytes;
    // Stays within 0 ... bytes.size(); MemoryRead relies on that when it subtracts.
    std::size_t position = 0;
};

// Follows fread: it hands over whole items and returns their number. With 10 bytes left, a size of
// 4 and a count of 3, it copies 8 bytes and returns 2. The zero size is caught early because it
// would divide by zero.
std::size_t MemoryRead(void* out, std::size_t size, std::size_t count, void* source) {
    auto& m = *static_cast<MemorySource*>(source);
    if (size == 0) {
        return 0;
    }
    const std::size_t items = std::min(count, (m.bytes.size() - m.position) / size);
    std::memcpy(out, m.bytes.data() + m.position, items * size);
    m.position += items * size;
    return items;
}

// Follows fseek: 0 on success, -1 with the position unchanged when the target lies outside the
// data. In 100 bytes, SEEK_END with -30 lands on 70. The end itself is a valid target, which is
// how a reader measures the length.
int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto& m = *static_cast<MemorySource*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<ogg_int64_t>(m.position);
    } else if (whence == SEEK_END) {
        base = static_cast<ogg_int64_t>(m.bytes.size());
    }
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(m.bytes.size())) {
        return -1;
    }
    m.position = static_cast<std::size_t>(target);
    return 0;
}

long MemoryTell(void* source) {
    return static_cast<long>(static_cast<MemorySource*>(source)->position);
}

// vorbisfile reading from a file.
std::size_t FileRead(void* out, std::size_t size, std::size_t count, void* file) {
    return std::fread(out, size, count, static_cast<std::FILE*>(file));
}
int FileSeek(void* file, ogg_int64_t offset, int whence) {
    return std::fseek(static_cast<std::FILE*>(file), static_cast<long>(offset), whence);
}
int FileClose(void* file) {
    return std::fclose(static_cast<std::FILE*>(file));
}
long FileTell(void* file) {
    return std::ftell(static_cast<std::FILE*>(file));
}

// One opened Vorbis stream with its checked format; reads interleaved, clamped floats.
class Decoder {
public:
    // Opens nothing; `file` is kept for error messages. Open must succeed before Read or Rewind is
    // called.
    Decoder(std::string file) : file_(std::move(file)) {}
    ~Decoder() {
        if (open_) {
            ov_clear(&vf_);
        }
    }
    // vf_ owns memory that ov_clear frees, so a copy would free it twice.
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Takes over `source` (closed by ov_clear through the callbacks' close, when there is one).
    void Open(void* source, ov_callbacks callbacks) {
        // When opening fails, vorbisfile leaves the source to its caller, so it is closed here;
        // after success ov_clear closes it. Either way it is closed once.
        if (const int result = ov_open_callbacks(source, &vf_, nullptr, 0, callbacks); result < 0) {
            if (callbacks.close_func != nullptr) {
                callbacks.close_func(source);
            }
            throw OggError(fmt::format("{}: {}", file_, OvErrorText(result)));
        }
        // Set ahead of the format checks, so that when one of them throws the destructor still
        // clears the decoder and closes the source.
        open_ = true;
        const vorbis_info* info = ov_info(&vf_, -1);
        if (info == nullptr) {
            throw OggError(fmt::format("{}: no Vorbis stream", file_));
        }
        if (info->channels != 1 && info->channels != 2) {
            throw OggError(
                fmt::format("{}: unsupported channel count {} (mono or stereo only)", file_, info->channels));
        }
        // info->rate is a long; the upper bound also makes the cast to int below lossless.
        if (info->rate < 1 || info->rate > 1'000'000) {
            throw OggError(fmt::format("{}: unsupported sample rate {}", file_, info->rate));
        }
        channels_ = info->channels;
        sampleRate_ = static_cast<int>(info->rate);
        // -1 asks for the total over all chained sections. A negative result means the length is
        // not known, and is stored as 0.
        const ogg_int64_t total = ov_pcm_total(&vf_, -1);
        frames_ = total > 0 ? static_cast<std::size_t>(total) : 0;
    }

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t frames() const { return frames_; }

    // Returns frames, not samples, and comes up short just at the end of the sound. Samples in
    // `out` beyond the last whole frame are left untouched.
    std::size_t Read(std::span<float> out) {
        const auto channels = static_cast<std::size_t>(channels_);
        const std::size_t wanted = out.size() / channels;
        std::size_t done = 0;
        // ov_read_float may give fewer frames than asked long before the end, so it is called
        // until `out` is full or it returns 0.
        while (done < wanted) {
            float** pcm = nullptr;
            int section = 0;
            const long got = ov_read_float(
                &vf_, &pcm, static_cast<int>(std::min<std::size_t>(wanted - done, 4096)), &section);
            if (got == 0) {
                break;
            }
            // A hole in the data also comes back negative, so damage stops the read rather than
            // being skipped. After 8192 frames from earlier calls and 1024 in this one, the
            // message says 9216.
            if (got < 0) {
                throw OggError(
                    fmt::format("{}: {} after {} frames", file_, OvErrorText(got), position_ + done));
            }
            // An Ogg file may chain sections of different formats. The interleaving and the rate
            // told to the player hold for one format, so each piece is compared with what Open
            // found.
            const vorbis_info* info = ov_info(&vf_, section);
            if (info == nullptr || info->channels != channels_ || info->rate != sampleRate_) {
                throw OggError(fmt::format("{}: a chained stream changes the format", file_));
            }
            for (long i = 0; i < got; ++i) {
                for (std::size_t c = 0; c < channels; ++c) {
                    // vorbisfile gives one array per channel, interleaved here: in stereo, with
                    // done = 100, i = 2 and c = 1, the value goes to out[205]. NaN is tested first
                    // because std::clamp would let it through, and decoded peaks can pass 1.
                    const float value = pcm[c][i];
                    out[(done + static_cast<std::size_t>(i)) * channels + c] =
                        std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
                }
            }
            done += static_cast<std::size_t>(got);
        }
        position_ += done;
        return done;
    }

    void Rewind() {
        if (const int result = ov_pcm_seek(&vf_, 0); result != 0) {
            throw OggError(fmt::format("{}: cannot go back to the start ({})", file_, OvErrorText(result)));
        }
        // Error messages count frames from the start again.
        position_ = 0;
    }

private:
    std::string file_;
    OggVorbis_File vf_{};
    bool open_ = false;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::size_t frames_ = 0;
    std::size_t position_ = 0;
};

class OggStream final : public AudioStream {
public:
    explicit OggStream(const std::filesystem::path& path) : decoder_(path.string()) {
        const std::string file = path.string();
        std::error_code error;
        // A missing path passes this test and is reported by the failed fopen below; what is
        // stopped here is a directory or a device.
        if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
            throw OggError(fmt::format("{}: not a regular file", file));
        }
        std::FILE* handle = std::fopen(file.c_str(), "rb");
        if (handle == nullptr) {
            throw OggError(fmt::format("{}: cannot open the file", file));
        }
        // The end is checked before the decoder takes the handle.
        std::string tail(kTailBytes, '\0');
        std::fseek(handle, 0, SEEK_END);
        const long size = std::ftell(handle);
        // Short files are read from the start. A file of 200000 bytes is read from 68928, its last
        // 131072 bytes; one of 50000 is read from 0, and the resize below trims the tail to what
        // was read.
        const long from = std::max<long>(0, size - static_cast<long>(kTailBytes));
        std::fseek(handle, from, SEEK_SET);
        tail.resize(std::fread(tail.data(), 1, tail.size(), handle));
        // The decoder reads from the handle's current position, so it must be back at the start.
        std::fseek(handle, 0, SEEK_SET);
        try {
            CheckEnd(tail, file);
        } catch (...) {
            // No decoder owns the handle yet, so it is closed by hand.
            std::fclose(handle);
            throw;
        }
        // From here on the handle belongs to decoder_, which closes it even when Open throws.
        decoder_.Open(handle, ov_callbacks{FileRead, FileSeek, FileClose, FileTell});
    }

    int sampleRate() const override { return decoder_.sampleRate(); }
    int channels() const override { return decoder_.channels(); }
    std::size_t Read(std::span<float> out) override { return decoder_.Read(out); }
    void Rewind() override { decoder_.Rewind(); }
    std::size_t frames() const { return decoder_.frames(); }

private:
    Decoder decoder_;
};

}  // namespace

std::shared_ptr<const AudioClip> DecodeOgg(std::string_view bytes, std::string clipName,
                                           std::string_view file, std::size_t maxFrames) {
    // The view is cut to the same tail length as for a streamed file, so the scan for pages stays
    // short however long the data is.
    CheckEnd(bytes.substr(bytes.size() > kTailBytes ? bytes.size() - kTailBytes : 0), file);
    // The decoder keeps a pointer to this object, so it is declared first and destroyed last.
    // There is no close callback, since the bytes belong to the caller.
    MemorySource source{bytes};
    Decoder decoder{std::string(file)};
    decoder.Open(&source, ov_callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell});
    const auto channels = static_cast<std::size_t>(decoder.channels());
    std::vector<float> samples;
    std::vector<float> block(4096 * channels);
    while (const std::size_t got = decoder.Read(block)) {
        // Tested before the block is added, so the clip cannot grow past the limit; a sound of
        // exactly maxFrames is accepted.
        if (samples.size() / channels + got > maxFrames) {
            throw OggError(fmt::format("{}: longer than {} frames, too long to hold whole", file, maxFrames));
        }
        samples.insert(samples.end(), block.begin(),
                       block.begin() + static_cast<std::ptrdiff_t>(got * channels));
    }
    // A declared length of 0 means unknown and is not compared. Otherwise a differing count is an
    // error, even though each block decoded without one.
    if (decoder.frames() != 0 && samples.size() / channels != decoder.frames()) {
        throw OggError(fmt::format("{}: decoded {} frames, the stream declares {}", file,
                                   samples.size() / channels, decoder.frames()));
    }
    return std::make_shared<const AudioClip>(std::move(clipName), decoder.sampleRate(), decoder.channels(),
                                             std::move(samples));
}

std::shared_ptr<const AudioClip> LoadOggFile(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
        throw OggError(fmt::format("{}: not a regular file", path.string()));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw OggError(fmt::format("{}: cannot open the file", path.string()));
    }
    std::string bytes;
    if (!ReadAll(in, bytes)) {
        throw OggError(fmt::format("{}: read error", path.string()));
    }
    // The clip is named by the file name without its extension, "theme" for "music/theme.ogg",
    // while errors carry the full path.
    return DecodeOgg(bytes, path.stem().string(), path.string());
}

std::unique_ptr<AudioStream> OpenOggStream(const std::filesystem::path& path) {
    return std::make_unique<OggStream>(path);
}

// The probe reports a missing, cut or unsupported file now rather than when playing starts, and
// closes it on return. The clip keeps a copy of the path and opens the file anew for each stream,
// so the file has to stay in place.
std::shared_ptr<const AudioClip> StreamOggFile(const std::filesystem::path& path) {
    const OggStream probe(path);
    return std::make_shared<const AudioClip>(path.stem().string(), probe.sampleRate(), probe.channels(),
                                             probe.frames(), [path] { return OpenOggStream(path); });
}

// `samples` is interleaved. Quality is limited to -0.1 ... 1, the range libvorbis takes for
// variable bit rate.
std::string EncodeOgg(std::span<const float> samples, int sampleRate, int channels, float quality) {
    if ((channels != 1 && channels != 2) || sampleRate < 1 ||
        samples.size() % static_cast<std::size_t>(channels) != 0) {
        throw std::invalid_argument("Ogg Vorbis encoding takes whole frames of mono or stereo audio");
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, std::clamp(quality, -0.1f, 1.0f)) != 0) {
        vorbis_info_clear(&info);
        throw std::invalid_argument(
            fmt::format("Vorbis cannot encode {} channel(s) at {} Hz", channels, sampleRate));
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number has to differ just between logical streams sharing one file, and this
    // output holds one.
    ogg_stream_init(&stream, 1);

    std::string bytes;
    ogg_page page;
    // The page points into memory owned by `stream`, so it must be copied out before the next call
    // that changes the stream.
    const auto append = [&bytes, &page] {
        bytes.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    };
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing closes the page even when it is not full: Vorbis requires the audio packets to
    // start on a fresh page after the three headers.
    while (ogg_stream_flush(&stream, &page) != 0) {
        append();
    }

    const auto channelCount = static_cast<std::size_t>(channels);
    const std::size_t frames = samples.size() / channelCount;
    // Moves everything the encoder has ready into `bytes`: blocks become packets, packets fill
    // pages, and full pages are appended. A part-filled page waits in `stream` for later packets.
    const auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here, because the bitrate manager gathers the block and hands out
            // the packets below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append();
                }
            }
        }
    };
    constexpr std::size_t kBlock = 1024;
    // Feeding small pieces and draining after each keeps the encoder's buffer small: 2500 frames
    // go in as 1024, 1024 and 452.
    for (std::size_t at = 0; at < frames; at += kBlock) {
        const std::size_t count = std::min(kBlock, frames - at);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (std::size_t f = 0; f < count; ++f) {
            for (std::size_t c = 0; c < channelCount; ++c) {
                // The encoder wants one array per channel: in stereo, with at = 1024, f = 1 and c
                // = 1, it takes samples[2051].
                buffer[c][f] = samples[(at + f) * channelCount + c];
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    // Nothing more: the stream ends (its last page is marked so).
    vorbis_analysis_wrote(&dsp, 0);
    // Ending the input releases the blocks the encoder was holding back, so they need one more
    // drain. The flush then writes the part-filled last page with its end mark, which CheckEnd
    // looks for when the bytes are decoded again.
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) {
        append();
    }
    // Cleared in reverse order of setup: the block refers to the dsp state and that to `info`, so
    // `info` goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

}  // namespace engine

/*
 * Reads a Xing header at the end of the first frame's side information, or failing that a VBRI
 * header at a fixed offset. From its frame count it works out the true length and the average bit
 * rate. ApplyVbrHeader changes info only when the result falls within 8 to 448 kbit/s, the range
 * of the bit-rate tables.
 */
#include "vbrheader.h"

#include "arithmetic.h"
#include "frameheader.h"

#include <cstring>
#include <optional>

namespace {

struct VbrCounts {
    std::uint32_t frames = 0;
    std::optional<std::uint32_t> bytes;
};

std::uint32_t BigEndian32(std::span<const std::uint8_t> data, std::size_t at) {
    return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
           (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
}

bool HasMarker(std::span<const std::uint8_t> data, std::size_t at, const char (&marker)[5]) {
    return data.size() >= at + 4 && std::memcmp(data.data() + at, marker, 4) == 0;
}

// The side information's size: ISO/IEC 11172-3 2.4.1.7 and 13818-3 2.5.1.7.
std::size_t XingOffset(const TMP3File& info) {
    // Only the text "Mono" counts as one channel. Dual channel's text is "Stereo", so it gets the
    // two-channel size, and a reserved version takes the lower-frequency sizes.
    const bool mono = info.Mode == "Mono";
    if (info.Version == 1)
        return 4 + (mono ? 17 : 32);
    return 4 + (mono ? 9 : 17);
}

std::optional<VbrCounts> ReadXing(std::span<const std::uint8_t> frame, std::size_t at) {
    // "Info" marks a constant-rate file, whose size already tells the truth.
    if (!HasMarker(frame, at, "Xing"))
        return std::nullopt;
    constexpr std::uint32_t kFramesFlag = 1, kBytesFlag = 2;
    std::size_t field = at + 8;
    if (frame.size() < field)
        return std::nullopt;
    const std::uint32_t flags = BigEndian32(frame, at + 4);
    // A header without a frame count gives nothing to use.
    if ((flags & kFramesFlag) == 0 || frame.size() < field + 4)
        return std::nullopt;
    VbrCounts counts;
    counts.frames = BigEndian32(frame, field);
    field += 4;
    if ((flags & kBytesFlag) != 0 && frame.size() >= field + 4)
        counts.bytes = BigEndian32(frame, field);
    return counts;
}

std::optional<VbrCounts> ReadVbri(std::span<const std::uint8_t> frame) {
    // "VBRI", version, delay and quality (two bytes each), then the byte and frame counts.
    if (!HasMarker(frame, kVbriOffset, "VBRI") || frame.size() < kVbriOffset + 18)
        return std::nullopt;
    VbrCounts counts;
    counts.bytes = BigEndian32(frame, kVbriOffset + 10);
    counts.frames = BigEndian32(frame, kVbriOffset + 14);
    return counts;
}

} // namespace

void ApplyVbrHeader(std::span<const std::uint8_t> firstFrame, bool hasId3v1, TMP3File& info) {
    if (info.Layer != 3 || info.SampleRate == 0)
        return;
    std::optional<VbrCounts> counts = ReadXing(firstFrame, XingOffset(info));
    if (!counts)
        counts = ReadVbri(firstFrame);
    if (!counts || counts->frames == 0)
        return;

    // Without a byte count, the audio is taken as everything after the ID3v2 tag, less 128 bytes
    // when there is an ID3v1 tag.
    const std::int64_t audioBytes = counts->bytes
                                        ? std::int64_t{*counts->bytes}
                                        : info.FileSize - info.AudioStart - (hasId3v1 ? 128 : 0);
    // Example: 10000 frames × 1152 samples ÷ 44100 Hz ≈ 261.22 s. With 5000000 bytes that is
    // 40000000 ÷ 261224.5 ≈ 153.1 kbit/s, giving Length 261 and Bitrate 153.
    const long double samples = static_cast<long double>(counts->frames) * SamplesPerFrame(info);
    const long double seconds = samples / info.SampleRate;
    const long double kbps = static_cast<long double>(audioBytes) * 8 / (seconds * 1000);
    // A NaN or a negative byte count also fails this test.
    if (!(kbps >= 8 && kbps <= 448))
        return;

    info.Frames = counts->frames;
    info.Length = RoundToInt32(seconds);
    info.Bitrate = RoundToInt32(kbps);
}

/*
 * Decodes the three bytes after a frame's sync byte into the header fields of a TMP3File, then
 * derives the frame's byte length and sample count from those fields. DecodeFrameHeader must run
 * first, because ComputeFrameLength and SamplesPerFrame read the Version, Layer, Bitrate and
 * SampleRate it leaves. Version and layer together pick one of the bit-rate tables, and the
 * version scales the MPEG-1 sampling rates. A reserved version or layer leaves that field as it
 * was, which is zero in a new TMP3File.
 */
#include "frameheader.h"

#include "arithmetic.h"

#include <array>

namespace {

using RateTable = std::array<std::int16_t, 16>;

// Bit rates in kbit/s by bit-rate index; index 0 (free format) and 15 (forbidden) have none.
// ISO/IEC 11172-3, 2.4.2.3.
constexpr RateTable kMpeg1Layer1 = {0,   32,  64,  96,  128, 160, 192, 224,
                                    256, 288, 320, 352, 384, 416, 448, 0};
constexpr RateTable kMpeg1Layer2 = {0,   32,  48,  56,  64,  80,  96,  112,
                                    128, 160, 192, 224, 256, 320, 384, 0};
constexpr RateTable kMpeg1Layer3 = {0,   32,  40,  48,  56,  64,  80,  96,
                                    112, 128, 160, 192, 224, 256, 320, 0};
// ISO/IEC 13818-3, 2.5.2.3: the lower sampling frequencies of versions 2 and 2.5.
constexpr RateTable kMpeg2Layer1 = {0,   32,  48,  56,  64,  80,  96,  112,
                                    128, 144, 160, 176, 192, 224, 256, 0};
constexpr RateTable kMpeg2Layers2And3 = {0,  8,  16, 24,  32,  40,  48,  56,
                                         64, 80, 96, 112, 128, 144, 160, 0};

// Sampling rates in Hz by sampling-rate index; index 3 is reserved.
constexpr std::array<std::int32_t, 4> kMpeg1Rates = {44100, 48000, 32000, 0};

// Exact comparison is sound because Version is only ever set to 1, 2 or 2.5, all exactly
// representable.
bool IsLowerSamplingVersion(long double version) {
    return version == 2 || version == 2.5L;
}

const RateTable* BitrateTable(const TMP3File& info) {
    const bool lower = IsLowerSamplingVersion(info.Version);
    switch (info.Layer) {
    case 1:
        return lower ? &kMpeg2Layer1 : &kMpeg1Layer1;
    case 2:
        return lower ? &kMpeg2Layers2And3 : &kMpeg1Layer2;
    case 3:
        if (info.Version == 1)
            return &kMpeg1Layer3;
        return lower ? &kMpeg2Layers2And3 : nullptr;
    default:
        return nullptr;
    }
}

// The index has two bits. Index 3 gives 0 in every version, and so does a reserved version.
// Example: index 0 in version 2.5 gives 44100 / 4 = 11025.
std::int32_t SampleRateFor(long double version, unsigned index) {
    const std::int32_t mpeg1 = kMpeg1Rates[index];
    if (version == 1)
        return mpeg1;
    if (version == 2)
        return mpeg1 / 2;
    if (version == 2.5L)
        return mpeg1 / 4;
    return 0;
}

bool Bit(std::uint8_t byte, int bit) {
    return ((byte >> bit) & 1U) != 0;
}

} // namespace

int DecodeFrameHeader(const FrameHeaderBytes& header, TMP3File& info) {
    switch ((header.B1 >> 3) & 3U) {
    case 0:
        info.Version = 2.5L;
        break;
    case 2:
        info.Version = 2;
        break;
    case 3:
        info.Version = 1;
        break;
    default:
        break; // reserved
    }
    // Layer bits 3, 2 and 1 mean Layers I, II and III; 0 is reserved and leaves Layer unchanged.
    const unsigned layerBits = (header.B1 >> 1) & 3U;
    if (layerBits != 0)
        info.Layer = static_cast<std::int32_t>(4 - layerBits);
    info.CRC = !Bit(header.B1, 0);

    if (const RateTable* table = BitrateTable(info))
        info.Bitrate = (*table)[header.B2 >> 4];
    info.SampleRate = SampleRateFor(info.Version, (header.B2 >> 2) & 3U);
    // The padding bit is returned rather than stored, for the caller to pass to
    // ComputeFrameLength.
    const int padding = Bit(header.B2, 1) ? 1 : 0;
    info.PrivateBit = Bit(header.B2, 0);

    // Dual channel has no text of its own.
    static constexpr std::array<const char*, 4> kModes = {"Stereo", "Joint Stereo", "Stereo",
                                                          "Mono"};
    info.Mode = kModes[header.B3 >> 6];
    info.CopyrightBit = Bit(header.B3, 3);
    info.OriginalBit = Bit(header.B3, 2);
    info.Emphasis = (header.B3 & 3U) == 1 ? "50 / 15ms" : "None";
    return padding;
}

// Example: MPEG-1 Layer III at 128 kbit/s and 44100 Hz gives 144000 × 128 ÷ 44100 ≈ 417.96, so 418
// bytes, or 419 with padding.
std::int32_t ComputeFrameLength(const TMP3File& info, int padding) {
    // ISO/IEC 11172-3 2.4.3.1 and 13818-3 2.5.3.1: Layer I counts in four-byte slots of
    // 384 samples; Layer III of the lower sampling frequencies has half the samples per frame.
    std::int64_t factor = 144000;
    std::int64_t slot = 1;
    if (info.Layer == 1) {
        factor = 48000;
        slot = 4;
    } else if (info.Layer == 3 && IsLowerSamplingVersion(info.Version)) {
        factor = 72000;
    }
    // A SampleRate of 0 makes Divide throw; a Bitrate of 0 leaves only padding × slot.
    const long double bytes = Divide(factor * info.Bitrate, info.SampleRate);
    return RoundToInt32(static_cast<long double>(padding * slot) + bytes);
}

std::int32_t SamplesPerFrame(const TMP3File& info) {
    if (info.Layer == 1)
        return 384;
    if (info.Layer == 3 && IsLowerSamplingVersion(info.Version))
        return 576;
    return 1152;
}

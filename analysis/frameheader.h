// Decoding of the MPEG audio frame header (ISO/IEC 11172-3 and 13818-3, version 2.5 included).
#pragma once

#include "mp3info.h"

#include <cstdint>

// The three header bytes that follow the 0xFF sync byte.
struct FrameHeaderBytes {
    std::uint8_t B1, B2, B3;
};

// Fills the header fields of info; a field whose bits name no valid value keeps its zero.
// Returns the padding bit.
int DecodeFrameHeader(const FrameHeaderBytes& header, TMP3File& info);

// Bytes per frame: padding × slot + K × Bitrate ÷ SampleRate, rounded half to even.
// Throws EMathError when SampleRate is 0.
std::int32_t ComputeFrameLength(const TMP3File& info, int padding);

// Samples in one frame, for the frame count of a VBR header.
std::int32_t SamplesPerFrame(const TMP3File& info);

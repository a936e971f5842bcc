// The VBR headers that encoders put in the first Layer III frame: Xing (LAME, and others) and
// VBRI (Fraunhofer). They give the true frame count, which the file size cannot.
#pragma once

#include "mp3info.h"

#include <cstdint>
#include <span>

// Applies a Xing or VBRI header found in firstFrame (the bytes from the frame's 0xFF on) to
// Frames, Length and Bitrate. hasId3v1 says whether the file's last 128 bytes are a tag.
// Anything that is not a usable VBR header changes nothing.
void ApplyVbrHeader(std::span<const std::uint8_t> firstFrame, bool hasId3v1, TMP3File& info);

// Bytes from the frame's first byte to the VBR header: the header and the side information.
constexpr std::size_t kVbriOffset = 4 + 32;
// Enough of the first frame for either header.
constexpr std::size_t kVbrProbeSize = kVbriOffset + 18;

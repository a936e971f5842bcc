#pragma once

#include "mp3info.h"

#include <cstdint>
#include <string>

// The byte offset in the source at which a track finishing at FinishText ends: the first frame's
// offset plus the bytes the bit rate gives for that many seconds. Throws EConvertError for a
// finish text that TimeToSecs refuses.
std::int64_t TimeToOffset(const std::string& FinishText, const TMP3File& Source);

#include "timetooffset.h"

std::int64_t TimeToOffset(const std::string& FinishText, const TMP3File& Source) {
    // kbit/s × 1000 / 8 bytes per second; counted from the first frame so that a tag in front
    // of the audio does not move every cut early.
    constexpr std::int64_t kBytesPerKilobit = 125;
    const std::int64_t seconds = TimeToSecs(FinishText);
    return Source.AudioStart + seconds * Source.Bitrate * kBytesPerKilobit;
}

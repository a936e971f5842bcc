/*
 * Derives a track's file name from the output name and the track number.
 */
#include "trackfilename.h"

std::string TrackFileName(const std::string& OutputName, std::int32_t TrackNumber) {
    constexpr std::size_t kDroppedEnding = 4;
    // Four characters or fewer keep nothing, so "a.mp" gives "1.mp3".
    const std::size_t kept =
        OutputName.size() > kDroppedEnding ? OutputName.size() - kDroppedEnding : 0;
    return OutputName.substr(0, kept) + std::to_string(TrackNumber) + ".mp3";
}

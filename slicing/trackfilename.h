#pragma once

#include <cstdint>
#include <string>

// The output name less its last four characters (whatever they are), the track number and
// ".mp3": "show.mp3" gives "show1.mp3", "mix.mpeg" gives "mix.1.mp3".
std::string TrackFileName(const std::string& OutputName, std::int32_t TrackNumber);

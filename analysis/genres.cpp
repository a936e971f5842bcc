/*
 * Two stand-alone formatting helpers for the analysis: one turns ID3v1 genre codes into names
 * through a fixed 80-entry table, the other turns a value into eight binary digits.
 */
#include "mp3info.h"

#include <array>
#include <string_view>

namespace {

// The ID3v1 genre list as first published, spelling included; later extensions are not named.
constexpr std::array<std::string_view, 80> kGenres = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip-Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R&B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro-Techno",
    "Ambient",
    "Trip-Hop",
    "Vocal",
    "Jazz+Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno-Industrial",
    "Electronic",
    "Pop-Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo-Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
};

} // namespace

// ReadId3v1 passes the genre byte, 0 to 255, so codes 80 to 255 also give the empty name.
std::string GenreName(int Code) {
    if (Code < 0 || Code >= static_cast<int>(kGenres.size()))
        return {};
    return std::string(kGenres[static_cast<std::size_t>(Code)]);
}

// Each of the eight weights adds exactly one digit, so the result always has eight characters.
std::string ByteToBin(int Value) {
    std::string bits;
    bits.reserve(8);
    // Writes 1 for each weight from 128 down to 1 that still fits and subtracts it; 5 gives
    // 00000101. A negative value clears every digit, and a value above 255 sets every digit.
    for (int weight = 128; weight >= 1; weight /= 2) {
        if (Value >= weight) {
            bits += '1';
            Value -= weight;
        } else {
            bits += '0';
        }
    }
    return bits;
}

// Analysis of an MPEG audio source: its first frame header, the values derived from it and from
// the file's size, and its ID3v1 tag; and the minutes:seconds time texts.
// Standard library and POSIX only.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

struct TMP3ID3 {
    std::string Artist, Title, Album, Year, Genre, Comment;
    // Tag bytes 3 to 127: everything after the marker "TAG"; all zero without a tag.
    std::array<std::uint8_t, 125> Raw{};
};

struct TMP3File {
    long double Version = 0; // 1, 2 or 2.5
    std::int32_t Layer = 0;
    bool CRC = false;
    std::int32_t Bitrate = 0;    // kbit/s
    std::int32_t SampleRate = 0; // Hz
    std::string Mode;
    bool PrivateBit = false, CopyrightBit = false, OriginalBit = false;
    std::string Emphasis;
    std::int32_t FrameLength = 0; // bytes
    std::int64_t Frames = 0;
    std::int32_t Length = 0;   // seconds
    std::int64_t FileSize = 0; // bytes, tags included
    std::int64_t AudioStart =
        0; // offset of the scan for the first frame: after a leading ID3v2 tag
    TMP3ID3 ID3;
};

// A text that is not a valid integer where one is needed.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Arithmetic failures, with the messages "Floating point division by zero",
// "Invalid floating point operation" and "Floating point overflow".
class EMathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws EInOutError (files.h), EMathError for a header whose rates leave a division by zero.
TMP3File ReadMP3Info(const std::string& FileName);

// Whether the analysed file ends in an ID3v1 tag. Raw cannot tell, since a tag may be all zero
// bytes; the texts can, since the reader fills them, at full width, exactly for a tagged file.
bool HasID3v1Tag(const TMP3File& Info);

// "m:ss" to seconds; throws EConvertError "'%s' is not a valid integer value".
std::int32_t TimeToSecs(const std::string& Text);
// Seconds to "mm:ss", minutes growing past 99 as needed; negative values get a leading "-".
std::string SecsToTime(std::int32_t Secs);

// Eight binary digits, most significant first, for a value 0 to 255.
std::string ByteToBin(int Value);
// The ID3v1 genre name for codes 0 to 79; empty for any other code.
std::string GenreName(int Code);

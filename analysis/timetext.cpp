/*
 * Converts between minutes:seconds text and a count of seconds. Each part is parsed by a strict
 * decimal reader, and bad text is reported as EConvertError.
 */
#include "mp3info.h"

#include <cstdint>
#include <limits>

namespace {

EConvertError NotAnInteger(const std::string& text) {
    return EConvertError("'" + text + "' is not a valid integer value");
}

// Leading blanks, an optional sign, then nothing but decimal digits: no hexadecimal notation.
std::int32_t StrToInt(const std::string& text) {
    // Only spaces are skipped, so a tab or a trailing blank makes the text invalid.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        throw NotAnInteger(text);
    // A limit of 2^31 lets "-2147483648" through. Stopping as soon as the magnitude passes the
    // limit keeps a long digit string from overflowing.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            throw NotAnInteger(text);
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kLimit)
            throw NotAnInteger(text);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        throw NotAnInteger(text);
    return static_cast<std::int32_t>(value);
}

std::string TwoDigits(std::int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

std::int32_t TimeToSecs(const std::string& Text) {
    const std::size_t colon = Text.find(':');
    const std::string minutesPart = colon == std::string::npos ? "" : Text.substr(0, colon);
    // Only two characters after the colon count: "3:075" gives 3 × 60 + 7 = 187, and "1:99" gives
    // 159. Without a colon both parts are empty, and the first StrToInt throws, naming the empty
    // part.
    const std::string secondsPart = colon == std::string::npos ? "" : Text.substr(colon + 1, 2);
    const std::int64_t minutes = StrToInt(minutesPart);
    const std::int64_t seconds = StrToInt(secondsPart);
    const std::int64_t total = minutes * 60 + seconds;
    if (total < std::numeric_limits<std::int32_t>::min() ||
        total > std::numeric_limits<std::int32_t>::max())
        throw NotAnInteger(Text);
    return static_cast<std::int32_t>(total);
}

std::string SecsToTime(std::int32_t Secs) {
    // Widening first lets -2147483648 be negated. Examples: -75 gives "-01:15" and 7200 gives
    // "120:00".
    const std::int64_t magnitude = Secs < 0 ? -std::int64_t{Secs} : std::int64_t{Secs};
    const std::int64_t minutes = magnitude / 60;
    const std::int64_t seconds = magnitude - 60 * minutes;
    return (Secs < 0 ? "-" : "") + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

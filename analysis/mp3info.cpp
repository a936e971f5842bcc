#include "mp3info.h"

#include "arithmetic.h"
#include "files.h"
#include "frameheader.h"
#include "vbrheader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr std::int64_t kId3v1Size = 128;
// The genre byte's offset from the end: the last byte the tag test looks at in an untagged file.
constexpr std::int64_t kTagTestOffset = 126;
// (FileSize - 125) / FrameLength: the frame estimate leaves out the 125 tag bytes after "TAG"
// whether or not the file has a tag.
constexpr std::int64_t kFrameEstimateAllowance = 125;

// ID3v2 (id3.org, 2.4.0 structure, section 3.1): "ID3", version and revision below 0xFF,
// flags, and a 28-bit size in four bytes below 0x80; bit 4 of the flags announces a footer.
std::int64_t Id3v2TagSize(InputFile& file, std::int64_t fileSize) {
    constexpr std::int64_t kHeaderSize = 10;
    if (fileSize < kHeaderSize)
        return 0;
    std::array<std::uint8_t, kHeaderSize> h{};
    file.Seek(0);
    file.ReadExact(h);
    if (std::memcmp(h.data(), "ID3", 3) != 0 || h[3] == 0xFF || h[4] == 0xFF)
        return 0;
    if (std::any_of(h.begin() + 6, h.end(), [](std::uint8_t b) { return b >= 0x80; }))
        return 0;
    const std::int64_t size = (std::int64_t{h[6]} << 21) | (std::int64_t{h[7]} << 14) |
                              (std::int64_t{h[8]} << 7) | std::int64_t{h[9]};
    const bool footer = (h[5] & 0x10) != 0;
    return kHeaderSize + size + (footer ? kHeaderSize : 0);
}

void ReadId3v1(InputFile& file, std::int64_t fileSize, TMP3ID3& tag, bool& hasTag) {
    // Positioning before the start of the file fails as the system does.
    if (fileSize < kTagTestOffset)
        file.Seek(fileSize - kTagTestOffset);
    if (fileSize < kId3v1Size)
        return;
    std::array<std::uint8_t, kId3v1Size> bytes{};
    file.Seek(fileSize - kId3v1Size);
    file.ReadExact(bytes);
    hasTag = std::memcmp(bytes.data(), "TAG", 3) == 0;
    if (!hasTag)
        return;
    std::copy(bytes.begin() + 3, bytes.end(), tag.Raw.begin());
    const std::string text(reinterpret_cast<const char*>(tag.Raw.data()), tag.Raw.size());
    tag.Title = text.substr(0, 30);
    tag.Artist = text.substr(30, 30);
    tag.Album = text.substr(60, 30);
    tag.Year = text.substr(90, 4);
    tag.Comment = text.substr(94, 30);
    tag.Genre = GenreName(tag.Raw[124]);
}

} // namespace

TMP3File ReadMP3Info(const std::string& FileName) {
    TMP3File info;
    std::vector<std::uint8_t> firstFrame(kVbrProbeSize);
    bool hasId3v1 = false;
    {
        InputFile file(FileName);
        info.FileSize = file.Size();
        info.AudioStart = Id3v2TagSize(file, info.FileSize);
        if (info.AudioStart >= info.FileSize)
            throw EInOutError::ReadBeyondEnd();

        file.Seek(info.AudioStart);
        if (file.SkipTo(0xFF) < 0)
            throw EInOutError::ReadBeyondEnd();
        // The sync byte and the four bytes after it must be there; the rest of the probe is
        // only looked at for a VBR header.
        constexpr std::size_t kSyncAndHeader = 5;
        const std::size_t got = file.Read(firstFrame);
        if (got < kSyncAndHeader)
            throw EInOutError::ReadBeyondEnd();
        firstFrame.resize(got);

        ReadId3v1(file, info.FileSize, info.ID3, hasId3v1);
        file.Close();
    }

    const int padding = DecodeFrameHeader({firstFrame[1], firstFrame[2], firstFrame[3]}, info);
    const std::int64_t audioBytes = info.FileSize - info.AudioStart;
    info.FrameLength = ComputeFrameLength(info, padding);
    info.Length = RoundToInt32(Divide(static_cast<long double>(audioBytes) * 0.008L, info.Bitrate));
    // A short stretch of audio after an ID3v2 tag must not give a negative count.
    info.Frames =
        std::max<std::int64_t>(0, (audioBytes - kFrameEstimateAllowance) / info.FrameLength);
    ApplyVbrHeader(firstFrame, hasId3v1, info);
    return info;
}

bool HasID3v1Tag(const TMP3File& Info) {
    return !Info.ID3.Title.empty();
}

// Synthetic MPEG sources for the slicing tests: a real first frame header, a byte pattern that
// never forms a tag, and optional ID3v2 and ID3v1 tags.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace SourceFixture {

// MPEG-1 Layer III, 128 kbit/s, 44,100 Hz: frames of 418 bytes.
inline constexpr std::array<std::uint8_t, 4> kHeader128k44{0xFF, 0xFB, 0x90, 0x64};
// MPEG-1 Layer III, 128 kbit/s, 48,000 Hz: frames of 384 bytes, so 6 s are exactly 25 blocks.
inline constexpr std::array<std::uint8_t, 4> kHeader128k48{0xFF, 0xFB, 0x94, 0x64};
// MPEG-2.5 Layer II, 8 kbit/s, 8,000 Hz, mono: frames of 144 bytes, a block holds 1.44 s.
inline constexpr std::array<std::uint8_t, 4> kHeader8k8{0xFF, 0xE5, 0x18, 0xC0};

enum class Tag { None, Text, ZeroBytes };

struct Layout {
    std::array<std::uint8_t, 4> Header = kHeader128k44;
    qint64 AudioBytes = 0;   // header and pattern, after any ID3v2 tag and before any ID3v1 tag
    qint64 ID3v2Payload = 0; // 0 for none; otherwise a tag of 10 + ID3v2Payload bytes in front
    Tag ID3v1 = Tag::None;
};

// The 125 bytes after "TAG" of a Tag::Text tag.
QByteArray TextTagRaw();
QByteArray Build(const Layout& layout);
// Replaces the file at path with bytes; false when that fails.
bool Write(const QString& path, const QByteArray& bytes);
QByteArray Read(const QString& path);

} // namespace SourceFixture

/*
 * Builds synthetic MP3 files for the slicing tests and writes them to disk or reads them back.
 * Build lays out an optional ID3v2 tag with a filler payload of the requested size, the given
 * frame header and filler audio chosen to contain no tag marker or frame sync, then an optional
 * ID3v1 tag that holds either text fields or zeros. Write and Read move the bytes through QFile.
 */
#include "sourcefixture.h"

#include <QFile>

namespace SourceFixture {

// The 125 bytes that follow "TAG": title, artist, album, year and comment at offsets 0, 30, 60, 90
// and 94, and the genre byte at 124.
QByteArray TextTagRaw() {
    QByteArray raw(125, '\0');
    const QByteArray fields = "Title of the source";
    raw.replace(0, fields.size(), fields);
    raw.replace(30, 6, "Artist");
    raw.replace(60, 5, "Album");
    raw.replace(90, 4, "1999");
    raw.replace(94, 7, "Comment");
    raw[124] = 17; // Rock
    return raw;
}

QByteArray Build(const Layout& layout) {
    QByteArray bytes;
    if (layout.ID3v2Payload > 0) {
        const qint64 n = layout.ID3v2Payload;
        bytes.append("ID3\x04\x00\x00", 6);
        // The payload size is written as four 7-bit bytes, high bits first. A payload of 200 gives
        // 0, 0, 1, 72, because 200 = 128 + 72.
        for (int shift : {21, 14, 7, 0})
            bytes.append(static_cast<char>((n >> shift) & 0x7F));
        // No 0xFF inside the tag, so the reader's scan stops at the real header.
        bytes.append(QByteArray(n, '\x11'));
    }
    const qint64 audioAt = bytes.size();
    for (auto b : layout.Header)
        bytes.append(static_cast<char>(b));
    // Below 'T' and 0xFF, so no stray tag marker or frame sync appears in the audio.
    bytes.resize(audioAt + layout.AudioBytes);
    // Filling starts at index 4, so the first four header bytes stay; filler overwrites anything
    // past them. The values run from 0x20 to 0x4E.
    for (qint64 i = 4; i < layout.AudioBytes; ++i)
        bytes[audioAt + i] = static_cast<char>(0x20 + (audioAt + i) % 47);
    switch (layout.ID3v1) {
    case Tag::None:
        break;
    case Tag::Text:
        bytes.append("TAG");
        bytes.append(TextTagRaw());
        break;
    case Tag::ZeroBytes:
        bytes.append("TAG");
        bytes.append(QByteArray(125, '\0'));
        break;
    }
    return bytes;
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // True only when the file opened, every byte was written and the flush succeeded.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size() && file.flush();
}

QByteArray Read(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace SourceFixture

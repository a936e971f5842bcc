// Small source files for the analysis and file-layer tests, and checks that need the system.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

// Bytes placed at an offset of a source file; every byte not placed reads as zero.
struct Placed {
    qint64 offset = 0;
    QByteArray bytes;
};
using Placement = QList<Placed>;
Q_DECLARE_METATYPE(Placement)

QByteArray Bytes(std::initializer_list<int> values);

// Creates (or replaces) path with exactly size bytes. Unplaced ranges are holes, so sizes of
// many gigabytes cost nothing on file systems with sparse files. False on any error.
bool WriteSource(const QString& path, qint64 size, const Placement& pieces);

// A 128-byte ID3v1 tag: "TAG", the fields padded with zero bytes to their widths, the genre.
QByteArray Id3v1Tag(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
                    const QByteArray& year, const QByteArray& comment, int genre);

// The ten-byte header of an ID3v2 tag whose body is size bytes (written synchsafe).
QByteArray Id3v2Header(qint64 size, int flags = 0, int version = 3, int revision = 0);

// The four bytes of a big-endian 32-bit number.
QByteArray BigEndian32(quint32 value);

std::string NativePath(const QString& path);

// Number of file descriptors the process holds open right now.
int OpenDescriptorCount();

// Runs body with the permissions of an ordinary user: as root it runs in a child process that
// has switched to the user "nobody" (uid 65534), since root reads any file. Returns body's
// result, or nothing when the process may not switch users.
std::optional<QString> RunUnprivileged(const std::function<QString()>& body);

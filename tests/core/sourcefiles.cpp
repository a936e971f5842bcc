/*
 * Builds small source files and byte strings for the analysis and file-layer tests, and adds two
 * system checks: counting this process's open descriptors through /proc/self/fd, and running a
 * check as an ordinary user. WriteSource sizes the file first and then writes each piece at its
 * offset. The tag and header helpers produce bytes that callers place as such pieces.
 * RunUnprivileged runs its body directly unless the effective user is root. As root it forks a
 * child that switches users and sends the body's text back through a pipe.
 */
#include "sourcefiles.h"

#include <QDir>
#include <QFile>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Exit status of a child process that may not switch to another user.
constexpr int kCannotSwitch = 77;

} // namespace

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray result;
    for (const int value : values)
        result.append(static_cast<char>(value));
    return result;
}

bool WriteSource(const QString& path, qint64 size, const Placement& pieces) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !file.resize(size))
        return false;
    for (const Placed& piece : pieces) {
        if (!file.seek(piece.offset) || file.write(piece.bytes) != piece.bytes.size())
            return false;
    }
    // A piece that reaches past size grows the file, so this final check turns that case into
    // false.
    return file.size() == size;
}

QByteArray Id3v1Tag(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
                    const QByteArray& year, const QByteArray& comment, int genre) {
    const auto field = [](QByteArray text, int width) {
        text.truncate(width);
        return text.leftJustified(width, '\0');
    };
    QByteArray tag = "TAG";
    tag += field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) +
           field(comment, 30);
    tag += static_cast<char>(genre);
    return tag;
}

QByteArray Id3v2Header(qint64 size, int flags, int version, int revision) {
    QByteArray header = "ID3";
    header += Bytes({version, revision, flags});
    // Each of the four bytes holds seven bits, highest first: a size of 1000 gives 0, 0, 7 and
    // 104, since 7 × 128 + 104 = 1000. Bits above the 28th are dropped.
    for (int shift = 21; shift >= 0; shift -= 7)
        header += static_cast<char>((size >> shift) & 0x7F);
    return header;
}

QByteArray BigEndian32(quint32 value) {
    return Bytes({static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 0xFF),
                  static_cast<int>((value >> 8) & 0xFF), static_cast<int>(value & 0xFF)});
}

std::string NativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

int OpenDescriptorCount() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
            .size());
}

std::optional<QString> RunUnprivileged(const std::function<QString()>& body) {
    if (::geteuid() != 0)
        return body();
    int channel[2];
    if (::pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(channel[0]);
        constexpr uid_t kNobody = 65534;
        // Groups and group are dropped while the process is still root and may change them; setuid
        // comes last because after it no further switch is allowed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(kCannotSwitch);
        const QByteArray result = body().toUtf8();
        const ssize_t written = ::write(channel[1], result.constData(), result.size());
        ::_exit(written == result.size() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray result;
    char chunk[256];
    ssize_t n;
    // The parent closed its write end above, so read returns zero once the child has exited.
    // Reading everything before waitpid keeps a child with more output than the pipe holds from
    // blocking.
    while ((n = ::read(channel[0], chunk, sizeof chunk)) > 0)
        result.append(chunk, n);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotSwitch)
        return std::nullopt;
    return QString::fromUtf8(result);
}

// The file layer: its messages for the system's errors, buffered reading and scanning, writing,
// a full disk, and recognising one file under two names.
#include "files.h"
#include "sourcefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <array>
#include <vector>

namespace {

// Runs action and returns the text of the EInOutError it throws, or an empty string when it throws
// none; other exceptions pass through.
QString MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EInOutError& error) {
        return QString::fromLatin1(error.what());
    }
    return QString();
}

// Bytes 0 to 254 over and over: no 0xFF anywhere.
QByteArray Pattern(qint64 size) {
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 255);
    return bytes;
}

// The marker text makes a file that cannot be opened differ from any expected contents, including
// empty ones.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Views count bytes of bytes starting at from, where a negative count means up to the end. The
// view borrows the array's storage, so the array must outlive it.
std::span<const std::uint8_t> AsBytes(const QByteArray& bytes, qint64 from = 0, qint64 count = -1) {
    if (count < 0)
        count = bytes.size() - from;
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()) + from,
            static_cast<std::size_t>(count)};
}

const QString kReadBeyondEnd = QStringLiteral("Read beyond end of file");

} // namespace

class TestFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openFailures_data();
    void openFailures();
    void accessDenied_data();
    void accessDenied();
    void tooManyOpenFiles();
    void readFailures();
    void skipToFindsTheByte_data();
    void skipToFindsTheByte();
    void readsAcrossBuffers();
    void writesAndReplaces();
    void diskFull_data();
    void diskFull();
    void closesOnEveryPath();
    void sameFile_data();
    void sameFile();

private:
    QString Path(const QString& name) const { return dir_->filePath(name); }

    // Held by pointer so init can replace it with a fresh folder before each test, which deletes
    // the previous folder.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestFiles::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder")));
    // A 100-byte zero-filled file that several tests open, link or lock.
    QVERIFY(WriteSource(Path(QStringLiteral("folder/file.mp3")), 100, {}));
}

void TestFiles::cleanup() {
    // Lets the temporary folder remove what a test locked.
    QFile::setPermissions(Path(QStringLiteral("folder")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestFiles::openFailures_data() {
    QTest::addColumn<bool>("output");
    QTest::addColumn<QString>("name"); // in a folder that holds folder/file.mp3
    QTest::addColumn<QString>("message");

    const QString tooLong(300, QLatin1Char('n'));
    // The same three failures are checked for reading and for writing. A missing file is only an
    // input row, since opening output creates it. A folder is only an output row, because opening
    // one for input succeeds and only reading it fails.
    for (const bool output : {false, true}) {
        const char* side = output ? "output" : "input";
        QTest::addRow("%s: missing folder", side)
            << output << QStringLiteral("nowhere/file.mp3") << QStringLiteral("File not found");
        QTest::addRow("%s: name too long", side)
            << output << tooLong << QStringLiteral("Invalid filename");
        QTest::addRow("%s: a file used as a folder", side)
            << output << QStringLiteral("folder/file.mp3/inner.mp3")
            << QStringLiteral("I/O error 20");
    }
    QTest::newRow("input: missing file")
        << false << QStringLiteral("missing.mp3") << QStringLiteral("File not found");
    QTest::newRow("output: a folder")
        << true << QStringLiteral("folder") << QStringLiteral("I/O error 21");
}

void TestFiles::openFailures() {
    QFETCH(bool, output);
    QFETCH(QString, name);
    const std::string path = NativePath(Path(name));
    // Constructing the file is the whole action: the constructor opens the path, and MessageOf
    // catches what it throws.
    const QString message = MessageOf([&] {
        if (output)
            OutputFile file(path);
        else
            InputFile file(path);
    });
    QTEST(message, "message");
}

void TestFiles::accessDenied_data() {
    QTest::addColumn<bool>("output");
    QTest::addColumn<QString>("name");

    QTest::newRow("reading an unreadable file") << false << QStringLiteral("folder/locked.mp3");
    QTest::newRow("replacing a read-only file") << true << QStringLiteral("folder/locked.mp3");
    QTest::newRow("creating in a read-only folder") << true << QStringLiteral("folder/new.mp3");
}

void TestFiles::accessDenied() {
    QFETCH(bool, output);
    QFETCH(QString, name);
    // Everyone may pass through the folders; no one may write to the inner one.
    const auto passable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ExeOther;
    // Other users need execute permission on every folder above the file to reach it at all.
    QVERIFY(QFile::setPermissions(dir_->path(), passable));
    QVERIFY(WriteSource(Path(QStringLiteral("folder/locked.mp3")), 100, {}));
    // The writing rows leave the file readable by others but not writable; the reading row leaves
    // it no permissions.
    QVERIFY(QFile::setPermissions(Path(QStringLiteral("folder/locked.mp3")),
                                  output ? QFileDevice::ReadOther : QFileDevice::Permissions()));
    // Locked only after locked.mp3 was written, since creating it needed write permission on the
    // folder.
    QVERIFY(QFile::setPermissions(Path(QStringLiteral("folder")), QFileDevice::ReadOwner |
                                                                      QFileDevice::ExeOwner |
                                                                      QFileDevice::ExeOther));

    const std::string path = NativePath(Path(name));
    // As root every open here would succeed, so the check runs as nobody in a child and only the
    // message crosses back.
    const std::optional<QString> message = RunUnprivileged([&] {
        return MessageOf([&] {
            if (output)
                OutputFile file(path);
            else
                InputFile file(path);
        });
    });
    if (!message)
        QSKIP("cannot switch to an ordinary user, and root may read and write any file");
    QCOMPARE(*message, QStringLiteral("File access denied"));
}

void TestFiles::tooManyOpenFiles() {
    rlimit original{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &original), 0);
    rlimit lowered = original;
    lowered.rlim_cur = 3; // standard input, output and error take all of these
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    // Standard input, output and error already use all three allowed descriptors, so opening needs
    // a fourth and fails with EMFILE.
    const QString message =
        MessageOf([this] { InputFile file(NativePath(Path(QStringLiteral("folder/file.mp3")))); });
    // Restored before any check, so a failing comparison cannot leave the process limited to three
    // descriptors.
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &original), 0);
    QCOMPARE(message, QStringLiteral("Too many open files"));
}

void TestFiles::readFailures() {
    const QString path = Path(QStringLiteral("ten.mp3"));
    QVERIFY(WriteSource(path, 10, {{0, Pattern(10)}}));
    InputFile file(NativePath(path));

    std::array<std::uint8_t, 20> buffer{};
    // Read returns how many bytes it got, 10 of the 20 asked and then 0 at the end, without
    // throwing.
    QCOMPARE(file.Read(buffer), std::size_t{10});
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(buffer.data()), 10), Pattern(10));
    QCOMPARE(file.Read(buffer), std::size_t{0});

    file.Seek(0);
    // ReadExact throws when fewer bytes remain than asked: 11 from position 0, or 1 from position
    // 10. Reading exactly the last 5 from position 5 succeeds.
    QCOMPARE(MessageOf([&] { file.ReadExact(std::span(buffer).first(11)); }), kReadBeyondEnd);
    file.Seek(10);
    QCOMPARE(MessageOf([&] { file.ReadExact(std::span(buffer).first(1)); }), kReadBeyondEnd);
    file.Seek(5);
    QCOMPARE(MessageOf([&] { file.ReadExact(std::span(buffer).first(5)); }), QString());
    // A negative position fails with error 22 (EINVAL).
    QCOMPARE(MessageOf([&] { file.Seek(-1); }), QStringLiteral("I/O error 22"));

    // Opening a folder for reading succeeds; only the read fails, with error 21 (EISDIR).
    InputFile folder(NativePath(Path(QStringLiteral("folder"))));
    QCOMPARE(MessageOf([&] { folder.ReadExact(std::span(buffer).first(1)); }),
             QStringLiteral("I/O error 21"));
}

void TestFiles::skipToFindsTheByte_data() {
    QTest::addColumn<qint64>("offset"); // of the only 0xFF; -1 for none
    QTest::addColumn<qint64>("start");  // where the scan starts

    // Offsets lie at and on either side of the 4 KiB, 16 KiB and 1 MiB marks, where a block of
    // buffered input may end, plus one past five megabytes.
    for (const qint64 offset :
         {0, 4095, 4096, 16383, 16384, (1 << 20) - 1, 1 << 20, 5 * (1 << 20) + 3})
        QTest::addRow("at %lld", static_cast<long long>(offset)) << offset << qint64{0};
    QTest::newRow("scan starting on it") << qint64{5000} << qint64{5000};
    QTest::newRow("scan starting after a megabyte") << qint64{3 << 20} << qint64{1 << 20};
    QTest::newRow("none") << qint64{-1} << qint64{0};
}

void TestFiles::skipToFindsTheByte() {
    QFETCH(qint64, offset);
    QFETCH(qint64, start);
    // At least 100,000 bytes, and always ten bytes past the 0xFF so the five bytes read after it
    // exist; offset 5 MiB + 3 gives 5,242,893 bytes.
    const qint64 size = std::max(offset + 10, qint64{100'000});
    QByteArray contents = Pattern(size);
    if (offset >= 0)
        contents[offset] = '\xFF';
    const QString path = Path(QStringLiteral("scan.mp3"));
    QVERIFY(WriteSource(path, size, {{0, contents}}));

    InputFile file(NativePath(path));
    file.Seek(start);
    // SkipTo returns the offset of the 0xFF, or -1 when none comes before the end.
    QCOMPARE(static_cast<qint64>(file.SkipTo(0xFF)), offset);
    if (offset < 0)
        return;
    // The scan leaves the position on the 0xFF itself, so the next read starts with that byte.
    QCOMPARE(static_cast<qint64>(file.Position()), offset);
    std::array<std::uint8_t, 5> next{};
    file.ReadExact(next);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(next.data()), 5), contents.mid(offset, 5));
}

void TestFiles::readsAcrossBuffers() {
    const qint64 size = 3 * (1 << 20) + 17;
    const QByteArray contents = Pattern(size);
    const QString path = Path(QStringLiteral("long.mp3"));
    QVERIFY(WriteSource(path, size, {{0, contents}}));
    InputFile file(NativePath(path));

    // 100,003 bytes is no power of two, so chunk ends fall at shifting places within any buffer
    // block.
    std::vector<std::uint8_t> chunk(100'003);
    QByteArray read;
    // The loop ends when Read returns 0; the last chunk holds 3,145,745 − 31 × 100,003 = 45,652
    // bytes.
    while (const std::size_t n = file.Read(chunk))
        read.append(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(n));
    QCOMPARE(read.size(), contents.size());
    QVERIFY(read == contents);

    // Backwards and across a megabyte boundary after the buffer has moved on.
    for (const qint64 position : {qint64{10}, qint64{(2 << 20) - 5}, qint64{(1 << 20) - 3}}) {
        std::array<std::uint8_t, 10> bytes{};
        // Position 10 goes back to the start after the whole file was read; (2 << 20) - 5 and (1
        // << 20) - 3 make the ten bytes straddle the 2 MiB and 1 MiB marks.
        file.Seek(position);
        file.ReadExact(bytes);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes.data()), 10),
                 contents.mid(position, 10));
    }
}

void TestFiles::writesAndReplaces() {
    const QString path = Path(QStringLiteral("out.mp3"));
    const QByteArray contents = Pattern(3 * (1 << 20) + 17);
    {
        OutputFile file(NativePath(path));
        // Pieces of 65,537 bytes, the 48th only 65,506 (3,145,745 − 47 × 65,537), so writes never
        // line up with a power-of-two buffer.
        for (qint64 from = 0; from < contents.size(); from += 65'537)
            file.Write(AsBytes(contents, from, std::min<qint64>(65'537, contents.size() - from)));
        file.Close();
    }
    QVERIFY(Contents(path) == contents);

    // Opening an existing file as output truncates it: five bytes replace the 3 MiB written
    // before.
    OutputFile shorter(NativePath(path));
    shorter.Write(AsBytes(QByteArray("short")));
    shorter.Close();
    QCOMPARE(Contents(path), QByteArray("short"));
}

void TestFiles::diskFull_data() {
    QTest::addColumn<qint64>("size");
    // /dev/full rejects every write with ENOSPC. Ten bytes stay buffered until Close, while 3 MiB
    // makes Write itself reach the device.
    QTest::newRow("small write fails when closed") << qint64{10};
    QTest::newRow("large write fails while writing") << qint64{3 << 20};
}

void TestFiles::diskFull() {
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full");
    QFETCH(qint64, size);
    const QByteArray contents = Pattern(size);
    const int openBefore = OpenDescriptorCount();
    const QString message = MessageOf([&] {
        OutputFile file("/dev/full");
        file.Write(AsBytes(contents));
        file.Close();
    });
    QCOMPARE(message, QStringLiteral("Disk full"));
    // The count must match after the exception, so the writer releases its descriptor even when
    // Write or Close throws.
    QCOMPARE(OpenDescriptorCount(), openBefore);
}

void TestFiles::closesOnEveryPath() {
    const int openBefore = OpenDescriptorCount();
    const std::string source = NativePath(Path(QStringLiteral("folder/file.mp3")));
    {
        InputFile file(source);
        std::array<std::uint8_t, 4> bytes{};
        file.ReadExact(bytes);
    }
    {
        OutputFile file(NativePath(Path(QStringLiteral("written.mp3"))));
        file.Write(AsBytes(QByteArray("data")));
    }
    // Reading 200 bytes from the 100-byte file makes ReadExact throw, and the empty name makes the
    // constructor throw; neither may keep a descriptor.
    MessageOf([&] {
        InputFile file(source);
        std::array<std::uint8_t, 200> bytes{};
        file.ReadExact(bytes);
    });
    MessageOf([] { InputFile file(""); });
    // This writer is destroyed while the exception from Write unwinds, without Close being called.
    MessageOf([] {
        OutputFile file("/dev/full");
        file.Write(AsBytes(Pattern(3 << 20)));
    });
    QCOMPARE(OpenDescriptorCount(), openBefore);
    // The writer's destructor still wrote what it held.
    QCOMPARE(Contents(Path(QStringLiteral("written.mp3"))), QByteArray("data"));
}

void TestFiles::sameFile_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");

    const QString file = QStringLiteral("folder/file.mp3");
    QTest::newRow("same spelling") << file << file << true;
    QTest::newRow("dot segment") << file << QStringLiteral("folder/./file.mp3") << true;
    QTest::newRow("dot-dot segment") << file << QStringLiteral("folder/../folder/file.mp3") << true;
    QTest::newRow("doubled slash") << file << QStringLiteral("folder//file.mp3") << true;
    // link.mp3 is a symbolic link to folder/file.mp3 and folderlink a symbolic link to the folder;
    // sameFile creates both.
    QTest::newRow("symbolic link") << QStringLiteral("link.mp3") << file << true;
    QTest::newRow("link to the folder") << QStringLiteral("folderlink/file.mp3") << file << true;
    QTest::newRow("hard link") << file << QStringLiteral("hardlink.mp3") << true;
    // copy.mp3 holds the same 100 zero bytes but is a different file, so matching contents are not
    // enough.
    QTest::newRow("copy with the same bytes") << file << QStringLiteral("copy.mp3") << false;
    QTest::newRow("one missing") << file << QStringLiteral("missing.mp3") << false;
    // Two missing names are not the same file, even when they are spelled alike.
    QTest::newRow("both missing") << QStringLiteral("missing.mp3") << QStringLiteral("missing.mp3")
                                  << false;
}

void TestFiles::sameFile() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QString file = Path(QStringLiteral("folder/file.mp3"));
    // init gives every row a fresh folder, so these links never exist already.
    QVERIFY(QFile::link(file, Path(QStringLiteral("link.mp3"))));
    QVERIFY(QFile::link(Path(QStringLiteral("folder")), Path(QStringLiteral("folderlink"))));
    // QFile::link makes symbolic links, so the POSIX link call makes the hard link; both names
    // then refer to one file.
    QCOMPARE(::link(QFile::encodeName(file).constData(),
                    QFile::encodeName(Path(QStringLiteral("hardlink.mp3"))).constData()),
             0);
    QVERIFY(QFile::copy(file, Path(QStringLiteral("copy.mp3"))));

    QTEST(SameFile(NativePath(Path(first)), NativePath(Path(second))), "same");
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"

// Every way the analysis of a source fails, with its message, and the file closed afterwards.
#include "analysisoutcome.h"
#include "sourcefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 0xFF and three header bytes; 0xFB, 0x90, 0x64 is the MPEG-1 layer 3, 128 kbit/s, 44.1 kHz header
// that the failure rows vary one field at a time.
QByteArray Header(int b1, int b2, int b3) {
    return Bytes({0xFF, b1, b2, b3});
}

const QString kReadBeyondEnd = QStringLiteral("Read beyond end of file");
const QString kDivisionByZero = QStringLiteral("Floating point division by zero");
const QString kInvalidOperation = QStringLiteral("Invalid floating point operation");
const QString kInOut = QStringLiteral("EInOutError");
const QString kMath = QStringLiteral("EMathError");

} // namespace

class TestAnalysisFailures : public QObject {
    Q_OBJECT

private slots:
    void failsOnContent_data();
    void failsOnContent();
    void failsToOpen_data();
    void failsToOpen();
    void failsOnUnreadableFile();
    void closesFileAfterSuccess();

private:
    // Shared by failsOnContent and closesFileAfterSuccess, which write different file names in it.
    QTemporaryDir dir_;
};

void TestAnalysisFailures::failsOnContent_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<Placement>("pieces");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("kind");

    // Bytes 0 to 254 repeated, so the source holds no 0xFF at all.
    QByteArray noFF(1000, '\0');
    for (int i = 0; i < noFF.size(); ++i)
        noFF[i] = static_cast<char>(i % 255);

    QTest::newRow("empty file") << qint64{0} << Placement{} << kReadBeyondEnd << kInOut;
    QTest::newRow("no 0xFF byte") << qint64{1000} << Placement{{0, noFF}} << kReadBeyondEnd
                                  << kInOut;
    // The header fills bytes 196 to 199 of 200, so nothing follows it; the header-decoding test
    // places the same header at 195, with one byte after it, and expects success.
    QTest::newRow("only 0xFF has three bytes after it")
        << qint64{200} << Placement{{196, Header(0xFB, 0x90, 0x64)}} << kReadBeyondEnd << kInOut;
    QTest::newRow("short file whose 0xFF is near its end")
        << qint64{6} << Placement{{3, Bytes({0xFF, 0xFB})}} << kReadBeyondEnd << kInOut;
    // A valid header in 125 bytes fails with error 22 (EINVAL), while the header-decoding test
    // expects 126 bytes to analyse to zero length and frames.
    QTest::newRow("125 bytes with a header: positioning before the start")
        << qint64{125} << Placement{{0, Header(0xFB, 0x90, 0x64)}} << QStringLiteral("I/O error 22")
        << kInOut;
    QTest::newRow("10 bytes with a header")
        << qint64{10} << Placement{{0, Header(0xFB, 0x90, 0x64)}} << QStringLiteral("I/O error 22")
        << kInOut;
    // Each row below changes one field of the valid header: 0x9C sets sampling-rate index 3, 0x00
    // and 0xF0 set bit-rate indexes 0 and 15, 0xF9 sets layer bits 00, and 0xEB, 0xED and 0xEF set
    // version bits 01.
    QTest::newRow("reserved sampling rate")
        << qint64{4000} << Placement{{0, Header(0xFB, 0x9C, 0x64)}} << kDivisionByZero << kMath;
    QTest::newRow("free-format bit rate")
        << qint64{4000} << Placement{{0, Header(0xFB, 0x00, 0x64)}} << kDivisionByZero << kMath;
    QTest::newRow("forbidden bit rate")
        << qint64{4000} << Placement{{0, Header(0xFB, 0xF0, 0x64)}} << kDivisionByZero << kMath;
    QTest::newRow("reserved layer")
        << qint64{4000} << Placement{{0, Header(0xF9, 0x90, 0x64)}} << kDivisionByZero << kMath;
    QTest::newRow("reserved version, layer 3")
        << qint64{4000} << Placement{{0, Header(0xEB, 0x90, 0x64)}} << kInvalidOperation << kMath;
    QTest::newRow("reserved version, layer 2")
        << qint64{4000} << Placement{{0, Header(0xED, 0x90, 0x64)}} << kDivisionByZero << kMath;
    QTest::newRow("reserved version, layer 1")
        << qint64{4000} << Placement{{0, Header(0xEF, 0x90, 0x64)}} << kDivisionByZero << kMath;
    QTest::newRow("reserved layer and sampling rate")
        << qint64{4000} << Placement{{0, Header(0xF9, 0x9C, 0x64)}} << kInvalidOperation << kMath;
    // The zero bytes after the stray 0xFF at offset 10 are read as its header, so the valid header
    // at 100 is never reached: the first 0xFF decides.
    QTest::newRow("stray 0xFF before the real header")
        << qint64{4000} << Placement{{10, Bytes({0xFF, 0, 0, 0})}, {100, Header(0xFB, 0x90, 0x64)}}
        << kDivisionByZero << kMath;
    // Ten header bytes plus a 1000-byte body cover all 1010 bytes, so the header at 500 lies
    // inside the tag and no audio remains.
    QTest::newRow("ID3v2 tag ends at the end of the file")
        << qint64{1010} << Placement{{0, Id3v2Header(1000)}, {500, Header(0xFB, 0x90, 0x64)}}
        << kReadBeyondEnd << kInOut;
    QTest::newRow("ID3v2 tag larger than the file")
        << qint64{1010} << Placement{{0, Id3v2Header(5000)}, {500, Header(0xFB, 0x90, 0x64)}}
        << kReadBeyondEnd << kInOut;
    // Footer flag 0x10 adds ten more bytes: 10 + 990 + 10 = 1010, so the header at 1005 is counted
    // as part of the tag.
    QTest::newRow("ID3v2 footer reaches the end of the file")
        << qint64{1010} << Placement{{0, Id3v2Header(990, 0x10)}, {1005, Header(0xFB, 0x90, 0x64)}}
        << kReadBeyondEnd << kInOut;
    // The tag covers bytes 0 to 109, and the only 0xFF, at 50, sits inside it.
    QTest::newRow("no 0xFF after an ID3v2 tag")
        << qint64{1000} << Placement{{0, Id3v2Header(100)}, {50, Header(0xFB, 0x90, 0x64)}}
        << kReadBeyondEnd << kInOut;
}

void TestAnalysisFailures::failsOnContent() {
    QFETCH(qint64, size);
    QFETCH(Placement, pieces);
    const QString path = dir_.filePath(QStringLiteral("source.mp3"));
    QVERIFY(WriteSource(path, size, pieces));

    // Counted after WriteSource has closed its file, so any difference comes from Analyse leaving
    // the source open.
    const int openBefore = OpenDescriptorCount();
    const AnalysisOutcome outcome = Analyse(path);
    QTEST(outcome.error, "message");
    QTEST(outcome.errorKind, "kind");
    QCOMPARE(OpenDescriptorCount(), openBefore);
    QVERIFY(QFile::remove(path));
}

void TestAnalysisFailures::failsToOpen_data() {
    QTest::addColumn<QString>("name"); // relative to a fresh folder that holds "folder/"
    QTest::addColumn<QString>("message");

    QTest::newRow("missing file") << QStringLiteral("missing.mp3")
                                  << QStringLiteral("File not found");
    QTest::newRow("missing folder")
        << QStringLiteral("nowhere/missing.mp3") << QStringLiteral("File not found");
    // 300 characters exceed the 255-byte name limit of common Linux file systems.
    QTest::newRow("name too long")
        << QString(300, QLatin1Char('n')) << QStringLiteral("Invalid filename");
    QTest::newRow("a folder: reading it fails with EISDIR")
        << QStringLiteral("folder") << QStringLiteral("I/O error 21");
    QTest::newRow("a file used as a folder: ENOTDIR")
        << QStringLiteral("folder/file.mp3/inner.mp3") << QStringLiteral("I/O error 20");
}

void TestAnalysisFailures::failsToOpen() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    // Every row gets a fresh folder; the ENOTDIR row needs folder/file.mp3 to exist so that it can
    // treat that file as a directory.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(WriteSource(dir.filePath(QStringLiteral("folder/file.mp3")), 4000,
                        {{0, Header(0xFB, 0x90, 0x64)}}));

    const int openBefore = OpenDescriptorCount();
    const AnalysisOutcome outcome = Analyse(dir.filePath(name));
    QTEST(outcome.error, "message");
    QCOMPARE(outcome.errorKind, kInOut);
    QCOMPARE(OpenDescriptorCount(), openBefore);
}

void TestAnalysisFailures::failsOnUnreadableFile() {
    QTemporaryDir dir;
    // Others may pass through the folder but not list it. The child running as nobody therefore
    // reaches the file, which then has no permissions at all.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeOther));
    const QString path = dir.filePath(QStringLiteral("locked.mp3"));
    QVERIFY(WriteSource(path, 4000, {{0, Header(0xFB, 0x90, 0x64)}}));
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));

    // The body runs in a child process, where QTest checks cannot report. It therefore folds the
    // outcome and a leak note into one string that the parent compares.
    const std::optional<QString> result = RunUnprivileged([&path] {
        const int openBefore = OpenDescriptorCount();
        const AnalysisOutcome outcome = Analyse(path);
        const bool closed = OpenDescriptorCount() == openBefore;
        return outcome.errorKind + QLatin1Char(' ') + outcome.error +
               (closed ? QString() : QStringLiteral(" (file left open)"));
    });
    if (!result)
        QSKIP("cannot switch to an ordinary user, and root may read any file");
    QCOMPARE(*result, QStringLiteral("EInOutError File access denied"));
}

void TestAnalysisFailures::closesFileAfterSuccess() {
    const QString path = dir_.filePath(QStringLiteral("good.mp3"));
    const int openBefore = OpenDescriptorCount();
    // Counted before the source is written, so the count also covers the descriptor WriteSource
    // opens and must close again.
    const AnalysisOutcome outcome = AnalyseNewSource(path, 4000, {{0, Header(0xFB, 0x90, 0x64)}});
    QCOMPARE(outcome.error, QString());
    QCOMPARE(OpenDescriptorCount(), openBefore);
}

QTEST_GUILESS_MAIN(TestAnalysisFailures)
#include "tst_analysisfailures.moc"

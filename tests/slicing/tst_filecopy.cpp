// InputFile::CopyTo, the file layer's copy between files that the slicing runs on: the bytes
// arrive in order, whole, and its failures are the layer's.
#include "files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unistd.h>

namespace {

// Byte i is (i * 131 + i / 4099) & 0xFF, so neighbours differ (i = 1 gives 131, i = 2 gives 6) and
// the i / 4099 term shifts the run every 4,099 bytes; the pattern does not repeat every 256 bytes,
// so a piece copied to the wrong place shows up.
QByteArray Pattern(qint64 size) {
    QByteArray bytes(size, '\0');
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 4099) & 0xFF);
    return bytes;
}

// Views the array's bytes as the unsigned span the file layer takes, without copying them.
std::span<const std::uint8_t> Bytes(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

// Returns the message of an EInOutError that the action throws, or an empty string when it throws
// nothing; other exception types pass through.
QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EInOutError& error) {
        return QString::fromStdString(error.what());
    }
    return {};
}

} // namespace

class TestFileCopy : public QObject {
    Q_OBJECT

private slots:
    void init();
    void copiesInOrder_data();
    void copiesInOrder();
    void seesTheFileGrow();
    void copiesFromADevice();
    void failures_data();
    void failures();

private:
    // The file layer takes std::string paths, so the temporary folder's path is converted here.
    std::string Path(const QString& name) const { return dir_->filePath(name).toStdString(); }
    QByteArray Contents(const QString& name) const {
        QFile file(dir_->filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Make(const QString& name, const QByteArray& bytes) const {
        QFile file(dir_->filePath(name));
        // A failed open or short write marks the running test as failed, but QVERIFY returns only
        // from this helper.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    std::unique_ptr<QTemporaryDir> dir_;
};

// Runs before each test function, so every test starts with an empty folder of its own.
void TestFileCopy::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestFileCopy::copiesInOrder_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("readFirst");  // bytes read with Read before copying
    QTest::addColumn<qint64>("piece");      // bytes per CopyTo
    QTest::addColumn<qint64>("writeEvery"); // a Write of a marker after this many pieces; 0: none

    // 3,000,000 bytes in pieces of 4,180 need 718 calls, the last of them short.
    QTest::newRow("blocks") << qint64{3000000} << qint64{0} << qint64{4180} << qint64{0};
    // 20,000,000 bytes in pieces of 1,044,500: 19 full pieces, a last one of 154,500 bytes, then a
    // call that returns 0.
    QTest::newRow("past several hand-overs to the system")
        << qint64{20000000} << qint64{0} << qint64{1044500} << qint64{0};
    QTest::newRow("after a read") << qint64{300000} << qint64{10} << qint64{4180} << qint64{0};
    QTest::newRow("writes between copies")
        << qint64{500000} << qint64{0} << qint64{4180} << qint64{7};
    QTest::newRow("one piece larger than the file")
        << qint64{100000} << qint64{0} << qint64{1000000} << qint64{0};
}

void TestFileCopy::copiesInOrder() {
    QFETCH(qint64, size);
    QFETCH(qint64, readFirst);
    QFETCH(qint64, piece);
    QFETCH(qint64, writeEvery);
    const QByteArray source = Pattern(size);
    Make("source", source);
    const QByteArray marker = "TAG";

    // CopyTo carries on from where ReadExact left the input, so the copy must begin with the bytes
    // read first and written by hand.
    QByteArray expected = source.left(readFirst);
    {
        InputFile in(Path("source"));
        OutputFile out(Path("copy"));
        QByteArray head(readFirst, '\0');
        in.ReadExact(
            {reinterpret_cast<std::uint8_t*>(head.data()), static_cast<std::size_t>(readFirst)});
        out.Write(Bytes(head));
        qint64 copied = readFirst;
        // The loop ends at the first call that returns 0, so even after a short last piece one
        // more call is made; in the row "one piece larger than the file" the calls return 100,000
        // and then 0.
        for (qint64 pieces = 1;; ++pieces) {
            const std::size_t n = in.CopyTo(out, static_cast<std::size_t>(piece));
            QCOMPARE(static_cast<qint64>(n), std::min(piece, size - copied));
            expected += source.mid(copied, static_cast<qint64>(n));
            copied += static_cast<qint64>(n);
            if (n == 0)
                break;
            // Markers written between copies must land between the copied pieces in the order of
            // the calls.
            if (writeEvery > 0 && pieces % writeEvery == 0) {
                out.Write(Bytes(marker));
                expected += marker;
            }
        }
        // Position is checked after the zero-length call, when the whole source has been consumed.
        QCOMPARE(in.Position(), size);
        // The copy is read back only after Close and the end of this scope, so every held-back
        // byte has reached the file.
        out.Close();
    }
    const QByteArray copy = Contents("copy");
    // Comparing sizes first gives a readable failure when bytes are lost or doubled.
    QCOMPARE(copy.size(), expected.size());
    QVERIFY(copy == expected);
}

void TestFileCopy::seesTheFileGrow() {
    const QByteArray first = Pattern(10000);
    // toUpper makes the appended bytes differ from the first bytes of the pattern, so re-reading
    // the start of the file would not match.
    const QByteArray more = Pattern(5000).toUpper();
    Make("source", first);
    {
        InputFile in(Path("source"));
        OutputFile out(Path("copy"));
        QCOMPARE(in.CopyTo(out, 8000), 8000u);
        QFile grow(dir_->filePath("source"));
        QVERIFY(grow.open(QIODevice::Append) && grow.write(more) == more.size());
        grow.close();
        // 7,000 is the 2,000 bytes left of the first 10,000 plus the 5,000 appended after opening,
        // so CopyTo reads past the size the file had when it was opened.
        QCOMPARE(in.CopyTo(out, 8000), 7000u);
        QCOMPARE(in.CopyTo(out, 8000), 0u);
        out.Close();
    }
    QVERIFY(Contents("copy") == first + more);
}

void TestFileCopy::copiesFromADevice() {
    {
        InputFile in("/dev/zero");
        OutputFile out(Path("copy"));
        // /dev/zero never ends, so CopyTo must return exactly the 3,000,000 bytes asked for.
        QCOMPARE(in.CopyTo(out, 3000000), 3000000u);
        out.Close();
    }
    QVERIFY(Contents("copy") == QByteArray(3000000, '\0'));
}

void TestFileCopy::failures_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");

    // In the "full" row the copy's name is a symbolic link to /dev/full, where every write fails
    // for lack of space.
    QTest::newRow("disk full") << "full"
                               << "Disk full";
    QTest::newRow("source shrunk under the copy") << "shrunk"
                                                  << "Read beyond end of file";
}

void TestFileCopy::failures() {
    QFETCH(QString, failure);
    QFETCH(QString, message);
    Make("source", Pattern(200000));
    if (failure == "full")
        QVERIFY(QFile::link("/dev/full", dir_->filePath("copy")));

    InputFile in(Path("source"));
    OutputFile out(Path("copy"));
    // CopyTo reports all 200,000 bytes in both rows; the failure must come out of Close.
    QCOMPARE(in.CopyTo(out, 200000), 200000u);
    // Cutting the source to 1,000 bytes after CopyTo has returned still makes Close fail with a
    // read error, so bytes of the source are still fetched when Close runs.
    if (failure == "shrunk")
        QCOMPARE(::truncate(Path("source").c_str(), 1000), 0);

    // When Close throws nothing, ErrorOf returns an empty string and the comparison fails.
    QCOMPARE(ErrorOf([&] { out.Close(); }), message);
}

// The tests need no QApplication object, so none is created.
QTEST_APPLESS_MAIN(TestFileCopy)
#include "tst_filecopy.moc"

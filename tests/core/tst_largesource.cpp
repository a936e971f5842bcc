// A source of 5,000,000,000 bytes: sizes and positions past 4 GiB through the analysis and the
// file layer. The file is sparse, so it costs no disk space.
#include "analysisoutcome.h"
#include "files.h"
#include "sourcefiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <array>

namespace {

// At 5,000,000,000 the size is past 2^32 = 4,294,967,296, so a size or position held in 32 bits
// would wrap and fail the comparisons below.
constexpr qint64 kSize = 5'000'000'000;
constexpr qint64 kFourGiB = qint64{1} << 32;

} // namespace

// Qt Test runs initTestCase once before both slots, and they read the file it writes at path_. A
// QSKIP there skips them both.
class TestLargeSource : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void analysesPastFourGiB();
    void fileLayerPositionsPastFourGiB();

private:
    // QTemporaryDir removes the directory and the large file with it when the test object is
    // destroyed.
    QTemporaryDir dir_;
    QString path_;
};

void TestLargeSource::initTestCase() {
    path_ = dir_.filePath(QStringLiteral("large.mp3"));
    // Three pieces are placed. A frame header sits at 0 for the analysis. A lone 0xFF lies five
    // bytes past 4 GiB for SkipTo to find from 10 bytes before the boundary. A 128-byte ID3v1 tag
    // with genre byte 79 fills the last bytes.
    const Placement pieces{
        {0, Bytes({0xFF, 0xFB, 0x90, 0x64})},
        {kFourGiB + 5, Bytes({0xFF})},
        {kSize - 128, Id3v1Tag("Large source", "Artist", "Album", "2024", "Comment", 79)}};
    if (!WriteSource(path_, kSize, pieces))
        QSKIP("the file system cannot hold a sparse file of 5,000,000,000 bytes");
}

void TestLargeSource::analysesPastFourGiB() {
    const AnalysisOutcome outcome = Analyse(path_);
    QCOMPARE(outcome.error, QString());
    const TMP3File& info = outcome.info;
    QCOMPARE(static_cast<qint64>(info.FileSize), kSize);
    // 5,000,000,000 bytes × 8 / 128,000 bit/s gives 312,500 s. 5,000,000,000 / 418 is 11,961,722
    // and a fraction, which is the frame count.
    QCOMPARE(info.Length, 312500);
    QCOMPARE(static_cast<qint64>(info.Frames), qint64{11961722});
    QCOMPARE(QByteArray::fromStdString(info.ID3.Title),
             QByteArray("Large source").leftJustified(30, '\0'));
    QCOMPARE(QByteArray::fromStdString(info.ID3.Genre), QByteArray("Hard Rock"));
}

void TestLargeSource::fileLayerPositionsPastFourGiB() {
    InputFile file(NativePath(path_));
    QCOMPARE(static_cast<qint64>(file.Size()), kSize);

    file.Seek(kFourGiB - 10);
    QCOMPARE(static_cast<qint64>(file.SkipTo(0xFF)), kFourGiB + 5);
    QCOMPARE(static_cast<qint64>(file.Position()), kFourGiB + 5);

    std::array<std::uint8_t, 3> marker{};
    file.Seek(kSize - 128);
    file.ReadExact(marker);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(marker.data()), 3), QByteArray("TAG"));

    // Only two bytes remain here, so the three-byte ReadExact must throw EInOutError.
    file.Seek(kSize - 2);
    QVERIFY_THROWS_EXCEPTION(EInOutError, file.ReadExact(marker));
}

QTEST_GUILESS_MAIN(TestLargeSource)
#include "tst_largesource.moc"

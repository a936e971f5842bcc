// Xing and VBRI headers in the first Layer III frame give a variable-rate source its frame
// count, playing time and average rate; anything else leaves the constant-rate values.
#include "analysisoutcome.h"
#include "sourcefiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray Header(int b1, int b2, int b3) {
    return Bytes({0xFF, b1, b2, b3});
}

// A Xing header (or, with the marker "Info", its constant-rate twin) as encoders write it:
// flags bit 0 announces the frame count, bit 1 the byte count; a table of contents and a
// quality indicator follow.
QByteArray Xing(quint32 flags, quint32 frames, quint32 bytes, const char* marker = "Xing") {
    QByteArray block = QByteArray(marker) + BigEndian32(flags);
    if (flags & 1)
        block += BigEndian32(frames);
    if (flags & 2)
        block += BigEndian32(bytes);
    if (flags & 4)
        block += QByteArray(100, '\x10');
    if (flags & 8)
        block += BigEndian32(57);
    return block;
}

// A VBRI header: version 1, delay and quality, then byte and frame counts, then a short table.
QByteArray Vbri(quint32 bytes, quint32 frames) {
    return QByteArray("VBRI") + Bytes({0, 1, 0x04, 0x5A, 0, 75}) + BigEndian32(bytes) +
           BigEndian32(frames) + Bytes({0, 2, 0, 1, 0, 2, 0, 1, 0x10, 0x20});
}

constexpr qint64 kSize = 1'000'000;

} // namespace

class TestVbrHeaders : public QObject {
    Q_OBJECT

private slots:
    void vbrHeader_data();
    void vbrHeader();

private:
    QTemporaryDir dir_;
};

void TestVbrHeaders::vbrHeader_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<Placement>("pieces");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("length");
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<int>("frameLength");

    const QByteArray mpeg1Stereo = Header(0xFB, 0x90, 0x64); // 128k 44.1k, side info 32
    const QByteArray mpeg1Mono = Header(0xFB, 0x94, 0xC4);   // 128k 48k, side info 17
    const QByteArray mpeg2Stereo = Header(0xF3, 0x90, 0x64); // 80k 22.05k, side info 17
    const QByteArray mpeg2Mono = Header(0xF3, 0x94, 0xC4);   // 80k 24k, side info 9
    const QByteArray mpeg25Mono = Header(0xE3, 0x90, 0xC4);  // 80k 11.025k, side info 9
    const QByteArray tag = Id3v1Tag("Title", "Artist", "Album", "2001", "Comment", 1);

    // The average rate is bytes × 8 × rate ÷ (frames × samples per frame × 1000).
    QTest::newRow("Xing, mpeg1 stereo")
        << kSize << Placement{{0, mpeg1Stereo}, {36, Xing(15, 1000, 300000)}} << 92 << 26
        << qint64{1000} << 418;
    QTest::newRow("Xing, mpeg1 mono")
        << kSize << Placement{{0, mpeg1Mono}, {21, Xing(3, 2000, 500000)}} << 83 << 48
        << qint64{2000} << 384;
    QTest::newRow("Xing, mpeg2 stereo")
        << kSize << Placement{{0, mpeg2Stereo}, {21, Xing(3, 3000, 600000)}} << 61 << 78
        << qint64{3000} << 261;
    QTest::newRow("Xing, mpeg2 mono")
        << kSize << Placement{{0, mpeg2Mono}, {13, Xing(3, 1500, 123456)}} << 27 << 36
        << qint64{1500} << 240;
    QTest::newRow("Xing, mpeg2.5 mono")
        << kSize << Placement{{0, mpeg25Mono}, {13, Xing(3, 700, 40000)}} << 9 << 37 << qint64{700}
        << 522;
    QTest::newRow("VBRI, mpeg1 stereo, counts read big-endian")
        << kSize << Placement{{0, mpeg1Stereo}, {36, Vbri(0x01234567, 0x00012345)}} << 78 << 1948
        << qint64{0x12345} << 418;
    QTest::newRow("VBRI, mpeg2 mono: always 32 bytes in")
        << kSize << Placement{{0, Header(0xF3, 0x98, 0xC4)}, {36, Vbri(90000, 900)}} << 22 << 32
        << qint64{900} << 360;

    // Without a byte count the audio is the file less the tags.
    QTest::newRow("Xing frame count only, untagged")
        << qint64{20100} << Placement{{0, mpeg1Stereo}, {36, Xing(1, 50, 0)}} << 123 << 1
        << qint64{50} << 418;
    QTest::newRow("Xing frame count only, ID3v1 tag")
        << qint64{20100} << Placement{{0, mpeg1Stereo}, {36, Xing(1, 50, 0)}, {20100 - 128, tag}}
        << 122 << 1 << qint64{50} << 418;
    QTest::newRow("Xing frame count only, ID3v2 tag")
        << qint64{20100}
        << Placement{{0, Id3v2Header(990)}, {1000, mpeg1Stereo}, {1036, Xing(1, 50, 0)}} << 117 << 1
        << qint64{50} << 418;
    QTest::newRow("Xing frame count only, ID3v2 and ID3v1 tags")
        << qint64{20100}
        << Placement{{0, Id3v2Header(990)},
                     {1000, mpeg1Stereo},
                     {1036, Xing(1, 50, 0)},
                     {20100 - 128, tag}}
        << 116 << 1 << qint64{50} << 418;

    // Ignored: the constant-rate values of 1,000,000 bytes at 128 kbit/s stay.
    QTest::newRow("Info header of a constant-rate file")
        << kSize << Placement{{0, mpeg1Stereo}, {36, Xing(15, 1000, 300000, "Info")}} << 128 << 62
        << qint64{2392} << 418;
    QTest::newRow("Xing without a frame count")
        << kSize << Placement{{0, mpeg1Stereo}, {36, Xing(2, 0, 300000)}} << 128 << 62
        << qint64{2392} << 418;
    QTest::newRow("Xing frame count 0")
        << kSize << Placement{{0, mpeg1Stereo}, {36, Xing(3, 0, 300000)}} << 128 << 62
        << qint64{2392} << 418;
    QTest::newRow("Xing average above 448k")
        << kSize << Placement{{0, mpeg1Stereo}, {36, Xing(3, 100, 1000000)}} << 128 << 62
        << qint64{2392} << 418;
    QTest::newRow("Xing average below 8k")
        << kSize << Placement{{0, mpeg1Stereo}, {36, Xing(3, 100000, 100000)}} << 128 << 62
        << qint64{2392} << 418;
    QTest::newRow("VBRI frame count 0")
        << kSize << Placement{{0, mpeg1Stereo}, {36, Vbri(300000, 0)}} << 128 << 62 << qint64{2392}
        << 418;
    QTest::newRow("Xing at the mono place of a stereo frame")
        << kSize << Placement{{0, mpeg1Stereo}, {21, Xing(3, 1000, 300000)}} << 128 << 62
        << qint64{2392} << 418;
    QTest::newRow("Xing at the mpeg1 place of an mpeg2 frame")
        << kSize << Placement{{0, mpeg2Stereo}, {36, Xing(3, 1000, 300000)}} << 80 << 100
        << qint64{3830} << 261;
    QTest::newRow("Xing in a Layer II frame")
        << kSize << Placement{{0, Header(0xFD, 0x90, 0x64)}, {36, Xing(3, 1000, 300000)}} << 160
        << 50 << qint64{1915} << 522;
    QTest::newRow("frame cut off by the end of the file")
        << qint64{130} << Placement{{100, mpeg1Stereo}} << 128 << 0 << qint64{0} << 418;
}

void TestVbrHeaders::vbrHeader() {
    QFETCH(qint64, size);
    QFETCH(Placement, pieces);
    const AnalysisOutcome outcome =
        AnalyseNewSource(dir_.filePath(QStringLiteral("source.mp3")), size, pieces);
    QCOMPARE(outcome.error, QString());
    QTEST(outcome.info.Bitrate, "bitrate");
    QTEST(outcome.info.Length, "length");
    QTEST(static_cast<qint64>(outcome.info.Frames), "frames");
    QTEST(outcome.info.FrameLength, "frameLength");
}

QTEST_GUILESS_MAIN(TestVbrHeaders)
#include "tst_vbrheaders.moc"

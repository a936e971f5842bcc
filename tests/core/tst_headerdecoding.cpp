// The frame header's fields, the rate tables and the values derived from the file's size.
#include "analysisoutcome.h"
#include "mp3info.h"
#include "sourcefiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// At 128 kbit/s this is 4,000,000 × 8 / 128,000 = 250 seconds.
constexpr qint64 kExampleSize = 4'000'000;

// In the second byte, bits 4–3 give the version (11 MPEG-1, 10 MPEG-2, 00 MPEG-2.5), bits 2–1 the
// layer (01 layer 3, 10 layer 2, 11 layer 1) and bit 0 protection. In the third byte, the top four
// bits give the bit-rate index, the next two the sampling-rate index and bit 1 padding.
QByteArray Header(int b1, int b2, int b3) {
    return Bytes({0xFF, b1, b2, b3});
}

} // namespace

class TestHeaderDecoding : public QObject {
    Q_OBJECT

private slots:
    void decodesHeaderFields_data();
    void decodesHeaderFields();
    void bitrateTables_data();
    void bitrateTables();
    void sampleRates_data();
    void sampleRates();
    void frameLength_data();
    void frameLength();
    void lengthAndFrames_data();
    void lengthAndFrames();
    void headerIsTheFirstFFByte_data();
    void headerIsTheFirstFFByte();
    void byteToBin_data();
    void byteToBin();

private:
    // Every call writes the same file name again; WriteSource truncates and resizes, so nothing
    // from an earlier call remains.
    AnalysisOutcome AnalyseSource(qint64 size, const Placement& pieces) {
        return AnalyseNewSource(dir_.filePath(QStringLiteral("source.mp3")), size, pieces);
    }

    QTemporaryDir dir_;
};

void TestHeaderDecoding::decodesHeaderFields_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<double>("version");
    QTest::addColumn<int>("layer");
    QTest::addColumn<bool>("crc");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("privateBit");
    QTest::addColumn<bool>("copyrightBit");
    QTest::addColumn<bool>("originalBit");
    QTest::addColumn<QString>("emphasis");

    const QString joint = QStringLiteral("Joint Stereo");
    const QString stereo = QStringLiteral("Stereo");
    const QString none = QStringLiteral("None");
    QTest::newRow("mpeg1 layer3 128k joint stereo original")
        << Header(0xFB, 0x90, 0x64) << 1.0 << 3 << false << 128 << 44100 << joint << false << false
        << true << none;
    QTest::newRow("protection bit 0 means CRCs")
        << Header(0xFA, 0x90, 0x64) << 1.0 << 3 << true << 128 << 44100 << joint << false << false
        << true << none;
    QTest::newRow("private bit") << Header(0xFB, 0x91, 0x64) << 1.0 << 3 << false << 128 << 44100
                                 << joint << true << false << true << none;
    QTest::newRow("stereo") << Header(0xFB, 0x90, 0x04) << 1.0 << 3 << false << 128 << 44100
                            << stereo << false << false << true << none;
    // Mode bits 10 (0x84) are reported as Stereo, like 00 (0x04), and mode 11 (0xC4) as Mono.
    QTest::newRow("dual channel reads as stereo")
        << Header(0xFB, 0x90, 0x84) << 1.0 << 3 << false << 128 << 44100 << stereo << false << false
        << true << none;
    QTest::newRow("mono") << Header(0xFB, 0x90, 0xC4) << 1.0 << 3 << false << 128 << 44100
                          << QStringLiteral("Mono") << false << false << true << none;
    QTest::newRow("copyrighted copy") << Header(0xFB, 0x90, 0x68) << 1.0 << 3 << false << 128
                                      << 44100 << joint << false << true << false << none;
    QTest::newRow("emphasis 50/15")
        << Header(0xFB, 0x90, 0x65) << 1.0 << 3 << false << 128 << 44100 << joint << false << false
        << true << QStringLiteral("50 / 15ms");
    // Only emphasis 01 gets a name; 10 and 11 both come back as None.
    QTest::newRow("emphasis reserved") << Header(0xFB, 0x90, 0x66) << 1.0 << 3 << false << 128
                                       << 44100 << joint << false << false << true << none;
    QTest::newRow("emphasis CCITT") << Header(0xFB, 0x90, 0x67) << 1.0 << 3 << false << 128 << 44100
                                    << joint << false << false << true << none;
    QTest::newRow("mpeg2 layer3") << Header(0xF3, 0x90, 0x64) << 2.0 << 3 << false << 80 << 22050
                                  << joint << false << false << true << none;
    QTest::newRow("mpeg2.5 layer3") << Header(0xE3, 0x90, 0x64) << 2.5 << 3 << false << 80 << 11025
                                    << joint << false << false << true << none;
    QTest::newRow("mpeg1 layer2") << Header(0xFD, 0x90, 0x64) << 1.0 << 2 << false << 160 << 44100
                                  << joint << false << false << true << none;
    QTest::newRow("mpeg1 layer1") << Header(0xFF, 0x90, 0x64) << 1.0 << 1 << false << 288 << 44100
                                  << joint << false << false << true << none;
    // 0x1B clears the top three bits that complete the sync word, yet the header decodes like
    // 0xFB: only the 0xFF byte is looked for.
    QTest::newRow("rest of the sync word is not tested")
        << Header(0x1B, 0x90, 0x64) << 1.0 << 3 << false << 128 << 44100 << joint << false << false
        << true << none;
}

void TestHeaderDecoding::decodesHeaderFields() {
    QFETCH(QByteArray, header);
    QFETCH(double, version);
    const AnalysisOutcome outcome = AnalyseSource(kExampleSize, {{0, header}});
    QCOMPARE(outcome.error, QString());
    const TMP3File& info = outcome.info;
    QCOMPARE(static_cast<double>(info.Version), version);
    QTEST(info.Layer, "layer");
    QTEST(info.CRC, "crc");
    QTEST(info.Bitrate, "bitrate");
    QTEST(info.SampleRate, "sampleRate");
    QTEST(QString::fromStdString(info.Mode), "mode");
    QTEST(info.PrivateBit, "privateBit");
    QTEST(info.CopyrightBit, "copyrightBit");
    QTEST(info.OriginalBit, "originalBit");
    QTEST(QString::fromStdString(info.Emphasis), "emphasis");
    // AudioStart stays 0 because no ID3v2 tag comes before the header.
    QCOMPARE(info.FileSize, kExampleSize);
    QCOMPARE(info.AudioStart, qint64{0});
}

void TestHeaderDecoding::bitrateTables_data() {
    QTest::addColumn<int>("b1");
    QTest::addColumn<QList<int>>("rates"); // for the indexes 1 to 14

    const QList<int> mpeg1Layer1{32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
    const QList<int> mpeg1Layer2{32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    const QList<int> mpeg1Layer3{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    const QList<int> lowLayer1{32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
    const QList<int> lowLayers23{8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    // Indexes 0 and 15 are left out; the failure tests show that both end in a division by zero.
    QTest::newRow("mpeg1 layer1") << 0xFF << mpeg1Layer1;
    QTest::newRow("mpeg1 layer2") << 0xFD << mpeg1Layer2;
    QTest::newRow("mpeg1 layer3") << 0xFB << mpeg1Layer3;
    QTest::newRow("mpeg2 layer1") << 0xF7 << lowLayer1;
    QTest::newRow("mpeg2 layer2") << 0xF5 << lowLayers23;
    QTest::newRow("mpeg2 layer3") << 0xF3 << lowLayers23;
    QTest::newRow("mpeg2.5 layer1") << 0xE7 << lowLayer1;
    QTest::newRow("mpeg2.5 layer2") << 0xE5 << lowLayers23;
    QTest::newRow("mpeg2.5 layer3") << 0xE3 << lowLayers23;
}

void TestHeaderDecoding::bitrateTables() {
    QFETCH(int, b1);
    QFETCH(QList<int>, rates);
    // index << 4 sets the bit-rate index and leaves sampling-rate index 0 and no padding; index 9
    // gives 0x90, the 128 kbit/s header used elsewhere.
    for (int index = 1; index <= 14; ++index) {
        const AnalysisOutcome outcome =
            AnalyseSource(kExampleSize, {{0, Header(b1, index << 4, 0x64)}});
        QCOMPARE(outcome.error, QString());
        // QVERIFY2 names the failing index in its message, which a plain comparison inside the
        // loop would not do.
        QVERIFY2(outcome.info.Bitrate == rates[index - 1],
                 qPrintable(QStringLiteral("index %1: %2 kbit/s, expected %3")
                                .arg(index)
                                .arg(outcome.info.Bitrate)
                                .arg(rates[index - 1])));
    }
}

void TestHeaderDecoding::sampleRates_data() {
    QTest::addColumn<int>("b1");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("sampleRate");

    // Each MPEG-2 rate is half the MPEG-1 rate with the same index, and each MPEG-2.5 rate a
    // quarter of it.
    const struct {
        const char* version;
        int b1;
        int rates[3];
    } versions[] = {{"mpeg1", 0xFB, {44100, 48000, 32000}},
                    {"mpeg2", 0xF3, {22050, 24000, 16000}},
                    {"mpeg2.5", 0xE3, {11025, 12000, 8000}}};
    for (const auto& version : versions) {
        for (int index = 0; index < 3; ++index) {
            QTest::addRow("%s index %d", version.version, index)
                << version.b1 << index << version.rates[index];
        }
    }
}

void TestHeaderDecoding::sampleRates() {
    QFETCH(int, b1);
    QFETCH(int, index);
    const AnalysisOutcome outcome =
        AnalyseSource(kExampleSize, {{0, Header(b1, 0x90 | index << 2, 0x64)}});
    QCOMPARE(outcome.error, QString());
    const TMP3File& info = outcome.info;
    QTEST(info.SampleRate, "sampleRate");
}

void TestHeaderDecoding::frameLength_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("frameLength");

    // The expected lengths equal 144 × bit rate / sampling rate rounded to the nearest byte, plus
    // one padding byte: 144 × 128,000 / 44,100 ≈ 417.96 gives 418, or 419 when padded.
    QTest::newRow("mpeg1 layer3 128k 44.1k") << Header(0xFB, 0x90, 0x64) << 418;
    QTest::newRow("mpeg1 layer3 128k 44.1k padded") << Header(0xFB, 0x92, 0x64) << 419;
    QTest::newRow("mpeg1 layer3 48k 44.1k") << Header(0xFB, 0x30, 0x64) << 157;
    QTest::newRow("mpeg1 layer3 320k 32k") << Header(0xFB, 0xE8, 0x64) << 1440;
    QTest::newRow("mpeg1 layer3 320k 32k padded") << Header(0xFB, 0xEA, 0x64) << 1441;
    QTest::newRow("mpeg1 layer2 160k 44.1k") << Header(0xFD, 0x90, 0x64) << 522;
    QTest::newRow("mpeg1 layer2 160k 44.1k padded") << Header(0xFD, 0x92, 0x64) << 523;
    QTest::newRow("mpeg1 layer2 384k 32k") << Header(0xFD, 0xE8, 0x64) << 1728;
    // Layer 1 uses 48 instead of 144, and padding adds four bytes: 48 × 288,000 / 44,100 ≈ 313.47
    // gives 313, or 317 when padded.
    QTest::newRow("mpeg1 layer1 288k 44.1k") << Header(0xFF, 0x90, 0x64) << 313;
    QTest::newRow("mpeg1 layer1 288k 44.1k padded: a slot is 4 bytes")
        << Header(0xFF, 0x92, 0x64) << 317;
    QTest::newRow("mpeg1 layer1 448k 32k") << Header(0xFF, 0xE8, 0x64) << 672;
    // MPEG-2 and MPEG-2.5 layer 3 use 72: 72 × 80,000 / 22,050 ≈ 261.2 gives 261. MPEG-2 layer 2
    // keeps 144, as 960 = 144 × 160,000 / 24,000 below shows.
    QTest::newRow("mpeg2 layer3 80k 22.05k: half the samples") << Header(0xF3, 0x90, 0x64) << 261;
    QTest::newRow("mpeg2 layer3 80k 22.05k padded") << Header(0xF3, 0x92, 0x64) << 262;
    QTest::newRow("mpeg2.5 layer3 80k 11.025k") << Header(0xE3, 0x90, 0x64) << 522;
    // 0x14 picks bit-rate index 1 (8 kbit/s) and rate index 1 (12,000 Hz): 72 × 8,000 / 12,000 =
    // 48.
    QTest::newRow("mpeg2.5 layer3 8k 12k: shortest frame") << Header(0xE3, 0x14, 0x64) << 48;
    QTest::newRow("mpeg2 layer2 160k 24k") << Header(0xF5, 0xE4, 0x64) << 960;
    QTest::newRow("mpeg2 layer1 256k 24k") << Header(0xF7, 0xE4, 0x64) << 512;
    QTest::newRow("mpeg2 layer1 256k 24k padded") << Header(0xF7, 0xE6, 0x64) << 516;
    QTest::newRow("mpeg2.5 layer1 32k 8k") << Header(0xE7, 0x18, 0x64) << 192;
}

void TestHeaderDecoding::frameLength() {
    QFETCH(QByteArray, header);
    const AnalysisOutcome outcome = AnalyseSource(kExampleSize, {{0, header}});
    QCOMPARE(outcome.error, QString());
    const TMP3File& info = outcome.info;
    QTEST(info.FrameLength, "frameLength");
}

void TestHeaderDecoding::lengthAndFrames_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<Placement>("pieces");
    QTest::addColumn<int>("length");
    QTest::addColumn<qint64>("frames");

    const QByteArray example = Header(0xFB, 0x90, 0x64);
    const QByteArray tag = Id3v1Tag("Title", "Artist", "Album", "2001", "Comment", 1);
    // The expected frame counts equal (size − 125) divided by the frame length, truncated:
    // 3,999,875 / 418 ≈ 9569.1 gives 9569, and 3,999,875 / 419 ≈ 9546.2 gives 9546.
    QTest::newRow("4,000,000 bytes at 128k")
        << kExampleSize << Placement{{0, example}} << 250 << qint64{9569};
    QTest::newRow("4,000,000 bytes at 128k padded")
        << kExampleSize << Placement{{0, Header(0xFB, 0x92, 0x64)}} << 250 << qint64{9546};
    // The ID3v1 tag in the last 128 bytes changes neither value; the expected numbers are those of
    // the untagged row.
    QTest::newRow("tagged: 125 bytes off whether or not tagged")
        << kExampleSize << Placement{{0, example}, {kExampleSize - 128, tag}} << 250
        << qint64{9569};
    // These sizes lie on half seconds at 16,000 or 6,000 bytes per second to pin down rounding:
    // 1,000,000 / 16,000 = 62.5, yet 62 is expected.
    QTest::newRow("just below 62.5 s at 128k")
        << qint64{1'000'000} << Placement{{0, example}} << 62 << qint64{2392};
    QTest::newRow("just below 63.5 s at 128k")
        << qint64{1'016'000} << Placement{{0, example}} << 63 << qint64{2430};
    QTest::newRow("64.5 s at 128k rounds down to even")
        << qint64{1'032'000} << Placement{{0, example}} << 64 << qint64{2468};
    // Here the 125 bytes decide the count: 518,875 / 157 ≈ 3304.9 gives 3304 frames, where 519,000
    // / 157 would give 3305.
    QTest::newRow("86.5 s at 48k rounds down to even")
        << qint64{519'000} << Placement{{0, Header(0xFB, 0x30, 0x64)}} << 86 << qint64{3304};
    QTest::newRow("87.5 s at 48k rounds up to even")
        << qint64{525'000} << Placement{{0, Header(0xFB, 0x30, 0x64)}} << 88 << qint64{3343};
    QTest::newRow("mpeg2 layer1 256k")
        << kExampleSize << Placement{{0, Header(0xF7, 0xE4, 0x64)}} << 125 << qint64{7812};
    QTest::newRow("mpeg2.5 layer3 8k")
        << kExampleSize << Placement{{0, Header(0xE3, 0x14, 0x64)}} << 4000 << qint64{83330};
    // After 125 is subtracted, 126 bytes leave less than one frame, so both values are 0 and the
    // analysis still succeeds.
    QTest::newRow("126 bytes") << qint64{126} << Placement{{0, example}} << 0 << qint64{0};
}

void TestHeaderDecoding::lengthAndFrames() {
    QFETCH(qint64, size);
    QFETCH(Placement, pieces);
    const AnalysisOutcome outcome = AnalyseSource(size, pieces);
    QCOMPARE(outcome.error, QString());
    const TMP3File& info = outcome.info;
    QCOMPARE(info.FileSize, size);
    QTEST(info.Length, "length");
    QTEST(static_cast<qint64>(info.Frames), "frames");
}

void TestHeaderDecoding::headerIsTheFirstFFByte_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<Placement>("pieces");
    QTest::addColumn<int>("bitrate");

    QByteArray noFF(1000, '\0');
    for (int i = 0; i < noFF.size(); ++i)
        noFF[i] = static_cast<char>(i % 255);
    // The first 1000 bytes hold no 0xFF, so the scan stops only at the header placed at 1000.
    QTest::newRow("after a kilobyte of other bytes")
        << qint64{100'000} << Placement{{0, noFF}, {1000, Header(0xFB, 0x90, 0x64)}} << 128;
    // The earlier header, at 500 with bit-rate index 10 (160 kbit/s), wins over the 128 kbit/s one
    // at 900.
    QTest::newRow("first of two headers")
        << qint64{100'000}
        << Placement{{500, Header(0xFB, 0xA0, 0x64)}, {900, Header(0xFB, 0x90, 0x64)}} << 160;
    // Bytes 195 to 198 hold the header and one zero byte follows it; the failure tests show that
    // the same header at 196, with nothing after it, fails.
    QTest::newRow("header in the last five bytes")
        << qint64{200} << Placement{{195, Header(0xFB, 0x90, 0x64)}} << 128;
}

void TestHeaderDecoding::headerIsTheFirstFFByte() {
    QFETCH(qint64, size);
    QFETCH(Placement, pieces);
    const AnalysisOutcome outcome = AnalyseSource(size, pieces);
    QCOMPARE(outcome.error, QString());
    const TMP3File& info = outcome.info;
    QTEST(info.Bitrate, "bitrate");
    // AudioStart stays 0 wherever the header lies: it does not report the offset of the header.
    QCOMPARE(info.AudioStart, qint64{0});
}

void TestHeaderDecoding::byteToBin_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("bits");

    QTest::newRow("0") << 0 << QStringLiteral("00000000");
    QTest::newRow("1") << 1 << QStringLiteral("00000001");
    QTest::newRow("5") << 5 << QStringLiteral("00000101");
    QTest::newRow("127") << 127 << QStringLiteral("01111111");
    QTest::newRow("128") << 128 << QStringLiteral("10000000");
    QTest::newRow("0xA5") << 0xA5 << QStringLiteral("10100101");
    QTest::newRow("255") << 255 << QStringLiteral("11111111");
}

void TestHeaderDecoding::byteToBin() {
    QFETCH(int, value);
    // Eight characters, most significant bit first, with leading zeros kept.
    QTEST(QString::fromStdString(ByteToBin(value)), "bits");
}

QTEST_GUILESS_MAIN(TestHeaderDecoding)
#include "tst_headerdecoding.moc"

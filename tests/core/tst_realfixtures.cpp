// Files written by real encoders (see tests/fixtures/README.md), analysed whole. The expected
// values come from the bytes the encoders wrote and agree with what mpg123 reports.
#include "analysisoutcome.h"

#include <QTest>

// Each row of analysesFixture_data names one fixture and its expected values. analysesFixture
// analyses that file and compares the fields. CRC, the original bit and emphasis are the same for
// all five rows, so they are checked as fixed values instead of columns.
class TestRealFixtures : public QObject {
    Q_OBJECT

private slots:
    void analysesFixture_data();
    void analysesFixture();
};

void TestRealFixtures::analysesFixture_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("version");
    QTest::addColumn<int>("layer");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("frameLength");
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<int>("length");
    QTest::addColumn<qint64>("fileSize");
    QTest::addColumn<qint64>("audioStart");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("genre");

    // The VBR rows expect an average bitrate. 6687 bytes over 40 frames of 1152 samples at 44,100
    // Hz (about 1.045 s) gives about 51 kbit/s. 3780 bytes over 30 frames of 576 samples at 16,000
    // Hz (1.08 s) gives 28 kbit/s.
    const QString joint = QStringLiteral("Joint Stereo");
    const QString mono = QStringLiteral("Mono");
    // lame's "Info" frame comes first and counts as one of the 22 frames.
    QTest::newRow("mpeg1 layer3 cbr with ID3v1")
        << QStringLiteral("mpeg1-layer3-cbr-id3v1.mp3") << 1.0 << 3 << 128 << 44100 << joint << 418
        << qint64{22} << 1 << qint64{9322} << qint64{0}
        << QByteArray("Fixture Tone").leftJustified(30, '\0') << QByteArray("Blues");
    // Xing: 40 frames, 6687 bytes. The ID3v2 title holds two 0xFF bytes.
    QTest::newRow("mpeg1 layer3 vbr with ID3v2 and ID3v1")
        << QStringLiteral("mpeg1-layer3-vbr-id3v2.mp3") << 1.0 << 3 << 51 << 44100 << joint << 418
        << qint64{40} << 1 << qint64{8192} << qint64{1377}
        << QByteArray("Vbr Fixture").leftJustified(30, '\0') << QByteArray("Rock");
    // A layer II frame holds 1152 samples, so the frame length is 144 × 48,000 / 24,000 = 288
    // bytes.
    QTest::newRow("mpeg2 layer2 mono")
        << QStringLiteral("mpeg2-layer2-mono.mp3") << 2.0 << 2 << 48 << 24000 << mono << 288
        << qint64{20} << 1 << qint64{6048} << qint64{0} << QByteArray() << QByteArray();
    // An MPEG-2 layer III frame holds 576 samples, so 72 × 32,000 / 22,050 = 104.5, which is cut
    // to 104 bytes.
    QTest::newRow("mpeg2 layer3 cbr mono")
        << QStringLiteral("mpeg2-layer3-cbr-mono.mp3") << 2.0 << 3 << 32 << 22050 << mono << 104
        << qint64{39} << 1 << qint64{4284} << qint64{0} << QByteArray() << QByteArray();
    // Xing after 9 bytes of mono side information: 30 frames, 3780 bytes.
    QTest::newRow("mpeg2 layer3 vbr mono")
        << QStringLiteral("mpeg2-layer3-vbr-mono.mp3") << 2.0 << 3 << 28 << 16000 << mono << 288
        << qint64{30} << 1 << qint64{3780} << qint64{0} << QByteArray() << QByteArray();
}

void TestRealFixtures::analysesFixture() {
    QFETCH(QString, file);
    QFETCH(double, version);
    // VARNOCK_FIXTURES_DIR must expand to a string literal, because QStringLiteral joins it at
    // compile time.
    const AnalysisOutcome outcome =
        Analyse(QStringLiteral(VARNOCK_FIXTURES_DIR) + QLatin1Char('/') + file);
    // Any error text fails the row here, before a single field is compared.
    QCOMPARE(outcome.error, QString());
    const TMP3File& info = outcome.info;

    // Version is compared through a cast to double, so its own type need not match the double
    // column that QTEST would require.
    QCOMPARE(static_cast<double>(info.Version), version);
    QTEST(info.Layer, "layer");
    QTEST(info.Bitrate, "bitrate");
    QTEST(info.SampleRate, "sampleRate");
    QTEST(QString::fromStdString(info.Mode), "mode");
    QCOMPARE(info.CRC, false);
    QCOMPARE(info.OriginalBit, true);
    QCOMPARE(QString::fromStdString(info.Emphasis), QStringLiteral("None"));
    QTEST(info.FrameLength, "frameLength");
    QTEST(static_cast<qint64>(info.Frames), "frames");
    QTEST(info.Length, "length");
    QTEST(static_cast<qint64>(info.FileSize), "fileSize");
    QTEST(static_cast<qint64>(info.AudioStart), "audioStart");
    QTEST(QByteArray::fromStdString(info.ID3.Title), "title");
    QTEST(QByteArray::fromStdString(info.ID3.Genre), "genre");
}

QTEST_GUILESS_MAIN(TestRealFixtures)
#include "tst_realfixtures.moc"

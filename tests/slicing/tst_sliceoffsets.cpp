// Where the cuts are aimed and what the track files are called.
#include "timetooffset.h"
#include "trackfilename.h"

#include <QTest>

class TestSliceOffsets : public QObject {
    Q_OBJECT

private slots:
    void timeToOffset_data();
    void timeToOffset();
    void timeToOffsetPropagatesConversionErrors();
    void trackFileName_data();
    void trackFileName();
};

void TestSliceOffsets::timeToOffset_data() {
    QTest::addColumn<QString>("finish");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<qint64>("audioStart");
    QTest::addColumn<qint64>("offset");

    // 128 kbit/s is 16,000 bytes per second: 10 s give 160,000.
    QTest::newRow("10 s at 128k") << "00:10" << 128 << qint64{0} << qint64{160000};
    // 3:25 is 205 s: 205 × 16,000 = 3,280,000.
    QTest::newRow("03:25 at 128k") << "03:25" << 128 << qint64{0} << qint64{3280000};
    // A leading space and trailing letters are ignored.
    QTest::newRow("lenient text") << " 3:25abc" << 128 << qint64{0} << qint64{3280000};
    // The finish as typed, not cut out of the track list's line at its first "- ".
    QTest::newRow("finish holding \"- \"") << "1:30- x" << 128 << qint64{0} << qint64{1440000};
    // 8 kbit/s is 1,000 bytes per second.
    QTest::newRow("8k") << "0:01" << 8 << qint64{0} << qint64{1000};
    // The offset is counted from AudioStart: 500,010 + 160,000.
    QTest::newRow("after an ID3v2 tag") << "00:10" << 128 << qint64{500010} << qint64{660010};
    QTest::newRow("zero after an ID3v2 tag") << "0:00" << 320 << qint64{4096} << qint64{4096};
    // The sign binds to the minutes only: -60 + 30 = -30 s, or -480,000 bytes.
    QTest::newRow("negative time") << "-1:30" << 128 << qint64{0} << qint64{-480000};
    // 32-bit arithmetic would wrap here.
    QTest::newRow("past 2 GiB") << "35791394:07" << 448 << qint64{0}
                                << qint64{2147483647} * 448 * 125;
}

void TestSliceOffsets::timeToOffset() {
    QFETCH(QString, finish);
    QFETCH(int, bitrate);
    QFETCH(qint64, audioStart);
    QFETCH(qint64, offset);
    // Only Bitrate and AudioStart are set; the rows show that the offset comes from those two
    // alone.
    TMP3File source;
    source.Bitrate = bitrate;
    source.AudioStart = audioStart;
    QCOMPARE(TimeToOffset(finish.toStdString(), source), offset);
}

void TestSliceOffsets::timeToOffsetPropagatesConversionErrors() {
    TMP3File source;
    source.Bitrate = 128;
    try {
        TimeToOffset("4:x", source);
        QFAIL("no conversion error");
    } catch (const EConvertError& error) {
        // The conversion error comes through unchanged, message included.
        QCOMPARE(QString::fromStdString(error.what()), "'x' is not a valid integer value");
    }
}

void TestSliceOffsets::trackFileName_data() {
    QTest::addColumn<QString>("outputName");
    QTest::addColumn<int>("track");
    QTest::addColumn<QString>("fileName");

    // TrackFileName drops the last four characters of the name, whatever they are, then adds the
    // track number and ".mp3".
    QTest::newRow("first") << "/music/show.mp3" << 1 << "/music/show1.mp3";
    QTest::newRow("no zero padding") << "/music/show.mp3" << 10 << "/music/show10.mp3";
    QTest::newRow("any ending loses four") << "/out/mix.mpeg" << 1 << "/out/mix.1.mp3";
    QTest::newRow("upper-case ending") << "SHOW.MP3" << 2 << "SHOW2.mp3";
    // "/out/mixtape" loses "tape", keeping "/out/mix".
    QTest::newRow("no ending") << "/out/mixtape" << 3 << "/out/mix3.mp3";
    // All three characters go, leaving only the number and ".mp3".
    QTest::newRow("shorter than four") << "abc" << 1 << "1.mp3";
}

void TestSliceOffsets::trackFileName() {
    QFETCH(QString, outputName);
    QFETCH(int, track);
    QFETCH(QString, fileName);
    QCOMPARE(QString::fromStdString(TrackFileName(outputName.toStdString(), track)), fileName);
}

QTEST_APPLESS_MAIN(TestSliceOffsets)
#include "tst_sliceoffsets.moc"

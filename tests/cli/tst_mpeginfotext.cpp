// The texts varnock-cli prints for an analysis, and its error messages' full stop.
#include "errorreport.h"
#include "mpeginfotext.h"

#include <QJsonArray>
#include <QTest>

namespace {

// The analysis of a 4,000,000-byte file that begins with 0xFF 0xFB 0x90 0x64.
TMP3File ExampleRecord() {
    // A plain CBR record that leaves the tag at its defaults; the tests change single fields from
    // here.
    TMP3File info;
    info.Version = 1;
    info.Layer = 3;
    info.Bitrate = 128;
    info.SampleRate = 44100;
    info.Mode = "Joint Stereo";
    info.OriginalBit = true;
    info.Emphasis = "None";
    info.FrameLength = 418;
    info.Frames = 9569;
    // 250 seconds are printed as "04:10", four minutes and ten seconds.
    info.Length = 250;
    info.FileSize = 4'000'000;
    return info;
}

// A tag as the analysis reads it: fields padded with zero bytes, Latin-1 letters kept.
void SetTag(TMP3File& info) {
    // Each text field is zero-padded to its width, so "Caf\xE9" becomes four bytes followed by 26
    // zeros.
    const auto field = [](const char* text, std::size_t width) {
        std::string value(text);
        value.resize(width, '\0');
        return value;
    };
    info.ID3.Title = field("Caf\xE9", 30);
    info.ID3.Artist = field("Artist", 30);
    // The album is 30 blanks rather than zeros, which shows that blanks survive where zero padding
    // is dropped.
    info.ID3.Album = std::string(30, ' ');
    info.ID3.Year = "1999";
    info.ID3.Comment = field("Comment", 30);
    info.ID3.Genre = "Rock";
    // Raw byte i is 2i+1, so its hex starts 01030507 and, with 125 bytes, ends f5f7f9.
    for (std::size_t i = 0; i < info.ID3.Raw.size(); ++i)
        info.ID3.Raw[i] = static_cast<std::uint8_t>(i * 2 + 1);
}

} // namespace

class TestMpegInfoText : public QObject {
    Q_OBJECT

private slots:
    void linesOfTheExample();
    void linesShowFlagsVersionAndTag();
    void jsonHasEveryField();
    void jsonKeepsEveryByte();
    void fullStop_data();
    void fullStop();
};

// Tag lines still appear when the tag is empty, each as its label alone.
void TestMpegInfoText::linesOfTheExample() {
    const QStringList expected{"Size: 4000000 bytes",
                               "Length: 04:10",
                               "MPEG 1.0 layer 3",
                               "128kbit, 9569 frames",
                               "44100Hz Joint Stereo",
                               "Private: No",
                               "CRCs: No",
                               "Copyrighted: No",
                               "Original: Yes",
                               "Emphesis: None",
                               "Artist: ",
                               "Title: ",
                               "Album: ",
                               "Year: ",
                               "Genre: ",
                               "Comment: "};
    // Unset flags read "No"; only OriginalBit is set, which gives "Original: Yes".
    QCOMPARE(MpegInfoLines(ExampleRecord()), expected);
}

void TestMpegInfoText::linesShowFlagsVersionAndTag() {
    TMP3File info = ExampleRecord();
    info.Version = 2.5;
    info.CRC = info.PrivateBit = info.CopyrightBit = true;
    info.OriginalBit = false;
    info.Emphasis = "50 / 15ms";
    // 6000 seconds give "100:00", so minutes are not limited to two digits.
    info.Length = 6000;
    // A size above the 32-bit range is printed in full.
    info.FileSize = 5'000'000'000;
    info.Frames = 11'961'722;
    SetTag(info);

    const QStringList lines = MpegInfoLines(info);
    // The count stays at 16 with a tag set, the same as for the empty tag.
    QCOMPARE(lines.size(), 16);
    QCOMPARE(lines[0], QStringLiteral("Size: 5000000000 bytes"));
    QCOMPARE(lines[1], QStringLiteral("Length: 100:00"));
    QCOMPARE(lines[2], QStringLiteral("MPEG 2.5 layer 3"));
    QCOMPARE(lines[3], QStringLiteral("128kbit, 11961722 frames"));
    QCOMPARE(lines.mid(5, 5), QStringList({"Private: Yes", "CRCs: Yes", "Copyrighted: Yes",
                                           "Original: No", "Emphesis: 50 / 15ms"}));
    QCOMPARE(lines[10], QStringLiteral("Artist: Artist"));
    // The Latin-1 byte shows as é, and the title's zero padding is dropped.
    QCOMPARE(lines[11], QStringLiteral("Title: Caf\u00E9"));
    QCOMPARE(lines[12], QStringLiteral("Album: ") + QString(30, QLatin1Char(' ')));
    QCOMPARE(lines[13], QStringLiteral("Year: 1999"));
    QCOMPARE(lines[14], QStringLiteral("Genre: Rock"));
    QCOMPARE(lines[15], QStringLiteral("Comment: Comment"));
}

// Both key lists are sorted, so only the set of keys counts, not their order in the object.
void TestMpegInfoText::jsonHasEveryField() {
    const QJsonObject json = MpegInfoJson(ExampleRecord());
    QStringList keys = json.keys();
    keys.sort();
    QStringList expected{"Version",     "Layer",    "CRC",         "Bitrate",
                         "SampleRate",  "Mode",     "PrivateBit",  "CopyrightBit",
                         "OriginalBit", "Emphasis", "FrameLength", "Frames",
                         "Length",      "FileSize", "AudioStart",  "ID3"};
    expected.sort();
    QCOMPARE(keys, expected);
    QStringList tagKeys = json[QStringLiteral("ID3")].toObject().keys();
    tagKeys.sort();
    QCOMPARE(tagKeys, QStringList({"Album", "Artist", "Comment", "Genre", "Raw", "Title", "Year"}));

    // Version is a JSON number even when it is whole, so 1 and 2.5 share one type.
    QVERIFY(json[QStringLiteral("Version")].isDouble());
    QCOMPARE(json[QStringLiteral("Version")].toDouble(), 1.0);
    QCOMPARE(json[QStringLiteral("Bitrate")].toInt(), 128);
    // The default of true means a false result can only come from a stored false.
    QCOMPARE(json[QStringLiteral("CRC")].toBool(true), false);
    QCOMPARE(json[QStringLiteral("OriginalBit")].toBool(), true);
    QCOMPARE(json[QStringLiteral("Mode")].toString(), QStringLiteral("Joint Stereo"));
    QCOMPARE(json[QStringLiteral("Frames")].toInteger(), 9569);
    // An untouched Raw prints as 250 zero digits, two per byte.
    QCOMPARE(json[QStringLiteral("ID3")].toObject()[QStringLiteral("Raw")].toString(),
             QString(250, QLatin1Char('0')));
}

// JSON keeps what the lines drop: the title's zero padding and all 125 raw bytes as lower-case
// hex.
void TestMpegInfoText::jsonKeepsEveryByte() {
    TMP3File info = ExampleRecord();
    info.Version = 2.5;
    info.FileSize = 5'000'000'000;
    info.AudioStart = 4096;
    SetTag(info);
    const QJsonObject json = MpegInfoJson(info);
    const QJsonObject tag = json[QStringLiteral("ID3")].toObject();

    QCOMPARE(json[QStringLiteral("Version")].toDouble(), 2.5);
    // Five billion bytes round-trip as an integer beyond the 32-bit range.
    QCOMPARE(json[QStringLiteral("FileSize")].toInteger(), 5'000'000'000);
    QCOMPARE(json[QStringLiteral("AudioStart")].toInteger(), 4096);
    QCOMPARE(tag[QStringLiteral("Title")].toString(),
             QStringLiteral("Caf\u00E9") + QString(26, QChar(0)));
    QCOMPARE(tag[QStringLiteral("Album")].toString(), QString(30, QLatin1Char(' ')));
    const QString raw = tag[QStringLiteral("Raw")].toString();
    QCOMPARE(raw.size(), 250);
    QVERIFY(raw.startsWith(QStringLiteral("01030507")));
    QVERIFY(raw.endsWith(QStringLiteral("f5f7f9")));
    // Comparing the text with its lower-case form checks that no upper-case hex digit appears.
    QCOMPARE(raw, raw.toLower());
}

// The rows pin which endings get a full stop: a message ending in a letter, digit, question mark
// or slash gets one, while one ending in a full stop, closing parenthesis, blank or hyphen, or an
// empty one, is left unchanged.
void TestMpegInfoText::fullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter") << "File not found"
                            << "File not found.";
    QTest::newRow("digit") << "I/O error 22"
                           << "I/O error 22.";
    QTest::newRow("quote") << "'5:' is not a valid integer value"
                           << "'5:' is not a valid integer value.";
    QTest::newRow("question mark is above the full stop") << "Why?"
                                                          << "Why?.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("closing parenthesis") << "(none)"
                                         << "(none)";
    QTest::newRow("blank") << "Stopped "
                           << "Stopped ";
    QTest::newRow("hyphen") << "-"
                            << "-";
    QTest::newRow("slash is above the full stop") << "a/"
                                                  << "a/.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestMpegInfoText::fullStop() {
    QFETCH(QString, message);
    // QTEST compares the result with this row's "shown" column.
    QTEST(WithFullStop(message), "shown");
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestMpegInfoText)
#include "tst_mpeginfotext.moc"

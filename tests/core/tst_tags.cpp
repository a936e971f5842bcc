// The ID3v1 tag at the end of a source, a leading ID3v2 tag that the header scan skips, and the
// genre names.
#include "analysisoutcome.h"
#include "mp3info.h"
#include "sourcefiles.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A 4000-byte source leaves room for kHeader at 0 and an ID3v1 tag at 3872. The analysis counts 9
// frames of 418 bytes in it.
constexpr qint64 kSize = 4000;
const QByteArray kHeader = Bytes({0xFF, 0xFB, 0x90, 0x64}); // 128 kbit/s, 418-byte frames

// Text and Zeros turn the std::string fields and the padding into QByteArray, so comparisons go
// byte for byte with embedded zeros included.
QByteArray Text(const std::string& text) {
    return QByteArray::fromStdString(text);
}

QByteArray Zeros(int count) {
    return QByteArray(count, '\0');
}

} // namespace

// Each test builds a source from a size and pieces placed at offsets. It then checks the ID3
// fields, the frame figures or GenreName. Most tests put kHeader at 0 and a tag in the last 128
// bytes.
class TestTags : public QObject {
    Q_OBJECT

private slots:
    void id3v1NeedsTheWholeMarker_data();
    void id3v1NeedsTheWholeMarker();
    void id3v1FieldsKeepEveryByte();
    void id3v1OfZerosOrBlanksGivesFullWidthTexts_data();
    void id3v1OfZerosOrBlanksGivesFullWidthTexts();
    void id3v1GenreByte_data();
    void id3v1GenreByte();
    void id3v1InShortFiles_data();
    void id3v1InShortFiles();
    void id3v2TagIsSkipped_data();
    void id3v2TagIsSkipped();
    void genreNames_data();
    void genreNames();

private:
    // Every call uses the same file, source.mp3, inside dir_, and dir_ lives as long as the test
    // object.
    AnalysisOutcome AnalyseSource(qint64 size, const Placement& pieces) {
        return AnalyseNewSource(dir_.filePath(QStringLiteral("source.mp3")), size, pieces);
    }

    QTemporaryDir dir_;
};

// A tag is read only when its first three bytes are exactly T, A, G in upper case. A partial
// match, even the G alone in its third place, leaves the tag unread.
void TestTags::id3v1NeedsTheWholeMarker_data() {
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<bool>("tagged");

    QTest::newRow("TAG") << QByteArray("TAG") << true;
    QTest::newRow("only the G") << Bytes({0, 0, 'G'}) << false;
    QTest::newRow("XAG") << QByteArray("XAG") << false;
    QTest::newRow("TXG") << QByteArray("TXG") << false;
    QTest::newRow("TA and another byte") << QByteArray("TAx") << false;
    QTest::newRow("lower case") << QByteArray("tag") << false;
}

void TestTags::id3v1NeedsTheWholeMarker() {
    QFETCH(QByteArray, marker);
    QFETCH(bool, tagged);
    QByteArray tag = Id3v1Tag("Title", "Artist", "Album", "2001", "Comment", 17);
    tag.replace(0, 3, marker);
    const AnalysisOutcome outcome = AnalyseSource(kSize, {{0, kHeader}, {kSize - 128, tag}});
    QCOMPARE(outcome.error, QString());
    const TMP3ID3& id3 = outcome.info.ID3;

    // A tag that is read keeps every title byte, so Title is followed by 25 zeros. Raw holds the
    // 125 bytes after the marker.
    if (tagged) {
        QCOMPARE(Text(id3.Title), QByteArray("Title") + Zeros(25));
        QCOMPARE(Text(id3.Genre), QByteArray("Rock"));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(id3.Raw.data()), 125), tag.mid(3));
    } else {
        // With no tag, all six texts are empty and Raw stays all zeros, whatever the last 128
        // bytes held.
        for (const std::string* text :
             {&id3.Artist, &id3.Title, &id3.Album, &id3.Year, &id3.Genre, &id3.Comment})
            QCOMPARE(Text(*text), QByteArray());
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(id3.Raw.data()), 125), Zeros(125));
    }
}

// Text fields are copied whole. Trailing zeros and blanks are not trimmed, and a byte above 0x7F
// such as 0xE9 comes back unchanged.
void TestTags::id3v1FieldsKeepEveryByte() {
    const QByteArray title = QByteArray("Caf\xE9 5");
    const QByteArray artist = QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
    const QByteArray album = QByteArray("Album").leftJustified(30, ' ');
    const QByteArray comment = QByteArray("Comment") + Zeros(21) + Bytes({0, 7}); // track 7
    const QByteArray tag = Id3v1Tag(title, artist, album, "1999", comment, 17);
    const AnalysisOutcome outcome = AnalyseSource(kSize, {{0, kHeader}, {kSize - 128, tag}});
    QCOMPARE(outcome.error, QString());
    const TMP3ID3& id3 = outcome.info.ID3;

    // The 6-byte title, C a f 0xE9 blank 5, comes back with its 24 padding zeros.
    QCOMPARE(Text(id3.Title), title + Zeros(30 - title.size()));
    QCOMPARE(Text(id3.Artist), artist);
    QCOMPARE(Text(id3.Album), album);
    QCOMPARE(Text(id3.Year), QByteArray("1999"));
    QCOMPARE(Text(id3.Comment), comment);
    QCOMPARE(Text(id3.Genre), QByteArray("Rock"));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(id3.Raw.data()), 125), tag.mid(3));
    // The tag is part of the file: nothing is taken off the size or the frame count.
    QCOMPARE(outcome.info.FileSize, kSize);
    QCOMPARE(outcome.info.Frames, 9);
}

void TestTags::id3v1OfZerosOrBlanksGivesFullWidthTexts_data() {
    QTest::addColumn<char>("filler");
    QTest::newRow("zero bytes") << '\0';
    QTest::newRow("blanks") << ' ';
}

// With every text byte zero or blank, each field still comes back at full width, 30 bytes or 4 for
// the year, rather than empty. Genre byte 0 names Blues.
void TestTags::id3v1OfZerosOrBlanksGivesFullWidthTexts() {
    QFETCH(char, filler);
    // The tag is 3 + 124 + 1 = 128 bytes. That is the marker, the five text fields of 30 + 30 + 30
    // + 4 + 30 bytes, and a genre byte of 0.
    const QByteArray tag = QByteArray("TAG") + QByteArray(124, filler) + Bytes({0});
    const AnalysisOutcome outcome = AnalyseSource(kSize, {{0, kHeader}, {kSize - 128, tag}});
    QCOMPARE(outcome.error, QString());
    const TMP3ID3& id3 = outcome.info.ID3;

    QCOMPARE(Text(id3.Title), QByteArray(30, filler));
    QCOMPARE(Text(id3.Artist), QByteArray(30, filler));
    QCOMPARE(Text(id3.Album), QByteArray(30, filler));
    QCOMPARE(Text(id3.Year), QByteArray(4, filler));
    QCOMPARE(Text(id3.Comment), QByteArray(30, filler));
    QCOMPARE(Text(id3.Genre), QByteArray("Blues"));
}

void TestTags::id3v1GenreByte_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("genre");

    // Codes 0 to 79 have names, while 80 and 255 give an empty genre.
    QTest::newRow("0") << 0 << QByteArray("Blues");
    QTest::newRow("67") << 67 << QByteArray("Psychadelic");
    QTest::newRow("79") << 79 << QByteArray("Hard Rock");
    QTest::newRow("80: a later extension") << 80 << QByteArray();
    QTest::newRow("255: no genre") << 255 << QByteArray();
}

void TestTags::id3v1GenreByte() {
    QFETCH(int, code);
    const QByteArray tag = Id3v1Tag("Title", "Artist", "Album", "2001", "Comment", code);
    const AnalysisOutcome outcome = AnalyseSource(kSize, {{0, kHeader}, {kSize - 128, tag}});
    QCOMPARE(outcome.error, QString());
    QTEST(Text(outcome.info.ID3.Genre), "genre");
    // Raw[124] is the last of the 125 bytes after the marker, the genre byte. It is kept as
    // written, even when the code has no name.
    QCOMPARE(outcome.info.ID3.Raw[124], static_cast<std::uint8_t>(code));
}

// Files under 128 bytes put the would-be tag start before offset 0. The G at 126 bytes and the AG
// at 127 bytes sit where the end of a TAG marker would fall, and still no tag is read.
void TestTags::id3v1InShortFiles_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<Placement>("pieces");
    QTest::addColumn<QByteArray>("title");

    QTest::newRow("126 bytes starting with G")
        << qint64{126} << Placement{{0, "G" + kHeader}} << QByteArray();
    QTest::newRow("127 bytes starting with AG")
        << qint64{127} << Placement{{0, "AG" + kHeader}} << QByteArray();
    // At exactly 128 bytes the whole file is the tag, so kHeader lands in the title right after
    // the marker.
    QTest::newRow("128 bytes that are all tag, header in the title")
        << qint64{128} << Placement{{0, "TAG" + kHeader}} << kHeader + Zeros(26);
}

// In all three rows the header scan still finds kHeader at 128 kbit/s. There are too few bytes for
// a frame, so Length and Frames are 0.
void TestTags::id3v1InShortFiles() {
    QFETCH(qint64, size);
    QFETCH(Placement, pieces);
    const AnalysisOutcome outcome = AnalyseSource(size, pieces);
    QCOMPARE(outcome.error, QString());
    QTEST(Text(outcome.info.ID3.Title), "title");
    QCOMPARE(outcome.info.Bitrate, 128);
    QCOMPARE(outcome.info.Length, 0);
    QCOMPARE(outcome.info.Frames, 0);
}

// A valid ID3v2 header moves AudioStart to 10 + its size, or 10 more with footer flag 0x10. The
// header scan starts there, so the 160 kbit/s decoy inside the tag is never taken.
void TestTags::id3v2TagIsSkipped_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<Placement>("pieces");
    QTest::addColumn<qint64>("audioStart");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("length");
    QTest::addColumn<qint64>("frames");

    const QByteArray decoy = Bytes({0xFF, 0xFB, 0xA0, 0x64}); // 160 kbit/s
    const qint64 megabyte = 1'000'000;
    // 1,000,000 bytes of audio at 128 kbit/s: 62 s and 2392 frames, against 63 s when the
    // tag's bytes were counted too.
    QTest::newRow("tag whose body holds 0xFF bytes")
        << 110 + megabyte
        << Placement{{0, Id3v2Header(100)}, {20, decoy}, {40, Bytes({0xFF, 0xFF})}, {110, kHeader}}
        << qint64{110} << 128 << 62 << qint64{2392};
    // Flag 0x10 makes the tag 10 + 100 + 10 = 120 bytes, so the decoy at 112 is still inside it.
    QTest::newRow("footer adds ten bytes")
        << 120 + megabyte
        << Placement{{0, Id3v2Header(100, 0x10)}, {20, decoy}, {112, decoy}, {120, kHeader}}
        << qint64{120} << 128 << 62 << qint64{2392};
    // 0xEF sets every flag bit except the footer's 0x10, so the tag stays 10 + 100 = 110 bytes.
    QTest::newRow("other flags change nothing")
        << 110 + megabyte << Placement{{0, Id3v2Header(100, 0xEF)}, {20, decoy}, {110, kHeader}}
        << qint64{110} << 128 << 62 << qint64{2392};
    QTest::newRow("ID3v2.4 tag") << 110 + megabyte
                                 << Placement{{0, Id3v2Header(100, 0, 4)},
                                              {20, decoy},
                                              {110, kHeader}}
                                 << qint64{110} << 128 << 62 << qint64{2392};
    // A size of 0 still skips the 10-byte header.
    QTest::newRow("empty tag") << 10 + megabyte << Placement{{0, Id3v2Header(0)}, {10, kHeader}}
                               << qint64{10} << 128 << 62 << qint64{2392};
    // 0x0FFFFFFF = 268,435,455 is the largest size whose four size bytes each give 7 bits, so
    // audio begins at 268,435,465.
    QTest::newRow("largest size: every size byte counts")
        << 0x0FFFFFFF + 10 + megabyte
        << Placement{{0, Id3v2Header(0x0FFFFFFF)}, {1000, decoy}, {0x0FFFFFFF + 10, kHeader}}
        << qint64{0x0FFFFFFF + 10} << 128 << 62 << qint64{2392};
    // 5 bytes of audio after the tag: the 125 left out for a tag would make the count negative.
    QTest::newRow("little audio after the tag gives no frames")
        << qint64{215} << Placement{{0, Id3v2Header(200)}, {210, Bytes({0xFF, 0xFB, 0x90, 0x64})}}
        << qint64{210} << 128 << 0 << qint64{0};
    // A version byte of 0xFF is refused, so AudioStart stays 0 and the header at 3 is used. All
    // 1,000,003 bytes then count toward Length, which gives 63 s instead of 62.
    QTest::newRow("version 0xFF is no tag") << 3 + megabyte << Placement{{0, "ID3" + kHeader}}
                                            << qint64{0} << 128 << 63 << qint64{2392};
    // Here 0xFF is the revision byte and is refused. The scan then finds the 96 kbit/s header that
    // starts at offset 4 with that same 0xFF, giving 83 s and 3194 frames.
    QTest::newRow("revision 0xFF is no tag")
        << megabyte << Placement{{0, "ID3" + Bytes({3, 0xFF, 0xFB, 0x70, 0x64, 0, 0})}} << qint64{0}
        << 96 << 83 << qint64{3194};
    // A size byte of 0x80 makes the header invalid. The first header found is then kHeader at 200,
    // while AudioStart stays 0.
    QTest::newRow("size byte with its top bit set is no tag")
        << megabyte
        << Placement{{0, "ID3" + Bytes({3, 0, 0, 0, 0, 1, 0x80})}, {200, kHeader}, {300, decoy}}
        << qint64{0} << 128 << 62 << qint64{2392};
    // ID3 counts only at offset 0. At offset 1 it is ignored, and the decoy at 20 becomes the
    // first header, giving 160 kbit/s, 50 s and 1915 frames.
    QTest::newRow("ID3 after the first byte is no tag")
        << megabyte << Placement{{1, Id3v2Header(100)}, {20, decoy}, {111, kHeader}} << qint64{0}
        << 160 << 50 << qint64{1915};
}

void TestTags::id3v2TagIsSkipped() {
    QFETCH(qint64, size);
    QFETCH(Placement, pieces);
    const AnalysisOutcome outcome = AnalyseSource(size, pieces);
    QCOMPARE(outcome.error, QString());
    QTEST(static_cast<qint64>(outcome.info.AudioStart), "audioStart");
    QTEST(outcome.info.Bitrate, "bitrate");
    QTEST(outcome.info.Length, "length");
    QTEST(static_cast<qint64>(outcome.info.Frames), "frames");
    // In every row FileSize is the whole source, tag included, and only AudioStart moves.
    QCOMPARE(outcome.info.FileSize, size);
}

// The names must stay in code order, because row n expects names[n]. The static_assert stops a
// list of any other length from compiling.
void TestTags::genreNames_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");

    const char* const names[] = {"Blues",
                                 "Classic Rock",
                                 "Country",
                                 "Dance",
                                 "Disco",
                                 "Funk",
                                 "Grunge",
                                 "Hip-Hop",
                                 "Jazz",
                                 "Metal",
                                 "New Age",
                                 "Oldies",
                                 "Other",
                                 "Pop",
                                 "R&B",
                                 "Rap",
                                 "Reggae",
                                 "Rock",
                                 "Techno",
                                 "Industrial",
                                 "Alternative",
                                 "Ska",
                                 "Death Metal",
                                 "Pranks",
                                 "Soundtrack",
                                 "Euro-Techno",
                                 "Ambient",
                                 "Trip-Hop",
                                 "Vocal",
                                 "Jazz+Funk",
                                 "Fusion",
                                 "Trance",
                                 "Classical",
                                 "Instrumental",
                                 "Acid",
                                 "House",
                                 "Game",
                                 "Sound Clip",
                                 "Gospel",
                                 "Noise",
                                 "AlternRock",
                                 "Bass",
                                 "Soul",
                                 "Punk",
                                 "Space",
                                 "Meditative",
                                 "Instrumental Pop",
                                 "Instrumental Rock",
                                 "Ethnic",
                                 "Gothic",
                                 "Darkwave",
                                 "Techno-Industrial",
                                 "Electronic",
                                 "Pop-Folk",
                                 "Eurodance",
                                 "Dream",
                                 "Southern Rock",
                                 "Comedy",
                                 "Cult",
                                 "Gangsta",
                                 "Top 40",
                                 "Christian Rap",
                                 "Pop/Funk",
                                 "Jungle",
                                 "Native American",
                                 "Cabaret",
                                 "New Wave",
                                 "Psychadelic",
                                 "Rave",
                                 "Showtunes",
                                 "Trailer",
                                 "Lo-Fi",
                                 "Tribal",
                                 "Acid Punk",
                                 "Acid Jazz",
                                 "Polka",
                                 "Retro",
                                 "Musical",
                                 "Rock & Roll",
                                 "Hard Rock"};
    static_assert(std::size(names) == 80);
    for (int code = 0; code < 80; ++code)
        QTest::addRow("%d", code) << code << QString::fromLatin1(names[code]);
    // Codes below 0 or from 80 up give an empty name, including 256, which is past a byte.
    for (const int code : {-1, 80, 81, 147, 255, 256})
        QTest::addRow("%d has no name", code) << code << QString();
}

void TestTags::genreNames() {
    QFETCH(int, code);
    QTEST(QString::fromStdString(GenreName(code)), "name");
}

QTEST_GUILESS_MAIN(TestTags)
#include "tst_tags.moc"

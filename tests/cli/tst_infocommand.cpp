// varnock-cli info, run as a script runs it: its output, messages and exit statuses.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The -1 exit code marks a run that never finished normally, and the tests then fail on their
// exit-code comparisons.
struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the executable whose path is compiled in as VARNOCK_CLI and waits at most 60 seconds; a
// crash or a timeout yields the default Result.
Result RunCli(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(VARNOCK_CLI), arguments);
    Result result;
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Fixture files live under the directory compiled in as VARNOCK_FIXTURES_DIR.
QString Fixture(const char* name) {
    return QStringLiteral(VARNOCK_FIXTURES_DIR "/") + QLatin1String(name);
}

// Bad JSON only logs a warning and yields an empty object, so the comparisons that follow report
// the failure.
QJsonObject ParseLine(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << "not JSON:" << line << error.errorString();
    return document.object();
}

// The plain report of the CBR fixture, one field per line, compared byte for byte after the path
// line.
const QByteArray kCbrLines = "Size: 9322 bytes\n"
                             "Length: 00:01\n"
                             "MPEG 1.0 layer 3\n"
                             "128kbit, 22 frames\n"
                             "44100Hz Joint Stereo\n"
                             "Private: No\n"
                             "CRCs: No\n"
                             "Copyrighted: No\n"
                             "Original: Yes\n"
                             "Emphesis: None\n"
                             "Artist: Varnock Tests\n"
                             "Title: Fixture Tone\n"
                             "Album: Fixtures\n"
                             "Year: 2024\n"
                             "Genre: Blues\n"
                             "Comment: lame CBR\n";

} // namespace

class TestInfoCommand : public QObject {
    Q_OBJECT

private slots:
    void showsWhatTheMainWindowShows();
    void printsOneJsonObjectPerFile();
    void jsonKeepsLatin1AndZeroBytes();
    void reportsFailuresAndGoesOn();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion_data();
    void helpAndVersion();
};

// Plain mode prints the path in the local file-name encoding, then the field lines, and nothing on
// standard error.
void TestInfoCommand::showsWhatTheMainWindowShows() {
    const QString file = Fixture("mpeg1-layer3-cbr-id3v1.mp3");
    const Result result = RunCli({QStringLiteral("info"), file});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QFile::encodeName(file) + '\n' + kCbrLines);
}

void TestInfoCommand::printsOneJsonObjectPerFile() {
    const Result result =
        RunCli({QStringLiteral("info"), QStringLiteral("--json"),
                Fixture("mpeg1-layer3-vbr-id3v2.mp3"), Fixture("mpeg2-layer2-mono.mp3")});
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    // Each object ends with a newline, so splitting two objects gives three pieces, the last one
    // empty.
    const QList<QByteArray> lines = result.out.split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[2], QByteArray());

    const QJsonObject vbr = ParseLine(lines[0]);
    QCOMPARE(vbr[QStringLiteral("Version")].toDouble(), 1.0);
    QCOMPARE(vbr[QStringLiteral("Bitrate")].toInt(), 51);
    QCOMPARE(vbr[QStringLiteral("Frames")].toInteger(), 40);
    QCOMPARE(vbr[QStringLiteral("AudioStart")].toInteger(), 1377);
    QCOMPARE(vbr[QStringLiteral("FileSize")].toInteger(), 8192);
    const QJsonObject tag = vbr[QStringLiteral("ID3")].toObject();
    // The 30-byte title field keeps its zero padding: 11 letters plus 19 zeros.
    QCOMPARE(tag[QStringLiteral("Title")].toString(),
             QStringLiteral("Vbr Fixture") + QString(19, QChar(0)));
    QCOMPARE(tag[QStringLiteral("Genre")].toString(), QStringLiteral("Rock"));
    QVERIFY(tag[QStringLiteral("Raw")].toString().startsWith(QStringLiteral("56627220")));
    QVERIFY(lines[0].contains(R"("Vbr Fixture\u0000)"));

    const QJsonObject layer2 = ParseLine(lines[1]);
    QCOMPARE(layer2[QStringLiteral("Version")].toDouble(), 2.0);
    QCOMPARE(layer2[QStringLiteral("Layer")].toInt(), 2);
    QCOMPARE(layer2[QStringLiteral("Bitrate")].toInt(), 48);
    QCOMPARE(layer2[QStringLiteral("Mode")].toString(), QStringLiteral("Mono"));
    // Raw is hex text with two digits per byte, so all-zero raw tag bytes read as 250 zeros.
    QCOMPARE(layer2[QStringLiteral("ID3")].toObject()[QStringLiteral("Raw")].toString(),
             QString(250, QLatin1Char('0')));
}

// Builds a 4000-byte file by hand, with a frame header at offset 0 and a 128-byte tag in its last
// bytes.
void TestInfoCommand::jsonKeepsLatin1AndZeroBytes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("latin1.mp3"));
    QByteArray source(4000, '\0');
    source.replace(0, 4, QByteArray("\xFF\xE3\x90\x64", 4)); // MPEG 2.5 layer 3
    // The title holds a Latin-1 byte, and resizing pads the tag with zeros to its full 128 bytes.
    QByteArray tag = QByteArray("TAGCaf\xE9");
    tag.resize(128, '\0');
    tag[127] = 17;
    // The tag covers offsets 3872 to 3999, the file's last 128 bytes.
    source.replace(4000 - 128, 128, tag);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(source), source.size());
    file.close();

    const Result result = RunCli({QStringLiteral("info"), QStringLiteral("--json"), path});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.contains("\"Version\":2.5"));
    // The Latin-1 byte comes out in its UTF-8 form, followed by escaped zeros.
    QVERIFY(result.out.contains("\"Title\":\"Caf\xC3\xA9\\u0000"));
    const QJsonObject json = ParseLine(result.out.trimmed());
    // Four letters plus 26 zeros fill the 30-byte title.
    QCOMPARE(json[QStringLiteral("ID3")].toObject()[QStringLiteral("Title")].toString(),
             QStringLiteral("Caf\u00E9") + QString(26, QChar(0)));

    const Result plain = RunCli({QStringLiteral("info"), path});
    QVERIFY(plain.out.contains("\nMPEG 2.5 layer 3\n"));
    // The plain line ends right after the letters, because its zero padding is not printed.
    QVERIFY(plain.out.contains("\nTitle: Caf\xC3\xA9\n"));
}

// A missing file and a ten-byte file each give one message on standard error, the good files are
// still reported, and the exit status is 1.
void TestInfoCommand::reportsFailuresAndGoesOn() {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.mp3"));
    const QString tiny = dir.filePath(QStringLiteral("tiny.mp3"));
    QFile file(tiny);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xFB\x90\x64\0\0\0\0\0\0", 10);
    file.close();
    const QString good = Fixture("mpeg1-layer3-cbr-id3v1.mp3");

    const Result result = RunCli({QStringLiteral("info"), missing, good, tiny, good});
    QCOMPARE(result.exitCode, 1);
    // Messages come in argument order, each with the program's prefix and a full stop.
    QCOMPARE(result.err, "varnock-cli: " + QFile::encodeName(missing) +
                             ": File not found.\n"
                             "varnock-cli: " +
                             QFile::encodeName(tiny) + ": I/O error 22.\n");
    const QByteArray block = QFile::encodeName(good) + '\n' + kCbrLines;
    // Reports are separated by one blank line, and failed files add no lines to standard output.
    QCOMPARE(result.out, block + '\n' + block);
}

void TestInfoCommand::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{"split", "a.mp3"};
    QTest::newRow("unknown option") << QStringList{"--verbose", "info", "a.mp3"};
    QTest::newRow("info without a file") << QStringList{"info"};
    QTest::newRow("info --json without a file") << QStringList{"info", "--json"};
    QTest::newRow("unknown option of info") << QStringList{"info", "--xml", "a.mp3"};
}

// Each usage error exits with 2, prints nothing on standard output and points to --help on
// standard error.
void TestInfoCommand::usageErrors() {
    QFETCH(QStringList, arguments);
    const Result result = RunCli(arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QVERIFY(result.err.startsWith("varnock-cli: "));
    QVERIFY(result.err.contains("--help"));
}

void TestInfoCommand::helpAndVersion_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArray>("mentions");

    QTest::newRow("--help") << QStringList{"--help"} << QByteArray("Usage: ") << QByteArray("info");
    QTest::newRow("info --help") << QStringList{"info", "--help"}
                                 << QByteArray("Usage: varnock-cli info [--json] FILE...\n")
                                 << QByteArray("--json");
    QTest::newRow("--version") << QStringList{"--version"} << QByteArray("varnock-cli 1.2\n")
                               << QByteArray();
}

// Help and version exit with 0 and print on standard output only; on a failure the output is shown
// as the message.
void TestInfoCommand::helpAndVersion() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, start);
    QFETCH(QByteArray, mentions);
    const Result result = RunCli(arguments);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray());
    QVERIFY2(result.out.startsWith(start), result.out.constData());
    QVERIFY(result.out.contains(mentions));
}

// Runs the tests without a GUI application; the moc include is needed because the test class is
// declared in this file.
QTEST_GUILESS_MAIN(TestInfoCommand)
#include "tst_infocommand.moc"

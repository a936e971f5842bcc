// varnock-cli slice end to end: a real encoder's MP3 cut into tracks that a real decoder plays
// and a real tag reader reads, the track list's refusals, and Ctrl+C.
#include "mp3info.h"
#include "sourcefixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// exitCode stays -1 when the process did not finish in time or did not exit normally.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits at most 120 s; on a timeout err holds the reason and the output is not collected.
Outcome Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    Outcome outcome;
    if (!process.waitForFinished(120000)) {
        outcome.err = program + " did not finish: " + process.errorString();
        return outcome;
    }
    // A crash reports -1 rather than the meaningless exit code of a killed process.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
    return outcome;
}

Outcome Slice(const QStringList& arguments) {
    // VARNOCK_CLI is the path of the command-line program under test, given to this test at build
    // time.
    return Run(VARNOCK_CLI, QStringList{"slice"} + arguments);
}

// 16-bit stereo PCM at 44,100 Hz: two tones, so the encoder has real work to do.
QByteArray Wave(int seconds) {
    constexpr int kRate = 44100;
    // Four bytes per sample frame, two channels of 16 bits: 20 s give 3,528,000 bytes of data.
    const qint32 dataBytes = seconds * kRate * 4;
    QByteArray wav;
    const auto le32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wav.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto le16 = [&](quint16 v) {
        wav.append(static_cast<char>(v & 0xFF));
        wav.append(static_cast<char>(v >> 8));
    };
    wav.append("RIFF");
    // The RIFF size counts everything after this field: the 36 bytes up to the data chunk's
    // payload plus the payload.
    le32(36 + dataBytes);
    wav.append("WAVEfmt ");
    // fmt chunk: size 16, format 1 (PCM), 2 channels, the rate, 176,400 bytes per second, 4 bytes
    // per sample frame, 16 bits per sample.
    le32(16);
    le16(1);
    le16(2);
    le32(kRate);
    le32(kRate * 4);
    le16(4);
    le16(16);
    wav.append("data");
    le32(dataBytes);
    for (int i = 0; i < seconds * kRate; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Left channel 440 Hz, right channel 660 Hz, at an amplitude of 8,000; the cast through
        // qint16 keeps the two's-complement bits that le16 writes.
        le16(static_cast<quint16>(static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * t))));
        le16(static_cast<quint16>(static_cast<qint16>(8000 * std::sin(2 * M_PI * 660 * t))));
    }
    return wav;
}

} // namespace

class TestSliceCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void tracksDecodeAndCarryTheTag_data();
    void tracksDecodeAndCarryTheTag();
    void refusals_data();
    void refusals();
    void refusesToReplaceTheSource();
    void toEndAddsNothingWithoutTimeLeft();
    void progressLineOnATerminal();
    void interruptStopsAndKeepsWhatWasWritten();

private:
    QString Out(const QString& name) const { return out_->filePath(name); }
    QStringList TrackFiles() const {
        // QDir::System is needed so that the FIFO and symbolic links the tests place under track
        // names are listed too; sorting by name keeps out1 to out3 in order.
        return QDir(out_->path()).entryList({"out*.mp3"}, QDir::Files | QDir::System, QDir::Name);
    }

    // Made once in initTestCase and shared by all test functions; only out_ is renewed before each
    // one.
    QTemporaryDir sourceDir_;
    QString source_;
    QByteArray sourceBytes_;
    TMP3File sourceInfo_;
    std::unique_ptr<QTemporaryDir> out_;
};

// Runs once before all test functions: checks the external tools, then encodes the shared 20 s
// source.
void TestSliceCommand::initTestCase() {
    for (const char* tool : {"lame", "mpg123", "id3v2", "script"})
        QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(),
                 qPrintable(QString(tool) + " is missing: run scripts/deps.sh"));
    QVERIFY(sourceDir_.isValid());
    const QString wav = sourceDir_.filePath("tones.wav");
    QVERIFY(SourceFixture::Write(wav, Wave(20)));
    source_ = sourceDir_.filePath("tones.mp3");
    // A constant 128 kbit/s gives 16,000 bytes per second, and --id3v1-only puts the title and
    // artist in a 128-byte tag at the end of the file.
    const Outcome lame = Run("lame", {"--quiet", "-b", "128", "--cbr", "--id3v1-only", "--tt",
                                      "Slice Title", "--ta", "Slice Artist", wav, source_});
    QVERIFY2(lame.exitCode == 0, qPrintable(lame.err));
    sourceBytes_ = SourceFixture::Read(source_);
    sourceInfo_ = ReadMP3Info(source_.toStdString());
    // The cuts at 5 s and 12 s and the "past the length" refusal need the encoded source to run at
    // least 19 s.
    QVERIFY(sourceInfo_.Length >= 19);
}

void TestSliceCommand::init() {
    out_ = std::make_unique<QTemporaryDir>();
    QVERIFY(out_->isValid());
}

void TestSliceCommand::tracksDecodeAndCarryTheTag_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("appended");

    QTest::newRow("tag kept") << QStringList{} << true;
    QTest::newRow("--no-id3") << QStringList{"--no-id3"} << false;
}

void TestSliceCommand::tracksDecodeAndCarryTheTag() {
    QFETCH(QStringList, options);
    QFETCH(bool, appended);

    // Cuts at 5 s and 12 s plus --to-end give three tracks: 0 to 5 s, 5 to 12 s, 12 s to the end.
    const Outcome slice =
        Slice(options + QStringList{source_, Out("out.mp3"), "00:05", "0:12", "--to-end"});

    QCOMPARE(slice.exitCode, 0);
    QCOMPARE(slice.err, QString()); // no progress line off a terminal
    QCOMPARE(TrackFiles(), (QStringList{"out1.mp3", "out2.mp3", "out3.mp3"}));
    QByteArray joined;
    for (int k = 1; k <= 3; ++k) {
        const QString track = Out(QString("out%1.mp3").arg(k));
        QByteArray bytes = SourceFixture::Read(track);
        // Tracks 1 and 2 end with a copy of the source's last 128 bytes, its ID3v1 tag; it is
        // removed so that the joined tracks can be compared with the source.
        if (appended && k < 3) {
            QVERIFY(bytes.endsWith(sourceBytes_.right(128)));
            bytes.chop(128);
        }
        joined += bytes;

        const Outcome decode = Run("mpg123", {"-t", track});
        QVERIFY2(decode.exitCode == 0, qPrintable(decode.err));
        // Cuts fall between blocks, not frames: a track's last frame is cut short, and with a
        // tag after it the decoder says so. Any other complaint is a fault.
        for (const QString& line : decode.err.split('\n')) {
            if (line.contains("error", Qt::CaseInsensitive))
                QVERIFY2(line.endsWith("Error reading the stream. (code 18)") && appended,
                         qPrintable(decode.err));
        }
        // All of the track's whole frames are played: "[m:ss] Decoding of ... finished."
        const QRegularExpressionMatch played =
            QRegularExpression(R"(\[(\d+):(\d\d)\] Decoding of .* finished)").match(decode.err);
        QVERIFY2(played.hasMatch(), qPrintable(decode.err));
        const int seconds = played.captured(1).toInt() * 60 + played.captured(2).toInt();
        // At 16,000 bytes per second a track of 112,000 bytes plays about 7 s; one second of slack
        // covers the m:ss rounding and the cut-short last frame.
        QVERIFY2(std::abs(seconds - bytes.size() / 16000) <= 1, qPrintable(decode.err));

        const Outcome tags = Run("id3v2", {"-l", track});
        // The last track is never chopped: it runs to the source's end and so already ends with
        // the source's tag.
        const bool tagged = appended || k == 3; // the last track ends with the source's own tag
        QCOMPARE(tags.out.contains("id3v1 tag info"), tagged);
        if (tagged) {
            QVERIFY2(tags.out.contains("Slice Title"), qPrintable(tags.out));
            QVERIFY2(tags.out.contains("Slice Artist"), qPrintable(tags.out));
        }
    }
    // Equality with the source shows that no byte was lost or copied twice across the cuts.
    QVERIFY(joined == sourceBytes_);
}

void TestSliceCommand::refusals_data() {
    QTest::addColumn<QStringList>("arguments"); // SRC and OUT stand for the source and out.mp3
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // The length as the program prints it, through the same SecsToTime.
    const QString length = QString::fromStdString(SecsToTime(sourceInfo_.Length));
    // "130" has no colon, so it is refused as a time.
    QTest::newRow("no colon") << QStringList{"SRC", "OUT", "00:05", "130"} << 1
                              << "varnock-cli: Please enter a time, in the format of MM:SS.";
    // A finish equal to the previous one counts as already passed.
    QTest::newRow("not later") << QStringList{"SRC", "OUT", "00:10", "0:10"} << 1
                               << "varnock-cli: That time you have entered has already passed.";
    // "--" ends option parsing so that "-1:30" reaches the program as a finish; it is -30 s and so
    // already passed.
    QTest::newRow("negative, after --")
        << QStringList{"SRC", "OUT", "--", "-1:30"} << 1
        << "varnock-cli: That time you have entered has already passed.";
    QTest::newRow("past the length")
        << QStringList{"SRC", "OUT", "00:05", "59:00"} << 1
        << "varnock-cli: Oops, This source track is only: " + length + ".";
    QTest::newRow("conversion error") << QStringList{"SRC", "OUT", "4:x"} << 1
                                      << "varnock-cli: 'x' is not a valid integer value.";
    QTest::newRow("source missing")
        << QStringList{"missing.mp3", "OUT", "00:05"} << 1 << "varnock-cli: File not found.";
    // Rows with exit code 2 and no message check only the exit code and that no track file
    // appears.
    QTest::newRow("no finish") << QStringList{"SRC", "OUT"} << 2 << "";
    QTest::newRow("no output") << QStringList{"SRC", "--to-end"} << 2 << "";
    QTest::newRow("unknown option") << QStringList{"--bogus", "SRC", "OUT", "00:05"} << 2 << "";
}

void TestSliceCommand::refusals() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // The anchored patterns replace only whole arguments that are exactly SRC or OUT.
    arguments.replaceInStrings(QRegularExpression("^SRC$"), source_);
    arguments.replaceInStrings(QRegularExpression("^OUT$"), Out("out.mp3"));

    const Outcome slice = Slice(arguments);

    QCOMPARE(slice.exitCode, exitCode);
    if (!message.isEmpty())
        QCOMPARE(slice.err.section('\n', 0, 0), message);
    QCOMPARE(TrackFiles(), QStringList());
}

void TestSliceCommand::refusesToReplaceTheSource() {
    // Track 2's name is made a symbolic link to the source, so writing track 2 would overwrite the
    // source.
    QVERIFY(QFile::link(source_, Out("out2.mp3")));

    const Outcome slice = Slice({source_, Out("out.mp3"), "00:05", "--to-end"});

    QCOMPARE(slice.exitCode, 1);
    QVERIFY2(slice.err.startsWith("varnock-cli: Track file"), qPrintable(slice.err));
    // Only the link is listed: the refusal comes before track 1 is written, and the source's bytes
    // stay as they were.
    QCOMPARE(TrackFiles(), QStringList{"out2.mp3"});
    QVERIFY(SourceFixture::Read(source_) == sourceBytes_);
}

void TestSliceCommand::toEndAddsNothingWithoutTimeLeft() {
    const QString length = QString::fromStdString(SecsToTime(sourceInfo_.Length));

    // The second finish is the source's whole length, so --to-end has no time left for a third
    // track.
    const Outcome slice = Slice({source_, Out("out.mp3"), "00:05", length, "--to-end"});

    QCOMPARE(slice.exitCode, 0);
    QCOMPARE(TrackFiles(), (QStringList{"out1.mp3", "out2.mp3"}));
}

void TestSliceCommand::progressLineOnATerminal() {
    // script(1) gives the command a terminal for its standard error.
    const QString command =
        QString("%1 slice %2 %3 00:05 --to-end").arg(VARNOCK_CLI, source_, Out("out.mp3"));
    // script -q suppresses its own messages, -e returns the command's exit code, -c gives the
    // command, and /dev/null takes the transcript; what the command writes to the terminal arrives
    // on script's standard output.
    const Outcome slice = Run("script", {"-qec", command, "/dev/null"});

    QCOMPARE(slice.exitCode, 0);
    QVERIFY2(slice.out.contains("track 1 of 2, "), qPrintable(slice.out));
    QVERIFY2(slice.out.contains("track 2 of 2, 100%"), qPrintable(slice.out));
    QCOMPARE(TrackFiles(), (QStringList{"out1.mp3", "out2.mp3"}));
}

void TestSliceCommand::interruptStopsAndKeepsWhatWasWritten() {
    // Track 1 is a FIFO that this test drains, and far longer than what the file layer holds
    // back before writing: the run cannot finish track 1 before the test has read from it, so
    // Ctrl+C surely comes during that track.
    const QByteArray big =
        SourceFixture::Build({.AudioBytes = 64000000, .ID3v1 = SourceFixture::Tag::Text});
    const QString bigSource = Out("big.mp3");
    QVERIFY(SourceFixture::Write(bigSource, big));
    const QString fifo = Out("out1.mp3");
    QCOMPARE(::mkfifo(qPrintable(fifo), 0600), 0);
    // O_NONBLOCK lets the open succeed before any writer exists and keeps each read from blocking
    // the loop.
    const int fd = ::open(qPrintable(fifo), O_RDONLY | O_NONBLOCK);
    QVERIFY(fd >= 0);

    QProcess cli;
    // Without --to-end the run makes just two tracks.
    cli.start(VARNOCK_CLI, {"slice", bigSource, Out("out.mp3"), "60:00", "62:00"});
    QVERIFY(cli.waitForStarted());

    QByteArray received;
    bool interrupted = false;
    bool writerDone = false;
    QDeadlineTimer deadline(60000);
    char chunk[65536];
    // Each turn waits up to 50 ms for data, then drains what is there; SIGINT is sent once, at the
    // first bytes received.
    while (!writerDone && !deadline.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 50);
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            received.append(chunk, n);
            if (!interrupted) {
                QCOMPARE(::kill(cli.processId(), SIGINT), 0);
                interrupted = true;
            }
        }
        // Before the first bytes, 0 only means that the writer has not opened the FIFO yet.
        writerDone = n == 0 && interrupted;
    }
    ::close(fd);

    QVERIFY2(writerDone, "the run did not finish track 1 after Ctrl+C");
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    // 130 is 128 plus SIGINT's number 2, the code the program uses for a run stopped by Ctrl+C.
    QCOMPARE(cli.exitCode(), 130);
    // Even a track cut short by Ctrl+C ends with the source's 128-byte tag.
    QVERIFY(received.endsWith(big.right(128)));
    const qint64 copied = received.size() - 128;
    // The copied part is whole 4,180-byte blocks: ten frames of 418 bytes each.
    QVERIFY(copied > 0 && copied % 4180 == 0);
    // 3,600 s at 16,000 bytes per second is the full length of track 1.
    QVERIFY2(copied < 3600 * 16000, "track 1 was not cut short");
    QVERIFY(received.left(copied) == big.left(copied));
    // Track 2 was never started.
    QVERIFY(!QFile::exists(Out("out2.mp3")));
}

// Creates a QCoreApplication without a GUI for the QProcess runs.
QTEST_GUILESS_MAIN(TestSliceCommand)
#include "tst_slicecommand.moc"

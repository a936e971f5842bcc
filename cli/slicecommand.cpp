/*
 * Runs the slice command. It checks the arguments, reads the source's analysis, turns the typed
 * finish times into the list the slicer takes, and then calls RunSlice with a progress observer.
 * StopOnInterrupt installs a SIGINT handler that only sets a flag. ProgressLine reports progress
 * on standard error and hands that flag back to the slicer through StopRequested, so Ctrl+C ends
 * the run between blocks. Any failure while checking or running ends as one message and
 * kExitFailure.
 */
#include "slicecommand.h"

#include "commandline.h"
#include "errorreport.h"
#include "exitcodes.h"
#include "mp3info.h"
#include "slicerun.h"

#include <QFile>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Written by the signal handler and read by ProgressLine; volatile sig_atomic_t is the type a
// handler may portably write.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
    // The handler only sets the flag, because it must not run the non-async-signal-safe code used
    // elsewhere.
    stopRequested = 1;
}

// For as long as it lives, Ctrl+C asks the run to stop as the Stop button does.
class StopOnInterrupt {
public:
    StopOnInterrupt() {
        // Cleared so that a request left over from an earlier guard does not stop this run at
        // once.
        stopRequested = 0;
        struct sigaction action {};
        action.sa_handler = RequestStop;
        sigemptyset(&action.sa_mask);
        // sa_flags stays zero, so there is no SA_RESTART: blocking calls interrupted by Ctrl+C
        // fail with EINTR, which the file code retries. The old handling is kept for the
        // destructor.
        sigaction(SIGINT, &action, &previous_);
    }
    // Puts back the previous SIGINT handling once the run is over.
    ~StopOnInterrupt() { sigaction(SIGINT, &previous_, nullptr); }
    StopOnInterrupt(const StopOnInterrupt&) = delete;
    StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

private:
    struct sigaction previous_ {};
};

// "track k of N, P%" (P of the source) on one terminal line, rewritten when it changes. The
// text never gets shorter, so a carriage return is all the rewriting needs.
class ProgressLine : public SliceObserver {
public:
    explicit ProgressLine(bool shown) : shown_(shown) {}
    ~ProgressLine() override {
        if (written_)
            std::fputc('\n', stderr);
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Called for each copied block; the line is rewritten only when the track or the whole
    // percentage changes, which keeps terminal writes few.
    void BlockCopied(const SliceProgress& p) override {
        if (!shown_)
            return;
        const auto percent = static_cast<int>(
            p.SourceSize > 0 ? std::min<std::int64_t>(100, p.SourcePosition * 100 / p.SourceSize)
                             : 100);
        // Because of written_, the first call always prints, even when it matches the initial
        // track 0 at 0%.
        if (written_ && p.Track == track_ && percent == percent_)
            return;
        track_ = p.Track;
        percent_ = percent;
        written_ = true;
        // The line is ended only by the destructor, and only when something was written.
        std::fprintf(stderr, "\rtrack %d of %d, %d%%", p.Track, p.TrackCount, percent);
    }
    // The slicer polls this between blocks; it reflects Ctrl+C whether or not progress is shown.
    bool StopRequested() override { return stopRequested != 0; }

private:
    // This is false when standard error is not a terminal, where carriage-return rewrites would
    // fill a log with partial lines.
    bool shown_;
    bool written_ = false;
    std::int32_t track_ = 0;
    int percent_ = 0;
};

// A finish time that the track list would refuse, with the track list's message.
class EFinishRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The finish times as the track list takes them: each with a colon, later than the one before
// and not past the source's length. toEnd adds a last track up to the length, as Done's Yes
// does, when time is left.
std::vector<std::string> CheckedFinishes(const QStringList& typed, bool toEnd,
                                         std::int32_t length) {
    std::vector<std::string> finishes;
    // Each finish is compared with the one before it; the first track starts at 00:00.
    std::string lastFinish = "00:00";
    const auto add = [&](const std::string& text) {
        // A text without a colon is refused before TimeToSecs sees it.
        if (text.find(':') == std::string::npos)
            throw EFinishRefused("Please enter a time, in the format of MM:SS");
        const std::int64_t finish = TimeToSecs(text);
        const std::int64_t start = TimeToSecs(lastFinish);
        // Equal or earlier times are refused, so each track lasts at least a second: "01:00"
        // followed by "01:00" fails on the second one.
        if (finish - start <= 0)
            throw EFinishRefused("That time you have entered has already passed.");
        // A finish exactly at the source's length is allowed.
        if (finish > length)
            throw EFinishRefused("Oops, This source track is only: " + SecsToTime(length));
        finishes.push_back(text);
        lastFinish = text;
    };
    for (const QString& text : typed)
        add(text.toStdString());
    // The extra last track is added only when the last finish stops short of the length; if it
    // equals the length, nothing is added.
    if (toEnd && length - TimeToSecs(lastFinish) != 0)
        add(SecsToTime(length));
    return finishes;
}

std::string LocalPath(const QString& path) {
    // The path as local file-name bytes, which the slicer and the file code open by std::string.
    return QFile::encodeName(path).toStdString();
}

} // namespace

int RunSliceCommand(const QStringList& arguments) {
    const QString command = QStringLiteral("slice");
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Cuts SOURCE into numbered tracks as the Slice button does, each ending at its FINISH\n"
        "time (mm:ss). Track k goes to OUTPUT less its last four characters, then k and \".mp3\"\n"
        "(out.mp3 gives out1.mp3, out2.mp3, ...). Every track but the last ends with the\n"
        "source's ID3v1 tag, if it has one. Ctrl+C stops after the current block and keeps the\n"
        "files written so far. Put -- before a FINISH that begins with \"-\"."));
    const QCommandLineOption noId3(QStringLiteral("no-id3"),
                                   QStringLiteral("Do not end the tracks with the source's "
                                                  "ID3v1 tag."));
    const QCommandLineOption toEnd(QStringLiteral("to-end"),
                                   QStringLiteral("Add a last track up to the end of the source, "
                                                  "as the track list's Done does."));
    parser.addOptions({noId3, toEnd});
    parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("The MP3 file to cut."));
    parser.addPositionalArgument(QStringLiteral("OUTPUT"),
                                 QStringLiteral("The output name the track files are named by."));
    parser.addPositionalArgument(QStringLiteral("FINISH"),
                                 QStringLiteral("The finish time of each track, in order."),
                                 QStringLiteral("FINISH..."));
    if (const std::optional<int> status = ParseCommand(
            parser, command, QStringLiteral("[--no-id3] [--to-end] SOURCE OUTPUT FINISH..."),
            arguments))
        return *status;
    const QStringList positional = parser.positionalArguments();
    // Fewer than two positional arguments cannot name both SOURCE and OUTPUT.
    if (positional.size() < 2)
        return UsageError(command, QStringLiteral("SOURCE and OUTPUT are needed"));
    // Two arguments are enough only with --to-end, which can supply the single track itself.
    if (positional.size() == 2 && !parser.isSet(toEnd))
        return UsageError(command, QStringLiteral("no FINISH given (nor --to-end)"));

    try {
        SliceJob job;
        job.SourcePath = LocalPath(positional[0]);
        job.OutputName = LocalPath(positional[1]);
        job.PreserveID3 = !parser.isSet(noId3);
        // The source is read before the finishes are checked, because the checks need its length;
        // a failed read ends in the catch below.
        job.Source = ReadMP3Info(job.SourcePath);
        job.FinishTexts =
            CheckedFinishes(positional.mid(2), parser.isSet(toEnd), job.Source.Length);
        // This happens with --to-end and no FINISH when the source's length is zero: no finish was
        // typed and none is added.
        if (job.FinishTexts.empty())
            throw EFinishRefused("The source has no time left for a track");

        // The guard and the progress line live only for the run; unwinding destroys them before
        // the catch, so the progress line is ended before an error message is printed.
        const StopOnInterrupt stopOnInterrupt;
        ProgressLine progress(isatty(STDERR_FILENO) == 1);
        // A stopped run keeps the tracks written so far.
        return RunSlice(job, progress) == SliceOutcome::Stopped ? kExitStopped : kExitSuccess;
    } catch (const std::exception& error) {
        // Here the message is read in the local 8-bit encoding, unlike info's Latin-1.
        PrintError(WithFullStop(QString::fromLocal8Bit(error.what())));
        return kExitFailure;
    }
}

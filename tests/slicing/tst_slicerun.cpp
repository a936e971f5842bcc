// Slicing runs on synthetic sources: where the cuts fall, the appended tag, stopping, failures.
#include "slicerun.h"
#include "sourcefixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Which observer callback an Event records.
enum class Call { RunStarting, TrackStarting, BlockStarting, BlockCopied };

struct Event {
    Call call;
    SliceProgress progress;
};

// Records every call; OnBlockStarting stands for whatever a window does while it pumps events.
class RecordingObserver : public SliceObserver {
public:
    std::vector<Event> events;
    // Lets a test act in the middle of a run, such as setting stop or renaming the output folder.
    std::function<void(const SliceProgress&)> onBlockStarting;
    // Returned by StopRequested.
    bool stop = false;

    void RunStarting(const SliceProgress& p) override { events.push_back({Call::RunStarting, p}); }
    void TrackStarting(const SliceProgress& p) override {
        events.push_back({Call::TrackStarting, p});
    }
    void BlockStarting(const SliceProgress& p) override {
        events.push_back({Call::BlockStarting, p});
        if (onBlockStarting)
            onBlockStarting(p);
    }
    void BlockCopied(const SliceProgress& p) override { events.push_back({Call::BlockCopied, p}); }
    bool StopRequested() override { return stop; }

    std::vector<SliceProgress> Calls(Call call) const {
        std::vector<SliceProgress> found;
        for (const Event& e : events)
            if (e.call == call)
                found.push_back(e.progress);
        return found;
    }
    // The last BlockCopied of each track, in track order.
    std::vector<SliceProgress> TrackEnds() const {
        std::vector<SliceProgress> ends;
        for (const SliceProgress& p : Calls(Call::BlockCopied)) {
            // Consecutive calls for the same track replace the entry; a track without any copied
            // block gets no entry, so an index equals a track's place only when every earlier
            // track copied a block.
            if (!ends.empty() && ends.back().Track == p.Track)
                ends.back() = p;
            else
                ends.push_back(p);
        }
        return ends;
    }
};

// Counts this process's open descriptors on Linux; the listing's own descriptor shows up in every
// count alike, so before and after can be compared.
int OpenFileCount() {
    return QDir("/proc/self/fd")
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

QByteArray AppendedTag(const QByteArray& source) {
    // An ID3v1 tag is the last 128 bytes of the file.
    return source.right(128);
}

// The cuts listed next are the 10 s offsets rounded up to whole blocks: 160,000 / 4,180 is 38.3,
// so 39 blocks end at 163,020; 320,000 needs 77 blocks, ending at 321,860.
const QStringList kFinishes5{"00:10", "00:20", "00:30", "00:40", "00:50"};
// Cuts of kFinishes5 in a 128 kbit/s source with frames of 418 bytes (blocks of 4,180).
const std::vector<qint64> kCuts5{0, 163020, 321860, 480700, 643720, 802560};

} // namespace

// Lets QFETCH read the Tag column.
Q_DECLARE_METATYPE(SourceFixture::Tag)

class TestSliceRun : public QObject {
    Q_OBJECT

private slots:
    void init();
    void workedExample();
    void appendedTag_data();
    void appendedTag();
    void stop_data();
    void stop();
    void lastEndOffsetPastSourceEnd();
    void endOffsetEqualToPosition();
    void lowRateOneSecondTracks();
    void cutsCountFromFirstFrame();
    void failures_data();
    void failures();
    void sourceNeverReplaced_data();
    void sourceNeverReplaced();

private:
    QString Path(const QString& name) const { return dir_->filePath(name); }
    QString TrackPath(int track) const { return Path(QString("out%1.mp3").arg(track)); }
    // QVERIFY cannot return from a function that returns a value, so a failed write aborts the
    // whole test program with qFatal.
    QByteArray MakeSource(const SourceFixture::Layout& layout, const QString& name = "source.mp3");
    SliceJob Job(const QStringList& finishes, bool preserve, const QString& source = "source.mp3",
                 const QString& output = "out.mp3") const;
    void VerifyTrack(const QString& path, const QByteArray& expected) const;

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSliceRun::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

QByteArray TestSliceRun::MakeSource(const SourceFixture::Layout& layout, const QString& name) {
    const QByteArray bytes = SourceFixture::Build(layout);
    if (!SourceFixture::Write(Path(name), bytes))
        qFatal("cannot write %s", qPrintable(Path(name)));
    return bytes;
}

SliceJob TestSliceRun::Job(const QStringList& finishes, bool preserve, const QString& source,
                           const QString& output) const {
    SliceJob job;
    job.SourcePath = Path(source).toStdString();
    job.OutputName = Path(output).toStdString();
    for (const QString& f : finishes)
        job.FinishTexts.push_back(f.toStdString());
    job.PreserveID3 = preserve;
    // The source is analysed here, when the job is built, so a test can change the file afterwards
    // and the run still uses this analysis.
    job.Source = ReadMP3Info(job.SourcePath);
    return job;
}

void TestSliceRun::VerifyTrack(const QString& path, const QByteArray& expected) const {
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QByteArray actual = SourceFixture::Read(path);
    // Sizes first, for a readable failure before the full byte comparison.
    QCOMPARE(actual.size(), expected.size());
    QVERIFY2(actual == expected, qPrintable(path + " differs"));
}

void TestSliceRun::workedExample() {
    const QByteArray source = MakeSource({.AudioBytes = 400000});
    // An existing file of a track's name is replaced, not written into.
    QVERIFY(SourceFixture::Write(TrackPath(1), QByteArray(500000, 'x')));
    SliceJob job = Job({"00:10", "00:20"}, true);
    QCOMPARE(job.Source.FrameLength, 418);
    RecordingObserver observer;
    const int openBefore = OpenFileCount();

    QCOMPARE(RunSlice(job, observer), SliceOutcome::Completed);

    QCOMPARE(OpenFileCount(), openBefore);
    // 39 blocks of 4,180 bytes; the existing 500,000-byte file is fully replaced.
    VerifyTrack(TrackPath(1), source.mid(0, 163020));
    VerifyTrack(TrackPath(2), source.mid(163020, 158840));
    QVERIFY(!QFile::exists(TrackPath(3)));

    QCOMPARE(observer.events.front().call, Call::RunStarting);
    QCOMPARE(observer.events.front().progress.SourceSize, 400000);
    const auto tracks = observer.Calls(Call::TrackStarting);
    QCOMPARE(tracks.size(), 2u);
    // TrackMaximum is the distance to the aimed offset, 160,000, not rounded to blocks.
    QCOMPARE(tracks[0].TrackMaximum, 160000);
    // 320,000 − 163,020: from the real start of track 2 to its aimed end.
    QCOMPARE(tracks[1].TrackMaximum, 156980);
    QCOMPARE(tracks[1].SourcePosition, 163020);

    // Each block: the window's turn before the read, then the counts after the write.
    int blocks[3] = {};
    for (std::size_t i = 1; i < observer.events.size(); ++i) {
        const Event& e = observer.events[i];
        if (e.call != Call::BlockCopied)
            continue;
        const Event& before = observer.events[i - 1];
        QCOMPARE(before.call, Call::BlockStarting);
        QCOMPARE(before.progress.Track, e.progress.Track);
        QCOMPARE(e.progress.TrackCount, 2);
        // Each block moves the source position by exactly one block.
        QCOMPARE(e.progress.SourcePosition - before.progress.SourcePosition, 4180);
        // Indexed by track number, so blocks[0] stays unused.
        ++blocks[e.progress.Track];
    }
    // 39 × 4,180 = 163,020 and 38 × 4,180 = 158,840, the two tracks' sizes.
    QCOMPARE(blocks[1], 39);
    QCOMPARE(blocks[2], 38);
    QCOMPARE(observer.TrackEnds()[1].TrackPosition, 158840);
}

void TestSliceRun::appendedTag_data() {
    QTest::addColumn<SourceFixture::Tag>("tag");
    QTest::addColumn<bool>("preserve");
    QTest::addColumn<QStringList>("finishes");
    QTest::addColumn<bool>("appended");

    using SourceFixture::Tag;
    const QStringList three{"00:10", "00:20", "00:30"};
    QTest::newRow("tagged, preserve") << Tag::Text << true << three << true;
    // A ZeroBytes tag is appended just like a text tag.
    QTest::newRow("tag of zero bytes, preserve") << Tag::ZeroBytes << true << three << true;
    QTest::newRow("untagged, preserve") << Tag::None << true << three << false;
    QTest::newRow("tagged, no preserve") << Tag::Text << false << three << false;
    // The only track is also the last one, which gets nothing appended.
    QTest::newRow("one track, tagged, preserve")
        << Tag::Text << true << QStringList{"00:10"} << false;
}

void TestSliceRun::appendedTag() {
    QFETCH(SourceFixture::Tag, tag);
    QFETCH(bool, preserve);
    QFETCH(QStringList, finishes);
    QFETCH(bool, appended);
    const QByteArray source = MakeSource({.AudioBytes = 500000, .ID3v1 = tag});
    RecordingObserver observer;

    QCOMPARE(RunSlice(Job(finishes, preserve), observer), SliceOutcome::Completed);

    const int n = static_cast<int>(finishes.size());
    for (int k = 1; k <= n; ++k) {
        QByteArray expected = source.mid(kCuts5[k - 1], kCuts5[k] - kCuts5[k - 1]);
        // The last track gets no copy of the tag; here it ends at 480,700, well before the
        // source's own tag.
        if (appended && k < n)
            expected += AppendedTag(source);
        VerifyTrack(TrackPath(k), expected);
    }
}

void TestSliceRun::stop_data() {
    QTest::addColumn<int>("stopTrack");
    QTest::addColumn<int>("stopBlock"); // the block during whose window turn Stop is pressed
    QTest::addColumn<bool>("tagOnStopped");

    QTest::newRow("track 3 of 5") << 3 << 5 << true;
    QTest::newRow("first block of track 1") << 1 << 1 << true;
    QTest::newRow("last track") << 5 << 2 << false;
}

void TestSliceRun::stop() {
    QFETCH(int, stopTrack);
    QFETCH(int, stopBlock);
    QFETCH(bool, tagOnStopped);
    const QByteArray source = MakeSource({.AudioBytes = 900000, .ID3v1 = SourceFixture::Tag::Text});
    RecordingObserver observer;
    observer.onBlockStarting = [&](const SliceProgress& p) {
        // The stopBlock-th block of a track starts at (stopBlock − 1) × 4,180: block 5 at 16,720.
        if (p.Track == stopTrack && p.TrackPosition == (stopBlock - 1) * 4180)
            observer.stop = true;
    };
    const int openBefore = OpenFileCount();

    QCOMPARE(RunSlice(Job(kFinishes5, true), observer), SliceOutcome::Stopped);

    QCOMPARE(OpenFileCount(), openBefore);
    for (int k = 1; k < stopTrack; ++k)
        VerifyTrack(TrackPath(k),
                    source.mid(kCuts5[k - 1], kCuts5[k] - kCuts5[k - 1]) + AppendedTag(source));
    // The block under way when Stop came is still written.
    QByteArray cutShort = source.mid(kCuts5[stopTrack - 1], stopBlock * 4180);
    // The stopped track gets the tag too, except when it is the last track, which never gets one.
    if (tagOnStopped)
        cutShort += AppendedTag(source);
    VerifyTrack(TrackPath(stopTrack), cutShort);
    for (int k = stopTrack + 1; k <= 5; ++k)
        QVERIFY(!QFile::exists(TrackPath(k)));
    // No track is started after the stop.
    QCOMPARE(observer.Calls(Call::TrackStarting).size(), std::size_t(stopTrack));
}

void TestSliceRun::lastEndOffsetPastSourceEnd() {
    // 200,000 audio bytes and a 128-byte tag: 200,128 bytes, which ends before the 20 s cut at
    // 321,860.
    const QByteArray source = MakeSource({.AudioBytes = 200000, .ID3v1 = SourceFixture::Tag::Text});
    RecordingObserver observer;

    QCOMPARE(RunSlice(Job({"00:10", "00:20", "00:30", "00:40"}, true), observer),
             SliceOutcome::Completed);

    const QByteArray tag = AppendedTag(source);
    VerifyTrack(TrackPath(1), source.mid(0, 163020) + tag);
    // The rest of the source, its own tag included.
    VerifyTrack(TrackPath(2), source.mid(163020) + tag);
    // Track 3 starts past the source's end, so it holds nothing but the appended tag.
    VerifyTrack(TrackPath(3), tag);
    // Track 4 is the last one and gets no tag, so it stays empty.
    VerifyTrack(TrackPath(4), QByteArray());

    const auto ends = observer.TrackEnds();
    QCOMPARE(ends[1].SourcePosition, source.size());
    // Track 2 ended before reaching its aimed size.
    QVERIFY(ends[1].TrackPosition < ends[1].TrackMaximum);
    QCOMPARE(ends[3].SourcePosition, ends[3].SourceSize);
}

void TestSliceRun::endOffsetEqualToPosition() {
    // Frames of 384 bytes: 6 s at 128 kbit/s are exactly 25 blocks.
    const QByteArray source =
        MakeSource({.Header = SourceFixture::kHeader128k48, .AudioBytes = 200000});
    RecordingObserver observer;

    // The second finish repeats the first, so track 2 aims at no bytes at all.
    QCOMPARE(RunSlice(Job({"0:06", "0:06", "0:07"}, false), observer), SliceOutcome::Completed);

    VerifyTrack(TrackPath(1), source.mid(0, 96000));
    // Even with TrackMaximum 0, track 2 gets one block of 3,840 bytes.
    VerifyTrack(TrackPath(2), source.mid(96000, 3840));
    // 7 s is 112,000 bytes; 112,000 − 99,840 = 12,160 needs 4 blocks, 15,360 bytes.
    VerifyTrack(TrackPath(3), source.mid(99840, 15360));
    const auto tracks = observer.Calls(Call::TrackStarting);
    QCOMPARE(tracks[1].TrackMaximum, 0);
    QCOMPARE(tracks[2].TrackMaximum, 112000 - 99840);
}

void TestSliceRun::lowRateOneSecondTracks() {
    // 8 kbit/s at 8,000 Hz: a block of 1,440 bytes holds more than a second, so the one-second
    // tracks after an overshoot begin past their own end offset.
    const QByteArray source =
        MakeSource({.Header = SourceFixture::kHeader8k8, .AudioBytes = 20000});
    SliceJob job = Job({"0:03", "0:04", "0:05", "0:10"}, false);
    QCOMPARE(job.Source.FrameLength, 144);
    RecordingObserver observer;

    QCOMPARE(RunSlice(job, observer), SliceOutcome::Completed);

    // 3 s is 3,000 bytes; 3,000 / 1,440 rounds up to 3 blocks, 4,320 bytes.
    VerifyTrack(TrackPath(1), source.mid(0, 4320));
    // Track 2 starts at 4,320, past its 4,000-byte aim, so its maximum is 0 and it gets the one
    // block.
    VerifyTrack(TrackPath(2), source.mid(4320, 1440));
    // Track 3 starts at 5,760, past its 5,000-byte aim, and also gets one block.
    VerifyTrack(TrackPath(3), source.mid(5760, 1440));
    // 10,000 − 7,200 = 2,800 bytes need 2 blocks, 2,880 bytes.
    VerifyTrack(TrackPath(4), source.mid(7200, 2880));
    const auto tracks = observer.Calls(Call::TrackStarting);
    QCOMPARE(tracks.size(), 4u);
    QCOMPARE(tracks[0].TrackMaximum, 3000);
    QCOMPARE(tracks[1].TrackMaximum, 0);
    QCOMPARE(tracks[2].TrackMaximum, 0);
    QCOMPARE(tracks[3].TrackMaximum, 10000 - 7200);
}

void TestSliceRun::cutsCountFromFirstFrame() {
    // A 500 KB ID3v2 tag in front: counted from byte 0 every cut would fall about 31 s early.
    const QByteArray source = MakeSource({.AudioBytes = 400000, .ID3v2Payload = 500000});
    SliceJob job = Job({"00:10", "00:20"}, false);
    // A 10-byte ID3v2 header plus the 500,000-byte payload.
    QCOMPARE(job.Source.AudioStart, 500010);
    RecordingObserver observer;

    QCOMPARE(RunSlice(job, observer), SliceOutcome::Completed);

    // First block boundaries at or after 660,010 and 820,010.
    VerifyTrack(TrackPath(1), source.mid(0, 660440));
    // 820,010 rounds up to 197 × 4,180 = 823,460, leaving 163,020 bytes for track 2.
    VerifyTrack(TrackPath(2), source.mid(660440, 163020));
    // Track 1 keeps the ID3v2 tag in front of the audio.
    QVERIFY(SourceFixture::Read(TrackPath(1)).startsWith("ID3"));
}

enum class Failure {
    SourceGone,
    OutputFolderMissing,
    OutputFolderGoneAfterTrack1,
    DiskFullAtClose,
    DiskFullMidTrack,
    ConversionError
};
Q_DECLARE_METATYPE(Failure)

void TestSliceRun::failures_data() {
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QStringList>("finishes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("completeTracks");

    const QStringList two{"00:10", "00:20"};
    QTest::newRow("source gone after analysis")
        << Failure::SourceGone << two << "File not found" << 0;
    QTest::newRow("output folder missing")
        << Failure::OutputFolderMissing << two << "File not found" << 0;
    QTest::newRow("output folder gone after track 1")
        << Failure::OutputFolderGoneAfterTrack1 << two << "File not found" << 1;
    QTest::newRow("disk full when track 2 closes")
        << Failure::DiskFullAtClose << two << "Disk full" << 1;
    // Aiming at 2:00 (1,920,000 bytes) makes track 2 about 1,760,000 bytes long, far longer than
    // in the row before.
    QTest::newRow("disk full in a long track 2")
        << Failure::DiskFullMidTrack << QStringList{"00:10", "02:00"} << "Disk full" << 1;
    QTest::newRow("conversion error in track 2")
        << Failure::ConversionError << QStringList{"00:10", "4:x"}
        << "'x' is not a valid integer value" << 1;
}

void TestSliceRun::failures() {
    QFETCH(Failure, failure);
    QFETCH(QStringList, finishes);
    QFETCH(QString, message);
    QFETCH(int, completeTracks);
    const QByteArray source = MakeSource({.AudioBytes = 2100000});
    // A folder prefix on the output name puts the tracks in a folder of their own.
    QString folder = "";
    if (failure == Failure::OutputFolderMissing)
        folder = "missing/";
    if (failure == Failure::OutputFolderGoneAfterTrack1) {
        folder = "sub/";
        QVERIFY(QDir(dir_->path()).mkdir("sub"));
    }
    // The job is built before the source is removed, so its analysis succeeds and the run fails
    // later.
    SliceJob job = Job(finishes, true, "source.mp3", folder + "out.mp3");
    RecordingObserver observer;
    if (failure == Failure::SourceGone)
        QVERIFY(QFile::remove(Path("source.mp3")));
    if (failure == Failure::DiskFullAtClose || failure == Failure::DiskFullMidTrack)
        QVERIFY(QFile::link("/dev/full", TrackPath(2)));
    QString track1 = TrackPath(1);
    if (failure == Failure::OutputFolderGoneAfterTrack1) {
        track1 = Path("moved/out1.mp3");
        // The folder is moved once track 1's file is open: track 1 is finished inside the moved
        // folder, and track 2 is then opened under a folder that no longer exists.
        observer.onBlockStarting = [&](const SliceProgress& p) {
            if (p.Track == 1 && p.TrackPosition == 0)
                QDir(dir_->path()).rename("sub", "moved");
        };
    }
    const int openBefore = OpenFileCount();

    QString caught;
    try {
        RunSlice(job, observer);
    } catch (const std::exception& error) {
        caught = QString::fromStdString(error.what());
    }

    QCOMPARE(caught, message);
    QCOMPARE(OpenFileCount(), openBefore);
    // The complete track 1 holds no appended tag because this source has none.
    if (completeTracks == 1)
        VerifyTrack(track1, source.mid(0, 163020));
    else
        QVERIFY(!QFile::exists(track1));
    if (failure == Failure::ConversionError)
        QVERIFY(!QFile::exists(TrackPath(2)));
}

void TestSliceRun::sourceNeverReplaced_data() {
    QTest::addColumn<QString>("sourceName");
    QTest::addColumn<QString>("alias"); // another name for the source, made before the run
    QTest::addColumn<QString>("aliasKind");
    QTest::addColumn<QString>("outputName");

    QTest::newRow("symbolic link") << "source.mp3"
                                   << "link1.mp3"
                                   << "symlink"
                                   << "link.mp3";
    QTest::newRow("hard link") << "source.mp3"
                               << "hard1.mp3"
                               << "hardlink"
                               << "hard.mp3";
    // The source is x1.mp3, and the output "./x.mp3" makes track 1 the same file under another
    // spelling.
    QTest::newRow("other spelling") << "x1.mp3"
                                    << ""
                                    << ""
                                    << "./x.mp3";
    // Track 2 of x.mp3 is the source, so the check must cover every track, not just the first.
    QTest::newRow("second track") << "x2.mp3"
                                  << ""
                                  << ""
                                  << "x.mp3";
}

void TestSliceRun::sourceNeverReplaced() {
    QFETCH(QString, sourceName);
    QFETCH(QString, alias);
    QFETCH(QString, aliasKind);
    QFETCH(QString, outputName);
    const QByteArray source = MakeSource({.AudioBytes = 400000}, sourceName);
    if (aliasKind == "symlink")
        QVERIFY(QFile::link(Path(sourceName), Path(alias)));
    if (aliasKind == "hardlink")
        QCOMPARE(::link(qPrintable(Path(sourceName)), qPrintable(Path(alias))), 0);
    const QStringList before = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::System);
    RecordingObserver observer;

    // The refusal comes before any file is touched and before any observer call.
    QVERIFY_THROWS_EXCEPTION(
        ESliceRefused, RunSlice(Job({"00:10", "00:20"}, true, sourceName, outputName), observer));

    // The folder must hold exactly the same entries as before the run.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::System), before);
    QVERIFY(SourceFixture::Read(Path(sourceName)) == source);
    QVERIFY(observer.events.empty());
}

QTEST_APPLESS_MAIN(TestSliceRun)
#include "tst_slicerun.moc"

// The progress dialog: slicing runs started from the main window, stopped, and failing, driven
// through the seams and from inside the run's event pump.
#include "guitest.h"

#include "../slicing/sourcefixture.h"
#include "filedialogs.h"
#include "forms.h"
#include "gauge.h"
#include "mainform.h"
#include "messages.h"
#include "runsplitform.h"
#include "splitinfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <functional>
#include <memory>
#include <vector>

using GuiTest::ChooseOutput;
using GuiTest::OpenSource;
using GuiTest::Sandbox;

namespace {

// Five finishes ten seconds apart give five tracks. The last track ends at 00:50, so the rest of
// the 56 s source goes into no track.
const QStringList kFinishes5{"00:10", "00:20", "00:30", "00:40", "00:50"};
// Where kFinishes5 cuts a 128 kbit/s source with frames of 418 bytes (blocks of 4,180).
const std::vector<qint64> kCuts5{0, 163020, 321860, 480700, 643720, 802560};
// Every cut is a whole number of blocks, for example 163020 = 39 × 4180 and 802560 = 192 × 4180.
// The run lets the event pump run once per block it copies.
constexpr qint64 kBlock = 4180;

// Runs a function each time the run lets the windows dispatch their events: a zero timer
// fires once per pass of the event pump.
class PumpSpy {
public:
    // The timer starts at once and lives only as long as the spy, so a spy scoped around one Slice
    // call records only that run's passes.
    explicit PumpSpy(std::function<void()> onPump) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, onPump);
        timer_.start();
    }

private:
    // Held by value, so destroying the spy destroys the timer and stops the callbacks before the
    // test reads what they collected.
    QTimer timer_;
};

// The dialog and the main window as one message or pump saw them.
struct WindowState {
    bool dialogVisible = false;
    bool mainEnabled = false;
    QString caption;
    bool stopped = false;

    // Reads the globals RunSplitForm, MainForm and Stopped at the moment of the call, so a
    // snapshot taken in a message hook or a pump pass shows what the user would see then.
    static WindowState Now() {
        return {RunSplitForm->isVisible(), MainForm->isEnabled(), RunSplitForm->Button1->text(),
                Stopped};
    }
};

// Counts the process's open descriptors through /proc/self/fd, which Linux provides. Comparing the
// count before and after a run shows whether the run closed every file it opened.
int OpenFileCount() {
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

// Types each finish into the track list dialog, as the user does.
void AddTracks(const QStringList& finishes) {
    // The Split Info button opens the track list dialog, and each finish typed and added becomes
    // one list line. Closing the dialog leaves the list in place for Slice to read.
    QTest::mouseClick(MainForm->Sliceinfo_btn, Qt::LeftButton);
    for (const QString& finish : finishes) {
        SplitInfoForm->NewTime->setText(finish);
        QTest::mouseClick(SplitInfoForm->add_btn, Qt::LeftButton);
    }
    SplitInfoForm->close();
}

void Slice() {
    QTest::mouseClick(MainForm->Slice_btn, Qt::LeftButton);
}

// The ID3v1 block as the run appends it to a track: the "TAG" marker followed by the fixture's raw
// tag fields.
QByteArray AppendedTag() {
    return QByteArray("TAG") + SourceFixture::TextTagRaw();
}

// Each value picks how failureIsShownOnceTheDialogHasClosed breaks the sandbox before the run.
enum class Failure { SourceGone, OutputFolderGone, DiskFull, ConversionError, WouldReplaceSource };

} // namespace

// Registers Failure with the meta-type system so that it can be a column type of QTest data rows.
Q_DECLARE_METATYPE(Failure)

class TestRunSplitForm : public QObject {
    Q_OBJECT

private:
    // Built in init and destroyed in cleanup, so each test function starts the program in a fresh
    // folder.
    std::unique_ptr<Sandbox> sandbox;
    QByteArray source; // the bytes of source.mp3

    // Path of track k in the sandbox; for example, Track(2) is out2.mp3 and Track(2, "x") is
    // x2.mp3.
    QString Track(int k, const QString& stem = QStringLiteral("out")) const {
        return sandbox->Path(QStringLiteral("%1%2.mp3").arg(stem).arg(k));
    }

    // A tagged source of 900,128 bytes (56 s) opened in the main window, an output name, and
    // the track list of the finishes.
    void Prepare(const QStringList& finishes, bool preserve,
                 const QString& sourceName = QStringLiteral("source.mp3"),
                 const QString& outputName = QStringLiteral("out.mp3")) {
        // 900000 audio bytes plus the 128-byte text tag make the 900128 bytes. The source member
        // keeps them so the tracks can be compared afterwards.
        source = SourceFixture::Build({.AudioBytes = 900000, .ID3v1 = SourceFixture::Tag::Text});
        QVERIFY(SourceFixture::Write(sandbox->Path(sourceName), source));
        OpenSource(sandbox->Path(sourceName));
        ChooseOutput(sandbox->Path(outputName));
        MainForm->PreserveID3->setChecked(preserve);
        AddTracks(finishes);
        // Opening, choosing and adding tracks must show no message; if one was shown, its text is
        // printed.
        const QList<ShownMessage> messages = MessageSeam::Log();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.value(0).Text));
        QCOMPARE(SplitInfoForm->SplitList->count(), finishes.size());
    }

    void VerifyTrack(const QString& path, const QByteArray& expected) const {
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const QByteArray actual = SourceFixture::Read(path);
        // Sizes are compared first so that a mismatch reports both lengths, not only a failed byte
        // comparison.
        QCOMPARE(actual.size(), expected.size());
        QVERIFY2(actual == expected, qPrintable(path + " differs"));
    }

    // Bytes of track k as cut from the source; for example, Cut(3) is source.mid(321860, 158840).
    QByteArray Cut(int k) const { return source.mid(kCuts5[k - 1], kCuts5[k] - kCuts5[k - 1]); }

    // The state that every finished, stopped or failed run leaves: dialog hidden, main window
    // enabled, button back to Start and Stopped set.
    void VerifyIdleAfterRun() const {
        QVERIFY(!RunSplitForm->isVisible());
        QVERIFY(MainForm->isEnabled());
        QCOMPARE(RunSplitForm->Button1->text(), QStringLiteral("&Start"));
        QVERIFY(Stopped);
    }

private slots:
    void init() {
        sandbox = std::make_unique<Sandbox>();
        // Stopped is a global that an earlier test's run leaves true, so it is reset here to keep
        // the tests independent.
        Stopped = false; // as at program start
        sandbox->StartProgram();
    }

    void cleanup() {
        sandbox.reset();
        // Tearing the sandbox down must close every top-level window the program made.
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void layout() {
        TRunSplitForm* form = RunSplitForm;
        QCOMPARE(form->windowTitle(), QStringLiteral("Slicing and dicing..."));
        QCOMPARE(form->size(), QSize(250, 120));
        // Equal minimum and maximum sizes fix the dialog at 250 × 120, so the user cannot resize
        // it.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        const Qt::WindowFlags flags = form->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(form->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(form->font().pixelSize(), 11);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The dialog is centred on the primary screen's available area.
        QCOMPARE(form->geometry().center(), screen.center());

        QCOMPARE(form->Button1->text(), QStringLiteral("&Start"));
        QCOMPARE(form->Button1->geometry(), QRect(88, 88, 75, 25));
        QCOMPARE(form->Label1->text(), QStringLiteral("Source Read:"));
        QCOMPARE(form->Label1->geometry(), QRect(8, 8, 236, 13));
        QCOMPARE(form->Label2->text(), QStringLiteral("Track Write:"));
        QCOMPARE(form->Label2->geometry(), QRect(8, 48, 236, 13));
        for (QLabel* label : {form->Label1, form->Label2})
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(form->SourceProgress->geometry(), QRect(48, 24, 153, 17));
        QCOMPARE(form->TrackProgress->geometry(), QRect(48, 64, 153, 17));
        for (TGauge* gauge : {form->SourceProgress, form->TrackProgress}) {
            QCOMPARE(gauge->ForeColor(), QColor(Qt::blue));
            QCOMPARE(gauge->MaxValue(), 100);
            QCOMPARE(gauge->Progress(), 0);
        }
        // No run has happened yet, so Stopped still holds its start value.
        QVERIFY(!Stopped);
    }

    void emptyTrackListIsRefused() {
        // With an empty track list the run never starts: one error with an OK button, no dialog,
        // and the track label and Stopped are left untouched.
        Slice();
        const QList<ShownMessage> messages = MessageSeam::Log();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).Kind, MessageKind::Error);
        QCOMPARE(messages.at(0).Buttons, TMsgDlgButtons::mbOK);
        QCOMPARE(messages.at(0).Text,
                 QStringLiteral("Please click the \"Split Info\" button to enter split times."));
        QVERIFY(!RunSplitForm->isVisible());
        QVERIFY(MainForm->isEnabled());
        QCOMPARE(RunSplitForm->Button1->text(), QStringLiteral("&Start"));
        QCOMPARE(RunSplitForm->Label2->text(), QStringLiteral("Track Write:"));
        QVERIFY(!Stopped);
    }

    void completedRun_data() {
        QTest::addColumn<bool>("preserve");
        QTest::newRow("preserve ID3") << true;
        QTest::newRow("no tag") << false;
    }

    // In the preserve row, tracks 1 to 4 end with the appended tag and track 5 is the bare cut. In
    // the other row all five tracks are bare cuts.
    void completedRun() {
        QFETCH(bool, preserve);
        Prepare(kFinishes5, preserve);
        const int openBefore = OpenFileCount();
        // One state is recorded per pump pass, and 802560 / 4180 gives the 192 passes checked
        // below. The callback writes into these locals by reference, and the spy's scope ends
        // before they are read.
        std::vector<WindowState> during;
        QStringList labels;
        {
            PumpSpy spy([&] {
                during.push_back(WindowState::Now());
                labels << RunSplitForm->Label2->text();
            });
            // Returns only when the run is over, since the run pumps events itself while the spy
            // records.
            Slice();
        }

        QVERIFY(MessageSeam::Log().isEmpty());
        QCOMPARE(OpenFileCount(), openBefore);
        for (int k = 1; k <= 4; ++k)
            VerifyTrack(Track(k), Cut(k) + (preserve ? AppendedTag() : QByteArray()));
        VerifyTrack(Track(5), Cut(5));
        // No sixth track exists, because the source bytes after 802560 belong to no finish.
        QVERIFY(!QFile::exists(Track(6)));
        // The source is read back to show that the run did not write to it.
        QVERIFY(SourceFixture::Read(sandbox->Path("source.mp3")) == source);

        // While it ran: one pass of the pump per block, the dialog up, the main window
        // disabled and the button offering Stop.
        QCOMPARE(qsizetype(during.size()), qsizetype(kCuts5.back() / kBlock));
        for (const WindowState& state : during) {
            QVERIFY(state.dialogVisible);
            QVERIFY(!state.mainEnabled);
            QCOMPARE(state.caption, QStringLiteral("&Stop"));
            QVERIFY(!state.stopped);
        }
        // The first pass comes before the run sets the track label. From the second pass on, the
        // label shows the track being written.
        QCOMPARE(labels.first(), QStringLiteral("Track Write:"));
        QCOMPARE(labels.at(1), QStringLiteral("File: 1/5"));
        QVERIFY(labels.contains(QStringLiteral("File: 3/5")));

        VerifyIdleAfterRun();
        QCOMPARE(RunSplitForm->Label2->text(), QStringLiteral("File: 5/5"));
        // The source gauge's maximum is the whole file, 900128, but its progress stops at 802560,
        // the end of the last cut.
        QCOMPARE(RunSplitForm->SourceProgress->MaxValue(), qint64(source.size()));
        QCOMPARE(RunSplitForm->SourceProgress->Progress(), kCuts5.back());
        // Track 5 is 802560 − 643720 = 158840 bytes, but its gauge maximum is 800000 − 643720 =
        // 156280, so the final progress is held at that maximum.
        QCOMPARE(RunSplitForm->TrackProgress->MaxValue(), 800000 - kCuts5[4]);
        QCOMPARE(RunSplitForm->TrackProgress->Progress(), 800000 - kCuts5[4]); // clamped
    }

    // The next Slice starts a new run at once; it shows both gauges at 0 and the last run's
    // track text until its first block.
    void secondRunStartsFromEmptyGauges() {
        // Two tracks, so the first run ends with the label at File: 2/2.
        Prepare({"00:10", "00:20"}, true);
        Slice();
        VerifyIdleAfterRun();
        QCOMPARE(RunSplitForm->Label2->text(), QStringLiteral("File: 2/2"));
        // The tracks are removed so that the checks at the end prove the second run wrote them
        // again.
        QVERIFY(QFile::remove(Track(1)));
        QVERIFY(QFile::remove(Track(2)));

        std::vector<std::pair<qint64, qint64>> gauges;
        QStringList labels;
        {
            PumpSpy spy([&] {
                gauges.emplace_back(RunSplitForm->SourceProgress->Progress(),
                                    RunSplitForm->TrackProgress->Progress());
                labels << RunSplitForm->Label2->text();
            });
            Slice();
        }

        QCOMPARE(gauges.front(), std::make_pair(qint64(0), qint64(0)));
        QCOMPARE(labels.front(), QStringLiteral("File: 2/2"));
        QCOMPARE(labels.at(1), QStringLiteral("File: 1/2"));
        VerifyIdleAfterRun();
        VerifyTrack(Track(1), Cut(1) + AppendedTag());
        VerifyTrack(Track(2), Cut(2));
    }

    void stopDuringTrack3Of5_data() {
        QTest::addColumn<bool>("preserve");
        QTest::addColumn<int>("presses"); // in the same pass of the pump
        QTest::newRow("Stop") << true << 1;
        QTest::newRow("Stop, no tag") << false << 1;
        QTest::newRow("Stop and a quick second press") << true << 2;
        QTest::newRow("Stop and two more presses") << true << 3;
    }

    // The first pass of the pump that shows "File: 3/5" comes before the track's second block:
    // that block is still written, and nothing after it.
    void stopDuringTrack3Of5() {
        QFETCH(bool, preserve);
        QFETCH(int, presses);
        Prepare(kFinishes5, preserve);
        const int openBefore = OpenFileCount();
        std::vector<WindowState> afterPresses;
        int pumpsAfterStop = 0;
        {
            PumpSpy spy([&] {
                // Once the Stop presses are recorded, every later pass only counts. This shows
                // whether the run kept pumping after the stop.
                if (!afterPresses.empty()) {
                    ++pumpsAfterStop;
                    return;
                }
                if (RunSplitForm->Label2->text() != QStringLiteral("File: 3/5"))
                    return;
                // Each press goes through the button's click, as a mouse press would. The later
                // presses land while the caption already reads Start.
                for (int press = 0; press < presses; ++press) {
                    RunSplitForm->Button1->click();
                    afterPresses.push_back(WindowState::Now());
                }
            });
            Slice();
        }

        // One snapshot per press. Each must show the dialog still up, Stopped set and the caption
        // back to Start, so the extra presses start no new run.
        QCOMPARE(qsizetype(afterPresses.size()), qsizetype(presses));
        for (const WindowState& state : afterPresses) {
            QVERIFY(state.dialogVisible);
            QVERIFY(!state.mainEnabled);
            QCOMPARE(state.caption, QStringLiteral("&Start"));
            QVERIFY(state.stopped);
        }
        QCOMPARE(pumpsAfterStop, 0); // no run went on pumping
        QVERIFY(MessageSeam::Log().isEmpty());
        QCOMPARE(OpenFileCount(), openBefore);
        const QByteArray tag = preserve ? AppendedTag() : QByteArray();
        VerifyTrack(Track(1), Cut(1) + tag);
        VerifyTrack(Track(2), Cut(2) + tag);
        // Track 3 holds its first two blocks, 2 × 4180 = 8360 bytes from 321860 on. In the
        // preserve rows the tag is still appended after them.
        VerifyTrack(Track(3), source.mid(kCuts5[2], 2 * kBlock) + tag);
        QVERIFY(!QFile::exists(Track(4)));
        QVERIFY(!QFile::exists(Track(5)));
        VerifyIdleAfterRun();
        // The label keeps the track at which the run stopped.
        QCOMPARE(RunSplitForm->Label2->text(), QStringLiteral("File: 3/5"));
    }

    // Only the run closes the dialog: a close request of the window system is refused.
    void closeRequestDuringARunIsIgnored() {
        Prepare({"00:10", "00:20"}, false);
        // Starts true because a close event is accepted when it is made; the form must clear that
        // flag.
        bool accepted = true;
        bool stillShown = false;
        {
            PumpSpy spy([&] {
                // Acts once, in the first pass of track 2. After the request has been refused,
                // accepted is false and every later pass returns here.
                if (RunSplitForm->Label2->text() != QStringLiteral("File: 2/2") || !accepted)
                    return;
                QCloseEvent request;
                // Marked spontaneous so that the form sees it as coming from the window system,
                // not from a close() call in the program.
                QSpontaneKeyEvent::setSpontaneous(&request);
                // Delivered at once through the application, so its accept flag can be read on the
                // next line.
                qApp->notify(RunSplitForm, &request);
                accepted = request.isAccepted();
                stillShown = RunSplitForm->isVisible() && !MainForm->isEnabled();
            });
            Slice();
        }
        QVERIFY(!accepted);
        QVERIFY(stillShown);
        VerifyIdleAfterRun();
        // Refusing the close did not cut the run short: track 2 is written whole.
        VerifyTrack(Track(2), Cut(2));
    }

    void failureIsShownOnceTheDialogHasClosed_data() {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("message"); // as shown, with its full stop
        QTest::addColumn<int>("completeTracks");

        QTest::newRow("source gone") << Failure::SourceGone << "File not found." << 0;
        QTest::newRow("output folder gone") << Failure::OutputFolderGone << "File not found." << 0;
        QTest::newRow("disk full in track 2") << Failure::DiskFull << "Disk full." << 1;
        QTest::newRow("conversion error in track 2")
            << Failure::ConversionError << "'' is not a valid integer value." << 1;
        // This message needs the sandbox path, so it is filled in below.
        QTest::newRow("track file would replace the source")
            << Failure::WouldReplaceSource << "" << 0;
    }

    void failureIsShownOnceTheDialogHasClosed() {
        QFETCH(Failure, failure);
        QFETCH(QString, message);
        QFETCH(int, completeTracks);
        // Two finishes give two tracks, out1.mp3 and out2.mp3, unless a row changes the names.
        const QStringList finishes{"00:10", "00:20"};
        QString stem = QStringLiteral("out");
        switch (failure) {
        case Failure::SourceGone:
            Prepare(finishes, true);
            // Removed after the main window opened it, so the run fails before track 1 exists.
            QVERIFY(QFile::remove(sandbox->Path("source.mp3")));
            break;
        case Failure::OutputFolderGone:
            // The output goes into a subfolder that is then removed, so creating track 1 fails.
            QVERIFY(QDir(sandbox->Path("")).mkdir("sub"));
            Prepare(finishes, true, "source.mp3", "sub/out.mp3");
            QVERIFY(QDir(sandbox->Path("sub")).removeRecursively());
            break;
        case Failure::DiskFull:
            Prepare(finishes, true);
            // Track 2's path is a link to /dev/full, where every write fails with ENOSPC, while
            // track 1 is still written whole.
            QVERIFY(QFile::link("/dev/full", Track(2)));
            break;
        case Failure::ConversionError:
            // A line that came without its finish text.
            Prepare({"00:10"}, true);
            // Added straight to the list rather than typed. Track 1 is finished first, and the run
            // then fails on the line's missing finish text.
            SplitInfoForm->SplitList->addItem(QStringLiteral("2: 00:10 - 00:20 [00:10]"));
            break;
        case Failure::WouldReplaceSource:
            // The source is x2.mp3 and the output is x.mp3, so Track(2, "x") names the source
            // itself, and the run must refuse before writing anything.
            stem = QStringLiteral("x");
            Prepare(finishes, true, "x2.mp3", "x.mp3");
            message = QStringLiteral("Track file \"%1\" would replace the source file: choose "
                                     "another output name.")
                          .arg(Track(2, stem));
            break;
        }
        // Listed after Prepare so that the WouldReplaceSource row can show the run created no file
        // at all.
        const QStringList filesBefore = QDir(sandbox->Path("")).entryList(QDir::Files);
        const int openBefore = OpenFileCount();
        std::vector<WindowState> atMessage;
        // Called as each message is shown, recording the windows at that moment.
        MessageSeam::SetHook([&](const ShownMessage&) { atMessage.push_back(WindowState::Now()); });

        Slice();

        const QList<ShownMessage> messages = MessageSeam::Log();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.at(0).Kind, MessageKind::ErrorDisplay);
        QCOMPARE(messages.at(0).Caption, QStringLiteral("Varnock"));
        QCOMPARE(messages.at(0).Text, message);
        QCOMPARE(atMessage.size(), std::size_t(1));
        // When the message appears, the dialog is already hidden, the main window enabled and
        // Stopped set: the message comes only after the run has ended.
        QVERIFY(!atMessage[0].dialogVisible);
        QVERIFY(atMessage[0].mainEnabled);
        QCOMPARE(atMessage[0].caption, QStringLiteral("&Start"));
        QVERIFY(atMessage[0].stopped);
        VerifyIdleAfterRun();
        QCOMPARE(OpenFileCount(), openBefore);

        if (completeTracks == 1)
            VerifyTrack(Track(1), Cut(1) + AppendedTag());
        // Besides the unchanged file list, the source itself must still hold its original bytes.
        if (failure == Failure::WouldReplaceSource) {
            QCOMPARE(QDir(sandbox->Path("")).entryList(QDir::Files), filesBefore);
            QVERIFY(SourceFixture::Read(sandbox->Path("x2.mp3")) == source);
        }
        if (failure == Failure::ConversionError)
            QVERIFY(!QFile::exists(Track(2)));
        if (failure == Failure::SourceGone)
            QVERIFY(!QFile::exists(Track(1)));

        // The program goes on: the next run works.
        if (failure == Failure::DiskFull) {
            // Removing the link lets the same track path be created as a plain file on the next
            // run.
            QVERIFY(QFile::remove(Track(2)));
            MessageSeam::ClearLog();
            Slice();
            QVERIFY(MessageSeam::Log().isEmpty());
            VerifyTrack(Track(2), Cut(2));
        }
    }
};

QTEST_MAIN(TestRunSplitForm)
#include "tst_runsplitform.moc"

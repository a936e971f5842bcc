// The track list dialog, driven from the main window through the seams.
#include "guitest.h"

#include "aboutform.h"
#include "filedialogs.h"
#include "forms.h"
#include "mainform.h"
#include "messages.h"
#include "splitinfo.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <limits>
#include <memory>
#include <optional>

using GuiTest::ChooseOutput;
using GuiTest::OpenSource;
using GuiTest::Sandbox;

namespace {

// A source of N seconds is written as N * 16000 bytes of audio, so 300 seconds gives 4,800,000
// bytes, and the program reads back a length of 300.
constexpr int kBytesPerSecond = 16000; // the example header's 128 kbit/s

// What a step expects to see. It is compared through the same "kind: text" form as the message
// log.
struct Message {
    MessageKind Kind;
    QString Text;
};

// The exact question that Done asks. The "\r\n" is part of the text that is compared.
const QString kConfirmation =
    QStringLiteral("You have time left to use for additional tracks.\r\nWould you like me to add "
                   "one last track using the remaining time?");

// The dialog opens only when a source and an output name are both set (see
// sliceInfoNeedsASourceAndAnOutputName).
void ShowDialog() {
    QTest::mouseClick(MainForm->Sliceinfo_btn, Qt::LeftButton);
}

// Replaces the finish field's text, typing it.
void Type(const QString& text) {
    // Focus first so the key clicks reach the field. Clearing first makes the typed text replace
    // the old text instead of adding to it.
    SplitInfoForm->NewTime->setFocus();
    SplitInfoForm->NewTime->clear();
    QTest::keyClicks(SplitInfoForm->NewTime, text);
}

// A refused finish leaves one new message in the log and the list unchanged.
void AddTrack(const QString& finish) {
    Type(finish);
    QTest::mouseClick(SplitInfoForm->add_btn, Qt::LeftButton);
}

void PressDone() {
    QTest::mouseClick(SplitInfoForm->Done_btn, Qt::LeftButton);
}

// The answer is queued before the click because the confirmation box is shown and answered during
// the click itself.
void PressDone(TModalResult answer) {
    MessageSeam::QueueAnswer(answer);
    PressDone();
}

// The list rows from top to bottom, each as "n: start - finish [mm:ss]".
QStringList Lines() {
    QStringList lines;
    for (int row = 0; row < SplitInfoForm->SplitList->count(); ++row)
        lines << SplitInfoForm->SplitList->item(row)->text();
    return lines;
}

// The finishes as the form stores them, turned into QStrings so they compare directly with the
// typed lists.
QStringList FinishTexts() {
    QStringList texts;
    for (const std::string& text : SplitInfoForm->FinishTexts())
        texts << QString::fromStdString(text);
    return texts;
}

QString TimeRemaining() {
    return SplitInfoForm->TimeRem->text();
}

QString Field() {
    return SplitInfoForm->NewTime->text();
}

// The names are indexed by the enum's integer value, so their order must follow MessageKind's
// declaration. A Plain message comes out as "plain: That time ...".
QString Shown(MessageKind kind, const QString& text) {
    static const char* const names[] = {"plain",        "information",   "error",
                                        "confirmation", "error display", "ownerless"};
    return QLatin1String(names[static_cast<int>(kind)]) + QStringLiteral(": ") + text;
}

// The messages shown since the log held `before` of them, as "kind: text".
QStringList MessagesSince(qsizetype before) {
    QStringList shown;
    // A snapshot of the log. When `before` equals its size the result is empty.
    const QList<ShownMessage> log = MessageSeam::Log();
    for (qsizetype i = before; i < log.size(); ++i)
        shown << Shown(log[i].Kind, log[i].Text);
    return shown;
}

// An empty optional gives an empty list, so a step with no message expects no new messages at all.
QStringList AsShown(const std::optional<Message>& message) {
    if (!message)
        return {};
    return {Shown(message->Kind, message->Text)};
}

} // namespace

// Each test slot gets a new sandbox from init(). QCOMPARE and QVERIFY inside the private helpers
// return only from the helper, which is why the tests check QTest::currentTestFailed() after
// StartWithSource.
class TestSplitInfoForm : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> sandbox;
    // Counts the sources opened in the current test, so that each one gets its own file name.
    int sources = 0;

    // Opens a source of the given playing time (at 128 kbit/s) through the main window.
    void OpenSourceOf(int seconds) {
        // Pre-increment numbers the files from 1. keptListAcrossSources opens source1.mp3,
        // source2.mp3 and source3.mp3 in turn.
        const QString name = QStringLiteral("source%1.mp3").arg(++sources);
        OpenSource(GuiTest::WriteSource(sandbox->Path(name), GuiTest::ExampleHeader(),
                                        qint64{seconds} * kBytesPerSecond));
        // The length the program took from the file must equal the requested seconds, or every
        // later expected time would be wrong.
        QCOMPARE(SourceInfo.Length, seconds);
    }

    // The program started with a source of the given length and an output name chosen.
    void StartWithSource(int seconds) {
        sandbox->StartProgram();
        OpenSourceOf(seconds);
        ChooseOutput(sandbox->Path("out.mp3"));
        // Starting the program, opening the source and choosing the output must show no message,
        // so each test's log starts empty.
        QVERIFY(MessageSeam::Log().isEmpty());
    }

    // While the dialog is shown it is usable and the main window is not.
    void VerifyShownWithMainWindowDisabled() {
        QVERIFY(SplitInfoForm->isVisible());
        QVERIFY(SplitInfoForm->isEnabled());
        QVERIFY(!MainForm->isEnabled());
    }

    void VerifyClosedWithMainWindowEnabled() {
        QVERIFY(!SplitInfoForm->isVisible());
        QVERIFY(MainForm->isEnabled());
    }

private slots:
    void init() {
        sandbox = std::make_unique<Sandbox>();
        sources = 0;
    }

    // Once the sandbox is gone, no top-level widget may remain. A window that a test leaves open
    // fails here.
    void cleanup() {
        sandbox.reset();
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    // Table-driven. Each step performs one action, then checks the messages shown by that action
    // alone, the list, the time remaining, the field, the dialog's visibility and the main
    // window's state.
    void walkThroughWithAFiveMinuteSource() {
        StartWithSource(300);
        if (QTest::currentTestFailed())
            return;

        enum class Action { SliceInfo, Add, Enter, DoneYes, Done };
        // The expected state after a step's action. `shown` is the dialog's visibility, and the
        // main window must be enabled exactly when the dialog is hidden.
        struct Step {
            const char* what;
            Action action;
            QString typed;
            QStringList lines;
            QString timeRemaining;
            QString field;
            std::optional<Message> message;
            bool shown;
        };
        // Finishes keep the text as typed ("3:5"), but durations are computed: 3:5 is 185 seconds,
        // and 185 - 90 = 95 gives [01:35]. That leaves 300 - 185 = 115 seconds, shown as 01:55.
        const QStringList two{"1: 00:00 - 1:30 [01:30]", "2: 1:30 - 3:5 [01:35]"};
        // The track that Done adds runs from the last finish to the source's length: 300 - 185 =
        // 115 seconds, shown as [01:55].
        const QStringList three = two + QStringList{"3: 3:5 - 05:00 [01:55]"};
        const Message passed{MessageKind::Plain,
                             QStringLiteral("That time you have entered has already passed.")};
        // "3:05" equals the last finish (185 seconds) and "2:00" comes before it, so both are
        // refused as passed. 5:01 is 301 seconds, past the 300-second source. After these refusals
        // the field is emptied, while after a format or conversion error it keeps the typed text.
        const Step steps[] = {
            {"Slice Info", Action::SliceInfo, {}, {}, "05:00 / 05:00", "", {}, true},
            {"1:30, Add Track",
             Action::Add,
             "1:30",
             {"1: 00:00 - 1:30 [01:30]"},
             "03:30 / 05:00",
             "",
             {},
             true},
            {"3:5, Enter", Action::Enter, "3:5", two, "01:55 / 05:00", "", {}, true},
            {"3:05, Add Track", Action::Add, "3:05", two, "01:55 / 05:00", "", passed, true},
            {"2:00, Add Track", Action::Add, "2:00", two, "01:55 / 05:00", "", passed, true},
            {"5:01, Add Track", Action::Add, "5:01", two, "01:55 / 05:00", "",
             Message{MessageKind::Plain, "Oops, This source track is only: 05:00"}, true},
            {"130, Add Track", Action::Add, "130", two, "01:55 / 05:00", "130",
             Message{MessageKind::Plain, "Please enter a time, in the format of MM:SS"}, true},
            {"4:x, Add Track", Action::Add, "4:x", two, "01:55 / 05:00", "4:x",
             Message{MessageKind::ErrorDisplay, "'x' is not a valid integer value."}, true},
            {"Done, Yes",
             Action::DoneYes,
             {},
             three,
             "00:00 / 05:00",
             "",
             Message{MessageKind::Confirmation, kConfirmation},
             false},
            {"Slice Info again", Action::SliceInfo, {}, three, "00:00 / 05:00", "", {}, true},
            {"Done", Action::Done, {}, three, "00:00 / 05:00", "", {}, false},
        };

        for (const Step& step : steps) {
            // The log size is recorded before the action, so each step compares only the messages
            // it caused.
            const qsizetype before = MessageSeam::Log().size();
            switch (step.action) {
            case Action::SliceInfo:
                ShowDialog();
                break;
            case Action::Add:
                AddTrack(step.typed);
                break;
            case Action::Enter:
                Type(step.typed);
                QTest::keyClick(SplitInfoForm->NewTime, Qt::Key_Return);
                break;
            case Action::DoneYes:
                PressDone(TModalResult::mrYes);
                break;
            case Action::Done:
                PressDone();
                break;
            }
            // Every compared value gets the step's name as a prefix, so a failure report names the
            // step that failed.
            const QString tag = QString::fromLatin1(step.what) + QStringLiteral(" | ");
            const auto tagged = [&](const QStringList& texts) {
                QStringList result;
                for (const QString& text : texts)
                    result << tag + text;
                return result;
            };
            QCOMPARE(tagged(MessagesSince(before)), tagged(AsShown(step.message)));
            QCOMPARE(tagged(Lines()), tagged(step.lines));
            QCOMPARE(tag + TimeRemaining(), tag + step.timeRemaining);
            QCOMPARE(tag + Field(), tag + step.field);
            QCOMPARE(SplitInfoForm->isVisible(), step.shown);
            QCOMPARE(MainForm->isEnabled(), !step.shown);
            if (step.action == Action::SliceInfo)
                QCOMPARE(SplitInfoForm->focusWidget(), SplitInfoForm->NewTime);
        }
        // After Done's extra track, the last finish is the source's length and no time is left.
        QCOMPARE(LastFinish, QStringLiteral("05:00"));
        QCOMPARE(TimeLeft, 0);
    }

    // The columns are the finishes to add, whether Done asks, the queued answer, and the list and
    // time remaining expected afterwards. Answering No leaves the list and the 03:30 remaining as
    // they were.
    void doneOffersTheRestOfTheSource_data() {
        QTest::addColumn<QStringList>("finishes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("timeRemaining");

        QTest::newRow("empty list, Yes")
            << QStringList{} << true << true << QStringList{"1: 00:00 - 05:00 [05:00]"}
            << "00:00 / 05:00";
        QTest::newRow("one track, Yes")
            << QStringList{"1:30"} << true << true
            << QStringList{"1: 00:00 - 1:30 [01:30]", "2: 1:30 - 05:00 [03:30]"} << "00:00 / 05:00";
        QTest::newRow("one track, No") << QStringList{"1:30"} << true << false
                                       << QStringList{"1: 00:00 - 1:30 [01:30]"} << "03:30 / 05:00";
        // The last finish typed as 5:00 rather than 05:00: what counts is the time left.
        QTest::newRow("source covered")
            << QStringList{"5:00"} << false << true << QStringList{"1: 00:00 - 5:00 [05:00]"}
            << "00:00 / 05:00";
    }

    void doneOffersTheRestOfTheSource() {
        QFETCH(QStringList, finishes);
        QFETCH(bool, asked);
        QFETCH(bool, yes);
        QFETCH(QStringList, lines);
        QFETCH(QString, timeRemaining);
        StartWithSource(300);
        if (QTest::currentTestFailed())
            return;
        ShowDialog();
        for (const QString& finish : finishes)
            AddTrack(finish);
        // An answer is queued even for the row where nothing is asked. That row then checks that
        // no message appeared.
        PressDone(yes ? TModalResult::mrYes : TModalResult::mrNo);
        // The only message the whole test may show is the confirmation, and only when `asked` is
        // true.
        QCOMPARE(MessagesSince(0), asked
                                       ? AsShown(Message{MessageKind::Confirmation, kConfirmation})
                                       : QStringList{});
        QCOMPARE(Lines(), lines);
        QCOMPARE(TimeRemaining(), timeRemaining);
        VerifyClosedWithMainWindowEnabled();
    }

    // `way` selects a case in the test's switch. Only Done, by click or by Alt+D, asks the
    // question; the close box and the system close command close without asking.
    void everyWayOfClosingEnablesTheMainWindow_data() {
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("asks");
        QTest::newRow("Done") << 0 << true;
        QTest::newRow("Alt+D") << 1 << true;
        QTest::newRow("close box") << 2 << false;
        QTest::newRow("system close") << 3 << false;
    }

    void everyWayOfClosingEnablesTheMainWindow() {
        QFETCH(int, way);
        QFETCH(bool, asks);
        StartWithSource(300);
        if (QTest::currentTestFailed())
            return;
        ShowDialog();
        VerifyShownWithMainWindowDisabled();
        AddTrack(QStringLiteral("1:30"));
        // An unfinished "2:" is left in the field. Closing must not try to convert it: the log
        // holds at most the confirmation, and the field is empty once the dialog is shown again.
        Type(QStringLiteral("2:"));
        // The disabled main window takes no clicks.
        QTest::mouseClick(MainForm->Sliceinfo_btn, Qt::LeftButton);
        QTest::mouseClick(MainForm->About_btn, Qt::LeftButton);
        QVERIFY(MessageSeam::Log().isEmpty());
        QVERIFY(!AboutForm->isVisible());

        // No is queued so that Done's question leaves the one-track list unchanged.
        if (asks)
            MessageSeam::QueueAnswer(TModalResult::mrNo);
        switch (way) {
        case 0:
            QTest::mouseClick(SplitInfoForm->Done_btn, Qt::LeftButton);
            break;
        case 1:
            // The Alt+D mnemonic reaches the dialog only while it is the active window, so
            // activation is waited for first.
            QApplication::setActiveWindow(SplitInfoForm);
            QVERIFY(QTest::qWaitForWindowActive(SplitInfoForm));
            QTest::keyClick(SplitInfoForm, Qt::Key_D, Qt::AltModifier);
            break;
        case 2:
            SplitInfoForm->close();
            break;
        case 3:
            SplitInfoForm->windowHandle()->close(); // as the window system's close command
            break;
        }
        // Polls until the dialog is hidden instead of checking just once.
        QTRY_VERIFY(!SplitInfoForm->isVisible());
        VerifyClosedWithMainWindowEnabled();
        QCOMPARE(MessagesSince(0),
                 asks ? AsShown(Message{MessageKind::Confirmation, kConfirmation}) : QStringList{});
        QCOMPARE(Lines(), QStringList{"1: 00:00 - 1:30 [01:30]"});

        // Shown again: the same list, nothing reset, the field emptied.
        ShowDialog();
        VerifyShownWithMainWindowDisabled();
        QCOMPARE(Lines(), QStringList{"1: 00:00 - 1:30 [01:30]"});
        QCOMPARE(TimeRemaining(), QStringLiteral("03:30 / 05:00"));
        QCOMPARE(Field(), QString());
        AddTrack(QStringLiteral("2:00"));
        // The new track starts at the kept last finish 1:30: 120 - 90 = 30 seconds, shown as
        // [00:30].
        QCOMPARE(Lines().last(), QStringLiteral("2: 1:30 - 2:00 [00:30]"));
        SplitInfoForm->close();
        VerifyClosedWithMainWindowEnabled();
    }

    // Clear list empties the rows and the stored finishes, brings the time remaining back to the
    // full length, empties the field and resets the last finish to 00:00, so the next track starts
    // at the beginning.
    void clearListStartsOver() {
        StartWithSource(300);
        if (QTest::currentTestFailed())
            return;
        ShowDialog();
        AddTrack(QStringLiteral("1:30"));
        AddTrack(QStringLiteral("2:45"));
        Type(QStringLiteral("4:"));
        QTest::mouseClick(SplitInfoForm->clear_btn, Qt::LeftButton);
        QVERIFY(MessageSeam::Log().isEmpty()); // no confirmation
        QCOMPARE(Lines(), QStringList{});
        QVERIFY(SplitInfoForm->FinishTexts().empty());
        QCOMPARE(TimeRemaining(), QStringLiteral("05:00 / 05:00"));
        QCOMPARE(Field(), QString());
        QCOMPARE(SplitInfoForm->focusWidget(), SplitInfoForm->NewTime);
        QCOMPARE(LastFinish, QStringLiteral("00:00"));
        AddTrack(QStringLiteral("1:00"));
        QCOMPARE(Lines(), QStringList{"1: 00:00 - 1:00 [01:00]"});
        QCOMPARE(TimeRemaining(), QStringLiteral("04:00 / 05:00"));
        VerifyShownWithMainWindowDisabled();
    }

    // "0:90" is taken as 90 seconds; the line keeps the text but the duration is shown as [01:30].
    // Minutes are not limited to two digits: a source of 3 * 3600 = 10800 seconds shows 180:00. In
    // "kept as typed", 300 - 120 = 180 leaves 03:00.
    void acceptedFinishes_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("finishes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("timeRemaining");

        QTest::newRow("finish equal to the length")
            << 300 << QStringList{"05:00"} << QStringList{"1: 00:00 - 05:00 [05:00]"}
            << "00:00 / 05:00";
        QTest::newRow("0:90 first")
            << 300 << QStringList{"0:90", "2:00"}
            << QStringList{"1: 00:00 - 0:90 [01:30]", "2: 0:90 - 2:00 [00:30]"} << "03:00 / 05:00";
        QTest::newRow("past 100 minutes")
            << 3 * 3600 << QStringList{"120:00", "180:00"}
            << QStringList{"1: 00:00 - 120:00 [120:00]", "2: 120:00 - 180:00 [60:00]"}
            << "00:00 / 180:00";
        // Stored exactly as typed: a leading blank and characters after the seconds stay.
        QTest::newRow("kept as typed")
            << 300 << QStringList{" 1:30abc", "2:0"}
            << QStringList{"1: 00:00 -  1:30abc [01:30]", "2:  1:30abc - 2:0 [00:30]"}
            << "03:00 / 05:00";
    }

    void acceptedFinishes() {
        QFETCH(int, length);
        QFETCH(QStringList, finishes);
        QFETCH(QStringList, lines);
        QFETCH(QString, timeRemaining);
        StartWithSource(length);
        if (QTest::currentTestFailed())
            return;
        ShowDialog();
        for (const QString& finish : finishes)
            AddTrack(finish);
        QVERIFY(MessageSeam::Log().isEmpty());
        QCOMPARE(Lines(), lines);
        // The stored finishes must equal the typed strings exactly, and the last finish equals the
        // last typed text.
        QCOMPARE(FinishTexts(), finishes);
        QCOMPARE(TimeRemaining(), timeRemaining);
        QCOMPARE(LastFinish, finishes.last());
        QCOMPARE(Field(), QString());
    }

    // A finish may itself hold "- ", so cutting a line at its first "- " can fall inside the
    // start field: the slicing must be given the finish as typed.
    void finishTextsAreTheTypedFinishes_data() {
        QTest::addColumn<QStringList>("finishes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("seconds");

        // Cut at the first "- ", line 2 would give "x - 3:00", which does not convert.
        QTest::newRow("hyphen after the seconds")
            << QStringList{"1:30- x", "3:00"}
            << QStringList{"1: 00:00 - 1:30- x [01:30]", "2: 1:30- x - 3:00 [01:30]"}
            << QList<int>{90, 180};
        // Cut at the first "- ", line 2 would give "2:00 - 2:30": 120 seconds instead of 150.
        QTest::newRow("separator after the seconds")
            << QStringList{"1:30 - 2:00", "2:30"}
            << QStringList{"1: 00:00 - 1:30 - 2:00 [01:30]", "2: 1:30 - 2:00 - 2:30 [01:00]"}
            << QList<int>{90, 150};
    }

    void finishTextsAreTheTypedFinishes() {
        QFETCH(QStringList, finishes);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, seconds);
        StartWithSource(300);
        if (QTest::currentTestFailed())
            return;
        ShowDialog();
        for (const QString& finish : finishes)
            AddTrack(finish);
        QVERIFY(MessageSeam::Log().isEmpty());
        QCOMPARE(Lines(), lines);
        QCOMPARE(FinishTexts(), finishes);
        QList<int> converted;
        // Converts each stored finish, not a piece cut out of the list line.
        for (const std::string& text : SplitInfoForm->FinishTexts())
            converted << TimeToSecs(text);
        QCOMPARE(converted, seconds);
        // Closing and showing again keeps them with their lines.
        SplitInfoForm->close();
        ShowDialog();
        QCOMPARE(FinishTexts(), finishes);
    }

    // The message quotes the part that failed to convert. In "ab:cd" the minutes are reported, and
    // in "4:" an empty part is quoted.
    void conversionErrorChangesNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("seconds") << "4:x"
                                 << "'x' is not a valid integer value.";
        QTest::newRow("minutes first") << "ab:cd"
                                       << "'ab' is not a valid integer value.";
        QTest::newRow("empty seconds") << "4:"
                                       << "'' is not a valid integer value.";
        QTest::newRow("trailing blank") << "4:3 "
                                        << "'3 ' is not a valid integer value.";
    }

    void conversionErrorChangesNothing() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        StartWithSource(300);
        if (QTest::currentTestFailed())
            return;
        ShowDialog();
        AddTrack(QStringLiteral("1:30"));
        AddTrack(typed);
        QCOMPARE(MessagesSince(0), AsShown(Message{MessageKind::ErrorDisplay, message}));
        QCOMPARE(MessageSeam::Log().first().Caption, QStringLiteral("Varnock"));
        QCOMPARE(Lines(), QStringList{"1: 00:00 - 1:30 [01:30]"});
        QCOMPARE(TimeRemaining(), QStringLiteral("03:30 / 05:00"));
        QCOMPARE(Field(), typed);
        // A refused finish changes neither the last finish nor the time left: 300 - 90 = 210
        // seconds remain.
        QCOMPARE(LastFinish, QStringLiteral("1:30"));
        QCOMPARE(TimeLeft, 210);
        // The dialog goes on as before.
        VerifyShownWithMainWindowDisabled();
        AddTrack(QStringLiteral("2:00"));
        QCOMPARE(Lines().last(), QStringLiteral("2: 1:30 - 2:00 [00:30]"));
    }

    // Returning to the dialog (after one of its message boxes, say) is no new showing: the
    // field keeps what the user typed.
    void reactivationResetsNothing() {
        StartWithSource(300);
        if (QTest::currentTestFailed())
            return;
        ShowDialog();
        QApplication::setActiveWindow(SplitInfoForm);
        QVERIFY(QTest::qWaitForWindowActive(SplitInfoForm));
        // Activation puts the focus in the finish field.
        QCOMPARE(QApplication::focusWidget(), SplitInfoForm->NewTime);
        AddTrack(QStringLiteral("1:30"));
        // "130" has no colon, so it gets the format message: the one log entry checked on the next
        // line.
        AddTrack(QStringLiteral("130"));
        QCOMPARE(MessageSeam::Log().size(), 1);
        // Moving activation away and back is what a message box does to the dialog. It must not
        // empty the field.
        QApplication::setActiveWindow(MainForm);
        QApplication::setActiveWindow(SplitInfoForm);
        QVERIFY(QTest::qWaitForWindowActive(SplitInfoForm));
        QCOMPARE(Field(), QStringLiteral("130"));
        QCOMPARE(TimeRemaining(), QStringLiteral("03:30 / 05:00"));
    }

    // Each row lacks the source, the output name or both. In every row the dialog is refused with
    // one information message.
    void sliceInfoNeedsASourceAndAnOutputName_data() {
        QTest::addColumn<bool>("source");
        QTest::addColumn<bool>("output");
        QTest::newRow("neither") << false << false;
        QTest::newRow("no output name") << true << false;
        QTest::newRow("no source") << false << true;
    }

    void sliceInfoNeedsASourceAndAnOutputName() {
        QFETCH(bool, source);
        QFETCH(bool, output);
        sandbox->StartProgram();
        if (source)
            OpenSourceOf(300);
        if (output)
            ChooseOutput(sandbox->Path("out.mp3"));
        ShowDialog();
        QCOMPARE(MessagesSince(0),
                 AsShown(Message{MessageKind::Information,
                                 "Please specify the Source file, and Destination files."}));
        VerifyClosedWithMainWindowEnabled();
        // Nothing of the dialog ran.
        QCOMPARE(TimeLeft, 0);
        QCOMPARE(LastFinish, QString());
    }

    // A list kept from one source is continued within another: nothing is recomputed, and the
    // time left is measured against the new length.
    void keptListAcrossSources() {
        StartWithSource(300);
        if (QTest::currentTestFailed())
            return;
        ShowDialog();
        AddTrack(QStringLiteral("4:00"));
        SplitInfoForm->close();

        // The kept time left of 60 seconds (300 - 240) is shown against the new 10:00 length; it
        // is not recomputed as 600 - 240.
        OpenSourceOf(600);
        ShowDialog();
        QCOMPARE(Lines(), QStringList{"1: 00:00 - 4:00 [04:00]"});
        QCOMPARE(TimeRemaining(), QStringLiteral("01:00 / 10:00"));
        // The time left goes down by the track's 180 seconds (420 - 240): 60 - 180 = -120, shown
        // as -02:00.
        AddTrack(QStringLiteral("7:00"));
        QCOMPARE(TimeRemaining(), QStringLiteral("-02:00 / 10:00"));
        // Below zero the text does not begin with 00:00: Done asks.
        PressDone(TModalResult::mrYes);
        QCOMPARE(MessagesSince(0), AsShown(Message{MessageKind::Confirmation, kConfirmation}));
        // Done's track runs from 7:00 to the new length 10:00, and the time left drops by 180 more
        // seconds: -120 - 180 = -300.
        QCOMPARE(Lines(), (QStringList{"1: 00:00 - 4:00 [04:00]", "2: 4:00 - 7:00 [03:00]",
                                       "3: 7:00 - 10:00 [03:00]"}));
        QCOMPARE(TimeLeft, -300);
        VerifyClosedWithMainWindowEnabled();

        // Within a shorter source every new finish is refused, a finish both too early and past
        // the end as too early; Done's last track too, and the dialog closes all the same.
        OpenSourceOf(120);
        ShowDialog();
        // The kept -300 seconds is shown against the 2:00 length.
        QCOMPARE(TimeRemaining(), QStringLiteral("-05:00 / 02:00"));
        const Message passed{MessageKind::Plain,
                             QStringLiteral("That time you have entered has already passed.")};
        // 9:00 (540 seconds) comes before the last finish 10:00, so it is refused as passed. 12:00
        // is after 10:00 but past the 120-second source, so it gets the length message. Done's
        // track, which finishes at 02:00, is passed too.
        AddTrack(QStringLiteral("9:00"));
        AddTrack(QStringLiteral("12:00"));
        PressDone(TModalResult::mrYes);
        // MessagesSince(1) skips the confirmation from the first Done.
        QCOMPARE(
            MessagesSince(1),
            AsShown(passed) +
                AsShown(Message{MessageKind::Plain, "Oops, This source track is only: 02:00"}) +
                AsShown(Message{MessageKind::Confirmation, kConfirmation}) + AsShown(passed));
        QCOMPARE(Lines().size(), 3);
        QCOMPARE(TimeRemaining(), QStringLiteral("-05:00 / 02:00"));
        VerifyClosedWithMainWindowEnabled();
    }

    void layoutFontsAndKeys() {
        StartWithSource(300);
        if (QTest::currentTestFailed())
            return;
        TSplitInfoForm* form = SplitInfoForm;
        // The dialog is a top-level window with no parent. Its size is fixed at 324 by 211, it has
        // a close button but no minimize or maximize button, and it is centred on the screen's
        // available area to within 1 pixel.
        QCOMPARE(static_cast<QWidget*>(form)->parentWidget(), nullptr);
        QCOMPARE(form->windowTitle(), QStringLiteral("Enter track finish times..."));
        QCOMPARE(form->size(), QSize(324, 211));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(
            !(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        const QPoint screenCentre = form->screen()->availableGeometry().center();
        QVERIFY((form->geometry().center() - screenCentre).manhattanLength() <= 1);

        QCOMPARE(form->SplitList->geometry(), QRect(0, 0, 324, 100));
        QCOMPARE(form->SplitList->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(form->GroupBox1->geometry(), QRect(0, 100, 321, 73));
        QCOMPARE(form->GroupBox1->title(), QString());
        QCOMPARE(form->Label1->text(), QStringLiteral("Time Remaining:"));
        QCOMPARE(form->Label1->pos(), QPoint(8, 20));
        QCOMPARE(form->TimeRem->geometry(), QRect(112, 12, 121, 21));
        QVERIFY(form->TimeRem->isReadOnly());
        // The read-only time field is painted with the window's colour instead of the usual field
        // colour.
        QCOMPARE(form->TimeRem->palette().color(QPalette::Base),
                 form->palette().color(QPalette::Window));
        QCOMPARE(form->Label2->text(), QStringLiteral("Finish (mm:ss):"));
        QCOMPARE(form->Label2->pos(), QPoint(8, 52));
        QCOMPARE(form->NewTime->geometry(), QRect(112, 44, 121, 21));
        QCOMPARE(form->clear_btn->text(), QStringLiteral("Clear list"));
        QCOMPARE(form->clear_btn->geometry(), QRect(240, 12, 75, 21));
        QCOMPARE(form->add_btn->text(), QStringLiteral("&Add Track"));
        QCOMPARE(form->add_btn->geometry(), QRect(240, 44, 75, 21));
        QVERIFY(form->add_btn->isDefault());
        QCOMPARE(form->Done_btn->text(), QStringLiteral("&Done"));
        QCOMPARE(form->Done_btn->geometry(), QRect(232, 184, 83, 23));

        // The form's font is MS Sans Serif at 11 pixels, and every listed control uses Verdana at
        // 11 pixels. QVERIFY2 names the control whose font differs.
        QCOMPARE(form->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(form->font().pixelSize(), 11);
        const QList<QWidget*> verdana{form->SplitList, form->GroupBox1, form->Label1,
                                      form->TimeRem,   form->Label2,    form->NewTime,
                                      form->clear_btn, form->add_btn,   form->Done_btn};
        for (QWidget* control : verdana) {
            QVERIFY2(control->font().family() == QStringLiteral("Verdana"),
                     qPrintable(control->objectName()));
            QCOMPARE(control->font().pixelSize(), 11);
        }
        // Every caption fits its control.
        for (QLabel* label : {form->Label1, form->Label2})
            QVERIFY(label->geometry().right() < form->TimeRem->x());
        // A long finish is taken whole.
        QCOMPARE(form->NewTime->maxLength(), std::numeric_limits<int>::max());

        ShowDialog();
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        form->SplitList->setFocus();
        // Starting on the list, six Tabs must visit the five other controls and return to the
        // list. The read-only time field is part of this order.
        QList<QWidget*> order{QApplication::focusWidget()};
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget();
        }
        QCOMPARE(order,
                 (QList<QWidget*>{form->SplitList, form->TimeRem, form->NewTime, form->clear_btn,
                                  form->add_btn, form->Done_btn, form->SplitList}));

        // Enter anywhere but on another button presses Add Track; Alt+A presses it too.
        Type(QStringLiteral("1:00"));
        form->SplitList->setFocus();
        // Return on the list presses the default button, Add Track.
        QTest::keyClick(form->SplitList, Qt::Key_Return);
        QCOMPARE(Lines(), QStringList{"1: 00:00 - 1:00 [01:00]"});
        Type(QStringLiteral("2:00"));
        QTest::keyClick(form, Qt::Key_A, Qt::AltModifier);
        // Polls, because the Alt+A shortcut is checked through the event loop.
        QTRY_COMPARE(Lines().size(), 2);
        form->clear_btn->setFocus();
        // Return on Clear list presses Clear list, not Add Track: the list empties and no message
        // is shown.
        QTest::keyClick(form->clear_btn, Qt::Key_Return);
        QCOMPARE(Lines(), QStringList{});
        QVERIFY(MessageSeam::Log().isEmpty());
        form->close();
    }
};

QTEST_MAIN(TestSplitInfoForm)
#include "tst_splitinfoform.moc"

// The desktop layer: the default error display and its guard, the message, file-dialog and
// opener seams in test mode, and the real message box and file dialog they stand for.
#include "guitest.h"

#include "application.h"
#include "desktopopener.h"
#include "errorguard.h"
#include "filedialogs.h"
#include "messages.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

using GuiTest::Sandbox;

namespace {

// Runs check on the application's active modal widget as soon as one is shown, then closes it
// with the given button (or rejects it).
void WhenModalShown(std::function<void(QWidget*)> check) {
    // The timer is heap allocated and parentless because it must outlive this call: the caller
    // next enters a modal loop, and only ticks inside that loop can reach the modal widget. It
    // deletes itself once it has found one.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        QWidget* modal = QApplication::activeModalWidget();
        // A tick before the modal widget exists or while it is still hidden returns and leaves the
        // timer polling every 10 ms.
        if (modal == nullptr || !modal->isVisible())
            return;
        // Stopping before check runs keeps a later tick from entering check a second time while
        // the modal is still up.
        timer->stop();
        timer->deleteLater();
        // Check runs inside the caller's modal loop and must close the modal itself, or that loop
        // and the call that started it never return.
        check(modal);
    });
    timer->start();
}

} // namespace

class TestDesktopSeams : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> sandbox;

private slots:
    void init() {
        sandbox = std::make_unique<Sandbox>();
        // The error display and plain messages take their caption from the application title, as
        // the log checks below show.
        SetApplicationTitle(QStringLiteral("Varnock"));
    }

    void cleanup() {
        sandbox.reset();
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    // In these rows a full stop is added after a letter, digit, slash, colon or non-ASCII letter,
    // and not after a full stop, blank, bang, bracket, comma, hyphen or quote; an empty message
    // stays empty.
    void fullStopRule_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "File not found"
                                << "File not found.";
        QTest::newRow("digit") << "I/O error 5"
                               << "I/O error 5.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("blank") << "Trailing "
                               << "Trailing ";
        QTest::newRow("bang") << "No MPEG Info Available!"
                              << "No MPEG Info Available!";
        QTest::newRow("bracket") << "(x)"
                                 << "(x)";
        QTest::newRow("comma") << "a,"
                               << "a,";
        QTest::newRow("hyphen") << "a-"
                                << "a-";
        QTest::newRow("slash") << "a/"
                               << "a/.";
        QTest::newRow("quote") << "'x'"
                               << "'x'";
        QTest::newRow("colon") << "a:"
                               << "a:.";
        QTest::newRow("non-ASCII") << "Fehler ä"
                                   << "Fehler ä.";
        QTest::newRow("empty") << ""
                               << "";
    }

    void fullStopRule() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(WithFullStop(message), shown);
    }

    void guardShowsAnEscapingErrorAndGoesOn() {
        bool after = false;
        // A standard exception shows its text with a full stop added; the int carries no text and
        // shows as "Unknown error."; Guarded catches both and returns.
        Guarded([] { throw std::runtime_error("Read beyond end of file"); });
        Guarded([] { throw 42; });
        Guarded([&] { after = true; });
        QVERIFY(after);
        const QList<ShownMessage> log = MessageSeam::Log();
        // Only the two throwing calls log, so the count is 2, and the third call still ran.
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].Kind, MessageKind::ErrorDisplay);
        QCOMPARE(log[0].Caption, QStringLiteral("Varnock"));
        QCOMPARE(log[0].Text, QStringLiteral("Read beyond end of file."));
        QCOMPARE(log[0].Buttons, TMsgDlgButtons::mbOK);
        QCOMPARE(log[1].Text, QStringLiteral("Unknown error."));
    }

    void messageKindsCaptionsAndAnswers() {
        // The queued No answers only the first dialog; the second finds the queue empty.
        MessageSeam::QueueAnswer(TModalResult::mrNo);
        QCOMPARE(MessageDlg("q?", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo),
                 TModalResult::mrNo);
        QCOMPARE(MessageDlg("q?", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo),
                 TModalResult::mrYes); // the first button when no answer is queued
        ShowMessage("plain");
        MessageDlg("info", TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
        MessageDlg("err", TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
        MessageBox("box", "Error");
        const QList<ShownMessage> log = MessageSeam::Log();
        // Six entries: two confirmations, plain, information, error and the box. The caption
        // follows the message type, ShowMessage uses the application title, and MessageBox keeps
        // the caption passed.
        QCOMPARE(log.size(), 6);
        QCOMPARE(log[0].Kind, MessageKind::Confirmation);
        QCOMPARE(log[0].Caption, QStringLiteral("Confirm"));
        QCOMPARE(log[0].Buttons, TMsgDlgButtons::mbYesNo);
        QCOMPARE(log[2].Kind, MessageKind::Plain);
        QCOMPARE(log[2].Caption, QStringLiteral("Varnock"));
        QCOMPARE(log[3].Caption, QStringLiteral("Information"));
        QCOMPARE(log[4].Caption, QStringLiteral("Error"));
        QCOMPARE(log[5].Kind, MessageKind::Ownerless);
        QCOMPARE(log[5].Caption, QStringLiteral("Error"));
        QCOMPARE(log[5].Text, QStringLiteral("box"));
    }

    void realErrorDisplay() {
        // Only the message seam leaves test mode, so a real QMessageBox opens. WhenModalShown is
        // armed first because ShowErrorMessage blocks until the box closes.
        MessageSeam::SetTestMode(false);
        bool checked = false;
        WhenModalShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Varnock"));
            QCOMPARE(box->text(), QStringLiteral("File not found."));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
            // Parentless and application-modal: the box blocks every window, not just one.
            QCOMPARE(box->parentWidget(), nullptr);
            checked = true;
            // Clicking the only button ends the box's loop, so ShowErrorMessage returns and
            // checked can be tested.
            box->buttons().first()->click();
        });
        ShowErrorMessage(QStringLiteral("File not found"));
        QVERIFY(checked);
    }

    void realConfirmation() {
        MessageSeam::SetTestMode(false);
        WhenModalShown([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            // The CRLF in the passed text shows as a single newline.
            QCOMPARE(box->text(), QStringLiteral("line one\nline two"));
            QCOMPARE(box->buttons().size(), 2);
            box->button(QMessageBox::No)->click();
        });
        // Here No comes from a click on the real No button, not from a queued answer.
        QCOMPARE(MessageDlg("line one\r\nline two", TMsgDlgType::mtConfirmation,
                            TMsgDlgButtons::mbYesNo),
                 TModalResult::mrNo);
        WhenModalShown([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
            // MessageBox shows no icon and keeps the caption it is given.
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            box->buttons().first()->click();
        });
        MessageBox("Error loading your browser.", "Error");
    }

    void fileDialogSeam() {
        TSaveDialog save;
        save.Filter = QStringLiteral("MP3 Files (*.mp3)|*.mp3");
        save.DefaultExt = QStringLiteral("mp3");
        save.FileName = QStringLiteral("output");
        save.InitialDir = QStringLiteral("/tmp/");
        // An empty queue counts as Cancel, and a cancelled Execute leaves FileName as it was.
        QVERIFY(!save.Execute(nullptr)); // nothing queued: cancelled
        QCOMPARE(save.FileName, QStringLiteral("output"));
        FileDialogSeam::QueueChoice(QStringLiteral("/tmp/a.b/name"));
        QVERIFY(save.Execute(nullptr));
        // A name without an extension gets DefaultExt appended even though a folder in its path
        // has a dot; x.wav below keeps its own extension though it differs.
        QCOMPARE(save.FileName, QStringLiteral("/tmp/a.b/name.mp3"));
        FileDialogSeam::QueueChoice(QStringLiteral("/tmp/x.wav"));
        QVERIFY(save.Execute(nullptr));
        QCOMPARE(save.FileName, QStringLiteral("/tmp/x.wav"));
        // All three calls are recorded, the cancelled one included. The third request offers only
        // the file part of the FileName the second call left, and InitialDir as folder.
        const QList<FileDialogRequest> requests = FileDialogSeam::Requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].Name, QStringLiteral("output"));
        QCOMPARE(requests[2].Name, QStringLiteral("name.mp3"));
        QCOMPARE(requests[2].Folder, QStringLiteral("/tmp/"));
    }

    void realOpenDialog() {
        FileDialogSeam::SetTestMode(false);
        const QString source =
            GuiTest::WriteSource(sandbox->Path("song.mp3"), GuiTest::ExampleHeader(), 1000);
        TOpenDialog open;
        open.Filter = QStringLiteral("MP3 Files (*.mp3)|*.mp3");
        open.DefaultExt = QStringLiteral("mp3");
        open.InitialDir = sandbox->Path(QString());
        WhenModalShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
            // The part after the bar in Filter is dropped, leaving the description with its
            // pattern as the name filter.
            QCOMPARE(dialog->nameFilters(), QStringList{"MP3 Files (*.mp3)"});
            QCOMPARE(dialog->defaultSuffix(), QStringLiteral("mp3"));
            // Canonical paths are compared, so a trailing slash or symbolic link in the temporary
            // path does not matter.
            QCOMPARE(QDir(dialog->directory()).canonicalPath(),
                     QDir(sandbox->Path(QString())).canonicalPath());
            dialog->selectFile(source);
            // accept is invoked through the meta-object system, with the file selected first, so
            // no button needs to be found and pressed.
            QMetaObject::invokeMethod(dialog, "accept"); // as the Open button does
        });
        QVERIFY(open.Execute(nullptr));
        QCOMPARE(QFileInfo(open.FileName).canonicalFilePath(),
                 QFileInfo(source).canonicalFilePath());
    }

    void realSaveDialogOffersTheLastName() {
        FileDialogSeam::SetTestMode(false);
        TSaveDialog save;
        save.Filter = QStringLiteral("MP3 Files (*.mp3)|*.mp3");
        save.DefaultExt = QStringLiteral("mp3");
        // The dialog opens in InitialDir though FileName names another folder; only the file part
        // is offered.
        save.FileName = QStringLiteral("/elsewhere/show.mp3");
        save.InitialDir = sandbox->Path(QString());
        WhenModalShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            QCOMPARE(QDir(dialog->directory()).canonicalPath(),
                     QDir(sandbox->Path(QString())).canonicalPath());
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The name field is found by object name and checked only when the dialog has one.
            if (name != nullptr)
                QCOMPARE(name->text(), QStringLiteral("show.mp3"));
            dialog->reject();
        });
        // Rejecting leaves FileName unchanged.
        QVERIFY(!save.Execute(nullptr));
        QCOMPARE(save.FileName, QStringLiteral("/elsewhere/show.mp3"));
    }

    void openerSeam() {
        const QString readme = sandbox->ExeFolder() + QStringLiteral("Readme.rtf");
        // The readme exists and nothing is queued, so opening succeeds.
        QVERIFY(OpenDocument(readme));
        DesktopSeam::QueueResult(false);
        QVERIFY(!OpenDocument(readme));
        // A missing file fails without asking the desktop: the queued success stays queued.
        DesktopSeam::QueueResult(true);
        // Opened still lists the missing path, and the queued true is then used by the web address
        // below.
        QVERIFY(!OpenDocument(sandbox->Path("missing.rtf")));
        QVERIFY(OpenWebAddress(QStringLiteral("https://varnock.example.org/")));
        QCOMPARE(DesktopSeam::Opened(),
                 (QList<QString>{readme, readme, sandbox->Path("missing.rtf"),
                                 "https://varnock.example.org/"}));
    }

    void missingDocumentFailsForReal() {
        // With test mode off the real desktop is asked; a missing file and a folder both fail.
        DesktopSeam::SetTestMode(false);
        QVERIFY(!OpenDocument(sandbox->Path("missing.rtf")));
        QVERIFY(!OpenDocument(sandbox->Path(QString()))); // a folder is no document
    }
};

// QTEST_MAIN, because the real message box and file dialog need a widget application.
QTEST_MAIN(TestDesktopSeams)
#include "tst_desktopseams.moc"

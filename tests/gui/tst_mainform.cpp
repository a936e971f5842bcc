// The main window and start-up, driven through the seams.
#include "guitest.h"

#include "aboutform.h"
#include "application.h"
#include "desktopopener.h"
#include "filedialogs.h"
#include "forms.h"
#include "mainform.h"
#include "messages.h"
#include "regsettings.h"
#include "runsplitform.h"
#include "settingsstore.h"
#include "splitinfo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

using GuiTest::ChooseOutput;
using GuiTest::OpenSource;
using GuiTest::Sandbox;

namespace {

// Returns the messages recorded through MessageSeam, in the order they were shown. Each entry
// holds Kind, Caption and Text.
QList<ShownMessage> Messages() {
    return MessageSeam::Log();
}

// Collects the ten MPEG information labels in a fixed order. A whole pane can then be compared in
// one QCOMPARE, and an unchanged pane gives an equal list.
QStringList InfoTexts() {
    QStringList texts;
    for (QLabel* label :
         {MainForm->size_lbl, MainForm->length_lbl, MainForm->Layer_lbl, MainForm->Bitrate_lbl,
          MainForm->HZ_lbl, MainForm->Private_lbl, MainForm->CRC_lbl, MainForm->Copyright_lbl,
          MainForm->Original_lbl, MainForm->Emphasis_lbl})
        texts << label->text();
    return texts;
}

// Collects the six tag labels in the order Artist, Title, Album, Year, Genre, Comment.
QStringList TagTexts() {
    QStringList texts;
    for (QLabel* label : {MainForm->Artist, MainForm->Title, MainForm->Album, MainForm->Year,
                          MainForm->Genre, MainForm->Comment})
        texts << label->text();
    return texts;
}

// Reads the INI file straight from disk under the program's key path, so it sees only what was
// actually written. An absent key gives an empty string.
QString StoreValue(const QString& name) {
    QSettings ini(TSettingsStore::FilePath(), QSettings::IniFormat);
    return ini.value(QStringLiteral("Software/Hollenby/Varnock/") + name).toString();
}

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT

private:
    // Rebuilt for every test function by init() and destroyed in cleanup(), so no stored settings
    // or files carry over between tests.
    std::unique_ptr<Sandbox> sandbox;

private slots:
    // Qt Test calls init() before each test function and cleanup() after it.
    void init() { sandbox = std::make_unique<Sandbox>(); }

    void cleanup() {
        // The sandbox is torn down first, so the window count below covers what remains after the
        // program has ended.
        sandbox.reset();
        // versionWithOneDecimal changes the default locale. Restoring C here keeps later tests
        // formatting numbers the same way.
        QLocale::setDefault(QLocale::c());
        // No window outlives the program: neither the four windows nor a message box.
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void startupCreatesTheWindowsHiddenInOrder() {
        QStringList shownBeforeStart;
        // The hook runs whenever a message is shown. It records which windows were visible at that
        // moment, so a message shown while a window was up leaves names behind.
        MessageSeam::SetHook([&](const ShownMessage&) {
            for (QWidget* window : GuiTest::VisibleWindows())
                shownBeforeStart << window->objectName();
        });
        sandbox->StartProgram(false);
        // All four global forms exist after start-up, even though none of them is visible.
        QVERIFY(MainForm && SplitInfoForm && RunSplitForm && AboutForm);
        QVERIFY(GuiTest::VisibleWindows().isEmpty());
        QVERIFY(shownBeforeStart.isEmpty());
        // The dialogs are no children of the main window, which would disable them with it.
        QCOMPARE(static_cast<QWidget*>(SplitInfoForm)->parentWidget(), nullptr);
        QCOMPARE(static_cast<QWidget*>(RunSplitForm)->parentWidget(), nullptr);
        QCOMPARE(static_cast<QWidget*>(AboutForm)->parentWidget(), nullptr);
        QCOMPARE(MainForm->windowTitle(), QStringLiteral("Varnock"));
        QCOMPARE(MainForm->size(), QSize(474, 200));
        // Equal minimum and maximum sizes fix the window at 474 × 200.
        QCOMPARE(MainForm->minimumSize(), MainForm->maximumSize()); // not resizable
        QVERIFY(!(MainForm->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(MainForm->windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    // With no stored settings, start-up opens the readme from the program's folder and falls back
    // to "/" for both folders and a checked PreserveID3.
    void firstStartOpensTheReadmeAndUsesTheDefaults() {
        sandbox->StartProgram();
        // DesktopSeam::Opened() lists every path handed to the desktop launcher, here just the
        // readme.
        QCOMPARE(DesktopSeam::Opened(),
                 QList<QString>{sandbox->ExeFolder() + QStringLiteral("Readme.rtf")});
        QCOMPARE(ReadmePath(), sandbox->ExeFolder() + QStringLiteral("Readme.rtf"));
        QVERIFY(Messages().isEmpty());
        QCOMPARE(LastOpen, QStringLiteral("/"));
        QCOMPARE(LastSave, QStringLiteral("/"));
        QVERIFY(MainForm->PreserveID3->isChecked());
        // The key has been created.
        QVERIFY(QFile::exists(TSettingsStore::FilePath()));
        // Nothing shown yet.
        QVERIFY(!MainForm->MpegInfo->isVisible());
        QVERIFY(MainForm->GroupBox3->isVisible());
        QCOMPARE(MainForm->GroupBox3->title(), QStringLiteral("No MPEG Info Available!"));
        QCOMPARE(TagTexts(),
                 (QStringList{"Artist:", "Title", "Album:", "Year:", "Genre:", "Comment:"}));
        QVERIFY(MainForm->SourceFile->text().isEmpty());
        QVERIFY(MainForm->OutputFile->text().isEmpty());
        QVERIFY(MainForm->SourceFile->isReadOnly());
        QVERIFY(MainForm->OutputFile->isReadOnly());
        // No source has been read, so the source record is still zero.
        QCOMPARE(SourceInfo.FileSize, 0);
        QCOMPARE(SourceInfo.Length, 0);
    }

    void missingReadmeShowsItsBoxBeforeAnyWindow() {
        sandbox.reset();
        sandbox = std::make_unique<Sandbox>(false);
        // It starts at -1, so if no message is ever shown the final comparison fails instead of
        // passing as 0.
        int windowsShownAtMessage = -1;
        MessageSeam::SetHook(
            [&](const ShownMessage&) { windowsShownAtMessage = GuiTest::VisibleWindows().size(); });
        sandbox->StartProgram();
        QCOMPARE(Messages().size(), 1);
        // Ownerless: the box is shown with no owner window, matching the zero visible windows
        // recorded by the hook.
        QCOMPARE(Messages().at(0).Kind, MessageKind::Ownerless);
        QCOMPARE(Messages().at(0).Caption, QStringLiteral("Error"));
        QCOMPARE(Messages().at(0).Text, QStringLiteral("Could not load readme for Varnock."));
        QCOMPARE(windowsShownAtMessage, 0);
        // Loading went on after the box.
        QCOMPARE(LastOpen, QStringLiteral("/"));
        QVERIFY(MainForm->PreserveID3->isChecked());
        QVERIFY(MainForm->isVisible());
    }

    void failingLauncherShowsTheReadmeBox() {
        // Makes the launcher's next open report failure. The open is still attempted once, and the
        // same readme box follows.
        DesktopSeam::QueueResult(false);
        sandbox->StartProgram();
        QCOMPARE(DesktopSeam::Opened().size(), 1);
        QCOMPARE(Messages().size(), 1);
        QCOMPARE(Messages().at(0).Text, QStringLiteral("Could not load readme for Varnock."));
    }

    void exampleSourceLabels() {
        sandbox->StartProgram();
        // A 4000000-byte file built from the example header. At 128 kbit/s that is 4000000 × 8 /
        // 128000 = 250 s, shown as "04:10".
        const QString path =
            GuiTest::WriteSource(sandbox->Path("example.mp3"), GuiTest::ExampleHeader(), 4000000);
        OpenSource(path);
        QVERIFY(Messages().isEmpty());
        QCOMPARE(InfoTexts(),
                 (QStringList{"Size: 4000000 bytes", "Length: 04:10", "MPEG 1.0 layer 3",
                              "128kbit, 9569 frames", "44100Hz Joint Stereo", "Private: No",
                              "CRCs: No", "Copyrighted: No", "Original: Yes", "Emphesis: None"}));
        // This file has no tag, yet each label shows its caption followed by an empty value.
        QCOMPARE(TagTexts(),
                 (QStringList{"Artist: ", "Title: ", "Album: ", "Year: ", "Genre: ", "Comment: "}));
        QVERIFY(MainForm->MpegInfo->isVisible());
        QCOMPARE(MainForm->MpegInfo->title(), QStringLiteral("MPEG Info:"));
        QCOMPARE(MainForm->SourceFile->text(), path);
        QCOMPARE(SourceInfo.FileSize, 4000000);
        // LastOpen becomes the opened file's folder with a trailing slash.
        QCOMPARE(LastOpen, sandbox->Path(QString()) + '/');
        // Every text is readable in full in its label: no wider than the label, and its lines
        // fit its height.
        QList<QLabel*> labels = MainForm->MpegInfo->findChildren<QLabel*>();
        labels << MainForm->Artist << MainForm->Title << MainForm->Album << MainForm->Year
               << MainForm->Genre << MainForm->Comment;
        for (QLabel* label : labels) {
            const QFontMetrics metrics(label->font());
            // horizontalAdvance measures one line of text, and the height check allows one line of
            // the label's font.
            QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->objectName() + ": " + label->text()));
            QVERIFY2(metrics.height() <= label->height(), qPrintable(label->objectName()));
        }
        // The information box lies exactly over the "No MPEG Info Available!" box.
        QCOMPARE(MainForm->MpegInfo->geometry(), MainForm->GroupBox3->geometry());
        // MpegInfo takes exactly the place of GroupBox3. Showing one in place of the other moves
        // nothing on the window.
        QCOMPARE(MainForm->MpegInfo->geometry(), QRect(320, 0, 153, 161));
    }

    void versionWithOneDecimal_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("layer");
        // Each row gives a header, a default locale and the expected layer text. The version
        // always shows one decimal, and the decimal separator follows the locale: a comma for
        // de_DE.
        QTest::newRow("MPEG 2") << QByteArray::fromHex("FFF39064") << "en_US"
                                << "MPEG 2.0 layer 3";
        QTest::newRow("MPEG 2.5") << QByteArray::fromHex("FFE38064") << "en_US"
                                  << "MPEG 2.5 layer 3";
        QTest::newRow("MPEG 2.5, comma") << QByteArray::fromHex("FFE38064") << "de_DE"
                                         << "MPEG 2,5 layer 3";
        QTest::newRow("MPEG 1, comma") << GuiTest::ExampleHeader() << "de_DE"
                                       << "MPEG 1,0 layer 3";
    }

    void versionWithOneDecimal() {
        QFETCH(QByteArray, header);
        QFETCH(QString, locale);
        QFETCH(QString, layer);
        // Set before StartProgram, so the program formats with this locale from the start.
        // cleanup() restores C.
        QLocale::setDefault(QLocale(locale));
        sandbox->StartProgram();
        OpenSource(GuiTest::WriteSource(sandbox->Path("v.mp3"), header, 100000));
        // The failure text is built only when a message exists, so a failing run shows the first
        // message's text.
        QVERIFY2(Messages().isEmpty(), Messages().isEmpty() ? "" : qPrintable(Messages()[0].Text));
        QCOMPARE(MainForm->Layer_lbl->text(), layer);
    }

    void tagTextsStopAtTheirFirstZeroByte() {
        sandbox->StartProgram();
        // A 128-byte ID3v1 tag: "TAG", then 30 bytes each of title, artist and album, 4 bytes of
        // year, 30 bytes of comment and one genre byte. Short fields are padded with zero bytes.
        QByteArray tag("TAG");
        tag += QByteArray("Title").leftJustified(30, '\0');
        // The trailing spaces are expected in the label: a text ends at its first zero byte and is
        // not trimmed.
        tag += QByteArray("Some Artist   ").leftJustified(30, '\0');
        tag += QByteArray("Album").leftJustified(30, '\0');
        tag += "2001";
        tag += QByteArray("Comment").leftJustified(30, '\0');
        // Genre 200 is expected to show as an empty name after "Genre: ".
        tag += char(200); // no name
        OpenSource(
            GuiTest::WriteSource(sandbox->Path("t.mp3"), GuiTest::ExampleHeader(), 200000, tag));
        QCOMPARE(TagTexts(), (QStringList{"Artist: Some Artist   ", "Title: Title", "Album: Album",
                                          "Year: 2001", "Genre: ", "Comment: Comment"}));
    }

    void failedOpenAfterAGoodOneChangesOnlyTheOpenFolder() {
        sandbox->StartProgram();
        const QString good =
            GuiTest::WriteSource(sandbox->Path("good.mp3"), GuiTest::ExampleHeader(), 4000000);
        OpenSource(good);
        const QStringList infoBefore = InfoTexts();
        const QStringList tagsBefore = TagTexts();
        // A copy of the source record, kept so it can be checked after the failed open.
        const TMP3File sourceBefore = SourceInfo;

        QDir(sandbox->Path(QString())).mkpath(QStringLiteral("other"));
        const QString missing = sandbox->Path("other/missing.mp3");
        // The folder exists but the file does not, so only the file lookup fails.
        OpenSource(missing);
        QCOMPARE(Messages().size(), 1);
        QCOMPARE(Messages().at(0).Kind, MessageKind::ErrorDisplay);
        QCOMPARE(Messages().at(0).Caption, QStringLiteral("Varnock"));
        QCOMPARE(Messages().at(0).Text, QStringLiteral("File not found."));
        QCOMPARE(InfoTexts(), infoBefore);
        QCOMPARE(TagTexts(), tagsBefore);
        QCOMPARE(MainForm->SourceFile->text(), good);
        QVERIFY(MainForm->MpegInfo->isVisible());
        QCOMPARE(SourceInfo.FileSize, sourceBefore.FileSize);
        QCOMPARE(SourceInfo.Frames, sourceBefore.Frames);
        QVERIFY(SourceInfo.ID3.Raw == sourceBefore.ID3.Raw);
        // Only LastOpen moves, to the failed file's folder. The panes, the source name and
        // SourceInfo all keep the good file's values.
        QCOMPARE(LastOpen, sandbox->Path(QStringLiteral("other/")));
        // The window is usable again and the next open dialog starts in the failed file's
        // folder.
        QVERIFY(MainForm->isEnabled());
        // QueueCancel makes the next file dialog return as cancelled. FileDialogSeam::Requests()
        // records each dialog's kind, name, folder, filter and default extension.
        FileDialogSeam::QueueCancel();
        QTest::mouseClick(MainForm->Open_btn, Qt::LeftButton);
        QCOMPARE(FileDialogSeam::Requests().last().Folder, sandbox->Path("other/"));

        // A file too short to hold a header: the reader's own message, nothing else changes.
        const QString shortFile =
            GuiTest::WriteSource(sandbox->Path("short.mp3"), QByteArray::fromHex("FFFB"), 2);
        // A 2-byte file is too short for a header. Only the reader's own message is checked, by
        // its closing full stop.
        OpenSource(shortFile);
        QCOMPARE(Messages().size(), 2);
        QCOMPARE(Messages().at(1).Kind, MessageKind::ErrorDisplay);
        QVERIFY(Messages().at(1).Text.endsWith('.'));
        QCOMPARE(InfoTexts(), infoBefore);
        QCOMPARE(MainForm->SourceFile->text(), good);
    }

    // A cancelled dialog leaves the folders, the names, the panes and the message log as they
    // were.
    void cancelledDialogsChangeNothing() {
        sandbox->StartProgram();
        FileDialogSeam::QueueCancel();
        QTest::mouseClick(MainForm->Open_btn, Qt::LeftButton);
        FileDialogSeam::QueueCancel();
        QTest::mouseClick(MainForm->Save_btn, Qt::LeftButton);
        QCOMPARE(LastOpen, QStringLiteral("/"));
        QCOMPARE(LastSave, QStringLiteral("/"));
        QVERIFY(MainForm->SourceFile->text().isEmpty());
        QVERIFY(MainForm->OutputFile->text().isEmpty());
        QVERIFY(!MainForm->MpegInfo->isVisible());
        QVERIFY(Messages().isEmpty());
    }

    void fileDialogsAreGivenTheirFolderNameAndFilter() {
        sandbox->StartProgram();
        // The save dialog offers "output" first.
        ChooseOutput(sandbox->Path("out/show"));
        // A name without an extension gets ".mp3".
        QCOMPARE(MainForm->OutputFile->text(), sandbox->Path("out/show.mp3"));
        QCOMPARE(LastSave, sandbox->Path("out/"));
        // Then the last chosen name, in the last output folder.
        FileDialogSeam::QueueCancel();
        QTest::mouseClick(MainForm->Save_btn, Qt::LeftButton);
        // The open dialog: no name at first, in LastOpen.
        FileDialogSeam::QueueCancel();
        QTest::mouseClick(MainForm->Open_btn, Qt::LeftButton);

        // Three requests in order: the first save (name "output" in "/"), the second save (the
        // last name "show.mp3" in "out/"), and the open (no name, still in LastOpen "/").
        const QList<FileDialogRequest> requests = FileDialogSeam::Requests();
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].Kind, FileDialogKind::Save);
        QCOMPARE(requests[0].Name, QStringLiteral("output"));
        QCOMPARE(requests[0].Folder, QStringLiteral("/"));
        QCOMPARE(requests[1].Name, QStringLiteral("show.mp3"));
        QCOMPARE(requests[1].Folder, sandbox->Path("out/"));
        QCOMPARE(requests[2].Kind, FileDialogKind::Open);
        QCOMPARE(requests[2].Name, QString());
        QCOMPARE(requests[2].Folder, QStringLiteral("/"));
        // Every dialog gets the same filter string and default extension, whether it opens or
        // saves.
        for (const FileDialogRequest& request : requests) {
            QCOMPARE(request.Filter, QStringLiteral("MP3 Files (*.mp3)|*.mp3"));
            QCOMPARE(request.DefaultExt, QStringLiteral("mp3"));
        }
        // Choosing an output touches no file.
        QVERIFY(!QFile::exists(sandbox->Path("out/show.mp3")));
    }

    void openingASecondSourceKeepsTheOutputName() {
        sandbox->StartProgram();
        ChooseOutput(sandbox->Path("o.mp3"));
        OpenSource(GuiTest::WriteSource(sandbox->Path("a.mp3"), GuiTest::ExampleHeader(), 9000));
        OpenSource(GuiTest::WriteSource(sandbox->Path("b.mp3"), GuiTest::ExampleHeader(), 8000));
        // Opening a second source replaces the source name and size but keeps the chosen output
        // name.
        QCOMPARE(MainForm->OutputFile->text(), sandbox->Path("o.mp3"));
        QCOMPARE(MainForm->SourceFile->text(), sandbox->Path("b.mp3"));
        QCOMPARE(MainForm->size_lbl->text(), QStringLiteral("Size: 8000 bytes"));
    }

    void settingsRoundTripThroughAClose() {
        sandbox->StartProgram();
        QDir(sandbox->Path(QString())).mkpath(QStringLiteral("music"));
        OpenSource(
            GuiTest::WriteSource(sandbox->Path("music/a.mp3"), GuiTest::ExampleHeader(), 9000));
        // A folder name with a comma and a space must survive the INI round trip unchanged.
        ChooseOutput(sandbox->Path("tracks, all/x.mp3"));
        QTest::mouseClick(MainForm->PreserveID3, Qt::LeftButton);
        QVERIFY(!MainForm->PreserveID3->isChecked());
        // Nothing is saved when the box is clicked, only at close.
        QCOMPARE(StoreValue("PreserveID3"), QString());

        // Closing writes Version, both folders and PreserveID3. The checkbox is stored as "0".
        QTest::mouseClick(MainForm->Close_btn, Qt::LeftButton);
        QVERIFY(!MainForm->isVisible());
        QCOMPARE(StoreValue("Version"), QStringLiteral("1.2"));
        QCOMPARE(StoreValue("LastOpen"), sandbox->Path("music/"));
        QCOMPARE(StoreValue("LastSave"), sandbox->Path("tracks, all/"));
        QCOMPARE(StoreValue("PreserveID3"), QStringLiteral("0"));

        sandbox->EndProgram();
        // Clears the launcher's log, so the check below sees only the second start's calls.
        DesktopSeam::Clear();
        sandbox->StartProgram();
        // The stored Version is present, so the second start skips the readme.
        QVERIFY(DesktopSeam::Opened().isEmpty()); // this version saved them: no readme
        QCOMPARE(LastOpen, sandbox->Path("music/"));
        QCOMPARE(LastSave, sandbox->Path("tracks, all/"));
        QVERIFY(!MainForm->PreserveID3->isChecked());
        FileDialogSeam::QueueCancel();
        // The restored LastOpen is where the next open dialog starts.
        QTest::mouseClick(MainForm->Open_btn, Qt::LeftButton);
        QCOMPARE(FileDialogSeam::Requests().last().Folder, sandbox->Path("music/"));
    }

    void everyWayOfClosingSavesExactlyOnce_data() {
        // Each way maps to one case of the switch in the test below.
        QTest::addColumn<int>("way");
        QTest::newRow("Close button") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("session end") << 2;
        QTest::newRow("Alt+C") << 3;
    }

    void everyWayOfClosingSavesExactlyOnce() {
        QFETCH(int, way);
        sandbox->StartProgram();
        // Start-up may create the store but writes no Version. A Version afterwards can only come
        // from the close.
        QVERIFY(!QFile::exists(TSettingsStore::FilePath()) || StoreValue("Version").isEmpty());
        switch (way) {
        case 0:
            QTest::mouseClick(MainForm->Close_btn, Qt::LeftButton);
            break;
        case 1:
            MainForm->close();
            break;
        case 2:
            MainForm->SessionEnding();
            break;
        case 3:
            // The window must be active for Alt+C to reach it as an access key.
            QApplication::setActiveWindow(MainForm);
            QVERIFY(QTest::qWaitForWindowActive(MainForm));
            QTest::keyClick(MainForm, Qt::Key_C, Qt::AltModifier);
            break;
        }
        // An access key presses its button after a short animation.
        QTRY_VERIFY(!MainForm->isVisible());
        QCOMPARE(StoreValue("Version"), QStringLiteral("1.2"));
        // A later end of the session or quit saves nothing more.
        QVERIFY(QFile::remove(TSettingsStore::FilePath()));
        MainForm->SessionEnding();
        MainForm->close();
        QVERIFY(!QFile::exists(TSettingsStore::FilePath()));
        QVERIFY(Messages().isEmpty());
    }

    void failedSaveIsShownAndTheWindowClosesAllTheSame() {
        // The store starts with old folder values. The globals are then changed, so each key shows
        // whether it was written.
        sandbox->WriteStore(
            Sandbox::StoreWith({"Version=1.2", "LastOpen=/old/", "LastSave=/old/"}));
        sandbox->StartProgram();
        LastOpen = QStringLiteral("/new/");
        LastSave = QStringLiteral("/new/");
        // Forces the write of LastSave to fail.
        TSettingsStore::SetFailingWriteForTests(QStringLiteral("LastSave"));
        QTest::mouseClick(MainForm->Close_btn, Qt::LeftButton);
        QCOMPARE(Messages().size(), 1);
        QCOMPARE(Messages().at(0).Kind, MessageKind::ErrorDisplay);
        QCOMPARE(Messages().at(0).Caption, QStringLiteral("Varnock"));
        // The message names the failed key, and the window still closes.
        QCOMPARE(Messages().at(0).Text, QStringLiteral("Failed to set data for 'LastSave'"));
        QVERIFY(!MainForm->isVisible());
        // LastOpen is written with the new value while LastSave keeps its old one, so the failure
        // spoils that key alone.
        QCOMPARE(StoreValue("LastOpen"), QStringLiteral("/new/"));
        QCOMPARE(StoreValue("LastSave"), QStringLiteral("/old/"));
    }

    void aboutDisablesTheMainWindowUntilClosed_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("OK") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("Enter") << 2;
    }

    void aboutDisablesTheMainWindowUntilClosed() {
        QFETCH(int, way);
        sandbox->StartProgram();
        QTest::mouseClick(MainForm->About_btn, Qt::LeftButton);
        QVERIFY(AboutForm->isVisible());
        QVERIFY(!MainForm->isEnabled());
        QVERIFY(AboutForm->isEnabled());
        QVERIFY(AboutForm->OKButton->isEnabled());
        // A click on the disabled main window does nothing.
        QTest::mouseClick(MainForm->Slice_btn, Qt::LeftButton);
        QVERIFY(Messages().isEmpty());
        switch (way) {
        case 0:
            QTest::mouseClick(AboutForm->OKButton, Qt::LeftButton);
            break;
        case 1:
            AboutForm->close();
            break;
        case 2:
            // Return closes About just as the OK button does.
            QTest::keyClick(AboutForm, Qt::Key_Return);
            break;
        }
        QVERIFY(!AboutForm->isVisible());
        QVERIFY(MainForm->isEnabled());
    }

    // The window system's close request (close box, Alt+F4) reaches a disabled main window
    // as a spontaneous close event: a disabled window takes no input, so it stays open and
    // saves nothing; an enabled one closes and saves.
    void windowSystemCloseOfADisabledMainWindowIsIgnored() {
        sandbox->StartProgram();
        QTest::mouseClick(MainForm->About_btn, Qt::LeftButton);
        // The file is deleted, so only a save could bring it back.
        QVERIFY(QFile::remove(TSettingsStore::FilePath()));
        QCloseEvent refused;
        // Marks the event as coming from the window system, which is the case the main window
        // checks.
        QSpontaneKeyEvent::setSpontaneous(&refused);
        qApp->notify(MainForm, &refused); // as QTest does: sendEvent would clear spontaneity
        // A QEvent starts out accepted, so false here means the window ignored the close.
        QVERIFY(!refused.isAccepted());
        QVERIFY(!QFile::exists(TSettingsStore::FilePath()));
        AboutForm->close();
        QCloseEvent accepted;
        QSpontaneKeyEvent::setSpontaneous(&accepted);
        qApp->notify(MainForm, &accepted);
        QVERIFY(accepted.isAccepted());
        // Once About is closed the main window is enabled again. The same event then closes it and
        // saves.
        QCOMPARE(StoreValue("Version"), QStringLiteral("1.2"));
    }

    // The end of the session closes the main window even while a dialog is shown.
    void sessionEndWhileADialogIsShown() {
        sandbox->StartProgram();
        QTest::mouseClick(MainForm->About_btn, Qt::LeftButton);
        MainForm->SessionEnding();
        QVERIFY(!MainForm->isVisible());
        QCOMPARE(StoreValue("Version"), QStringLiteral("1.2"));
        // Closes About so cleanup() finds no window left.
        AboutForm->close();
    }

    void escapeDoesNotCloseAbout() {
        sandbox->StartProgram();
        QTest::mouseClick(MainForm->About_btn, Qt::LeftButton);
        // Escape leaves About open and the main window disabled. Only its own close ends it.
        QTest::keyClick(AboutForm, Qt::Key_Escape);
        QVERIFY(AboutForm->isVisible());
        QVERIFY(!MainForm->isEnabled());
        AboutForm->close();
        QVERIFY(MainForm->isEnabled());
    }

    void sliceInfoNeedsBothNames() {
        sandbox->StartProgram();
        // With neither a source nor an output chosen, only an information message appears and the
        // split info form stays hidden.
        QTest::mouseClick(MainForm->Sliceinfo_btn, Qt::LeftButton);
        QCOMPARE(Messages().size(), 1);
        QCOMPARE(Messages().at(0).Kind, MessageKind::Information);
        QCOMPARE(Messages().at(0).Text,
                 QStringLiteral("Please specify the Source file, and Destination files."));
        QVERIFY(!SplitInfoForm->isVisible());
        QVERIFY(MainForm->isEnabled());
    }

    void sliceInfoDisablesTheMainWindowUntilClosed() {
        sandbox->StartProgram();
        OpenSource(GuiTest::WriteSource(sandbox->Path("a.mp3"), GuiTest::ExampleHeader(), 9000));
        ChooseOutput(sandbox->Path("o.mp3"));
        QTest::mouseClick(MainForm->Sliceinfo_btn, Qt::LeftButton);
        QVERIFY(SplitInfoForm->isVisible());
        QVERIFY(!MainForm->isEnabled());
        QVERIFY(SplitInfoForm->isEnabled());
        SplitInfoForm->close();
        QVERIFY(!SplitInfoForm->isVisible());
        QVERIFY(MainForm->isEnabled());
        // Shown again: the same window.
        TSplitInfoForm* first = SplitInfoForm;
        QTest::mouseClick(MainForm->Sliceinfo_btn, Qt::LeftButton);
        QCOMPARE(SplitInfoForm, first);
        QVERIFY(!MainForm->isEnabled());
        SplitInfoForm->close();
        QVERIFY(MainForm->isEnabled());
    }

    void sliceRefusesAnEmptyTrackList() {
        sandbox->StartProgram();
        // An empty SplitList makes Slice refuse with an error message before any progress dialog
        // is shown.
        QTest::mouseClick(MainForm->Slice_btn, Qt::LeftButton);
        QCOMPARE(Messages().size(), 1);
        QCOMPARE(Messages().at(0).Kind, MessageKind::Error);
        QCOMPARE(Messages().at(0).Caption, QStringLiteral("Error"));
        QCOMPARE(Messages().at(0).Text,
                 QStringLiteral("Please click the \"Split Info\" button to enter split times."));
        QVERIFY(!RunSplitForm->isVisible());
        QVERIFY(MainForm->isEnabled());
    }

    void sliceDisablesTheMainWindowWhileItsDialogIsShown() {
        sandbox->StartProgram();
        // One entry in the list is enough for Slice to go ahead.
        SplitInfoForm->SplitList->addItem(QStringLiteral("1: 00:00 - 0:01 [00:01]"));
        // Record the main window's state when the progress dialog is shown.
        struct ShowSpy : QObject {
            bool mainEnabledAtShow = true;
            bool shown = false;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Show) {
                    shown = true;
                    mainEnabledAtShow = MainForm->isEnabled();
                }
                return false;
            }
        } spy;
        RunSplitForm->installEventFilter(&spy);
        QTest::mouseClick(MainForm->Slice_btn, Qt::LeftButton);
        QVERIFY(spy.shown);
        QVERIFY(!spy.mainEnabledAtShow);
        // The run closed the dialog, which enabled the main window.
        QVERIFY(!RunSplitForm->isVisible());
        QVERIFY(MainForm->isEnabled());
        // The filter is removed before spy leaves scope at the end of the function.
        RunSplitForm->removeEventFilter(&spy);
    }

    void layoutTabOrderAndAccessKeys() {
        sandbox->StartProgram();
        // Fixed pixel geometry for the main window's controls.
        QCOMPARE(MainForm->GroupBox1->geometry(), QRect(0, 0, 313, 49));
        QCOMPARE(MainForm->SourceFile->geometry(), QRect(8, 16, 273, 21));
        QCOMPARE(MainForm->Open_btn->geometry(), QRect(285, 16, 23, 22));
        QCOMPARE(MainForm->GroupBox2->geometry(), QRect(0, 56, 313, 105));
        QCOMPARE(MainForm->Bevel1->geometry(), QRect(8, 40, 297, 9));
        QCOMPARE(MainForm->Comment->geometry(), QRect(168, 82, 140, 13));
        QCOMPARE(MainForm->Emphasis_lbl->geometry(), QRect(8, 142, 135, 13));
        QCOMPARE(MainForm->PreserveID3->geometry(), QRect(8, 174, 97, 17));
        QCOMPARE(MainForm->Sliceinfo_btn->geometry(), QRect(120, 168, 89, 25));
        QCOMPARE(MainForm->About_btn->geometry(), QRect(392, 168, 81, 25));
        QCOMPARE(MainForm->Slice_btn->text(), QStringLiteral("&Slice!"));
        QCOMPARE(MainForm->Close_btn->text(), QStringLiteral("&Close"));
        QCOMPARE(MainForm->About_btn->text(), QStringLiteral("&About..."));
        // value(0) gives an empty QSize when the icon has no sizes, so a missing icon fails this
        // check.
        QCOMPARE(MainForm->Open_btn->icon().availableSizes().value(0), QSize(16, 16));
        QCOMPARE(QFontInfo(MainForm->font()).pixelSize(), 11);
        QCOMPARE(MainForm->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(MainForm->Artist->font().family(), QStringLiteral("Small Fonts"));

        QApplication::setActiveWindow(MainForm);
        QVERIFY(QTest::qWaitForWindowActive(MainForm));
        MainForm->SourceFile->setFocus();
        QList<QWidget*> order{MainForm->SourceFile};
        // Seven Tab presses from SourceFile visit all seven other stops and wrap back to
        // SourceFile, so the list ends where it began.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget();
        }
        const QList<QWidget*> expected{MainForm->SourceFile,    MainForm->OutputFile,
                                       MainForm->PreserveID3,   MainForm->About_btn,
                                       MainForm->Close_btn,     MainForm->Slice_btn,
                                       MainForm->Sliceinfo_btn, MainForm->SourceFile};
        QCOMPARE(order, expected);

        // Alt+A opens About.
        QTest::keyClick(MainForm, Qt::Key_A, Qt::AltModifier);
        // QTRY_VERIFY is needed because the access key acts after a short delay.
        QTRY_VERIFY(AboutForm->isVisible());
        QVERIFY(!MainForm->isEnabled());
        AboutForm->close();
    }
};

// QTEST_MAIN provides main(). The moc include that follows is required for the Q_OBJECT class
// declared in this file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"

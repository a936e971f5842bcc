/*
 * Builds and tears down a private test environment for the program's windows. A Sandbox owns a
 * temporary folder, puts the message, file-dialog and desktop seams into test mode with empty
 * logs, and points the settings store and the executable folder into that folder. StartProgram
 * creates the forms, and EndProgram destroys them and resets module state. The destructor calls
 * EndProgram before moving the store back to the nonexistent folder, so the windows go while the
 * sandbox's paths still hold. The free helpers write sized source files with an optional trailing
 * tag and drive the main window's Open and Save buttons by queueing a dialog choice before each
 * click.
 */
#include "guitest.h"

#include "application.h"
#include "desktopopener.h"
#include "filedialogs.h"
#include "forms.h"
#include "mainform.h"
#include "messages.h"
#include "runsplitform.h"
#include "settingsstore.h"
#include "splitinfo.h"
#include "startup.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace GuiTest {

namespace {
// No test touches the machine's store: until a sandbox gives it a folder of its own, the store
// points at a folder that cannot exist.
const QString kNoStore = QStringLiteral("/nonexistent/varnock-test-store");
// The lambda runs during static initialisation, before main, so the store is fenced before any
// test function can touch it; the bool only gives the call a place to run.
[[maybe_unused]] const bool kStoreFenced = [] {
    TSettingsStore::SetFolder(kNoStore);
    return true;
}();
} // namespace

Sandbox::Sandbox(bool withReadme) {
    // QVERIFY2 in a constructor records the failure and returns from the constructor, leaving the
    // seams and paths below unset.
    QVERIFY2(dir_.isValid(), "no temporary folder");
    // The bin folder must exist before the readme is written into ExeFolder below.
    QDir(dir_.path()).mkpath(QStringLiteral("bin"));
    if (withReadme) {
        QFile readme(ExeFolder() + QStringLiteral("Readme.rtf"));
        readme.open(QIODevice::WriteOnly);
        readme.write("{\\rtf1 readme}");
    }
    MessageSeam::SetTestMode(true);
    MessageSeam::ClearLog();
    // The hook is reset to empty together with the log, so one test's message handling cannot
    // reach the next.
    MessageSeam::SetHook({});
    FileDialogSeam::SetTestMode(true);
    FileDialogSeam::Clear();
    DesktopSeam::SetTestMode(true);
    DesktopSeam::Clear();
    // The store folder itself is not created here; WriteStore creates it when a test needs a file
    // there.
    TSettingsStore::SetFolder(StoreFolder());
    TSettingsStore::SetFailingWriteForTests(QString());
    SetExeFolderForTests(ExeFolder());
    // Closing every window in a test then does not quit the application mid-run.
    qApp->setQuitOnLastWindowClosed(false);
}

Sandbox::~Sandbox() {
    // Windows go first, while the seams and store still point at the sandbox; dir_ is removed
    // after this body, when the member is destroyed.
    EndProgram();
    MessageSeam::SetHook({});
    MessageSeam::ClearLog();
    FileDialogSeam::Clear();
    DesktopSeam::Clear();
    TSettingsStore::SetFailingWriteForTests(QString());
    TSettingsStore::SetFolder(kNoStore);
    SetExeFolderForTests(QString());
}

QString Sandbox::Path(const QString& name) const {
    return dir_.filePath(name);
}

QString Sandbox::StoreFolder() const {
    return dir_.filePath(QStringLiteral("store"));
}

QString Sandbox::ExeFolder() const {
    // The trailing slash lets callers append a file name directly, as the constructor does with
    // the readme.
    return dir_.filePath(QStringLiteral("bin")) + '/';
}

void Sandbox::StartProgram(bool show) {
    CreateForms();
    if (show) {
        MainForm->show();
        // On timeout QVERIFY returns from StartProgram and fails the running test.
        QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    }
}

void Sandbox::EndProgram() {
    DestroyForms();
    SourceInfo = TMP3File{};
    LastOpen.clear();
    LastSave.clear();
    TimeLeft = 0;
    LastFinish.clear();
    Stopped = false;
}

QString Sandbox::StoreText() const {
    QFile file(TSettingsStore::FilePath());
    // A missing store file reads as an empty string, not as a failure.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void Sandbox::WriteStore(const QString& iniText) const {
    QDir().mkpath(StoreFolder());
    // A fresh file each time (new inode, new time stamp): QSettings must not take it for the
    // file it read before.
    QFile::remove(TSettingsStore::FilePath());
    QFile file(TSettingsStore::FilePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(iniText.toUtf8());
    // QSettings knows a file it has read by its size and time stamp: give each a new time.
    static int written = 0;
    // The first write is stamped now minus 99,999 seconds and the second now minus 99,998, so two
    // writes within one second still differ. The counter is static and shared by every sandbox in
    // the run.
    file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-100000 + ++written),
                     QFileDevice::FileModificationTime);
}

QString Sandbox::StoreWith(const QStringList& values) {
    QString text = QStringLiteral("[Software]\n");
    for (const QString& value : values)
        text += QStringLiteral("Hollenby\\Varnock\\") + value + '\n';
    return text;
}

QString WriteSource(const QString& path, const QByteArray& header, qint64 size,
                    const QByteArray& tag) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(header);
    // Growing the file fills the rest with zero bytes: a 4-byte header and size 1000 give 996
    // zeros after it.
    file.resize(size);
    if (!tag.isEmpty()) {
        // A 10-byte tag gets 118 zero bytes and lands at offset size - 128; a tag over 128 bytes
        // is cut to its first 128.
        QByteArray padded = tag.left(128);
        padded.append(QByteArray(128 - padded.size(), '\0'));
        file.seek(size - 128);
        file.write(padded);
    }
    return path;
}

QByteArray ExampleHeader() {
    return QByteArray::fromHex("FFFB9064");
}

QList<QWidget*> VisibleWindows() {
    // Forms created hidden are left out, so tests see only what a user would see.
    QList<QWidget*> visible;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            visible.append(widget);
    return visible;
}

void OpenSource(const QString& path) {
    // The choice is queued before the click, so the seam already holds an answer when the button's
    // dialog runs.
    FileDialogSeam::QueueChoice(path);
    QTest::mouseClick(MainForm->Open_btn, Qt::LeftButton);
}

void ChooseOutput(const QString& path) {
    FileDialogSeam::QueueChoice(path);
    QTest::mouseClick(MainForm->Save_btn, Qt::LeftButton);
}

} // namespace GuiTest

// One slicing run through the progress dialog, for slice.sh: the windows are created as start-up
// creates them, the source, output name and track list are set through the main window's and the
// track list's controls, and the Slice button is pressed. The dialog shows and moves its gauges
// as it does for the user (run it with QT_QPA_PLATFORM=offscreen). Prints the run's time, from
// the press until the run has ended, as "run_us <microseconds>".
//
// Usage: slice-dialog-bench SOURCE OUTPUT FINISH...
// Done then adds a last track up to the end of the source, as its Yes answer does.
#include "desktopopener.h"
#include "forms.h"
#include "mainform.h"
#include "messages.h"
#include "runsplitform.h"
#include "settingsstore.h"
#include "splitinfo.h"
#include "startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Every message box shown since the last call but Done's question, on standard error; true when
// there was none.
bool NoMessages() {
    bool none = true;
    for (const ShownMessage& message : MessageSeam::Log()) {
        if (message.Kind == MessageKind::Confirmation)
            continue;
        std::fprintf(stderr, "slice-dialog-bench: %s\n", qPrintable(message.Text));
        none = false;
    }
    MessageSeam::ClearLog();
    return none;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: slice-dialog-bench SOURCE OUTPUT FINISH...\n");
        return 2;
    }

    // A store of its own, and no readme launched or message box waiting for a click: the
    // seams answer and keep what would have been shown.
    QTemporaryDir store;
    TSettingsStore::SetFolder(store.path());
    MessageSeam::SetTestMode(true);
    DesktopSeam::SetTestMode(true);
    CreateForms();
    MessageSeam::ClearLog(); // the first start's readme notice
    MainForm->show();

    // What the open and save buttons do with the chosen names.
    SourceInfo = ReadMP3Info(QFile::encodeName(args[0]).toStdString());
    MainForm->SourceFile->setText(args[0]);
    MainForm->OutputFile->setText(args[1]);
    MainForm->PreserveID3->setChecked(true);

    MainForm->Sliceinfo_btn->click();
    for (const QString& finish : args.mid(2)) {
        SplitInfoForm->NewTime->setText(finish);
        SplitInfoForm->add_btn->click();
    }
    SplitInfoForm->Done_btn->click();
    if (!NoMessages())
        return 1;
    // The main window's first paint belongs to start-up, not to the run.
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    MainForm->Slice_btn->click();
    const qint64 runMicroseconds = clock.nsecsElapsed() / 1000;
    if (!NoMessages())
        return 1;
    std::printf("run_us %lld tracks %d\n", runMicroseconds, SplitInfoForm->SplitList->count());

    DestroyForms();
    return 0;
}

// Varnock's start-up: the application object, its title, the four windows created
// hidden in their order, the message loop until the main window has closed, and the end.
#include "errorguard.h"
#include "forms.h"
#include "mainform.h"
#include "settingsstore.h"
#include "startup.h"

#include <QApplication>
#include <QSessionManager>

#ifdef VARNOCK_EXIT_AFTER_FIRST_PAINT
// The start-up benchmark's build of the program ends once the main window has been painted.
#include "exitafterfirstpaint.h"
#endif

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
#ifdef VARNOCK_PROGRAM_SETTINGS_DIR
    // The smoke test's and the benchmark's builds keep their store in the build tree.
    TSettingsStore::SetFolder(QStringLiteral(VARNOCK_PROGRAM_SETTINGS_DIR));
#endif

    CreateForms();

    // The end of the desktop session asks the main window to close, as does any other way of
    // quitting that does not come from closing it; a window that has closed already is left be.
    QObject::connect(
        &application, &QGuiApplication::commitDataRequest, MainForm,
        [](QSessionManager&) { Guarded([] { MainForm->SessionEnding(); }); }, Qt::DirectConnection);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, MainForm,
                     [] { Guarded([] { MainForm->SessionEnding(); }); });

#ifdef VARNOCK_EXIT_AFTER_FIRST_PAINT
    ExitAfterFirstPaint exitAfterFirstPaint;
    MainForm->installEventFilter(&exitAfterFirstPaint);
#endif

    // The loop runs until the main window has closed: the dialogs never keep it going.
    MainForm->show();
    const int result = QApplication::exec();

    DestroyForms();
    return result;
}

/*
 * Loads or saves the settings through a TSettingsStore opened on kKey, moving them between the
 * store, LastOpen, LastSave and the main window's PreserveID3 box.
 */
#include "regsettings.h"

#include "application.h"
#include "desktopopener.h"
#include "mainform.h"
#include "messages.h"
#include "settingsstore.h"

#include <QCheckBox>
#include <QDir>

namespace {

const QString kKey = QStringLiteral("\\Software\\Hollenby\\Varnock");
const QString kVersion = QStringLiteral("1.2");
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

// The default folder when none was stored: the root folder.
QString DefaultFolder() {
    return QDir::rootPath();
}

} // namespace

QString ReadmePath() {
    return ExeFolder() + QStringLiteral("Readme.rtf");
}

void RegSettings(bool Save) {
    TSettingsStore reg(kKey); // released when this call ends, by an error too
    if (!Save) {
        // A missing or different stored Version opens the readme; if opening fails, only a message
        // is shown and loading goes on.
        if (reg.ReadString(QStringLiteral("Version"), QString()) != kVersion) {
            if (!OpenDocument(ReadmePath()))
                MessageBox(QStringLiteral("Could not load readme for Varnock."),
                           QStringLiteral("Error"));
        }
        LastOpen = reg.ReadString(QStringLiteral("LastOpen"), DefaultFolder());
        LastSave = reg.ReadString(QStringLiteral("LastSave"), DefaultFolder());
        // Any stored value other than kOff checks the box, so a missing entry, which reads as kOn,
        // leaves it checked.
        MainForm->PreserveID3->setChecked(reg.ReadString(QStringLiteral("PreserveID3"), kOn) !=
                                          kOff);
    } else {
        // Storing kVersion keeps the readme from opening at the next load.
        reg.WriteString(QStringLiteral("Version"), kVersion);
        reg.WriteString(QStringLiteral("LastOpen"), LastOpen);
        reg.WriteString(QStringLiteral("LastSave"), LastSave);
        reg.WriteString(QStringLiteral("PreserveID3"),
                        MainForm->PreserveID3->isChecked() ? kOn : kOff);
    }
}

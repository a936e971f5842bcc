/*
 * Implements TFileDialog::Execute for the file-open and file-save dialogs. In test mode it logs
 * the request, takes the next queued choice and adds the default extension itself. Otherwise it
 * builds a fresh QFileDialog from the object's fields and reads the chosen file back. Either way
 * FileName changes only on success, so after a cancel the same name is offered next time.
 */
#include "filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace {

struct SeamState {
    bool testMode = false;
    QList<std::optional<QString>> choices; // nullopt: cancel
    // Requests in the order Execute received them, kept until Clear.
    QList<FileDialogRequest> requests;
};

SeamState& Seam() {
    static SeamState state;
    return state;
}

// "MP3 Files (*.mp3)|*.mp3" → "MP3 Files (*.mp3)": the description, which names the pattern.
QString QtNameFilter(const QString& filter) {
    // Splits the "description|pattern" form; a text without "|" goes to Qt unchanged.
    const QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return filter;
    const QString description = parts.at(0);
    // Several patterns separated by ";" become Qt's space-separated list: "*.mp3;*.mp2" gives
    // "*.mp3 *.mp2".
    const QString patterns = QString(parts.at(1)).replace(QLatin1Char(';'), QLatin1Char(' '));
    // A description that already shows its patterns in parentheses is used as it is; otherwise
    // "MP3 Files|*.mp3" becomes "MP3 Files (*.mp3)".
    if (description.contains(QLatin1Char('(')))
        return description;
    return description + QLatin1String(" (") + patterns + QLatin1Char(')');
}

QString WithDefaultExt(const QString& path, const QString& ext) {
    // An empty choice or a folder path gets no extension.
    if (ext.isEmpty() || path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    const QString name = QFileInfo(path).fileName();
    // Only the name part is checked, so a dot in a folder name does not count: with ext "mp3",
    // "/a.b/song" becomes "/a.b/song.mp3".
    if (name.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + ext;
}

} // namespace

QString TFileDialog::OfferedName() const {
    const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
    // Without a slash the whole text is the name.
    return slash < 0 ? FileName : FileName.mid(slash + 1);
}

bool TFileDialog::Execute(QWidget* owner) {
    SeamState& seam = Seam();
    if (seam.testMode) {
        // The request is logged before the choice is taken, so a cancelled use is recorded too.
        seam.requests.append({Kind, InitialDir, OfferedName(), Filter, DefaultExt});
        if (seam.choices.isEmpty())
            return false;
        const std::optional<QString> choice = seam.choices.takeFirst();
        if (!choice)
            return false;
        FileName = WithDefaultExt(*choice, DefaultExt);
        return true;
    }

    // The platform's default title; the dialog keeps no state of its own between uses.
    QFileDialog dialog(owner, QString(), InitialDir);
    dialog.setNameFilter(QtNameFilter(Filter));
    // Qt adds this suffix when the chosen name has none, matching what WithDefaultExt does in test
    // mode.
    dialog.setDefaultSuffix(DefaultExt);
    if (Kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile); // the folder and the file must exist
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The dialog does not ask before a save is aimed at an existing file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!OfferedName().isEmpty())
        dialog.selectFile(OfferedName());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with no file or an empty name counts as a cancel, and FileName stays as
    // it was.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    FileName = chosen.first();
    return true;
}

namespace FileDialogSeam {

void SetTestMode(bool on) {
    Seam().testMode = on;
}

bool TestMode() {
    return Seam().testMode;
}

void QueueChoice(const QString& path) {
    Seam().choices.append(path);
}

void QueueCancel() {
    Seam().choices.append(std::nullopt);
}

QList<FileDialogRequest> Requests() {
    return Seam().requests;
}

void Clear() {
    Seam().requests.clear();
    Seam().choices.clear();
}

} // namespace FileDialogSeam

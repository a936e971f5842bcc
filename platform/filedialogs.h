// The seam for the file-open and file-save dialogs. A dialog object keeps its state between
// uses: the initial folder, the filter, the default extension and the file name, which is the
// last chosen file after a successful Execute and the name offered the next time.
// Tests switch the seam to test mode: then no window is shown, each use is logged (kind, folder,
// offered name, filter) and answered from a queue of next choices (a file or a cancel).
#pragma once

#include <QList>
#include <QString>

class QWidget;

enum class FileDialogKind { Open, Save };

class TFileDialog {
public:
    explicit TFileDialog(FileDialogKind kind) : Kind(kind) {}

    const FileDialogKind Kind;
    // As "description|pattern", one entry: "MP3 Files (*.mp3)|*.mp3".
    QString Filter;
    // Without the dot: "mp3". A name chosen without an extension gets it.
    QString DefaultExt;
    // The folder the dialog opens in; empty for the platform's default folder.
    QString InitialDir;
    // Full path of the last chosen file; its name part (or the whole text when it has no
    // folder part) is offered in the name box when the dialog opens.
    QString FileName;

    // Shows the dialog modally over owner. True when a file was chosen: FileName then holds
    // its full path. False when the user cancelled: nothing changes.
    bool Execute(QWidget* owner);

    // The name offered in the dialog's name box.
    QString OfferedName() const;
};

class TOpenDialog : public TFileDialog {
public:
    TOpenDialog() : TFileDialog(FileDialogKind::Open) {}
};

class TSaveDialog : public TFileDialog {
public:
    TSaveDialog() : TFileDialog(FileDialogKind::Save) {}
};

struct FileDialogRequest {
    FileDialogKind Kind;
    QString Folder; // InitialDir as the dialog was given it
    QString Name;   // the name offered in its name box
    QString Filter; // as "description|pattern"
    QString DefaultExt;
};

namespace FileDialogSeam {
void SetTestMode(bool on);
bool TestMode();
// The next use of a dialog chooses this file, as if typed in full into the name box: the
// dialog's default extension is added when its name has none.
void QueueChoice(const QString& path);
// The next use of a dialog is cancelled. An empty queue cancels as well.
void QueueCancel();
QList<FileDialogRequest> Requests();
void Clear(); // the log of requests and the queue of choices
} // namespace FileDialogSeam

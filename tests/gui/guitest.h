// Support for the windows' tests: a sandbox that puts every seam into test mode and points the
// settings store and the executable's folder at a temporary folder of its own, creates the
// program's windows as start-up does and destroys them again, and writes source files.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

class QWidget;

namespace GuiTest {

class Sandbox {
public:
    // Seams in test mode with empty logs and queues; an empty store folder; an executable
    // folder holding a copy of the readme when withReadme is true.
    explicit Sandbox(bool withReadme = true);
    ~Sandbox(); // destroys the windows, leaves test mode, removes the folder

    QString Path(const QString& name) const; // a path inside the sandbox's folder
    QString StoreFolder() const;
    QString ExeFolder() const;

    // Start-up's window creation: title "Varnock", then MainForm, SplitInfoForm, RunSplitForm
    // and AboutForm created hidden in that order. Shows the main window when show is true.
    void StartProgram(bool show = true);
    // Destroys the windows and resets the module state to its start values.
    void EndProgram();

    // The store file's text, and writing one by hand (the INI text QSettings reads).
    QString StoreText() const;
    void WriteStore(const QString& iniText) const;
    // The INI text of the Varnock key with these lines ("Version=1.2", ...).
    static QString StoreWith(const QStringList& values);

private:
    QTemporaryDir dir_;
};

// A file of size bytes whose first bytes are header and, when tag is not empty, whose last
// 128 bytes are tag (padded with zero bytes).
QString WriteSource(const QString& path, const QByteArray& header, qint64 size,
                    const QByteArray& tag = QByteArray());

// Opens a source, and chooses the output name, through the main window's file dialogs.
void OpenSource(const QString& path);
void ChooseOutput(const QString& path);

// The 4,000,000-byte example source: header FF FB 90 64, no tag.
QByteArray ExampleHeader();

// The program's top-level widgets that are visible.
QList<QWidget*> VisibleWindows();

} // namespace GuiTest

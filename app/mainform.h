// Module Main: the main window TMainForm, its information display ShowMpegInfo and the module
// state LastOpen and LastSave. The settings store's RegSettings is in regsettings.h.
#pragma once

#include "filedialogs.h"
#include "forms.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Folders of the last opened source and of the last chosen output name, each ending with "/";
// empty at start, loaded and saved by RegSettings.
extern QString LastOpen;
extern QString LastSave;

class TMainForm : public QWidget {
public:
    TMainForm();

    TOpenDialog MyOpen;
    TSaveDialog MySave;
    QGroupBox* GroupBox1;
    QLineEdit* SourceFile; // full path of the current source; empty until one is opened
    QGroupBox* GroupBox2;
    QLineEdit* OutputFile; // full path of the chosen output name; empty until one is chosen
    QFrame* Bevel1;
    QGroupBox* GroupBox3;
    QGroupBox* MpegInfo;
    QLabel* size_lbl;
    QLabel* length_lbl;
    QLabel* Layer_lbl;
    QLabel* Bitrate_lbl;
    QLabel* HZ_lbl;
    QLabel* Private_lbl;
    QLabel* CRC_lbl;
    QLabel* Copyright_lbl;
    QLabel* Original_lbl;
    QLabel* Emphasis_lbl;
    QCheckBox* PreserveID3;
    QLabel* Title;
    QLabel* Artist;
    QLabel* Album;
    QLabel* Genre;
    QLabel* Year;
    QLabel* Comment;
    QToolButton* Open_btn;
    QToolButton* Save_btn;
    QPushButton* About_btn;
    QPushButton* Close_btn;
    QPushButton* Slice_btn;
    QPushButton* Sliceinfo_btn;

    // Event handlers; each control's event runs its handler through the error guard.
    void Open_btnClick();
    void Save_btnClick();
    void About_btnClick();
    void FormActivate();
    void FormCreate();
    void Slice_btnClick();
    void Sliceinfo_btnClick();
    void Close_btnClick();
    void FormCloseQuery();

    // The end of the desktop session (and any quitting of the application that did not come
    // from closing this window): asks the window to close, unless it has closed already, so that
    // the settings are saved exactly once.
    void SessionEnding();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool closed_ = false; // closed since it was last shown
};

// Fills the information and tag labels from SourceInfo and shows the "MPEG Info:" box.
void ShowMpegInfo();

// Module RunSplit: the progress dialog, which performs a slicing run and shows how far it has got.
// It is shown exactly while a run is active: the main window's Slice button shows it and starts
// the run, and the run closes it when it ends.
#pragma once

// Before Stopped: GCC's -Wshadow takes the later enumerator SliceOutcome::Stopped for a shadow of
// the flag.
#include "slicerun.h"

#include <QWidget>

class QLabel;
class QPushButton;
class TGauge;

// The stop request of a slicing run: cleared when a run starts, set by a press of Stop and at
// every end of a run.
extern bool Stopped;

class TRunSplitForm : public QWidget {
public:
    TRunSplitForm();

    QPushButton* Button1; // its caption is the run state: "&Stop" while a run may be stopped
    QLabel* Label1;
    QLabel* Label2; // "File: k/N" during a run, kept afterwards
    TGauge* SourceProgress;
    TGauge* TrackProgress;

    // Event handlers; each control's event runs its handler through the error guard.
    void FormShow();
    // With "&Start" on the button: starts a run and returns when it has ended, passing on the
    // error of a failed run once the dialog is closed. With "&Stop": asks the run to stop and
    // returns at once.
    void Button1Click();
    void FormClose();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Cuts the main window's source into the track list's files, moving the gauges.
    void DoSplit();
    void EndRun();

    // From the start of a run until its files are closed, including the moment after a Stop
    // press while the last block is still being written.
    bool running_ = false;
};

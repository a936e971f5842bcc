// Module RunSplit: the progress dialog. Bare for now: the window with its button,
// shown by the main window's Slice button and enabling the main window whenever it closes.
#pragma once

#include <QWidget>

class QPushButton;

class TRunSplitForm : public QWidget {
public:
    TRunSplitForm();

    QPushButton* Button1; // start/stop; its caption is the dialog's run state

    // Starts a run when the caption reads "&Start". Bare for now: the run ends at once and
    // closes the dialog.
    void Button1Click();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;
};

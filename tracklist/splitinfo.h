// Module SplitInfo: the track list dialog, in which the user builds the list of tracks from
// finish times and sees the time of the source not yet covered by a track.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Seconds of the current source not yet covered by a track. It goes below zero when a list kept
// from a shorter source is continued within a longer one.
extern std::int32_t TimeLeft;
// The finish text of the last track exactly as typed, or "00:00" after a reset: where the next
// track starts. Empty until the dialog is first shown.
extern QString LastFinish;

class TSplitInfoForm : public QWidget {
public:
    TSplitInfoForm();

    QListWidget* SplitList; // one split line per track; the only copy of the track list
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* TimeRem; // Time Remaining: "remaining / whole length"
    QLabel* Label2;
    QLineEdit* NewTime; // the finish time being typed
    QPushButton* clear_btn;
    QPushButton* add_btn; // the default button
    QPushButton* Done_btn;

    // Event handlers; each control's event runs its handler through the error guard.
    void FormClose();
    void Done_btnClick();
    void clear_btnClick();
    void FormActivate();
    void add_btnClick();

    // Rewrites Time Remaining from TimeLeft and the source's length.
    void ShowTimeRem();

    // Each track's finish text exactly as typed, in list order: what the slicing cuts at. Kept
    // beside the lines because a typed finish may itself hold "- ", so a line's text cannot
    // be split back into its fields.
    std::vector<std::string> FinishTexts() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

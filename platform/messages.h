// The one seam for modal message dialogs. Every message the program shows goes through one of
// the four routines below. Tests switch the seam to test mode: then no window is shown, each
// message is logged (kind, caption, text) and answered from a queue of next answers.
#pragma once

#include <QList>
#include <QString>

#include <functional>

enum class TMsgDlgType { mtInformation, mtError, mtConfirmation };
enum class TMsgDlgButtons { mbOK, mbYesNo };
enum class TModalResult { mrOK, mrYes, mrNo };

// A plain message box captioned with the application title, no icon, one OK button.
void ShowMessage(const QString& text);

// A message dialog of the given kind ("Information", "Error" or "Confirm" in its caption, with
// the kind's icon) and buttons; returns the button pressed. Closing a Yes/No dialog without a
// button counts as No.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);

// The plain message box owned by no window: no icon, one OK button, the given caption.
void MessageBox(const QString& text, const QString& caption);

// The default error display: application-modal, captioned with the application title, an error
// icon, one OK button and the message with the full-stop rule (WithFullStop).
void ShowErrorMessage(const QString& message);

// The message with "." appended unless it ends in a character whose code is at most that of
// "." (a full stop, a blank, "!", ")" ...). An empty message stays empty.
QString WithFullStop(const QString& message);

enum class MessageKind {
    Plain,        // ShowMessage
    Information,  // MessageDlg mtInformation
    Error,        // MessageDlg mtError
    Confirmation, // MessageDlg mtConfirmation
    ErrorDisplay, // ShowErrorMessage
    Ownerless,    // MessageBox
};

struct ShownMessage {
    MessageKind Kind;
    QString Caption;
    QString Text; // as shown: the full-stop rule applied for the error display
    TMsgDlgButtons Buttons;
};

namespace MessageSeam {
// In test mode no window is shown; the seam logs each message and answers it from the queue,
// or with the dialog's first button (OK, Yes) when the queue is empty.
void SetTestMode(bool on);
bool TestMode();
void QueueAnswer(TModalResult answer);
QList<ShownMessage> Log();
void ClearLog(); // the log and the queue of answers
// Called for every message as it is shown (test mode or not), before it is answered: a test can
// look at the state of the windows at that moment. An empty function removes the hook.
void SetHook(std::function<void(const ShownMessage&)> hook);
} // namespace MessageSeam

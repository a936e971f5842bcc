/*
 * Routes every message routine through one Show function. Show either displays a QMessageBox or,
 * in test mode, logs the message and answers it from a queue. The seam state is one function-local
 * static shared by Show and the MessageSeam functions. Each public routine picks a MessageKind,
 * which chooses the caption and icon.
 */
#include "messages.h"

#include "application.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// Holds the test-mode switch, queued answers, logged messages and hook, and keeps them between
// calls for the whole process.
struct SeamState {
    bool testMode = false;
    QList<TModalResult> answers;
    QList<ShownMessage> log;
    std::function<void(const ShownMessage&)> hook;
};

SeamState& Seam() {
    static SeamState state;
    return state;
}

QString KindCaption(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QStringLiteral("Information");
    case MessageKind::Error:
        return QStringLiteral("Error");
    case MessageKind::Confirmation:
        return QStringLiteral("Confirm");
    default:
        // Only MessageDlg calls this, and it passes only the three kinds above.
        return ApplicationTitle();
    }
}

QMessageBox::Icon KindIcon(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Error:
    case MessageKind::ErrorDisplay:
        return QMessageBox::Critical;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// Shows one message modally for the whole application (or answers it in test mode).
TModalResult Show(MessageKind kind, const QString& caption, const QString& text,
                  TMsgDlgButtons buttons) {
    const ShownMessage shown{kind, caption, text, buttons};
    SeamState& seam = Seam();
    if (seam.hook)
        seam.hook(shown);
    // This answer is used when no answer is queued: Yes for a Yes/No dialog, OK otherwise.
    const TModalResult first =
        buttons == TMsgDlgButtons::mbYesNo ? TModalResult::mrYes : TModalResult::mrOK;
    if (seam.testMode) {
        seam.log.append(shown);
        // Answers are taken in order, one per message. For example, with only No queued, the first
        // confirmation gets No and the next gets Yes.
        return seam.answers.isEmpty() ? first : seam.answers.takeFirst();
    }

    // "\r\n" in the program's texts is a line break.
    QString display = text;
    display.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // No owner: a dialog owned by a disabled window would be disabled with it.
    QMessageBox box(KindIcon(kind), caption, display, QMessageBox::NoButton, nullptr);
    // Plain text, so characters that look like markup are shown as written.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    if (buttons == TMsgDlgButtons::mbYesNo) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        box.addButton(QMessageBox::No);
        box.setDefaultButton(yes);
        box.setEscapeButton(QMessageBox::No);
        box.exec();
        // Any way of closing other than Yes, Escape included, returns No.
        return box.clickedButton() == yes ? TModalResult::mrYes : TModalResult::mrNo;
    }
    box.setDefaultButton(box.addButton(QMessageBox::Ok));
    box.exec();
    return TModalResult::mrOK;
}

} // namespace

void ShowMessage(const QString& text) {
    Show(MessageKind::Plain, ApplicationTitle(), text, TMsgDlgButtons::mbOK);
}

TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    MessageKind kind = MessageKind::Information;
    if (type == TMsgDlgType::mtError)
        kind = MessageKind::Error;
    else if (type == TMsgDlgType::mtConfirmation)
        kind = MessageKind::Confirmation;
    return Show(kind, KindCaption(kind), text, buttons);
}

void MessageBox(const QString& text, const QString& caption) {
    Show(MessageKind::Ownerless, caption, text, TMsgDlgButtons::mbOK);
}

void ShowErrorMessage(const QString& message) {
    Show(MessageKind::ErrorDisplay, ApplicationTitle(), WithFullStop(message),
         TMsgDlgButtons::mbOK);
}

QString WithFullStop(const QString& message) {
    // Compares the last character's code with that of '.'. For example, "Done" ends in 'e', above
    // '.', and becomes "Done."; "Done!" and "Done " stay as they are.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

namespace MessageSeam {

void SetTestMode(bool on) {
    Seam().testMode = on;
}

bool TestMode() {
    return Seam().testMode;
}

void QueueAnswer(TModalResult answer) {
    Seam().answers.append(answer);
}

QList<ShownMessage> Log() {
    return Seam().log;
}

void ClearLog() {
    Seam().log.clear();
    // Clearing the answers too keeps one test's unused answers from reaching the next.
    Seam().answers.clear();
}

void SetHook(std::function<void(const ShownMessage&)> hook) {
    Seam().hook = std::move(hook);
}

} // namespace MessageSeam

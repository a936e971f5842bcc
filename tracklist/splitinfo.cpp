/*
 * A dialog for building a track list from typed finish times: each accepted time adds a line
 * running from the previous finish to the new one, with its duration, and lowers the uncovered
 * time of the source. The globals TimeLeft and LastFinish carry that state, and FormActivate
 * resets them only while the list is empty. Add checks the entry and appends a line, Clear empties
 * the list and reactivates, and Done may add a last track before closing. FinishTexts reads the
 * typed finishes back from each line's item data.
 */
#include "splitinfo.h"

#include "errorguard.h"
#include "fonts.h"
#include "formplace.h"
#include "forms.h"
#include "mainform.h"
#include "messages.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <limits>

// These live at file scope, not in the dialog, so they survive hiding and reshowing the dialog; a
// kept list continues from them.
std::int32_t TimeLeft = 0;
QString LastFinish;

namespace {

// Where each list line keeps its track's finish text as typed.
constexpr int kFinishTextRole = Qt::UserRole;

QString TimeText(std::int32_t secs) {
    return QString::fromStdString(SecsToTime(secs));
}

// Plain text keeps the caption literal; the label's size is set later by adjustSize, once its font
// is final.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->move(left, top);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(left, top, 121, 21);
    return edit;
}

// Auto-default is off so that focusing a button never makes it the Enter target; keyPressEvent
// decides that instead.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int top, int width, int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setGeometry(left, top, width, height);
    return button;
}

// Turns a handler into a no-argument slot that runs it under Guarded, so every button click passes
// through the same error guard; the handler is captured by value.
template <class Handler> auto Guard(Handler handler) {
    return [handler] { Guarded(handler); };
}

} // namespace

TSplitInfoForm::TSplitInfoForm() {
    setObjectName(QStringLiteral("SplitInfoForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Without this, closing this dialog last could quit the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Enter track finish times..."));
    // The fixed size covers the children: list rows 0–100, group box 100–173, Done button 184–207.
    setFixedSize(324, 211);
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    // The group box drawn as the main window draws its own: an etched frame.
    setStyleSheet(
        QStringLiteral("QGroupBox { border: 2px groove palette(mid); margin-top: 6px; }"));

    SplitList = new QListWidget(this);
    SplitList->setObjectName(QStringLiteral("SplitList"));
    SplitList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every line has the same height: the view then lays out thousands of lines without asking
    // each one for its size.
    SplitList->setUniformItemSizes(true);
    SplitList->setGeometry(0, 0, 324, 100);
    SplitList->setFont(VerdanaFont());

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFocusPolicy(Qt::NoFocus);
    GroupBox1->setGeometry(0, 100, 321, 73);
    GroupBox1->setFont(VerdanaFont());

    Label1 = MakeLabel(GroupBox1, "Label1", QStringLiteral("Time Remaining:"), 8, 20);
    TimeRem = MakeEdit(GroupBox1, "TimeRem", 112, 12);
    TimeRem->setReadOnly(true);
    // Gives the read-only box the window colour, so it reads as a display rather than an entry
    // field.
    QPalette face = TimeRem->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Window));
    TimeRem->setPalette(face);
    Label2 = MakeLabel(GroupBox1, "Label2", QStringLiteral("Finish (mm:ss):"), 8, 52);
    NewTime = MakeEdit(GroupBox1, "NewTime", 112, 44);
    // Lifts QLineEdit's default 32767-character limit.
    NewTime->setMaxLength(std::numeric_limits<int>::max());
    clear_btn = MakeButton(GroupBox1, "clear_btn", QStringLiteral("Clear list"), 240, 12, 75, 21);
    add_btn = MakeButton(GroupBox1, "add_btn", QStringLiteral("&Add Track"), 240, 44, 75, 21);
    add_btn->setDefault(true);

    Done_btn = MakeButton(this, "Done_btn", QStringLiteral("&Done"), 232, 184, 83, 23);
    Done_btn->setFont(VerdanaFont());

    setTabOrder(SplitList, TimeRem);
    setTabOrder(TimeRem, NewTime);
    setTabOrder(NewTime, clear_btn);
    setTabOrder(clear_btn, add_btn);
    setTabOrder(add_btn, Done_btn);

    connect(clear_btn, &QPushButton::clicked, this, Guard([this] { clear_btnClick(); }));
    connect(add_btn, &QPushButton::clicked, this, Guard([this] { add_btnClick(); }));
    connect(Done_btn, &QPushButton::clicked, this, Guard([this] { Done_btnClick(); }));

    // The group box's controls take its font. Each states it: under a style sheet Qt would
    // otherwise give them the application's font instead of their parent's.
    for (QWidget* control : GroupBox1->findChildren<QWidget*>())
        control->setFont(GroupBox1->font());
    for (QLabel* label : {Label1, Label2})
        label->adjustSize();

    CentreOnScreen(this);
    SetOwnerWindow(this, MainForm);
}

void TSplitInfoForm::ShowTimeRem() {
    TimeRem->setText(TimeText(TimeLeft) + QStringLiteral(" / ") + TimeText(SourceInfo.Length));
}

// When the list already has lines, TimeLeft and LastFinish are kept, so the next track starts
// where the last one finished; the display, entry and focus are refreshed either way.
void TSplitInfoForm::FormActivate() {
    if (SplitList->count() == 0) {
        TimeLeft = SourceInfo.Length;
        LastFinish = QStringLiteral("00:00");
    }
    ShowTimeRem();
    NewTime->clear();
    NewTime->setFocus();
}

// The only format check is for a colon; everything else depends on what TimeToSecs returns for the
// typed text.
void TSplitInfoForm::add_btnClick() {
    const QString typed = NewTime->text();
    if (!typed.contains(QLatin1Char(':'))) {
        ShowMessage(QStringLiteral("Please enter a time, in the format of MM:SS"));
        return;
    }
    const std::int32_t finish = TimeToSecs(typed.toStdString());
    const std::int32_t start = TimeToSecs(LastFinish.toStdString());
    // Wide enough for any two texts TimeToSecs accepts.
    const std::int64_t duration = std::int64_t{finish} - start;
    // A finish equal to the previous one also lands here, so zero-length tracks are never added.
    if (duration <= 0) {
        ShowMessage(QStringLiteral("That time you have entered has already passed."));
    } else if (finish > SourceInfo.Length) {
        ShowMessage(QStringLiteral("Oops, This source track is only: ") +
                    TimeText(SourceInfo.Length));
    } else {
        // The start is never negative and the finish is at most the length: it fits.
        const auto seconds = static_cast<std::int32_t>(duration);
        // The line reads "N: start - finish [duration]", where N is the row count plus one.
        auto* line =
            new QListWidgetItem(QString::number(SplitList->count() + 1) + QStringLiteral(": ") +
                                LastFinish + QStringLiteral(" - ") + typed + QStringLiteral(" [") +
                                TimeText(seconds) + QStringLiteral("]"));
        // FinishTexts reads this back; the visible text is never parsed.
        line->setData(kFinishTextRole, typed);
        SplitList->addItem(line);
        // The finish is stored as typed, so the next line shows it verbatim as its start.
        LastFinish = typed;
        TimeLeft -= seconds;
        ShowTimeRem();
    }
    // The entry is cleared whether the time was accepted or rejected.
    NewTime->clear();
}

void TSplitInfoForm::clear_btnClick() {
    SplitList->clear();
    // The list is now empty, so FormActivate resets TimeLeft and LastFinish.
    FormActivate();
}

void TSplitInfoForm::Done_btnClick() {
    // The check is on the display's leading text, not on TimeLeft itself.
    if (TimeRem->text().left(5) != QLatin1String("00:00")) {
        const TModalResult answer = MessageDlg(
            QStringLiteral("You have time left to use for additional tracks.\r\nWould you like me "
                           "to add one last track using the remaining time?"),
            TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo);
        if (answer == TModalResult::mrYes) {
            // The last track reuses add_btnClick with the full length as its finish, so its checks
            // still apply: if that finish has already passed, the user sees the error and the
            // dialog still closes.
            NewTime->setText(TimeText(SourceInfo.Length));
            add_btnClick();
        }
    }
    close();
}

void TSplitInfoForm::FormClose() {
    if (MainForm != nullptr)
        MainForm->setEnabled(true);
}

// An empty list gives an empty vector; entries follow row order.
std::vector<std::string> TSplitInfoForm::FinishTexts() const {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(SplitList->count()));
    for (int row = 0; row < SplitList->count(); ++row)
        texts.push_back(SplitList->item(row)->data(kFinishTextRole).toString().toStdString());
    return texts;
}

void TSplitInfoForm::closeEvent(QCloseEvent* event) {
    // FormClose runs on every close, including the title-bar button, not only through Done.
    Guarded([this] { FormClose(); });
    event->accept(); // hidden, not destroyed
}

void TSplitInfoForm::showEvent(QShowEvent* event) {
    // Shown by the Slice Info button: the dialog becomes the active form. Returning to it from a
    // message box or from a minimised state is no new activation.
    if (!event->spontaneous())
        Guarded([this] { FormActivate(); });
    QWidget::showEvent(event);
}

void TSplitInfoForm::keyPressEvent(QKeyEvent* event) {
    // The key is consumed here and never reaches the base handler.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter presses the focused button, or else the default button.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused != nullptr ? focused : add_btn)->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

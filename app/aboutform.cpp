/*
 * Builds the About dialog at fixed positions and sizes, fills in the version text when FormCreate
 * runs, and opens the product's web page when the Web label is clicked. The main window disables
 * itself when it shows this dialog. Closing the dialog, by OK, Enter or the close box, runs
 * FormClose, which enables the main window again. Labels are resized to their text after each font
 * or text change.
 */
#include "aboutform.h"

#include "desktopopener.h"
#include "errorguard.h"
#include "fonts.h"
#include "formplace.h"
#include "forms.h"
#include "mainform.h"
#include "messages.h"
#include "pictures.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

// The extern declaration in aboutform.h gives this const external linkage, so other files can use
// it.
const QString WebAddress = QStringLiteral("https://varnock.example.org/");

namespace {

// Shown only once FormCreate runs; until then the Version label reads "Version".
const QString kVersionText = QStringLiteral("Version: 1.2 - 12/April/2001");
const QString kAuthorText = QStringLiteral("Written by the Varnock developers");
// The Web label's right edge within Panel1: 78 + 194 = 272.
constexpr int kWebRightEdge = 272;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(left, top, width, height);
    return label;
}

// Measures with the label's current font, so bold and underline must be set before the call.
void FitToText(QLabel* label) {
    const QFontMetrics metrics(label->font());
    label->resize(metrics.horizontalAdvance(label->text()), metrics.height());
}

} // namespace

TAboutForm::TAboutForm() {
    RegisterPictures();
    setObjectName(QStringLiteral("AboutForm"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Closing this dialog does not count toward ending the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(310, 200);
    setFont(VerdanaFont());

    // A raised inner and a lowered outer bevel: a groove round the panel.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    Panel1->setGeometry(8, 8, 297, 153);

    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/aboutpicture.png")));
    Image1->setGeometry(8, 8, 64, 77);

    Product = MakeLabel(Panel1, "Product", QStringLiteral("Varnock"), 80, 8, 67, 13);
    QFont bold = Product->font();
    bold.setBold(true);
    Product->setFont(bold);
    Version = MakeLabel(Panel1, "Version", QStringLiteral("Version"), 80, 24, 161, 13);
    Web = MakeLabel(Panel1, "Web", WebAddress, 78, 40, 194, 13);
    Web->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont underlined = Web->font();
    underlined.setUnderline(true);
    Web->setFont(underlined);
    QPalette blue = Web->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Web->setPalette(blue);
    Web->setCursor(Qt::PointingHandCursor);
    // Mouse events on Web reach eventFilter, which opens the web page.
    Web->installEventFilter(this);
    Author = MakeLabel(Panel1, "Author", kAuthorText, 80, 72, 207, 13);
    Author->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(223, 168, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { OKButtonClick(); }); });

    AutoSizeLabels();
    CentreOnScreen(this);
    // MainForm is created first, so it is already set here.
    SetOwnerWindow(this, MainForm);
}

// Runs through CreateForm's error guard after construction; the longer text needs the labels
// resized again.
void TAboutForm::FormCreate() {
    Version->setText(kVersionText);
    AutoSizeLabels();
}

void TAboutForm::AutoSizeLabels() {
    for (QLabel* label : {Product, Version, Author})
        FitToText(label);
    FitToText(Web);
    // Keeps the right edge at 272: a text 150 pixels wide is placed at x = 122.
    Web->move(kWebRightEdge - Web->width(), Web->y());
}

void TAboutForm::Label1Click() {
    if (!OpenWebAddress(WebAddress))
        MessageBox(QStringLiteral("Error loading your browser."), QStringLiteral("Error"));
}

void TAboutForm::OKButtonClick() {
    close();
}

void TAboutForm::FormClose() {
    if (MainForm != nullptr)
        MainForm->setEnabled(true);
}

// FormClose runs guarded, so an error there is shown and the dialog still closes.
void TAboutForm::closeEvent(QCloseEvent* event) {
    Guarded([this] { FormClose(); });
    event->accept(); // hidden, not destroyed
}

void TAboutForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // OK is the default button; there is no cancel button, so Esc does nothing.
        OKButton->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Web && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Acts only on a left-button release inside the label, so dragging off the label first
        // cancels the click. Every release on Web is consumed, whatever the button.
        if (mouse->button() == Qt::LeftButton && Web->rect().contains(mouse->position().toPoint()))
            Guarded([this] { Label1Click(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

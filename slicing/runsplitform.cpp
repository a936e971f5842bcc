#include "runsplitform.h"

#include "errorguard.h"
#include "fonts.h"
#include "formplace.h"
#include "forms.h"
#include "mainform.h"

#include <QCloseEvent>
#include <QPushButton>

TRunSplitForm::TRunSplitForm() {
    setObjectName(QStringLiteral("RunSplitForm"));
    // A dialog border without any title-bar button: no system menu, no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Slicing and dicing..."));
    setFixedSize(250, 120);
    setFont(VerdanaFont());

    Button1 = new QPushButton(QStringLiteral("&Start"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(88, 88, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });

    CentreOnScreen(this);
    SetOwnerWindow(this, MainForm);
}

void TRunSplitForm::Button1Click() {
    // The slicing run comes with the progress dialog's issue; until then a run ends
    // as soon as it starts.
    close();
}

void TRunSplitForm::FormClose() {
    if (MainForm != nullptr)
        MainForm->setEnabled(true);
}

void TRunSplitForm::closeEvent(QCloseEvent* event) {
    Guarded([this] { FormClose(); });
    event->accept(); // hidden, not destroyed
}

#include "runsplitform.h"

#include "errorguard.h"
#include "fonts.h"
#include "formplace.h"
#include "forms.h"
#include "gauge.h"
#include "mainform.h"
#include "splitinfo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

bool Stopped = false;

namespace {

const QString kStartCaption = QStringLiteral("&Start");
const QString kStopCaption = QStringLiteral("&Stop");

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(8, top, 236, 13);
    return label;
}

TGauge* MakeGauge(QWidget* parent, const char* name, int top) {
    auto* gauge = new TGauge(parent);
    gauge->setObjectName(QLatin1String(name));
    gauge->SetForeColor(Qt::blue);
    gauge->setGeometry(48, top, 153, 17);
    return gauge;
}

// What the run reads from the other windows. The main window is disabled while the run is
// active, so none of it can change under the run.
SliceJob CurrentJob() {
    SliceJob job;
    job.SourcePath = QFile::encodeName(MainForm->SourceFile->text()).toStdString();
    job.OutputName = QFile::encodeName(MainForm->OutputFile->text()).toStdString();
    job.FinishTexts = SplitInfoForm->FinishTexts();
    job.PreserveID3 = MainForm->PreserveID3->isChecked();
    job.Source = SourceInfo;
    return job;
}

// The dialog's share of a run. The run lets the dialog dispatch its events once per block, so a
// Stop press, repaints and moves of the dialog all happen between two blocks.
class DialogObserver : public SliceObserver {
public:
    explicit DialogObserver(TRunSplitForm& form) : form_(form) {}

    void RunStarting(const SliceProgress& progress) override {
        form_.SourceProgress->SetMaxValue(progress.SourceSize);
    }
    void TrackStarting(const SliceProgress& progress) override {
        form_.TrackProgress->SetMaxValue(progress.TrackMaximum);
    }
    void BlockStarting(const SliceProgress& progress) override {
        QCoreApplication::processEvents();
        form_.Label2->setText(
            QStringLiteral("File: %1/%2").arg(progress.Track).arg(progress.TrackCount));
    }
    void BlockCopied(const SliceProgress& progress) override {
        form_.TrackProgress->SetProgress(progress.TrackPosition);
        form_.SourceProgress->SetProgress(progress.SourcePosition);
        // The event pump may not paint before the next block: the source gauge is shown now.
        form_.SourceProgress->RepaintIfChanged();
    }
    bool StopRequested() override { return Stopped; }

private:
    TRunSplitForm& form_;
};

} // namespace

TRunSplitForm::TRunSplitForm() {
    setObjectName(QStringLiteral("RunSplitForm"));
    // A dialog border without any title-bar button: no system menu, no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Slicing and dicing..."));
    setFixedSize(250, 120);
    setFont(VerdanaFont());

    Button1 = new QPushButton(kStartCaption, this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(88, 88, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });

    Label1 = MakeLabel(this, "Label1", QStringLiteral("Source Read:"), 8);
    Label2 = MakeLabel(this, "Label2", QStringLiteral("Track Write:"), 48);
    SourceProgress = MakeGauge(this, "SourceProgress", 24);
    TrackProgress = MakeGauge(this, "TrackProgress", 64);

    CentreOnScreen(this);
    SetOwnerWindow(this, MainForm);
}

void TRunSplitForm::FormShow() {
    TrackProgress->SetProgress(0);
    SourceProgress->SetProgress(0);
}

void TRunSplitForm::Button1Click() {
    if (Button1->text() == kStartCaption) {
        // After a Stop press the button reads "&Start" while the run still finishes its block:
        // a second press then must not start another run over the same files.
        if (running_)
            return;
        Button1->setText(kStopCaption);
        Stopped = false;
        DoSplit();
    } else {
        Button1->setText(kStartCaption);
        Stopped = true;
    }
}

void TRunSplitForm::DoSplit() {
    DialogObserver observer(*this);
    running_ = true;
    try {
        RunSlice(CurrentJob(), observer);
    } catch (...) {
        // The error is shown once the dialog is closed and the main window usable again.
        EndRun();
        Button1->setText(kStartCaption);
        Stopped = true;
        throw;
    }
    EndRun();
    if (!Stopped)
        Button1Click();
}

void TRunSplitForm::EndRun() {
    running_ = false;
    close();
}

void TRunSplitForm::FormClose() {
    if (MainForm != nullptr)
        MainForm->setEnabled(true);
}

void TRunSplitForm::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
    QWidget::showEvent(event);
}

void TRunSplitForm::closeEvent(QCloseEvent* event) {
    // Only the run closes the dialog: a close request of the window system (Alt+F4, the end of
    // the session) would leave the run going on behind a hidden dialog.
    if (running_) {
        event->ignore();
        return;
    }
    Guarded([this] { FormClose(); });
    event->accept(); // hidden, not destroyed
}

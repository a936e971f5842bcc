/*
 * Builds the main window at fixed positions, lets the user choose a source and an output file,
 * shows the chosen source's analysis, and hands off to the split-info, slicing and About windows.
 * Open_btnClick reads the source through ReadMP3Info into the global SourceInfo, and ShowMpegInfo
 * copies it into the MPEG Info and tag labels. The Slice Info, Slice and About buttons disable
 * this window while another window works. Closing runs FormCloseQuery once, tracked by closed_,
 * which showEvent clears again. Every button handler runs through Guarded.
 */
#include "mainform.h"

#include "aboutform.h"
#include "application.h"
#include "fonts.h"
#include "formplace.h"
#include "messages.h"
#include "pictures.h"
#include "regsettings.h"
#include "runsplitform.h"
#include "splitinfo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include <string>

// The folder of the last chosen source, used as the starting folder of the next Open dialog;
// LastSave does the same for outputs.
QString LastOpen;
QString LastSave;

namespace {

const QString kMp3Filter = QStringLiteral("MP3 Files (*.mp3)|*.mp3");
const QString kMp3Ext = QStringLiteral("mp3");

// No word wrap, so a long text stays on one line and is clipped at the label's width.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(left, top, width, height);
    return label;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& title, int left, int top,
                        int width, int height) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(left, top, width, height);
    // Group boxes take no focus; only their controls do.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QLineEdit* MakeReadOnlyEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    // Each group box holds one such edit at the same place.
    edit->setGeometry(8, 16, 273, 21);
    return edit;
}

// Sits right of the read-only edit, whose right edge is 8 + 273 = 281.
QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const char* picture) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QLatin1String(picture)));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFocusPolicy(Qt::NoFocus); // a speed button never takes the keyboard focus
    button->setGeometry(285, 16, 23, 22);
    return button;
}

QPushButton* MakeBitBtn(QWidget* parent, const char* name, const QString& caption,
                        const char* picture, int left, int width) {
    auto* button = new QPushButton(QIcon(QLatin1String(picture)), caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setIconSize(QSize(16, 16));
    // Not auto-default, so giving one of these buttons the focus does not make Enter press it.
    button->setAutoDefault(false);
    button->setGeometry(left, 168, width, 25);
    return button;
}

// A tag text as a label shows it: up to its first zero byte, one character per byte.
QString TagText(const std::string& text) {
    // ID3v1 fields keep their full width, padded with zero bytes, so "Abc" followed by zeros shows
    // as "Abc". Latin-1 maps each byte to one character.
    const std::size_t end = text.find('\0');
    const std::size_t length = end == std::string::npos ? text.size() : end;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(length));
}

QString YesNo(bool value) {
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Wraps a handler so a button's slot runs it through Guarded, and an error is shown instead of
// passing through Qt's signal delivery.
template <class Handler> auto Guard(Handler handler) {
    return [handler] { Guarded(handler); };
}

} // namespace

TMainForm::TMainForm() {
    RegisterPictures();
    setObjectName(QStringLiteral("MainForm"));
    // Minimise and close boxes but no maximise box, matching the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(ApplicationTitle());
    setFixedSize(474, 200);
    setFont(VerdanaFont());
    // Group boxes drawn as an etched frame whose top line runs through the
    // middle of the caption, the caption from the left edge plus eight pixels.
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 2px groove palette(mid); margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 6px; padding: 0px 2px; top: 0px; background-color: palette(window); }"
        "QGroupBox#MpegInfo { background-color: palette(window); background-clip: margin; }"));

    MyOpen.Filter = kMp3Filter;
    MyOpen.DefaultExt = kMp3Ext;
    MySave.Filter = kMp3Filter;
    MySave.DefaultExt = kMp3Ext;
    MySave.FileName = QStringLiteral("output");

    GroupBox1 = MakeGroupBox(this, "GroupBox1", QStringLiteral("1. MP3 Source:"), 0, 0, 313, 49);
    SourceFile = MakeReadOnlyEdit(GroupBox1, "SourceFile");
    GroupBox2 = MakeGroupBox(this, "GroupBox2", QStringLiteral("2. MP3 Output:"), 0, 56, 313, 105);
    OutputFile = MakeReadOnlyEdit(GroupBox2, "OutputFile");

    // A bevel drawn as its bottom line only: a sunken line along its lower edge.
    Bevel1 = new QFrame(GroupBox2);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::NoFrame);
    Bevel1->setGeometry(8, 40, 297, 9);
    auto* bevelLine = new QFrame(Bevel1);
    bevelLine->setFrameShape(QFrame::HLine);
    bevelLine->setFrameShadow(QFrame::Sunken);
    bevelLine->setGeometry(0, 7, 297, 2);

    // GroupBox3 and MpegInfo share one place. Until ShowMpegInfo shows MpegInfo, GroupBox3's
    // caption tells that no source has been read.
    GroupBox3 = MakeGroupBox(this, "GroupBox3", QStringLiteral("No MPEG Info Available!"), 320, 0,
                             153, 161);
    MpegInfo = MakeGroupBox(this, "MpegInfo", QStringLiteral("MPEG Info:"), 320, 0, 153, 161);
    // Lies over GroupBox3 and hides it: its background, the margin above its frame included,
    // is painted (see the style sheet above).
    MpegInfo->raise();
    MpegInfo->hide();
    // Pointers and names pair up by position. Label i sits at y = 16 + 14i, so the tenth is at
    // 142, within the 161-pixel box.
    QLabel** info[] = {&size_lbl,    &length_lbl, &Layer_lbl,     &Bitrate_lbl,  &HZ_lbl,
                       &Private_lbl, &CRC_lbl,    &Copyright_lbl, &Original_lbl, &Emphasis_lbl};
    const char* infoNames[] = {"size_lbl",     "length_lbl",  "Layer_lbl", "Bitrate_lbl",
                               "HZ_lbl",       "Private_lbl", "CRC_lbl",   "Copyright_lbl",
                               "Original_lbl", "Emphasis_lbl"};
    // The count 10 must match the length of both arrays.
    for (int i = 0; i < 10; ++i)
        *info[i] = MakeLabel(MpegInfo, infoNames[i], QString(), 8, 16 + 14 * i, 135, 13);

    PreserveID3 = new QCheckBox(QStringLiteral("Preserve ID3"), this);
    PreserveID3->setObjectName(QStringLiteral("PreserveID3"));
    PreserveID3->setGeometry(8, 174, 97, 17);

    const QFont tagFont = DesignFont(QStringLiteral("Small Fonts"), 9);
    Artist = MakeLabel(GroupBox2, "Artist", QStringLiteral("Artist:"), 8, 54, 140, 13);
    Title = MakeLabel(GroupBox2, "Title", QStringLiteral("Title"), 168, 54, 140, 13);
    Album = MakeLabel(GroupBox2, "Album", QStringLiteral("Album:"), 8, 68, 140, 13);
    Year = MakeLabel(GroupBox2, "Year", QStringLiteral("Year:"), 168, 68, 140, 13);
    Genre = MakeLabel(GroupBox2, "Genre", QStringLiteral("Genre:"), 8, 82, 140, 13);
    Comment = MakeLabel(GroupBox2, "Comment", QStringLiteral("Comment:"), 168, 82, 140, 13);
    for (QLabel* tag : {Artist, Title, Album, Year, Genre, Comment})
        tag->setFont(tagFont);

    Open_btn = MakeSpeedButton(GroupBox1, "Open_btn", ":/pictures/open.png");
    Save_btn = MakeSpeedButton(GroupBox2, "Save_btn", ":/pictures/save.png");

    About_btn =
        MakeBitBtn(this, "About_btn", QStringLiteral("&About..."), ":/pictures/about.png", 392, 81);
    Close_btn =
        MakeBitBtn(this, "Close_btn", QStringLiteral("&Close"), ":/pictures/close.png", 304, 81);
    Slice_btn =
        MakeBitBtn(this, "Slice_btn", QStringLiteral("&Slice!"), ":/pictures/slice.png", 216, 81);
    Sliceinfo_btn = MakeBitBtn(this, "Sliceinfo_btn", QStringLiteral("Slice Info"),
                               ":/pictures/sliceinfo.png", 120, 89);

    // The speed buttons take no focus, so they are left out of the tab order.
    setTabOrder(SourceFile, OutputFile);
    setTabOrder(OutputFile, PreserveID3);
    setTabOrder(PreserveID3, About_btn);
    setTabOrder(About_btn, Close_btn);
    setTabOrder(Close_btn, Slice_btn);
    setTabOrder(Slice_btn, Sliceinfo_btn);

    connect(Open_btn, &QToolButton::clicked, this, Guard([this] { Open_btnClick(); }));
    connect(Save_btn, &QToolButton::clicked, this, Guard([this] { Save_btnClick(); }));
    connect(About_btn, &QPushButton::clicked, this, Guard([this] { About_btnClick(); }));
    connect(Close_btn, &QPushButton::clicked, this, Guard([this] { Close_btnClick(); }));
    connect(Slice_btn, &QPushButton::clicked, this, Guard([this] { Slice_btnClick(); }));
    connect(Sliceinfo_btn, &QPushButton::clicked, this, Guard([this] { Sliceinfo_btnClick(); }));

    // Every control states its font: inside a widget that a style sheet rule styles, Qt would
    // otherwise give children the application's font instead of the window's.
    for (QWidget* control : findChildren<QWidget*>())
        if (!control->testAttribute(Qt::WA_SetFont))
            control->setFont(VerdanaFont());

    CentreOnScreen(this);
}

// RegSettings is called with false here and with true from FormCloseQuery when the window closes.
void TMainForm::FormCreate() {
    RegSettings(false);
    FormActivate();
}

// Runs on every activation through event, so the title is read again each time.
void TMainForm::FormActivate() {
    setWindowTitle(ApplicationTitle());
}

void TMainForm::Open_btnClick() {
    MyOpen.InitialDir = LastOpen;
    if (!MyOpen.Execute(this))
        return;
    // The folder is remembered before the read, so it is kept even when ReadMP3Info throws.
    LastOpen = FolderPart(MyOpen.FileName);
    // An exception leaves SourceInfo, the Source edit and the labels as they were, and Guarded
    // reports it.
    SourceInfo = ReadMP3Info(QFile::encodeName(MyOpen.FileName).toStdString());
    SourceFile->setText(MyOpen.FileName);
    ShowMpegInfo();
}

void TMainForm::Save_btnClick() {
    MySave.InitialDir = LastSave;
    if (!MySave.Execute(this))
        return;
    // Only the name is chosen here; nothing is written.
    OutputFile->setText(MySave.FileName);
    LastSave = FolderPart(MySave.FileName);
}

void TMainForm::About_btnClick() {
    // AboutForm's FormClose enables this window again.
    AboutForm->show();
    setEnabled(false);
}

void TMainForm::Sliceinfo_btnClick() {
    // Both files must be named before split times can be entered.
    if (SourceFile->text().isEmpty() || OutputFile->text().isEmpty()) {
        MessageDlg(QStringLiteral("Please specify the Source file, and Destination files."),
                   TMsgDlgType::mtInformation, TMsgDlgButtons::mbOK);
        return;
    }
    SplitInfoForm->show();
    setEnabled(false);
}

void TMainForm::Slice_btnClick() {
    // Slicing needs at least one entry in the split-info list.
    if (SplitInfoForm->SplitList->count() == 0) {
        MessageDlg(QStringLiteral("Please click the \"Split Info\" button to enter split times."),
                   TMsgDlgType::mtError, TMsgDlgButtons::mbOK);
        return;
    }
    // Disabled before the slicing form is shown and started, so this window takes no input while
    // slicing runs.
    setEnabled(false);
    RunSplitForm->show();
    RunSplitForm->Button1Click();
}

void TMainForm::Close_btnClick() {
    close();
}

void TMainForm::FormCloseQuery() {
    RegSettings(true);
}

// Connected in main to both the session's end and aboutToQuit. Because of closed_, a second call,
// or one after the user closed the window, does nothing.
void TMainForm::SessionEnding() {
    if (!closed_)
        close();
}

bool TMainForm::event(QEvent* event) {
    // FormActivate runs guarded, and the event still goes on to QWidget.
    if (event->type() == QEvent::WindowActivate)
        Guarded([this] { FormActivate(); });
    return QWidget::event(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (closed_) {
        // Closed already: a late second request saves nothing more.
        event->accept();
        return;
    }
    // Only spontaneous requests are refused while disabled. SessionEnding's close comes from the
    // program, so it goes through even while a dialog has disabled this window.
    if (event->spontaneous() && !isEnabled()) {
        // A disabled window takes no input, its close box and Alt+F4 included.
        event->ignore();
        return;
    }
    Guarded([this] { FormCloseQuery(); }); // never refuses the close
    // Set after the settings are handled, so a later request skips FormCloseQuery.
    closed_ = true;
    event->accept();
}

void TMainForm::showEvent(QShowEvent* event) {
    // A window shown again may close, and save its settings, again.
    closed_ = false;
    QWidget::showEvent(event);
}

// Reads the globals MainForm, which must be set, and SourceInfo; showing MpegInfo covers
// GroupBox3.
void ShowMpegInfo() {
    TMainForm& form = *MainForm;
    const TMP3File& info = SourceInfo;
    form.size_lbl->setText(QStringLiteral("Size: ") + QString::number(info.FileSize) +
                           QStringLiteral(" bytes"));
    // Example: a Length of 261 seconds shows as "Length: 04:21".
    form.length_lbl->setText(QStringLiteral("Length: ") +
                             QString::fromStdString(SecsToTime(info.Length)));
    // Shown with one decimal in the user's locale: version 2.5 shows as "2.5" or "2,5", and 1 as
    // "1.0".
    form.Layer_lbl->setText(QStringLiteral("MPEG ") +
                            QLocale().toString(static_cast<double>(info.Version), 'f', 1) +
                            QStringLiteral(" layer ") + QString::number(info.Layer));
    form.Bitrate_lbl->setText(QString::number(info.Bitrate) + QStringLiteral("kbit, ") +
                              QString::number(info.Frames) + QStringLiteral(" frames"));
    form.HZ_lbl->setText(QString::number(info.SampleRate) + QStringLiteral("Hz ") +
                         TagText(info.Mode));
    form.Private_lbl->setText(QStringLiteral("Private: ") + YesNo(info.PrivateBit));
    form.CRC_lbl->setText(QStringLiteral("CRCs: ") + YesNo(info.CRC));
    form.Copyright_lbl->setText(QStringLiteral("Copyrighted: ") + YesNo(info.CopyrightBit));
    form.Original_lbl->setText(QStringLiteral("Original: ") + YesNo(info.OriginalBit));
    form.Emphasis_lbl->setText(QStringLiteral("Emphesis: ") + TagText(info.Emphasis));
    form.MpegInfo->show();
    form.Artist->setText(QStringLiteral("Artist: ") + TagText(info.ID3.Artist));
    form.Title->setText(QStringLiteral("Title: ") + TagText(info.ID3.Title));
    form.Album->setText(QStringLiteral("Album: ") + TagText(info.ID3.Album));
    form.Year->setText(QStringLiteral("Year: ") + TagText(info.ID3.Year));
    form.Genre->setText(QStringLiteral("Genre: ") + TagText(info.ID3.Genre));
    form.Comment->setText(QStringLiteral("Comment: ") + TagText(info.ID3.Comment));
}

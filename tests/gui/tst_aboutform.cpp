// The About dialog.
#include "guitest.h"

#include "aboutform.h"
#include "desktopopener.h"
#include "forms.h"
#include "mainform.h"
#include "messages.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using GuiTest::Sandbox;

// Each test function gets a fresh sandbox whose store holds version 1.2, with the program started
// and its main window shown; cleanup then requires that no top-level widget survives.
class TestAboutForm : public QObject {
    Q_OBJECT

private:
    // A pointer lets init and cleanup build and destroy a whole sandbox per test function, which a
    // plain member could not.
    std::unique_ptr<Sandbox> sandbox;

private slots:
    void init() {
        sandbox = std::make_unique<Sandbox>();
        // The store is written before StartProgram, so the version the forms read at start-up is
        // 1.2.
        sandbox->WriteStore(Sandbox::StoreWith({"Version=1.2"}));
        sandbox->StartProgram();
        // Cleared after start-up, the logs hold only what the test itself causes.
        DesktopSeam::Clear();
        MessageSeam::ClearLog();
    }

    void cleanup() {
        sandbox.reset();
        // topLevelWidgets counts hidden widgets too, so any form left undestroyed fails the test.
        QCOMPARE(QApplication::topLevelWidgets().size(), 0);
    }

    void textsFromTheFirstShowingOn() {
        // Checked before and after the first showing: the version text is set at creation, and
        // showing does not change it.
        QCOMPARE(AboutForm->Version->text(), QStringLiteral("Version: 1.2 - 12/April/2001"));
        QTest::mouseClick(MainForm->About_btn, Qt::LeftButton);
        QCOMPARE(AboutForm->windowTitle(), QStringLiteral("About"));
        QCOMPARE(AboutForm->size(), QSize(310, 200));
        // Equal minimum and maximum sizes keep the dialog at 310 by 200.
        QCOMPARE(AboutForm->minimumSize(), AboutForm->maximumSize());
        QCOMPARE(AboutForm->Product->text(), QStringLiteral("Varnock"));
        QVERIFY(AboutForm->Product->font().bold());
        QCOMPARE(AboutForm->Version->text(), QStringLiteral("Version: 1.2 - 12/April/2001"));
        QCOMPARE(AboutForm->Web->text(), WebAddress);
        QCOMPARE(WebAddress, QStringLiteral("https://varnock.example.org/"));
        QCOMPARE(AboutForm->Author->text(), QStringLiteral("Written by the Varnock developers"));
        QCOMPARE(AboutForm->OKButton->text(), QStringLiteral("OK"));
        QCOMPARE(AboutForm->OKButton->geometry(), QRect(223, 168, 75, 25));
        QCOMPARE(AboutForm->Panel1->geometry(), QRect(8, 8, 297, 153));
        QCOMPARE(AboutForm->Image1->geometry(), QRect(8, 8, 64, 77));
        QCOMPARE(AboutForm->Image1->pixmap().size(), QSize(64, 77));
    }

    void labelsSizeThemselvesToTheirText() {
        for (QLabel* label :
             {AboutForm->Product, AboutForm->Version, AboutForm->Author, AboutForm->Web}) {
            const QFontMetrics metrics(label->font());
            // Each label is exactly as wide as its text in its own font, bold included.
            QCOMPARE(label->width(), metrics.horizontalAdvance(label->text()));
        }
        QCOMPARE(AboutForm->Product->x(), 80);
        QCOMPARE(AboutForm->Version->x(), 80);
        QCOMPARE(AboutForm->Author->x(), 80);
        // The Web label is anchored by its right edge at 272, unlike the other three anchored left
        // at 80, so a longer address grows leftwards.
        QCOMPARE(AboutForm->Web->x() + AboutForm->Web->width(), 272);
        QCOMPARE(AboutForm->Web->y(), 40);
        // Everything stays inside the panel.
        for (QLabel* label : AboutForm->Panel1->findChildren<QLabel*>())
            QVERIFY2(AboutForm->Panel1->rect().contains(label->geometry()),
                     qPrintable(label->objectName()));
    }

    void webLabelLooksLikeALink() {
        QVERIFY(AboutForm->Web->font().underline());
        QCOMPARE(AboutForm->Web->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(AboutForm->Web->cursor().shape(), Qt::PointingHandCursor);
    }

    void clickOnTheAddressOpensTheWebPage() {
        QTest::mouseClick(MainForm->About_btn, Qt::LeftButton);
        QTest::mouseClick(AboutForm->Web, Qt::LeftButton);
        // The seam only records the address; the dialog stays up and modal, which the disabled
        // main window shows.
        QCOMPARE(DesktopSeam::Opened(), QList<QString>{WebAddress});
        QVERIFY(MessageSeam::Log().isEmpty());
        QVERIFY(AboutForm->isVisible());
        QVERIFY(!MainForm->isEnabled());
    }

    void browserFailureMessage() {
        QTest::mouseClick(MainForm->About_btn, Qt::LeftButton);
        // A queued false makes the open attempt fail, so the click ends in the error message
        // instead.
        DesktopSeam::QueueResult(false);
        QTest::mouseClick(AboutForm->Web, Qt::LeftButton);
        QCOMPARE(MessageSeam::Log().size(), 1);
        // In test mode the message is logged and returns at once, so the checks below run with the
        // About dialog still shown.
        QCOMPARE(MessageSeam::Log().at(0).Kind, MessageKind::Ownerless);
        QCOMPARE(MessageSeam::Log().at(0).Caption, QStringLiteral("Error"));
        QCOMPARE(MessageSeam::Log().at(0).Text, QStringLiteral("Error loading your browser."));
        // After OK the dialog is still shown and the main window still disabled.
        QVERIFY(AboutForm->isVisible());
        QVERIFY(!MainForm->isEnabled());
        QTest::mouseClick(AboutForm->OKButton, Qt::LeftButton);
        // Only OK closes the dialog and gives control back to the main window.
        QVERIFY(MainForm->isEnabled());
    }

    void showingAgainShowsTheSameDialog() {
        // Compared by pointer: every click must reuse the dialog created at start-up, not create a
        // new one.
        TAboutForm* first = AboutForm;
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(MainForm->About_btn, Qt::LeftButton);
            QCOMPARE(AboutForm, first);
            QVERIFY(AboutForm->isVisible());
            QVERIFY(!MainForm->isEnabled());
            // close hides the dialog without destroying it, as the next round's pointer check
            // needs.
            AboutForm->close();
            QVERIFY(!AboutForm->isVisible());
            QVERIFY(MainForm->isEnabled());
        }
        QCOMPARE(AboutForm->Version->text(), QStringLiteral("Version: 1.2 - 12/April/2001"));
    }
};

// QTEST_MAIN, because widgets need a QApplication.
QTEST_MAIN(TestAboutForm)
#include "tst_aboutform.moc"

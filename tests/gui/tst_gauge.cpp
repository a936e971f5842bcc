// The progress gauge: its percentage, clamping, refusal, drawing and skipped repaints.
#include "gauge.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cstdint>
#include <limits>

namespace {

// The largest qint64. Rows at this maximum test the percentage at the top of the 64-bit range,
// where progress × 100 would no longer fit in a qint64.
constexpr qint64 kLargest = std::numeric_limits<qint64>::max();

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Counts only the paint events since the caller last set it to zero. The repaint test resets
    // it before each step.
    int paints = 0;
    // Returns false so the paint event still reaches the gauge. The filter only watches and never
    // swallows an event.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Pixels of the gauge's fore colour in one row of its picture.
int ForeColourPixels(TGauge& gauge, int row) {
    // grab() renders the widget into a pixmap, so the bar is drawn and read back even when the
    // gauge was never shown.
    const QImage picture = gauge.grab().toImage();
    int count = 0;
    // Only exact matches with ForeColor() are counted. A pixel blended with the background or the
    // text colour does not add to the count.
    for (int x = 0; x < picture.width(); ++x)
        if (QColor(picture.pixel(x, row)) == gauge.ForeColor())
            ++count;
    return count;
}

} // namespace

class TestGauge : public QObject {
    Q_OBJECT

private slots:
    // MinValue is read from the class rather than the instance, so it is the same for every gauge.
    // A new gauge starts at progress 0 of a maximum of 100.
    void startsEmptyOutOfAHundred() {
        TGauge gauge;
        QCOMPARE(TGauge::MinValue, 0);
        QCOMPARE(gauge.MaxValue(), 100);
        QCOMPARE(gauge.Progress(), 0);
        QCOMPARE(gauge.PercentDone(), 0);
    }

    // Each row gives the maximum, the value passed to SetProgress, and the progress and percentage
    // expected afterwards.
    void percentDone_data() {
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("set");
        // SetProgress clamps the value into MinValue..MaxValue, so this column can differ from
        // "set".
        QTest::addColumn<qint64>("progress"); // after clamping
        QTest::addColumn<int>("percent");

        QTest::newRow("none") << 100LL << 0LL << 0LL << 0;
        // 0.53 × 100 lies just below 53 in binary floating point.
        QTest::newRow("53 of 100") << 100LL << 53LL << 53LL << 53;
        QTest::newRow("59 of 100") << 100LL << 59LL << 59LL << 59;
        // 1 of 3 is 33.33…%, which becomes 33: the percentage is truncated, not rounded to
        // nearest.
        QTest::newRow("a third, rounded down") << 3LL << 1LL << 1LL << 33;
        // 2 of 3 is 66.66…%, which gives 66 and not 67, so the result is truncated here too.
        QTest::newRow("two thirds, rounded down") << 3LL << 2LL << 2LL << 66;
        QTest::newRow("all") << 156980LL << 156980LL << 156980LL << 100;
        // -7 lies below MinValue 0 and is raised to 0.
        QTest::newRow("below the minimum") << 100LL << -7LL << 0LL << 0;
        // 158840 exceeds the maximum 156980, so progress is lowered to 156980 and shows as 100%.
        QTest::newRow("above the maximum") << 156980LL << 158840LL << 156980LL << 100;
        // A maximum of 0 leaves a range of one value. Any progress is clamped to 0 and the
        // expected percentage is 0, not 100.
        QTest::newRow("empty range") << 0LL << 4180LL << 0LL << 0;
        // Neither value fits in 32 bits. 4999999999 of 5000000000 is 99.99998%, which truncates to
        // 99.
        QTest::newRow("past 32 bits") << 5000000000LL << 4999999999LL << 4999999999LL << 99;
        // One short of the largest maximum must still give 99, never 100.
        QTest::newRow("largest, one short") << kLargest << kLargest - 1 << kLargest - 1 << 99;
        // kLargest / 2 + 1 is 4611686018427387904, just over half of 9223372036854775807. That is
        // 50.000…%, which gives 50.
        QTest::newRow("largest, half") << kLargest << kLargest / 2 + 1 << kLargest / 2 + 1 << 50;
        QTest::newRow("largest, all") << kLargest << kLargest << kLargest << 100;
    }

    // The maximum is set before the progress, so the progress is clamped against the new maximum
    // and not the default 100.
    void percentDone() {
        QFETCH(qint64, maximum);
        QFETCH(qint64, set);
        QFETCH(qint64, progress);
        QFETCH(int, percent);
        TGauge gauge;
        gauge.SetMaxValue(maximum);
        gauge.SetProgress(set);
        QCOMPARE(gauge.MaxValue(), maximum);
        QCOMPARE(gauge.Progress(), progress);
        QCOMPARE(gauge.PercentDone(), percent);
    }

    // Lowering the maximum below the current progress pulls the progress down with it. Raising it
    // later does not bring back the 80 that was first set.
    void changingTheMaximumKeepsTheProgressInRange() {
        TGauge gauge;
        gauge.SetProgress(80);
        gauge.SetMaxValue(50);
        QCOMPARE(gauge.Progress(), 50);
        QCOMPARE(gauge.PercentDone(), 100);
        gauge.SetMaxValue(200); // raising it leaves the progress where it is
        QCOMPARE(gauge.Progress(), 50);
        // 50 of 200 gives 25%.
        QCOMPARE(gauge.PercentDone(), 25);
        // A maximum of 0 drags the progress down to 0 as well.
        gauge.SetMaxValue(0);
        QCOMPARE(gauge.Progress(), 0);
        QCOMPARE(gauge.PercentDone(), 0);
    }

    // A refused maximum throws std::out_of_range and leaves both the maximum and the progress
    // exactly as they were.
    void refusesAMaximumBelowTheMinimum() {
        TGauge gauge;
        gauge.SetMaxValue(1000);
        gauge.SetProgress(600);
        // QFAIL is reached only if SetMaxValue(-1) returns normally instead of throwing.
        try {
            gauge.SetMaxValue(-1);
            QFAIL("a negative maximum was accepted");
        } catch (const std::out_of_range& e) {
            // The message names the accepted range. Its upper bound is the largest qint64,
            // kLargest.
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Value must be between 1 and 9223372036854775807"));
        }
        QCOMPARE(gauge.MaxValue(), 1000);
        QCOMPARE(gauge.Progress(), 600);
    }

    // The width of 153 leaves 151 pixels inside the frame. Each row gives how many of them should
    // be filled.
    void barFillsItsShareInTheForeColour_data() {
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("progress");
        QTest::addColumn<int>("filled"); // of the 151 pixels inside the frame

        QTest::newRow("empty") << 100LL << 0LL << 0;
        // 53% of 151 is 80.03, and 80 pixels are expected.
        QTest::newRow("53%") << 100LL << 53LL << 80;
        QTest::newRow("full") << 100LL << 100LL << 151;
        QTest::newRow("empty range") << 0LL << 0LL << 0;
        // Half of 151 is 75.5. The expected 75 means the filled width is truncated as well.
        QTest::newRow("largest, half") << kLargest << kLargest / 2 + 1 << 75;
    }

    void barFillsItsShareInTheForeColour() {
        QFETCH(qint64, maximum);
        QFETCH(qint64, progress);
        QFETCH(int, filled);
        TGauge gauge;
        gauge.SetForeColor(Qt::blue);
        // At a height of 40, row 3 crosses the bar but not the percentage text, so text pixels do
        // not disturb the count.
        gauge.resize(153, 40); // tall enough for a row above the text
        gauge.SetMaxValue(maximum);
        gauge.SetProgress(progress);
        QCOMPARE(ForeColourPixels(gauge, 3), filled);
    }

    // A change that draws the same bar and the same text asks for no paint.
    void repaintsOnlyWhenThePictureChanges() {
        TGauge gauge;
        gauge.resize(153, 17);
        // 15100 / 151 pixels gives 100 per pixel, and 15100 / 100 gives 151 per percent. The bar
        // and the text therefore change at different steps.
        gauge.SetMaxValue(15100); // 100 per pixel, 151 per percent
        gauge.show();
        // The gauge must be on screen before paint events flow at all.
        QVERIFY(QTest::qWaitForWindowExposed(&gauge));
        // Flushes the first paints before the counter is installed, so they are not counted for
        // the first step.
        QCoreApplication::processEvents();
        PaintCounter counter;
        gauge.installEventFilter(&counter);

        const struct {
            std::int64_t progress;
            bool painted;
        } steps[] = {
            {99, false},   // 0%, no pixel
            {100, true},   // first pixel
            {150, false},  // still 0%, one pixel
            {151, true},   // 1%
            {199, false},  // 1%, one pixel
            {200, true},   // second pixel
            {15099, true}, // 99%
            {15100, true}, // 100%
            {20000, false} // clamped to what is shown
        };
        for (const auto& step : steps) {
            // Reset for each step, so each verdict covers that one SetProgress call alone.
            counter.paints = 0;
            // 99 draws no pixel and 0%, the same picture as at the start, so no paint is expected.
            // 150 is still one pixel and 0%; 151 changes only the text to 1%; 20000 is clamped to
            // 15100 and repeats the 100% picture.
            gauge.SetProgress(step.progress);
            // Delivers any update the call scheduled before the count is read.
            QCoreApplication::processEvents();
            // Paint events are only checked as present or absent, so two paints for one step pass
            // the same as one.
            QVERIFY2((counter.paints > 0) == step.painted,
                     qPrintable(QStringLiteral("progress %1").arg(step.progress)));
        }

        // At once, without the event loop, and only when the picture changes.
        gauge.SetMaxValue(100);
        // The picture changes from the 100% left by the loop to 0% of the new maximum of 100.
        gauge.SetProgress(0);
        counter.paints = 0;
        // RepaintIfChanged paints synchronously, which is why the count rises with no
        // processEvents call.
        gauge.RepaintIfChanged();
        QCOMPARE(counter.paints, 1);
        // Nothing changed since the last paint, so this call adds no paint.
        gauge.RepaintIfChanged();
        QCOMPARE(counter.paints, 1);
        gauge.SetProgress(53);
        // 53% is a new picture, so this call paints once more.
        gauge.RepaintIfChanged();
        QCOMPARE(counter.paints, 2);
    }
};

// QTEST_MAIN builds the QApplication the widgets need. The moc include that follows is required
// because the Q_OBJECT test class is declared in this .cpp file.
QTEST_MAIN(TestGauge)
#include "tst_gauge.moc"

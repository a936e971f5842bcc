/*
 * Draws a progress bar whose filled width and percentage are both derived exactly from progress
 * over the maximum. The setters clamp their values and ask for a paint only when the percentage or
 * filled width would differ from what the last paint recorded. paintEvent records both values
 * before drawing, so the check sees the state actually on screen.
 */
#include "gauge.h"

#include <QPainter>

#include <algorithm>
#include <limits>
#include <string>

namespace {

// part × scale ÷ whole rounded down, exactly: in floating point 53 of 100 comes out as 52%, and
// in 64 bits the product overflows for the largest sizes.
int ScaledShare(std::int64_t part, std::int64_t whole, int scale) {
    __extension__ using Wide = __int128;
    // Example: part 53, whole 100, scale 100 gives 5300 ÷ 100 = 53. The 128-bit product cannot
    // overflow for a 64-bit part times an int scale.
    return static_cast<int>(static_cast<Wide>(part) * scale / whole);
}

} // namespace

TGauge::TGauge(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGauge::SetMaxValue(std::int64_t value) {
    if (value < MinValue)
        throw std::out_of_range("Value must be between " + std::to_string(MinValue + 1) + " and " +
                                std::to_string(std::numeric_limits<std::int64_t>::max()));
    maxValue_ = value;
    // Keeps progress inside the new range; for example, a progress of 80 drops to 50 when the
    // maximum becomes 50.
    progress_ = std::min(progress_, maxValue_);
    UpdateIfChanged();
}

void TGauge::SetProgress(std::int64_t value) {
    progress_ = std::clamp(value, MinValue, maxValue_);
    UpdateIfChanged();
}

void TGauge::SetForeColor(const QColor& color) {
    foreColor_ = color;
    update();
}

int TGauge::PercentDone() const {
    // A range of zero width would divide by zero in ScaledShare.
    if (maxValue_ == MinValue)
        return 0;
    return ScaledShare(progress_ - MinValue, maxValue_ - MinValue, 100);
}

int TGauge::FilledWidth() const {
    if (maxValue_ == MinValue)
        return 0;
    // The bar fills the inner width, leaving one pixel of frame on each side. For example, a gauge
    // 102 pixels wide at progress 30 of 120 fills 30 × 100 ÷ 120 = 25 pixels.
    return ScaledShare(progress_ - MinValue, maxValue_ - MinValue, std::max(0, width() - 2));
}

bool TGauge::ShowsCurrentState() const {
    return PercentDone() == paintedPercent_ && FilledWidth() == paintedWidth_;
}

void TGauge::UpdateIfChanged() {
    if (!ShowsCurrentState())
        update();
}

void TGauge::RepaintIfChanged() {
    if (!ShowsCurrentState())
        repaint();
}

void TGauge::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Forgetting the painted width makes the next change check fail, so the bar is redrawn at the
    // new size.
    paintedWidth_ = -1;
}

void TGauge::paintEvent(QPaintEvent*) {
    paintedPercent_ = PercentDone();
    paintedWidth_ = FilledWidth();

    QPainter painter(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const QRect done(inside.left(), inside.top(), paintedWidth_, inside.height());
    const QRect rest(done.right() + 1, inside.top(), inside.width() - paintedWidth_,
                     inside.height());
    const QString text = QString::asprintf("%d%%", paintedPercent_);

    painter.fillRect(rest, palette().color(QPalette::Base));
    painter.fillRect(done, foreColor_);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame);

    // The text takes the colour of whichever part lies under each of its halves.
    painter.setClipRect(rest);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(inside, Qt::AlignCenter, text);
    painter.setClipRect(done);
    painter.setPen(palette().color(QPalette::Base));
    painter.drawText(inside, Qt::AlignCenter, text);
}

// A horizontal progress bar in its fore colour with the percentage done written in it.
#pragma once

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <stdexcept>

class TGauge : public QWidget {
    Q_OBJECT
public:
    explicit TGauge(QWidget* parent = nullptr);

    static constexpr std::int64_t MinValue = 0;

    std::int64_t MaxValue() const { return maxValue_; }
    // Refuses a maximum below the minimum with std::out_of_range; a progress above the new
    // maximum comes down with it.
    void SetMaxValue(std::int64_t value);

    std::int64_t Progress() const { return progress_; }
    // Clamps the value into the range.
    void SetProgress(std::int64_t value);

    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& color);

    // The whole part of 100 × progress ÷ maximum; 0 for an empty range.
    int PercentDone() const;

    // Paints at once, unless the last paint already showed this percentage and bar.
    void RepaintIfChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int FilledWidth() const;
    bool ShowsCurrentState() const;
    void UpdateIfChanged();

    std::int64_t maxValue_ = 100;
    std::int64_t progress_ = 0;
    QColor foreColor_ = Qt::black;
    // What the last paint showed: the next one is only asked for when it would differ.
    int paintedPercent_ = -1;
    int paintedWidth_ = -1;
};

// Ends the process as soon as the watched window has been painted once: how the start-up
// benchmark's two programs, Varnock and the minimal yardstick, stop in the same way.
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdlib>

class ExitAfterFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool painted_ = false;
};

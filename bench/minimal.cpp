// The benchmark's yardstick: the smallest Qt Widgets program that shows a window of the main
// window's size, ending as soon as it has been painted once (as varnock-bench does).
#include "exitafterfirstpaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.setFixedSize(474, 200);
    ExitAfterFirstPaint exitAfterFirstPaint;
    window.installEventFilter(&exitAfterFirstPaint);
    window.show();
    return QApplication::exec();
}

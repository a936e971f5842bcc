/*
 * Positions top-level windows: centring one on its screen, and telling the window system which
 * window owns a dialog.
 */
#include "formplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void CentreOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    // Falls back to the primary screen; with no screen at all the window stays where it is.
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->size();
    window->move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
}

void SetOwnerWindow(QWidget* dialog, QWidget* owner) {
    if (dialog == nullptr || owner == nullptr)
        return;
    dialog->winId(); // the native windows must exist to carry the hint
    owner->winId();
    if (dialog->windowHandle() != nullptr)
        dialog->windowHandle()->setTransientParent(owner->windowHandle());
}

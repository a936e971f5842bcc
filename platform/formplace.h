// Placing the program's windows on the screen.
#pragma once

class QWidget;

// Moves a top-level window so that its client area lies in the centre of the screen's available
// area (the primary screen's, or the screen it is on).
void CentreOnScreen(QWidget* window);

// Makes owner the window system's owner of a dialog (it stays above its owner and is centred
// over it by a window manager) without making the dialog a child of the owner: a child window
// would be disabled whenever its owner is.
void SetOwnerWindow(QWidget* dialog, QWidget* owner);

// The fonts the windows ask for. Each names a face and a character height in pixels (the
// design's "8 point" at 96 pixels per inch is 11 pixels); the system substitutes its nearest
// installed face when the named one is missing (DejaVu Sans for Verdana on Debian).
#pragma once

#include <QFont>
#include <QString>

QFont DesignFont(const QString& face, int pixelHeight);

// Verdana, 8 point (height −11 pixels).
QFont VerdanaFont();

/*
 * Builds a font from a face name and pixel height, hinting sans-serif for substitution.
 */
#include "fonts.h"

QFont DesignFont(const QString& face, int pixelHeight) {
    QFont font(face);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

QFont VerdanaFont() {
    return DesignFont(QStringLiteral("Verdana"), 11);
}

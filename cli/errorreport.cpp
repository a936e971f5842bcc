/*
 * Shapes error texts and writes them to standard error, prefixed with the program name.
 */
#include "errorreport.h"

#include <QTextStream>

QString WithFullStop(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

void PrintError(const QString& text) {
    QTextStream(stderr) << "varnock-cli: " << text << Qt::endl;
}

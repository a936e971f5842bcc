// How varnock-cli reports errors on standard error.
#pragma once

#include <QString>

// The program's rule for error messages: a full stop is appended unless the message already
// ends in a character whose code is at most that of ".".
QString WithFullStop(const QString& message);

// Writes "varnock-cli: " and text as one line on standard error.
void PrintError(const QString& text);

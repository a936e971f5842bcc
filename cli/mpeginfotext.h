// The analysis of a source as text: the lines of the main window's information display, and a
// JSON object with every field.
#pragma once

#include "mp3info.h"

#include <QJsonObject>
#include <QStringList>

// "Size: ...", "Length: ..." and so on: the information labels, then the six tag labels, each
// tag text shown up to its first zero byte.
QStringList MpegInfoLines(const TMP3File& info);

// Every field under its own name, ID3 as a nested object; texts keep every byte, read as
// Latin-1, and Raw is 250 lowercase hexadecimal digits.
QJsonObject MpegInfoJson(const TMP3File& info);

// ReadMP3Info with its error caught, so that a table test can compare either side.
#pragma once

#include "mp3info.h"
#include "sourcefiles.h"

#include <QString>

struct AnalysisOutcome {
    TMP3File info;
    QString error;     // the message of the error raised; empty when the analysis succeeded
    QString errorKind; // "EInOutError", "EMathError" or "other"
};

AnalysisOutcome Analyse(const QString& path);
// Writes the source (see WriteSource) and analyses it.
AnalysisOutcome AnalyseNewSource(const QString& path, qint64 size, const Placement& pieces);

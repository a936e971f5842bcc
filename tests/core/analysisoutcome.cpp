/*
 * Runs the analysis on a file and keeps either its result or the error's text and kind, so tests
 * can compare failures as plain values; AnalyseNewSource writes the file first.
 */
#include "analysisoutcome.h"

#include "files.h"

AnalysisOutcome Analyse(const QString& path) {
    AnalysisOutcome outcome;
    // Handlers are tried in order, so each named kind is caught before the std::exception handler
    // can take it.
    try {
        outcome.info = ReadMP3Info(NativePath(path));
    } catch (const EInOutError& error) {
        outcome.error = QString::fromLatin1(error.what());
        outcome.errorKind = QStringLiteral("EInOutError");
    } catch (const EMathError& error) {
        outcome.error = QString::fromLatin1(error.what());
        outcome.errorKind = QStringLiteral("EMathError");
    } catch (const std::exception& error) {
        outcome.error = QString::fromLatin1(error.what());
        outcome.errorKind = QStringLiteral("other");
    }
    return outcome;
}

AnalysisOutcome AnalyseNewSource(const QString& path, qint64 size, const Placement& pieces) {
    // A failed write is reported as a set-up failure, never as an analysis error.
    if (!WriteSource(path, size, pieces)) {
        AnalysisOutcome outcome;
        outcome.error = QStringLiteral("could not write ") + path;
        outcome.errorKind = QStringLiteral("test set-up");
        return outcome;
    }
    return Analyse(path);
}

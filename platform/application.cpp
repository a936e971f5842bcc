/*
 * Keeps two process-wide texts in function-local statics: the application title, and a test
 * override of the executable's folder. ExeFolder returns the override when one is set, otherwise
 * Qt's application directory with a trailing slash.
 */
#include "application.h"

#include <QCoreApplication>

namespace {
QString& Title() {
    static QString title;
    return title;
}
QString& ExeFolderOverride() {
    static QString folder;
    return folder;
}
} // namespace

void SetApplicationTitle(const QString& title) {
    Title() = title;
}

QString ApplicationTitle() {
    return Title();
}

QString ExeFolder() {
    if (!ExeFolderOverride().isEmpty())
        return ExeFolderOverride();
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void SetExeFolderForTests(const QString& folder) {
    ExeFolderOverride() = folder;
    // An empty text restores the real folder; any other folder gets a trailing slash, so "/tmp/t"
    // becomes "/tmp/t/".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        ExeFolderOverride() += QLatin1Char('/');
}

QString FolderPart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // The slash is kept: "/a/b.mp3" gives "/a/", and "b.mp3" gives an empty text.
    return slash < 0 ? QString() : path.left(slash + 1);
}

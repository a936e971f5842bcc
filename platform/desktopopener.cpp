/*
 * Sends documents and web addresses to the desktop through Launch, which either calls
 * QDesktopServices or, in test mode, logs the request and answers from the queued results. A
 * request refused before Launch is still logged in test mode, so tests see each request in order.
 */
#include "desktopopener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

struct SeamState {
    bool testMode = false;
    QList<bool> results;
    QList<QString> opened;
};

SeamState& Seam() {
    static SeamState state;
    return state;
}

bool Launch(const QString& request, const QUrl& url) {
    SeamState& seam = Seam();
    if (seam.testMode) {
        seam.opened.append(request);
        // Results are used first in, first out, and an empty queue answers success.
        return seam.results.isEmpty() ? true : seam.results.takeFirst();
    }
    return QDesktopServices::openUrl(url);
}

} // namespace

bool OpenDocument(const QString& path) {
    // isFile is false for a missing path and for a folder, so both are refused.
    if (!QFileInfo(path).isFile()) {
        if (Seam().testMode)
            Seam().opened.append(path);
        return false;
    }
    return Launch(path, QUrl::fromLocalFile(path));
}

bool OpenWebAddress(const QString& address) {
    // StrictMode rejects addresses that the tolerant parser would silently repair.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) {
        if (Seam().testMode)
            Seam().opened.append(address);
        return false;
    }
    return Launch(address, url);
}

namespace DesktopSeam {

void SetTestMode(bool on) {
    Seam().testMode = on;
}

bool TestMode() {
    return Seam().testMode;
}

void QueueResult(bool success) {
    Seam().results.append(success);
}

QList<QString> Opened() {
    return Seam().opened;
}

void Clear() {
    Seam().results.clear();
    Seam().opened.clear();
}

} // namespace DesktopSeam

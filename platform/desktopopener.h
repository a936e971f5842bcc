// The seam for handing a document or a web address to the desktop, which opens it with the
// user's program for it (QDesktopServices). Neither routine waits for the document to be shown.
// Tests switch the seam to test mode: then nothing is launched, each request is logged and
// answered from a queue of next results (success when the queue is empty).
#pragma once

#include <QList>
#include <QString>

// Opens a local file with its associated program. False when the file does not exist (in test
// mode too) or the desktop could not start a program for it.
bool OpenDocument(const QString& path);

// Opens a web address in the user's browser. False when the desktop could not start one.
bool OpenWebAddress(const QString& address);

namespace DesktopSeam {
void SetTestMode(bool on);
bool TestMode();
void QueueResult(bool success);
// Every request, in order: the path or the address as given, including a missing file's.
QList<QString> Opened();
void Clear(); // the log and the queue of results
} // namespace DesktopSeam

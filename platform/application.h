// The application object's facilities that the windows share: the application title and the
// folder of the program's executable file.
#pragma once

#include <QString>

// The title is the main window's caption and the caption of the default error display.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// The folder of the program's executable file, ending with "/".
QString ExeFolder();
// Tests put the executable's folder elsewhere (an empty text restores the real one).
void SetExeFolderForTests(const QString& folder);

// The folder part of a path: everything up to and including its last "/" (empty without one).
QString FolderPart(const QString& path);

// The settings store's one routine.
#pragma once

#include <QString>

// Save false loads the settings (at start-up, from the main window's creation handler), opening
// the readme when they were last saved by another version; Save true saves them (at every request
// to close the main window). Errors of the store go to the caller.
void RegSettings(bool Save);

// The readme document handed to the desktop: "Readme.rtf" in the executable's folder.
QString ReadmePath();

// The program's windows and the analysis of the current source, global to the program. The
// windows are created hidden at start-up, in this order, and live until the
// program ends: MainForm (app/mainform.h), SplitInfoForm (tracklist/splitinfo.h), RunSplitForm
// (slicing/runsplitform.h), AboutForm (app/aboutform.h).
//
// This header and forms.cpp form the small target varnock_forms, which the windows' libraries
// link: they reach each other through these globals and their classes' headers, never by
// linking the program's library varnock_app.
#pragma once

#include "errorguard.h"
#include "mp3info.h"

class TMainForm;
class TSplitInfoForm;
class TRunSplitForm;
class TAboutForm;

extern TMainForm* MainForm;
extern TSplitInfoForm* SplitInfoForm;
extern TRunSplitForm* RunSplitForm;
extern TAboutForm* AboutForm;

// The analysis of the current source: start values until the first successful open,
// then the last successfully opened source's, replaced whole.
extern TMP3File SourceInfo;

// Creates a window as the application object does: the window is built hidden, its global is
// set, and then its creation handler FormCreate (when it has one) runs through the error guard,
// so that an error there is shown and start-up goes on.
template <class T> void CreateForm(T*& global) {
    global = new T();
    if constexpr (requires(T & form) { form.FormCreate(); })
        Guarded([&] { global->FormCreate(); });
}

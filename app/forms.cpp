/*
 * Holds the window globals, each null until CreateForm sets it, and SourceInfo.
 */
#include "forms.h"

TMainForm* MainForm = nullptr;
TSplitInfoForm* SplitInfoForm = nullptr;
TRunSplitForm* RunSplitForm = nullptr;
TAboutForm* AboutForm = nullptr;

TMP3File SourceInfo;

// The program's windows from start-up to the end: shared by the program and its tests.
#pragma once

// Sets the application title "Varnock" and creates the windows hidden, in their order: MainForm
// (which becomes the main window), SplitInfoForm, RunSplitForm, AboutForm.
void CreateForms();

// Destroys the windows, the dialogs first, and clears their globals.
void DestroyForms();

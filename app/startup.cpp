/*
 * Creates the four windows at start-up and destroys them in reverse order, MainForm last, setting
 * each global to null after its delete.
 */
#include "startup.h"

#include "aboutform.h"
#include "application.h"
#include "forms.h"
#include "mainform.h"
#include "runsplitform.h"
#include "splitinfo.h"

void CreateForms() {
    SetApplicationTitle(QStringLiteral("Varnock"));
    CreateForm(MainForm);
    CreateForm(SplitInfoForm);
    CreateForm(RunSplitForm);
    CreateForm(AboutForm);
}

void DestroyForms() {
    delete AboutForm;
    AboutForm = nullptr;
    delete RunSplitForm;
    RunSplitForm = nullptr;
    delete SplitInfoForm;
    SplitInfoForm = nullptr;
    delete MainForm;
    MainForm = nullptr;
}

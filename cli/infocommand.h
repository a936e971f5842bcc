// varnock-cli info [--json] FILE...: the analysis of each file, as the main window shows it or
// as JSON.
#pragma once

#include <QStringList>

// arguments are those after "info". Returns the exit status: kExitFailure when any file failed.
int RunInfoCommand(const QStringList& arguments);

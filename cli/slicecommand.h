// varnock-cli slice [--no-id3] [--to-end] SOURCE OUTPUT FINISH...: cuts SOURCE into numbered
// tracks as the Slice button does.
#pragma once

#include <QStringList>

// Ctrl+C ended the run, as a shell reports a command that SIGINT ended.
constexpr int kExitStopped = 130;

// arguments are those after "slice". Returns the exit status: kExitStopped after Ctrl+C, with
// the files written so far kept.
int RunSliceCommand(const QStringList& arguments);

// Command-line parsing shared by the varnock-cli commands.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

// Parses a command's arguments (those after its name) with parser, which holds the command's
// options and positional arguments; adds --help. Returns an exit status when the command must
// not run: kExitSuccess after printing the help, kExitUsage after reporting a usage error.
std::optional<int> ParseCommand(QCommandLineParser& parser, const QString& command,
                                const QString& synopsis, const QStringList& arguments);

// True when --help or --help-all was given.
bool HelpWanted(const QCommandLineParser& parser);

// The parser's help with the usage line "Usage: varnock-cli " and synopsis: Qt would name the
// program by its path.
QString HelpText(const QCommandLineParser& parser, const QString& synopsis);

// Reports a usage error of command with a hint to its help; returns kExitUsage.
int UsageError(const QString& command, const QString& problem);

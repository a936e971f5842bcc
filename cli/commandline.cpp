/*
 * Turns a command's arguments into either a parsed QCommandLineParser or an early exit status.
 * ParseCommand puts a fixed program name in front of the arguments, then either prints help
 * through HelpText or reports the parser's error through UsageError. HelpText rewrites the first
 * line of Qt's help so that the usage line names varnock-cli, not the executable's path.
 */
#include "commandline.h"

#include "errorreport.h"
#include "exitcodes.h"

#include <QTextStream>

std::optional<int> ParseCommand(QCommandLineParser& parser, const QString& command,
                                const QString& synopsis, const QStringList& arguments) {
    parser.addHelpOption();
    // Qt's parser takes the first entry as the program name, so a fixed name goes in front of the
    // command's own arguments; without it the first argument would be swallowed.
    if (!parser.parse(QStringList{QStringLiteral("varnock-cli")} + arguments))
        return UsageError(command, parser.errorText());
    if (HelpWanted(parser)) {
        QTextStream(stdout) << HelpText(parser, command + QLatin1Char(' ') + synopsis);
        return kExitSuccess;
    }
    return std::nullopt;
}

bool HelpWanted(const QCommandLineParser& parser) {
    return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
}

QString HelpText(const QCommandLineParser& parser, const QString& synopsis) {
    QString text = parser.helpText();
    // Only the text before the first newline, Qt's own usage line, is replaced; the option list
    // after it is kept.
    text.replace(0, text.indexOf(QLatin1Char('\n')),
                 QStringLiteral("Usage: varnock-cli ") + synopsis);
    return text;
}

int UsageError(const QString& command, const QString& problem) {
    PrintError(command + QStringLiteral(": ") + problem);
    QTextStream(stderr) << "Try 'varnock-cli " << command << " --help'." << Qt::endl;
    return kExitUsage;
}

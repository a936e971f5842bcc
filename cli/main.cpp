// varnock-cli: Varnock's analysis (and later its slicing) for scripts, one command per call.
#include "commandline.h"
#include "errorreport.h"
#include "exitcodes.h"
#include "infocommand.h"
#include "slicecommand.h"

#include <QCoreApplication>
#include <QTextStream>

#include <iterator>

namespace {

// One entry of the command table: the name typed after varnock-cli, the line shown in the
// top-level help, and the function that receives the remaining arguments and returns the exit
// status.
struct Command {
    const char* name;
    const char* summary;
    int (*run)(const QStringList& arguments);
};

// The order here is the order of the Commands list in --help; FindCommand matches names exactly,
// case included.
constexpr Command kCommands[] = {
    {"info", "Show what Varnock finds in MP3 files.", RunInfoCommand},
    {"slice", "Cut an MP3 file into numbered tracks.", RunSliceCommand},
};

const Command* FindCommand(const QString& name) {
    for (const Command& command : kCommands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

QString Description() {
    QString text = QStringLiteral("Varnock's command-line companion.\n\nCommands:\n");
    for (const Command& command : kCommands)
        text += QStringLiteral("  %1  %2\n")
                    .arg(QLatin1String(command.name), -8)
                    .arg(QLatin1String(command.summary));
    return text + QStringLiteral("\nRun 'varnock-cli COMMAND --help' for a command's options.");
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("varnock-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VARNOCK_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(Description());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("The command to run."),
                                 QStringLiteral("COMMAND [ARGUMENTS...]"));
    // Everything from the command's name on belongs to the command.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);

    // Top-level usage errors point to the general help, unlike UsageError, which names a command.
    const auto usageError = [](const QString& problem) {
        PrintError(problem);
        QTextStream(stderr) << "Try 'varnock-cli --help'." << Qt::endl;
        return kExitUsage;
    };
    // QCoreApplication::arguments() starts with the program's path, which the parser takes as the
    // program name.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (HelpWanted(parser)) {
        QTextStream(stdout) << HelpText(parser, QStringLiteral("[options] COMMAND [ARGUMENTS...]"));
        return kExitSuccess;
    }
    // showVersion prints the version and ends the process, so nothing below runs.
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return usageError(QStringLiteral("no command given"));
    const Command* command = FindCommand(positional.first());
    if (command == nullptr)
        return usageError(QStringLiteral("unknown command '%1'").arg(positional.first()));
    // The command gets everything after its name; options after it were kept as positional
    // arguments, so "info --json a.mp3" passes ["--json", "a.mp3"].
    return command->run(positional.mid(1));
}

/*
 * Runs the info command: it parses its options, reads each named file's analysis with ReadMP3Info
 * and prints it. Without --json each file gets a text block from MpegInfoLines; with it, each file
 * gets one compact JSON line from MpegInfoJson. A file that fails is reported on standard error
 * and skipped, the remaining files are still printed, and the final status records that a failure
 * happened.
 */
#include "infocommand.h"

#include "commandline.h"
#include "errorreport.h"
#include "exitcodes.h"
#include "mp3info.h"
#include "mpeginfotext.h"

#include <QFile>
#include <QJsonDocument>
#include <QTextStream>

int RunInfoCommand(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Analyses each MP3 file as Varnock does when it opens a source.\n"
                       "Prints the file name and what the main window shows, or with --json one "
                       "JSON object per file."));
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("Print one JSON object per line for each file, "
                                                 "with every field of the analysis."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The MP3 files."),
                                 QStringLiteral("FILE..."));
    // A status here means help was printed or the command line was wrong, so no file is read.
    if (const std::optional<int> status = ParseCommand(
            parser, QStringLiteral("info"), QStringLiteral("[--json] FILE..."), arguments))
        return *status;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        return UsageError(QStringLiteral("info"), QStringLiteral("no FILE given"));

    QTextStream out(stdout);
    int status = kExitSuccess;
    bool firstShown = true;
    for (const QString& file : files) {
        TMP3File info;
        try {
            // QFile::encodeName gives the name as the local file system's bytes, which the reader
            // takes as a std::string path.
            info = ReadMP3Info(QFile::encodeName(file).toStdString());
        } catch (const std::exception& error) {
            PrintError(file + QStringLiteral(": ") +
                       WithFullStop(QString::fromLatin1(error.what())));
            status = kExitFailure;
            continue;
        }
        if (parser.isSet(json)) {
            out << QJsonDocument(MpegInfoJson(info)).toJson(QJsonDocument::Compact) << '\n';
        } else {
            // Text blocks are separated by one blank line; firstShown stays true until a file is
            // actually printed, so a failed first file adds no leading blank line.
            if (!firstShown)
                out << '\n';
            out << file << '\n' << MpegInfoLines(info).join(QLatin1Char('\n')) << '\n';
        }
        // Flushing after each file makes its output appear before a slow next file or before an
        // error written to standard error.
        out.flush();
        firstShown = false;
    }
    return status;
}

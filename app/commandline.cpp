/*
 * Turns the program's arguments into a CommandLine and supplies the help and version texts.
 * parseCommandLine registers the options, then settles on the first that applies: a parse error,
 * help, version, or the files to open. An unknown option therefore wins over --help on the same
 * line. Nothing here prints or ends the program; main does that according to the action.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QDir>

namespace {

// The options QGuiApplication and QApplication take from the command line themselves.
const char *const QtValueOptions[] = {
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "style",
    "stylesheet",
};
const char *const QtFlags[] = { "reverse", "widgetcount", "nograb", "dograb", "sync" };

} // namespace

CommandLine parseCommandLine(const QStringList &arguments, const QString &workingFolder)
{
    QCommandLineParser parser;
    // Qt's options are words after one dash ("-platform xcb"), as Qt reads them.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    const QCommandLineOption version(QStringList { QStringLiteral("v"), QStringLiteral("version") });
    parser.addOption(help);
    parser.addOption(version);
    // Registered so that the parser accepts them; their values are not read here. The value name
    // makes each option take the next word, so in "-platform xcb a.htm" only a.htm is left as a
    // file.
    for (const char *name : QtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setValueName(QStringLiteral("value"));
        parser.addOption(option);
    }
    for (const char *name : QtFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    CommandLine result;
    // Unlike process(), parse() neither prints nor exits on an error, so the caller keeps control.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Error;
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        return result;
    }
    const QDir folder(workingFolder);
    // One empty name refuses the whole command line, and the files gathered before it are dropped.
    for (const QString &name : parser.positionalArguments()) {
        if (name.isEmpty())
            return { CommandLine::Action::Error, {}, QStringLiteral("An empty file name.") };
        // From /home/u, "a.htm" becomes /home/u/a.htm; an absolute name stays as it is. Whether
        // the file exists is not checked here.
        result.files << folder.absoluteFilePath(name);
    }
    return result;
}

QString commandLineHelp()
{
    return QStringLiteral(
        "Usage: corvane [FILE...]\n"
        "An editor for writing HTML pages by hand.\n"
        "\n"
        "Opens each FILE in a page window of its own, in the order given. A FILE that does not exist\n"
        "yet opens as an empty page of that name, and Save creates it. While Corvane runs for you on\n"
        "this display, the files open in its main window instead of a new one.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this help and end.\n"
        "  -v, --version  Show the version and end.\n"
        "  --             Take everything after it as a FILE, even if it starts with '-'.\n");
}

QString versionText()
{
    return QStringLiteral("Corvane ") + QStringLiteral(CORVANE_VERSION);
}

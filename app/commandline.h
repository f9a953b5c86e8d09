#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for. It is read before the application object exists, so that
// --help and --version work without a display.
struct CommandLine
{
    enum class Action { Run, Help, Version, Error };

    Action action = Action::Run;
    // The files to open, in the order given, each made absolute.
    QStringList files;
    // Why the command line was refused.
    QString error;
};

// arguments start with the program's name; relative file names are taken from workingFolder.
// Qt's own options (-platform, -style, ...) are let through for the application object.
CommandLine parseCommandLine(const QStringList &arguments, const QString &workingFolder);

// What --help prints.
QString commandLineHelp();
// What --version prints: "Corvane 1.0.0".
QString versionText();

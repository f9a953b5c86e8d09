#include "app/afterfirstpaint.h"
#include "app/commandline.h"
#include "app/mainframe.h"
#include "app/pagerecovery.h"
#include "app/singleframe.h"
#include "document/browsercopies.h"
#include "pageformat/pagefile.h"
#include "platform/application.h"
#include "platform/sessionend.h"

#include <QDir>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <functional>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    const CommandLine command = parseCommandLine(arguments, QDir::currentPath());
    switch (command.action) {
    case CommandLine::Action::Help:
        std::fputs(commandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("%s\n", versionText().toLocal8Bit().constData());
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "corvane: %s\nTry 'corvane --help'.\n", command.error.toLocal8Bit().constData());
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    Application app(argc, argv);
    Application::setTitle(QStringLiteral("Corvane"));
    // Settings and the cache folder are found under these names: the user's corvane/corvane.conf.
    QApplication::setOrganizationName(QStringLiteral("corvane"));
    QApplication::setApplicationName(QStringLiteral("corvane"));
    QApplication::setDesktopFileName(QStringLiteral("corvane"));

    // One frame per user and display: files named while one runs open there.
    SingleFrame single(SingleFrame::serverName());
    if (!single.listen() && !command.files.isEmpty() && single.handOver(command.files))
        return 0;

    // Windows outside the frame (About boxes, wizards) must not keep the program alive.
    QApplication::setQuitOnLastWindowClosed(false);

    MainFrame frame;
    QObject::connect(&frame, &MdiFrame::closed, &single, &SingleFrame::close);
    QObject::connect(&frame, &MdiFrame::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // Logging out asks about changed pages while the session manager still waits for the answers.
    followSessionEnd(&frame);
    QObject::connect(&single, &SingleFrame::filesReceived, &frame,
        [&frame](const QStringList &paths) { runGuarded([&] { frame.receiveFiles(paths); }); });
    // Every window without an icon of its own, document windows included, shows the program's. Its
    // pictures are decoded as they are added, which the first frame need not wait for; nor need it
    // wait for the old browser copies' folder to be gone through.
    new AfterFirstPaint(&frame, [] {
        QIcon icon;
        for (int size : { 16, 32, 48, 64, 128, 256 })
            icon.addFile(QStringLiteral(":/icons/%1x%1/corvane.png").arg(size), QSize(size, size));
        QApplication::setWindowIcon(icon);
        // A browser may have been reading a copy when the last run ended; by now it is done with it.
        BrowserCopies::removeWrittenBefore(BrowserCopies::folder(), QDateTime::currentDateTime().addDays(-1));
    });
    frame.showMaximized();
    // Before the files named: what a frame that died left comes first.
    frame.pageRecovery->offerLeftCopies();
    frame.openFilesOnceSettled(command.files);
    const int status = app.exec();
    // The last pages saved are not left to a folder not yet synced.
    PageFile::waitForFolderSyncs();
    return status;
}

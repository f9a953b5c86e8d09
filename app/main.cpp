#include "app/thoofd.h"
#include "platform/application.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    Application::setTitle(QStringLiteral("Corvane"));
    QApplication::setApplicationName(QStringLiteral("corvane"));
    QApplication::setDesktopFileName(QStringLiteral("corvane"));
    // Windows outside the frame (About boxes, wizards) must not keep the program alive.
    QApplication::setQuitOnLastWindowClosed(false);

    Thoofd hoofd;
    QObject::connect(&hoofd, &MdiForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    hoofd.showMaximized();
    return app.exec();
}

#include "app/thoofd.h"
#include "platform/application.h"

#include <QIcon>

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    Application::setTitle(QStringLiteral("Corvane"));
    QApplication::setApplicationName(QStringLiteral("corvane"));
    QApplication::setDesktopFileName(QStringLiteral("corvane"));
    // Every window without an icon of its own, document windows included, shows the program's.
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/corvane.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    // Windows outside the frame (About boxes, wizards) must not keep the program alive.
    QApplication::setQuitOnLastWindowClosed(false);

    Thoofd hoofd;
    QObject::connect(&hoofd, &MdiForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    hoofd.showMaximized();
    return app.exec();
}

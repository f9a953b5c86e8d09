// The bare program of the start-up case: the bare frame, shown as Corvane shows its own.
#include "bareframe.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareFrame frame;
    frame.showMaximized();
    return app.exec();
}

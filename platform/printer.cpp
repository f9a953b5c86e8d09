#include "platform/printer.h"

#include <QCoreApplication>
#include <QPrinter>

namespace {

QPrinter *shared = nullptr;

// A printer outliving the application object would tear down its print system too late.
void dropPrinter()
{
    delete shared;
    shared = nullptr;
}

} // namespace

QPrinter &applicationPrinter()
{
    if (!shared) {
        shared = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine(dropPrinter);
    }
    return *shared;
}

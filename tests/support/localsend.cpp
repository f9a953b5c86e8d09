// Sends a message of paths to a frame's socket as it is, without the checks a start of the program
// makes, and prints what came of it. Tests run it as another user.
//   localsend NAME PATH...      prints "refused", "taken" or "dropped"

#include "app/singleframe.h"

#include <QCoreApplication>
#include <QLocalSocket>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: localsend NAME PATH...\n");
        return 2;
    }
    args.removeFirst();
    QLocalSocket socket;
    socket.connectToServer(args.takeFirst());
    if (!socket.waitForConnected(10000)) {
        std::printf("refused\n");
        return 0;
    }
    socket.write(SingleFrame::encode(args));
    socket.waitForBytesWritten(10000);
    while (socket.bytesAvailable() < 2 && socket.waitForReadyRead(10000)) { }
    std::printf("%s\n", socket.read(2) == "OK" ? "taken" : "dropped");
    return 0;
}

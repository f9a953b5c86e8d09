// Sends a message of paths to a frame's socket as it is, without the checks a start of the program
// makes, and prints what came of it. Tests run it as another user.
//   localsend NAME PATH...      prints "refused", "taken" or "dropped"

#include "app/singleframe.h"
#include "support/framesocket.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <poll.h>

namespace {

// Waits for the socket to be ready for events, 10 s at most.
bool ready(int fd, short events)
{
    pollfd entry { fd, events, 0 };
    int result;
    do
        result = ::poll(&entry, 1, 10000);
    while (result < 0 && errno == EINTR);
    return result > 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: localsend NAME PATH...\n");
        return 2;
    }
    args.removeFirst();
    const int fd = connectToFrame(args.takeFirst());
    if (fd < 0) {
        std::printf("refused\n");
        return 0;
    }
    const QByteArray message = SingleFrame::encode(args);
    for (qsizetype sent = 0; sent < message.size() && ready(fd, POLLOUT);) {
        const ssize_t written
            = ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (written < 0 && errno != EINTR && errno != EAGAIN)
            break;
        sent += std::max<ssize_t>(written, 0);
    }
    QByteArray answer;
    while (answer.size() < 2 && ready(fd, POLLIN)) {
        char bytes[2];
        const ssize_t read = ::recv(fd, bytes, size_t(2 - answer.size()), 0);
        if (read == 0 || (read < 0 && errno != EINTR && errno != EAGAIN))
            break;
        answer.append(bytes, std::max<ssize_t>(read, 0));
    }
    ::close(fd);
    std::printf("%s\n", answer == "OK" ? "taken" : "dropped");
    return 0;
}

// Sends a message of paths to a frame's socket as it is, without the checks a start of the program
// makes, and prints what came of it; or stands in for another user's frame. Tests run it as
// another user.
//   localsend NAME PATH...          prints "refused", "taken" or "dropped"
//   localsend --listen PATH COUNT   serves a socket at PATH and prints "listening", then for each of
//                                   COUNT connections the bytes it sent before ending or going quiet

#include "app/singleframe.h"
#include "support/framesocket.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <sys/socket.h>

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

// A frame of another user's that takes connections and never answers.
int listen(const QString &path, int count)
{
    const std::optional<sockaddr_un> address = socketAddress(QFile::encodeName(path));
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!address || server < 0
        || ::bind(server, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0
        || ::listen(server, 4) != 0) {
        std::perror("localsend: listen");
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    for (int i = 0; i < count && ready(server, POLLIN); ++i) {
        const int fd = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return 1;
        qsizetype received = 0;
        char bytes[4096];
        for (ssize_t read = 1; read > 0 && ready(fd, POLLIN);) {
            read = ::recv(fd, bytes, sizeof bytes, 0);
            received += std::max<ssize_t>(read, 0);
        }
        ::close(fd);
        std::printf("%lld\n", static_cast<long long>(received));
        std::fflush(stdout);
    }
    ::close(server);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--listen"))
        return listen(args.at(2), args.at(3).toInt());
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

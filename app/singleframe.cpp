#include "app/singleframe.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace {

const QByteArray Acknowledgement("OK");
constexpr int LengthSize = 4;
// Socket paths must fit in sockaddr_un, which holds 108 bytes with the final NUL.
constexpr qsizetype MaxSocketPath = 100;

// The display, as a file name: ":0" and ":0.0" are the same display, only its screens differ.
QString displayKey()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) {
        display = qEnvironmentVariable("DISPLAY");
        // "host:0.1" is screen 1 of "host:0". Read by hand: a regular expression compiled here
        // would be paid for by every start, before the first frame.
        const auto digits = [](QStringView part) {
            return !part.isEmpty()
                && std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        };
        const qsizetype colon = display.lastIndexOf(u':');
        const qsizetype dot = colon < 0 ? -1 : display.indexOf(u'.', colon + 1);
        if (dot > 0 && digits(QStringView(display).sliced(colon + 1, dot - colon - 1))
            && digits(QStringView(display).sliced(dot + 1)))
            display.truncate(dot);
    }
    if (display.isEmpty())
        return QStringLiteral("none");
    for (QChar &c : display) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
            || c == QLatin1Char('.');
        if (!plain)
            c = QLatin1Char('_');
    }
    if (display.size() > 32) {
        const QByteArray digest = QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha256);
        display = QString::fromLatin1(digest.toHex().left(32));
    }
    return display;
}

// The runtime folder counts only when it is the user's and closed to everyone else.
bool isUsersOwnFolder(const QString &path)
{
    struct stat st = {};
    return QDir::isAbsolutePath(path) && ::lstat(QFile::encodeName(path).constData(), &st) == 0
        && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// Without a runtime folder, the socket lies in a folder of the user's own in the temporary folder,
// made closed to everyone else. Anyone may put files in the temporary folder: a name another user
// took first is passed over for the next, and every start goes down the same list.
QString privateTemporaryFolder()
{
    constexpr int Candidates = 16;
    const QDir temp(QDir::tempPath());
    for (int i = 0; i < Candidates; ++i) {
        const QString name = i == 0 ? QStringLiteral("corvane-%1").arg(::geteuid())
                                    : QStringLiteral("corvane-%1-%2").arg(::geteuid()).arg(i);
        const QString folder = temp.filePath(name);
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || errno == EEXIST) {
            if (isUsersOwnFolder(folder))
                return folder;
        }
    }
    return {};
}

// Socket paths must fit in sockaddr_un with the final NUL.
std::optional<sockaddr_un> addressOf(const QByteArray &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

// A name that is not a path lies in the temporary folder.
QByteArray socketPath(const QString &name)
{
    return QFile::encodeName(QDir::isAbsolutePath(name) ? name : QDir(QDir::tempPath()).filePath(name));
}

// A descriptor closed when it goes out of scope, unless released.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Neither side ever blocks in a call: the frame answers from its event loop, the newcomer polls
// with a deadline. Neither leaks its sockets into programs it starts.
int newSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

int connectTo(int fd, const sockaddr_un &address)
{
    int result;
    do
        result = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    return result;
}

bool peerIsThisUser(int fd)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// Waits until fd is ready for events, or has failed; false once the deadline has passed.
bool waitFor(int fd, short events, const QDeadlineTimer &deadline)
{
    pollfd entry { fd, events, 0 };
    for (;;) {
        const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool wouldBlock()
{
    return errno == EAGAIN || errno == EWOULDBLOCK;
}

} // namespace

// One sender's connection, until its message is taken or it is dropped.
class SingleFrame::Connection : public QObject
{
public:
    Connection(int fd, QObject *parent)
        : QObject(parent)
        , fd(fd)
        , notifier(fd, QSocketNotifier::Read)
    {
    }
    ~Connection() override
    {
        if (fd >= 0)
            ::close(fd);
    }

    int fd;
    QSocketNotifier notifier;
    QByteArray received;
};

SingleFrame::SingleFrame(QString serverName, QObject *parent)
    : QObject(parent)
    , m_name(std::move(serverName))
{
}

SingleFrame::~SingleFrame()
{
    close();
}

QString SingleFrame::serverName()
{
    const QString file = QStringLiteral("corvane-%1.socket").arg(displayKey());
    for (const QString &folder : { qEnvironmentVariable("XDG_RUNTIME_DIR"), privateTemporaryFolder() }) {
        if (!isUsersOwnFolder(folder))
            continue;
        const QString path = QDir(folder).filePath(file);
        if (QFile::encodeName(path).size() <= MaxSocketPath)
            return path;
    }
    // No folder of the user's own fits: the bare name, in the temporary folder.
    return QStringLiteral("corvane-%1-%2").arg(::geteuid()).arg(displayKey());
}

bool SingleFrame::listen()
{
    if (isListening())
        return true;
    const QByteArray path = socketPath(m_name);
    const std::optional<sockaddr_un> address = addressOf(path);
    if (!address)
        return false;
    {
        const Descriptor probe(newSocket());
        if (!probe.isValid())
            return false;
        // A frame serves the name, even one whose queue of connections is full: it is not taken.
        if (connectTo(probe.get(), *address) == 0 || wouldBlock())
            return false;
        // Refused: nothing listens there. A socket is what a killed frame left; any other file
        // stays, and the bind below fails on it.
        struct stat st = {};
        if (errno == ECONNREFUSED && ::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
            ::unlink(path.constData());
    }
    Descriptor server(newSocket());
    // Bound, the socket file takes the socket's own mode: it is the user's alone from the start.
    if (!server.isValid() || ::fchmod(server.get(), 0600) != 0
        || ::bind(server.get(), reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0)
        return false;
    struct stat st = {};
    if (::listen(server.get(), 16) != 0 || ::lstat(path.constData(), &st) != 0) {
        ::unlink(path.constData());
        return false;
    }
    m_path = path;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    m_listener = server.release();
    m_notifier = new QSocketNotifier(m_listener, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleFrame::acceptConnections);
    return true;
}

void SingleFrame::close()
{
    const QObjectList connections = m_connections.children();
    for (QObject *connection : connections)
        drop(static_cast<Connection *>(connection));
    if (!isListening())
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_listener);
    m_listener = -1;
    // Another frame may have put its own socket at the name since: that one stays.
    struct stat st = {};
    if (::lstat(m_path.constData(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode)
        ::unlink(m_path.constData());
}

bool SingleFrame::handOver(const QStringList &paths) const
{
    const QByteArray message = encode(paths);
    const std::optional<sockaddr_un> address = addressOf(socketPath(m_name));
    if (message.isEmpty() || !address)
        return false;
    const Descriptor socket(newSocket());
    if (!socket.isValid())
        return false;
    // A frame whose queue of connections is full is tried again until the deadline.
    const QDeadlineTimer connectDeadline(m_timeouts.connect);
    while (connectTo(socket.get(), *address) != 0) {
        if (!wouldBlock() || connectDeadline.hasExpired())
            return false;
        ::poll(nullptr, 0, 10);
    }
    if (!peerIsThisUser(socket.get()))
        return false;

    const QDeadlineTimer deadline(m_timeouts.answer);
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t written
            = ::send(socket.get(), message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (written >= 0)
            sent += written;
        else if (errno != EINTR && (!wouldBlock() || !waitFor(socket.get(), POLLOUT, deadline)))
            return false;
    }
    QByteArray answer;
    while (answer.size() < Acknowledgement.size()) {
        char bytes[2];
        const ssize_t read = ::recv(socket.get(), bytes, size_t(Acknowledgement.size() - answer.size()), 0);
        if (read > 0)
            answer.append(bytes, read);
        else if (read == 0 || (errno != EINTR && (!wouldBlock() || !waitFor(socket.get(), POLLIN, deadline))))
            return false;
    }
    return answer == Acknowledgement;
}

QByteArray SingleFrame::encode(const QStringList &paths)
{
    const QByteArray payload = paths.join(QChar(0)).toUtf8();
    if (payload.isEmpty() || payload.size() > qsizetype(MaxMessage))
        return {};
    QByteArray message(LengthSize, '\0');
    qToBigEndian(quint32(payload.size()), message.data());
    return message + payload;
}

std::optional<QStringList> SingleFrame::decode(const QByteArray &payload)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(payload);
    if (utf8.hasError() || text.isEmpty())
        return std::nullopt;
    const QStringList paths = text.split(QChar(0));
    for (const QString &path : paths) {
        if (!path.startsWith(QLatin1Char('/')))
            return std::nullopt;
    }
    return paths;
}

int SingleFrame::connectionCount() const
{
    int count = 0;
    for (const QObject *child : m_connections.children())
        count += static_cast<const Connection *>(child)->fd >= 0;
    return count;
}

void SingleFrame::restAccepting()
{
    // The connection waits in the queue, and the notifier would fire for it again at once: it
    // rests until descriptors may have been freed.
    m_notifier->setEnabled(false);
    QTimer::singleShot(250, this, [this] {
        if (m_notifier && connectionCount() < MaxConnections)
            m_notifier->setEnabled(true);
    });
}

void SingleFrame::acceptConnections()
{
    // Senders past the most at once wait in the listening queue, which holds no descriptor of ours,
    // until one of these is done; those that find the queue full try again, or give up.
    while (connectionCount() < MaxConnections) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                restAccepting();
            return;
        }
        // Descriptors are handed out lowest first: one this high means the program is nearly out of
        // them, and those left are kept for saving and opening pages.
        rlimit limit {};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            && rlim_t(fd) + DescriptorReserve >= limit.rlim_cur) {
            ::close(fd);
            restAccepting();
            return;
        }
        if (!peerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto *connection = new Connection(fd, &m_connections);
        connect(&connection->notifier, &QSocketNotifier::activated, this,
            [this, connection] { readMessage(connection); });
        QTimer::singleShot(m_timeouts.message, connection, [this, connection] { drop(connection); });
    }
    m_notifier->setEnabled(false);
}

void SingleFrame::readMessage(Connection *connection)
{
    // Read all that has come, but never more than one message and a little.
    bool ended = false;
    for (;;) {
        char bytes[16 * 1024];
        const ssize_t read = ::recv(connection->fd, bytes, sizeof bytes, 0);
        if (read > 0) {
            connection->received.append(bytes, read);
            if (connection->received.size() > LengthSize + qsizetype(MaxMessage)) {
                drop(connection);
                return;
            }
        } else if (read == 0) {
            ended = true;
            break;
        } else if (wouldBlock()) {
            break;
        } else if (errno != EINTR) {
            drop(connection);
            return;
        }
    }
    const QByteArray &received = connection->received;
    if (received.size() >= LengthSize) {
        const quint32 length = qFromBigEndian<quint32>(received.constData());
        const qsizetype size = LengthSize + qsizetype(length);
        if (length == 0 || length > MaxMessage || received.size() > size) {
            drop(connection);
            return;
        }
        if (received.size() == size) {
            const std::optional<QStringList> paths = decode(received.mid(LengthSize));
            if (paths)
                ::send(connection->fd, Acknowledgement.constData(), size_t(Acknowledgement.size()),
                    MSG_NOSIGNAL | MSG_DONTWAIT);
            drop(connection);
            // Opening may show boxes with event loops of their own: not from inside this socket's signal.
            if (paths)
                QTimer::singleShot(0, this, [this, paths = *paths] { emit filesReceived(paths); });
            return;
        }
    }
    // The sender ended half way.
    if (ended)
        drop(connection);
}

void SingleFrame::drop(Connection *connection)
{
    if (connection->fd < 0)
        return;
    connection->notifier.setEnabled(false);
    ::close(connection->fd);
    connection->fd = -1;
    connection->deleteLater();
    // Room for the next sender in the queue.
    if (m_notifier && !m_notifier->isEnabled() && connectionCount() < MaxConnections)
        QTimer::singleShot(0, this, [this] {
            if (m_notifier && connectionCount() < MaxConnections)
                m_notifier->setEnabled(true);
        });
}

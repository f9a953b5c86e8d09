#include "app/singleframe.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Acknowledgement("OK");
constexpr int LengthSize = 4;
// How long one side waits for the other. Only a frame that hangs makes the newcomer wait this
// long; it then opens its files in a frame of its own.
constexpr int ConnectTimeout = 2000;
constexpr int AnswerTimeout = 10000;
// A sender that has not finished its message by then is dropped.
constexpr int MessageTimeout = 10000;
// Socket paths must fit in sockaddr_un, which holds 108 bytes with the final NUL.
constexpr qsizetype MaxSocketPath = 100;

// The display, as a file name: ":0" and ":0.0" are the same display, only its screens differ.
QString displayKey()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) {
        display = qEnvironmentVariable("DISPLAY");
        static const QRegularExpression screen(QStringLiteral("^(.*:\\d+)\\.\\d+$"));
        display.replace(screen, QStringLiteral("\\1"));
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

bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == ::geteuid();
}

void drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

SingleFrame::SingleFrame(QString serverName, QObject *parent)
    : QObject(parent)
    , m_name(std::move(serverName))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleFrame::acceptConnections);
}

QString SingleFrame::serverName()
{
    const QString key = displayKey();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isUsersOwnFolder(runtime)) {
        const QString path = QDir(runtime).filePath(QStringLiteral("corvane-%1.socket").arg(key));
        if (QFile::encodeName(path).size() <= MaxSocketPath)
            return path;
    }
    return QStringLiteral("corvane-%1-%2").arg(::geteuid()).arg(key);
}

bool SingleFrame::listen()
{
    {
        QLocalSocket probe;
        probe.connectToServer(m_name);
        if (probe.waitForConnected(ConnectTimeout) && peerIsThisUser(probe))
            return false;
    }
    // Nothing answers: what is left there is a killed frame's socket. Qt would otherwise put its new
    // socket over the name even while another frame serves it, so that was asked first.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}

bool SingleFrame::handOver(const QStringList &paths) const
{
    const QByteArray message = encode(paths);
    if (message.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(ConnectTimeout) || !peerIsThisUser(socket))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(AnswerTimeout))
            return false;
    }
    while (socket.bytesAvailable() < Acknowledgement.size()) {
        if (!socket.waitForReadyRead(AnswerTimeout))
            return false;
    }
    return socket.read(Acknowledgement.size()) == Acknowledgement;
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

void SingleFrame::acceptConnections()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            drop(socket);
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        QTimer::singleShot(MessageTimeout, socket, [socket] { drop(socket); });
    }
}

void SingleFrame::readMessage(QLocalSocket *socket)
{
    const qint64 available = socket->bytesAvailable();
    if (available < LengthSize)
        return;
    const quint32 length = qFromBigEndian<quint32>(socket->peek(LengthSize).constData());
    if (length == 0 || length > MaxMessage || available > LengthSize + qint64(length)) {
        drop(socket);
        return;
    }
    if (available < LengthSize + qint64(length))
        return;
    socket->skip(LengthSize);
    const std::optional<QStringList> paths = decode(socket->read(length));
    if (!paths) {
        drop(socket);
        return;
    }
    socket->write(Acknowledgement);
    socket->disconnectFromServer();
    // Opening may show boxes with event loops of their own: not from inside this socket's signal.
    QTimer::singleShot(0, this, [this, paths = *paths] { emit filesReceived(paths); });
}

#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Where the socket of a frame's name lies: a name that is not a path is in the temporary folder.
inline QString socketFile(const QString &name)
{
    return QDir::isAbsolutePath(name) ? name : QDir(QDir::tempPath()).filePath(name);
}

// The address of a socket file; nothing when the path does not fit in one.
inline std::optional<sockaddr_un> socketAddress(const QByteArray &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

// A socket connected to the frame's, made without blocking; -1 when nothing takes the connection.
inline int connectToFrame(const QString &name)
{
    const std::optional<sockaddr_un> address = socketAddress(QFile::encodeName(socketFile(name)));
    if (!address)
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

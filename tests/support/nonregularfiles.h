#pragma once

#include "support/framesocket.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// A special file made in a test's own folder; the reason it could not be made, if it could not.
inline QString makeSpecialFile(const QString &kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(name.constData(), 0666) == 0 ? QString() : QStringLiteral("mkfifo refused");
    if (kind == QLatin1String("device node")) {
        // The numbers of the null device, in a folder of our own: never the system's own node.
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
            ? QString()
            : QStringLiteral("mknod refused: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    }
    if (kind == QLatin1String("socket")) {
        const std::optional<sockaddr_un> address = socketAddress(name);
        const int fd = address ? ::socket(AF_UNIX, SOCK_STREAM, 0) : -1;
        if (fd < 0)
            return QStringLiteral("no socket");
        const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == 0;
        ::close(fd);
        return bound ? QString() : QStringLiteral("bind refused");
    }
    return QStringLiteral("unknown kind");
}

// The file type bits makeSpecialFile gives kind.
inline mode_t specialFileType(const QString &kind)
{
    if (kind == QLatin1String("fifo"))
        return S_IFIFO;
    if (kind == QLatin1String("socket"))
        return S_IFSOCK;
    return S_IFCHR;
}

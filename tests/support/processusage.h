#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QString>

#include <dirent.h>
#include <unistd.h>

// What the test process holds: its resident memory and its open file descriptors (Linux).

// Delivers the deferred deletes and what they queue in turn, such as the frame's menu update after
// a window went.
inline void deliverDeferredDeletes()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Resident memory in bytes; 0 when unknown. Call malloc_trim(0) first to leave out memory that is
// free but not yet given back to the system.
inline qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Open file descriptors and what each refers to, leaving out the one used to list them.
inline QMap<int, QString> openFileDescriptors()
{
    QMap<int, QString> fds;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return fds;
    const int own = dirfd(dir);
    while (const dirent *entry = readdir(dir)) {
        bool number = false;
        const int fd = QByteArray(entry->d_name).toInt(&number);
        if (!number || fd == own)
            continue;
        char target[4096];
        const QByteArray link = QByteArrayLiteral("/proc/self/fd/") + entry->d_name;
        const ssize_t n = readlink(link.constData(), target, sizeof target);
        fds.insert(fd, n > 0 ? QString::fromLocal8Bit(target, n) : QString());
    }
    closedir(dir);
    return fds;
}

#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

// The resident memory of the program's child processes (the browser engine's), and with withSelf of
// the program too, in bytes, as /proc tells it. Header only: the browser engine's plugin, which sees
// nothing else of the program, and the benchmark both use it.
inline qint64 processTreeBytes(bool withSelf)
{
    // Every process's parent, then the resident sets of the program's descendants.
    QHash<qint64, qint64> parents;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : processes) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parents.insert(pid, fields[1].toLongLong());
    }
    const qint64 self = QCoreApplication::applicationPid();
    const auto counted = [&parents, self, withSelf](qint64 pid) {
        if (pid == self)
            return withSelf;
        for (int depth = 0; depth < 16 && pid > 1; ++depth) {
            pid = parents.value(pid, 0);
            if (pid == self)
                return true;
        }
        return false;
    };
    qint64 bytes = 0;
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        if (!counted(it.key()))
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(it.key()));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                bytes += line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return bytes;
}

#pragma once

#include "pageformat/recoverycopies.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// A frame run as a child process by recoverychild, in a state and settings folder of the test's
// own, and killed when the test says.
class RecoveryChild
{
public:
    struct Page
    {
        int index;
        QString path;
        QString text;
    };

    explicit RecoveryChild(const QString &home)
        : m_home(home)
    {
    }
    ~RecoveryChild() { kill(); }

    QString copyFolder() const { return m_home + QStringLiteral("/state/corvane/recovery"); }

    // The copies on disk now that parse, by the page's name (empty for an untitled page).
    QList<Recovery::Copy> copies() const
    {
        QList<Recovery::Copy> result;
        QDir dir(copyFolder());
        for (const QString &name : dir.entryList({ QStringLiteral("*.copy") }, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly)) {
                if (const auto copy = Recovery::parse(file.readAll()))
                    result << *copy;
            }
        }
        return result;
    }
    // Copy files that hold something but do not parse: a copy written only in part. An empty one is
    // a copy made but not yet written.
    int unreadableCopies() const
    {
        int count = 0;
        QDir dir(copyFolder());
        for (const QString &name : dir.entryList({ QStringLiteral("*.copy") }, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = file.readAll();
                count += !bytes.isEmpty() && !Recovery::parse(bytes);
            }
        }
        return count;
    }
    int copyFiles() const
    {
        return int(QDir(copyFolder()).entryList({ QStringLiteral("*.copy") }, QDir::Files).size());
    }

    void start(const QStringList &arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), m_home + QStringLiteral("/state"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/config"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(RECOVERYCHILD), arguments);
        m_output.clear();
    }

    // The pages the child held once it was ready; false when it did not get there.
    bool waitReady(QList<Page> &pages)
    {
        QByteArray line;
        while (readLine(line)) {
            if (line == "ready")
                return true;
            pages << parsePage(line);
        }
        return false;
    }

    // Sends a command and waits for its answer; a page line it prints lands in page.
    bool command(const QByteArray &line, Page *page = nullptr)
    {
        send(line);
        QByteArray answer;
        while (readLine(answer)) {
            if (answer == "done")
                return true;
            if (page && answer.startsWith("page "))
                *page = parsePage(answer);
        }
        return false;
    }
    // Waits for the next line the child prints; false when it ended first.
    bool nextLine(QByteArray &line) { return readLine(line); }
    // Sends without waiting.
    void send(const QByteArray &line) { m_process.write(line + '\n'); }

    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(10000);
    }
    bool waitFinished() { return m_process.waitForFinished(20000); }
    QProcess &process() { return m_process; }

    static QByteArray hex(const QString &text) { return text.toUtf8().toHex(); }

private:
    bool readLine(QByteArray &line)
    {
        for (;;) {
            const qsizetype end = m_output.indexOf('\n');
            if (end >= 0) {
                line = m_output.left(end);
                m_output.remove(0, end + 1);
                return true;
            }
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(20000)) {
                m_output += m_process.readAllStandardOutput();
                if (!m_output.contains('\n'))
                    return false;
                continue;
            }
            m_output += m_process.readAllStandardOutput();
        }
    }

    static Page parsePage(const QByteArray &line)
    {
        const QList<QByteArray> w = line.split(' ');
        return Page { w.value(1).toInt(), QString::fromUtf8(QByteArray::fromHex(w.value(2))),
            QString::fromUtf8(QByteArray::fromHex(w.value(3))) };
    }

    QString m_home;
    QProcess m_process;
    QByteArray m_output;
};

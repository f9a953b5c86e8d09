#include "app/singleframe.h"
#include "document/pagetoobigbox.h"
#include "support/framefixture.h"
#include "support/framesocket.h"
#include "support/nonregularfiles.h"
#include "support/scripteddialogs.h"
#include "support/testfiles.h"
#include "support/testmain.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <memory>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QByteArray lengthOf(quint32 size)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(size, bytes.data());
    return bytes;
}

// Reads what the frame sent; true once the frame has ended the connection.
bool readUntilEnded(int fd, QByteArray &answer)
{
    for (;;) {
        char bytes[64];
        const ssize_t read = ::recv(fd, bytes, sizeof bytes, 0);
        if (read > 0)
            answer.append(bytes, read);
        else if (read == 0 || (errno != EAGAIN && errno != EINTR))
            return true;
        else if (errno == EAGAIN)
            return false;
    }
}

// Sends bytes to the frame from this process and returns what it answered before it ended the
// connection; closeAfterSending ends the sending side first.
QByteArray exchange(const QString &name, const QByteArray &bytes, bool closeAfterSending = false)
{
    const int fd = connectToFrame(name);
    if (fd < 0)
        return "<not connected>";
    QByteArray answer;
    if (::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) != bytes.size())
        answer = "<not sent>";
    else if (closeAfterSending)
        ::shutdown(fd, SHUT_WR);
    if (!QTest::qWaitFor([&] { return readUntilEnded(fd, answer); }, 30000))
        answer = "<still connected>";
    ::close(fd);
    return answer;
}

// The process that serves a name, or -1 when nothing answers there.
qint64 serverProcess(const QString &name)
{
    const int fd = connectToFrame(name);
    if (fd < 0)
        return -1;
    ucred peer {};
    socklen_t size = sizeof peer;
    const bool known = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
    ::close(fd);
    return known ? peer.pid : -1;
}

// The descriptors this process holds.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// The sockets among them.
int openSockets()
{
    int sockets = 0;
    for (const QFileInfo &fd :
        QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files | QDir::System))
        sockets += fd.symLinkTarget().contains(QLatin1String("socket:"));
    return sockets;
}

bool finishes(QProcess &process)
{
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000);
}

} // namespace

// One frame per user and display: the socket's name and protection, what the frame takes from it,
// and the real program started a second time handing its files over.
class TestSingleFrame : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // And a temporary folder of its own, for the sockets made without a runtime folder.
        m_temp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_temp->isValid());
        m_oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", native(m_temp->path()));
        // Every test has a runtime folder of its own, so no frame of the user's can answer.
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        qputenv("XDG_RUNTIME_DIR", native(m_runtime->path()));
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("DISPLAY");
        QVERIFY(fixture.start());
    }
    void cleanup()
    {
        fixture.stop();
        m_runtime.reset();
        if (m_oldTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTemp);
        m_temp.reset();
    }

    void serverNames_data()
    {
        QTest::addColumn<QString>("runtime"); // the runtime folder: own, open, foreign, deep or unset
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("key"); // the display's part of the name
        QTest::addColumn<bool>("inRuntime");

        QTest::newRow("X display") << "own"
                                   << ""
                                   << ":0"
                                   << "_0" << true;
        QTest::newRow("screen of a display") << "own"
                                             << ""
                                             << ":0.1"
                                             << "_0" << true;
        QTest::newRow("remote display") << "own"
                                        << ""
                                        << "localhost:10.0"
                                        << "localhost_10" << true;
        // Only digits after the dot make a screen.
        QTest::newRow("a dot, but no screen") << "own"
                                              << ""
                                              << "host:0.x"
                                              << "host_0.x" << true;
        QTest::newRow("a dot before the display's colon") << "own"
                                                          << ""
                                                          << "my.host:3"
                                                          << "my.host_3" << true;
        QTest::newRow("Wayland first") << "own"
                                       << "wayland-1"
                                       << ":0"
                                       << "wayland-1" << true;
        QTest::newRow("Wayland by path") << "own"
                                         << "/run/user/1000/wayland-0"
                                         << ""
                                         << "_run_user_1000_wayland-0" << true;
        QTest::newRow("no display") << "own"
                                    << ""
                                    << ""
                                    << "none" << true;
        QTest::newRow("runtime folder open to others") << "open"
                                                       << ""
                                                       << ":0"
                                                       << "_0" << false;
        QTest::newRow("runtime folder of another user") << "foreign"
                                                        << ""
                                                        << ":0"
                                                        << "_0" << false;
        QTest::newRow("runtime folder too deep for a socket") << "deep"
                                                              << ""
                                                              << ":0"
                                                              << "_0" << false;
        QTest::newRow("no runtime folder") << "unset"
                                           << ""
                                           << ":0"
                                           << "_0" << false;
    }
    void serverNames()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, wayland);
        QFETCH(QString, display);
        QFETCH(QString, key);
        QFETCH(bool, inRuntime);

        QString folder = m_runtime->path();
        if (runtime == QLatin1String("open")) {
            QCOMPARE(::chmod(native(folder).constData(), 0755), 0);
        } else if (runtime == QLatin1String("foreign")) {
            if (::geteuid() != 0)
                QSKIP("needs root to give the folder to another user");
            QCOMPARE(::chown(native(folder).constData(), 65534, 65534), 0);
        } else if (runtime == QLatin1String("deep")) {
            folder += QLatin1Char('/') + QString(100, QLatin1Char('d'));
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chmod(native(folder).constData(), 0700), 0);
        }
        if (runtime == QLatin1String("unset"))
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", native(folder));
        if (!wayland.isEmpty())
            qputenv("WAYLAND_DISPLAY", wayland.toUtf8());
        if (!display.isEmpty())
            qputenv("DISPLAY", display.toUtf8());

        const QString socketFolder = inRuntime
            ? folder
            : QDir(m_temp->path()).filePath(QStringLiteral("corvane-%1").arg(::geteuid()));
        QCOMPARE(SingleFrame::serverName(), QStringLiteral("%1/corvane-%2.socket").arg(socketFolder, key));
        struct stat st = {};
        QCOMPARE(::lstat(native(socketFolder).constData(), &st), 0);
        QCOMPARE(st.st_uid, ::geteuid());
        if (!inRuntime)
            QCOMPARE(st.st_mode & 07777, 0700u);
    }

    // Without a runtime folder, whatever another user put in the temporary folder at the names the
    // socket would take is passed over: a frame still serves, and later starts reach it.
    void temporaryFolderTakenByOthers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a file at the folder's name") << "file";
        QTest::newRow("a folder of another user") << "foreign";
        QTest::newRow("a folder open to others") << "open";
    }
    void temporaryFolderTakenByOthers()
    {
        QFETCH(QString, kind);
        if (kind == QLatin1String("foreign") && ::geteuid() != 0)
            QSKIP("needs root to give the folder to another user");
        qunsetenv("XDG_RUNTIME_DIR");
        const QDir temp(m_temp->path());
        const QString taken = temp.filePath(QStringLiteral("corvane-%1").arg(::geteuid()));
        const QString bareName = temp.filePath(QStringLiteral("corvane-%1-none").arg(::geteuid()));
        for (const QString &path : { taken, bareName }) {
            if (kind == QLatin1String("file") || path == bareName)
                writeFile(path, "someone else's");
            else
                QVERIFY(QDir().mkdir(path));
            QCOMPARE(::chmod(native(path).constData(), 0777), 0);
            if (::geteuid() == 0)
                QCOMPARE(::chown(native(path).constData(), 65534, 65534), 0);
        }

        const QString name = SingleFrame::serverName();
        QVERIFY2(!name.startsWith(taken + QLatin1Char('/')) && name != bareName, qPrintable(name));
        SingleFrame frame(name);
        QVERIFY(frame.listen());
        QSignalSpy received(&frame, &SingleFrame::filesReceived);
        QCOMPARE(SingleFrame::serverName(), name);
        QCOMPARE(exchange(name, SingleFrame::encode({ "/srv/page.htm" })), QByteArray("OK"));
        QTRY_COMPARE(received.size(), 1);
    }

    // A long display name is shortened so the socket's path still fits, and stays its own.
    void longDisplayNamesStayApart()
    {
        qputenv("WAYLAND_DISPLAY", "/var/lib/sessions/" + QByteArray(60, 'w') + "-1");
        const QString first = SingleFrame::serverName();
        qputenv("WAYLAND_DISPLAY", "/var/lib/sessions/" + QByteArray(60, 'w') + "-2");
        const QString second = SingleFrame::serverName();
        QVERIFY(first != second);
        QCOMPARE(QFileInfo(first).fileName().size(), QStringLiteral("corvane-.socket").size() + 32);
        QVERIFY(first.startsWith(m_runtime->path()));
    }

    // Whoever serves the name after a new frame listened: the new frame, unless one was running.
    void listenTakesOnlyAFreeName_data()
    {
        QTest::addColumn<QString>("before"); // what was at the name: nothing, stale, running
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("socket of a killed frame") << "stale";
        QTest::newRow("running frame") << "running";
    }
    void listenTakesOnlyAFreeName()
    {
        QFETCH(QString, before);
        const QString name = SingleFrame::serverName();
        std::unique_ptr<SingleFrame> running;
        if (before == QLatin1String("stale")) {
            QCOMPARE(makeSpecialFile(QStringLiteral("socket"), name), QString());
        } else if (before == QLatin1String("running")) {
            running = std::make_unique<SingleFrame>(name);
            QVERIFY(running->listen());
        }

        SingleFrame newcomer(name);
        QCOMPARE(newcomer.listen(), !running);
        SingleFrame *serving = running ? running.get() : &newcomer;
        QSignalSpy received(serving, &SingleFrame::filesReceived);
        QCOMPARE(exchange(name, SingleFrame::encode({ "/srv/a.htm", "/srv/b c.htm" })), QByteArray("OK"));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(), QStringList({ "/srv/a.htm", "/srv/b c.htm" }));

        // Only the user may even open the socket.
        struct stat st = {};
        QCOMPARE(::lstat(native(name).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(st.st_mode & 077, 0u);
    }

    void malformedMessagesOpenNothing_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("senderCloses"); // the frame waits for the rest of a message

        QTest::newRow("nothing") << QByteArray() << true;
        QTest::newRow("zero length") << lengthOf(0) << false;
        QTest::newRow("length above the limit")
            << lengthOf(SingleFrame::MaxMessage + 1) + QByteArray("/a") << false;
        QTest::newRow("length of four gigabytes") << QByteArray("\xff\xff\xff\xff/a", 6) << false;
        QTest::newRow("shorter than its length") << lengthOf(10) + QByteArray("/a.htm") << true;
        QTest::newRow("longer than its length") << lengthOf(2) + QByteArray("/a/b.htm") << false;
        QTest::newRow("half a length") << QByteArray("\0\0", 2) << true;
        QTest::newRow("not UTF-8") << lengthOf(6) + QByteArray("/a\xff.htm") << false;
        QTest::newRow("relative path") << lengthOf(5) + QByteArray("a.htm") << false;
        QTest::newRow("empty path after a NUL") << lengthOf(3) + QByteArray("/a\0", 3) << false;
        QTest::newRow("only a NUL") << lengthOf(1) + QByteArray("\0", 1) << false;
    }
    void malformedMessagesOpenNothing()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, senderCloses);

        const QString name = SingleFrame::serverName();
        SingleFrame frame(name);
        // A message that cannot be one is dropped at once, not when its time is up.
        frame.setTimeouts({ .message = 3600 * 1000 });
        QVERIFY(frame.listen());
        QSignalSpy received(&frame, &SingleFrame::filesReceived);
        QCOMPARE(exchange(name, message, senderCloses), QByteArray());

        // The frame goes on serving: the next good message is the first that arrives.
        QCOMPARE(exchange(name, SingleFrame::encode({ "/srv/good.htm" })), QByteArray("OK"));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toStringList(), QStringList { "/srv/good.htm" });
    }

    // Senders that stall, before or within their message, hold up neither the frame nor the next
    // sender; the frame ends their connections in time, and keeps no descriptor of any of them.
    void stalledSendersHoldUpNobody()
    {
        const QString name = SingleFrame::serverName();
        SingleFrame frame(name);
        // Not the ten seconds a user's frame waits.
        frame.setTimeouts({ .message = 500 });
        QVERIFY(frame.listen());
        QSignalSpy received(&frame, &SingleFrame::filesReceived);
        const int descriptors = openDescriptors();
        const QList<QByteArray> stalled { QByteArray(), QByteArray("\0\0", 2),
            lengthOf(10) + QByteArray("/a") };
        QList<int> senders;
        for (const QByteArray &bytes : stalled) {
            senders.append(connectToFrame(name));
            QVERIFY(senders.last() >= 0);
            QCOMPARE(
                ::send(senders.last(), bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
        }

        QCOMPARE(exchange(name, SingleFrame::encode({ "/srv/next.htm" })), QByteArray("OK"));
        QTRY_COMPARE(received.size(), 1);
        for (int fd : senders) {
            QByteArray answer;
            QTRY_VERIFY_WITH_TIMEOUT(readUntilEnded(fd, answer), 30000);
            QCOMPARE(answer, QByteArray());
            ::close(fd);
        }
        QTRY_COMPARE(openDescriptors(), descriptors);
        QCOMPARE(received.size(), 1);
    }

    // A flood of senders that connect and stall takes a few of the frame's descriptors, never those
    // a save needs, and the frame lets go of them all once the senders are gone.
    void floodOfStalledSendersIsBounded()
    {
        const QString name = SingleFrame::serverName();
        SingleFrame frame(name);
        frame.setTimeouts({ .message = 3600 * 1000 });
        QVERIFY(frame.listen());
        const int descriptors = openDescriptors();
        const int sockets = openSockets();
        // Few descriptors left: a frame that took one for every sender would run out.
        rlimit old {};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &old), 0);
        rlimit low = old;
        low.rlim_cur = rlim_t(descriptors + SingleFrame::DescriptorReserve + 16);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &old); });

        // The senders are another process, so that their own descriptors count against it.
        const std::optional<sockaddr_un> address = socketAddress(native(name));
        QVERIFY(address);
        int go[2];
        int done[2];
        QCOMPARE(::pipe2(go, O_CLOEXEC), 0);
        QCOMPARE(::pipe2(done, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Only calls that are safe after a fork.
            ::close(go[1]);
            ::close(done[0]);
            ::setrlimit(RLIMIT_NOFILE, &old);
            int connected = 0;
            for (int tries = 0; connected < 1000 && tries < 2000; ++tries) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                if (fd >= 0
                    && ::connect(fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == 0) {
                    ++connected;
                } else {
                    if (fd >= 0)
                        ::close(fd);
                    ::poll(nullptr, 0, 1);
                }
            }
            const char byte = 'x';
            (void)!::write(done[1], &byte, 1);
            char wait;
            (void)!::read(go[0], &wait, 1);
            ::_exit(0);
        }
        ::close(go[0]);
        ::close(done[1]);
        QTRY_COMPARE(frame.connectionCount(), SingleFrame::MaxConnections);
        QCOMPARE(openDescriptors(), descriptors + 2 + SingleFrame::MaxConnections);
        QVERIFY(QTest::qWaitFor(
            [&] {
                pollfd entry { done[0], POLLIN, 0 };
                return ::poll(&entry, 1, 0) == 1;
            },
            60000));
        QCOMPARE(frame.connectionCount(), SingleFrame::MaxConnections);

        // Saving a page still works.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "old");
        PageWindow *page = fixture.openPage(path);
        QTest::keyClicks(page->editor(), QStringLiteral("new "));
        ScriptedDialogs dialogs;
        commandsFor(page)->saveAction->trigger();
        QVERIFY(!page->editor()->Modified());
        QCOMPARE(readFile(path), QByteArray("new old"));

        ::close(go[1]);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        ::close(done[0]);
        QTRY_COMPARE(frame.connectionCount(), 0);
        QTRY_COMPARE(openSockets(), sockets);
    }

    // With its last descriptors about to go, the frame ends a sender's connection at once rather
    // than hold it, and pages are still saved.
    void lastDescriptorsAreKeptForPages()
    {
        const QString name = SingleFrame::serverName();
        SingleFrame frame(name);
        frame.setTimeouts({ .message = 3600 * 1000 });
        QVERIFY(frame.listen());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.htm"));
        writeFile(path, "old");
        PageWindow *page = fixture.openPage(path);
        rlimit old {};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &old), 0);
        rlimit low = old;
        low.rlim_cur = rlim_t(openDescriptors() + SingleFrame::DescriptorReserve / 2);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &old); });

        const int sender = connectToFrame(name);
        QVERIFY(sender >= 0);
        QByteArray answer;
        QTRY_VERIFY(readUntilEnded(sender, answer));
        ::close(sender);
        QCOMPARE(answer, QByteArray());
        QCOMPARE(frame.connectionCount(), 0);

        QTest::keyClicks(page->editor(), QStringLiteral("new "));
        ScriptedDialogs dialogs;
        commandsFor(page)->saveAction->trigger();
        QVERIFY(!page->editor()->Modified());
        QCOMPARE(readFile(path), QByteArray("new old"));
    }

    // A message as long as one may be arrives in pieces and is taken whole; one byte more is not sent.
    void longestMessageIsTaken_data()
    {
        QTest::addColumn<int>("extra"); // bytes beyond the limit
        QTest::newRow("at the limit") << 0;
        QTest::newRow("one byte over") << 1;
    }
    void longestMessageIsTaken()
    {
        QFETCH(int, extra);
        QStringList paths;
        for (int i = 0; i < 255; ++i)
            paths.append(QLatin1Char('/') + QString(1023, QLatin1Char('a' + i % 26)));
        // 255 paths of 1024 bytes and their NULs, then one that fills the rest.
        paths.append(QLatin1Char('/')
            + QString(int(SingleFrame::MaxMessage) - 255 * 1025 - 1 + extra, QLatin1Char('z')));
        QCOMPARE(SingleFrame::encode(paths).size(), extra ? 0 : 4 + qsizetype(SingleFrame::MaxMessage));

        const QString name = SingleFrame::serverName();
        SingleFrame frame(name);
        QVERIFY(frame.listen());
        QSignalSpy received(&frame, &SingleFrame::filesReceived);
        // The newcomer waits for the answer, which this thread's frame gives meanwhile.
        std::future<bool> handedOver
            = std::async(std::launch::async, [&] { return SingleFrame(name).handOver(paths); });
        QVERIFY(QTest::qWaitFor(
            [&] { return handedOver.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            30000));
        QCOMPARE(handedOver.get(), !extra);
        if (!extra) {
            QTRY_COMPARE(received.size(), 1);
            QCOMPARE(received.first().first().toStringList(), paths);
        }
    }

    // A newcomer gives up on a frame that hangs, before or after taking its connection, and leaves
    // that frame's socket alone.
    void handOverGivesUpOnAHungFrame_data()
    {
        QTest::addColumn<bool>("queueFull");
        QTest::newRow("connection taken, never answered") << false;
        QTest::newRow("queue of connections full") << true;
    }
    void handOverGivesUpOnAHungFrame()
    {
        QFETCH(bool, queueFull);
        const QString name = SingleFrame::serverName();
        // A socket that listens but is never served: what a frame that hangs looks like.
        const int hung = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const std::optional<sockaddr_un> address = socketAddress(native(name));
        QVERIFY(address);
        QCOMPARE(::bind(hung, reinterpret_cast<const sockaddr *>(&*address), sizeof *address), 0);
        QCOMPARE(::listen(hung, 0), 0);
        QList<int> waiting;
        while (queueFull) {
            const int fd = connectToFrame(name);
            if (fd < 0)
                break;
            waiting.append(fd);
        }

        SingleFrame later(name);
        // Not the seconds a user's start waits.
        later.setTimeouts({ .connect = 300, .answer = 300 });
        QVERIFY(!later.handOver({ "/srv/page.htm" }));
        SingleFrame newcomer(name);
        QVERIFY(!newcomer.listen());
        for (int fd : waiting)
            ::close(fd);
        ::close(hung);
        ::unlink(native(name).constData());
    }

    // A file at the socket's name that is no socket is never removed: the frame runs without one.
    void otherFilesAtTheNameStay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("regular file") << "file";
        QTest::newRow("folder") << "folder";
        QTest::newRow("fifo") << "fifo";
    }
    void otherFilesAtTheNameStay()
    {
        QFETCH(QString, kind);
        const QString name = SingleFrame::serverName();
        if (kind == QLatin1String("file"))
            writeFile(name, "mine");
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(name));
        else
            QCOMPARE(makeSpecialFile(kind, name), QString());
        struct stat before = {};
        QCOMPARE(::lstat(native(name).constData(), &before), 0);

        SingleFrame frame(name);
        QVERIFY(!frame.listen());
        QVERIFY(!frame.handOver({ "/srv/page.htm" }));
        frame.close();
        struct stat after = {};
        QCOMPARE(::lstat(native(name).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode, before.st_mode);
    }

    // A frame that ends removes its socket, unless another frame has put its own there since.
    void closeRemovesOnlyItsOwnSocket_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("its own") << false;
        QTest::newRow("another frame's since") << true;
    }
    void closeRemovesOnlyItsOwnSocket()
    {
        QFETCH(bool, replaced);
        const QString name = SingleFrame::serverName();
        SingleFrame first(name);
        QVERIFY(first.listen());
        SingleFrame second(name);
        if (replaced) {
            QVERIFY(QFile::remove(name));
            QVERIFY(second.listen());
        }
        QSignalSpy received(&second, &SingleFrame::filesReceived);

        first.close();
        QVERIFY(!first.isListening());
        QCOMPARE(QFileInfo::exists(name), replaced);
        QCOMPARE(exchange(name, SingleFrame::encode({ "/srv/page.htm" })),
            replaced ? QByteArray("OK") : QByteArray("<not connected>"));
        QTRY_COMPARE(received.size(), replaced ? 1 : 0);
    }

    // The real program started with files while a frame runs: it hands them over and ends with 0,
    // names relative to its own working folder.
    void anotherStartHandsItsFilesOver()
    {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).canonicalPath();
        writeFile(dir.filePath(QStringLiteral("page.htm")), "<p>page</p>");
        writeFile(dir.filePath(QStringLiteral("big.htm")), QByteArray(40000, 'x'));
        SingleFrame single(SingleFrame::serverName());
        QVERIFY(single.listen());
        serve(single);

        ScriptedDialogs dialogs;
        QProcess second;
        start(second, { "page.htm", "new.htm", "big.htm" }, dir.path());
        QVERIFY(finishes(second));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QTRY_COMPARE(fixture.frame->clientArea()->subWindowList().size(), 3);
        const QList<QMdiSubWindow *> windows
            = fixture.frame->clientArea()->subWindowList(QMdiArea::CreationOrder);
        const auto page = [&](int i) { return qobject_cast<PageWindow *>(windows.at(i)->widget()); };
        QCOMPARE(page(0)->pathName(), folder + QStringLiteral("/page.htm"));
        QCOMPARE(page(0)->editor()->text(), QStringLiteral("<p>page</p>"));
        QCOMPARE(page(1)->pathName(), folder + QStringLiteral("/new.htm"));
        QCOMPARE(page(1)->caption(), QStringLiteral("new.htm"));
        QVERIFY(!page(1)->editor()->Modified());
        QCOMPARE(page(2)->pathName(), QString());
        QCOMPARE(page(2)->findChildren<PageTooBigBox *>().size(), 1);
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    // Of two files handed over, the one already open only comes to the front, and so does the frame.
    void fileAlreadyOpenComesToTheFront()
    {
        QTemporaryDir dir;
        const QString open = dir.filePath(QStringLiteral("open.htm"));
        writeFile(open, "<p>open</p>");
        SingleFrame single(SingleFrame::serverName());
        QVERIFY(single.listen());
        serve(single);
        ScriptedDialogs dialogs;
        fixture.frame->openFiles({ open });
        QMdiSubWindow *openWindow = fixture.frame->clientArea()->activeSubWindow();
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &elsewhere);

        QProcess second;
        start(second, { "other.htm", open }, dir.path());
        QVERIFY(finishes(second));
        QCOMPARE(second.exitCode(), 0);

        QTRY_COMPARE(fixture.frame->clientArea()->subWindowList().size(), 2);
        QTRY_COMPARE(fixture.frame->clientArea()->activeSubWindow(), openWindow);
        QTRY_COMPARE(QApplication::activeWindow(), fixture.frame);
        QCOMPARE(fixture.active()->editor()->text(), QStringLiteral("<p>open</p>"));
    }

    // A frame killed leaves its socket behind; the next start becomes the frame instead of handing
    // its files to nobody.
    void nextStartReplacesAKilledFramesSocket()
    {
        const QString name = SingleFrame::serverName();
        QCOMPARE(makeSpecialFile(QStringLiteral("socket"), name), QString());
        QCOMPARE(serverProcess(name), -1);

        QTemporaryDir dir;
        QProcess frame;
        start(frame, { "page.htm" }, dir.path());
        QTRY_COMPARE_WITH_TIMEOUT(serverProcess(name), frame.processId(), 30000);
        QCOMPARE(frame.state(), QProcess::Running);
        frame.kill();
        QVERIFY(frame.waitForFinished(30000));
    }

    // Another user cannot reach the socket, in the runtime folder or in the temporary folder; one
    // who could, through a socket opened to all, is dropped without a file opened.
    void otherUsersAreKeptOut_data()
    {
        QTest::addColumn<bool>("inRuntime");
        QTest::newRow("runtime folder") << true;
        QTest::newRow("temporary folder") << false;
    }
    void otherUsersAreKeptOut()
    {
        QFETCH(bool, inRuntime);
        if (::geteuid() != 0)
            QSKIP("needs root to run a client as another user");
        QTemporaryDir program;
        const QString client = program.filePath(QStringLiteral("localsend"));
        QVERIFY(QFile::copy(QStringLiteral(LOCALSEND), client));
        QCOMPARE(::chmod(native(program.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(native(client).constData(), 0755), 0);

        const QString name = inRuntime
            ? SingleFrame::serverName()
            : QStringLiteral("corvane-test-%1").arg(QCoreApplication::applicationPid());
        SingleFrame frame(name);
        QVERIFY(frame.listen());
        QSignalSpy received(&frame, &SingleFrame::filesReceived);

        const QByteArray first = send(client, name, true);
        if (first.startsWith("<nothing printed>"))
            QSKIP(qPrintable(QStringLiteral("setpriv refused: ") + QString::fromLocal8Bit(first)));
        QCOMPARE(first, QByteArray("refused\n"));
        // Opened to everyone, the socket still takes nothing from another user.
        QCOMPARE(::chmod(native(m_temp->path()).constData(), 0711), 0);
        QCOMPARE(::chmod(native(m_runtime->path()).constData(), 0711), 0);
        QCOMPARE(::chmod(native(socketFile(name)).constData(), 0777), 0);
        QCOMPARE(send(client, name, true), QByteArray("dropped\n"));
        QCOMPARE(received.size(), 0);
        QCOMPARE(send(client, name, false), QByteArray("taken\n"));
        QTRY_COMPARE(received.size(), 1);
    }

    // A socket at the frame's name served by another user: the program started with files hands
    // that one nothing, not even the message, and opens a frame of its own.
    void startHandsNothingToAnotherUsersFrame()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to serve a socket as another user");
        QTemporaryDir program;
        const QString client = program.filePath(QStringLiteral("localsend"));
        QVERIFY(QFile::copy(QStringLiteral(LOCALSEND), client));
        QTemporaryDir shared;
        for (const QString &folder : { m_temp->path(), program.path(), shared.path() })
            QCOMPARE(::chmod(native(folder).constData(), folder == shared.path() ? 0777 : 0711), 0);
        QCOMPARE(::chmod(native(client).constData(), 0755), 0);

        // Made where that user may write, then put at the frame's name, which only this user may.
        const QString made = shared.filePath(QStringLiteral("theirs.socket"));
        QProcess theirs;
        theirs.start(QStringLiteral("setpriv"),
            { "--reuid=65534", "--regid=65534", "--clear-groups", client, "--listen", made, "2" });
        QVERIFY(theirs.waitForStarted());
        QVERIFY(QTest::qWaitFor(
            [&] { return theirs.canReadLine() || theirs.state() != QProcess::Running; }, 30000));
        const QByteArray listening = theirs.readLine();
        if (listening != "listening\n")
            QSKIP(qPrintable(
                QStringLiteral("setpriv refused: ") + QString::fromLocal8Bit(theirs.readAllStandardError())));
        const QString name = SingleFrame::serverName();
        QCOMPARE(::rename(native(made).constData(), native(name).constData()), 0);

        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("page.htm")), "<p>page</p>");
        QProcess start;
        this->start(start, { "page.htm" }, dir.path());
        // Its look whether the name is served, then its hand-over that finds the other user.
        QVERIFY(finishes(theirs));
        QCOMPARE(theirs.readAllStandardOutput(), QByteArray("0\n0\n"));
        QCOMPARE(start.state(), QProcess::Running);
        start.kill();
        QVERIFY(start.waitForFinished(30000));
    }

private:
    // Files handed over open in the test's frame, as in the program's.
    void serve(SingleFrame &single)
    {
        connect(&single, &SingleFrame::filesReceived, fixture.frame,
            [this](const QStringList &paths) { fixture.frame->receiveFiles(paths); });
    }

    // Starts the real program on the offscreen platform, with this test's runtime folder.
    void start(QProcess &process, const QStringList &arguments, const QString &workingFolder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workingFolder);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(CORVANE), arguments);
        QVERIFY(process.waitForStarted());
    }

    // What the client printed, run as the user nobody or as this user.
    QByteArray send(const QString &client, const QString &name, bool asNobody)
    {
        QProcess process;
        const QStringList arguments { name, QStringLiteral("/srv/page.htm") };
        if (asNobody)
            process.start(QStringLiteral("setpriv"),
                QStringList { "--reuid=65534", "--regid=65534", "--clear-groups", client } + arguments);
        else
            process.start(client, arguments);
        if (!finishes(process))
            return "<still running>";
        const QByteArray output = process.readAllStandardOutput();
        if (output.isEmpty())
            return "<nothing printed> " + process.readAllStandardError();
        return output;
    }

    FrameFixture fixture;
    std::unique_ptr<QTemporaryDir> m_temp;
    QByteArray m_oldTemp;
    std::unique_ptr<QTemporaryDir> m_runtime;
};

CORVANE_TEST_MAIN(TestSingleFrame)
#include "tst_singleframe.moc"

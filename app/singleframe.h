#pragma once

#include <QObject>
#include <QStringList>

#include <optional>
#include <sys/types.h>

class QSocketNotifier;

// One main frame per user and display. The first frame serves a local socket named for both; a
// later start with files hands their absolute paths to it and ends. Only the user reaches the
// socket: it lies in the user's own runtime folder, or, without one, in a folder of the user's own
// in the temporary folder, and is open to the user alone; each side also checks that the other runs
// as the same user. What one sender can take is bounded: a few connections at once, each for a
// limited time, never the last descriptors the program has.
//
// A message is the length of what follows (4 bytes, big-endian), then the paths as UTF-8, NUL
// between them; the frame answers "OK" once it has taken them. Anything else is dropped.
//
// Plain Unix sockets under Qt Core's event loop: the program loads no network library.
class SingleFrame : public QObject
{
    Q_OBJECT

public:
    // The most a message may carry after its length.
    static constexpr quint32 MaxMessage = 256 * 1024;
    // The most senders the frame reads from at once; each also has its message's time (Timeouts).
    static constexpr int MaxConnections = 8;
    // Descriptors the frame never takes for a sender, so that pages can still be saved and opened.
    static constexpr int DescriptorReserve = 64;

    explicit SingleFrame(QString serverName, QObject *parent = nullptr);
    ~SingleFrame() override;

    // How long, in milliseconds, a later start tries to reach a frame whose queue is full and waits
    // for its answer, and a frame waits for a sender to finish its message. Only a frame or a sender
    // that hangs is waited for that long.
    struct Timeouts
    {
        int connect = 2000;
        int answer = 10000;
        int message = 10000;
    };
    void setTimeouts(Timeouts timeouts) { m_timeouts = timeouts; }

    // The socket's name for this user and display, from XDG_RUNTIME_DIR, WAYLAND_DISPLAY or DISPLAY:
    // a path in the runtime folder, or without one in a folder the user alone may enter in the
    // temporary folder (made when needed); a bare file name in the temporary folder when neither fits.
    static QString serverName();

    // Serves the name unless a frame of this user already does; false then, or when the socket
    // cannot be made. A socket left behind by a frame that was killed is replaced; any other file
    // at the name is left alone.
    bool listen();
    bool isListening() const { return m_listener >= 0; }
    // Stops serving and removes the socket, if it is still this frame's: a frame that is ending
    // takes no more files.
    void close();

    // The senders being read now.
    int connectionCount() const;

    // Hands absolute paths to the frame that serves the name; true once it has taken them. Gives up
    // within seconds on a frame that does not answer.
    bool handOver(const QStringList &paths) const;

    // The message that carries paths; empty when they do not fit in one.
    static QByteArray encode(const QStringList &paths);
    // The paths a message carries after its length; nothing when it is malformed.
    static std::optional<QStringList> decode(const QByteArray &payload);

signals:
    // Paths another start handed over, emitted after the handling of its connection has unwound.
    void filesReceived(const QStringList &paths);

private:
    class Connection;

    void acceptConnections();
    void restAccepting();
    void readMessage(Connection *connection);
    void drop(Connection *connection);

    QString m_name;
    Timeouts m_timeouts;
    int m_listener = -1;
    QSocketNotifier *m_notifier = nullptr;
    // The socket file this frame made, so that close() removes only that one.
    QByteArray m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    // The connections being read, as children.
    QObject m_connections;
};

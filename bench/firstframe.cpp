// Linked into the start-up case's programs: once the program's main window has painted its first
// frame, prints "frame RSS" (the resident bytes then) on stdout and ends the program.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>

#include <cstdio>
#include <unistd.h>

namespace {

class FirstFrame : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_painting && event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && qobject_cast<QMainWindow *>(widget->window())) {
                m_painting = true;
                // Queued: it runs once the whole window has painted and its frame is out.
                QMetaObject::invokeMethod(this, &FirstFrame::report, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void report()
    {
        qint64 resident = 0;
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (statm.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
            if (fields.size() > 1)
                resident = fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
        }
        std::printf("frame %lld\n", static_cast<long long>(resident));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    bool m_painting = false;
};

void watchForTheFirstFrame()
{
    qApp->installEventFilter(new FirstFrame(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForTheFirstFrame)

#pragma once

#include <QElapsedTimer>
#include <QObject>

class PageWindow;
class QTimer;

namespace Recovery {
class Writer;
}

// Keeps one page's recovery copy: written within MaxPause of its last change, and at least every
// MaxDelay while changes go on; removed once the page holds what its file does (saved, or undone
// back to it) and when the page window goes (closed with No). Lives as long as the page or the
// frame's recovery copies, whichever ends first.
class RecoveryWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxPause = 2000;
    static constexpr int MaxDelay = 30000;
    // How long a pause in the changes is waited for before the copy is written.
    static constexpr int Pause = 1000;

    // number is this copy's among the frame's copies.
    RecoveryWatch(PageWindow *page, Recovery::Writer &writer, int number);
    ~RecoveryWatch() override;

    int number() const { return m_number; }
    // Writes the copy now, if the page is changed; the frame calls it for a recovered page.
    void writeNow();

private:
    void changed();

    PageWindow *m_page;
    Recovery::Writer &m_writer;
    int m_number;
    QTimer *m_due;
    // Since the first change not yet in a copy.
    QElapsedTimer m_unwritten;
    bool m_hasCopy = false;
};

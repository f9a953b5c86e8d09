#pragma once

#include <QObject>
#include <QPointer>

class MdiForm;
class QLabel;
class TSub;

// The frame's status bar for the active page: the caret's line and column, the page's encoding and
// the bytes its file holds out of the most it may. Empty while no page is open.
class PageStatus : public QObject
{
    Q_OBJECT

public:
    explicit PageStatus(MdiForm *frame);

    QLabel *position() const { return m_position; }
    QLabel *encoding() const { return m_encoding; }
    QLabel *bytes() const { return m_bytes; }

    // "Line L, Col C": the page's own line, not the row Word Wrap shows, from 1; the column in
    // characters from 1, a tab counting as one.
    static QString positionText(int line, int column);

private:
    // Watches the active page, if another one is active now.
    void follow();
    // Shows the page's state once the event at hand is handled, before the frame it leads to is
    // painted: a burst of typing counts it once.
    void schedule();
    void show();

    MdiForm *m_frame;
    QPointer<TSub> m_page;
    QLabel *m_position;
    QLabel *m_encoding;
    QLabel *m_bytes;
    bool m_scheduled = false;
};

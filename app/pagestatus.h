#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <array>

class MainFrame;
class PageWindow;
class QLabel;

// The frame's status bar for the active page: the caret's line and column, the page's encoding and
// line break, and the bytes its file holds out of the most it may (with 32 KB pages off, the bytes
// alone), each a label of its own. Empty while no page is
// open. It follows a change within Delay milliseconds, in a frame of its own: a key's frame shows
// its text without waiting for the status bar, and a held key updates the bar every Delay
// milliseconds, not on every repeat.
class PageStatus : public QObject
{
    Q_OBJECT

public:
    explicit PageStatus(MainFrame *frame);

    // What the status bar shows; empty until the first page opens.
    QString position() const;
    QString encoding() const;
    QString lineBreak() const;
    QString bytes() const;
    // The labels, in the order shown; null until the first page opens.
    const std::array<QLabel *, 4> &labels() const { return m_labels; }

    static constexpr int Delay = 25;

    // True while a change is not shown yet.
    bool isPending() const { return m_pending.isActive(); }
    // Shows what is pending now.
    void showPending();

    // "Line L, Col C": the page's own line, not the row Word Wrap shows, from 1; the column in
    // characters from 1, a tab counting as one.
    static QString positionText(int line, int column);

private:
    enum Field { Position, EncodingName, LineBreakName, Bytes };

    QString shown(Field field) const;
    // Watches the active page, if another one is active now.
    void follow();
    // Shows the page's state Delay milliseconds after the first change not shown yet.
    void schedule();
    void show();
    // Puts the labels in the status bar, the first time only. Until then the bar is empty: their
    // font need not be looked up for the first frame.
    void makeLabels();

    MainFrame *m_frame;
    QPointer<PageWindow> m_page;
    std::array<QLabel *, 4> m_labels {};
    QTimer m_pending;
};

#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QDockWidget;
class PreviewView;
class QTimer;
class MainFrame;
class PageWindow;

// The frame's preview dock: the active page as a browser shows it, rendered by Qt's rich text
// (its subset of HTML) on the GUI thread. A page is rendered again once typing has paused, and
// never while keys wait, so that typing never waits on it; the view's scroll position follows the
// caret's line by proportion. Links open in the desktop's web browser. Options, Preview on every
// page shows and hides it; whether it is shown and its width are remembered.
class PagePreview : public QObject
{
    Q_OBJECT

public:
    explicit PagePreview(MainFrame *frame);

    // How long typing must pause before the page is rendered again.
    static constexpr int PauseMilliseconds = 300;
    // How soon whether it is shown and its width are written once they change.
    static constexpr int StateDelayMilliseconds = 500;

    bool isShown() const;
    void setShown(bool shown);

    // The dock and its view, made the first time they are asked for: the first time the preview is
    // shown.
    QDockWidget *dock();
    PreviewView *view();

    // What the pause's end does: renders, unless a key came meanwhile, which waits for another pause.
    // Public for the tests, which play a key arriving just as a pause ends.
    void pauseEnded();
    // Renders the active page now (an empty view without one).
    void render();
    // How many times a page was rendered.
    int renders() const { return m_renders; }
    // True while a pause is awaited before the next render.
    bool renderPending() const;

    // The colour a page's body gives its text, links or background ("#FFFFFF", "white", "FFFFFF");
    // invalid when the value names none.
    static QColor pageColour(const QString &value);

    // Remembers whether the dock is shown and its width; restoreState() brings them back.
    void saveState() const;
    void restoreState();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Watches the active page, if another one is active now.
    void follow();
    void schedule();
    void followCaret();
    void openLink(const QUrl &link);
    void showCheckMark();
    void applyPendingWidth();
    void makeDock();

    MainFrame *m_frame;
    QDockWidget *m_dock = nullptr;
    PreviewView *m_view = nullptr;
    QPointer<PageWindow> m_page;
    QTimer *m_pause;
    QTimer *m_stateDue;
    // Keys that reached the page, counted to tell whether one came between a pause's end and the
    // render it asks for.
    quint64 m_keys = 0;
    quint64 m_keysAtPauseEnd = 0;
    int m_renders = 0;
    // Between a pause's end and the render it asks for.
    bool m_awaitingTurn = false;
    // The dock's width is known: remembered, or given the first time it was shown.
    bool m_widthKnown = false;
    // The remembered width, given once the frame is wide enough for it (a frame is made small, and
    // maximised after it is shown).
    int m_pendingWidth = 0;
    // The page's folder, as the address relative names are taken from.
    QUrl m_folder;
};

#pragma once

#include "preview/previewengine.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class QDockWidget;
class QLabel;
class PreviewView;
class QTimer;
class MainFrame;
class PageWindow;

// The frame's preview dock: the active page as a browser shows it, rendered by the browser engine's
// plugin, loaded the first time the preview is shown, or by Qt's rich text when the plugin cannot be
// loaded (the dock says so in a line above it). A page is rendered again once typing has paused, and
// never while keys wait, so that typing never waits on it; the view's scroll position follows the
// caret's line by proportion. Links open in the desktop's web browser. Options, Preview on every
// page shows and hides it; whether it is shown and its width are remembered. Hidden for
// DropAfterMilliseconds, the preview lets its engine go, and makes another when shown again.
class PagePreview : public QObject
{
    Q_OBJECT

public:
    explicit PagePreview(MainFrame *frame);

    // How long typing must pause before the page is rendered again.
    static constexpr int PauseMilliseconds = 300;
    static constexpr int DropAfterMilliseconds = 60 * 1000;

    bool isShown() const;
    void setShown(bool shown);

    // The dock and its engine, made the first time they are asked for: the first time the preview is
    // shown.
    QDockWidget *dock();
    PreviewEngine *engine();
    // The view of Qt's rich text, when that is what renders the page; null otherwise.
    PreviewView *view();
    // The widget that shows the page, whichever engine renders it.
    QWidget *viewWidget();
    // The line that says why Qt's rich text renders the page; empty when the browser engine does.
    QString engineNote() const;
    // Lets the engine go now, as the preview does once hidden for a while.
    void dropEngine();
    // True while the preview is hidden and its engine not yet let go.
    bool dropPending() const;

    // What the pause's end does: renders, unless a key came meanwhile, which waits for another pause.
    // Public for the tests, which play a key arriving just as a pause ends.
    void pauseEnded();
    // Renders the active page now (an empty view without one).
    void render();
    // How many times a page was rendered.
    int renders() const { return m_renders; }
    // How many of the pages rendered the engine has shown: the page, not the one before, is on
    // screen when it equals renders().
    int pagesShown() const { return m_pagesShown; }
    // True while a pause is awaited before the next render.
    bool renderPending() const;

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
    void makeEngine();
    void visibilityChanged();

    MainFrame *m_frame;
    QDockWidget *m_dock = nullptr;
    QLabel *m_note = nullptr;
    std::unique_ptr<PreviewEngine> m_engine;
    QPointer<PreviewView> m_view;
    QTimer *m_drop;
    QPointer<PageWindow> m_page;
    QTimer *m_pause;
    // Keys that reached the page, counted to tell whether one came between a pause's end and the
    // render it asks for.
    quint64 m_keys = 0;
    quint64 m_keysAtPauseEnd = 0;
    int m_renders = 0;
    int m_pagesShown = 0;
    bool m_framePainted = false;
    // Between a pause's end and the render it asks for.
    bool m_awaitingTurn = false;
    // The dock's width is known: remembered, or given the first time it was shown.
    bool m_widthKnown = false;
    // The remembered width, given once the frame is wide enough for it (a frame is made small, and
    // maximised after it is shown).
    int m_pendingWidth = 0;
};

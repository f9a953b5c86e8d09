#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class MdiChild;
class SessionEnd;

// The application's one MDI frame window.
class MdiFrame : public QMainWindow
{
    Q_OBJECT

public:
    explicit MdiFrame(QWidget *parent = nullptr);
    ~MdiFrame() override;

    QMdiArea *clientArea() const { return m_client; }
    // Open children, most recently active first.
    QList<MdiChild *> children() const;
    MdiChild *activeChild() const;

    void cascade();
    // One above the other, each as wide as the client area.
    void tileHorizontal();

    // Opens files in page windows of their own; files dropped on the frame come here.
    virtual void openFiles(const QStringList &paths) = 0;

    // The desktop session is about to end. When a window holds changed work and the session manager
    // lets the program ask, each window is asked about as closing the frame asks, but none closes:
    // the session may still go on. Backing out of a question keeps the session.
    void answerSessionEnd(SessionEnd &session);
    // The application is asked to quit, as when the session ends: the frame closes, asking about
    // each changed window except those the user let go when the session asked and has not changed
    // since. False when the user keeps the frame open.
    bool closeAsTheApplicationQuits();

signals:
    // The frame has closed: the application ends.
    void closed();
    // Another child is active now, or none (nullptr): the frame's commands and docks follow it.
    void activeChildChanged(MdiChild *child);

protected:
    // Call once the form is set up: the client area and the bar's menus.
    void attachClient(QMdiArea *client);
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class MdiChild;
    QMdiSubWindow *adopt(MdiChild *child);
    // Tells the followers when the active child is another one than last told.
    void followActiveChild();
    void leaveMenuBar();

    bool wasLetGo(MdiChild *child) const;

    QMdiArea *m_client = nullptr;
    // The windows answered No when the session last asked, with their change counts then.
    QList<QPair<QPointer<MdiChild>, quint64>> m_letGo;
    bool m_quitting = false;
    QPointer<MdiChild> m_active;
    QPointer<QWidget> m_focusBeforeMenus;
};

// A document window inside the frame. It has no menu of its own: the frame's commands act on the
// active child.
class MdiChild : public QMainWindow
{
    Q_OBJECT

public:
    // Inside frame; the owner (the frame when null) destroys the window at the latest when it is
    // destroyed itself.
    MdiChild(MdiFrame *frame, QObject *owner);

    MdiFrame *frame() const { return m_frame; }
    QMdiSubWindow *subWindow() const { return m_subWindow; }
    // True once the window has agreed to close.
    bool isClosing() const { return m_closing; }

    // Asks the close query; an error inside it is reported and keeps the window open.
    bool queryClose();
    // Asks the window to close, as its close box does.
    void requestClose();
    // Moves on whenever the window's work changes.
    virtual quint64 changeCount() const { return 0; }

protected:
    // Call at the end of the derived constructor: shows the window, active.
    void showInFrame();

    virtual void FormCloseQuery(bool &canClose) { Q_UNUSED(canClose); }
    virtual void FormClose() { }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MdiFrame *m_frame;
    QMdiSubWindow *m_subWindow = nullptr;
    bool m_closing = false;
};

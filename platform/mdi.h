#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class MdiChild;
class SessionEnd;

// Menus carry their merge group in this dynamic property (set in the forms).
inline constexpr char GroupIndexProperty[] = "groupIndex";

// The bar shown while a child is active: groups in ascending order, each taken once, the child's
// menus standing in place of the frame's where both have the group.
QList<QMenu *> mergeMenusByGroup(const QList<QMenu *> &frameMenus, const QList<QMenu *> &childMenus);

// The application's one MDI frame window.
class MdiFrame : public QMainWindow
{
    Q_OBJECT

public:
    explicit MdiFrame(QWidget *parent = nullptr);
    ~MdiFrame() override;

    static MdiFrame *instance();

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

protected:
    // Call once the form is set up: the client area and the bar's own menus.
    void attachClient(QMdiArea *client);
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class MdiChild;
    QMdiSubWindow *adopt(MdiChild *child);
    void updateMenus();
    void leaveMenuBar();

    bool wasLetGo(MdiChild *child) const;

    QMdiArea *m_client = nullptr;
    // The windows answered No when the session last asked, with their change counts then.
    QList<QPair<QPointer<MdiChild>, quint64>> m_letGo;
    bool m_quitting = false;
    QList<QMenu *> m_frameMenus;
    QList<QMenu *> m_shownMenus;
    QPointer<QWidget> m_focusBeforeMenus;
};

// A document window inside the frame. It has no menu bar of its own: its menus are merged into
// the frame's while it is the active child.
class MdiChild : public QMainWindow
{
    Q_OBJECT

public:
    // The owner destroys the window at the latest when it is destroyed itself.
    explicit MdiChild(QObject *owner);

    QMdiSubWindow *subWindow() const { return m_subWindow; }
    const QList<QMenu *> &menus() const { return m_menus; }
    // True once the window has agreed to close.
    bool isClosing() const { return m_closing; }

    // Asks the close query; an error inside it is reported and keeps the window open.
    bool queryClose();
    // Asks the window to close, as its close box does.
    void requestClose();
    // Moves on whenever the window's work changes.
    virtual quint64 changeCount() const { return 0; }

protected:
    // Call at the end of the derived constructor: takes over the menus and shows the window.
    void showInFrame();

    virtual void FormCloseQuery(bool &canClose) { Q_UNUSED(canClose); }
    virtual void FormClose() { }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMdiSubWindow *m_subWindow = nullptr;
    QList<QMenu *> m_menus;
    bool m_closing = false;
};

#include "platform/mdi.h"

#include "platform/application.h"
#include "platform/pagememo.h"
#include "platform/sessionend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>

namespace {

QList<QMenu *> menusOf(QMenuBar *bar)
{
    QList<QMenu *> menus;
    for (QAction *action : bar->actions()) {
        if (QMenu *menu = action->menu())
            menus << menu;
    }
    return menus;
}

} // namespace

MdiFrame::MdiFrame(QWidget *parent)
    : QMainWindow(parent)
{
    setAcceptDrops(true);
}

MdiFrame::~MdiFrame()
{
    // The client area reports a last activation while the frame is half destroyed.
    if (m_client)
        disconnect(m_client, nullptr, this, nullptr);
}

void MdiFrame::attachClient(QMdiArea *client)
{
    m_client = client;
    for (QMenu *menu : menusOf(menuBar()))
        menu->installEventFilter(this);
    connect(m_client, &QMdiArea::subWindowActivated, this, &MdiFrame::followActiveChild);
}

QList<MdiChild *> MdiFrame::children() const
{
    QList<MdiChild *> result;
    if (!m_client)
        return result;
    const QList<QMdiSubWindow *> windows = m_client->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (auto *child = qobject_cast<MdiChild *>((*it)->widget()))
            result << child;
    }
    return result;
}

MdiChild *MdiFrame::activeChild() const
{
    // The current window stays current while another top-level window is active.
    QMdiSubWindow *current = m_client ? m_client->currentSubWindow() : nullptr;
    auto *child = current ? qobject_cast<MdiChild *>(current->widget()) : nullptr;
    return child && !child->isClosing() ? child : nullptr;
}

QMdiSubWindow *MdiFrame::adopt(MdiChild *child)
{
    Q_ASSERT(m_client);
    QMdiSubWindow *window = m_client->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);

    // Each new window a title bar's height lower and to the right of the last, back at the top left
    // after a few, and three quarters of the client area in size.
    constexpr int StepsBeforeStartingAgain = 8;
    constexpr int GapBelowTitleBar = 4;
    // Before the frame is first shown its client area has no size of its own yet: a usual one.
    constexpr QSize SmallestMeasuredArea(200, 150);
    constexpr QSize UnshownArea(580, 384);
    QSize area = m_client->viewport()->size();
    if (area.width() < SmallestMeasuredArea.width() || area.height() < SmallestMeasuredArea.height())
        area = UnshownArea;
    const int step
        = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + GapBelowTitleBar;
    const int index = int(m_client->subWindowList().size() - 1) % StepsBeforeStartingAgain;
    window->setGeometry(index * step, index * step, area.width() * 3 / 4, area.height() * 3 / 4);

    connect(window, &QObject::destroyed, this, &MdiFrame::followActiveChild, Qt::QueuedConnection);
    return window;
}

void MdiFrame::followActiveChild()
{
    MdiChild *child = activeChild();
    if (child == m_active)
        return;
    m_active = child;
    emit activeChildChanged(child);
}

bool MdiFrame::eventFilter(QObject *watched, QEvent *event)
{
    auto *menu = qobject_cast<QMenu *>(watched);
    if (menu && event->type() == QEvent::Show && !menuBar()->hasFocus()) {
        // Where the keys were before the bar took them, so Esc can give them back.
        if (QWidget *focus = QApplication::focusWidget(); focus && !qobject_cast<QMenu *>(focus))
            m_focusBeforeMenus = focus;
    } else if (menu && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Esc closing the bar's last menu leaves the bar holding the keyboard, and what is typed
        // then vanishes into it: the keys go back to where they were.
        QMetaObject::invokeMethod(this, &MdiFrame::leaveMenuBar, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

void MdiFrame::leaveMenuBar()
{
    if (QApplication::activePopupWidget() || !menuBar()->hasFocus())
        return;
    QKeyEvent leave(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(menuBar(), &leave);
    if (!menuBar()->hasFocus())
        return;
    QWidget *back = m_focusBeforeMenus;
    if (!back || !back->isVisible()) {
        MdiChild *child = activeChild();
        back = child && child->focusWidget() ? child->focusWidget() : centralWidget();
    }
    if (back)
        back->setFocus(Qt::MenuBarFocusReason);
}

void MdiFrame::dragEnterEvent(QDragEnterEvent *event)
{
    if (!PageMemo::droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MdiFrame::dropEvent(QDropEvent *event)
{
    const QStringList files = PageMemo::droppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drag is over: an error box must not wait inside the drag's event.
    QMetaObject::invokeMethod(
        this, [this, files] { openFiles(files); }, Qt::QueuedConnection);
}

void MdiFrame::cascade()
{
    if (m_client)
        m_client->cascadeSubWindows();
}

void MdiFrame::tileHorizontal()
{
    if (!m_client)
        return;
    QList<QMdiSubWindow *> windows;
    const QList<QMdiSubWindow *> all = m_client->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (!(*it)->isMinimized() && (*it)->isVisible())
            windows << *it;
    }
    if (windows.isEmpty())
        return;
    const QRect area = m_client->viewport()->rect();
    const int n = int(windows.size());
    const int height = qMax(1, area.height() / n);
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *window = windows.at(i);
        if (window->isMaximized())
            window->showNormal();
        const int top = i * height;
        const int h = i == n - 1 ? area.height() - top : height;
        window->setGeometry(0, top, area.width(), h);
    }
}

void MdiFrame::answerSessionEnd(SessionEnd &session)
{
    m_letGo.clear();
    const QList<MdiChild *> windows = children();
    const bool changed = std::any_of(
        windows.cbegin(), windows.cend(), [](MdiChild *window) { return window->isWindowModified(); });
    // Asking leave to ask makes the manager wait for this program: only for changed work.
    if (!changed || !session.allowsInteraction())
        return;
    for (MdiChild *window : windows) {
        if (!window->queryClose()) {
            session.cancel();
            return;
        }
        if (window->isWindowModified())
            m_letGo.append({ window, window->changeCount() });
    }
}

bool MdiFrame::closeAsTheApplicationQuits()
{
    const QScopedValueRollback<bool> quitting(m_quitting, true);
    return close();
}

bool MdiFrame::wasLetGo(MdiChild *child) const
{
    return std::any_of(m_letGo.cbegin(), m_letGo.cend(),
        [child](const auto &letGo) { return letGo.first == child && letGo.second == child->changeCount(); });
}

void MdiFrame::closeEvent(QCloseEvent *event)
{
    for (MdiChild *child : children()) {
        // Asked once as the session ended; the user said No then, and need not say it again.
        if (m_quitting && wasLetGo(child))
            continue;
        if (!child->queryClose()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    emit closed();
}

MdiChild::MdiChild(MdiFrame *frame, QObject *owner)
    : QMainWindow(nullptr)
    , m_frame(frame)
{
    Q_ASSERT_X(frame, "MdiChild", "document windows need a frame");
    m_subWindow = frame->adopt(this);
    m_subWindow->installEventFilter(this);
    if (owner && owner != frame) {
        QMdiSubWindow *window = m_subWindow;
        connect(owner, &QObject::destroyed, window, [window] { delete window; });
    }
}

void MdiChild::showInFrame()
{
    // Showing a child while the client's windows are maximised activates the frame. A page made
    // from another window, the page wizard, must leave that window in front with the keyboard.
    QWidget *active = QApplication::activeWindow();
    m_subWindow->show();
    m_subWindow->mdiArea()->setActiveSubWindow(m_subWindow);
    if (active && active != m_subWindow->window())
        active->activateWindow();
    m_frame->followActiveChild();
}

bool MdiChild::queryClose()
{
    bool canClose = true;
    if (!runGuarded([&] { FormCloseQuery(canClose); }))
        return false;
    return canClose;
}

void MdiChild::requestClose()
{
    m_subWindow->close();
}

bool MdiChild::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_subWindow && event->type() == QEvent::Close && !m_closing) {
        if (!queryClose()) {
            event->ignore();
            return true;
        }
        m_closing = true;
        FormClose();
        m_frame->followActiveChild();
    }
    return QMainWindow::eventFilter(watched, event);
}

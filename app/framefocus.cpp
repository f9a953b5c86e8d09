/*
 * Moves the keyboard focus among the main frame's parts. The F6 actions call moveToNextPart, which
 * gets a fresh list from parts at each press, finds the entry that holds the focus and steps round
 * the list. A change of active page leads to afterPageChange, which acts only when no page is
 * left. The list is never empty, because the open button is added unconditionally, and the modulo
 * in the stepping relies on that.
 */
#include "app/framefocus.h"

#include "app/mainframe.h"
#include "app/pagepreview.h"
#include "app/tagcheckpanel.h"
#include "document/pagewindow.h"
#include "preview/previewview.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QTimer>

FrameFocus::FrameFocus(MainFrame *frame)
    : QObject(frame)
    , m_frame(frame)
{
    for (const bool backward : { false, true }) {
        auto *move = new QAction(frame);
        move->setShortcut(backward ? QKeySequence(Qt::SHIFT | Qt::Key_F6) : QKeySequence(Qt::Key_F6));
        connect(move, &QAction::triggered, this, [this, backward] { moveToNextPart(backward); });
        frame->addAction(move);
    }
    connect(frame, &MainFrame::activePageChanged, this, [this] {
        // After the window system has moved the focus of a closed page window on.
        QTimer::singleShot(0, this, &FrameFocus::afterPageChange);
    });
}

QList<QWidget *> FrameFocus::parts() const
{
    QList<QWidget *> shown;
    if (PageWindow *page = m_frame->activePage())
        shown << page->editor();
    if (m_frame->pagePreview->isShown())
        shown << m_frame->pagePreview->viewWidget();
    // Reading tagCheckList makes the widget if it was not made yet, so isShown has to be asked
    // first.
    if (m_frame->tagCheck->isShown())
        shown << m_frame->tagCheckList;
    shown << m_frame->openButton;
    return shown;
}

void FrameFocus::moveToNextPart(bool backward)
{
    const QList<QWidget *> shown = parts();
    const QWidget *focus = QApplication::focusWidget();
    qsizetype at = -1;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (focus && (focus == shown.at(i) || shown.at(i)->isAncestorOf(focus)))
            at = i;
    }
    // The speed bar is one part, whichever of its buttons has the keys.
    if (at < 0 && focus && m_frame->speedBar->isAncestorOf(focus))
        at = shown.size() - 1;
    const qsizetype count = shown.size();
    // Going back adds count - 1 instead of subtracting 1, so the index cannot turn negative: with
    // 4 parts, back from 0 gives 3 % 4 = 3, and forward from 3 gives 4 % 4 = 0. With the focus in
    // none of the parts, F6 starts at the first and Shift+F6 at the last.
    const qsizetype next = at < 0 ? (backward ? count - 1 : 0) : (at + (backward ? count - 1 : 1)) % count;
    QWidget *target = shown.at(next);
    if (PageWindow *page = m_frame->activePage(); page && target == page->editor())
        m_frame->clientArea()->setActiveSubWindow(page->subWindow());
    target->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void FrameFocus::afterPageChange()
{
    if (!m_frame->pages().isEmpty() || !m_frame->isActiveWindow())
        return;
    const QWidget *focus = QApplication::focusWidget();
    // Only when the keys are nowhere in the frame: a dock that has them keeps them.
    if (!focus || focus == m_frame || !m_frame->isAncestorOf(focus))
        m_frame->openButton->setFocus(Qt::OtherFocusReason);
}

#include "app/tagcheckpanel.h"

#include "app/mainframe.h"
#include "app/pagestatus.h"
#include "document/pagewindow.h"
#include "markup/tagcheck.h"
#include "platform/application.h"
#include "platform/dockkeys.h"

#include "ui_TagCheckDock.h"

#include <QDockWidget>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextBlock>

namespace {

constexpr int LineRole = Qt::UserRole;
constexpr int ColumnRole = Qt::UserRole + 1;

// The document position of a line and column as the status bar counts them (a surrogate pair one
// column), kept inside the page as it is now, which may have changed since the check: a column past
// the line's end is its end, a line past the page's end the page's end.
int documentPosition(const QTextDocument *document, int line, int column)
{
    const QTextBlock block = document->findBlockByNumber(line - 1);
    if (!block.isValid())
        return document->characterCount() - 1;
    const QString text = block.text();
    int index = 0;
    for (int c = 1; c < column && index < text.size(); ++c) {
        ++index;
        if (index < text.size() && text.at(index).isLowSurrogate())
            ++index;
    }
    return block.position() + index;
}

} // namespace

TagCheckPanel::TagCheckPanel(MainFrame *frame)
    : QObject(frame)
    , m_frame(frame)
{
    connect(frame, &MainFrame::activePageChanged, this, &TagCheckPanel::follow);
    bindHandler(frame->checkTagsAction, this, &TagCheckPanel::checkTags);
    for (QWidget *w = frame->previousInFocusChain(); w != frame; w = w->previousInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus) {
            m_tabAfter = w;
            break;
        }
    }
}

QDockWidget *TagCheckPanel::dock()
{
    makeDock();
    return m_dock;
}

QListWidget *TagCheckPanel::list()
{
    makeDock();
    return m_list;
}

void TagCheckPanel::makeDock()
{
    if (m_dock)
        return;
    m_dock = new QDockWidget(m_frame);
    Ui_TagCheckDock form;
    form.setupUi(m_dock);
    m_list = form.tagCheckList;
    m_dock->hide();
    m_frame->addDockWidget(Qt::BottomDockWidgetArea, m_dock);
    DockKeys::keepOwnKeys(m_dock);
    connect(m_list, &QListWidget::itemClicked, this, &TagCheckPanel::goTo);
    connect(m_list, &QListWidget::itemActivated, this, &TagCheckPanel::goTo);
    m_list->installEventFilter(this);
    if (m_tabAfter)
        QWidget::setTabOrder(m_tabAfter, m_list);
}

bool TagCheckPanel::isShown() const
{
    return m_dock && m_dock->isVisibleTo(m_frame);
}

QString TagCheckPanel::cleanText()
{
    return QStringLiteral("No tag problems: every element is closed, in order");
}

void TagCheckPanel::follow(PageWindow *page)
{
    if (page == m_page)
        return;
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    if (m_list)
        m_list->clear();
    m_page = page;
    if (page) {
        // A page closing takes its list with it.
        connect(page, &QObject::destroyed, this, [this] {
            if (m_list)
                m_list->clear();
        });
    }
}

void TagCheckPanel::checkTags()
{
    follow(m_frame->activePage());
    if (!m_page)
        return;
    makeDock();
    m_list->clear();
    const QList<TagCheck::Problem> problems
        = TagCheck::check(m_page->editor()->text(), m_page->editor()->encoding());
    for (const TagCheck::Problem &problem : problems) {
        auto *item = new QListWidgetItem(
            PageStatus::positionText(problem.line, problem.column) + QLatin1String(": ") + problem.message(),
            m_list);
        item->setData(LineRole, problem.line);
        item->setData(ColumnRole, problem.column);
    }
    if (problems.isEmpty())
        new QListWidgetItem(cleanText(), m_list);
    // What a screen reader says of the result: the list's description changes with every check.
    m_list->setAccessibleDescription(QString());
    m_list->setAccessibleDescription(problems.isEmpty()
            ? cleanText()
            : (problems.size() == 1 ? QStringLiteral("1 tag problem")
                                    : QStringLiteral("%1 tag problems").arg(problems.size())));
    if (m_dock->isHidden() && !m_dock->isFloating()) {
        m_dock->show();
        // A few rows and the dock's title high, leaving the page windows most of the frame.
        constexpr int ShownRows = 6;
        const int height = (ShownRows + 2) * m_list->fontMetrics().lineSpacing() + 2 * m_list->frameWidth();
        m_frame->resizeDocks({ m_dock }, { height }, Qt::Vertical);
    }
    m_dock->show();
    m_dock->raise();
    // With something to go to, the keys go to the list: Enter goes to the first, Esc back to the page.
    if (!problems.isEmpty()) {
        m_list->setCurrentRow(0);
        m_list->setFocus(Qt::OtherFocusReason);
    }
}

void TagCheckPanel::goTo(QListWidgetItem *item)
{
    if (!m_page || !item || !item->data(LineRole).isValid())
        return;
    PageMemo *memo = m_page->editor();
    QTextCursor caret(memo->document());
    caret.setPosition(
        documentPosition(memo->document(), item->data(LineRole).toInt(), item->data(ColumnRole).toInt()));
    memo->setTextCursor(caret);
    memo->ensureCursorVisible();
    backToPage();
}

void TagCheckPanel::backToPage()
{
    if (!m_page)
        return;
    m_frame->clientArea()->setActiveSubWindow(m_page->subWindow());
    m_page->editor()->setFocus(Qt::OtherFocusReason);
}

bool TagCheckPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        // Esc, and Tab on from the list, go to the page the list is about.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape
            || (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)) {
            backToPage();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

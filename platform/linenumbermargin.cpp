#include "platform/linenumbermargin.h"

#include "platform/pagememo.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

LineNumberMargin::LineNumberMargin(PageMemo &memo)
    : QWidget(&memo)
    , m_memo(memo)
{
    hide();
    connect(&memo, &QPlainTextEdit::blockCountChanged, this, qOverload<int>(&LineNumberMargin::fitWidth));
    connect(&memo, &QPlainTextEdit::updateRequest, this, &LineNumberMargin::follow);
    memo.installEventFilter(this);
    m_viewport = memo.viewport();
    m_viewport->installEventFilter(this);
}

void LineNumberMargin::setOn(bool on)
{
    m_on = on;
    setVisible(on);
    m_digits = 0;
    fitWidth();
}

int LineNumberMargin::marginWidth() const
{
    if (!m_on)
        return 0;
    const int digits = qMax(2, m_digits);
    return 6 + m_memo.fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

QSize LineNumberMargin::sizeHint() const
{
    return { marginWidth(), 0 };
}

void LineNumberMargin::fitWidth()
{
    fitWidth(m_memo.blockCount());
}

void LineNumberMargin::fitWidth(int lines)
{
    // The margin widens only when the count gains a digit, so typing leaves the text where it stands.
    const int digits = m_on ? int(QString::number(lines).size()) : -1;
    if (digits == m_digits)
        return;
    m_digits = digits;
    m_memo.setViewportMargins(marginWidth(), 0, 0, 0);
    place();
}

void LineNumberMargin::place()
{
    // Beside the view alone: the horizontal scroll bar below it spans the memo's whole width, and a
    // margin reaching down under the bar was painted again each time the bar was.
    const QRect view = m_memo.viewport()->geometry();
    setGeometry(m_memo.contentsRect().left(), view.top(), marginWidth(), view.height());
}

void LineNumberMargin::follow(const QRect &rect, int dy)
{
    if (!m_on)
        return;
    // A key typed within a line leaves every number where it was: the margin is painted again only
    // when one moves or changes.
    if (dy) {
        scroll(0, dy);
        return;
    }
    // What a key changes within a line is updated row by row, and a line that grows or loses rows
    // has Qt update everything below it: with the same lines from the same top, a row's update
    // moves no number, and finding where each number stands (a few microseconds a line in view,
    // several times a key) is left out.
    const bool sameView = view() == m_paintedView;
    if (rect.height() < 2 * m_memo.fontMetrics().height() && sameView)
        return;
    // Nor in a view that changed (Word Wrap turned on, a scroll bar that came or went): the numbers
    // are painted again at once, and finding them here laid out every line in view while the memo
    // was still settling its view, which its paint then did again.
    if (!sameView || shown() != m_painted)
        update(0, rect.y(), width(), rect.height());
}

LineNumberMargin::View LineNumberMargin::view() const
{
    return { m_memo.firstVisibleBlock().blockNumber(), qRound(m_memo.contentOffset().y()),
        m_memo.blockCount(), m_memo.lineWrapMode() != QPlainTextEdit::NoWrap, m_memo.viewport()->height() };
}

bool LineNumberMargin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_memo && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
        if (event->type() == QEvent::FontChange)
            m_digits = 0;
        fitWidth();
        place();
    } else if (watched == m_viewport && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

QList<LineNumberMargin::Number> LineNumberMargin::shown() const
{
    QList<Number> numbers;
    QTextBlock block = m_memo.firstVisibleBlock();
    const QPointF offset = m_memo.contentOffset();
    int top = qRound(m_memo.blockBoundingGeometry(block).translated(offset).top());
    const int bottom = m_memo.viewport()->height();
    // A line's number stands on its first row, whatever rows Word Wrap folds it into.
    const int rowHeight = m_memo.fontMetrics().height();
    while (block.isValid() && top <= bottom) {
        const int next = top + qRound(m_memo.blockBoundingRect(block).height());
        if (block.isVisible())
            numbers.append({ block.blockNumber() + 1, top, rowHeight });
        block = block.next();
        top = next;
    }
    return numbers;
}

void LineNumberMargin::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The palette's own colours, so a dark palette gets a dark margin.
    painter.fillRect(event->rect(), palette().color(QPalette::AlternateBase));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.setFont(m_memo.font());
    m_painted = shown();
    m_paintedView = view();
    for (const Number &number : std::as_const(m_painted)) {
        if (number.top + number.height < event->rect().top() || number.top > event->rect().bottom())
            continue;
        painter.drawText(QRect(0, number.top, width() - 3, number.height), Qt::AlignRight | Qt::AlignTop,
            QString::number(number.line));
    }
}

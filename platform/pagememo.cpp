#include "platform/pagememo.h"

#include "platform/longlines.h"
#include "platform/memocontextmenu.h"
#include "platform/pagelayout.h"
#include "platform/pagespelling.h"
#include "platform/placekeeper.h"
#include "platform/tabstops.h"
#include "platform/typingaids.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// A document of the memo's own, laid out by a PageLayout.
PageLayout *newPageLayout(QObject *memo)
{
    auto *doc = new QTextDocument(memo);
    auto *layout = new PageLayout(doc);
    doc->setDocumentLayout(layout);
    return layout;
}

// The selections that cover block, as Qt's own paint gives them to its layout: the memo's selection and
// its extra selections, a full-width one standing for its caret's line.
QList<QTextLayout::FormatRange> selectionsOver(
    const QTextBlock &block, const QAbstractTextDocumentLayout::PaintContext &context)
{
    QList<QTextLayout::FormatRange> out;
    const int start = block.position();
    const int length = block.length();
    for (const QAbstractTextDocumentLayout::Selection &selection : context.selections) {
        const int from = selection.cursor.selectionStart() - start;
        const int to = selection.cursor.selectionEnd() - start;
        if (from < length && to > 0 && to > from) {
            out.append({ from, to - from, selection.format });
        } else if (!selection.cursor.hasSelection()
            && selection.format.hasProperty(QTextFormat::FullWidthSelection)
            && block.contains(selection.cursor.position())) {
            const QTextLine line = block.layout()->lineForTextPosition(selection.cursor.position() - start);
            int lineLength = line.textLength();
            if (line.textStart() + lineLength == length - 1)
                ++lineLength; // and its line break
            out.append({ line.textStart(), lineLength, selection.format });
        }
    }
    return out;
}

} // namespace

PageMemo::PageMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_layout(newPageLayout(this))
    , m_page(m_layout->document())
    , m_funnel(*this, m_page, *m_layout)
    , m_drops(*this, m_page, m_funnel)
    , m_aids(new TypingAids(*this, m_funnel))
{
    setDocument(m_layout->document());
    new PageSpelling(this);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Each scroll bar fills its own background. A key that widens the page's widest line past the view
    // changes the horizontal range, and Qt then repaints both bars; a bar left transparent had every
    // window under it painted again first: the memo, the page window, the sub-window's frame and title.
    horizontalScrollBar()->setAutoFillBackground(true);
    verticalScrollBar()->setAutoFillBackground(true);
    setTabChangesFocus(false);
    updateTabStops();
    connect(&m_page, &MemoDocument::encodingChanged, this, &PageMemo::encodingChanged);
    connect(&m_page, &MemoDocument::lineBreakChanged, this, &PageMemo::lineBreakChanged);
    connect(&m_drops, &MemoDrops::filesDropped, this, &PageMemo::filesDropped);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &PageMemo::keepCaretLineShaped);
}

bool PageMemo::convertTo(Encoding encoding)
{
    if (m_page.convertTo(encoding))
        return true;
    QApplication::beep();
    return false;
}

bool PageMemo::convertLineBreaks(LineBreak lineBreak)
{
    if (m_page.convertLineBreaks(lineBreak))
        return true;
    QApplication::beep();
    return false;
}

QString PageMemo::SelText() const
{
    // QTextCursor marks block ends with U+2029; the page writes its own line breaks.
    return lineBreak().apply(MemoDocument::memoTextOf(textCursor()));
}

bool PageMemo::setSelText(const QString &value)
{
    return m_funnel.insert(toMemoText(value));
}

int PageMemo::SelStart() const
{
    return toPagePosition(textCursor().selectionStart());
}

int PageMemo::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return toPagePosition(cursor.selectionEnd()) - toPagePosition(cursor.selectionStart());
}

void PageMemo::setSelStart(int position)
{
    setSelection(position, 0);
}

void PageMemo::setSelection(int start, int length)
{
    // Neither end falls inside a surrogate pair: the next edit would leave half of it alone.
    int from = toDocumentPosition(start);
    if (m_page.splitsPair(from))
        --from;
    QTextCursor cursor(document());
    cursor.setPosition(from);
    if (length > 0) {
        int to = toDocumentPosition(start + length);
        if (m_page.splitsPair(to))
            ++to;
        cursor.setPosition(to, QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
}

bool PageMemo::Modified() const
{
    return document()->isModified();
}

void PageMemo::setModified(bool modified)
{
    document()->setModified(modified);
}

void PageMemo::setMenuShortcuts(const QList<QKeySequence> &shortcuts)
{
    m_menuShortcuts = shortcuts;
}

bool PageMemo::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // The text control claims keys such as Ctrl+C for itself; a key that a menu holds goes
        // to the menu instead.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination());
        if (m_menuShortcuts.contains(pressed)) {
            event->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void PageMemo::keyPressEvent(QKeyEvent *event)
{
    // While the list of names shows, it takes Enter, Tab and Esc itself.
    if (m_aids->listTakes(*event)) {
        event->ignore();
        return;
    }
    m_funnel.keyPress(event, [this](QKeyEvent *key) { QPlainTextEdit::keyPressEvent(key); });
    // An undo by key puts a kept place back before the view is painted.
    PlaceKeeper::of(this)->settle();
    m_aids->keyTaken(*event);
}

void PageMemo::inputMethodEvent(QInputMethodEvent *event)
{
    m_funnel.inputMethod(
        event, [this](QInputMethodEvent *input) { QPlainTextEdit::inputMethodEvent(input); });
}

void PageMemo::insertFromMimeData(const QMimeData *source)
{
    m_funnel.insertMimeData(source);
}

void PageMemo::dragEnterEvent(QDragEnterEvent *event)
{
    QPlainTextEdit::dragEnterEvent(event);
    MemoDrops::acceptFiles(event);
}

void PageMemo::dragMoveEvent(QDragMoveEvent *event)
{
    QPlainTextEdit::dragMoveEvent(event);
    MemoDrops::acceptFiles(event);
}

void PageMemo::dropEvent(QDropEvent *event)
{
    const auto endQtDrag = [this] {
        QDragLeaveEvent leave;
        QPlainTextEdit::dragLeaveEvent(&leave);
    };
    if (m_drops.drop(event, endQtDrag))
        QPlainTextEdit::dropEvent(event);
}

void PageMemo::contextMenuEvent(QContextMenuEvent *event)
{
    MemoContextMenu::popup(*this, *event);
}

QMimeData *PageMemo::createMimeDataFromSelection() const
{
    // The fragment's own plain text would turn no-break spaces into blanks.
    auto *data = new QMimeData;
    data->setText(MemoDocument::memoTextOf(textCursor()));
    return data;
}

void PageMemo::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateTabStops();
}

void PageMemo::updateTabStops()
{
    setTabStopDistance(TabStopCharacters * fontMetrics().averageCharWidth());
}

void PageMemo::keepCaretLineShaped()
{
    m_caretLine.follow(hasFocus() ? textCursor().block() : QTextBlock());
}

void PageMemo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    keepCaretLineShaped();
}

void PageMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    keepCaretLineShaped();
    m_longLinesInView.release(0, -1, QTextBlock());
}

bool PageMemo::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        m_layout->setViewWidth(static_cast<QResizeEvent *>(event)->size().width());
    return QPlainTextEdit::viewportEvent(event);
}

void PageMemo::paintEvent(QPaintEvent *event)
{
    // The spelling's underlines first: the text goes over them, as over those of Qt's own marks.
    if (PageSpelling *spelling = PageSpelling::of(this))
        spelling->paint(event->rect(), firstVisibleBlock(), contentOffset());
    if (!m_longLinesInView.isEmpty()) {
        const int first = firstVisibleBlock().blockNumber();
        const QTextBlock last = cursorForPosition(QPoint(0, viewport()->height() - 1)).block();
        m_longLinesInView.release(first, hasFocus() ? last.blockNumber() : -1, textCursor().block());
    }
    const QRect area = event->rect();
    const qreal viewWidth = viewport()->width();
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && offset.y() <= area.bottom();
         block = block.next()) {
        const QRectF rect = blockBoundingRect(block).translated(offset);
        if (rect.bottom() > area.top() && block.isVisible() && LongLines::drawnInPart(block, viewWidth)) {
            paintWithLongLines(event);
            return;
        }
        offset.ry() += rect.height();
    }
    QPlainTextEdit::paintEvent(event);
}

void PageMemo::paintWithLongLines(QPaintEvent *event)
{
    QPainter painter(viewport());
    QPointF offset = contentOffset();
    QRect area = event->rect();
    // The right margin stays clear of full-width selections, as Qt keeps it.
    const qreal widest = document()->documentLayout()->documentSize().width();
    area.setRight(std::min(area.right(),
        int(offset.x() + std::max(qreal(viewport()->width()), widest) - document()->documentMargin()
            + cursorWidth())));
    painter.setClipRect(area);
    // Where a wavy underline's wave starts.
    painter.setBrushOrigin(offset);
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    painter.setPen(context.palette.text().color());
    const bool showsCaret = !isReadOnly() || (textInteractionFlags() & Qt::TextSelectableByKeyboard);
    const qreal viewWidth = viewport()->width();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && offset.y() <= viewport()->height();
         block = block.next()) {
        const QRectF rect = blockBoundingRect(block).translated(offset);
        // A line that only touches the area's top edge is left out (Qt draws it too, clipped to
        // nothing): a long line out of the caret's keeps no glyphs, and would be shaped for nothing.
        if (block.isVisible() && rect.bottom() > area.top() && rect.top() <= area.bottom()) {
            QTextLayout *layout = block.layout();
            QList<QTextLayout::FormatRange> selections = selectionsOver(block, context);
            const int start = block.position();
            const bool caretHere = showsCaret && context.cursorPosition >= start
                && context.cursorPosition < start + block.length();
            // In overwrite mode the caret covers the character it types over, if there is one.
            const bool caretAsBlock
                = caretHere && overwriteMode() && context.cursorPosition != start + block.length() - 1;
            if (caretAsBlock) {
                QTextCharFormat covered;
                covered.setForeground(palette().base());
                covered.setBackground(palette().text());
                selections.append({ context.cursorPosition - start, 1, covered });
            }
            const bool inPart = LongLines::drawnInPart(block, viewWidth);
            if (inPart && hasFocus())
                m_longLinesInView.keep(block);
            if (!inPart || !LongLines::draw(painter, block, offset, selections, QRectF(area)))
                layout->draw(&painter, offset, selections, area);
            if (caretHere && !caretAsBlock)
                layout->drawCursor(&painter, offset, context.cursorPosition - start, cursorWidth());
            else if (context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty())
                layout->drawCursor(&painter, offset,
                    layout->preeditAreaPosition() - (context.cursorPosition + 2), cursorWidth());
        }
        offset.ry() += rect.height();
    }
}

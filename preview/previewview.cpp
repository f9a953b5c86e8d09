/*
 * Paints a laid-out text document through a scrolled viewport and turns mouse and keyboard input
 * into followed links. Scroll bar values are the offset between viewport and page coordinates,
 * used both for painting and for finding the link under the mouse. Keyboard focus is an index into
 * the list that links() builds afresh from the document, so it has a meaning only for the document
 * now shown. A change of width is only announced; the present layout stays until setDocument
 * brings another.
 */
#include "preview/previewview.h"

#include "preview/previewaccessible.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

constexpr int LineStep = 20;

} // namespace

PreviewView::PreviewView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // Always there, so that a page is laid out once, not again when the bar comes or goes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // over links.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(LineStep);
    horizontalScrollBar()->setSingleStep(LineStep);
    // Keys scroll it and go from link to link; screen readers read it through its own interface.
    setFocusPolicy(Qt::StrongFocus);
    PreviewAccessible::install();
}

// Replaces the page and drops what belonged to the one before: its message and its focused link,
// whose index would point at another link in the new page. Null is allowed and leaves an empty
// view with scroll ranges of 0.
void PreviewView::setDocument(QTextDocument *document)
{
    if (m_document && m_document != document)
        delete m_document;
    m_document = document;
    m_message.clear();
    m_focusedLink = -1;
    if (document) {
        document->setParent(this);
        // Pictures that were not there when it was laid out may come later.
        connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &PreviewView::updateRanges);
        connect(document->documentLayout(), &QAbstractTextDocumentLayout::update, viewport(),
            qOverload<>(&QWidget::update));
    }
    updateRanges();
    viewport()->update();
}

void PreviewView::clear(const QString &message)
{
    // Must come before the message is set, since setDocument empties it. The repaint it asks for
    // happens later, when the message is there.
    setDocument(nullptr);
    m_message = message;
}

// The range is the part of the page that does not fit: a page 1000 high in a viewport of 400
// scrolls from 0 to 600. A page that fits, or none, gives 0.
void PreviewView::updateRanges()
{
    const QSize page = m_document ? m_document->documentLayout()->documentSize().toSize() : QSize();
    const QSize shown = viewport()->size();
    verticalScrollBar()->setPageStep(shown.height());
    verticalScrollBar()->setRange(0, qMax(0, page.height() - shown.height()));
    horizontalScrollBar()->setPageStep(shown.width());
    horizontalScrollBar()->setRange(0, qMax(0, page.width() - shown.width()));
}

QPoint PreviewView::scrolled() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void PreviewView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRanges();
    // A change of height alone needs new ranges but no new layout.
    if (event->size().width() != event->oldSize().width())
        emit widthChanged(viewport()->width());
}

void PreviewView::scrollContentsBy(int dx, int dy)
{
    // Moves the pixels already painted, so that only the strip uncovered has to be drawn again.
    viewport()->scroll(dx, dy);
}

void PreviewView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().base());
    if (!m_document) {
        if (!m_message.isEmpty())
            painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, m_message);
        return;
    }
    const QPoint offset = scrolled();
    // From here on the painter works in page coordinates, so the clip is moved the other way:
    // scrolled down by 300, a strip at 10 in the viewport is at 310 in the page.
    painter.translate(-offset);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = QRectF(event->rect().translated(offset));
    painter.setClipRect(context.clip);
    m_document->documentLayout()->draw(&painter, context);
    if (hasFocus() && m_focusedLink >= 0) {
        const QList<Link> all = links();
        // The index is checked against the list made just now, as linkRect needs a link of this
        // document.
        if (m_focusedLink < all.size()) {
            QPen pen(palette().color(QPalette::Text), 1, Qt::DotLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(linkRect(all.at(m_focusedLink)).adjusted(-1, -1, 1, 1));
        }
    }
}

// Collects links in document order, with end one past the last character. Runs at 10 to 14 and 14
// to 18 with the same address become one link from 10 to 18. A link that goes on in the next block
// counts as another, because the block separator takes a position between them.
QList<PreviewView::Link> PreviewView::links() const
{
    QList<Link> found;
    if (!m_document)
        return found;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            // A link's text may come in several runs (a bold word in it): one link.
            if (!found.isEmpty() && found.last().end == fragment.position()
                && found.last().address == format.anchorHref()) {
                found.last().end += fragment.length();
                found.last().text += fragment.text();
                continue;
            }
            found.append({ fragment.position(), fragment.position() + fragment.length(), format.anchorHref(),
                fragment.text() });
        }
    }
    return found;
}

// Needs a document. Positions in a link count from the start of the document, those in a layout
// from the start of its block, hence the subtraction.
QRectF PreviewView::linkRect(const Link &link) const
{
    const QTextBlock block = m_document->findBlock(link.start);
    const QTextLayout *layout = block.layout();
    const QRectF blockRect = m_document->documentLayout()->blockBoundingRect(block);
    const int from = link.start - block.position();
    const QTextLine line = layout ? layout->lineForTextPosition(from) : QTextLine();
    // With no line to measure, the whole block stands for the link.
    if (!line.isValid())
        return blockRect;
    // Stops at the end of the first line: for a line holding 0 to 40 and a link from 30 to 55, the
    // rectangle ends at 40.
    const int to = qMin(link.end - block.position(), line.textStart() + line.textLength());
    const qreal left = line.cursorToX(from);
    const qreal right = line.cursorToX(to);
    return QRectF(
        blockRect.left() + left, blockRect.top() + line.y(), qMax<qreal>(1, right - left), line.height());
}

// Takes -1 for no link; any other index must be one that links() has now.
void PreviewView::focusLink(int index)
{
    m_focusedLink = index;
    if (index >= 0) {
        const QRectF shown = linkRect(links().at(index));
        QScrollBar *bar = verticalScrollBar();
        // Scrolls only when the link is not wholly in view, and then puts it a third of the way
        // down: with a viewport 300 high, a link at 900 scrolls to 800, within the bar's range.
        if (shown.top() < bar->value() || shown.bottom() > bar->value() + viewport()->height())
            bar->setValue(int(shown.top()) - viewport()->height() / 3);
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    }
    viewport()->update();
}

// With three links, Tab goes from -1 to 0, 1 and 2; the next would be 3, so the focus is reset and
// leaves the view. Shift+Tab starts at 2 and leaves after 0. Without links both leave at once.
bool PreviewView::focusNextPrevChild(bool next)
{
    const qsizetype count = links().size();
    const int wanted = next ? m_focusedLink + 1 : (m_focusedLink < 0 ? int(count) - 1 : m_focusedLink - 1);
    if (hasFocus() && wanted >= 0 && wanted < count) {
        focusLink(wanted);
        return true;
    }
    focusLink(-1);
    return QAbstractScrollArea::focusNextPrevChild(next);
}

// An index out of range is ignored. The address is passed on as the page writes it, not resolved.
void PreviewView::followLink(int index)
{
    const QList<Link> all = links();
    if (index >= 0 && index < all.size())
        emit anchorClicked(QUrl(all.at(index).address));
}

void PreviewView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_focusedLink >= 0) {
        followLink(m_focusedLink);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PreviewView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The dotted frame is drawn only while the view has focus, so it has to be painted away.
    viewport()->update();
}

QString PreviewView::anchorAt(const QPoint &point) const
{
    return m_document ? m_document->documentLayout()->anchorAt(point + scrolled()) : QString();
}

void PreviewView::mousePressEvent(QMouseEvent *event)
{
    // Any other button forgets the link, so its release follows nothing.
    m_pressedAnchor = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
}

void PreviewView::mouseReleaseEvent(QMouseEvent *event)
{
    // Forgotten on every release, whatever the button. A link is followed only when press and
    // release are on the same address, so dragging off it cancels the click.
    const QString pressed = std::exchange(m_pressedAnchor, QString());
    if (event->button() == Qt::LeftButton && !pressed.isEmpty()
        && anchorAt(event->position().toPoint()) == pressed)
        emit anchorClicked(QUrl(pressed));
}

void PreviewView::mouseMoveEvent(QMouseEvent *event)
{
    const bool overLink = !anchorAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// The first match wins, and the view goes to the top of the block holding it, or as near as the
// range allows. An unknown name leaves the view where it is.
void PreviewView::scrollToAnchor(const QString &name)
{
    if (!m_document || name.isEmpty())
        return;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(name)) {
                const QRectF place = m_document->documentLayout()->blockBoundingRect(block);
                verticalScrollBar()->setValue(int(place.top()));
                return;
            }
        }
    }
}

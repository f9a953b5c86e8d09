#include "preview/previewview.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace {

constexpr int LineStep = 20;

} // namespace

PreviewView::PreviewView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // Always there, so that a page is laid out once, not again when the bar comes or goes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(LineStep);
    horizontalScrollBar()->setSingleStep(LineStep);
}

void PreviewView::setDocument(QTextDocument *document)
{
    if (m_document && m_document != document)
        delete m_document;
    m_document = document;
    m_message.clear();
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
    setDocument(nullptr);
    m_message = message;
}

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
    if (event->size().width() != event->oldSize().width())
        emit widthChanged(viewport()->width());
}

void PreviewView::scrollContentsBy(int dx, int dy)
{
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
    painter.translate(-offset);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = QRectF(event->rect().translated(offset));
    painter.setClipRect(context.clip);
    m_document->documentLayout()->draw(&painter, context);
}

QString PreviewView::anchorAt(const QPoint &point) const
{
    return m_document ? m_document->documentLayout()->anchorAt(point + scrolled()) : QString();
}

void PreviewView::mousePressEvent(QMouseEvent *event)
{
    m_pressedAnchor = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
}

void PreviewView::mouseReleaseEvent(QMouseEvent *event)
{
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

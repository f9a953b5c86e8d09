#include "platform/pagelayout.h"

#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

PageLayout::PageLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
    , m_blocks(document->blockCount())
{
    // Connected before the tag colours are: the change as the edit made it, before colouring
    // its line widens it.
    connect(document, &QTextDocument::contentsChange, this, &PageLayout::noteChange);
}

void PageLayout::noteChange(int from, int removed, int added)
{
    const QTextDocument *doc = document();
    const QTextBlock line = doc->findBlock(from);
    m_change = {};
    if (doc->blockCount() != m_blocks || line != doc->findBlock(std::max(0, from + removed + added - 1)))
        return;
    m_change = { line, from, removed, added };
    // Its size before the edit, while its old layout still gives it.
    if (!m_lineBefore.isValid() && line.layout()->lineCount() > 0) {
        m_rectBefore = QPlainTextDocumentLayout::blockBoundingRect(line);
        m_lineBefore = line;
    }
}

void PageLayout::rememberLine(const QTextBlock &block)
{
    m_rectBefore = blockBoundingRect(block);
    m_lineBefore = block;
}

QRectF PageLayout::blockBoundingRect(const QTextBlock &block) const
{
    // Asked for often: the cheap tests first.
    if (m_lineBefore.isValid() && block == m_lineBefore && block.layout()->lineCount() == 0) {
        m_lineBefore = QTextBlock();
        return m_rectBefore;
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void PageLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const QTextDocument *doc = document();
    // An edit within one line that colouring the line widened to the whole line, and no further,
    // is laid out and repainted as the edit alone would be (BackSpace and Delete too, which
    // Qt's own keys make). The characters added are the range in the text as it is.
    const bool withinLine = m_change.line.isValid() && doc->blockCount() == m_blocks
        && from >= m_change.line.position()
        && from + charsAdded <= m_change.line.position() + m_change.line.length();
    if (withinLine) {
        from = m_change.from;
        charsRemoved = m_change.removed;
        charsAdded = m_change.added;
    }
    m_change = {};
    // A line marked changed as a whole with its text as it was (colouring the page marks each line
    // so) is left as Qt has it: the line is laid out when next shown, not at once.
    if (editWithinLine && doc->blockCount() == m_blocks && charsRemoved > 0 && charsAdded > 0
        && charsRemoved != charsAdded && doc->findBlock(from) == doc->findBlock(from + charsAdded - 1))
        charsRemoved = 0;
    m_blocks = doc->blockCount();
    if (!editWithinLine && !withinLine)
        m_lineBefore = QTextBlock();
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    m_lineBefore = QTextBlock();
}

QSizeF PageLayout::documentSize() const
{
    QSizeF size = QPlainTextDocumentLayout::documentSize();
    // A page as wide as its view or narrower keeps its width: it shows no scroll bar.
    if (m_viewWidth > 0 && size.width() > m_viewWidth)
        size.setWidth(
            m_viewWidth + std::ceil((size.width() - m_viewWidth) / WidthStep) * WidthStep + m_viewWidth / 2);
    return size;
}
